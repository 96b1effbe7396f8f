/*
 * Turns the custom tags of an OFD package into header fields and goods lines. The tag file is
 * located through its index, then its elements are walked in document order, and the text of each
 * is joined from the page objects its references name. Known header names fill the field map,
 * while goods names feed a GoodsRun that cuts the sequence into lines. One byte count covers the
 * text taken by the whole walk and stops it when the limit is passed.
 */
#include "readers/digital_ofd/tags.h"

#include <map>

#include "platform/xml.h"
#include "readers/digital_fields/fields.h"
#include "readers/ofd_layout/package.h"
#include "record/keys.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::digital_ofd {

namespace {

// The text all tags of a file may take from its page together; an invoice's
// tags take a few kilobytes.
constexpr std::size_t kMaxTagText = std::size_t{4} << 20;

// The line number is left out because GoodsRun assigns it itself.
bool is_goods_key(Key key) {
  for (auto k : kGoodsKeys)
    if (k == key && k != keys::orderNo) return true;
  return false;
}

// These four keys are not accepted from tags, even when they are among the invoice keys.
bool is_header_key(Key key) {
  if (key == keys::fileName || key == keys::fileType || key == keys::headline ||
      key == keys::GoodsInfos)
    return false;
  for (auto k : kInvoiceKeys)
    if (k == key) return true;
  return false;
}

// Goods amounts may be printed with a currency sign of their own.
std::string goods_value(Key key, const std::string& value) {
  std::string text = strip_ws(value);
  // The second strip removes white space that stood behind the sign: "¥ 12.50" becomes " 12.50"
  // and then "12.50".
  if (key == keys::Amount || key == keys::TaxAmount || key == keys::Price)
    text = strip_ws(replace_all(replace_all(text, "¥", ""), "￥", ""));
  return text;
}

std::string header_value(Key key, const std::string& value) {
  return key == keys::Note ? collapse_spaces(value) : strip_ws(value);
}

// Builds goods lines from a flat sequence of tags, which carries no row marks. A new line begins
// at each Item, or when a key comes that the current line already has. Item, Quantity, Price,
// Item, Quantity gives two lines, the second without a price. The tags of one line must therefore
// follow each other.
class GoodsRun {
 public:
  void add(Key key, std::string value) {
    if (current_.empty() || key == keys::Item || current_.count(key) != 0) flush();
    current_[key] = std::move(value);
  }
  // Flushes the last line, which no later tag would close, and moves the list out, so call it
  // once, at the end.
  GoodsList finish() {
    flush();
    return std::move(goods_);
  }

 private:
  void flush() {
    if (current_.empty()) return;
    // Checked before the line is built, so the list cannot grow past the allowed number of lines.
    require_goods_room(goods_.size(), "读取数电票OFD标签", "自定义标签中");
    GoodsLine line;
    // Numbers start at 1 and follow the order of the tags.
    line.set(keys::orderNo, static_cast<long long>(goods_.size() + 1));
    for (auto key : kGoodsKeys) {
      if (key == keys::orderNo) continue;
      auto it = current_.find(key);
      // Every goods key is set, with an empty text where the line had no such tag.
      line.set(key, it == current_.end() ? std::string() : it->second);
    }
    goods_.push_back(std::move(line));
    current_.clear();
  }
  std::map<Key, std::string> current_;
  GoodsList goods_;
};

// The member holding the tag file: the CustomTag named in CustomTags.xml
// (the root one first), else CustomTag.xml beside it.
std::string tag_member(const ofd_layout::Package& package, const std::string& index_member) {
  std::string fallback = ofd_layout::resolve(index_member, "CustomTag.xml");
  const xml::Document* index = package.readable_part(index_member);
  if (index == nullptr) return fallback;
  std::string chosen;
  for (xml::NodeId tag : index->find_all_local(index->root(), "CustomTag")) {
    auto loc = index->find_local(tag, "FileLoc");
    if (!loc) continue;
    const std::string where = strip_ws(index->text_below(*loc));
    if (where.empty()) continue;
    const bool root = index->attribute(tag, "TypeID").value_or("") == "root";
    // The first entry with a location is kept until a root entry replaces it and ends the search.
    if (chosen.empty() || root) chosen = ofd_layout::resolve(index_member, where);
    if (root) break;
  }
  return chosen.empty() ? fallback : chosen;
}

}  // namespace

Tags tags_from_xml(std::string_view tag_xml, const ofd_layout::Content& page,
                   const std::string& page_id) {
  std::optional<xml::Document> doc;
  try {
    doc = xml::Document::parse(tag_xml);
  } catch (const StopError&) {
    return {};
  }
  return tags_from_doc(*doc, page, page_id);
}

Tags tags_from_doc(const xml::Document& tag_doc, const ofd_layout::Content& page,
                   const std::string& page_id) {
  Tags out;
  const xml::Document* doc = &tag_doc;
  std::map<std::string, const ofd_layout::TextObject*> objects;
  // emplace keeps the first object when two share an ID.
  for (const auto& object : page.texts)
    if (!object.id.empty()) objects.emplace(object.id, &object);

  GoodsRun goods;
  std::size_t collected = 0;  // bytes of text the tags took from the page
  const auto& root = doc->node(doc->root());
  // Node numbers run in document order up to the root's end, so this visits descendants at every
  // depth without recursion.
  for (xml::NodeId d = doc->root() + 1; d < root.end; ++d) {
    if (doc->node(d).kind != xml::NodeKind::Element) continue;
    const std::string key(xml::local_name(doc->node(d).name));
    if (key == "ObjectRef") continue;
    bool has_refs = false;
    std::string value;
    for (xml::NodeId ref : doc->child_elements(d)) {
      if (xml::local_name(doc->node(ref).name) != "ObjectRef") continue;
      has_refs = true;
      const auto on_page = doc->attribute(ref, "PageRef");
      // A reference without PageRef is taken to mean this page, and an empty page_id turns the
      // check off.
      if (on_page && !page_id.empty() && strip_ws(*on_page) != page_id) continue;
      auto it = objects.find(strip_ws(doc->text_below(ref)));
      if (it == objects.end()) continue;
      value += it->second->text;
      // References can name one text object any number of times.
      collected += it->second->text.size();
      // The count is not reset between tags, so many small tags repeating one long object reach
      // the limit as well.
      if (collected > kMaxTagText)
        throw StopError("读取数电票OFD标签", "自定义标签引用的文字超过 " +
                                                 std::to_string(kMaxTagText >> 20) +
                                                 " MiB，不是正常的发票");
    }
    // Elements without direct references, such as those that only group others, are no tags
    // themselves; their children are still visited by the outer loop.
    if (!has_refs) continue;
    const auto known = Key::find(key);
    if (!known) continue;
    if (is_goods_key(*known)) {
      // An empty value is added too, since its tag may still mark the start of a line.
      goods.add(*known, goods_value(*known, value));
      out.found.emplace_back(key, value);
    } else if (is_header_key(*known)) {
      const std::string text = header_value(*known, value);
      if (!text.empty()) out.found.emplace_back(key, value);
      // An empty tag does not take the field, so a later one of the same name can still fill it.
      if (!text.empty() && out.fields.count(*known) == 0) out.fields[*known] = text;
    }
  }
  out.goods = goods.finish();
  return out;
}

Tags read_tags(const ofd_layout::Package& package) {
  const ofd_layout::OfdDocument& doc = package.document();
  const xml::Document* tags = package.readable_part(tag_member(package, doc.index.custom_tags));
  if (tags == nullptr) return {};
  return tags_from_doc(*tags, doc.page, doc.first_page.id);
}

}  // namespace fapiao::digital_ofd

#include "readers/classic_ofd/reader.h"

#include "platform/zip.h"
#include "readers/classic_ofd/from_layout.h"
#include "readers/ofd_layout/document.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::classic_ofd {

namespace {

const char* const kAttachment = kAttachmentMember;
const char* const kFirstPage = "Doc_0/Pages/Page_0/Content.xml";
// The first template page: some issuers draw the form's fixed texts, the
// title among them, there rather than on the page.
const char* const kFirstTemplate = "Doc_0/Tpls/Tpl_0/Content.xml";
const char* const kStep = "读取OFD发票";

bool is_white_space_only(std::string_view text) {
  for (char32_t cp : to_u32(text))
    if (!is_white_space(cp)) return false;
  return true;
}

xml::Document parse_member(const std::string& bytes, const char* member) {
  try {
    return xml::Document::parse(bytes);
  } catch (const StopError& e) {
    throw StopError(e.step(), std::string("成员 ") + member + " 的" + e.detail());
  }
}

// Every child of the goods list must be a goods element. White space between
// them (a pretty-printed attachment) is layout, not content, and is skipped.
std::vector<xml::NodeId> goods_elements(const xml::Document& doc, xml::NodeId list) {
  std::vector<xml::NodeId> out;
  for (xml::NodeId child : doc.children(list)) {
    const auto& node = doc.node(child);
    if (node.kind == xml::NodeKind::Element) {
      require_goods_room(out.size(), kStep, "fp:GoodsInfos 中");
      out.push_back(child);
    } else if (node.kind != xml::NodeKind::Text || !is_white_space_only(node.text)) {
      throw StopError(
          kStep, "fp:GoodsInfos 中除货物元素外还有其他内容：" + shorten(printable(node.text), 40));
    }
  }
  return out;
}

GoodsList read_goods(const xml::Document& doc) {
  GoodsList goods;
  auto list = doc.find_descendant(doc.root(), "fp:GoodsInfos");
  if (!list) return goods;
  long long order_no = 0;
  for (xml::NodeId item : goods_elements(doc, *list)) {
    GoodsLine line;
    line.set("orderNo", ++order_no);
    for (auto key : kGoodsKeys) {
      if (key == "orderNo") continue;
      line.set(std::string(key), descendant_text(doc, item, "fp:" + std::string(key)));
    }
    goods.push_back(std::move(line));
  }
  return goods;
}

// The first text object of a page (or template) that names the document an
// invoice.
std::optional<std::string> page_title(const xml::Document& page) {
  for (xml::NodeId code : page.find_descendants(page.root(), "ofd:TextCode")) {
    std::string text = element_text(page, code);
    if (contains(text, "发票")) return text;
  }
  return std::nullopt;
}

// The title when the first page is not under its usual name: the page the
// document's index names, then its templates. No value when there is no
// page at all.
std::optional<std::string> indexed_page_title(const zip::Archive& archive) {
  const ofd_layout::OfdDocument doc = ofd_layout::load(archive);
  if (!doc.page_found) return std::nullopt;
  std::vector<const ofd_layout::Content*> contents{&doc.page};
  for (const auto& t : doc.templates) contents.push_back(&t);
  for (const ofd_layout::Content* content : contents)
    for (const auto& object : content->texts)
      if (contains(object.text, "发票")) return object.text;
  return std::nullopt;
}

RecordMap read_invoice(const zip::Archive& archive, const std::string& filename) {
  RecordMap map;
  map["fileName"] = filename;
  map["fileType"] = std::string("OFD");

  auto attachment = archive.read_member(kAttachment);
  if (!attachment) return read_from_layout(archive, filename);
  const xml::Document doc = parse_member(*attachment, kAttachment);
  for (auto key : kInvoiceKeys) {
    if (key == "GoodsInfos" || key == "fileName" || key == "fileType") continue;
    map[std::string(key)] = descendant_text(doc, doc.root(), "fp:" + std::string(key));
  }
  map["GoodsInfos"] = read_goods(doc);

  auto page_bytes = archive.read_member(kFirstPage);
  if (!page_bytes) {
    // The attachment holds every field but the title, which only the page
    // prints: without a page it stays as the attachment gave it.
    if (auto title = indexed_page_title(archive)) map["headline"] = *title;
    return map;
  }
  const xml::Document page = parse_member(*page_bytes, kFirstPage);
  if (auto title = page_title(page)) {
    map["headline"] = *title;
  } else if (auto template_bytes = archive.read_member(kFirstTemplate)) {
    const xml::Document tpl = parse_member(*template_bytes, kFirstTemplate);
    if (auto tpl_title = page_title(tpl)) map["headline"] = *tpl_title;
  }
  return map;
}

}  // namespace

std::string element_text(const xml::Document& doc, xml::NodeId element) {
  const auto& node = doc.node(element);
  if (node.end == element + 1) return {};  // no child nodes
  const auto& first = doc.node(element + 1);
  // A value that starts with nested markup has no text of its own.
  if (first.kind == xml::NodeKind::Element) return {};
  // Indentation of a pretty-printed file is not a value; blanks on one line are.
  if (first.kind == xml::NodeKind::Text && contains(first.text, "\n") &&
      is_white_space_only(first.text))
    return {};
  return std::string(first.text);
}

std::string descendant_text(const xml::Document& doc, xml::NodeId element,
                            std::string_view tag_name) {
  auto found = doc.find_descendant(element, tag_name);
  return found ? element_text(doc, *found) : std::string();
}

bool accepts(const readers::Source& source) { return source.archive.has_value(); }

RecordMap read(const readers::Source& source) { return read_invoice(*source.archive, source.name); }

}  // namespace fapiao::classic_ofd

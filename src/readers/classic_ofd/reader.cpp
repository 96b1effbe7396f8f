#include "readers/classic_ofd/reader.h"

#include <array>

#include "platform/zip.h"
#include "readers/classic_ofd/from_layout.h"
#include "readers/ofd_layout/package.h"
#include "record/field_compare.h"
#include "record/keys.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::classic_ofd {

namespace {

const char* const kAttachment = kAttachmentMember;
// The first template page under its usual name, where the index names one
// that is not in the container (TPLS/ for Tpls/).
const char* const kFirstTemplate = "Doc_0/Tpls/Tpl_0/Content.xml";
const char* const kStep = "读取OFD发票";

// The member's XML, or nullptr when it is missing; one that is not
// well-formed stops, naming the member.
const xml::Document* parse_member(const ofd_layout::Package& package, const std::string& member) {
  const xml::Document* doc = package.readable_part(member);
  if (const StopError* e = package.parse_error(member))
    throw StopError(e->kind(), e->step(), "成员 " + member + " 的" + e->detail());
  return doc;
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
    line.set(keys::orderNo, ++order_no);
    for (auto key : kGoodsKeys) {
      if (key == keys::orderNo) continue;
      line.set(key, descendant_text(doc, item, "fp:" + std::string(key.text())));
    }
    goods.push_back(std::move(line));
  }
  return goods;
}

// A label of the form (发票代码：, 发票号码) names no document, though it says 发票.
bool is_label(std::string_view text) {
  const std::string compact = remove_spaces(text);
  for (std::string_view label : {"发票代码", "发票号码"})
    if (compact.starts_with(label)) return true;
  return compact.ends_with(":") || compact.ends_with("：");
}

// The first text object of a page (or template) that names the document an
// invoice.
std::optional<std::string> page_title(const xml::Document& page) {
  for (xml::NodeId code : page.find_descendants(page.root(), "ofd:TextCode")) {
    std::string text = element_text(page, code);
    if (contains(text, "发票") && !is_label(text)) return text;
  }
  return std::nullopt;
}

// The fields a classic OFD's printed page and its data must agree on. Of
// the amounts only the total: where a page prints no 合计 row the rules take
// the net and the tax from a goods line, a misreading and no disagreement.
constexpr std::array kPageDataKeys = {
    keys::InvoiceCode, keys::InvoiceNo,  keys::IssueDate,  keys::TaxInclusiveTotalAmount,
    keys::BuyerName,   keys::BuyerTaxID, keys::SellerName, keys::SellerTaxID,
};

// The page is a second witness of the data: where its layout reads (it
// gives an invoice number), the fields it disagrees on are listed. A page
// the rules cannot read says nothing.
void compare_with_page(const ofd_layout::Package& package, RecordMap& map) {
  RecordMap page;
  try {
    page = read_from_layout(package);
  } catch (const StopError& e) {
    if (!e.is_input_fault()) throw;
    return;
  }
  if (is_white_space_only(field_text(page, keys::InvoiceNo))) return;
  const std::string titles = differing_titles(map, page, kPageDataKeys);
  if (!titles.empty()) map[keys::PageDataDifferences] = "页面与数据不一致：" + titles;
}

RecordMap read_attachment(const ofd_layout::Package& package, const xml::Document* doc);

RecordMap read_invoice(const ofd_layout::Package& package) {
  const xml::Document* doc = parse_member(package, kAttachment);
  if (doc == nullptr) return read_from_layout(package);
  RecordMap map = read_attachment(package, doc);
  compare_with_page(package, map);
  return map;
}

RecordMap read_attachment(const ofd_layout::Package& package, const xml::Document* doc) {
  RecordMap map;
  for (auto key : kInvoiceKeys) {
    if (key == keys::GoodsInfos || key == keys::fileName || key == keys::fileType) continue;
    map[key] = descendant_text(*doc, doc->root(), "fp:" + std::string(key.text()));
  }
  map[keys::GoodsInfos] = read_goods(*doc);

  // The attachment holds every field but the title, which only the page
  // prints (or its template): without a page it stays as the attachment
  // gave it.
  const xml::Document* page = parse_member(package, package.index().pages.front().member);
  if (page == nullptr) return map;
  if (auto title = page_title(*page)) {
    map[keys::headline] = *title;
    return map;
  }
  // Some issuers draw the form's fixed texts, the title among them, on the
  // first template page.
  for (const std::string& member :
       {package.index().templates.front().member, std::string(kFirstTemplate)}) {
    const xml::Document* tpl = parse_member(package, member);
    if (tpl == nullptr) continue;
    if (auto tpl_title = page_title(*tpl)) map[keys::headline] = *tpl_title;
    break;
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

bool accepts(const readers::Source& source) { return source.ofd.has_value(); }

RecordMap read(const readers::Source& source) { return read_invoice(*source.ofd); }

bool inspect(const readers::Source& source, const readers::Shown& out) {
  if (source.ofd->has_member(kAttachment)) return true;  // the record shows all it read
  return inspect_layout(*source.ofd, out.steps);
}

}  // namespace fapiao::classic_ofd

/*
 * Turns the bytes of an EInvoice XML document into a record map. read_einvoice checks the size,
 * parses, checks the root element's name and then lets map_document copy the element values into
 * the map's keys, with goods_of building the goods list. Content that fails one of these steps
 * yields a map holding just a notice on the headline key, while a StopError marked as a run fault
 * passes through to the caller. accepts decides beforehand, from the start of the file alone,
 * whether this reader takes the source.
 */
#include "readers/digital_xml/reader.h"

#include "platform/xml.h"
#include "platform/zip.h"
#include "readers/digital_fields/fields.h"
#include "readers/digital_xml/sniff.h"
#include "record/keys.h"
#include "util/error.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao::digital_xml {

namespace {

constexpr std::string_view kBroken = "数电票解析失败：XML文件不完整或格式错误";
constexpr std::string_view kTooLarge = "数电票解析失败：XML文件超过64 MiB，不是发票数据文件";
constexpr std::string_view kNotEInvoice = "数电票解析失败：XML文件的根元素不是EInvoice";

// Element values by local name below a block; a missing block or element
// gives the empty text.
struct Block {
  // A reference, so a Block must not outlive the document it looks into.
  const xml::Document& doc;
  std::optional<xml::NodeId> node;
  std::string get(std::string_view name) const {
    if (!node) return {};
    auto found = doc.find_local(*node, name);
    // Stripping makes an element that holds only white space count as empty, so the fallbacks that
    // test for empty text apply to it as well.
    return found ? strip_ws(doc.text_below(*found)) : std::string();
  }
};

// Puts a space between the parts only when both are there, so a lone address or telephone number
// gets no stray blank.
std::string join_parts(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + " " + b;
}

// The printed name goes before the code. Code "01" without a name gives 电子发票（增值税专用发票）; with
// neither a name nor a known code the headline is plain 电子发票, without parentheses.
std::string headline_of(const Block& kind) {
  std::string name = kind.get("LabelName");
  if (name.empty()) {
    const std::string code = kind.get("LabelCode");
    if (code == "01") name = "增值税专用发票";
    if (code == "02") name = "普通发票";
  }
  return name.empty() ? std::string("电子发票") : "电子发票（" + name + "）";
}

GoodsList goods_of(const xml::Document& doc) {
  GoodsList goods;
  long long order = 0;
  for (xml::NodeId item : doc.find_all_local(doc.root(), "IssuItemInformation")) {
    // Checked before each line is added, with the count so far; the StopError it may throw leaves
    // map_document and is caught in read_einvoice.
    require_goods_room(goods.size(), "读取数电票XML", "IssuItemInformation 中");
    const Block line{doc, item};
    GoodsLine g;
    // Numbered from 1 in the order the elements are found, not taken from the file.
    g.set(keys::orderNo, ++order);
    g.set(keys::Item, line.get("ItemName"));
    g.set(keys::Specification, line.get("SpecMod"));
    g.set(keys::MeasurementDimension, line.get("MeaUnits"));
    g.set(keys::Quantity, line.get("Quantity"));
    g.set(keys::Price, line.get("UnPrice"));
    g.set(keys::Amount, line.get("Amount"));
    g.set(keys::TaxScheme, rate_percent(line.get("TaxRate")));
    g.set(keys::TaxAmount, line.get("ComTaxAm"));
    goods.push_back(std::move(g));
  }
  return goods;
}

// Takes the map by value and returns it, so an exception halfway leaves the caller's map without
// half-filled keys.
RecordMap map_document(const xml::Document& doc, RecordMap map) {
  // Looks the block up by local name from the root. A block that is not found still gives a usable
  // Block, whose values are all empty.
  auto block = [&](std::string_view name) { return Block{doc, doc.find_local(doc.root(), name)}; };
  const Block seller = block("SellerInformation");
  const Block buyer = block("BuyerInformation");
  const Block basic = block("BasicInformation");
  const Block supervision = block("TaxSupervisionInfo");

  map[keys::headline] = headline_of(block("GeneralOrSpecialVAT"));
  std::string number = supervision.get("InvoiceNumber");
  // The header's EIid stands in when the supervision block is missing or has no number.
  if (number.empty()) number = block("Header").get("EIid");
  map[keys::InvoiceNo] = number;
  map[keys::IssueDate] = printed_date(supervision.get("IssueTime"));
  map[keys::BuyerName] = buyer.get("BuyerName");
  map[keys::BuyerTaxID] = buyer.get("BuyerIdNum");
  map[keys::BuyerAddrTel] = join_parts(buyer.get("BuyerAddr"), buyer.get("BuyerTelNum"));
  map[keys::BuyerFinancialAccount] =
      join_parts(buyer.get("BuyerBankName"), buyer.get("BuyerBankAccNum"));
  map[keys::SellerName] = seller.get("SellerName");
  map[keys::SellerTaxID] = seller.get("SellerIdNum");
  map[keys::SellerAddrTel] = join_parts(seller.get("SellerAddr"), seller.get("SellerTelNum"));
  map[keys::SellerFinancialAccount] =
      join_parts(seller.get("SellerBankName"), seller.get("SellerBankAccNum"));
  map[keys::TaxExclusiveTotalAmount] = basic.get("TotalAmWithoutTax");
  map[keys::TaxTotalAmount] = basic.get("TotalTaxAm");
  map[keys::TaxInclusiveTotalAmount] = basic.get("TotalTax-includedAmount");
  map[keys::InvoiceClerk] = basic.get("Drawer");
  map[keys::Note] = block("AdditionalInformation").get("Remark");
  map[keys::GoodsInfos] = goods_of(doc);
  // Both calls work on the map built so far, so they come after the note, the parties, the amounts
  // and the goods have been stored.
  digital_fields::fill_from_note(map, /*party_lines=*/false);
  digital_fields::finish(map);
  return map;
}

}  // namespace

RecordMap read_einvoice(std::string_view bytes) {
  RecordMap map;
  auto failed = [&map](std::string message) {
    map.notice(NoticeKind::digital_failed, keys::headline, std::move(message));
    return map;
  };
  // Tested before parsing, so that an oversized file costs no parse.
  if (bytes.size() > zip::kMaxMemberSize) return failed(std::string(kTooLarge));
  std::optional<xml::Document> doc;
  try {
    doc = xml::Document::parse(bytes);
  } catch (const StopError& e) {
    // A run fault is not blamed on the file: it goes on to the caller instead of becoming a
    // notice.
    if (e.is_run_fault()) throw;
    return failed(std::string(kBroken) + "（" + e.detail() + "）");
  }
  // Compares the name without its namespace prefix, as sniff_head does, so both agree on a root
  // such as a:EInvoice.
  if (xml::local_name(doc->node(doc->root()).name) != "EInvoice")
    return failed(std::string(kNotEInvoice));
  try {
    return map_document(*doc, map);
  } catch (const StopError& e) {  // more goods lines than any invoice holds
    if (e.is_run_fault()) throw;
    return failed("数电票解析失败：" + e.detail());
  }
}

bool accepts(const readers::Source& source) {
  if (source.format != readers::Format::xml) return false;
  // What the collection let through: EInvoice, or a root found only by
  // reading the whole file (read then tells which).
  const std::string_view head = std::string_view(source.bytes).substr(0, kLongHeadLength);
  const Head found = sniff_head(head);
  // An undecided head counts only when it fills all 64 KiB, for then the root's name may follow
  // further on. A shorter undecided file has been seen whole and is turned down.
  return found == Head::einvoice || (found == Head::undecided && head.size() == kLongHeadLength);
}

RecordMap read(const readers::Source& source) { return read_einvoice(source.bytes); }

}  // namespace fapiao::digital_xml

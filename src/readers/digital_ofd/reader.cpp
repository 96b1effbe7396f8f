#include "readers/digital_ofd/reader.h"

#include "readers/digital_fields/fields.h"
#include "readers/digital_ofd/layout_rules.h"
#include "readers/digital_ofd/tags.h"
#include "readers/digital_ofd/title.h"
#include "readers/ofd_layout/document.h"
#include "util/error.h"

namespace fapiao::digital_ofd {

namespace {

constexpr const char* kAttachment = "Doc_0/Attachs/original_invoice.xml";

// The fields a fully digital invoice prints, which the layout may give when
// the tags do not.
constexpr std::string_view kPrintedKeys[] = {"InvoiceNo",
                                             "IssueDate",
                                             "BuyerName",
                                             "BuyerTaxID",
                                             "SellerName",
                                             "SellerTaxID",
                                             "TaxExclusiveTotalAmount",
                                             "TaxTotalAmount",
                                             "TaxInclusiveTotalAmount",
                                             "Note",
                                             "InvoiceClerk"};

bool lacks(const RecordMap& map, std::string_view key) {
  return digital_fields::text_of(map, std::string(key)).empty();
}

bool lacks_goods(const RecordMap& map) {
  auto it = map.find("GoodsInfos");
  if (it == map.end()) return true;
  const auto* goods = std::get_if<GoodsList>(&it->second);
  return goods == nullptr || goods->empty();
}

// Fills what the tags left empty from the layout.
void fill_from_layout(RecordMap& map, const ofd_layout::OfdDocument& doc) {
  bool needed = lacks_goods(map);
  for (auto key : kPrintedKeys) needed = needed || lacks(map, key);
  if (!needed) return;
  const RecordMap layout = read_layout(doc.layout());
  for (auto key : kPrintedKeys) {
    const std::string k(key);
    if (lacks(map, key) && !digital_fields::text_of(layout, k).empty()) map[k] = layout.at(k);
  }
  if (lacks_goods(map) && !lacks_goods(layout)) map["GoodsInfos"] = layout.at("GoodsInfos");
}

RecordMap read_invoice(const ofd_layout::Package& package) {
  const ofd_layout::OfdDocument& doc = package.document();
  const Tags tags = read_tags(package);
  RecordMap map = tags.fields;
  map["GoodsInfos"] = tags.goods;
  fill_from_layout(map, doc);
  map["headline"] = title_of(doc).value_or("");
  digital_fields::fill_from_note(map, /*party_lines=*/true);
  digital_fields::finish(map);
  return map;
}

}  // namespace

bool accepts(const readers::Source& source) {
  if (!source.ofd || source.ofd->has_member(kAttachment)) return false;
  try {
    return title_of(source.ofd->document()).has_value();
  } catch (const StopError& e) {
    if (!e.is_input_fault()) throw;
    return false;
  }
}

RecordMap read(const readers::Source& source) {
  try {
    return read_invoice(*source.ofd);
  } catch (const StopError& e) {
    if (e.is_run_fault()) throw;
    RecordMap map;
    map.notice(NoticeKind::digital_failed, "headline", "数电票解析失败：" + e.detail());
    return map;
  }
}

}  // namespace fapiao::digital_ofd

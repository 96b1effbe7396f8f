/*
 * Decides whether an OFD file is a digital invoice and turns it into a record map. Tag values come
 * first, the page layout fills what they leave empty, and the note text fills what is still
 * missing. A fault in the file's content ends as a failure notice in the map instead of an
 * exception.
 */
#include "readers/digital_ofd/reader.h"

#include "readers/digital_fields/fields.h"
#include "readers/digital_ofd/layout_rules.h"
#include "readers/digital_ofd/tags.h"
#include "readers/digital_ofd/title.h"
#include "readers/ofd_layout/document.h"
#include "record/keys.h"
#include "util/error.h"

namespace fapiao::digital_ofd {

namespace {

constexpr const char* kAttachment = "Doc_0/Attachs/original_invoice.xml";

// The fields a fully digital invoice prints, which the layout may give when
// the tags do not.
constexpr Key kPrintedKeys[] = {keys::InvoiceNo,
                                keys::IssueDate,
                                keys::BuyerName,
                                keys::BuyerTaxID,
                                keys::SellerName,
                                keys::SellerTaxID,
                                keys::TaxExclusiveTotalAmount,
                                keys::TaxTotalAmount,
                                keys::TaxInclusiveTotalAmount,
                                keys::Note,
                                keys::InvoiceClerk};

bool lacks(const RecordMap& map, Key key) { return field_text(map, key).empty(); }

// A missing entry, an entry of another type and an empty list all count as no goods.
bool lacks_goods(const RecordMap& map) {
  auto it = map.find(keys::GoodsInfos);
  if (it == map.end()) return true;
  const auto* goods = std::get_if<GoodsList>(&it->second);
  return goods == nullptr || goods->empty();
}

// Fills what the tags left empty from the layout.
void fill_from_layout(RecordMap& map, const ofd_layout::OfdDocument& doc) {
  // Building and reading the layout is skipped when the tags gave goods and every printed key.
  bool needed = lacks_goods(map);
  for (auto key : kPrintedKeys) needed = needed || lacks(map, key);
  if (!needed) return;
  const RecordMap layout = read_layout(doc.layout());
  // Works key by key, so a tag value is never replaced by the layout's.
  for (auto key : kPrintedKeys)
    if (lacks(map, key) && !lacks(layout, key)) map[key] = layout.at(key);
  // Goods are taken as a whole list or not at all; lines from tags and layout are not mixed.
  if (lacks_goods(map) && !lacks_goods(layout)) map[keys::GoodsInfos] = layout.at(keys::GoodsInfos);
}

RecordMap read_invoice(const ofd_layout::Package& package) {
  const ofd_layout::OfdDocument& doc = package.document();
  const Tags tags = read_tags(package);
  RecordMap map = tags.fields;
  map[keys::GoodsInfos] = tags.goods;
  fill_from_layout(map, doc);
  map[keys::headline] = title_of(doc).value_or("");
  // Runs after the layout step because the note itself may have come from there.
  digital_fields::fill_from_note(map, /*party_lines=*/true);
  // Must follow the title assignment above, which would otherwise overwrite the failure text that
  // finish puts in the headline.
  digital_fields::finish(map);
  return map;
}

}  // namespace

bool accepts(const readers::Source& source) {
  if (!source.ofd || source.ofd->has_member(kAttachment)) return false;
  try {
    return title_of(source.ofd->document()).has_value();
  } catch (const StopError& e) {
    // Only a fault of the input means "not accepted"; other faults go on to the caller.
    if (!e.is_input_fault()) throw;
    return false;
  }
}

RecordMap read(const readers::Source& source) {
  try {
    return read_invoice(*source.ofd);
  } catch (const StopError& e) {
    if (e.is_run_fault()) throw;
    // Starts from a fresh map, so nothing read before the fault is kept.
    RecordMap map;
    map.notice(NoticeKind::digital_failed, keys::headline, "数电票解析失败：" + e.detail());
    return map;
  }
}

}  // namespace fapiao::digital_ofd

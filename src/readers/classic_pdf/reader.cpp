#include "readers/classic_pdf/reader.h"

#include "readers/classic_pdf/field_rules.h"
#include "readers/classic_pdf/list_pages.h"
#include "readers/classic_pdf/page_parts.h"
#include "readers/classic_pdf/table/grid_search.h"
#include "readers/classic_pdf/table_fields.h"
#include "readers/pdf_text/page_text.h"
#include "record/keys.h"

namespace fapiao::classic_pdf {

bool accepts(const readers::Source& source) { return source.page.has_value(); }

RecordMap read(const readers::Source& source) {
  // A scan's labels are recognised text: one may be misread where its value
  // stands as it should.
  RecordMap record = read_page(page_text(*source.page), *source.page,
                               source.scan ? HeaderLabels::recognised : HeaderLabels::required);
  const auto goods = record.find(keys::GoodsInfos);
  if (goods != record.end() && refers_to_list_pages(goods->second)) {
    const auto pages =
        source.later_pages ? source.later_pages(source, kMaxListPages) : std::vector<page::Page>{};
    if (auto listed = goods_from_list_pages(pages)) goods->second = std::move(*listed);
  }
  return record;
}

RecordMap read_page(std::string txt, const page::Page& page, HeaderLabels labels) {
  // The grid is looked for on every page, before the gate.
  const std::optional<Grid> grid = find_grid(page);

  RecordMap record;
  // An OFD's page may draw its title as paths where it prints the whole form.
  const bool form_only = labels == HeaderLabels::may_be_missing && prints_classic_form(txt);
  if (!passes_gate(txt) && !form_only) {
    record.notice(NoticeKind::not_an_invoice, keys::headline, std::string(kGateMessage));
    return record;
  }

  Value zone = take_security_code_zone(txt, zone_lines(page, grid));
  if (zone == Value(std::string(kZoneFailureMessage)))
    record.note(NoticeKind::security_zone_failed, keys::TaxControlCode);
  record[keys::TaxControlCode] = std::move(zone);
  const bool per_field = labels == HeaderLabels::recognised;
  CutText cut;
  if (per_field && txt.find("价税合计") == std::string::npos)
    cut = {txt, txt};  // misread: each rule looks at the whole text
  else
    cut = cut_at_total(txt);

  read_header_and_buyer(cut.head, record, labels);
  read_amounts(txt, cut.head, cut.tail, record, per_field);
  field_rule(per_field, [&] { record[keys::AmountInWords] = read_amount_in_words(txt); });
  // The seller block and the note cell share text lines; the seller's fields
  // and the signatories are read without the note's text.
  const std::string seller_text = without_note_text(cut.tail, note_lines(page, grid));
  read_seller_fields(seller_text, record, per_field);
  const std::string note = note_from_table(page, grid);
  record[keys::Note] = note;
  if (note == kNoTableNote) record.note(NoticeKind::table_failed, keys::Note);
  read_signatories(seller_text, record, per_field);
  record[keys::GoodsInfos] = goods_from_table(page, grid);
  return record;
}

}  // namespace fapiao::classic_pdf

#include "readers/classic_pdf/reader.h"

#include "readers/classic_pdf/field_rules.h"
#include "readers/classic_pdf/page_parts.h"
#include "readers/classic_pdf/table/grid_search.h"
#include "readers/classic_pdf/table_fields.h"
#include "readers/pdf_text/page_text.h"

namespace fapiao::classic_pdf {

bool accepts(const readers::Source& source) { return source.page.has_value(); }

RecordMap read(const readers::Source& source) {
  return read_page(source.name, page_text(*source.page), *source.page);
}

RecordMap read_page(const std::string& name, std::string txt, const pdf::Page& page) {
  // The grid is looked for on every page, before the gate.
  const std::optional<Grid> grid = find_grid(page);

  RecordMap record;
  record["fileName"] = name;
  record["fileType"] = std::string("PDF");
  if (!passes_gate(txt)) {
    record["headline"] = std::string(kGateMessage);
    return record;
  }

  record["TaxControlCode"] = take_security_code_zone(txt);
  const CutText cut = cut_at_total(txt);

  read_header_and_buyer(cut.head, record);
  read_amounts(txt, cut.head, cut.tail, record);
  record[kAmountInWordsKey] = read_amount_in_words(txt);
  read_seller_fields(cut.tail, record);
  record["Note"] = note_from_table(page, grid);
  read_signatories(cut.tail, record);
  record["GoodsInfos"] = goods_from_table(page, grid);
  return record;
}

}  // namespace fapiao::classic_pdf

#include "pdf_reader/pdf_reader.h"

#include "PDFInvoiceUtils/grid_search.h"
#include "pdf_reader/field_rules.h"
#include "pdf_reader/page_text.h"
#include "pdf_reader/reader_frame.h"
#include "pdf_reader/table_fields.h"

namespace fapiao {

std::string get_txt_from_pdf(const std::string& pdf_path) {
  return page_text(pdf::load_first_page(pdf_path));
}

// The file is read once: the same page gives the text and the graphics.
RecordMap get_dtl_from_pdf(const std::string& pdf_path) {
  const pdf::Page page = pdf::load_first_page(pdf_path);
  return read_pdf_invoice(pdf_path, page_text(page), page);
}

RecordMap read_pdf_invoice(const std::string& pdf_path, std::string txt, const pdf::Page& page) {
  // The grid is looked for on every page, before the gate.
  const std::optional<Grid> grid = get_point_list_from_pdf(page);

  RecordMap record;
  record["fileName"] = pdf_path;
  record["fileType"] = std::string("PDF");
  if (!passes_gate(txt)) {
    record["headline"] = std::string(kGateMessage);
    return record;
  }

  record["TaxControlCode"] = take_security_code_zone(txt);
  const CutText cut = cut_at_total(txt);

  read_header_and_buyer(cut.head, record);
  read_amounts(txt, cut.head, cut.tail, record);
  read_seller_fields(cut.tail, record);
  record["Note"] = note_from_table(page, grid);
  read_signatories(cut.tail, record);
  record["GoodsInfos"] = goods_from_table(page, grid);
  return record;
}

}  // namespace fapiao

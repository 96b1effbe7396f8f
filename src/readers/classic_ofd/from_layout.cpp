#include "readers/classic_ofd/from_layout.h"

#include "readers/classic_ofd/reader.h"
#include "readers/classic_pdf/inspect.h"
#include "readers/classic_pdf/list_pages.h"
#include "readers/classic_pdf/page_parts.h"
#include "readers/classic_pdf/reader.h"
#include "readers/ofd_layout/document.h"
#include "readers/ofd_layout/overprint.h"
#include "readers/pdf_text/page_text.h"
#include "readers/show.h"
#include "record/keys.h"
#include "util/error.h"

namespace fapiao::classic_ofd {

namespace {

RecordMap unreadable() {
  RecordMap map;
  map.notice(NoticeKind::ofd_data_missing, keys::headline, std::string(kOfdMemberMissing));
  return map;
}

page::Page drawn_apart(ofd_layout::OfdDocument& doc) {
  std::vector<ofd_layout::Content*> contents;
  for (auto& t : doc.templates) contents.push_back(&t);
  contents.push_back(&doc.page);
  ofd_layout::separate_overprinted_texts(contents);
  return doc.layout();
}

}  // namespace

page::Page rules_layout(const ofd_layout::Package& package) {
  ofd_layout::OfdDocument doc = package.document();  // a copy: drawing apart moves its texts
  return drawn_apart(doc);
}

RecordMap read_from_layout(const ofd_layout::Package& package) {
  const page::Page page = rules_layout(package);
  std::string txt = page_text(page);
  if (!passes_gate(txt) && !prints_classic_form(txt)) return unreadable();

  RecordMap record;
  try {
    record = classic_pdf::read_page(std::move(txt), page, HeaderLabels::may_be_missing);
  } catch (const StopError& e) {
    // A form the rules cannot read (a label missing or drawn apart) is a
    // file without its data, as before: no half-read record, and no stop.
    if (e.is_run_fault()) throw;
    return unreadable();
  }
  // An OFD's record keeps the fields it has always had; the amount in words
  // stays a PDF's.
  record.erase(keys::AmountInWords);

  const auto goods = record.find(keys::GoodsInfos);
  if (goods != record.end() && refers_to_list_pages(goods->second)) {
    const auto pages = ofd_layout::load_later_pages(package, kMaxListPages);
    if (auto listed = goods_from_list_pages(pages)) goods->second = std::move(*listed);
  }
  return record;
}

bool inspect_layout(const ofd_layout::Package& package, std::ostream& out) {
  out << "== OFD没有数据附件：按页面与模板的版面读取 ==\n";
  const page::Page page = rules_layout(package);
  bool ok = classic_pdf::inspect_page(page, out);
  // Where the rules stop, the record only says the data is missing: the
  // reason is shown here.
  out << "== 版面上的字段规则 ==\n";
  ok &= readers::show_step(out, [&] {
    std::string txt = page_text(page);
    if (!passes_gate(txt) && !prints_classic_form(txt)) {
      out << "页面上没有发票标题\n";
      return;
    }
    classic_pdf::read_page(std::move(txt), page, HeaderLabels::may_be_missing);
    out << "各条规则都已读到\n";
  });
  return ok;
}

}  // namespace fapiao::classic_ofd

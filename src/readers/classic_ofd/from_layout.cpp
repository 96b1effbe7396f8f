#include "readers/classic_ofd/from_layout.h"

#include "readers/classic_ofd/reader.h"
#include "readers/classic_pdf/list_pages.h"
#include "readers/classic_pdf/page_parts.h"
#include "readers/classic_pdf/reader.h"
#include "readers/ofd_layout/document.h"
#include "readers/ofd_layout/overprint.h"
#include "readers/pdf_text/page_text.h"
#include "util/error.h"

namespace fapiao::classic_ofd {

namespace {

RecordMap unreadable(const std::string& name) {
  RecordMap map;
  map["fileName"] = name;
  map["fileType"] = std::string("OFD");
  map["headline"] = std::string(kOfdMemberMissing);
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

page::Page rules_layout(const zip::Archive& archive) {
  ofd_layout::OfdDocument doc = ofd_layout::load(archive);
  return drawn_apart(doc);
}

RecordMap read_from_layout(const zip::Archive& archive, const std::string& name) {
  ofd_layout::OfdDocument doc = ofd_layout::load(archive);
  const page::Page page = drawn_apart(doc);
  std::string txt = page_text(page);
  if (!passes_gate(txt)) return unreadable(name);

  RecordMap record;
  try {
    record = classic_pdf::read_page(name, std::move(txt), page, HeaderLabels::may_be_missing);
  } catch (const StopError&) {
    // A form the rules cannot read (a label missing or drawn apart) is a
    // file without its data, as before: no half-read record, and no stop.
    return unreadable(name);
  }
  record["fileType"] = std::string("OFD");
  // An OFD's record keeps the fields it has always had; the amount in words
  // stays a PDF's.
  record.erase(kAmountInWordsKey);

  const auto goods = record.find("GoodsInfos");
  if (goods != record.end() && refers_to_list_pages(goods->second)) {
    const auto pages = ofd_layout::load_later_pages(archive, doc, kMaxListPages);
    if (auto listed = goods_from_list_pages(pages)) goods->second = std::move(*listed);
  }
  return record;
}

}  // namespace fapiao::classic_ofd

#include "app/run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/console.h"
#include "native_path.h"
#include "readers/classic_ofd/reader.h"
#include "readers/classic_pdf/page_parts.h"
#include "readers/classic_pdf/table_fields.h"
#include "readers/qr_rescue.h"
#include "record/keys.h"
#include "report/checks.h"
#include "report/duplicates.h"
#include "report/summary_sheet.h"
#include "report/totals.h"
#include "util/error.h"

namespace fapiao {
namespace {

namespace stdfs = std::filesystem;

TEST(Run, WorkbookPathAlwaysAddsTheSeparator) {
  // The separator that is added is the platform's own, so the expectation goes through native().
  EXPECT_EQ(workbook_path("inv", "20200815143005"),
            test_support::native("inv/PDF发票信息-20200815143005.xls"));
  // A slash typed by the user is kept and a second separator follows it. Only the added one is
  // converted, which is why the first slash stays outside native().
  EXPECT_EQ(workbook_path("inv/", "20200815143005"),
            "inv/" + test_support::native("/PDF发票信息-20200815143005.xls"));
}

// Two runs in the same second: the second takes the next free name.
TEST(Run, WorkbookNameNeverReplacesAnEarlierReport) {
  const stdfs::path dir = stdfs::temp_directory_path() / "fapiao-run-free-name";
  // The folder's name is fixed, so a report left by an aborted run would shift the expected
  // suffixes.
  stdfs::remove_all(dir);
  stdfs::create_directories(dir);
  const std::string stamp = "20261216093000";
  const std::string first = workbook_path(dir.string(), stamp);
  EXPECT_EQ(free_workbook_path(dir.string(), stamp), first);
  // The temporary stream closes at the end of this statement, so the file exists before the next
  // name is asked for.
  std::ofstream(test_support::utf8_path(first)) << "earlier";
  const std::string second = free_workbook_path(dir.string(), stamp);
  EXPECT_EQ(second, workbook_path(dir.string(), "20261216093000-2"));
  stdfs::create_directories(test_support::utf8_path(second));  // anything holding the name counts
  EXPECT_EQ(free_workbook_path(dir.string(), stamp),
            workbook_path(dir.string(), "20261216093000-3"));
  stdfs::remove_all(dir);
}

TEST(Run, ProgressLineOfANameWithControlBytesStaysOneLine) {
  const std::string dir = FAPIAO_FIXTURES "/ofd";
  // The three parts are the name shown on the console, the name relative to the chosen folder, and
  // the path that is opened. Here only the shown name holds control bytes, and the newline in it
  // must come out as \x0A.
  const std::vector<InvoiceFile> files = {
      {"shown/\x1b[2Ja\nb\x07.ofd", "a.ofd", stdfs::path(dir) / "basic.ofd"}};
  std::ostringstream out;
  read_files(files, out);
  EXPECT_EQ(out.str(), "正在解析：shown/\\x1B[2Ja\\x0Ab\\x07.ofd\n");
}

TEST(Run, ReadingFillsRelativeNamesAndNamesTheFileOnAStop) {
  const std::string dir = FAPIAO_FIXTURES "/ofd";
  std::vector<InvoiceFile> files = {
      {"shown/sub/basic.ofd", "sub/basic.ofd", stdfs::path(dir) / "basic.ofd"},
      {"shown/missing_attachment.ofd", "missing_attachment.ofd",
       stdfs::path(dir) / "missing_attachment.ofd"},
  };
  std::ostringstream out;
  auto records = read_files(files, out);
  EXPECT_EQ(out.str(), "正在解析：shown/sub/basic.ofd\n正在解析：shown/missing_attachment.ofd\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(std::get<std::string>(records[0].fields.at(keys::fileName)), "sub/basic.ofd");
  EXPECT_EQ(std::get<double>(records[0].fields.at(keys::TaxInclusiveTotalAmount)), 121.64);
  EXPECT_EQ(records[1].fields.size(), 35u);  // the fields and the reader family
  EXPECT_EQ(std::get<std::string>(records[1].fields.at(keys::ReaderFamily)), "classic_ofd");

  files.push_back({"shown/crc_error.ofd", "crc_error.ofd", stdfs::path(dir) / "crc_error.ofd"});
  std::ostringstream out2;
  try {
    read_files(files, out2);
    FAIL() << "no stop";
  } catch (const StopError& e) {
    EXPECT_EQ(e.file(), "shown/crc_error.ofd");
    EXPECT_TRUE(out2.str().ends_with("正在解析：shown/crc_error.ofd\n"));
    const std::string message = stop_message(e);
    EXPECT_NE(message.find("shown/crc_error.ofd"), std::string::npos);
    EXPECT_NE(message.find(e.detail()), std::string::npos);
  }
}

TEST(Run, KeepGoingGivesAFileFaultItsRowButStopsOnARunFault) {
  const std::vector<InvoiceFile> files = {
      {"basic.ofd", "basic.ofd", stdfs::path(FAPIAO_FIXTURES "/ofd") / "basic.ofd"}};
  struct Case {
    ErrorKind kind;
    bool row;
  };
  const Case cases[] = {{ErrorKind::format, true},
                        {ErrorKind::unsupported, true},
                        {ErrorKind::limit, true},
                        {ErrorKind::system, false},
                        {ErrorKind::internal, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(error_kind_name(c.kind)));
    std::vector<StoppedFile> stopped;
    ReadSettings settings;
    settings.keep_going = true;
    settings.stopped = &stopped;
    std::ostringstream out;
    // Thrown by the reader's first rule step: the reading is on this thread.
    fault_point::arm(c.kind);
    try {
      const auto records = read_files(files, out, settings);
      EXPECT_TRUE(c.row);
      ASSERT_EQ(stopped.size(), 1u);
      EXPECT_NE(stopped[0].message.find("注入的故障"), std::string::npos);
      EXPECT_EQ(records.size(), 1u);
    } catch (const StopError& e) {
      EXPECT_FALSE(c.row);
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_EQ(e.file(), "basic.ofd");
    }
    EXPECT_FALSE(fault_point::is_armed());
    fault_point::disarm();
  }
}

Record invoice(RecordMap fields, std::vector<Notice> notices = {}) {
  fields.notices = std::move(notices);
  Record record(std::move(fields));
  return record;
}

// A classic row whose page gave its code (read differently from the QR's)
// but no number: the rest comes from the QR code, one field disagrees.
Record filled_from_qr(const std::string& name) {
  RecordMap fields{{keys::fileName, name},
                   {keys::InvoiceCode, std::string("011001900111")},
                   {keys::headline, std::string(kGateMessage)}};
  fields.notices = {{NoticeKind::not_an_invoice, keys::headline}};
  readers::take_qr(fields, "01,10,012001900111,51142414,47.26,20190720,65431824771847114698,8BDD,");
  return Record(std::move(fields));
}

// A run keeps only part of each record once its row is written; the totals,
// the summary sheet and the closing summary must not tell the difference.
TEST(Run, KeptRecordsGiveTheSameTotalsAndSummaries) {
  const std::string gate(kGateMessage);
  std::vector<Record> full;
  full.push_back(invoice({{keys::fileName, std::string("a/1.pdf")},
                          {keys::InvoiceCode, std::string("011001900111")},
                          {keys::InvoiceNo, std::string("51142414")},
                          {keys::TaxExclusiveTotalAmount, std::string("100.00")},
                          {keys::TaxTotalAmount, std::string("13.00")},
                          {keys::TaxInclusiveTotalAmount, std::string("113.00")},
                          {keys::Note, std::string("备注很长的一段文字")},
                          {keys::TaxControlCode, std::string(kZoneFailureMessage)}},
                         {{NoticeKind::security_zone_failed, keys::TaxControlCode}}));
  full.push_back(invoice({{keys::fileName, std::string("b/2.ofd")},
                          {keys::InvoiceCode, std::string("011001900111")},
                          {keys::InvoiceNo, std::string("51142414")},
                          {keys::TaxInclusiveTotalAmount, std::string("113.00")}}));
  full.push_back(invoice({{keys::fileName, std::string("3.pdf")},
                          {keys::headline, gate},
                          {keys::Note, std::string(kNoTableNote)},
                          {keys::SellerAddrTel, std::string("未找到")},
                          {keys::TaxTotalAmount, std::string("1.10")},
                          {keys::TaxInclusiveTotalAmount, std::string("7.5")}},
                         {{NoticeKind::not_an_invoice, keys::headline},
                          {NoticeKind::table_failed, keys::Note},
                          {NoticeKind::seller_address_missing, keys::SellerAddrTel}}));
  full.push_back(invoice({{keys::fileName, std::string("b/4.ofd")},
                          {keys::headline, std::string(classic_ofd::kOfdMemberMissing)}},
                         {{NoticeKind::ofd_data_missing, keys::headline}}));
  full.push_back(invoice({{keys::fileName, std::string("5.pdf")},
                          {keys::headline, std::string("上海增值税电子普通发票")},
                          {keys::SellerAddrTel, std::string("上海市 021-1234")}}));
  full.push_back(invoice({{keys::fileName, std::string("8.xml")},
                          {keys::headline, std::string("数电票解析失败：未找到发票号码")}},
                         {{NoticeKind::digital_failed, keys::headline}}));
  full.push_back(filled_from_qr("c/9.pdf"));
  std::vector<StoppedFile> stopped = {{"x/6.pdf", "文件已损坏"}};
  full.push_back(stopped_record("x/6.pdf", "PDF", "文件已损坏"));
  mark_duplicates(full);
  mark_checks(full);

  std::vector<Record> kept;
  for (const Record& record : full) kept.push_back(kept_for_summaries(Record(record)));
  EXPECT_LT(kept[0].fields.size(), 10u);

  EXPECT_EQ(run_summary(kept, stopped), run_summary(full, stopped));
  EXPECT_NE(run_summary(kept, stopped).find("  数电票未能解析：1 个文件\n"), std::string::npos);
  EXPECT_NE(run_summary(kept, stopped).find("  页面文字无法读取，字段取自二维码：1 个文件\n"),
            std::string::npos);
  EXPECT_EQ(format_totals(sum_by_folder(kept)), format_totals(sum_by_folder(full)));
  const auto by_folder = summarize_by_folder(full);
  const auto kept_by_folder = summarize_by_folder(kept);
  ASSERT_EQ(kept_by_folder.size(), by_folder.size());
  for (std::size_t i = 0; i < by_folder.size(); ++i) {
    EXPECT_EQ(kept_by_folder[i].key, by_folder[i].key);
    EXPECT_EQ(kept_by_folder[i].invoices, by_folder[i].invoices) << by_folder[i].key;
    EXPECT_EQ(kept_by_folder[i].duplicates, by_folder[i].duplicates) << by_folder[i].key;
    EXPECT_EQ(kept_by_folder[i].net.value(), by_folder[i].net.value()) << by_folder[i].key;
    EXPECT_EQ(kept_by_folder[i].tax.value(), by_folder[i].tax.value()) << by_folder[i].key;
    EXPECT_EQ(kept_by_folder[i].total.value(), by_folder[i].total.value()) << by_folder[i].key;
  }

  // A total that is no number counts nothing in either.
  full.push_back(invoice({{keys::fileName, std::string("7.pdf")},
                          {keys::TaxInclusiveTotalAmount, std::string("一百")}}));
  kept.push_back(kept_for_summaries(Record(full.back())));
  EXPECT_EQ(format_totals(sum_by_folder(kept)), format_totals(sum_by_folder(full)));
}

// The summary counts what each family's notices say, whatever the wording:
// Pictures of no invoice have no row (they are not among the records) but
// count among the files read; a scan's mark alone is no failed check.
TEST(Run, SummaryCountsPicturesOfNoInvoiceAndScansWithoutFailures) {
  std::vector<Record> records;
  records.push_back(invoice({{keys::fileName, std::string("a.jpg")},
                             {keys::Checks, std::string("图像识别，请核对：销售方名称；一致")}}));
  records.push_back(invoice({{keys::fileName, std::string("b.png")},
                             {keys::Checks, std::string("图像识别，请核对：销售方名称")}}));
  records.push_back(
      invoice({{keys::fileName, std::string("c.jpg")},
               {keys::Checks, std::string("图像识别，请核对：税额合计；税额合计为空")}}));
  const std::string summary = run_summary(records, {}, 2);
  EXPECT_NE(summary.find("本次运行：读取文件 5 个\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("图片：2 个不是发票，未写入\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("核对不一致：1 个文件\n    c.jpg：税额合计为空\n"), std::string::npos)
      << summary;
  EXPECT_EQ(run_summary(records, {}).find("图片："), std::string::npos);
}

// a fully digital invoice without a number and a cut XML file are counted as
// well as the classic messages; an air itinerary is read, not counted.
TEST(Run, SummaryCountsEveryFamilysNoticesByKind) {
  const stdfs::path dir = FAPIAO_FIXTURES;
  std::vector<InvoiceFile> files;
  for (const char* file :
       {"digital_pdf/no_number.pdf", "digital_xml/no_number.xml", "digital_xml/cut.xml",
        "digital_pdf/horizontal.pdf", "ofd/missing_attachment.ofd", "ofd/basic.ofd",
        "pdf/image_only.pdf", "railway/air.pdf", "railway/sale.pdf"})
    files.push_back({file, file, dir / file});
  std::ostringstream out;
  const std::string summary = run_summary(read_files(files, out), {});
  EXPECT_NE(summary.find("本次运行：读取文件 9 个\n"
                         "  不是电子普通发票（解析失败）：1 个文件\n"
                         "  OFD文件缺少发票数据：1 个文件\n"
                         "  数电票未能解析：3 个文件\n"
                         "重复发票："),
            std::string::npos)
      << summary;
}

// A row whose page text failed but whose QR code gave its number, date and
// amount is read, with a note: it counts on a line of its own that names
// what the QR gave, not with its reader's failure, and among the failed
// checks only for a field the QR and the page disagree in. Its amount counts
// in the printed totals and the sheet 汇总 alike.
TEST(Run, SummaryCountsARowFilledFromTheQrAsReadWithANote) {
  const stdfs::path dir = FAPIAO_FIXTURES;
  std::vector<InvoiceFile> files;
  for (const char* file : {"qr/image.pdf", "qr/vector.pdf", "pdf/image_only.pdf"})
    files.push_back({file, file, dir / file});
  std::ostringstream out;
  std::vector<Record> records = read_files(files, out);
  records.push_back(filled_from_qr("qr/9.pdf"));
  mark_check(records.back());
  const std::string summary = run_summary(records, {});
  EXPECT_NE(
      summary.find("本次运行：读取文件 4 个\n"
                   "  不是电子普通发票（解析失败）：1 个文件\n"
                   "  页面文字无法读取，字段取自二维码：3 个文件\n"
                   "    qr/image.pdf：发票代码、发票号码、开票日期、不含税金额、校验码取自二维码\n"
                   "    qr/vector.pdf：发票号码、开票日期、价税合计取自二维码\n"
                   "    qr/9.pdf：发票号码、开票日期、不含税金额、校验码取自二维码\n"
                   "重复发票：0 个文件\n"
                   "核对不一致：1 个文件\n"
                   "    qr/9.pdf：二维码：发票代码为012001900111，页面为011001900111\n"),
      std::string::npos)
      << summary;

  EXPECT_EQ(format_totals(sum_by_folder(records)),
            "{'----汇总': 220.0, '----根目录': 0.0, 'qr': 220.0, 'pdf': 0.0}");
  const auto sheet = summarize_by_folder(records);
  ASSERT_EQ(sheet.size(), 4u);
  EXPECT_EQ(sheet[1].key, "qr");
  EXPECT_EQ(sheet[1].invoices, 3u);
  EXPECT_EQ(sheet[1].net.value(), 94.52);
  EXPECT_EQ(sheet[1].total.value(), 220.0);
  EXPECT_EQ(sheet.back().total.value(), 220.0);
}

// The red-letter mark in 核对 says what an invoice is: a red-letter invoice
// whose checks agree is not among the failed ones, one whose checks fail is
// listed with its mark.
TEST(Run, SummaryDoesNotCountTheRedLetterMarkAsAFailure) {
  std::vector<Record> records;
  for (const auto& [name, checks] :
       {std::pair{"a.pdf", "红字发票；一致"}, std::pair{"b.pdf", "一致"},
        std::pair{"c.pdf", "红字发票；货物金额合计-1.00≠不含税金额-2.00"}})
    records.emplace_back(
        RecordMap{{keys::fileName, std::string(name)}, {keys::Checks, std::string(checks)}});
  const std::string summary = run_summary(records, {});
  EXPECT_NE(summary.find("核对不一致：1 个文件\n"
                         "    c.pdf：红字发票；货物金额合计-1.00≠不含税金额-2.00\n"),
            std::string::npos)
      << summary;
}

}  // namespace
}  // namespace fapiao

#include "readers/choose.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "readers/ofd_layout/package.h"
#include "record/keys.h"
#include "util/error.h"

namespace fapiao::readers {
namespace {

namespace stdfs = std::filesystem;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Sniff, FirstBytesDecideTheFormat) {
  struct Case {
    std::string head;
    std::optional<Format> format;
  };
  const std::string junk_kib(kSniffLength, 'x');
  const Case cases[] = {
      {"%PDF-1.7\n", Format::pdf},
      {"\r\n%junk before the header\n%PDF-1.4", Format::pdf},
      {junk_kib.substr(0, kSniffLength - 4) + "%PDF", Format::pdf},
      {junk_kib + "%PDF-1.4", std::nullopt},  // beyond the first KiB
      {std::string("PK\x03\x04", 4) + "Doc_0/", Format::ofd},
      {std::string("PK\x05\x06", 4), Format::ofd},  // an empty archive
      {"<?xml version=\"1.0\"?><EInvoice/>", Format::xml},
      {"\xEF\xBB\xBF\n  <EInvoice>", Format::xml},
      {std::string("\xFF\xFE<\0?\0", 6), Format::xml},
      {"\xFF\xD8\xFF\xE0\x00\x10JFIF", Format::image},
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR", Format::image},
      {std::string("II*\0\x08\0\0\0", 8), Format::image},
      {std::string("MM\0*\0\0\0\x08", 8), Format::image},
      {"BM" + std::string(60, '\0'), Format::image},
      {"BM", std::nullopt},  // too short for a bitmap's header
      {"\x89PNx", std::nullopt},
      {"", std::nullopt},
      {"hello", std::nullopt},
      {"PK", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff(c.head), c.format) << c.head;
}

// Copies of fixtures under other names: the content chooses the reader.
class ChooseFiles : public ::testing::Test {
 protected:
  // Runs before each test, so no test sees another's files; the random suffix keeps parallel runs
  // apart.
  void SetUp() override {
    dir_ =
        stdfs::temp_directory_path() / ("fapiao-choose-" + std::to_string(std::random_device{}()));
    stdfs::create_directories(dir_);
  }
  void TearDown() override { stdfs::remove_all(dir_); }
  std::string put(const std::string& name, const std::string& bytes) {
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // path is handed out.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }
  stdfs::path dir_;
};

TEST_F(ChooseFiles, ContentNotNameChoosesTheReader) {
  const std::string ofd = slurp(FAPIAO_FIXTURES "/ofd/basic.ofd");
  const std::string pdf = slurp(FAPIAO_FIXTURES "/invoice/invoice_complete.pdf");
  const std::string xml = slurp(FAPIAO_FIXTURES "/digital_xml/full.xml");
  const std::string digital_ofd = slurp(FAPIAO_FIXTURES "/digital_ofd/tags_template.ofd");
  struct Case {
    std::string name;
    const std::string* bytes;
    std::string_view reader;
    std::string file_type;
  };
  const Case cases[] = {
      {"a.pdf", &pdf, "classic_pdf", "PDF"},         {"zip.pdf", &ofd, "classic_ofd", "OFD"},
      {"pdf.ofd", &pdf, "classic_pdf", "PDF"},       {"b.OFD", &ofd, "classic_ofd", "OFD"},
      {"c.xml", &xml, "digital_xml", "XML"},         {"xml.pdf", &xml, "digital_xml", "XML"},
      {"d.ofd", &digital_ofd, "digital_ofd", "OFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = put(c.name, *c.bytes);
    const Source source = open_file(path);
    EXPECT_EQ(choose(source).name, c.reader);
    const RecordMap record = read_file(path);
    EXPECT_EQ(std::get<std::string>(record.at(keys::fileType)), c.file_type);
    EXPECT_EQ(std::get<std::string>(record.at(keys::fileName)), path);
    EXPECT_EQ(read_bytes(*c.bytes, c.name).at(keys::fileType), record.at(keys::fileType));
  }
}

TEST_F(ChooseFiles, EmptyUnknownAndMissingFilesStop) {
  struct Case {
    std::string name;
    std::optional<std::string> bytes;  // no value: the file does not exist
    std::string detail_part;
  };
  const Case cases[] = {
      {"empty.pdf", "", "空的"},
      {"text.ofd", "just some text", "无法识别"},
      // XML whose root is no EInvoice is no invoice, whatever its name.
      {"data.xml.pdf", "<Invoice/>", "XML"},
      {"missing.pdf", std::nullopt, "不存在"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty string still counts as a value, so "empty.pdf" is written with zero bytes; only the
    // case without a value gets a path where nothing was written.
    const std::string path = c.bytes ? put(c.name, *c.bytes) : (dir_ / c.name).string();
    try {
      read_file(path);
      ADD_FAILURE() << "no stop";
    } catch (const StopError& e) {
      EXPECT_NE(e.detail().find(c.detail_part), std::string::npos) << e.detail();
    }
  }
}

// Recognising an OFD asks the railway, digital and classic families in turn,
// and each looks at the index and the first page: every member is still
// parsed once per file, whichever family reads it and however it ends.
TEST(Choose, EachOfdMemberIsParsedOncePerFile) {
  std::size_t files = 0;
  std::map<std::string, int> index_reads;  // OFD.xml parses, by file
  for (const auto& entry : stdfs::recursive_directory_iterator(FAPIAO_FIXTURES)) {
    if (entry.path().extension() != ".ofd") continue;
    SCOPED_TRACE(entry.path().string());
    ++files;
    ofd_layout::ParseCount count;
    try {
      read_file(entry.path().string());
    } catch (const StopError&) {
      // A damaged file stops; what was parsed before still counts.
    }
    for (const auto& [member, parses] : count.by_member()) EXPECT_EQ(parses, 1) << member;
    if (count.by_member().contains("OFD.xml"))
      index_reads[entry.path().filename().string()] = count.by_member().at("OFD.xml");
  }
  EXPECT_GT(files, 30u);
  // The counter sees the index of the files of every family.
  for (const char* file : {"basic.ofd", "missing_attachment.ofd", "tags_template.ofd", "sale.ofd"})
    EXPECT_EQ(index_reads[file], 1) << file;
}

// The QR code's type chooses the reader before any title does, and the QR
// text goes with the record for the checks.
TEST(Choose, TheQrTypeChoosesTheReader) {
  const char* const classic_qr =
      "01,10,012001900111,51142414,47.26,20190720,65431824771847114698,8BDD,";
  const char* const digital_qr = "01,32,,26427000000145891963,220,20260108,,b517";
  const struct {
    const char* fixture;
    const char* qr;  // nullptr: no QR found
    std::string_view reader;
  } cases[] = {
      {"/digital_pdf/horizontal.pdf", nullptr, "digital_pdf"},
      {"/digital_pdf/horizontal.pdf", classic_qr, "classic_pdf"},
      {"/invoice/invoice_complete.pdf", nullptr, "classic_pdf"},
      {"/invoice/invoice_complete.pdf", digital_qr, "digital_pdf"},
      {"/invoice/invoice_complete.pdf", "01,51,,25429165818000921016,304.00,20250425,,b601",
       "railway"},
      {"/invoice/invoice_complete.pdf", "01,61,,24117000000001234567,1290.00,20240601,,1A2B",
       "air"},
      // A text that is no invoice's QR says nothing.
      {"/digital_pdf/horizontal.pdf", "http://example.com/x", "digital_pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + (c.qr ? c.qr : "-"));
    Source source = open_bytes(slurp(std::string(FAPIAO_FIXTURES) + c.fixture), "a.pdf");
    if (c.qr) source.page->qr = page::QrCode{c.qr, "image"};
    const Reader& reader = choose(source);
    EXPECT_EQ(reader.name, c.reader);
    const RecordMap record = read_with(reader, source);
    EXPECT_EQ(field_text(record, keys::QrText), c.qr ? c.qr : "");
  }
}

// An OFD's QR code chooses its family too: a fully digital code takes a
// file without the classic data to the digital reader, though its page
// names no invoice; the classic data stays the classic reader's.
TEST(Choose, TheQrTypeChoosesTheOfdReader) {
  const char* const classic_qr =
      "01,10,012001900111,51142414,47.26,20190720,65431824771847114698,8BDD,";
  const char* const digital_qr = "01,32,,26427000000145891963,220,20260108,,b517";
  const struct {
    const char* fixture;
    const char* qr;
    std::string_view reader;
  } cases[] = {
      {"/ofd/missing_attachment.ofd", nullptr, "classic_ofd"},
      {"/ofd/missing_attachment.ofd", digital_qr, "digital_ofd"},
      {"/ofd/basic.ofd", digital_qr, "classic_ofd"},
      {"/digital_ofd/no_tags.ofd", classic_qr, "classic_ofd"},
      {"/digital_ofd/no_tags.ofd", "http://example.com/x", "digital_ofd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + (c.qr ? c.qr : "-"));
    Source source = open_bytes(slurp(std::string(FAPIAO_FIXTURES) + c.fixture), "a.ofd");
    if (c.qr) source.ofd->set_qr(page::QrCode{c.qr, "image"});
    EXPECT_EQ(choose(source).name, c.reader);
  }
}

// A page whose text gives nothing still gives its QR code's fields.
TEST(Choose, APageWithoutTextIsReadFromItsQr) {
  Source source{"scan.pdf", Format::pdf, page::Page{}, {}, {}};
  source.page->qr = page::QrCode{
      "01,10,012001900111,51142414,47.26,20190720,65431824771847114698,8BDD,", "render"};
  const RecordMap record = read_with(choose(source), source);
  EXPECT_EQ(field_text(record, keys::InvoiceNo), "51142414");
  EXPECT_EQ(field_text(record, keys::InvoiceCode), "012001900111");
  EXPECT_EQ(field_text(record, keys::headline),
            "页面文字无法读取：发票代码、号码、日期和金额取自二维码");
  EXPECT_EQ(field_text(record, keys::fileName), "scan.pdf");
}

}  // namespace
}  // namespace fapiao::readers

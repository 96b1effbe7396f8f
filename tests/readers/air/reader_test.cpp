/*
 * Drives air itineraries through the path the program uses: open_file loads the source, choose
 * picks the reader, and read_with turns the source into a RecordMap whose fields are compared with
 * fixed values. Where a readable XBRL attachment exists its values are kept and disagreements with
 * the page are listed under XbrlPageDifferences; otherwise the page supplies the fields. Further
 * tests call the stages directly: parse_xbrl and trip_line on instances written inline, and
 * read_page on a page built character by character. Others cover the checks, the inspect output
 * and the refusal of other families' files.
 */
#include "readers/air/reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "readers/air/itinerary.h"
#include "readers/air/page_fields.h"
#include "readers/air/xbrl.h"
#include "readers/choose.h"
#include "readers/record_text.h"
#include "record/record.h"
#include "report/checks.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::air {
namespace {

using test_support::goods_rows;
using test_support::text;

const std::string kDir = FAPIAO_FIXTURES "/air/";

// A missing key counts as an empty list, so a case without differences passes whether the reader
// leaves the key out or stores nothing in it. A value of another type makes std::get throw, which
// fails the test.
std::vector<std::string> diffs(const RecordMap& m) {
  auto it = m.find(keys::XbrlPageDifferences);
  return it == m.end() ? std::vector<std::string>{} : std::get<TextList>(it->second);
}

// "Item|Specification|Unit|Quantity|Price|Amount|TaxScheme|TaxAmount" with
// the order number first, as goods_rows gives them.
std::string line(int order, const char* item, const char* amount, const char* scheme,
                 const char* tax) {
  // The four absent columns are specification, unit, quantity and price. For example, line(2,
  // "民航发展基金", "50.00", "不征税", "0.00") gives
  // "2|民航发展基金|<absent>|<absent>|<absent>|<absent>|50.00|不征税|0.00".
  return std::to_string(order) + "|" + item + "|<absent>|<absent>|<absent>|<absent>|" + amount +
         "|" + scheme + "|" + tax;
}

// Flights are joined by "；" and the passenger follows once, after the last. The page_only.pdf case
// cuts off the final 10 bytes, a space and three characters of three UTF-8 bytes each, to append a
// third flight; a name of another length would need another count there.
const char* const kTwoFlights =
    "HU8928 长春—青岛 2026-10-27 13:30 L；HU7808 青岛—长春 2026-10-29 22:25 Z 刘桐超";
const char* const kAgent = "杭州西子商旅服务有限公司";

TEST(AirReader, MapsEachFixtureIntoTheRecord) {
  struct Case {
    const char* file;
    const char* type;
    const char* number;
    const char* buyer;
    const char* buyer_id;
    const char* seller;
    const char* total;
    const char* net;
    const char* tax;
    std::string note;
    std::vector<std::string> goods;
    std::vector<std::string> differences;
  };
  // The amounts in a case depend on each other, so change them together. In itinerary.pdf the fare
  // part with tax is 1390.00 − 100.00 = 1290.00; divided by 1.09 it is 1183.49, which leaves
  // 106.51 as tax, and 1183.49 + 100.00 gives the net 1283.49. In red.pdf the same steps run on
  // negative numbers: −834.86 − 50.00 = −884.86, and with −75.14 the total is −960.00.
  const Case cases[] = {
      // The XBRL and the page agree. 不含税金额 = 合计 − 增值税税额; the VAT line
      // holds 票价 + 燃油附加费 − 税额, the fund its own line.
      {"itinerary.pdf",
       "PDF",
       "26508807057900000011",
       "北京示例科技有限公司",
       "91110108MA01ABCD2H",
       kAgent,
       "1390.00",
       "1283.49",
       "106.51",
       kTwoFlights,
       {line(1, "航空旅客运输服务", "1183.49", "9%", "106.51"),
        line(2, "民航发展基金", "100.00", "不征税", "0.00")},
       {}},
      // No attachment: labels without colons, letter-spaced head labels,
      // the issuer and the buyer wrapping in their cells, three flights.
      {"page_only.pdf",
       "PDF",
       "26508807057900000022",
       "苏州卓越环保科技股份有限公司第二工程局第三分公司海外项目事业部",
       "12460100828242675D",
       "四川天府国际航空票务服务有限公司成都天府国际机场航站楼售票服务部",
       "2120.00",
       "1957.34",
       "162.66",
       std::string(kTwoFlights).substr(0, std::string(kTwoFlights).size() - 10) +
           "；MU5602 长春—上海浦东 2026-11-02 07:05 Y 刘桐超",
       {line(1, "航空旅客运输服务", "1807.34", "9%", "162.66"),
        line(2, "民航发展基金", "150.00", "不征税", "0.00")},
       {}},
      // The page differs from the XBRL: the XBRL's values are kept.
      {"mismatch.pdf",
       "PDF",
       "26508807057900000011",
       "北京示例科技有限公司",
       "91110108MA01ABCD2H",
       kAgent,
       "1390.00",
       "1283.49",
       "106.51",
       kTwoFlights,
       {line(1, "航空旅客运输服务", "1183.49", "9%", "106.51"),
        line(2, "民航发展基金", "100.00", "不征税", "0.00")},
       {"合计：XBRL为 1390.00，页面为 1400.00", "第1段航班号：XBRL为 HU8928，页面为 HU8929"}},
      // International: zero-rated, the fund and the foreign taxes untaxed,
      // a person as buyer.
      {"international.pdf",
       "PDF",
       "26358633183900000033",
       "彭宇强",
       "",
       "海南航空控股股份有限公司",
       "5986.00",
       "5986.00",
       "0.00",
       "HU1889 重庆—曼谷 2026-10-27 13:30 J 彭宇强",
       {line(1, "航空旅客运输服务", "5340.00", "0%", "0.00"),
        line(2, "民航发展基金", "90.00", "不征税", "0.00"),
        line(3, "其他税费", "556.00", "不征税", "0.00")},
       {}},
      // Red-letter: every amount keeps its sign; the blue number in the note.
      {"red.pdf",
       "PDF",
       "26428646940600000044",
       "北京示例科技有限公司",
       "91110108MA01ABCD2H",
       kAgent,
       "-960.00",
       "-884.86",
       "-75.14",
       "HU8928 长春—青岛 2026-10-27 13:30 L 刘桐超 红冲（原发票号码26428646940600000099）",
       {line(1, "航空旅客运输服务", "-834.86", "9%", "-75.14"),
        line(2, "民航发展基金", "-50.00", "不征税", "0.00")},
       {}},
      // The same from its page: the blue number from 提示信息.
      {"red_page.pdf",
       "PDF",
       "26428646940600000044",
       "北京示例科技有限公司",
       "91110108MA01ABCD2H",
       kAgent,
       "-960.00",
       "-884.86",
       "-75.14",
       "HU8928 长春—青岛 2026-10-27 13:30 L 刘桐超 红冲（原发票号码26428646940600000099）",
       {line(1, "航空旅客运输服务", "-834.86", "9%", "-75.14"),
        line(2, "民航发展基金", "-50.00", "不征税", "0.00")},
       {}},
      // OFD: title and labels in the template, the XBRL attached.
      {"itinerary.ofd",
       "OFD",
       "26508807057900000055",
       "北京示例科技有限公司",
       "91110108MA01ABCD2H",
       kAgent,
       "700.00",
       "646.33",
       "53.67",
       "HU8928 长春—青岛 2026-10-27 13:30 L 刘桐超",
       {line(1, "航空旅客运输服务", "596.33", "9%", "53.67"),
        line(2, "民航发展基金", "50.00", "不征税", "0.00")},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto source = readers::open_file(kDir + c.file);
    // The choice is checked before reading, so a file that went to another reader is reported as
    // that and not as a row of wrong fields. A failure here ends the whole test, and later
    // fixtures are not tried.
    ASSERT_EQ(readers::choose(source).name, "air");
    const RecordMap m = readers::read_with(readers::choose(source), source);
    EXPECT_EQ(text(m, keys::fileType), c.type);
    EXPECT_EQ(text(m, keys::headline), kAirTitle);
    EXPECT_EQ(text(m, keys::InvoiceNo), c.number);
    // The fixtures share one issue date, so it is written here and is not a column of the table.
    EXPECT_EQ(text(m, keys::IssueDate), "2026年10月26日");
    EXPECT_EQ(text(m, keys::BuyerName), c.buyer);
    EXPECT_EQ(text(m, keys::BuyerTaxID), c.buyer_id);
    EXPECT_EQ(text(m, keys::SellerName), c.seller);
    EXPECT_EQ(text(m, keys::TaxInclusiveTotalAmount), c.total);
    EXPECT_EQ(text(m, keys::TaxExclusiveTotalAmount), c.net);
    EXPECT_EQ(text(m, keys::TaxTotalAmount), c.tax);
    EXPECT_EQ(text(m, keys::Note), c.note);
    EXPECT_EQ(goods_rows(m), c.goods);
    // The lists are compared whole, so the wording and the order of the differences count, and an
    // unexpected extra entry fails the case.
    EXPECT_EQ(diffs(m), c.differences);
  }
}

// Signed amounts pass every check: net + tax = total, the goods lines' sums,
// the credit code, and the QR code's signed total against 价税合计.
TEST(AirReader, NoCheckFailsOnAReadItinerary) {
  // The QR totals are written in different forms, 1390 and 5986.00, -960.00 and -960: they must
  // match the record's total by value and not by spelling.
  const struct {
    const char* file;
    const char* qr;
  } cases[] = {
      {"itinerary.pdf", "01,61,,26508807057900000011,1390,20261026,,5044"},
      {"international.pdf", "01,61,,26358633183900000033,5986.00,20261026,,5044"},
      {"red.pdf", "01,61,,26428646940600000044,-960.00,20261026,,5044"},
      {"red_page.pdf", "01,61,,26428646940600000044,-960,20261026,,5044"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto source = readers::open_file(kDir + c.file);
    // The code is set by hand before choose runs, because the QR type takes part in choosing the
    // reader and read_with passes the text on to the record for the checks.
    source.page->qr = page::QrCode{c.qr, "image"};
    const Record record(readers::read_with(readers::choose(source), source));
    const auto failed = failed_checks(record);
    // A result without a value is not a pass: only an empty list shows that no check failed, and
    // the next line needs a value to dereference.
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(*failed, std::vector<std::string>{});
  }
  // A QR total that is not the printed 合计 is reported.
  auto source = readers::open_file(kDir + "red.pdf");
  // Only the sign differs from the matching code above. The expected message shows that 960.00
  // against -960.00 is a mismatch, so the comparison must not drop the sign.
  source.page->qr = page::QrCode{"01,61,,26428646940600000044,960.00,20261026,,5044", "image"};
  const auto failed = failed_checks(Record(readers::read_with(readers::choose(source), source)));
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(*failed, std::vector<std::string>{"二维码：价税合计为960.00，页面为-960.00"});
}

TEST(AirXbrl, ReadsFactsByLocalNameWithTheirAliases) {
  // The prefix is a and its namespace is urn:other, so these facts can be found only by the part
  // of the name after the colon.
  const std::string instance =
      R"(<x:xbrl xmlns:x="http://www.xbrl.org/2003/instance" xmlns:a="urn:other">)"
      "<a:ElectronicInvoiceAirTransportReceiptNumber>26000000000000000001"
      "</a:ElectronicInvoiceAirTransportReceiptNumber>"
      "<a:IssueDate>2026-01-02</a:IssueDate><a:IssuingStatus>红冲</a:IssuingStatus>"
      "<a:Name>王某</a:Name><a:IdNumber>110***********1234</a:IdNumber>"
      "<a:DetailInformationOfAirTicketTuple><a:DepartureStation>合肥</a:DepartureStation>"
      "<a:DestinationStation>广州</a:DestinationStation><a:Flight>CZ8866</a:Flight>"
      "<a:SeatClass>V</a:SeatClass><a:CarrierDate>2026-01-05</a:CarrierDate>"
      "<a:DepartureTime>18:30</a:DepartureTime></a:DetailInformationOfAirTicketTuple>"
      "<a:VatRate>0.09</a:VatRate><a:ElectronicTicketNum>784-1234567890</a:ElectronicTicketNum>"
      "<a:PromptInformation>被红冲蓝字数电发票号码：26000000000000000002</a:PromptInformation>"
      "<a:NameOfSeller>中国南方航空股份有限公司</a:NameOfSeller></x:xbrl>";
  const auto t = parse_xbrl(instance);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->number, "26000000000000000001");
  EXPECT_EQ(t->passenger, "王某");
  EXPECT_EQ(t->id_number, "110***********1234");
  ASSERT_EQ(t->segments.size(), 1u);
  EXPECT_EQ(t->segments[0].seat_class, "V");
  // The instance states the rate as the fraction 0.09, and the parser turns it into the percentage
  // form that the goods lines use.
  EXPECT_EQ(t->vat_rate, "9%");
  // The hyphen after the first three digits is dropped: 784-1234567890 becomes 7841234567890.
  EXPECT_EQ(t->e_ticket, "7841234567890");
  EXPECT_EQ(t->issuer, "中国南方航空股份有限公司");
  // This number has no element of its own in the instance; it is taken from the sentence in
  // PromptInformation.
  EXPECT_EQ(t->original_number, "26000000000000000002");
  // The order is flight, route, date, time, seat class and passenger, then the red-letter remark
  // with the original number.
  EXPECT_EQ(trip_line(*t),
            "CZ8866 合肥—广州 2026-01-05 18:30 V 王某 红冲（原发票号码26000000000000000002）");
}

TEST(AirXbrl, TellsAnItineraryFromOtherInstances) {
  // An atr prefix is enough by itself, and so is the air voucher type without any prefix. When the
  // two disagree the voucher type wins: the railway type turns the instance away although it holds
  // an atr fact. Neither mark is required, since the instance in the test above has neither and is
  // still accepted.
  const struct {
    const char* xml;
    bool air;
  } cases[] = {
      {R"(<xbrl><atr:Fare xmlns:atr="urn:a">1.00</atr:Fare></xbrl>)", true},
      {"<xbrl><TypeOfVoucher>电子发票（航空运输电子客票行程单）</TypeOfVoucher></xbrl>", true},
      {"<xbrl><TypeOfVoucher>电子发票（铁路电子客票）</TypeOfVoucher>"
       R"(<atr:Fare xmlns:atr="urn:a">1.00</atr:Fare></xbrl>)",
       false},
      {R"(<xbrl><rai:Fare xmlns:rai="urn:r">1.00</rai:Fare></xbrl>)", false},
      {"<EInvoice/>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(parse_xbrl(c.xml).has_value(), c.air);
  }
  // Text that is not well formed throws, while a well-formed document of another kind gives an
  // empty optional. Callers can therefore tell a damaged attachment from one that is not theirs.
  EXPECT_THROW(parse_xbrl("<xbrl><atr:Fare>"), StopError);
}

TEST(AirXbrl, KeepsSixteenFlightsOfAnInstanceThatListsThousands) {
  std::string instance = R"(<xbrl xmlns:atr="urn:a">)";
  for (int i = 0; i < 5000; ++i)
    instance += "<atr:DetailInformationOfAirTicketTuple><atr:Flight>CA" + std::to_string(i) +
                "</atr:Flight></atr:DetailInformationOfAirTicketTuple>";
  instance += "</xbrl>";
  const auto t = parse_xbrl(instance);
  ASSERT_TRUE(t.has_value());
  ASSERT_EQ(t->segments.size(), kMaxSegments);
  // The flights are numbered from CA0, so CA15 in last place means the first sixteen were kept in
  // document order and the other 4984 dropped.
  EXPECT_EQ(t->segments.back().flight, "CA15");
}

// A damaged attachment is named in 核对's list and the page is read.
TEST(AirReader, AnUnreadableAttachmentLeavesThePage) {
  auto source = readers::open_file(kDir + "page_only.pdf");
  // The same unclosed text makes parse_xbrl throw in the test above. Here the reader has to absorb
  // that error, record it as a difference and fall back to the page.
  source.page->embedded_files.push_back({"atr_issuer_x.xml", "<xbrl><atr:Fare>", false});
  ASSERT_EQ(readers::choose(source).name, "air");
  const RecordMap m = read(source);
  EXPECT_EQ(text(m, keys::InvoiceNo), "26508807057900000022");
  // Fatal on purpose, because the next line indexes the list.
  ASSERT_EQ(diffs(m).size(), 1u);
  // rfind with position 0 tests for a prefix. The parser's own message follows the colon and is
  // left open, so its wording may change.
  EXPECT_EQ(diffs(m)[0].rfind("附件 atr_issuer_x.xml 无法读取：", 0), 0u) << diffs(m)[0];
}

TEST(AirReader, InspectShowsThePageTextItsFieldsAndTheAttachment) {
  const struct {
    const char* file;
    const char* attachment;
  } cases[] = {
      {"itinerary.pdf", "== 航空行程单：XBRL附件 atr_issuer_20261026_26508807057900000011.xml =="},
      {"page_only.pdf", "== 航空行程单：未找到XBRL附件，字段取自页面 =="},
      {"itinerary.ofd",
       "== 航空行程单：XBRL附件 Doc_0/Attachs/atr_issuer_20261026_26508807057900000055.xml =="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto source = readers::open_file(kDir + c.file);
    // inspect writes to two streams; the expectations below look only at the second.
    std::ostringstream steps, beside;
    EXPECT_TRUE(inspect(source, {steps, beside}));
    const std::string shown = beside.str();
    // The title must come directly after the heading, which makes it the first line of the page
    // text shown.
    EXPECT_NE(shown.find("== 航空行程单：页面文本 ==\n电子发票（航空运输电子客票行程单）"),
              std::string::npos);
    // The three fixtures begin with the same flight, so one expected line serves them all.
    EXPECT_NE(shown.find("航段: 长春 | 青岛 | 海航 | HU8928 | L | 2026-10-27 | 13:30"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find(c.attachment), std::string::npos) << shown;
  }
}

TEST(AirReader, OtherFamiliesFilesAreNotTaken) {
  for (const char* file : {"/invoice/invoice_complete.pdf", "/ofd/basic.ofd", "/railway/sale.pdf",
                           "/railway/sale.ofd", "/ofd/missing_page.ofd"}) {
    SCOPED_TRACE(file);
    // accepts is asked directly and not through choose, so the refusal cannot come from another
    // reader having been asked first.
    EXPECT_FALSE(accepts(readers::open_file(std::string(FAPIAO_FIXTURES) + file)));
  }
}

}  // namespace
}  // namespace fapiao::air

namespace fapiao::air {
namespace {

// A page made of thousands of labels and flights is read only so far: at
// most 16 flights, and the fields of the labels it reached.
TEST(AirPage, APageOfThousandsOfLabelsIsReadOnlySoFar) {
  page::Page p;
  p.width = 595;
  p.height = 420;
  // Places text as one Char per code point, each 8 units wide and high with no gap between them. x
  // is a copy, so moving it along does not affect the caller.
  auto put = [&](double x, double y, std::string_view text) {
    for (char32_t cp : to_u32(text)) {
      page::Char c;
      append_utf8(c.text, cp);
      c.x0 = x;
      c.x1 = x + 8;
      c.y0 = y;
      c.y1 = y + 8;
      c.size = 8;
      p.chars.push_back(c);
      x += 8;
    }
  };
  put(100, 400, kAirTitle);
  // This must run before any other text is placed, while the page holds only the title; later it
  // would enlarge the labels as well and the title would no longer stand out by size.
  for (auto& c : p.chars) c.size = 16;  // the title: the largest characters
  put(20, 380, "发票号码：26000000000000000001");
  for (int i = 0; i < 20000; ++i) {
    // Rows are 12 units apart and 8 high, so neighbouring labels do not touch. From i = 31 on, y
    // is below zero (370 − 372 = −2), so nearly all the labels lie outside the page's height.
    const double y = 370 - i * 12.0;
    // Origins and destinations alternate, which makes 10000 pairs, far more than the 16 flights
    // that may be kept.
    put(20, y, i % 2 ? "至：广州CAN" : "自：合肥HFE");
  }
  const Itinerary t = read_page(p);
  EXPECT_EQ(t.number, "26000000000000000001");
  EXPECT_EQ(t.segments.size(), 16u);
}

}  // namespace
}  // namespace fapiao::air

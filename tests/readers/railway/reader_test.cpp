/*
 * Checks the railway e-ticket reader from whole files down to its parts. The fixture tests open a
 * PDF or OFD, let the family be chosen, and compare the resulting record, where facts from an XBRL
 * attachment take precedence over the text printed on the page. The later tests call the parts
 * directly: parse_xbrl for the attachment, read_page_text for the page, and trip_line for the note
 * built from a ticket. Files of other families must be declined or answered with a message.
 */
#include "readers/railway/reader.h"

#include <gtest/gtest.h>

#include "readers/choose.h"
#include "readers/railway/page.h"
#include "readers/railway/ticket.h"
#include "readers/railway/xbrl.h"
#include "readers/record_text.h"
#include "record/record.h"
#include "util/error.h"

namespace fapiao::railway {
namespace {

using test_support::text;

const std::string kDir = FAPIAO_FIXTURES "/railway/";

// Reads one value of the record's only goods line. With any other number of lines it returns a
// text such as "<2 lines>", so the comparison fails and shows the count. A key the line lacks
// reads as empty, the same as an empty value.
std::string goods(const RecordMap& m, Key key) {
  const auto& list = std::get<GoodsList>(m.at(keys::GoodsInfos));
  if (list.size() != 1) return "<" + std::to_string(list.size()) + " lines>";
  auto* v = list[0].find(key);
  return v ? goods_value_text(*v) : "";
}

// A record without the key gives an empty list, so a case that expects no differences passes
// whether the key is absent or its list is empty.
std::vector<std::string> diffs(const RecordMap& m) {
  auto it = m.find(keys::XbrlPageDifferences);
  return it == m.end() ? std::vector<std::string>{} : std::get<TextList>(it->second);
}

// The passenger at the end of the note is not the buyer named in the cases, so mixing up the two
// would show.
const std::string kSaleNote = "G795 长沙南—广州白云 2025-04-20 13:17 二等座 09车07A号 周雯";

TEST(RailwayReader, MapsEachFixtureIntoTheRecord) {
  struct Case {
    const char* file;
    const char* type;
    const char* number;
    const char* buyer;
    const char* buyer_id;
    const char* total;
    const char* net;
    const char* tax;
    const char* rate;
    std::string note;
    std::vector<std::string> differences;
  };
  // Where the split is known, net and tax add up to the total: 278.90 + 25.10 = 304.00 at 9%, and
  // 71.70 + 4.30 = 76.00 at 6%. Where only the page could be read, net, tax and rate stay empty
  // instead of being worked out from the fare.
  const Case cases[] = {
      {"sale.pdf",
       "PDF",
       "25429165818000921016",
       "张蕾蕾",
       "",
       "304.00",
       "278.90",
       "25.10",
       "9%",
       kSaleNote,
       {}},
      // No attachment: the page's 票价 is the total; it prints no net/tax split.
      {"sale_page.pdf",
       "PDF",
       "25429165818000921016",
       "张蕾蕾",
       "",
       "304.00",
       "",
       "",
       "",
       kSaleNote,
       {}},
      // The XBRL wins; the page's other fare is noted.
      {"mismatch.pdf",
       "PDF",
       "25429165818000921016",
       "张蕾蕾",
       "",
       "304.00",
       "278.90",
       "25.10",
       "9%",
       kSaleNote,
       {"票价：XBRL为 304.00，页面为 305.00"}},
      {"refund.pdf",
       "PDF",
       "25429165818000921099",
       "测试科技有限公司",
       "91320594769869645C",
       "76.00",
       "71.70",
       "4.30",
       "6%",
       kSaleNote + " 退票费",
       {}},
      {"sale.ofd",
       "OFD",
       "25429165818000921016",
       "张蕾蕾",
       "",
       "304.00",
       "278.90",
       "25.10",
       "9%",
       kSaleNote,
       {}},
      {"bad_xbrl.pdf",
       "PDF",
       "25429165818000921016",
       "张蕾蕾",
       "",
       "304.00",
       "",
       "",
       "",
       kSaleNote,
       {"附件 rai_issuer_broken.xml 无法读取：XML格式错误：Start-end tags mismatch，位置 19"}},
      {"big_attachment.pdf",
       "PDF",
       "25429165818000921016",
       "张蕾蕾",
       "",
       "304.00",
       "",
       "",
       "",
       kSaleNote,
       {"附件 big.xml 过大或已损坏，未读取"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto source = readers::open_file(kDir + c.file);
    EXPECT_EQ(readers::choose(source).name, "railway");
    const RecordMap m = readers::read_with(readers::choose(source), source);
    EXPECT_EQ(text(m, keys::fileType), c.type);
    EXPECT_EQ(text(m, keys::headline), "电子发票（铁路电子客票）");
    EXPECT_EQ(text(m, keys::InvoiceNo), c.number);
    EXPECT_EQ(text(m, keys::IssueDate), "2025年04月25日");
    EXPECT_EQ(text(m, keys::BuyerName), c.buyer);
    EXPECT_EQ(text(m, keys::BuyerTaxID), c.buyer_id);
    // The key is expected to be there with an empty value; a missing key would read as "<absent>",
    // as in the air itinerary test below.
    EXPECT_EQ(text(m, keys::SellerName), "");
    EXPECT_EQ(text(m, keys::TaxInclusiveTotalAmount), c.total);
    EXPECT_EQ(text(m, keys::TaxExclusiveTotalAmount), c.net);
    EXPECT_EQ(text(m, keys::TaxTotalAmount), c.tax);
    EXPECT_EQ(text(m, keys::Note), c.note);
    EXPECT_EQ(goods(m, keys::Item), "铁路旅客运输服务");
    EXPECT_EQ(goods(m, keys::Amount), c.net);
    EXPECT_EQ(goods(m, keys::TaxScheme), c.rate);
    EXPECT_EQ(goods(m, keys::TaxAmount), c.tax);
    // The whole list is compared, so an extra note fails too. An attachment that cannot be read
    // adds a note here while the page's values still fill the record.
    EXPECT_EQ(diffs(m), c.differences);
    // The record makes numbers of the amounts.
    Record record(m);
    if (!std::string(c.total).empty()) {
      EXPECT_TRUE(std::holds_alternative<double>(record.fields.at(keys::TaxInclusiveTotalAmount)));
    }
  }
}

// Air itineraries have their own family, which is asked first; this family
// still names one it is handed.
TEST(RailwayReader, AnAirItineraryGetsAMessageNamingIt) {
  const auto source = readers::open_file(kDir + "air.pdf");
  ASSERT_EQ(readers::choose(source).name, "air");
  // Calls this family's read directly, because going through choose would hand the file to the air
  // reader.
  const RecordMap m = read(source);
  EXPECT_EQ(text(m, keys::headline), kAirMessage);
  EXPECT_EQ(text(m, keys::InvoiceNo), "<absent>");
}

// Some of these files are damaged or are no invoices at all. accepts has to answer false for them
// as well, since an exception would also fail the test.
TEST(RailwayReader, ClassicInvoicesAreLeftToTheirReaders) {
  for (const char* file :
       {"/invoice/invoice_complete.pdf", "/ofd/basic.ofd", "/pdf/non_invoice.pdf",
        "/ofd/missing_page.ofd", "/ofd/malformed_page.ofd"}) {
    SCOPED_TRACE(file);
    const auto source = readers::open_file(std::string(FAPIAO_FIXTURES) + file);
    EXPECT_FALSE(accepts(source));
  }
}

TEST(RailwayXbrl, ReadsTheFactsOfEitherTaxonomyAndNothingElse) {
  // The root's start tag is left open here so that each case can declare its own prefix and then
  // close the tag.
  const std::string head =
      R"(<?xml version="1.0"?><xbrl xmlns="http://www.xbrl.org/2003/instance" )"
      R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )";
  struct Case {
    std::string xml;
    std::optional<TicketKind> kind;
    const char* fare;
  };
  // The first fare stands on a line of its own between line breaks and must come back as plain
  // "12.50". The last case has the railway title under a different root, which shows that the
  // title alone is not enough.
  const Case cases[] = {
      {head + R"(xmlns:rai="r"><rai:TypeOfVoucher>电子发票（铁路电子客票）</rai:TypeOfVoucher>)"
              "<rai:Fare>\n  12.50\n</rai:Fare></xbrl>",
       TicketKind::railway, "12.50"},
      // The prefix is the writer's choice; the title says what it is.
      {head + R"(xmlns:t="r"><t:TypeOfVoucher>电子发票（铁路电子客票）</t:TypeOfVoucher>)"
              "<t:Fare>9.00</t:Fare></xbrl>",
       TicketKind::railway, "9.00"},
      // Without a title, the rai prefix.
      {head + R"(xmlns:rai="r"><rai:Fare>7.00</rai:Fare></xbrl>)", TicketKind::railway, "7.00"},
      // A nil fact is empty.
      {head + R"(xmlns:rai="r"><rai:Fare xsi:nil="true"/></xbrl>)", TicketKind::railway, ""},
      {head + R"(xmlns:atr="a"><atr:TypeOfVoucher>电子发票（航空运输电子客票行程单）)"
              "</atr:TypeOfVoucher></xbrl>",
       TicketKind::air, ""},
      {head + R"(xmlns:atr="a"><atr:Fare>1</atr:Fare></xbrl>)", TicketKind::air, ""},
      // Another voucher, another root: not a ticket.
      {head + R"(xmlns:x="x"><x:TypeOfVoucher>电子发票（普通发票）</x:TypeOfVoucher></xbrl>)",
       std::nullopt, ""},
      {R"(<fp:Invoice xmlns:fp="f"><fp:TypeOfVoucher>电子发票（铁路电子客票）</fp:TypeOfVoucher></fp:Invoice>)",
       std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    const auto got = parse_xbrl(c.xml);
    // Has to stop the test on a mismatch, because *c.kind below is valid only when a kind is
    // expected.
    ASSERT_EQ(got.has_value(), c.kind.has_value());
    if (!got) continue;
    EXPECT_EQ(got->kind, *c.kind);
    EXPECT_EQ(got->ticket.fare, c.fare);
  }
}

// Unlike a well-formed document that is no ticket, which gives an empty result, these inputs must
// throw: a tag left unclosed, a DOCTYPE declaring an external entity, and an empty string.
TEST(RailwayXbrl, NotWellFormedOrEntitiesStop) {
  for (
      const char* xml :
      {"<xbrl><rai:Fare>1</xbrl>",
       R"(<!DOCTYPE xbrl [<!ENTITY e SYSTEM "file:///etc/passwd">]><xbrl><rai:Fare>&e;</rai:Fare></xbrl>)",
       ""}) {
    SCOPED_TRACE(xml);
    EXPECT_THROW(parse_xbrl(xml), StopError);
  }
}

TEST(RailwayTicket, TripLineLeavesOutWhatIsMissingAndNamesWhatIsNotASale) {
  Ticket t;
  t.train = "D1021";
  t.departure = "南京";
  t.destination = "上海虹桥";
  t.travel_date = "2022-01-20";
  t.departure_time = "06:23";
  t.seat_level = "一等座";
  t.carriage = "03车";
  t.seat = "01F号";
  t.passenger = "梁某某";
  // Carriage and seat are joined without a space, while the other parts are separated by one.
  EXPECT_EQ(trip_line(t), "D1021 南京—上海虹桥 2022-01-20 06:23 一等座 03车01F号 梁某某");
  t.business = "退";
  EXPECT_EQ(trip_line(t), "D1021 南京—上海虹桥 2022-01-20 06:23 一等座 03车01F号 梁某某 退票费");
  t.business = "售";
  t.original_number = "22119130671000000048";
  t.seat_level.clear();
  t.passenger.clear();
  // The cleared seat level and passenger take their separating spaces with them. The original
  // number adds the reissue remark, and the refund suffix is gone now that the business is a sale
  // again.
  EXPECT_EQ(
      trip_line(t),
      "D1021 南京—上海虹桥 2022-01-20 06:23 03车01F号 换开（原发票号码22119130671000000048）");
  // With both stations empty, not even the dash between them may remain.
  EXPECT_EQ(trip_line(Ticket{}), "");
}

TEST(RailwayPage, ReadsTheFieldsFromTheLabelsAndForms) {
  // As the OFD writer lists its texts: one per line, destination first.
  const Ticket t = read_page_text(
      "发票号码:22119230671000000012\nNanjing\nD1021\n2022年01月20日\n电子发票（铁路电子客票）\n"
      "06:23开\n03车01F号\n退票费:\n￥48.00\n一等座\n金  额:\n￥\n45.28\n税率:6%\n税额:\n"
      "￥2.72\n1427241988****1627\n梁某某\n电子客票号:306712A086012090014332022\n"
      "购买方名称:铁路客票电子发票测试单位\n统一社会信用代码:91110001110AE35858\n"
      "开票日期:2022-03-17\n上海虹桥\n站\n南京\n站");
  EXPECT_EQ(t.number, "22119230671000000012");
  EXPECT_EQ(t.issue_date, "2022-03-17");
  // Nothing in the text states the kind of business; it follows from the fare's label being 退票费.
  EXPECT_EQ(t.business, "退");
  EXPECT_EQ(t.fare, "48.00");
  // The currency sign and the amount stand on separate lines below the label, and only the number
  // is kept.
  EXPECT_EQ(t.net, "45.28");
  EXPECT_EQ(t.tax_rate, "6%");
  EXPECT_EQ(t.tax, "2.72");
  EXPECT_EQ(t.train, "D1021");
  // The travel date is printed with 年, 月 and 日 but is returned in the same hyphenated form as the
  // issue date.
  EXPECT_EQ(t.travel_date, "2022-01-20");
  EXPECT_EQ(t.departure_time, "06:23");
  EXPECT_EQ(t.carriage, "03车");
  EXPECT_EQ(t.seat, "01F号");
  EXPECT_EQ(t.seat_level, "一等座");
  EXPECT_EQ(t.id_number, "1427241988****1627");
  EXPECT_EQ(t.passenger, "梁某某");
  EXPECT_EQ(t.buyer_name, "铁路客票电子发票测试单位");
  EXPECT_EQ(t.buyer_id, "91110001110AE35858");
  // Without the stations on a line of their own, their order is unknown.
  EXPECT_EQ(t.departure, "");
  EXPECT_EQ(t.destination, "");

  // A label with nothing after it must stay empty and not take the next line, here another label,
  // as its value.
  const Ticket empty = read_page_text("统一社会信用代码:\n购买方名称:\n");
  EXPECT_EQ(empty.buyer_id, "");
  EXPECT_EQ(empty.buyer_name, "");
  EXPECT_EQ(empty.fare, "");
}

}  // namespace
}  // namespace fapiao::railway

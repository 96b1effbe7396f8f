// The QR text forms of the real invoices, and texts that must not be read.
#include "record/qr_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace fapiao {
namespace {

struct Case {
  const char* text;
  QrForm form;
  const char* type_code;
  const char* code;
  const char* number;
  const char* date;
  const char* check_code;
  long long cents;  // -1: no amount (a red-letter one's total is below it)
  bool inclusive;
  bool crc_matches;
};

constexpr const char* kBlockchain =
    "https://bcfp.shenzhen.chinatax.gov.cn/verify/scan?hash="
    "00a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f9a&bill_num=12345678&"
    "total_amount=124600";

const Case kCases[] = {
    // Classic, as printed by the real files (the CRC over the text with its comma).
    {"01,10,012001900111,51142414,47.26,20190720,65431824771847114698,8BDD,", QrForm::classic, "10",
     "012001900111", "51142414", "20190720", "65431824771847114698", 4726, false, true},
    {"01,10,033002000211,83089647,510.68,20200723,16197833567414507415,0941,", QrForm::classic,
     "10", "033002000211", "83089647", "20200723", "16197833567414507415", 51068, false, true},
    {"01,20,051002000113,18925756,15324.75,20220124,13562756804111407976,0CE8,", QrForm::classic,
     "20", "051002000113", "18925756", "20220124", "13562756804111407976", 1532475, false, true},
    // Trailing zeros dropped, no trailing comma, a CRC that is not ours.
    {"01,10,012001900111,51142414,1246,20190720,65431824771847114698,ABC", QrForm::classic, "10",
     "012001900111", "51142414", "20190720", "65431824771847114698", 124600, false, false},
    {"01,10,012001900111,51142414,6.2,20190720,,", QrForm::classic, "10", "012001900111",
     "51142414", "20190720", "", 620, false, false},
    // Fully digital (the real ones' hash is the CRC too), railway (its is not), air.
    {"01,32,,26427000000145891963,220.00,20260108,,b517", QrForm::digital, "32", "",
     "26427000000145891963", "20260108", "", 22000, true, true},
    {"01,31,,24112000000048542163,4449.00,20240528,,B2B6", QrForm::digital, "31", "",
     "24112000000048542163", "20240528", "", 444900, true, true},
    // Blanks written as a space.
    {"01,31, ,23312000000022697648,111598.39,20230531, ,A0FF", QrForm::digital, "31", "",
     "23312000000022697648", "20230531", "", 11159839, true, true},
    // Dashes in the date and no hash.
    {"01,32,,24442000000012345678,35.5,2024-03-09,,", QrForm::digital, "32", "",
     "24442000000012345678", "20240309", "", 3550, true, false},
    {"01,51,,25429165818000921016,304.00,20250425,,b601", QrForm::railway, "51", "",
     "25429165818000921016", "20250425", "", 30400, true, false},
    {"01,61,,24117000000001234567,1290.00,20240601,,1A2B", QrForm::air, "61", "",
     "24117000000001234567", "20240601", "", 129000, true, false},
    // A red-letter one carries its total signed (the classic form never does).
    {"01,61,,26428646940650004216,-7980.00,20260209,,7368", QrForm::air, "61", "",
     "26428646940650004216", "20260209", "", -798000, true, false},
    // The Shenzhen blockchain URL: the total in fen, the hash's last 5 characters.
    {kBlockchain, QrForm::blockchain, "", "", "12345678", "", "e8f9a", 124600, true, false},
    // Recognised, never read.
    {"01,10,22119130671000000049,166.05,20220317,b2b2", QrForm::short_railway, "10", "", "", "", "",
     -1, false, false},
    {"032001900311,12345678,25.00,2021-05-06,江苏某某高速公路有限公司", QrForm::toll, "", "", "",
     "", "", -1, false, false},
    {"http://einvoice.jsczt.cn/page/12345678/1234567890/abcdef", QrForm::other_url, "", "", "", "",
     "", -1, false, false},
    // Not a form, or a form with a bad field: nothing.
    {"", QrForm::unknown, "", "", "", "", "", -1, false, false},
    {"hello", QrForm::unknown, "", "", "", "", "", -1, false, false},
    {"01,04,012001900111,51142414,47.26,20190720,65431824771847114698,8BDD,", QrForm::unknown, "",
     "", "", "", "", -1, false, false},
    {"01,10,012001900111,5114241X,47.26,20190720,65431824771847114698,8BDD,", QrForm::unknown, "",
     "", "", "", "", -1, false, false},
    {"01,10,012001900111,51142414,47.265,20190720,,", QrForm::unknown, "", "", "", "", "", -1,
     false, false},
    {"01,10,012001900111,51142414,-47.26,20190720,,", QrForm::unknown, "", "", "", "", "", -1,
     false, false},
    {"01,32,,26427000000145891963,220.00,20260230,,b517", QrForm::unknown, "", "", "", "", "", -1,
     false, false},
    {"01,32,,2642700000014589196,220.00,20260108,,b517", QrForm::unknown, "", "", "", "", "", -1,
     false, false},
    {"01,32,,26427000000145891963,220.00,20260108,,b517,x,", QrForm::unknown, "", "", "", "", "",
     -1, false, false},
    {"https://bcfp.shenzhen.chinatax.gov.cn/verify/scan?hash=ab&bill_num=1234&total_amount=1",
     QrForm::unknown, "", "", "", "", "", -1, false, false},
};

TEST(QrText, ReadsEachForm) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const QrFields q = parse_qr_text(c.text);
    EXPECT_EQ(q.form, c.form);
    EXPECT_EQ(q.type_code, c.type_code);
    EXPECT_EQ(q.code, c.code);
    EXPECT_EQ(q.number, c.number);
    EXPECT_EQ(q.date, c.date);
    EXPECT_EQ(q.check_code, c.check_code);
    EXPECT_EQ(q.amount_cents.value_or(-1), c.cents);
    EXPECT_EQ(q.amount_inclusive, c.inclusive);
    EXPECT_EQ(q.crc_matches, c.crc_matches);
    EXPECT_EQ(qr_form_is_read(q.form), c.cents != -1);
  }
}

TEST(QrText, CrcIsUmts) {
  EXPECT_EQ(crc16_umts("123456789"), 0xFEE8u);  // the catalogue's check value
  EXPECT_EQ(crc16_umts(""), 0u);
  // With or without the comma before the field.
  const std::string body = "01,10,012001900111,51142414,47.26,20190720,65431824771847114698";
  char upper[8];
  std::snprintf(upper, sizeof upper, "%04X", crc16_umts(body));
  EXPECT_TRUE(parse_qr_text(body + "," + upper).crc_matches);
  std::snprintf(upper, sizeof upper, "%04x", crc16_umts(body + ","));
  EXPECT_TRUE(parse_qr_text(body + "," + upper + ",").crc_matches);
}

TEST(QrText, HugeOrOddTextsAreNothing) {
  EXPECT_EQ(parse_qr_text(std::string(100000, ',')).form, QrForm::unknown);
  EXPECT_EQ(parse_qr_text(std::string(5000, '1')).form, QrForm::unknown);
  EXPECT_EQ(parse_qr_text(std::string("01,10\0,x", 8)).form, QrForm::unknown);
  EXPECT_EQ(parse_qr_text("https://").form, QrForm::other_url);
}

}  // namespace
}  // namespace fapiao

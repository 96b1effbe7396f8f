// Duplicates and the checks of a record's figures.
#include "report/checks.h"

#include <gtest/gtest.h>

#include "record/keys.h"
#include "report/duplicates.h"

namespace fapiao {
namespace {

// The fields left out here are filled in by the Record constructor, so an empty code or number
// looks the same as one a reader did not find.
Record invoice(const std::string& name, const std::string& code, const std::string& number) {
  return Record(
      RecordMap{{keys::fileName, name}, {keys::InvoiceCode, code}, {keys::InvoiceNo, number}});
}

// Two records are one invoice when both code and number match once blanks are removed. The code
// may be empty, as in d.pdf and e.xml, but an empty number never matches, even when the codes are
// equal.
TEST(Duplicates, SameCodeAndNumberAreOneInvoice) {
  std::vector<Record> records;
  records.push_back(invoice("a.pdf", "011001900111", "51142414"));
  records.push_back(invoice("a.ofd", "011001900111", "51142414"));       // the same, as OFD
  records.push_back(invoice("b.pdf", "011001900112", "51142414"));       // other code
  records.push_back(invoice("x/c.pdf", " 011001900111 ", "5114 2414"));  // blanks do not count
  records.push_back(invoice("d.pdf", "", "24312000000012345678"));       // fully digital
  records.push_back(invoice("e.xml", "", "24312000000012345678"));
  records.push_back(invoice("f.pdf", "011001900111", ""));  // no number: never
  records.push_back(invoice("g.pdf", "011001900111", ""));
  records.push_back(invoice("h.pdf", "", ""));
  records.push_back(invoice("i.pdf", "", ""));
  records.push_back(invoice("j.pdf", "24312000000012345678", ""));  // code is not number
  // One entry per record: the index of the first record of the same invoice, or no value for a
  // first or unmatched one. Records 1 and 3 point to 0 and record 5 to 4. The last record has
  // d.pdf's number in its code field, and that is no match.
  const std::optional<std::size_t> expected[] = {std::nullopt, 0,
                                                 std::nullopt, 0,
                                                 std::nullopt, 4,
                                                 std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt,
                                                 std::nullopt};
  const auto found = find_duplicates(records);
  // Has to stop the test on a mismatch, because the loop below indexes expected by the size of
  // found.
  ASSERT_EQ(found.size(), std::size(expected));
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], expected[i]) << i;

  // Counts the later copies only, here records 1, 3 and 5; the first file of each invoice is not
  // marked.
  EXPECT_EQ(mark_duplicates(records), 3u);
  EXPECT_EQ(std::get<std::string>(records[3].fields.at(keys::DuplicateOf)), "a.pdf");
  EXPECT_EQ(std::get<std::string>(records[5].fields.at(keys::DuplicateOf)), "d.pdf");
  EXPECT_TRUE(is_duplicate(records[1]));
  EXPECT_FALSE(is_duplicate(records[0]));
  EXPECT_FALSE(records[6].fields.contains(keys::DuplicateOf));
}

// Every line gets orderNo 1, also in lists of two. Amount and tax are texts, so a case can pass ""
// or "***" as a reader might give them.
GoodsLine goods(const std::string& amount, const std::string& tax,
                const std::string& item = "*餐饮服务*餐费") {
  GoodsLine line;
  line.set(keys::orderNo, 1LL);
  line.set(keys::Item, item);
  line.set(keys::Amount, amount);
  line.set(keys::TaxAmount, tax);
  return line;
}

// The files of one invoice are compared field by field; the later one says
// where they differ.
TEST(Duplicates, TheFilesOfOneInvoiceAreCompared) {
  // The figures add up (47.26 + 6.14 = 53.40) and the buyer's tax ID has a matching check
  // character, so that mark_check further down has nothing to report except differences between
  // the files.
  const RecordMap pdf = {{keys::fileName, std::string("a/x.pdf")},
                         {keys::InvoiceCode, std::string("011001900111")},
                         {keys::InvoiceNo, std::string("51142414")},
                         {keys::IssueDate, std::string("2019年07月20日")},
                         {keys::BuyerName, std::string("某某有限公司（北京）")},
                         {keys::BuyerTaxID, std::string("91110000123456789Q")},
                         {keys::TaxInclusiveTotalAmount, std::string("53.40")},
                         {keys::TaxTotalAmount, std::string("6.14")},
                         {keys::TaxExclusiveTotalAmount, std::string("47.26")}};
  // Takes the base by value, so calls can be nested to change several fields while pdf and ofd
  // stay as they are.
  auto with = [](RecordMap base, Key key, std::string value) {
    base[key] = std::move(value);
    return base;
  };
  const RecordMap ofd = with(pdf, keys::fileName, "a/x.ofd");
  const struct {
    const char* what;
    RecordMap later;
    const char* differences;
  } cases[] = {
      {"the same", ofd, ""},
      {"spelt otherwise: blanks, full-width brackets, a date with dashes, 53.4",
       with(with(with(ofd, keys::BuyerName, "某某有限公司 (北京)"), keys::IssueDate, "2019-07-20"),
            keys::TaxInclusiveTotalAmount, "53.4"),
       ""},
      {"a field one file does not give", with(ofd, keys::BuyerTaxID, ""), ""},
      {"tax ID", with(ofd, keys::BuyerTaxID, "91110000123456788M"),
       "与a/x.pdf不一致：购买方纳税人识别号"},
      {"date and total",
       with(with(with(ofd, keys::IssueDate, "2019年07月21日"), keys::TaxInclusiveTotalAmount,
                 "53.41"),
            keys::TaxTotalAmount, "6.15"),
       "与a/x.pdf不一致：开票日期、税额合计、价税合计"},
  };
  for (const auto& c : cases) {
    // The order matters: the PDF comes first and is the one referred to, and the second record
    // receives the differences. In the last case total and tax both rise by a cent (47.26 + 6.15 =
    // 53.41), so the sum still agrees and only the comparison speaks up.
    std::vector<Record> records{Record(pdf), Record(c.later)};
    // A record that differs in date, total or tax ID still counts as a duplicate, because only
    // code and number decide that.
    EXPECT_EQ(mark_duplicates(records), 1u) << c.what;
    EXPECT_EQ(field_text(records[1].fields, keys::DuplicateDifferences), c.differences) << c.what;
    EXPECT_EQ(field_text(records[0].fields, keys::DuplicateDifferences), "") << c.what;
    // Runs after mark_duplicates because the Checks text takes in the differences stored there. A
    // duplicate without differences reads "一致" like any record that passes.
    mark_check(records[1]);
    const std::string checks = field_text(records[1].fields, keys::Checks);
    EXPECT_EQ(checks, *c.differences ? c.differences : "一致") << c.what;
  }
}

struct CheckCase {
  const char* what;
  RecordMap fields;
  std::optional<std::string> result;  // the checks' result; no value: not checked
  std::string mark = {};              // what the 核对 cell holds before it
};

// Joins with the separator the Checks column uses between messages, so a list from failed_checks
// can be compared with the column's text.
std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "；" : "") + parts[i];
  return out;
}

TEST(Checks, EachCheckSaysWhatDoesNotAgree) {
  // Starting point of most cases: 47.26 + 6.14 = 53.40, with no goods and no amount in words, so a
  // case that changes one field shows the effect of that field.
  const RecordMap ofd = {{keys::fileType, std::string("OFD")},
                         {keys::TaxInclusiveTotalAmount, std::string("53.40")},
                         {keys::TaxTotalAmount, std::string("6.14")},
                         {keys::TaxExclusiveTotalAmount, std::string("47.26")}};
  // Unlike the helper of the same name above, this one takes a Value, so a case can put in
  // doubles, lists or a null.
  auto with = [](RecordMap base, Key key, Value value) {
    base[key] = std::move(value);
    return base;
  };
  // Has a negative discount line and still meets the totals: 50.18 - 2.92 = 47.26 and 6.52 - 0.38
  // = 6.14.
  const GoodsList two_lines = {goods("50.18", "6.52"), goods("-2.92", "-0.38")};
  // Sets AmountInWords because its presence matters: an empty text on a PDF is reported as missing
  // words, while a PDF record without the field passes.
  const RecordMap pdf = with(with(ofd, keys::fileType, std::string("PDF")), keys::AmountInWords,
                             std::string("伍拾叁圆肆角"));
  // Empty and null differ: an empty tax is reported as not read, but null tax and net mean a
  // receipt without tax, whose goods are compared with the total instead. Marks such as "***" or
  // "不征税" count as no tax, so 53.40 net meets 53.40 total. Sums are compared in cents, so 0.1 +
  // 0.2 agrees with 0.3 although the doubles differ. Without a total there is no result at all.
  const CheckCase cases[] = {
      {"all agree", with(ofd, keys::GoodsInfos, two_lines), "一致"},
      {"figures as doubles (PDF reader), words agree",
       with(pdf, keys::TaxInclusiveTotalAmount, 53.4), "一致"},
      {"net + tax off by a cent", with(ofd, keys::TaxExclusiveTotalAmount, std::string("47.25")),
       "不含税金额+税额合计≠价税合计（47.25+6.14≠53.40）"},
      {"doubles that do not add up exactly still agree to the cent",
       with(with(with(ofd, keys::TaxInclusiveTotalAmount, 0.3), keys::TaxTotalAmount, 0.1),
            keys::TaxExclusiveTotalAmount, 0.2),
       "一致"},
      {"goods amounts",
       with(ofd, keys::GoodsInfos, GoodsList{goods("50.18", "6.52"), goods("-2.93", "-0.38")}),
       "货物金额合计47.25≠不含税金额47.26"},
      {"goods taxes",
       with(ofd, keys::GoodsInfos, GoodsList{goods("50.18", "6.52"), goods("-2.92", "-0.37")}),
       "货物税额合计6.15≠税额合计6.14"},
      {"goods amount not read", with(ofd, keys::GoodsInfos, GoodsList{goods("", "6.14")}),
       "第1行货物的金额为空"},
      {"goods tax not a number", with(ofd, keys::GoodsInfos, GoodsList{goods("47.26", "六")}),
       "第1行货物的税额不是数字"},
      {"a reference to the goods list is not summed",
       with(ofd, keys::GoodsInfos, GoodsList{goods("1.00", "0.10", "(详见销货清单)")}), "一致"},
      {"no goods lines", with(ofd, keys::GoodsInfos, GoodsList{}), "一致"},
      {"tax exempt",
       with(with(with(ofd, keys::TaxTotalAmount, std::string("***")), keys::TaxExclusiveTotalAmount,
                 std::string("53.40")),
            keys::GoodsInfos, GoodsList{goods("50.00", "***"), goods("3.40", "＊＊＊")}),
       "一致"},
      {"a toll not yet taxed (不征税)",
       with(with(with(ofd, keys::TaxTotalAmount, std::string("不征税")),
                 keys::TaxExclusiveTotalAmount, std::string("53.40")),
            keys::GoodsInfos, GoodsList{goods("50.00", "不征税"), goods("3.40", "***")}),
       "一致"},
      {"words differ", with(pdf, keys::AmountInWords, std::string("伍拾叁圆伍角")),
       "大写金额“伍拾叁圆伍角”（53.50）≠价税合计53.40"},
      {"words unreadable", with(pdf, keys::AmountInWords, std::string("伍拾叁圆肆")),
       "大写金额“伍拾叁圆肆”无法识别"},
      {"words missing on a PDF", with(pdf, keys::AmountInWords, std::string()), "未找到大写金额"},
      {"negative invoice",
       with(with(with(with(pdf, keys::TaxInclusiveTotalAmount, -53.4), keys::TaxTotalAmount, -6.14),
                 keys::TaxExclusiveTotalAmount, -47.26),
            keys::AmountInWords, std::string("⊗负伍拾叁圆肆角")),
       "一致", "红字发票；"},
      {"red-letter: goods, words in (负数), sums all signed",
       with(with(with(with(with(ofd, keys::TaxInclusiveTotalAmount, std::string("-53.40")),
                           keys::TaxTotalAmount, std::string("-6.14")),
                      keys::TaxExclusiveTotalAmount, std::string("-47.26")),
                 keys::GoodsInfos, GoodsList{goods("-50.18", "-6.52"), goods("2.92", "0.38")}),
            keys::AmountInWords, std::string("(负数)伍拾叁圆肆角")),
       "一致", "红字发票；"},
      {"red-letter whose net lost its sign",
       with(with(with(ofd, keys::TaxInclusiveTotalAmount, -53.4), keys::TaxTotalAmount, -6.14),
            keys::TaxExclusiveTotalAmount, 47.26),
       "不含税金额+税额合计≠价税合计（47.26+-6.14≠-53.40）", "红字发票；"},
      {"a receipt without tax: its items add up to its total",
       with(with(with(ofd, keys::TaxTotalAmount, std::monostate{}), keys::TaxExclusiveTotalAmount,
                 std::monostate{}),
            keys::GoodsInfos, GoodsList{goods("50.00", ""), goods("3.40", "")}),
       "一致"},
      {"a receipt without tax whose items do not",
       with(with(with(ofd, keys::TaxTotalAmount, std::monostate{}), keys::TaxExclusiveTotalAmount,
                 std::monostate{}),
            keys::GoodsInfos, GoodsList{goods("50.00", "")}),
       "货物金额合计50.00≠价税合计53.40"},
      {"several at once",
       with(with(pdf, keys::TaxTotalAmount, std::string("6.15")), keys::AmountInWords,
            std::string()),
       "不含税金额+税额合计≠价税合计（47.26+6.15≠53.40）；未找到大写金额"},
      {"tax not read", with(ofd, keys::TaxTotalAmount, std::string("")), "税额合计为空"},
      {"net garbled", with(ofd, keys::TaxExclusiveTotalAmount, std::string("47.2.6")),
       "不含税金额不是数字"},
      {"a PDF without words handed over (not the classic form)",
       with(ofd, keys::fileType, std::string("PDF")), "一致"},
      {"a ticket whose page disagrees with its data",
       with(ofd, keys::XbrlPageDifferences, TextList{"票价：XBRL为 304.00，页面为 305.00"}),
       "票价：XBRL为 304.00，页面为 305.00"},
      {"total not read: nothing to check",
       with(ofd, keys::TaxInclusiveTotalAmount, std::string("")), std::nullopt},
      {"a failure row", RecordMap{{keys::headline, std::string("解析失败")}}, std::nullopt},
  };
  std::vector<Record> records;
  for (const auto& c : cases) {
    const Record record(c.fields);
    const auto failed = failed_checks(record);
    // No value means the record was not checked, an empty list that it passed. Asserting that both
    // sides agree on this makes reading c.result below valid whenever failed has a value.
    ASSERT_EQ(failed.has_value(), c.result.has_value()) << c.what;
    if (failed) {
      EXPECT_EQ(failed->empty() ? "一致" : join(*failed), *c.result) << c.what;
    }
    // Stored without its Checks text, so that the copy taken below is the state before marking.
    records.push_back(record);
  }
  // The column holds the same; only failing records are listed, and no
  // value changes.
  const auto before = records;
  // Writes the Checks field into the records and returns the indexes of those that failed. Passing
  // and unchecked records are both left out of that list.
  const auto failing = mark_checks(records);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto it = records[i].fields.find(keys::Checks);
    // An unchecked record gets no Checks field, not even an empty one, so it can be told from one
    // that passed.
    ASSERT_EQ(it != records[i].fields.end(), cases[i].result.has_value()) << cases[i].what;
    if (cases[i].result) {
      // The prefix "红字发票；" is expected on the cases with a negative total, whether or not they
      // pass. It is not among the messages of failed_checks, and checks_agree has to look past it:
      // "红字发票；一致" still agrees.
      EXPECT_EQ(std::get<std::string>(it->second), cases[i].mark + *cases[i].result);
      EXPECT_EQ(checks_agree(std::get<std::string>(it->second)), *cases[i].result == "一致");
    }
    // Compares a copy without Checks against the earlier state, which shows that marking turned no
    // text into a number and touched no other field.
    auto fields = records[i].fields;
    fields.erase(keys::Checks);
    EXPECT_EQ(fields, before[i].fields) << cases[i].what;
  }
  // Collected in input order, so the comparison also fixes the order of the returned indexes.
  std::vector<std::size_t> expected_failing;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    if (cases[i].result && *cases[i].result != "一致") expected_failing.push_back(i);
  EXPECT_EQ(failing, expected_failing);
}

// The check character as the standard defines it, computed here
// independently of the code under test.
std::string with_check_char(const std::string& first17) {
  // A character's position is its value. The letters I, O, S, V and Z are left out, which leaves
  // 31 characters to match the modulus.
  const std::string alphabet = "0123456789ABCDEFGHJKLMNPQRTUWXY";
  // Powers of 3 modulo 31: after 27 comes 81, which leaves 19.
  const int weights[] = {1, 3, 9, 27, 19, 26, 16, 17, 20, 29, 25, 13, 8, 24, 10, 30, 28};
  int sum = 0;
  // The text must have at least 17 characters, all from the alphabet; find would give no usable
  // position for another one.
  for (std::size_t i = 0; i < 17; ++i)
    sum += static_cast<int>(alphabet.find(first17[i])) * weights[i];
  // For 91110108690017781 the sum is 1105, which leaves 20, and 31 - 20 = 11 is "B". The outer
  // modulo turns 31 into 0 when the sum is a multiple of 31; without it the index would run past
  // the alphabet.
  return first17 + alphabet[static_cast<std::size_t>((31 - sum % 31) % 31)];
}

// The same code with its check character replaced by the next one.
std::string with_wrong_check_char(const std::string& first17) {
  const std::string alphabet = "0123456789ABCDEFGHJKLMNPQRTUWXY";
  const std::string valid = with_check_char(first17);
  // Wraps from "Y" back to "0", so the result stays inside the alphabet and always differs from
  // the valid character. For 91110108690017781 it gives "C" instead of "B".
  return first17 + alphabet[(alphabet.find(valid[17]) + 1) % alphabet.size()];
}

TEST(Checks, UnifiedSocialCreditCodeCheckCharacter) {
  struct Case {
    std::string id;
    std::optional<bool> agrees;  // no value: not judged
  };
  // Digits alone do not rule a code out: 914201006791228986 is judged and agrees, while the
  // resident number 110101199003074477 is not judged. Lower case is outside the alphabet, so a
  // final "b" gives no verdict rather than a wrong one.
  const Case cases[] = {
      // Codes printed on the sample invoices.
      {"91110108690017781B", true},
      {"91320594769869645C", true},
      {"91340100728526312J", true},
      {"914201006791228986", true},
      {"91330108MA27Y5XH5G", true},
      {"91350203MA31MCWW1J", true},
      {"91460300MAA92DJN95", true},
      // Built from the standard's algorithm; the last one's check value is 0
      // (the sum a multiple of 31).
      {with_check_char("91440300MA5F00000"), true},
      {with_check_char("12100000400000624"), true},
      {with_check_char("Y1110000XY0000001"), true},
      {with_check_char("00000000000000000"), true},
      {with_wrong_check_char("91440300MA5F00000"), false},
      {with_wrong_check_char("91110108690017781"), false},
      {"91110108690017781C", false},
      {"91440300MA5ABCDE1X", false},
      // Not judged: other lengths, characters outside the alphabet, a
      // resident ID number (MOD 11-2 check), nothing.
      {"110108690017781", std::nullopt},
      {"91110108690017781B00", std::nullopt},
      {"9111010869001778", std::nullopt},
      {"91110108690O17781B", std::nullopt},
      {"91110108690017781b", std::nullopt},
      {"11010519491231002X", std::nullopt},
      {"110101199003074477", std::nullopt},
      {"", std::nullopt},
  };
  // Compares optionals, so a code that is not judged cannot pass for one that fails.
  for (const auto& c : cases) EXPECT_EQ(credit_code_check_agrees(c.id), c.agrees) << c.id;
}

TEST(Checks, WrongCheckCharacterOfEitherPartyIsNamed) {
  // The sums agree (1.00 + 0.10 = 1.10), which leaves the two tax IDs as the only source of
  // messages.
  const RecordMap base = {{keys::fileType, std::string("OFD")},
                          {keys::TaxInclusiveTotalAmount, std::string("1.10")},
                          {keys::TaxTotalAmount, std::string("0.10")},
                          {keys::TaxExclusiveTotalAmount, std::string("1.00")}};
  const std::string good = with_check_char("91110108690017781");
  const std::string bad = with_wrong_check_char("91110108690017781");
  struct Case {
    std::string buyer, seller, result;
  };
  // The buyer's message comes before the seller's. An ID that is not judged, such as the 15-digit
  // one, or an empty one gives no message, so such a record still reads "一致".
  const Case cases[] = {
      {good, good, "一致"},
      {bad, good, "购买方纳税人识别号校验位不符"},
      {" " + good, bad, "销售方纳税人识别号校验位不符"},
      {bad, bad, "购买方纳税人识别号校验位不符；销售方纳税人识别号校验位不符"},
      {"110108690017781", "", "一致"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so one case's tax IDs do not carry over to the next.
    RecordMap fields = base;
    fields[keys::BuyerTaxID] = c.buyer;
    fields[keys::SellerTaxID] = c.seller;
    Record record(fields);
    mark_check(record);
    EXPECT_EQ(field_text(record.fields, keys::Checks), c.result) << c.buyer << " " << c.seller;
  }
}

}  // namespace
}  // namespace fapiao

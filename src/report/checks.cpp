#include "report/checks.h"

#include <limits>

#include "record/keys.h"
#include "report/amount_words.h"
#include "report/cents.h"
#include "report/qr_checks.h"
#include "util/text.h"

namespace fapiao {

namespace {

// No amount comes near it (cents_of refuses magnitudes of 1e13 yuan).
constexpr long long kUnread = std::numeric_limits<long long>::min();

std::string text_of(const Value* value) {
  const auto* text = value ? std::get_if<std::string>(value) : nullptr;
  return text ? *text : std::string();
}

// Tax-exempt invoices print asterisks (of either width) where the tax
// would be: no tax.
// Asterisks (tax exempt) or 不征税 (a toll not yet taxed): no tax to add.
bool tax_exempt(const std::string& text) {
  return contains(text, "*") || contains(text, "＊") || strip_ws(text) == "不征税";
}

std::optional<long long> tax_cents(const Value* value) {
  if (!value) return std::nullopt;
  if (tax_exempt(text_of(value))) return 0;
  return rounded_cents(*value);
}

std::optional<long long> goods_cents(const GoodsValue& value, bool tax) {
  const auto* text = std::get_if<std::string>(&value);
  if (!text) {
    if (const auto* d = std::get_if<double>(&value)) return rounded_cents(*d);
    return std::nullopt;
  }
  if (tax && tax_exempt(*text)) return 0;
  return rounded_cents(std::string_view(*text));
}

// "see the attached list": the lines on the invoice are not the goods.
bool refers_to_list(const GoodsList& goods) {
  for (const auto& line : goods)
    if (const auto* item = line.find(keys::Item))
      if (const auto* text = std::get_if<std::string>(item);
          text && contains(remove_spaces(*text), "详见销货清单"))
        return true;
  return false;
}

// Why an amount could not be used: nothing was read, or what was read is not
// a number (a ticket read from its page alone has no tax to show, for one).
std::string unreadable(const std::string& name, const Value* value) {
  const auto* text = value ? std::get_if<std::string>(value) : nullptr;
  const bool blank = !value || (text && is_white_space_only(*text));
  return name + (blank ? "为空" : "不是数字");
}

// The goods sum of `key`, or the first line (from 1) that does not read and
// why.
struct GoodsSum {
  long long cents = 0;
  std::size_t bad_line = 0;
  bool blank = false;
};
GoodsSum sum_goods(const GoodsList& goods, Key key, bool tax) {
  GoodsSum sum;
  for (std::size_t i = 0; i < goods.size(); ++i) {
    const GoodsValue* value = goods[i].find(key);
    const auto cents = value ? goods_cents(*value, tax) : std::nullopt;
    if (!cents) {
      sum.bad_line = i + 1;
      const auto* text = value ? std::get_if<std::string>(value) : nullptr;
      sum.blank = !value || (text && is_white_space_only(*text));
      return sum;
    }
    sum.cents += *cents;
  }
  return sum;
}

// `net_title` names what the amounts add up to: the net total, or the total
// of a receipt that carries no tax.
void check_goods(const Record& record, long long net, std::optional<long long> tax,
                 std::vector<std::string>& failed, const char* net_title = "不含税金额") {
  const Value* goods_value = field(record.fields, keys::GoodsInfos);
  const auto* goods = goods_value ? std::get_if<GoodsList>(goods_value) : nullptr;
  if (!goods || goods->empty() || refers_to_list(*goods)) return;
  const GoodsSum amounts = sum_goods(*goods, keys::Amount, false);
  if (amounts.bad_line)
    failed.push_back("第" + std::to_string(amounts.bad_line) + "行货物的金额" +
                     (amounts.blank ? "为空" : "不是数字"));
  else if (amounts.cents != net)
    failed.push_back("货物金额合计" + cents_text(amounts.cents) + "≠" + net_title +
                     cents_text(net));
  if (!tax) return;
  const GoodsSum taxes = sum_goods(*goods, keys::TaxAmount, true);
  if (taxes.bad_line)
    failed.push_back("第" + std::to_string(taxes.bad_line) + "行货物的税额" +
                     (taxes.blank ? "为空" : "不是数字"));
  else if (taxes.cents != *tax)
    failed.push_back("货物税额合计" + cents_text(taxes.cents) + "≠税额合计" + cents_text(*tax));
}

void check_words(const Record& record, long long total, std::vector<std::string>& failed) {
  const std::string words = strip_ws(field_text(record.fields, keys::AmountInWords));
  if (words.empty()) {
    failed.push_back("未找到大写金额");
    return;
  }
  const auto cents = parse_amount_words(words);
  if (!cents)
    failed.push_back("大写金额“" + words + "”无法识别");
  else if (*cents != total)
    failed.push_back("大写金额“" + words + "”（" + cents_text(*cents) + "）≠价税合计" +
                     cents_text(total));
}

// The unified social credit code's alphabet: digits and the capitals
// without I, O, S, V and Z, each worth its position.
constexpr std::string_view kCreditAlphabet = "0123456789ABCDEFGHJKLMNPQRTUWXY";
constexpr int kCreditWeights[17] = {1, 3, 9, 27, 19, 26, 16, 17, 20, 29, 25, 13, 8, 24, 10, 30, 28};

// A resident ID number: 17 digits and the ISO 7064 MOD 11-2 check (0-9 or X).
bool resident_id(std::string_view id) {
  static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  int sum = 0;
  for (std::size_t i = 0; i < 17; ++i) {
    if (id[i] < '0' || id[i] > '9') return false;
    sum += (id[i] - '0') * kWeights[i];
  }
  return id[17] == "10X98765432"[sum % 11];
}

void check_tax_id(const Record& record, Key key, const char* party,
                  std::vector<std::string>& failed) {
  const auto agrees = credit_code_check_agrees(strip_ws(field_text(record.fields, key)));
  if (agrees && !*agrees) failed.push_back(std::string(party) + "纳税人识别号校验位不符");
}

std::optional<std::vector<std::string>> figure_checks(const Record& record) {
  const Value* total_value = field(record.fields, keys::TaxInclusiveTotalAmount);
  const auto total = total_value ? rounded_cents(*total_value) : std::nullopt;
  if (!total) return std::nullopt;

  std::vector<std::string> failed;
  const Value* tax_value = field(record.fields, keys::TaxTotalAmount);
  const Value* net_value = field(record.fields, keys::TaxExclusiveTotalAmount);
  const auto no_value = [](const Value* v) {
    return v == nullptr || std::holds_alternative<std::monostate>(*v);
  };
  if (no_value(tax_value) && no_value(net_value)) {
    // A receipt that carries no tax at all (a fiscal e-receipt gives neither
    // amount a value): its items add up to its total.
    check_goods(record, *total, std::nullopt, failed, "价税合计");
  } else {
    const auto tax = tax_cents(tax_value);
    const long long net = net_value ? rounded_cents(*net_value).value_or(kUnread) : kUnread;
    if (!tax) failed.push_back(unreadable("税额合计", tax_value));
    if (net == kUnread) failed.push_back(unreadable("不含税金额", net_value));
    if (net != kUnread && tax && net + *tax != *total)
      failed.push_back("不含税金额+税额合计≠价税合计（" + cents_text(net) + "+" + cents_text(*tax) +
                       "≠" + cents_text(*total) + "）");
    if (net != kUnread) check_goods(record, net, tax, failed);
  }
  // The amount in words is checked where the reader handed it over (the
  // classic PDF form prints it in the 价税合计 row).
  if (field(record.fields, keys::AmountInWords) != nullptr) check_words(record, *total, failed);
  // Where a ticket's attached data and its page disagree, the data was kept.
  if (const auto* differences =
          std::get_if<TextList>(field(record.fields, keys::XbrlPageDifferences)))
    failed.insert(failed.end(), differences->begin(), differences->end());
  // Where a classic OFD's page says otherwise than its data.
  if (const std::string page = field_text(record.fields, keys::PageDataDifferences); !page.empty())
    failed.push_back(page);
  // Where another file of the same invoice says otherwise.
  if (const std::string other = field_text(record.fields, keys::DuplicateDifferences);
      !other.empty())
    failed.push_back(other);
  check_tax_id(record, keys::BuyerTaxID, "购买方", failed);
  check_tax_id(record, keys::SellerTaxID, "销售方", failed);
  return failed;
}

}  // namespace

std::optional<bool> credit_code_check_agrees(std::string_view id) {
  if (id.size() != 18) return std::nullopt;
  int sum = 0;
  for (std::size_t i = 0; i < 18; ++i) {
    const auto at = kCreditAlphabet.find(id[i]);
    if (at == std::string_view::npos) return std::nullopt;
    if (i < 17) sum += static_cast<int>(at) * kCreditWeights[i];
  }
  if (resident_id(id)) return std::nullopt;
  return id[17] == kCreditAlphabet[(31 - sum % 31) % 31];
}

std::optional<std::vector<std::string>> failed_checks(const Record& record) {
  // The QR code is checked even where the figures cannot be; a row whose
  // fields came from it holds no figures of the page to check. Text read
  // from a scan's invisible layer is always to be checked by eye.
  std::vector<std::string> qr = qr_checks(record);
  if (std::string scan = field_text(record.fields, keys::ScanTextLayer); !scan.empty())
    qr.insert(qr.begin(), std::move(scan));
  if (field(record.fields, keys::QrFilled) != nullptr) return qr;
  auto failed = figure_checks(record);
  if (!failed) {
    if (qr.empty()) return std::nullopt;
    return qr;
  }
  failed->insert(failed->end(), qr.begin(), qr.end());
  return failed;
}

bool is_red_letter(const Record& record) {
  const Value* total_value = field(record.fields, keys::TaxInclusiveTotalAmount);
  const auto total = total_value ? rounded_cents(*total_value) : std::nullopt;
  return total && *total < 0;
}

bool checks_agree(std::string_view result) {
  const std::string marked = std::string(kRedLetterMark) + "；";
  if (result.starts_with(marked)) result.remove_prefix(marked.size());
  return result == kAllAgree;
}

std::string_view checks_result(std::string_view checks) {
  if (checks.substr(0, kScanMark.size()) != kScanMark) return checks;
  const auto end = checks.find("；");
  return end == std::string_view::npos ? std::string_view() : checks.substr(end + 3);
}

bool mark_check(Record& record) {
  const auto failed = failed_checks(record);
  std::string mark;
  if (const auto* recognised = std::get_if<TextList>(field(record.fields, keys::OcrFields))) {
    mark = std::string(kScanMark);
    for (std::size_t k = 0; k < recognised->size(); ++k) mark += (k ? "、" : "") + (*recognised)[k];
  }
  if (!failed) {
    if (!mark.empty()) record.fields[keys::Checks] = mark;
    return false;
  }
  std::string text = failed->empty() ? std::string(kAllAgree) : std::string();
  for (std::size_t k = 0; k < failed->size(); ++k) text += (k ? "；" : "") + (*failed)[k];
  if (is_red_letter(record)) text = std::string(kRedLetterMark) + "；" + text;
  record.fields[keys::Checks] = mark.empty() ? text : mark + "；" + text;
  return !failed->empty();
}

std::vector<std::size_t> mark_checks(std::vector<Record>& records) {
  std::vector<std::size_t> failing;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (mark_check(records[i])) failing.push_back(i);
  return failing;
}

}  // namespace fapiao

// Header and buyer fields, read from the head text (the page text before
// "价税合计"). Labels and values stand side by side on one line, so most rules
// take a label and the rest of its line, and keep what follows the colon.
#include "platform/regex.h"
#include "readers/classic_pdf/field_rules.h"
#include "readers/classic_pdf/page_parts.h"
#include "readers/pdf_text/rule_helpers.h"
#include "record/keys.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao {
namespace {

// The two titles of the classic form, without their region.
constexpr std::string_view kTitles[] = {"增值税电子普通发票", "增值税电子专用发票"};

// Label, colon rule, every space removed.
std::string labelled_without_spaces(const Regex& re, std::string_view txt_h,
                                    const std::string& step, const std::string& label) {
  return remove_spaces(colon_rule(must_search(re, txt_h, step, label), step, label));
}

std::size_t count_occurrences(std::string_view text, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t pos = text.find(needle); pos != std::string_view::npos;
       pos = text.find(needle, pos + needle.size()))
    ++n;
  return n;
}

}  // namespace

std::string read_machine_no(std::string_view txt_h) {
  static const Regex re("机器编号(.*)");
  const auto match = re.search(txt_h);
  if (!match) return "";
  return before_first_space(strip_leading_ws(colon_rule(*match, "读取机器编号", "机器编号")));
}

std::string read_headline(std::string_view txt_h) {
  static const Regex plain("(.*)电子(普通|专用)发票");
  static const Regex spaced("(.*)电(\\s*)子(\\s*)(普(\\s*)通|专(\\s*)用)(\\s*)发(\\s*)票");
  std::string h;
  if (auto match = plain.search(txt_h)) {
    h = std::move(*match);
  } else {
    h = remove_spaces(must_search(spaced, txt_h, "读取发票标题", "电子普通发票"));
  }
  // Text printed left of the title on its line (a stray code, a "No.")
  // stands apart by white space; a piece that carries the whole title with
  // a region before it is the title.
  if (char_count(h) > 11 && contains(h, " ")) {
    for (const auto& candidate : split_white_space(h))
      if (char_count(candidate) >= 11 &&
          count_occurrences(candidate, kTitles[0]) + count_occurrences(candidate, kTitles[1]) == 1)
        h = candidate;
  }
  return remove_spaces(h);
}

std::string read_invoice_code(std::string_view txt_h) {
  static const Regex re("发票代码(.*)");
  return labelled_without_spaces(re, txt_h, "读取发票代码", "发票代码");
}

std::string read_invoice_no(std::string_view txt_h) {
  static const Regex re("发票号码(.*)");
  return labelled_without_spaces(re, txt_h, "读取发票号码", "发票号码");
}

std::string read_issue_date(std::string_view txt_h) {
  static const Regex re("开票日期(.*)");
  return labelled_without_spaces(re, txt_h, "读取开票日期", "开票日期");
}

std::string read_check_code(std::string_view txt_h) {
  static const Regex re("校(.*)验(.*)码(.*)");
  const std::string step = "读取校验码";
  // The groups of digits keep their spaces; a blank after the last group is
  // no part of the code.
  std::string code = colon_rule(must_search(re, txt_h, step, "校验码"), step, "校验码");
  while (!code.empty() && (code.back() == ' ' || code.back() == '\t')) code.pop_back();
  return code;
}

Party read_buyer(std::string_view txt_h) {
  static const Regex name_re("名(.*)称(.*):(.*)");
  static const Regex tax_re("纳税人识别号(.*)");
  static const Regex run_before_label("[A-Za-z0-9]{15,}.{1,10}纳税人识别号");
  static const Regex run("[A-Za-z0-9]{15,}");

  const std::string name_step = "读取购买方名称";
  Party buyer;
  buyer.name = name_before_gap(strip_leading_ws(
      value_before_colon(must_search(name_re, txt_h, name_step, "名称"), "称", name_step, "名称")));

  const std::string tax_step = "读取购买方纳税人识别号";
  const std::string v = remove_spaces(
      colon_rule(must_search(tax_re, txt_h, tax_step, "纳税人识别号"), tax_step, "纳税人识别号"));
  if (char_count(v) >= 10) {
    buyer.tax_id = run.search(v).value_or("");
    return buyer;
  }
  // Nothing usable behind the label: the number may stand just before it,
  // at the end of the line above.
  if (auto match = run_before_label.search(replace_all(txt_h, "\n", " "))) {
    buyer.tax_id = run.search(remove_spaces(*match)).value_or("");
    return buyer;
  }
  // Or it was printed on the name's line, right after the name.
  const std::string letters = ascii_letters_and_digits(buyer.name);
  if (char_count(letters) >= 15) {
    buyer.tax_id = letters;
    buyer.name = ideographs_and_parens(buyer.name);
  }
  return buyer;
}

std::string read_buyer_addr_tel(std::string_view txt_h) {
  static const Regex line_re("地(.*)址(.*)、(.*)电(.*)话(.*)");
  static const Regex value_re(":(.+)[\\u4E00-\\u9FA5 ]+(.*)([0-9]|-|#{6,})");
  const std::string line = must_search(line_re, txt_h, "读取购买方地址、电话", "地址、电话");
  if (const auto match = value_re.search(line)) return remove_all(*match, ":");
  // An address without a telephone number, or a telephone number alone:
  // what the line prints after its colon, unless a piece of the security
  // zone or a remark printed across the line stands there.
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return "";
  const std::string value = strip_ws(without_label_glyphs(strip_ws(line.substr(colon + 1))));
  if (value.find_first_of("<>/*+") != std::string::npos || !looks_like_address(value)) return "";
  return value;
}

std::string read_buyer_account(std::string_view txt_h) {
  static const Regex bank_re("开户行及账号(.*)");
  static const Regex payment_re("电子支付标识(.*)");
  const std::string step = "读取购买方开户行及账号";
  std::string v;
  if (auto match = bank_re.search(txt_h)) {
    v = colon_rule(*match, step, "开户行及账号");
  } else if (auto payment = payment_re.search(txt_h)) {
    v = colon_rule(*payment, step, "电子支付标识");
  } else {
    throw StopError(step, "未找到“开户行及账号”或“电子支付标识”");
  }
  return bank_and_account(v);
}

void read_header_and_buyer(std::string_view txt_h, RecordMap& record, HeaderLabels labels) {
  const bool may_be_missing = labels != HeaderLabels::required;
  const bool per_field = labels == HeaderLabels::recognised;
  const UnlabelledHeader unlabelled =
      may_be_missing ? read_unlabelled_header(txt_h) : UnlabelledHeader{};
  const std::string compact = may_be_missing ? remove_spaces(txt_h) : std::string();
  // The labelled rule, unless its label is missing where it may be and the
  // value stands there unlabelled.
  const auto value = [&](std::string (*rule)(std::string_view), std::string_view label,
                         const std::string& found) {
    if (may_be_missing && !found.empty() && !contains(compact, label)) return found;
    return rule(txt_h);
  };
  const auto put = [&](Key key, std::string (*rule)(std::string_view), std::string_view label,
                       const std::string& found) {
    field_rule(per_field, [&] { record[key] = value(rule, label, found); });
  };
  put(keys::MachineNo, read_machine_no, "机器编号", unlabelled.machine_no);
  // Where labels may be left out, the title may be drawn as paths: no title
  // is read then, rather than one taken from other text.
  field_rule(per_field, [&] {
    record[keys::headline] =
        may_be_missing && !passes_gate(txt_h) ? std::string() : read_headline(txt_h);
  });
  put(keys::InvoiceCode, read_invoice_code, "发票代码", unlabelled.code);
  put(keys::InvoiceNo, read_invoice_no, "发票号码", unlabelled.number);
  put(keys::IssueDate, read_issue_date, "开票日期", unlabelled.date);
  put(keys::InvoiceCheckCode, read_check_code, "校验码", unlabelled.check_code);
  field_rule(per_field, [&] {
    Party buyer = read_buyer(txt_h);
    record[keys::BuyerName] = std::move(buyer.name);
    record[keys::BuyerTaxID] = std::move(buyer.tax_id);
  });
  field_rule(per_field, [&] { record[keys::BuyerAddrTel] = read_buyer_addr_tel(txt_h); });
  field_rule(per_field, [&] { record[keys::BuyerFinancialAccount] = read_buyer_account(txt_h); });
}

}  // namespace fapiao

// The three amounts. The total including tax is the last "￥" amount of the
// page (the figure after "(小写)"); the tax total comes from the "合计" line
// that closes the goods table; the total excluding tax is their difference.
#include <string>

#include "platform/regex.h"
#include "readers/classic_pdf/field_rules.h"
#include "readers/pdf_text/rule_helpers.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao {
namespace {

const std::string kInclusiveStep = "读取价税合计";
const std::string kTaxStep = "读取税额合计";

// The 39 characters before the last one of `text` (fewer when it is short).
std::string window_before_last(std::string_view text) {
  const std::u32string chars = to_u32(text);
  if (chars.empty()) return "";
  const std::size_t end = chars.size() - 1;
  const std::size_t start = end > 39 ? end - 39 : 0;
  return to_utf8(std::u32string_view(chars).substr(start, end - start));
}

// The tax from the "合计" line: "合计 88.50 11.50" holds the net amount and
// then the tax; "小写" on the line means it is the line of the grand total.
std::string tax_from_sum_line(std::string_view line) {
  std::string text = remove_all(line, "￥");
  text = replace_all(text, "  ", " ");
  text = replace_all(text, "  ", " ");
  if (contains(text, "小写")) {
    const std::string after = piece(text, "小写)", 1, kTaxStep, "合计行");
    return piece(after, " ", 1, kTaxStep, "合计行“小写)”之后的文字");
  }
  const std::string after = piece(text, "计", 1, kTaxStep, "合计行");
  return piece(after, " ", 2, kTaxStep, "合计行“计”之后的文字");
}

// Without a "合计" line: the end of the head text, where the sums stand.
std::string tax_from_head_end(std::string_view txt_h) {
  static const Regex amount("[0-9.]{3,}");
  const std::string window = window_before_last(replace_all(txt_h, "\n", " "));
  if (contains(remove_spaces(window), "*合计")) return "***";
  const auto found = amount.find_all(window);
  if (found.empty()) throw StopError(kTaxStep, "未找到“合计”行的税额");
  return found.back();
}

}  // namespace

double read_tax_inclusive_total(std::string_view txt, std::string_view txt_t) {
  static const Regex yuan("￥[0-9 .]{3,}");
  static const Regex in_figures("(小写)(.*)");
  const auto found = yuan.find_all(remove_spaces(txt));
  if (!found.empty()) {
    const std::string& last = found.back();
    return to_number(std::string_view(last).substr(std::string_view("￥").size()), kInclusiveStep);
  }
  const std::string match = must_search(in_figures, txt_t, kInclusiveStep, "小写");
  return to_number(piece(match, ")", 1, kInclusiveStep, "“小写”所在行"), kInclusiveStep);
}

Value read_tax_total(std::string_view txt_h) {
  static const Regex sum_line("合(.*)计(.*)[0-9 .*]{3,}");
  const auto line = sum_line.search(txt_h);
  std::string value = line ? tax_from_sum_line(*line) : tax_from_head_end(txt_h);
  // A tax-exempt invoice prints asterisks instead of the tax.
  if (contains(value, "*")) return value;
  return to_number(value, kTaxStep);
}

void read_amounts(std::string_view txt, std::string_view txt_h, std::string_view txt_t,
                  RecordMap& record) {
  const double inclusive = read_tax_inclusive_total(txt, txt_t);
  record["TaxInclusiveTotalAmount"] = inclusive;
  const Value tax = read_tax_total(txt_h);
  record["TaxTotalAmount"] = tax;
  if (inclusive != 0) {
    const double* tax_number = std::get_if<double>(&tax);
    record["TaxExclusiveTotalAmount"] = tax_number ? inclusive - *tax_number : inclusive;
  }
}

}  // namespace fapiao

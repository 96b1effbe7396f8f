// The three amounts. The total including tax is the figure after "(小写)" on
// the "价税合计" row; the totals excluding tax and of the tax are the two
// figures of the "合计" row that closes the goods table. Pages that do not
// print those rows in that shape fall back on older rules: the last "￥"
// amount of the page, the tax from the end of the head text, and the
// difference of the two.
#include <optional>
#include <string>

#include "platform/regex.h"
#include "readers/classic_pdf/field_rules.h"
#include "readers/pdf_text/rule_helpers.h"
#include "record/keys.h"
#include "util/error.h"
#include "util/money.h"
#include "util/printed.h"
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
  // Stars printed where the tax stands (a tax-exempt invoice): as printed,
  // one or three.
  const std::string compact = remove_spaces(window);
  if (const std::size_t at = compact.find("*合计"); at != std::string::npos) {
    const std::size_t first = compact.find_last_not_of('*', at);
    return compact.substr(first == std::string::npos ? 0 : first + 1,
                          at + 1 - (first == std::string::npos ? 0 : first + 1));
  }
  const auto found = amount.find_all(window);
  if (found.empty()) throw StopError(kTaxStep, "未找到“合计”行的税额");
  return found.back();
}

// The "合计" row: the label, then the total excluding tax and the tax total,
// each a figure with or without "￥"; the tax may be asterisks (tax exempt)
// or 不征税 (a toll not yet taxed). A red-letter invoice prints them
// negative, its minus before or after the "￥", or set apart from the
// figure. Goods names that happen to hold "合计" are followed by no such pair.
struct SumRow {
  std::string net;
  std::string tax;
};
std::optional<SumRow> sum_row(std::string_view txt_h) {
  static const Regex row(
      "合 *计 *-? *￥? *-?[0-9]+(\\.[0-9]+)? *-? *￥? *(-?[0-9]+(\\.[0-9]+)?|\\*+|不征税) *$");
  for (const std::string& line : split(txt_h, "\n")) {
    const auto match = row.search(line);
    if (!match) continue;
    const std::u32string figures = to_u32(piece(*match, "计", 1, kTaxStep, "合计行"));
    const auto net = signed_amount_at(figures, 0);
    if (!net) continue;
    const std::string rest = strip_ws(to_utf8(std::u32string_view(figures).substr(net->end)));
    if (rest == "不征税" || (!rest.empty() && rest.find_first_not_of('*') == std::string::npos))
      return SumRow{net->plain, rest};
    const std::u32string tax_text = to_u32(rest);
    const auto tax = signed_amount_at(tax_text, 0);
    if (tax && tax->end == tax_text.size()) return SumRow{net->plain, tax->plain};
  }
  return std::nullopt;
}

// The figure after "(小写)" on the "价税合计" row, which the tail text starts
// with; a sign may stand before or after "￥".
std::optional<std::string> inclusive_from_row(std::string_view txt_t) {
  static const Regex figure("小写\\) *-? *￥? *-?[0-9][0-9 ]*(\\.[0-9]+)?");
  const std::string first_line = split(txt_t, "\n").front();
  const auto match = figure.search(first_line);
  if (!match) return std::nullopt;
  return remove_spaces(remove_all(piece(*match, ")", 1, kInclusiveStep, "“小写”所在行"), "￥"));
}

}  // namespace

double read_tax_inclusive_total(std::string_view txt, std::string_view txt_t) {
  static const Regex yuan("￥[0-9 .]{3,}");
  static const Regex in_figures("(小写)(.*)");
  if (auto figure = inclusive_from_row(txt_t)) return to_number(*figure, kInclusiveStep);
  const auto found = yuan.find_all(remove_spaces(txt));
  if (!found.empty()) {
    const std::string& last = found.back();
    return to_number(std::string_view(last).substr(std::string_view("￥").size()), kInclusiveStep);
  }
  const std::string match = must_search(in_figures, txt_t, kInclusiveStep, "小写");
  return to_number(piece(match, ")", 1, kInclusiveStep, "“小写”所在行"), kInclusiveStep);
}

namespace {

// A tax-exempt invoice prints asterisks instead of the tax, a toll not yet
// taxed 不征税.
Value tax_value(const std::string& text) {
  if (contains(text, "*") || text == "不征税") return text;
  return to_number(text, kTaxStep);
}

}  // namespace

Value read_tax_total(std::string_view txt_h) {
  static const Regex sum_line("合(.*)计(.*)[0-9 .*]{3,}");
  if (auto row = sum_row(txt_h)) return tax_value(row->tax);
  const auto line = sum_line.search(txt_h);
  return tax_value(line ? tax_from_sum_line(*line) : tax_from_head_end(txt_h));
}

void read_amounts(std::string_view txt, std::string_view txt_h, std::string_view txt_t,
                  RecordMap& record, bool per_field) {
  if (per_field) {
    // Each figure on its own: a misread one leaves the others.
    field_rule(true, [&] {
      record[keys::TaxInclusiveTotalAmount] = read_tax_inclusive_total(txt, txt_t);
    });
    field_rule(true, [&] { record[keys::TaxTotalAmount] = read_tax_total(txt_h); });
    field_rule(true, [&] {
      if (auto row = sum_row(txt_h))
        record[keys::TaxExclusiveTotalAmount] = to_number(row->net, kTaxStep);
    });
    return;
  }
  const double inclusive = read_tax_inclusive_total(txt, txt_t);
  record[keys::TaxInclusiveTotalAmount] = inclusive;
  const Value tax = read_tax_total(txt_h);
  record[keys::TaxTotalAmount] = tax;
  if (auto row = sum_row(txt_h)) {
    record[keys::TaxExclusiveTotalAmount] = to_number(row->net, kTaxStep);
    return;
  }
  const double* tax_number = std::get_if<double>(&tax);
  if (tax_number == nullptr) {
    record[keys::TaxExclusiveTotalAmount] = inclusive;
    return;
  }
  // The difference of two printed figures is made in cents, so that it is a
  // figure to the cent as well.
  const auto inclusive_cents = cents_of(inclusive);
  const auto tax_cents = cents_of(*tax_number);
  record[keys::TaxExclusiveTotalAmount] = inclusive_cents && tax_cents
                                              ? cents_to_double(*inclusive_cents - *tax_cents)
                                              : inclusive - *tax_number;
}

}  // namespace fapiao

// Seller and signatory fields, read from the tail text (the page text after
// "价税合计"). They look like the buyer's rules but differ on purpose in
// their fallbacks: a single space for a missing tax number, "未找到" for a
// missing address, and no second label for the bank account.
#include <optional>
#include <string>

#include "platform/regex.h"
#include "readers/classic_pdf/field_rules.h"
#include "readers/pdf_text/rule_helpers.h"
#include "record/keys.h"
#include "util/text.h"

namespace fapiao {
namespace {

// The name at the start of `text`, up to its first blank. Some layouts
// (Shenzhen's blockchain invoices) set each character of a name on its own,
// a blank apart ("王 小 陆 复核人:…"): single characters in a row are one
// name, up to a longer word or the first character of the next label.
std::string name_before_blank(std::string_view text) {
  const std::string first = before_first_space(text);
  if (char_count(first) != 1) return first;
  std::string name;
  for (const std::string& word : split_white_space(text)) {
    if (char_count(word) != 1) break;
    if (!name.empty() && std::string_view("复开销收").find(word) != std::string_view::npos) break;
    name += word;
  }
  return name.empty() ? first : name;
}

// Clerk, payee and checker share one rule. `stop` is the first character of
// the label that follows the name on the signature line.
// `label_re` matches the label itself as the signature line prints it; the
// looser `re` (the label's characters anywhere before a colon) is the
// fallback, since it also matches note lines such as "收款账号:…". Some forms
// print the label without its colon ("开 票 人 李雪蓉"): where neither finds a
// colon, `bare_re` (the label and the blank after it) finds the name.
std::string read_signatory(std::string_view txt_t, const Regex& label_re, const Regex& re,
                           const Regex& bare_re, const std::string& label, std::string_view stop) {
  const std::string step = "读取" + label;
  std::optional<std::string> match = label_re.search(txt_t);
  if (!match) match = re.search(txt_t);
  std::string value;
  if (match) {
    value = name_before_blank(colon_rule(*match, step, label));
  } else if (const auto bare = bare_re.search(txt_t)) {
    const std::string_view rest = txt_t.substr(txt_t.find(*bare) + bare->size());
    value = name_before_blank(rest.substr(0, rest.find('\n')));
  } else {
    must_search(re, txt_t, step, label);  // stops, naming the label
  }
  // Nothing after the colon, a space right after it, or the next label
  // right after it: the form was printed without this name.
  if (value.empty() || value.starts_with(stop)) return "";
  return value;
}

}  // namespace

Party read_seller(std::string_view txt_t) {
  static const Regex name_re("名(.*)称(.*):(.*)");
  static const Regex tax_re("纳税人识别号(.*)");
  static const Regex run("[A-Za-z0-9]{15,}");
  static const Regex run_above_label("[A-Za-z0-9]{15,}(.*)\\n(.*)纳税人识别号");

  const std::string name_step = "读取销售方名称";
  Party seller;
  seller.name = name_before_gap(strip_leading_ws(
      value_before_colon(must_search(name_re, txt_t, name_step, "名称"), "称", name_step, "名称")));

  const std::string tax_step = "读取销售方纳税人识别号";
  const std::string candidate = remove_spaces(
      colon_rule(must_search(tax_re, txt_t, tax_step, "纳税人识别号"), tax_step, "纳税人识别号"));
  if (char_count(candidate) >= 10) {
    seller.tax_id = run.search(candidate).value_or("");
    return seller;
  }
  // The number may stand on the line just above the label.
  if (auto match = run_above_label.search(remove_spaces(txt_t))) {
    seller.tax_id = run.search(*match).value_or("");
    return seller;
  }
  // Or right after the name, on the name's line.
  const std::string letters = ascii_letters_and_digits(seller.name);
  if (char_count(letters) >= 15) {
    seller.tax_id = letters;
    seller.name = ideographs_and_parens(seller.name);
  } else {
    seller.tax_id = std::string(1, ' ');  // a single space, unlike the buyer
  }
  return seller;
}

std::string read_seller_addr_tel(std::string_view txt_t) {
  static const Regex line_re("地(.*)址(.*)、(.*)电(.*)话(.*)");
  static const Regex on_line(":(.*?)[\\u4E00-\\u9FA5 ]+(.*)([0-9#-]{5,})");
  static const Regex across_lines(":(.*?)[\\u4E00-\\u9FA5 ]+(.*)([0-9#-]{5,})");
  // Spaces go, but for the one between an address that ends in digits and
  // the telephone number: without it the two would read as one number.
  auto clean = [](std::string_view match) {
    const std::u32string text = to_u32(remove_all(match, ":"));
    const auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == U' ') {
        const bool between = !out.empty() && (digit(out.back()) || out.back() == U'-') &&
                             i + 1 < text.size() && digit(text[i + 1]) && out.back() != U' ';
        if (between) out += U' ';
        continue;
      }
      out += text[i];
    }
    return to_utf8(out);
  };

  const std::string line = must_search(line_re, txt_t, "读取销售方地址、电话", "地址、电话");
  if (auto match = on_line.search(line)) return clean(*match);
  // The value may have been printed on the lines below its label, up to the
  // next field's line. A glyph of the form's vertical labels (销售方, 备注)
  // standing alone at the start or the end of such a line is no part of it.
  std::string lines;
  bool in_value = false;
  for (const std::string& text_line : split(txt_t, "\n")) {
    if (in_value && (contains(text_line, "开户行及账号") || contains(text_line, "电子支付标识")))
      break;
    in_value = in_value || line_re.search(text_line).has_value();
    lines += without_label_glyphs(text_line);
  }
  const std::string joined = line_re.search(lines).value_or("");
  if (auto match = across_lines.search(joined)) return clean(*match);
  // An address without a telephone number: what its line prints, or the
  // lines below an empty label up to the next field's line.
  for (const std::string* text : {&line, &joined}) {
    const auto colon = text->find(':');
    if (colon == std::string::npos) continue;
    std::string value = clean(without_label_glyphs(std::string_view(*text).substr(colon + 1)));
    // What its own line prints, as always; what the lines below it print
    // only when it reads as an address.
    if (!value.empty() && (text == &line || looks_like_address(value))) return value;
  }
  return std::string(kSellerAddrTelNotFound);
}

std::string read_seller_account(std::string_view txt_t) {
  static const Regex line_re("开户行及账号(.*)");
  const std::string step = "读取销售方开户行及账号";
  return bank_and_account(
      colon_rule(must_search(line_re, txt_t, step, "开户行及账号"), step, "开户行及账号"));
}

void read_seller_fields(std::string_view txt_t, RecordMap& record, bool per_field) {
  field_rule(per_field, [&] {
    Party seller = read_seller(txt_t);
    record[keys::SellerName] = std::move(seller.name);
    record[keys::SellerTaxID] = std::move(seller.tax_id);
  });
  field_rule(per_field, [&] {
    record[keys::SellerAddrTel] = read_seller_addr_tel(txt_t);
    if (std::get<std::string>(record[keys::SellerAddrTel]) == kSellerAddrTelNotFound)
      record.note(NoticeKind::seller_address_missing, keys::SellerAddrTel);
  });
  field_rule(per_field, [&] { record[keys::SellerFinancialAccount] = read_seller_account(txt_t); });
}

std::string read_invoice_clerk(std::string_view txt_t) {
  static const Regex label_re("开 *票 *人 *:(.*)");
  static const Regex re("开(.*)票(.*):(.*)");
  static const Regex bare_re("开 *票 *人 +");
  return read_signatory(txt_t, label_re, re, bare_re, "开票人", "销");
}

std::string read_payee(std::string_view txt_t) {
  static const Regex label_re("收 *款 *人 *:(.*)");
  static const Regex re("收(.*)款(.*):(.*)");
  static const Regex bare_re("收 *款 *人 +");
  return read_signatory(txt_t, label_re, re, bare_re, "收款人", "复");
}

std::string read_checker(std::string_view txt_t) {
  static const Regex label_re("复 *核 *(人 *)?:(.*)");
  static const Regex re("复(.*)核(.*):(.*)");
  static const Regex bare_re("复 *核 *(人 *)? +");
  return read_signatory(txt_t, label_re, re, bare_re, "复核人", "开");
}

void read_signatories(std::string_view txt_t, RecordMap& record, bool per_field) {
  field_rule(per_field, [&] { record[keys::InvoiceClerk] = read_invoice_clerk(txt_t); });
  field_rule(per_field, [&] { record[keys::Payee] = read_payee(txt_t); });
  field_rule(per_field, [&] { record[keys::Checker] = read_checker(txt_t); });
}

}  // namespace fapiao

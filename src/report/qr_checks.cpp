/*
 * Parses the record's QR text once and sets its fields one by one against what was read from the
 * page, collecting a sentence for each disagreement. The compare functions share one output list
 * and append to it only when both sides hold something, so the order of the calls in qr_checks is
 * the order of the texts. The record is only read. The note on fields taken from the QR code comes
 * last and can also be had on its own through qr_filled_note.
 */
#include "report/qr_checks.h"

#include <optional>
#include <string_view>
#include <utility>

#include "record/issue_date.h"
#include "record/keys.h"
#include "record/qr_text.h"
#include "report/cents.h"
#include "util/money.h"
#include "util/text.h"

namespace fapiao {

namespace {

// Changes ASCII letters only; the bytes of other UTF-8 characters lie outside a to z and pass
// through.
std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

void differs(std::vector<std::string>& out, std::string_view title, const std::string& qr,
             const std::string& read) {
  std::string text = "二维码：";
  text.append(title).append("为").append(qr).append("，页面为").append(read);
  out.push_back(std::move(text));
}

// A text field: the same when equal without blanks (and, for the hex hash
// tail, without case).
void compare_text(std::vector<std::string>& out, const Record& record, Key key, const char* title,
                  const std::string& qr) {
  if (qr.empty()) return;
  const std::string read = strip_ws(field_text(record.fields, key));
  if (read.empty()) return;
  // Both sides are folded for the test only; the message shows the page's value with its inner
  // blanks and case.
  if (upper(remove_spaces(read)) != upper(qr)) differs(out, title, qr, read);
}

void compare_date(std::vector<std::string>& out, const Record& record, const std::string& qr) {
  if (qr.empty()) return;
  const std::string read = strip_ws(field_text(record.fields, keys::IssueDate));
  if (read.empty()) return;
  // Parsed dates are compared, not their spelling, so two notations of one day agree.
  if (parse_issue_date(read) != parse_issue_date(qr)) differs(out, "开票日期", qr, read);
}

void compare_amount(std::vector<std::string>& out, const Record& record, const QrFields& qr) {
  if (!qr.amount_cents) return;
  const Key key =
      qr.amount_inclusive ? keys::TaxInclusiveTotalAmount : keys::TaxExclusiveTotalAmount;
  const std::string_view title = qr_amount_title(qr);
  const Value* value = field(record.fields, key);
  if (!value) return;
  // Whole cents are compared, so 100.0 on the page matches 10000 from the QR code without
  // floating-point noise.
  const auto read = rounded_cents(*value);
  if (read) {
    if (*read != *qr.amount_cents)
      differs(out, title, cents_text(*qr.amount_cents), cents_text(*read));
    return;
  }
  // A page value that gives no cents is reported with its own text, unless nothing is left after
  // stripping.
  const std::string text = strip_ws(field_text(record.fields, key));
  if (!text.empty()) differs(out, title, cents_text(*qr.amount_cents), text);
}

}  // namespace

std::vector<std::string> qr_checks(const Record& record) {
  std::vector<std::string> out;
  const std::string text = field_text(record.fields, keys::QrText);
  if (text.empty()) return out;
  const QrFields qr = parse_qr_text(text);
  // A form that is not read ends here, before the note on filled fields too.
  if (!qr_form_is_read(qr.form)) return out;
  compare_text(out, record, keys::InvoiceCode, "发票代码", qr.code);
  compare_text(out, record, keys::InvoiceNo, "发票号码", qr.number);
  compare_date(out, record, qr.date);
  compare_text(out, record, keys::InvoiceCheckCode, "校验码", qr.check_code);
  compare_amount(out, record, qr);
  if (std::string note = qr_filled_note(record); !note.empty()) out.push_back(std::move(note));
  return out;
}

std::string qr_filled_note(const Record& record) {
  // get_if accepts a null pointer, so a missing key and a value of another type both end in the
  // empty result.
  const auto* filled = std::get_if<TextList>(field(record.fields, keys::QrFilled));
  if (!filled || filled->empty()) return {};
  std::string names;
  for (std::size_t i = 0; i < filled->size(); ++i) names += (i ? "、" : "") + (*filled)[i];
  return names + "取自二维码";
}

}  // namespace fapiao

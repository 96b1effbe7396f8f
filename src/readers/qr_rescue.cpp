/*
 * Merges the fields of an invoice's QR code into a record that was read from the page's text or
 * from a recognised scan. Both entry points parse the code, turn it into key, title and value
 * entries through qr_values, and skip entries without a value. They differ in who wins: take_qr
 * fills only what is empty, while take_scan overwrites, except for a record marked not_an_invoice,
 * which it hands to take_qr. take_scan then lists which remaining fields rest on recognition
 * alone.
 */
#include "readers/qr_rescue.h"

#include <algorithm>
#include <vector>

#include "record/catalogue.h"
#include "record/keys.h"
#include "record/qr_text.h"
#include "util/money.h"
#include "util/printed.h"
#include "util/text.h"

namespace fapiao::readers {

namespace {

// A list counts as filled here even when it has no items; has_value below treats an empty list as
// no value.
bool empty_at(const RecordMap& record, Key key) {
  const Value* value = field(record, key);
  if (!value || std::holds_alternative<std::monostate>(*value)) return true;
  const auto* text = std::get_if<std::string>(value);
  return text && is_white_space_only(*text);
}

// "页面文字无法读取：发票代码、号码、日期和金额取自二维码", naming only what the
// QR gave (the Shenzhen form carries no code and no date).
std::string rescue_title(const TextList& filled) {
  const auto has = [&](std::string_view title) {
    return std::find(filled.begin(), filled.end(), title) != filled.end();
  };
  std::vector<std::string> names;
  if (has("发票代码")) names.emplace_back("发票代码");
  // The number is shortened to 号码 only when the code's title stands before it.
  if (has("发票号码")) names.emplace_back(names.empty() ? "发票号码" : "号码");
  if (has("开票日期")) names.emplace_back("日期");
  if (has("价税合计") || has("不含税金额")) names.emplace_back("金额");
  std::string title = "页面文字无法读取：";
  // Three names join as "发票代码、号码和金额", two as "发票号码和金额": the last name takes 和, the ones between
  // take 、.
  for (std::size_t i = 0; i < names.size(); ++i)
    title += (i == 0 ? "" : i + 1 == names.size() ? "和" : "、") + names[i];
  return title + "取自二维码";
}

// The QR code's fields as the record writes them, with their titles.
struct QrValue {
  Key key;
  const char* title;
  std::string value;
};
// Code, number and check code are listed even when empty, so callers must test the value. The date
// is cut by position, 20240315 becoming 2024-03-15 before printed_date, and needs at least six
// characters, or substr throws.
std::vector<QrValue> qr_values(const QrFields& qr) {
  std::vector<QrValue> out;
  out.push_back({keys::InvoiceCode, "发票代码", qr.code});
  out.push_back({keys::InvoiceNo, "发票号码", qr.number});
  if (!qr.date.empty())
    out.push_back({keys::IssueDate, "开票日期",
                   printed_date(qr.date.substr(0, 4) + "-" + qr.date.substr(4, 2) + "-" +
                                qr.date.substr(6))});
  if (qr.amount_cents) {
    if (qr.amount_inclusive)
      out.push_back({keys::TaxInclusiveTotalAmount, "价税合计", cents_text(*qr.amount_cents)});
    else
      out.push_back({keys::TaxExclusiveTotalAmount, "不含税金额", cents_text(*qr.amount_cents)});
  }
  out.push_back({keys::InvoiceCheckCode, "校验码", qr.check_code});
  return out;
}

bool has_value(const RecordMap& record, Key key) {
  const Value* value = field(record, key);
  if (!value || std::holds_alternative<std::monostate>(*value)) return false;
  if (const auto* text = std::get_if<std::string>(value)) return !is_white_space_only(*text);
  if (const auto* list = std::get_if<TextList>(value)) return !list->empty();
  if (const auto* goods = std::get_if<GoodsList>(value)) return !goods->empty();
  return true;
}

}  // namespace

void take_qr(RecordMap& record, std::string_view qr_text) {
  if (qr_text.empty()) return;
  // The text is kept before the checks below, so it stays in the record even when no field is
  // taken from it.
  record[keys::QrText] = std::string(qr_text);
  if (!empty_at(record, keys::InvoiceNo)) return;
  const QrFields qr = parse_qr_text(qr_text);
  if (!qr_form_is_read(qr.form) || qr.number.empty()) return;

  TextList filled;
  for (QrValue& v : qr_values(qr)) {
    // The number was found empty above and the code has one, so at least that entry passes and the
    // title never lacks a name.
    if (v.value.empty() || !empty_at(record, v.key)) continue;
    record[v.key] = std::move(v.value);
    filled.emplace_back(v.title);
  }
  // The title is built before the list is moved into the record on the next line; the other way
  // round it would see a moved-from list.
  record[keys::headline] = rescue_title(filled);
  record[keys::QrFilled] = std::move(filled);
}

void take_scan(RecordMap& record, std::string_view qr_text, const Scan& scan) {
  const QrFields qr = parse_qr_text(qr_text);
  const bool qr_read = !qr_text.empty() && qr_form_is_read(qr.form) && !qr.number.empty();
  // A PDF is exempt and keeps its record; other file types lose everything read so far and keep
  // just the notice.
  if (!qr_read && empty_at(record, keys::InvoiceNo) && scan.file_type != "PDF") {
    // Nothing of an invoice: a logo, a screenshot, a photo of something else.
    RecordMap none;
    none.notice(NoticeKind::image_not_invoice, keys::headline, std::string(kNotInvoiceImage));
    record = std::move(none);
    return;
  }
  if (record.has_notice(NoticeKind::not_an_invoice)) {
    // The recognised text was no invoice the rules read: the row is the QR code's.
    take_qr(record, qr_text);
  } else if (qr_read) {
    // The code's fields are exact; the recognised ones may not be.
    record[keys::QrText] = std::string(qr_text);
    // Entries are moved out of a temporary list; the loop over the same code further down builds a
    // new one, so its values are intact.
    for (QrValue& v : qr_values(qr))
      if (!v.value.empty()) record[v.key] = std::move(v.value);
  } else if (!qr_text.empty()) {
    record[keys::QrText] = std::string(qr_text);
  }
  std::vector<Key> from_qr;
  if (qr_read)
    for (const QrValue& v : qr_values(qr))
      if (!v.value.empty()) from_qr.push_back(v.key);
  TextList recognised;
  for (const CatalogueEntry& entry : kInvoiceFields) {
    // These two describe the file, not its recognised text.
    if (entry.key == keys::fileName || entry.key == keys::fileType) continue;
    if (std::find(from_qr.begin(), from_qr.end(), entry.key) != from_qr.end()) continue;
    // The headline may be the title take_qr has just written, which was not recognised from the
    // picture.
    if (record.has_notice(NoticeKind::not_an_invoice) && entry.key == keys::headline) continue;
    // A reader's message in a field is no value.
    const bool message = std::any_of(record.notices.begin(), record.notices.end(),
                                     [&](const Notice& n) { return n.key == entry.key; });
    if (!message && has_value(record, entry.key)) recognised.emplace_back(entry.title);
  }
  // Written even when the list is empty.
  record[keys::OcrFields] = std::move(recognised);
}

}  // namespace fapiao::readers

/*
 * Compares one field of two records in the form that suits it: cents for amounts, a calendar day
 * for the issue date, otherwise normalised text. Amounts and dates fall back to the text when
 * either side does not parse. A missing or blank side counts as agreement, so a reading that lacks
 * a field is not reported as differing.
 */
#include "record/field_compare.h"

#include <optional>

#include "record/catalogue.h"
#include "record/issue_date.h"
#include "util/money.h"
#include "util/text.h"

namespace fapiao {

namespace {

std::string comparable(std::string_view text) {
  std::string out;
  for (char32_t c : to_u32(text)) {
    if (is_white_space(c)) continue;
    // These full-width forms mirror ASCII at a fixed distance: （ is U+FF08, and minus 0xFEE0 it is
    // 0x28, the plain bracket.
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    append_utf8(out, c);
  }
  return out;
}

std::optional<long long> cents(const Value& value) {
  if (const auto* d = std::get_if<double>(&value)) return rounded_cents(*d);
  if (const auto* t = std::get_if<std::string>(&value)) return rounded_cents(std::string_view(*t));
  return std::nullopt;
}

std::string_view title_of(Key key) {
  for (const auto& entry : kInvoiceFields)
    if (entry.key == key) return entry.title;
  // Keys outside the invoice table, such as goods or side keys, are shown by their own text.
  return key.text();
}

}  // namespace

bool same_field(const RecordMap& a, const RecordMap& b, Key key) {
  const Value* va = field(a, key);
  const Value* vb = field(b, key);
  if (!va || !vb) return true;
  if (is_amount_key(key)) {
    const auto ca = cents(*va);
    const auto cb = cents(*vb);
    if (ca && cb) return *ca == *cb;
  }
  const std::string ta = comparable(field_text(a, key));
  const std::string tb = comparable(field_text(b, key));
  if (ta.empty() || tb.empty()) return true;
  if (key == keys::IssueDate) {
    const auto da = parse_issue_date(ta);
    const auto db = parse_issue_date(tb);
    if (da && db) return *da == *db;
  }
  return ta == tb;
}

std::string differing_titles(const RecordMap& a, const RecordMap& b, std::span<const Key> keys) {
  std::string titles;
  for (const Key key : keys)
    if (!same_field(a, b, key)) titles += (titles.empty() ? "" : "、") + std::string(title_of(key));
  return titles;
}

}  // namespace fapiao

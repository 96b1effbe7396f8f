/*
 * Turns the text of an invoice's QR code into typed fields. parse_qr_text trims the text and picks
 * a form: a URL goes to url(), anything else is split at commas and told apart by its field count
 * and first fields. The form's own function then checks each field it relies on before converting
 * it, and one bad field discards the whole result. A checksum that does not match is only
 * recorded, not treated as a bad field. Fields are views into the caller's text until they are
 * copied into the result.
 */
#include "record/qr_text.h"

#include <cctype>
#include <vector>

#include "util/money.h"

namespace fapiao {

namespace {

// A real QR text is below 200 bytes; a QR code holds at most about 3 KB.
constexpr std::size_t kMaxText = 4096;

// Compared with the URL's whole host part, so a port or capital letters make the URL count as
// other_url.
constexpr std::string_view kBlockchainHost = "bcfp.shenzhen.chinatax.gov.cn";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The cast matters: std::isxdigit has undefined behaviour for a negative char, which bytes above
// 0x7F can be. An empty text passes, so callers of hex() check the length themselves.
bool all_of(std::string_view text, int (*test)(int)) {
  for (const char c : text)
    if (!test(static_cast<unsigned char>(c))) return false;
  return true;
}

bool digits(std::string_view text, std::size_t min, std::size_t max) {
  return text.size() >= min && text.size() <= max &&
         all_of(text, [](int c) { return c >= '0' && c <= '9' ? 1 : 0; });
}

bool hex(std::string_view text) {
  return all_of(text, [](int c) { return std::isxdigit(c); });
}

// A field of a comma-separated text: where it starts in the text and what
// it holds without the blanks around it (an empty field may be a space).
struct Field {
  // The offset just after the comma, before trimming; crc_matches uses it to find the text in
  // front of the field.
  std::size_t start = 0;
  std::string_view text;
};

// Gives at least one field, even for an empty text, and keeps empty ones: "01,,5" becomes three
// fields starting at 0, 3 and 4.
std::vector<Field> split(std::string_view text) {
  std::vector<Field> fields;
  std::size_t start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    const auto end = comma == std::string_view::npos ? text.size() : comma;
    fields.push_back({start, trim(text.substr(start, end - start))});
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

// "20190720" or "2019-07-20" as YYYYMMDD, for a day the calendar has;
// empty otherwise.
std::string date_of(std::string_view text) {
  std::string day;
  if (digits(text, 8, 8)) {
    day = std::string(text);
  } else if (text.size() == 10 && text[4] == '-' && text[7] == '-' &&
             digits(text.substr(0, 4), 4, 4) && digits(text.substr(5, 2), 2, 2) &&
             digits(text.substr(8, 2), 2, 2)) {
    day = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) +
          std::string(text.substr(8, 2));
  } else {
    return {};
  }
  // The digit checks above keep std::stoi from throwing.
  const int year = std::stoi(day.substr(0, 4));
  const int month = std::stoi(day.substr(4, 2));
  const int date = std::stoi(day.substr(6, 2));
  // February is given 29 days here and cut back below for years that are not leap years, so
  // 1900-02-29 fails and 2000-02-29 passes.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1900 || month < 1 || month > 12 || date < 1 || date > kDays[month - 1]) return {};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && date == 29 && !leap) return {};
  return day;
}

// "47.26", "120", "6.2": yuan with at most two decimals, trailing zeros
// dropped by the issuer; with `negative_ok`, a red-letter invoice's
// "-7980.00" too. No value for anything else (a plus sign, a currency mark,
// three decimals).
std::optional<long long> yuan_cents(std::string_view text, bool negative_ok = false) {
  const auto point = text.find('.');
  auto whole = text.substr(0, point);
  if (negative_ok && whole.starts_with('-')) whole.remove_prefix(1);
  // Twelve digits of yuan are at most fourteen of cents, well within long long.
  if (!digits(whole, 1, 12)) return std::nullopt;
  if (point != std::string_view::npos && !digits(text.substr(point + 1), 1, 2)) return std::nullopt;
  // The full text is converted, sign included; `whole` lost its sign only for the digit check.
  // "6.2" gives 620.
  return rounded_cents(text);
}

// The CRC field checks the text before it, some issuers with the comma
// before it, some without.
bool crc_matches(std::string_view text, const Field& crc) {
  // At most four hex digits keep the value within 16 bits and std::stoul from throwing. A start of
  // 0 means there is no text before the field, and ruling it out also makes the size() - 1 below
  // valid.
  if (crc.text.empty() || crc.text.size() > 4 || !hex(crc.text) || crc.start == 0) return false;
  const unsigned printed = static_cast<unsigned>(std::stoul(std::string(crc.text), nullptr, 16));
  const auto before = text.substr(0, crc.start);  // ends with the comma
  return crc16_umts(before) == printed ||
         crc16_umts(before.substr(0, before.size() - 1)) == printed;
}

// The fields after a trailing comma are one empty field more.
std::vector<Field> without_trailing_empty(std::vector<Field> fields, std::size_t wanted) {
  // Only one extra field is dropped, and only an empty one: nine fields ending in a comma become
  // eight, while ten stay ten and are refused by the caller.
  if (fields.size() == wanted + 1 && fields.back().text.empty()) fields.pop_back();
  return fields;
}

// A text of a read form with a field that does not read: nothing of it is believed.
QrFields malformed() { return {}; }

// Needs exactly eight fields, which parse_qr_text ensures. The check code may be empty but
// otherwise must have 20 digits.
QrFields classic(std::string_view text, const std::vector<Field>& f) {
  // 01,type,code,number,amount,date,check code,CRC
  QrFields q;
  q.form = QrForm::classic;
  q.type_code = std::string(f[1].text);
  if (!digits(f[2].text, 10, 12) || !digits(f[3].text, 8, 8)) return malformed();
  q.code = std::string(f[2].text);
  q.number = std::string(f[3].text);
  q.amount_cents = yuan_cents(f[4].text);
  q.date = date_of(f[5].text);
  if (!q.amount_cents || q.date.empty()) return malformed();
  if (!f[6].text.empty() && !digits(f[6].text, 20, 20)) return malformed();
  q.check_code = std::string(f[6].text);
  q.crc = std::string(f[7].text);
  q.crc_matches = crc_matches(text, f[7]);
  return q;
}

// Shared by three forms that differ only in the `form` given. The third field, the code in the
// classic form, must be empty here, and the number has 20 digits instead of 8.
QrFields digital(std::string_view text, const std::vector<Field>& f, QrForm form) {
  // 01,type,,number,amount,date,,hash
  QrFields q;
  q.form = form;
  q.type_code = std::string(f[1].text);
  if (!f[2].text.empty() || !digits(f[3].text, 20, 20)) return malformed();
  q.number = std::string(f[3].text);
  // The fully digital layout's red-letter invoices carry their total signed.
  q.amount_cents = yuan_cents(f[4].text, true);
  q.amount_inclusive = true;
  q.date = date_of(f[5].text);
  if (!q.amount_cents || q.date.empty()) return malformed();
  q.crc = std::string(f[7].text);
  q.crc_matches = crc_matches(text, f[7]);
  return q;
}

// The value of `name` in a URL's query, or no value.
std::optional<std::string_view> query_value(std::string_view query, std::string_view name) {
  // Returns the first match, exactly as written, without percent decoding. "a=1&b=" asked for b
  // gives an empty value, not a missing one; a pair without an equals sign is skipped.
  while (!query.empty()) {
    const auto amp = query.find('&');
    const auto pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

QrFields url(std::string_view text) {
  const auto scheme_end = text.find("://");
  const auto rest = text.substr(scheme_end + 3);
  const auto host = rest.substr(0, rest.find_first_of("/?#"));
  QrFields q;
  q.form = QrForm::other_url;
  if (host != kBlockchainHost) return q;
  q.form = QrForm::blockchain;
  const auto mark = rest.find('?');
  const auto query = mark == std::string_view::npos ? std::string_view() : rest.substr(mark + 1);
  const auto number = query_value(query, "bill_num");
  const auto fen = query_value(query, "total_amount");
  const auto hash = query_value(query, "hash");
  if (!number || !digits(*number, 8, 8) || !fen || !digits(*fen, 1, 14)) return malformed();
  q.number = std::string(*number);
  // Already in fen, so it is taken as cents unscaled: 4726 is 47.26 yuan. The limit of 14 digits
  // keeps std::stoll in range.
  q.amount_cents = std::stoll(std::string(*fen));
  q.amount_inclusive = true;
  // The hash is optional. Its last five digits serve as the check code, so "0ab12cd" gives
  // "b12cd"; a shorter or non-hex one is ignored without rejecting the rest.
  if (hash && hash->size() >= 5 && hex(*hash))
    q.check_code = std::string(hash->substr(hash->size() - 5));
  return q;
}

}  // namespace

bool qr_form_is_read(QrForm form) {
  // There is no default label, so compilers that warn about unhandled enumerators point here when
  // a form is added. True belongs to the forms whose number, amount and other fields are filled
  // in.
  switch (form) {
    case QrForm::classic:
    case QrForm::digital:
    case QrForm::railway:
    case QrForm::air:
    case QrForm::blockchain:
      return true;
    case QrForm::short_railway:
    case QrForm::toll:
    case QrForm::other_url:
    case QrForm::unknown:
      return false;
  }
  return false;
}

// Both texts are spelt as the catalogue titles of the matching amount fields.
std::string_view qr_amount_title(const QrFields& fields) {
  return fields.amount_inclusive ? "价税合计" : "不含税金额";
}

std::string_view qr_form_name(QrForm form) {
  switch (form) {
    case QrForm::classic:
      return "classic";
    case QrForm::digital:
      return "fully digital";
    case QrForm::railway:
      return "railway";
    case QrForm::air:
      return "air itinerary";
    case QrForm::blockchain:
      return "Shenzhen blockchain URL";
    case QrForm::short_railway:
      return "short railway form (not read)";
    case QrForm::toll:
      return "toll invoice (not read)";
    case QrForm::other_url:
      return "other URL (not read)";
    case QrForm::unknown:
      break;
  }
  return "unknown";
}

// Works from the high bit down with polynomial 0x8005 and a start value of 0. The single byte 0x01
// becomes 0x0100, reaches 0x8000 after seven shifts, and the eighth leaves 0x8005. An empty text
// gives 0.
unsigned crc16_umts(std::string_view bytes) {
  unsigned crc = 0;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned>(static_cast<unsigned char>(c)) << 8;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000u) ? ((crc << 1) ^ 0x8005u) & 0xFFFFu : (crc << 1) & 0xFFFFu;
  }
  return crc;
}

QrFields parse_qr_text(std::string_view text) {
  text = trim(text);
  if (text.empty() || text.size() > kMaxText) return {};
  if (text.starts_with("http://") || text.starts_with("https://")) return url(text);
  const auto fields = split(text);
  if (fields.size() > 16) return {};
  const auto& f0 = fields[0].text;
  if (f0 == "01" && fields.size() >= 2) {
    const auto type = fields[1].text;
    // Tested before the count of eight, which would refuse this six-field form. Its form and type
    // code are kept, but no number or amount.
    if (fields.size() == 6 && digits(fields[2].text, 20, 20)) {
      QrFields q;
      q.form = QrForm::short_railway;
      q.type_code = std::string(type);
      return q;
    }
    const auto eight = without_trailing_empty(fields, 8);
    if (eight.size() != 8) return {};
    if (type == "10" || type == "20") return classic(text, eight);
    if (type == "31" || type == "32") return digital(text, eight, QrForm::digital);
    if (type == "51") return digital(text, eight, QrForm::railway);
    if (type == "61") return digital(text, eight, QrForm::air);
    return {};
  }
  // The length of 10 admits only the dashed date, since date_of would also take eight plain
  // digits.
  if (fields.size() == 5 && digits(f0, 12, 12) && digits(fields[1].text, 8, 8) &&
      fields[3].text.size() == 10 && !date_of(fields[3].text).empty()) {
    QrFields q;
    q.form = QrForm::toll;
    return q;
  }
  return {};
}

}  // namespace fapiao

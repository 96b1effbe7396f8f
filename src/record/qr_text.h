// What the QR code printed on an invoice says. The code repeats the
// invoice's key fields; its text comes in a few forms, told apart by their
// prefix, field count and host, never by position alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fapiao {

enum class QrForm {
  classic,        // 01,10|20,code,number,tax-exclusive amount,date,check code,CRC
  digital,        // 01,31|32,,number,tax-inclusive total,date,,hash
  railway,        // the fully digital layout with type 51
  air,            // the fully digital layout with type 61
  blockchain,     // Shenzhen's URL: number, total in fen, the check code ends its hash
  short_railway,  // older railway OFDs: 01,10,number,amount,date,hash (not read)
  toll,           // code,number,amount,YYYY-MM-DD,seller (not read)
  other_url,      // any other URL, such as a fiscal receipt's (not read)
  unknown,
};

// The fields of a QR text. Empty texts and no amount where the form holds
// none (or the form is not read: short_railway, toll, other_url).
struct QrFields {
  QrForm form = QrForm::unknown;
  std::string type_code;   // "10", "20", "31", "32", "51", "61"
  std::string code;        // 发票代码 (classic only)
  std::string number;      // 发票号码
  std::string date;        // YYYYMMDD
  std::string check_code;  // 校验码: classic in full, the blockchain form's hash tail
  // The amount in cents, and whether it is the tax-inclusive total (every
  // form but classic) or the tax-exclusive amount (classic).
  std::optional<long long> amount_cents;
  bool amount_inclusive = false;
  // The CRC field as printed, and whether it is CRC-16/UMTS of the text
  // before it (with or without the comma before it). A mismatch proves
  // nothing: some issuers write other checks there.
  std::string crc;
  bool crc_matches = false;
};

// True for the forms whose fields are read (classic, digital, railway, air,
// blockchain).
bool qr_form_is_read(QrForm form);

// The name of a form, for fapiao-inspect.
std::string_view qr_form_name(QrForm form);

// The column title of the amount the fields hold: 价税合计 where it is the
// tax-inclusive total, else 不含税金额.
std::string_view qr_amount_title(const QrFields& fields);

// Parses a QR text; form unknown (and no fields) when it is none of the
// forms above, or when a field of a read form is malformed (a number with
// letters, a date that is no date, an amount that is no amount): a text
// that does not read is never half believed.
QrFields parse_qr_text(std::string_view text);

// CRC-16/UMTS (poly 0x8005, init 0, no reflection, no final xor).
unsigned crc16_umts(std::string_view bytes);

}  // namespace fapiao

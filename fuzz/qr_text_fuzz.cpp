// Any text as the text of an invoice's QR code.
#include "fuzz_support.h"
#include "record/qr_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fapiao;
  const QrFields q = parse_qr_text(fuzz::bytes_of(data, size));
  // A form that is read has its number; one that is not read has no fields.
  if (qr_form_is_read(q.form) && q.number.empty()) __builtin_trap();
  if (!qr_form_is_read(q.form) && (q.amount_cents || !q.number.empty())) __builtin_trap();
  return 0;
}

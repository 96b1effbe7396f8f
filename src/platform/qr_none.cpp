// The decoder of a build without a barcode library: it finds no QR code, so
// every record is read from its text layer alone, as it was before QR codes
// were read.
#include "platform/qr.h"

namespace fapiao::qr {

std::optional<std::string> decode(const GrayView&, Kind) noexcept { return std::nullopt; }

unsigned long attempts_on_this_thread() noexcept { return 0; }

}  // namespace fapiao::qr

// Reading a QR code from pixels: the one adapter around the barcode library.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace fapiao::qr {

// The largest image handed to the decoder, in pixels. A QR printed on an
// invoice is at most a few hundred pixels a side and a page rendered to find
// one about four million; anything larger is refused unread, so that a
// hostile image costs neither time nor memory.
inline constexpr std::size_t kMaxPixels = std::size_t{4200} * 4200 / 4;
// Attempts the decoder makes on one image at most (pure, searched, enlarged,
// inverted): each is a few milliseconds at worst.
inline constexpr int kMaxAttempts = 4;

// Eight-bit gray pixels, row after row (`stride` bytes apart), 0 black.
struct GrayView {
  const unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// How an image is searched: a picture of the code alone (a QR image
// resource) is tried as such first and gets a white quiet zone; a rendered
// page is searched as it is.
enum class Kind { code_image, page };

// The text of the first QR code found, UTF-8; nothing when none decodes or
// the image is empty or above kMaxPixels. Never throws.
std::optional<std::string> decode(const GrayView& image, Kind kind) noexcept;

// How many decoder attempts the calling thread has made so far (tests check
// that a page of many images stays bounded).
unsigned long attempts_on_this_thread() noexcept;

}  // namespace fapiao::qr

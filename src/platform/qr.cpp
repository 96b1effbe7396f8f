#include "platform/qr.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

// Linux builds on Debian bookworm's zxing-cpp 1.4, the Windows build on the
// 2.3 it compiles itself: the version header's name and the options' type
// changed between them, what is asked for did not.
#if __has_include(<ZXing/Version.h>)
#include <ZXing/Version.h>
#else
#include <ZXing/ZXVersion.h>
#endif
#define ZX_USE_UTF8 1  // 1.4: text() as UTF-8
#include <ZXing/ReadBarcode.h>

namespace fapiao::qr {

namespace {

thread_local unsigned long attempts = 0;

// Small images are enlarged to about this many pixels a side: the finder
// patterns of a code at one pixel a module are found more surely.
constexpr int kEnlargeTo = 240;

struct Gray {
  std::vector<unsigned char> pixels;
  int width = 0;
  int height = 0;
};

// The image on a white border of `margin` pixels, each pixel `scale` times
// each way, optionally inverted.
Gray framed(const GrayView& in, int margin, int scale, bool invert) {
  Gray out;
  out.width = in.width * scale + 2 * margin;
  out.height = in.height * scale + 2 * margin;
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height),
                    255);
  for (int y = 0; y < in.height * scale; ++y) {
    const unsigned char* src = in.pixels + static_cast<std::ptrdiff_t>(y / scale) * in.stride;
    unsigned char* dst =
        out.pixels.data() + static_cast<std::size_t>(y + margin) * out.width + margin;
    for (int x = 0; x < in.width * scale; ++x) {
      const unsigned char v = src[x / scale];
      dst[x] = invert ? static_cast<unsigned char>(255 - v) : v;
    }
  }
  return out;
}

#if ZXING_VERSION_MAJOR >= 2
using Options = ZXing::ReaderOptions;
#else
using Options = ZXing::DecodeHints;
#endif

std::optional<std::string> read(const unsigned char* pixels, int width, int height, int stride,
                                bool pure) {
  ++attempts;
  Options hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryRotate(false);  // a QR code is found at any angle anyway
  hints.setIsPure(pure);
  hints.setTryHarder(!pure);
  hints.setMaxNumberOfSymbols(1);
#if ZXING_VERSION_MAJOR >= 2
  // As 1.4 reads: inverting is one of this adapter's counted attempts, and
  // the text is the code's bytes in their character set.
  hints.setTryInvert(false);
  hints.setTextMode(ZXing::TextMode::Plain);
#endif
  const ZXing::Result result = ZXing::ReadBarcode(
      ZXing::ImageView(pixels, width, height, ZXing::ImageFormat::Lum, stride), hints);
  if (!result.isValid() || result.text().empty()) return std::nullopt;
  return result.text();
}

std::optional<std::string> decode_code_image(const GrayView& in) {
  const int side = std::max(in.width, in.height);
  const int margin = std::max(8, side / 8);
  Gray plain = framed(in, margin, 1, false);
  if (auto text = read(plain.pixels.data(), plain.width, plain.height, plain.width, true))
    return text;
  if (auto text = read(plain.pixels.data(), plain.width, plain.height, plain.width, false))
    return text;
  const int scale = side < kEnlargeTo ? std::min(8, (kEnlargeTo + side - 1) / side) : 1;
  if (scale > 1) {
    Gray big = framed(in, margin * scale, scale, false);
    if (auto text = read(big.pixels.data(), big.width, big.height, big.width, false)) return text;
  }
  // Light modules on a dark ground.
  Gray inverted = framed(in, margin * scale, scale, true);
  return read(inverted.pixels.data(), inverted.width, inverted.height, inverted.width, false);
}

}  // namespace

std::optional<std::string> decode(const GrayView& image, Kind kind) noexcept {
  if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 ||
      image.stride < image.width)
    return std::nullopt;
  if (static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) > kMaxPixels)
    return std::nullopt;
  try {
    if (kind == Kind::code_image) return decode_code_image(image);
    return read(image.pixels, image.width, image.height, image.stride, false);
  } catch (const std::exception&) {
    return std::nullopt;  // out of memory, or the library gave up
  }
}

unsigned long attempts_on_this_thread() noexcept { return attempts; }

}  // namespace fapiao::qr

// Turning the images a page paints, an image file, or the rendered page into
// gray pixels for the QR decoder.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdf/collector.h"
#include "platform/qr.h"

namespace fapiao::pdf::detail {

// ---- engine calls: plain C-style helpers, no C++ objects inside fz_try ----

// The image's pixels in gray (with alpha when it has any), or a stencil's
// alpha alone; null when the image cannot be decoded.
fz_pixmap* gray_pixmap(fz_context* ctx, fz_image* image) {
  fz_pixmap* pix = nullptr;
  fz_pixmap* gray = nullptr;
  fz_var(pix);
  fz_var(gray);
  fz_try(ctx) {
    pix = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
    if (pix->colorspace == nullptr || fz_colorspace_is_gray(ctx, pix->colorspace)) {
      gray = pix;
      pix = nullptr;
    } else {
      gray = fz_convert_pixmap(ctx, pix, fz_device_gray(ctx), nullptr, nullptr,
                               fz_default_color_params, 1);
    }
  }
  fz_always(ctx) { fz_drop_pixmap(ctx, pix); }
  fz_catch(ctx) {
    fz_drop_pixmap(ctx, gray);
    gray = nullptr;
  }
  return gray;
}

fz_image* image_from_bytes(fz_context* ctx, const unsigned char* data, std::size_t size) {
  fz_buffer* buffer = nullptr;
  fz_image* image = nullptr;
  fz_var(buffer);
  fz_var(image);
  fz_try(ctx) {
    buffer = fz_new_buffer_from_copied_data(ctx, data, size);
    image = fz_new_image_from_buffer(ctx, buffer);
  }
  fz_always(ctx) { fz_drop_buffer(ctx, buffer); }
  fz_catch(ctx) { image = nullptr; }
  return image;
}

fz_pixmap* render_gray(fz_context* ctx, fz_page* page, float scale) {
  fz_pixmap* pix = nullptr;
  fz_var(pix);
  fz_try(ctx) {
    pix = fz_new_pixmap_from_page(ctx, page, fz_scale(scale, scale), fz_device_gray(ctx), 0);
  }
  fz_catch(ctx) { pix = nullptr; }
  return pix;
}

namespace {

fz_rect page_bounds(fz_context* ctx, fz_page* page) {
  fz_rect r = fz_empty_rect;
  fz_try(ctx) { r = fz_bound_page(ctx, page); }
  fz_catch(ctx) { r = fz_empty_rect; }
  return r;
}

}  // namespace

// 0 black ... 255 white, as the decoder wants it: a stencil's ink is where
// its alpha is set, and a translucent image lies over white paper.
std::vector<unsigned char> on_white(const fz_pixmap* pix, const fz_pixmap* soft_mask) {
  const int w = pix->w, h = pix->h, n = pix->n;
  std::vector<unsigned char> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const bool stencil = pix->colorspace == nullptr;
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = pix->samples + static_cast<std::ptrdiff_t>(y) * pix->stride;
    const unsigned char* mrow = nullptr;
    if (soft_mask != nullptr)
      mrow =
          soft_mask->samples +
          static_cast<std::ptrdiff_t>(static_cast<long>(y) * soft_mask->h / h) * soft_mask->stride;
    for (int x = 0; x < w; ++x) {
      const unsigned char* px = row + static_cast<std::ptrdiff_t>(x) * n;
      int value = 0;
      if (stencil) {
        value = 255 - px[n - 1];
      } else {
        // Gray with premultiplied alpha: the paper shows where alpha is low.
        const int alpha = pix->alpha ? px[n - 1] : 255;
        value = px[0] + (255 - alpha);
        if (mrow != nullptr) {
          // A soft mask loads as gray levels or as alpha alone.
          const int channel = soft_mask->colorspace != nullptr ? 0 : soft_mask->n - 1;
          const int m = mrow[static_cast<std::ptrdiff_t>(static_cast<long>(x) * soft_mask->w / w) *
                                 soft_mask->n +
                             channel];
          value = 255 - (255 - std::min(value, 255)) * m / 255;
        }
      }
      out[static_cast<std::size_t>(y) * w + x] = static_cast<unsigned char>(std::min(value, 255));
    }
  }
  return out;
}

namespace {

std::optional<std::string> decode_image(fz_context* ctx, fz_image* image) {
  if (image == nullptr || image->w <= 0 || image->h <= 0) return std::nullopt;
  if (static_cast<std::size_t>(image->w) * static_cast<std::size_t>(image->h) > qr::kMaxPixels)
    return std::nullopt;
  Pixmap pix{ctx, gray_pixmap(ctx, image)};
  if (pix.pix == nullptr) return std::nullopt;
  Pixmap mask{ctx, nullptr};
  if (image->mask != nullptr &&
      static_cast<std::size_t>(image->mask->w) * static_cast<std::size_t>(image->mask->h) <=
          qr::kMaxPixels) {
    mask.pix = gray_pixmap(ctx, image->mask);
  }
  const std::vector<unsigned char> gray = on_white(pix.pix, mask.pix);
  return qr::decode({gray.data(), pix.pix->w, pix.pix->h, pix.pix->w}, qr::Kind::code_image);
}

}  // namespace

std::optional<page::QrCode> decode_candidates(fz_context* ctx,
                                              const std::vector<QrCandidate>& candidates) noexcept {
  try {
    for (const QrCandidate& c : candidates) {
      if (auto text = decode_image(ctx, c.image))
        return page::QrCode{std::move(*text), c.inline_image ? "inline image" : "image"};
    }
  } catch (...) {
    // Out of memory while converting: the page simply has no QR code read.
  }
  return std::nullopt;
}

std::optional<std::string> decode_image_bytes(fz_context* ctx, std::string_view bytes) noexcept {
  try {
    Image image{ctx, image_from_bytes(ctx, reinterpret_cast<const unsigned char*>(bytes.data()),
                                      bytes.size())};
    return decode_image(ctx, image.image);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::string> decode_rendered(fz_context* ctx, fz_page* page) noexcept {
  try {
    const fz_rect bounds = page_bounds(ctx, page);
    const double w = bounds.x1 - bounds.x0, h = bounds.y1 - bounds.y0;
    if (!(w > 0 && h > 0)) return std::nullopt;
    for (const double dpi : {150.0, 200.0}) {
      // A page too large for the decoder's budget is rendered smaller.
      double scale = dpi / 72;
      const double pixels = w * scale * h * scale;
      if (pixels > static_cast<double>(qr::kMaxPixels))
        scale *= std::sqrt(static_cast<double>(qr::kMaxPixels) / pixels) * 0.99;
      Pixmap pix{ctx, render_gray(ctx, page, static_cast<float>(scale))};
      if (pix.pix == nullptr || pix.pix->n != 1) continue;
      if (auto text = qr::decode(
              {pix.pix->samples, pix.pix->w, pix.pix->h, static_cast<int>(pix.pix->stride)},
              qr::Kind::page))
        return text;
      if (scale < dpi / 72) break;  // the budget allows no finer rendering
    }
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace fapiao::pdf::detail

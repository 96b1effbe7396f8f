// A scanned page's pixels: an image file decoded and turned upright, or a
// PDF page that is only a picture rendered, in gray and within a pixel budget.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pdf/collector.h"
#include "platform/pdf/engine.h"
#include "util/error.h"

namespace fapiao::pdf {

namespace {

constexpr const char* kStep = "读取图片";

// Flips left to right.
void flip_x(GrayImage& image) {
  for (int y = 0; y < image.height; ++y) {
    auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    std::reverse(row, row + image.width);
  }
}

// Turns by a quarter anticlockwise `quarters` times.
void turn(GrayImage& image, int quarters) {
  quarters = ((quarters % 4) + 4) % 4;
  if (quarters == 0) return;
  const int w = image.width, h = image.height;
  std::vector<unsigned char> out(image.pixels.size());
  const auto at = [&](int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                        static_cast<std::size_t>(x)];
  };
  if (quarters == 2) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        out[static_cast<std::size_t>(h - 1 - y) * w + static_cast<std::size_t>(w - 1 - x)] =
            at(x, y);
    image.pixels = std::move(out);
    return;
  }
  // A quarter turn: the new image is h wide and w high.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t nx =
          quarters == 1 ? static_cast<std::size_t>(y) : static_cast<std::size_t>(h - 1 - y);
      const std::size_t ny =
          quarters == 1 ? static_cast<std::size_t>(w - 1 - x) : static_cast<std::size_t>(x);
      out[ny * static_cast<std::size_t>(h) + nx] = at(x, y);
    }
  image.pixels = std::move(out);
  std::swap(image.width, image.height);
}

// MuPDF's orientation (fz_image_orientation): 1-4 turn by 0-3 quarters
// anticlockwise, 5-8 the same after a flip left to right.
void upright(GrayImage& image, int orientation) {
  if (orientation < 1 || orientation > 8) return;
  if (orientation >= 5) flip_x(image);
  turn(image, (orientation - 1) % 4);
}

uint8_t orientation_of(fz_context* ctx, fz_image* image) {
  volatile uint8_t o = 0;
  fz_try(ctx) { o = fz_image_orientation(ctx, image); }
  fz_catch(ctx) { o = 0; }
  return o;
}

GrayImage from_pixmap(const fz_pixmap* pix) {
  GrayImage out;
  out.pixels = detail::on_white(pix, nullptr);
  out.width = pix->w;
  out.height = pix->h;
  return out;
}

}  // namespace

GrayImage decode_scan_image(std::string_view bytes, const std::string& name) {
  detail::ReadingShared turn_to_read;
  detail::Engine& engine = detail::shared_engine(detail::Limits{}.memory_cap);
  struct Forget {
    detail::Engine& e;
    ~Forget() { e.forget_document(); }
  } forget{engine};
  fz_context* ctx = engine.ctx();
  detail::Image image{
      ctx, detail::image_from_bytes(ctx, reinterpret_cast<const unsigned char*>(bytes.data()),
                                    bytes.size())};
  if (image.image == nullptr || image.image->w <= 0 || image.image->h <= 0)
    throw StopError(kStep, "图片无法解码（文件已损坏，或不是JPEG、PNG、TIFF、BMP图片）", name);
  const auto pixels =
      static_cast<std::size_t>(image.image->w) * static_cast<std::size_t>(image.image->h);
  if (pixels > kMaxScanPixels)
    throw StopError(ErrorKind::limit, kStep,
                    "图片有 " + std::to_string(image.image->w) + "×" +
                        std::to_string(image.image->h) + " 像素，超过 " +
                        std::to_string(kMaxScanPixels / 1'000'000) + " 百万像素的上限，未读取",
                    name);
  detail::Pixmap pix{ctx, detail::gray_pixmap(ctx, image.image)};
  if (pix.pix == nullptr) {
    if (engine.memory_exhausted())
      throw StopError(ErrorKind::limit, kStep, "解码图片所需内存超过上限", name);
    throw StopError(kStep, "图片无法解码（文件已损坏）", name);
  }
  GrayImage out = from_pixmap(pix.pix);
  int xres = 0, yres = 0;
  fz_image_resolution(image.image, &xres, &yres);
  upright(out, orientation_of(ctx, image.image));
  // The file's own resolution where it is a scanner's; the default a camera
  // or a screenshot leaves says nothing of the paper.
  out.dpi = xres >= 100 && xres <= 1200 ? xres : 0;
  return out;
}

namespace detail {

std::optional<GrayImage> render_scan(fz_context* ctx, fz_page* page, double dpi) noexcept {
  try {
    fz_rect bounds = fz_empty_rect;
    fz_try(ctx) { bounds = fz_bound_page(ctx, page); }
    fz_catch(ctx) { return std::nullopt; }
    const double w = bounds.x1 - bounds.x0, h = bounds.y1 - bounds.y0;
    if (!(w > 0 && h > 0)) return std::nullopt;
    double scale = dpi / 72;
    const double pixels = w * scale * h * scale;
    if (pixels > static_cast<double>(kMaxScanPixels))
      scale *= std::sqrt(static_cast<double>(kMaxScanPixels) / pixels) * 0.99;
    Pixmap pix{ctx, render_gray(ctx, page, static_cast<float>(scale))};
    if (pix.pix == nullptr || pix.pix->n != 1) return std::nullopt;
    GrayImage out = from_pixmap(pix.pix);
    out.dpi = scale * 72;
    return out;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace detail

}  // namespace fapiao::pdf

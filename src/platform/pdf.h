// The PDF adapter: the pages of a PDF file as page::Page values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page/page.h"
#include "platform/gray_image.h"

namespace fapiao::pdf {

// A document's embedded files (its EmbeddedFiles name tree) are read while it
// is open, the name from the file specification's UF, else F. Only small
// files are kept, so that a hostile or merely large attachment costs neither
// memory nor the run: at most kMaxEmbeddedFiles files, each at most
// kMaxEmbeddedFileSize bytes once decoded and all together at most
// kMaxEmbeddedTotal; a file beyond a cap, or one whose stream cannot be
// decoded, is listed without bytes (page::EmbeddedFile::skipped).
inline constexpr std::size_t kMaxEmbeddedFiles = 64;
inline constexpr std::size_t kMaxEmbeddedFileSize = std::size_t{4} << 20;  // 4 MiB
inline constexpr std::size_t kMaxEmbeddedTotal = std::size_t{16} << 20;    // 16 MiB

// Of the square images a page paints (20 to 300 pt a side, at least 21 px),
// at most this many are decoded in search of its QR code, those placed and
// sized like an invoice's QR first: a page of fifty images costs a few.
inline constexpr std::size_t kMaxQrImagesTried = 6;

// Opens `path` with the empty password, interprets its first page and closes
// it again. The page's QR code (page::Page::qr) is looked for among the
// images the page paints, in the same run. Throws StopError (naming the file) when the file cannot
// be opened or repaired, needs a password, or has no page; when it is no regular file or larger
// than 64 MiB (it is read whole first); and when opening, repairing and interpreting the page take
// longer than the page's budget.
page::Page load_first_page(const std::string& path);
// The same for a file held in memory; `name` is used in error messages.
page::Page load_first_page_from_memory(std::string_view bytes, const std::string& name);

// Frees the PDF engine the calling thread read with (a MuPDF context with its
// fonts, a few MB). A thread that read files calls it before it ends; the
// next file it reads would get a fresh engine.
void end_reading_thread();

// Pages 2, 3, ... of a file, at most `max` of them, as far as the file has
// them and they can be loaded (a page that cannot be loaded ends the list).
// The file is opened again: only a reader that needs more than the first page
// (a goods list continued on list pages) asks for them. The limits of one page
// hold for each.
std::vector<page::Page> load_later_pages(const std::string& path, int max);
std::vector<page::Page> load_later_pages_from_memory(std::string_view bytes,
                                                     const std::string& name, int max);

// The first page rendered in gray (150 dpi, then 200) and searched for a QR
// code: for a page whose code is drawn as paths or scanned, when its images
// gave none. Costs a few milliseconds; nothing when the file cannot be read.
std::optional<page::QrCode> find_qr_by_rendering(std::string_view bytes) noexcept;

// The QR code in an image file (PNG, JPEG, JBIG2, ...): an OFD's image
// resource. Nothing when the image cannot be decoded or holds no code.
std::optional<std::string> decode_qr_image(std::string_view bytes) noexcept;

// The most pixels a scanned page may have (an A4 page at 600 dpi has 35
// million): a larger image, or a header that claims one, is refused before
// its pixels are decoded, so that neither memory nor time runs away.
inline constexpr std::size_t kMaxScanPixels = 40'000'000;

// An image file (JPEG, PNG, TIFF's first page, BMP) as gray pixels, turned as
// its EXIF orientation asks. Throws StopError naming `name`: of kind limit
// above kMaxScanPixels, of kind format when the image cannot be decoded.
GrayImage decode_scan_image(std::string_view bytes, const std::string& name);

// The first page of a PDF rendered in gray at `dpi` (less where the page
// would pass kMaxScanPixels): a page that is only a picture. Nothing when
// the file cannot be rendered.
std::optional<GrayImage> render_first_page_gray(std::string_view bytes, double dpi) noexcept;

}  // namespace fapiao::pdf

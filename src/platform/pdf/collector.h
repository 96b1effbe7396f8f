// What one interpretation of a page collects, and the graphics state that
// the content stream set (colours and fonts "as set", which the device alone
// cannot see). Shared by the operator hooks and the device.
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page/seen.h"
#include "page/shapes.h"
#include "platform/pdf.h"
#include "platform/pdf/float_text.h"
#include "platform/pdf/glyph_unicode.h"
#include "platform/pdf/limits.h"
#include "util/error.h"

namespace fapiao::pdf::detail {

// Length of a PDF array; 0 when the object is damaged or not an array.
int array_length(fz_context* ctx, pdf_obj* array);

// A font as selected by Tf: MuPDF's description plus what the boxes need.
// Widths as the file writes them, for codes lo..hi, in thousandths.
struct WidthRange {
  int lo = 0, hi = 0;
  double width = 0;
};

struct FontState {
  pdf_font_desc* desc = nullptr;  // a kept reference
  float descent = 0;              // in units of the font size, negative
  std::string name;
  int page_font = -1;  // index of the name in page::Page::char_fonts
  // MuPDF keeps widths as whole thousandths; these are the file's own (sorted
  // by lo), so that fractional widths do not drift along a line.
  std::vector<WidthRange> widths;
};

struct GraphicsState {
  page::Color fill;
  page::Color stroke;
  int font = -1;  // index into Collector::fonts
  float font_size = 0;
  int render = 0;  // the text render mode (Tr)
};

// One glyph shown by Tj / TJ / ' / ", waiting for the device to receive it.
struct QueuedGlyph {
  int gid = 0;
  float advance = 0;  // in units of the font size
  // How far MuPDF's pen is behind the file's widths at this glyph, in text
  // space units, and the font size the glyph was shown with.
  double shift = 0;
  float size = 0;
  int font = -1;
  int fill = -1;   // index into page::Page::char_fills
  int render = 0;  // the text render mode it was shown with
};

// The processor operators this layer wraps, as MuPDF's run processor set them.
struct OriginalOps {
  void (*op_q)(fz_context*, pdf_processor*) = nullptr;
  void (*op_Q)(fz_context*, pdf_processor*) = nullptr;
  void (*op_Tf)(fz_context*, pdf_processor*, const char*, pdf_font_desc*, float) = nullptr;
  void (*op_Tr)(fz_context*, pdf_processor*, int) = nullptr;
  void (*op_TJ)(fz_context*, pdf_processor*, pdf_obj*) = nullptr;
  void (*op_Tj)(fz_context*, pdf_processor*, char*, size_t) = nullptr;
  void (*op_squote)(fz_context*, pdf_processor*, char*, size_t) = nullptr;
  void (*op_dquote)(fz_context*, pdf_processor*, float, float, char*, size_t) = nullptr;
  void (*op_G)(fz_context*, pdf_processor*, float) = nullptr;
  void (*op_g)(fz_context*, pdf_processor*, float) = nullptr;
  void (*op_RG)(fz_context*, pdf_processor*, float, float, float) = nullptr;
  void (*op_rg)(fz_context*, pdf_processor*, float, float, float) = nullptr;
  void (*op_K)(fz_context*, pdf_processor*, float, float, float, float) = nullptr;
  void (*op_k)(fz_context*, pdf_processor*, float, float, float, float) = nullptr;
  void (*op_SC_color)(fz_context*, pdf_processor*, int, float*) = nullptr;
  void (*op_sc_color)(fz_context*, pdf_processor*, int, float*) = nullptr;
  void (*op_SC_pattern)(fz_context*, pdf_processor*, const char*, pdf_pattern*, int,
                        float*) = nullptr;
  void (*op_sc_pattern)(fz_context*, pdf_processor*, const char*, pdf_pattern*, int,
                        float*) = nullptr;
  void (*op_SC_shade)(fz_context*, pdf_processor*, const char*, fz_shade*) = nullptr;
  void (*op_sc_shade)(fz_context*, pdf_processor*, const char*, fz_shade*) = nullptr;
  void (*op_Do_form)(fz_context*, pdf_processor*, const char*, pdf_obj*, pdf_obj*) = nullptr;
  void (*op_BT)(fz_context*, pdf_processor*) = nullptr;
  void (*op_Td)(fz_context*, pdf_processor*, float, float) = nullptr;
  void (*op_TD)(fz_context*, pdf_processor*, float, float) = nullptr;
  void (*op_Tm)(fz_context*, pdf_processor*, float, float, float, float, float, float) = nullptr;
  void (*op_Tstar)(fz_context*, pdf_processor*) = nullptr;
  void (*op_m)(fz_context*, pdf_processor*, float, float) = nullptr;
  void (*op_l)(fz_context*, pdf_processor*, float, float) = nullptr;
  void (*op_re)(fz_context*, pdf_processor*, float, float, float, float) = nullptr;
  void (*op_BI)(fz_context*, pdf_processor*, fz_image*, const char*) = nullptr;
};

// An image the page paints that may be its QR code, kept (with a reference)
// until the run is over. `box` is where it lands on the page, in points.
struct QrCandidate {
  fz_image* image = nullptr;
  fz_rect box{};
  bool mask = false;          // painted as a stencil (ink where the mask is set)
  bool inline_image = false;  // BI ... ID ... EI in the content stream
  int rank = 0;               // lower first: size and place like an invoice's QR
};

// How the device was asked to draw a text: painted (filled or stroked), as
// a clip (render modes 4-7, and text painted with a pattern or shading), or
// not at all (render mode 3).
enum class TextCall { paint, clip, ignore };

// At most this many QR candidates are kept from a page, and at most
// kMaxQrImagesTried of them are decoded.
inline constexpr std::size_t kMaxQrKept = 16;

class Collector {
 public:
  Collector(fz_context* ctx, Limits limits);
  ~Collector();
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  page::Page page;
  fz_cookie cookie{};
  OriginalOps original;

  // Why collection stopped early (empty while all is well), and whether a
  // limit was reached or memory ran out. Once set, the interpreter is asked
  // to abort.
  const std::string& failure() const { return failure_; }
  ErrorKind failure_kind() const { return failure_kind_; }
  void fail(const char* why, ErrorKind kind = ErrorKind::limit) noexcept;
  // Counts work and stops the run when the time budget is spent.
  void tick() noexcept;
  // A sub-path the content draws (m, re): counted as it is built, so that a
  // path of millions of pieces stops at the object cap before it is painted.
  void count_drawn_subpath() noexcept;

  // Graphics state, driven by the operator hooks. None of these throw.
  GraphicsState& state() noexcept { return states_.back(); }
  void save() noexcept;
  void restore() noexcept;
  // A form XObject starts with no colours set and its own resources.
  void enter_form(pdf_obj* resources) noexcept;
  void leave_form() noexcept;
  void set_fill(page::Color c) noexcept;
  void set_stroke(page::Color c) noexcept;
  void select_font(const char* name, pdf_font_desc* desc, float size) noexcept;
  void set_render(int mode) noexcept { state().render = mode; }
  // A text positioning operator: the pen is where the file says again.
  void new_text_line() noexcept { line_shift_ = 0; }
  void queue_string(const unsigned char* bytes, std::size_t len) noexcept;
  void queue_array(pdf_obj* array) noexcept;
  void set_page_resources(pdf_obj* resources) noexcept;

  // Driven by the device. `ink` is how the colour painted shows on white
  // (for a path, of its fill).
  // `opaque`: painted at full alpha (a fill that hides what lies under it).
  void paint_path(const fz_path* path, fz_matrix ctm, bool stroke, bool fill, page::Ink ink,
                  bool opaque) noexcept;
  void show_text(const fz_text* text, fz_matrix ctm, TextCall call, page::Ink ink) noexcept;
  void paint_image(fz_image* image, fz_matrix ctm, bool mask, page::Ink ink) noexcept;
  // A shading painted over the clip in force.
  void paint_shade() noexcept;
  // The clips in force, as their bounding boxes; a soft mask's content is
  // not painted on the page.
  void push_clip(fz_rect box) noexcept;
  void pop_clip() noexcept;
  void begin_mask() noexcept;
  void end_mask() noexcept;
  // A transparency group: one blended or of less than full alpha lets what
  // lies under its fills show through.
  void begin_group(bool translucent) noexcept;
  void end_group() noexcept;
  fz_rect clip_box() const noexcept {
    return clips_.empty() ? fz_infinite_rect : clips_.back().box;
  }
  // What decides which characters are seen (page/seen.h), once the run is over.
  page::Inking take_inking();
  // Set by the hook on BI while the inline image is painted.
  bool painting_inline = false;
  // The images kept as QR candidates, in the order they should be tried.
  std::vector<QrCandidate> qr_candidates() const;

 private:
  bool count_object() noexcept;
  // `glyph` is the span's text matrix in page space.
  void add_glyph(const fz_text_span& span, const fz_text_item& item, fz_matrix ctm, fz_matrix glyph,
                 TextCall call, page::Ink ink);
  bool take_queued(int gid, QueuedGlyph& out);
  void add_area(fz_rect box, bool backdrop, bool cover);
  page::Ink glyph_ink(const QueuedGlyph* queued, TextCall call, page::Ink ink,
                      const page::Char& ch) const;
  // Index of the current fill colour in page.char_fills (added once per change).
  int current_fill();
  // Index of a font name in page.char_fonts.
  int font_index(const char* name);

  fz_context* ctx_;
  Limits limits_;
  std::chrono::steady_clock::time_point deadline_;
  unsigned ticks_ = 0;
  std::size_t objects_ = 0;
  std::size_t drawn_subpaths_ = 0;
  std::string failure_;
  ErrorKind failure_kind_ = ErrorKind::limit;

  std::vector<GraphicsState> states_;
  std::size_t lost_saves_ = 0;  // saves beyond max_state_depth, counted only
  std::vector<pdf_obj*> resources_;
  std::vector<FontState> fonts_;
  // Glyphs shown but not yet received by the device: queue_[queue_head_..].
  std::vector<QueuedGlyph> queue_;
  std::size_t queue_head_ = 0;
  double line_shift_ = 0;
  FloatToDouble coord_;
  std::vector<page::PathOp> path_ops_;  // the path being painted, in text space

  // The same path or text may reach the device twice (fill then stroke, or
  // show then clip); a kept reference makes the pointer a safe identity.
  fz_path* last_path_ = nullptr;
  std::size_t last_path_from_[3] = {0, 0, 0};
  fz_text* last_text_ = nullptr;
  std::size_t last_text_from_ = 0;  // its first character in page.chars
  std::vector<QrCandidate> qr_;

  GlyphUnicode glyph_unicode_;
  std::vector<page::Ink> inks_;  // one per character of page.chars
  std::vector<page::PaintedArea> areas_;
  bool page_image_ = false;
  struct Clip {
    fz_rect box;
    bool mask = false;  // a soft mask: what it lets through may be faint
  };
  std::vector<Clip> clips_;
  std::size_t lost_clips_ = 0;  // pushed beyond max_state_depth, counted only
  int in_mask_ = 0;
  std::size_t masks_in_force_ = 0;
  std::vector<bool> groups_;  // open groups: translucent or not
  std::size_t lost_groups_ = 0;
  std::size_t translucent_groups_ = 0;
};

// The collector the hooks of the interpretation in progress report to.
Collector* current_collector() noexcept;
class CurrentCollector {
 public:
  explicit CurrentCollector(Collector& c);
  ~CurrentCollector();
  CurrentCollector(const CurrentCollector&) = delete;
  CurrentCollector& operator=(const CurrentCollector&) = delete;
};

// Installs the hooks on a freshly made run processor (operator_hooks.cpp).
void install_hooks(pdf_processor* proc, Collector& c);
// A device that reports paths and text to the collector (device.cpp).
fz_device* new_collector_device(fz_context* ctx, Collector& c);

// Facts about a font resource that MuPDF's description lacks (font_facts.cpp).
struct FontFacts {
  bool found = false;
  float descent = 0;  // in units of the font size, negative
  std::string name;
  std::vector<WidthRange> widths;
};
FontFacts read_font_facts(fz_context* ctx, pdf_obj* resources, const char* name) noexcept;

// Pixels of the engine (qr_image.cpp). An image's pixels in gray (with alpha
// when it has any), or a stencil's alpha alone; null when it cannot be decoded.
fz_pixmap* gray_pixmap(fz_context* ctx, fz_image* image);
// An image file's image; null when the bytes are no image the engine knows.
fz_image* image_from_bytes(fz_context* ctx, const unsigned char* data, std::size_t size);
// The page rendered in gray at `scale` points to the pixel; null on failure.
fz_pixmap* render_gray(fz_context* ctx, fz_page* page, float scale);
// 0 black ... 255 white: a stencil's ink where its alpha is set, a
// translucent image over white paper, under its soft mask when it has one.
std::vector<unsigned char> on_white(const fz_pixmap* pix, const fz_pixmap* soft_mask);

struct Pixmap {
  fz_context* ctx;
  fz_pixmap* pix;
  ~Pixmap() { fz_drop_pixmap(ctx, pix); }
};
struct Image {
  fz_context* ctx;
  fz_image* image;
  ~Image() { fz_drop_image(ctx, image); }
};

// The first QR candidate that decodes, with where it was found (qr_image.cpp).
std::optional<page::QrCode> decode_candidates(fz_context* ctx,
                                              const std::vector<QrCandidate>& candidates) noexcept;
// The QR code of an image in a file of its own (PNG, JPEG, JBIG2 ...).
std::optional<std::string> decode_image_bytes(fz_context* ctx, std::string_view bytes) noexcept;
// The page rendered in gray at `dpi`, less where kMaxScanPixels asks (scan_image.cpp).
std::optional<GrayImage> render_scan(fz_context* ctx, fz_page* page, double dpi) noexcept;
// The QR code found on the page rendered in gray at 150, then 200 dpi.
std::optional<std::string> decode_rendered(fz_context* ctx, fz_page* page) noexcept;

}  // namespace fapiao::pdf::detail

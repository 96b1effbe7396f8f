#include "platform/pdf/collector.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "page/shapes.h"
#include "platform/pdf/float_text.h"
#include "platform/qr.h"
#include "util/text.h"

namespace fapiao::pdf::detail {

namespace {

thread_local Collector* g_current = nullptr;

// Text-space walk of a path into our operators; points are transformed later.
struct PathWalk {
  std::vector<page::PathOp>& ops;  // the collector's, reused from path to path
  std::size_t room;                // sub-paths the object cap still allows
  bool failed = false;
  bool too_many = false;
};

template <typename F>
void guarded(void* arg, F&& f) noexcept {
  auto* walk = static_cast<PathWalk*>(arg);
  if (walk->failed) return;
  try {
    f(*walk);
  } catch (...) {
    walk->failed = true;
  }
}

// Counted while walking: a path's pieces stop at the cap, not after all of
// them were converted.
void walk_moveto(fz_context*, void* arg, float x, float y) {
  guarded(arg, [&](PathWalk& w) {
    if (w.room == 0) {
      w.failed = w.too_many = true;
      return;
    }
    --w.room;
    w.ops.push_back({'m', {{{x, y}}}, 1});
  });
}
void walk_lineto(fz_context*, void* arg, float x, float y) {
  guarded(arg, [&](PathWalk& w) { w.ops.push_back({'l', {{{x, y}}}, 1}); });
}
void walk_curveto(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3,
                  float y3) {
  guarded(arg, [&](PathWalk& w) { w.ops.push_back({'c', {{{x1, y1}, {x2, y2}, {x3, y3}}}, 3}); });
}
void walk_curvetov(fz_context*, void* arg, float x2, float y2, float x3, float y3) {
  guarded(arg, [&](PathWalk& w) { w.ops.push_back({'v', {{{x2, y2}, {x3, y3}}}, 2}); });
}
void walk_curvetoy(fz_context*, void* arg, float x1, float y1, float x3, float y3) {
  guarded(arg, [&](PathWalk& w) { w.ops.push_back({'y', {{{x1, y1}, {x3, y3}}}, 2}); });
}
void walk_closepath(fz_context*, void* arg) {
  guarded(arg, [&](PathWalk& w) { w.ops.push_back({'h', {}, 0}); });
}

const fz_path_walker kWalker = {walk_moveto, walk_lineto,   walk_curveto,  walk_closepath,
                                nullptr,     walk_curvetov, walk_curvetoy, nullptr};

// The engine's own advance of a glyph; 0 when it cannot tell.
float engine_advance(fz_context* ctx, fz_font* font, int gid, int wmode) {
  float advance = 0;
  fz_var(advance);
  fz_try(ctx) { advance = fz_advance_glyph(ctx, font, gid, wmode); }
  fz_catch(ctx) { advance = 0; }
  return advance;
}

// The string element `i` of a TJ array, if it is one.
bool array_string(fz_context* ctx, pdf_obj* array, int i, const unsigned char** bytes,
                  std::size_t* len) {
  bool ok = false;
  fz_var(ok);
  fz_try(ctx) {
    pdf_obj* item = pdf_array_get(ctx, array, i);
    if (pdf_is_string(ctx, item)) {
      *bytes = reinterpret_cast<const unsigned char*>(pdf_to_str_buf(ctx, item));
      *len = pdf_to_str_len(ctx, item);
      ok = true;
    }
  }
  fz_catch(ctx) { ok = false; }
  return ok;
}

std::optional<double> file_width_of(const std::vector<WidthRange>& widths, int cid) {
  auto it = std::upper_bound(widths.begin(), widths.end(), cid,
                             [](int c, const WidthRange& r) { return c < r.lo; });
  if (it == widths.begin()) return std::nullopt;
  --it;
  if (cid > it->hi) return std::nullopt;
  return it->width;
}

page::Pt to_page(fz_point p, fz_matrix ctm, FloatToDouble& coord) {
  const fz_point q = fz_transform_point(p, ctm);
  return {coord(q.x), coord(q.y)};
}

// Drawn along the x axis, the right way up, without skew: the glyph matrix
// is a positive scale. A tolerance absorbs rounding in computed matrices.
bool is_upright(fz_matrix m) {
  const float scale = std::max(std::fabs(m.a), std::fabs(m.d));
  const float eps = scale * 1e-4f;
  return m.a > 0 && m.d > 0 && std::fabs(m.b) <= eps && std::fabs(m.c) <= eps;
}

}  // namespace

int array_length(fz_context* ctx, pdf_obj* array) {
  int n = 0;
  fz_var(n);
  fz_try(ctx) { n = pdf_array_len(ctx, array); }
  fz_catch(ctx) { n = 0; }
  return n;
}

Collector* current_collector() noexcept { return g_current; }
CurrentCollector::CurrentCollector(Collector& c) { g_current = &c; }
CurrentCollector::~CurrentCollector() { g_current = nullptr; }

Collector::Collector(fz_context* ctx, Limits limits)
    : ctx_(ctx),
      limits_(limits),
      deadline_(std::chrono::steady_clock::now() + limits.max_time),
      states_(1),
      glyph_unicode_(ctx) {}

Collector::~Collector() {
  for (FontState& f : fonts_) pdf_drop_font(ctx_, f.desc);
  fz_drop_path(ctx_, last_path_);
  fz_drop_text(ctx_, last_text_);
  for (QrCandidate& q : qr_) fz_drop_image(ctx_, q.image);
}

namespace {

// Where an invoice prints its QR: 50-90 pt a side, top left (most) or at the
// right, mid-height (railway tickets). Seals and logos are square too and
// come first on some pages.
int qr_rank(const fz_rect& box, const page::Page& page) {
  const double side = std::max(box.x1 - box.x0, box.y1 - box.y0);
  const double cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
  const double w = page.width > 0 ? page.width : 595, h = page.height > 0 ? page.height : 842;
  const bool usual_size = side >= 45 && side <= 95;
  const bool top_left = cx < w * 0.4 && cy > h * 0.55;
  const bool right_middle = cx > w * 0.6 && cy > h * 0.25 && cy < h * 0.75;
  return (usual_size ? 0 : 2) + (top_left || right_middle ? 0 : 1);
}

}  // namespace

void Collector::paint_image(fz_image* image, fz_matrix ctm, bool mask, page::Ink ink) noexcept {
  tick();
  if (image == nullptr) return;
  const fz_rect box = fz_transform_rect(fz_unit_rect, ctm);
  try {
    // A stencil shows in its colour; an image is taken to show, whatever
    // its pixels: white text over it may be seen.
    if (!mask || ink == page::Ink::shown) add_area(box, true, false);
  } catch (...) {
    fail("内存不足", ErrorKind::system);
    return;
  }
  const fz_rect shown = fz_intersect_rect(box, clip_box());
  const double page_area = page.width * page.height;
  if (!mask && !fz_is_empty_rect(shown) && page_area > 0 &&
      static_cast<double>(shown.x1 - shown.x0) * (shown.y1 - shown.y0) >= 0.5 * page_area)
    page_image_ = true;
  if (qr_.size() >= kMaxQrKept) return;
  const double bw = box.x1 - box.x0, bh = box.y1 - box.y0;
  if (bw < 20 || bh < 20 || bw > 300 || bh > 300) return;
  if (bw / bh < 0.8 || bw / bh > 1.25) return;
  if (image->w < 21 || image->h < 21) return;
  const double aspect = static_cast<double>(image->w) / image->h;
  if (aspect < 0.8 || aspect > 1.25) return;
  // Never decoded, so never paid for: an image beyond the decoder's budget.
  if (static_cast<std::size_t>(image->w) * static_cast<std::size_t>(image->h) > qr::kMaxPixels)
    return;
  try {
    qr_.push_back({fz_keep_image(ctx_, image), box, mask, painting_inline, qr_rank(box, page)});
  } catch (...) {
    fz_drop_image(ctx_, image);  // no room to keep it: the page is read without it
  }
}

std::vector<QrCandidate> Collector::qr_candidates() const {
  std::vector<QrCandidate> sorted = qr_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const QrCandidate& a, const QrCandidate& b) { return a.rank < b.rank; });
  if (sorted.size() > kMaxQrImagesTried) sorted.resize(kMaxQrImagesTried);
  return sorted;
}

void Collector::fail(const char* why, ErrorKind kind) noexcept {
  if (failure_.empty()) {
    failure_kind_ = kind;
    try {
      failure_ = why;
    } catch (...) {
      // Keeping the reason failed; the abort below still stops the run.
    }
    if (failure_.empty()) {
      failure_.push_back('!');
      failure_kind_ = ErrorKind::system;
    }
  }
  cookie.abort = 1;
}

void Collector::tick() noexcept {
  if ((++ticks_ & 0xff) == 0 && std::chrono::steady_clock::now() > deadline_) {
    fail("第一页内容过于复杂，读取超时");
  }
}

void Collector::count_drawn_subpath() noexcept {
  tick();
  if (++drawn_subpaths_ > limits_.max_objects) fail("第一页的图形数量过多");
}

bool Collector::count_object() noexcept {
  if (++objects_ > limits_.max_objects) {
    fail("第一页的字符和图形数量过多");
    return false;
  }
  return true;
}

void Collector::save() noexcept {
  tick();
  if (states_.size() >= limits_.max_state_depth) {
    ++lost_saves_;
    return;
  }
  try {
    states_.push_back(states_.back());
  } catch (...) {
    fail("内存不足", ErrorKind::system);
  }
}

void Collector::restore() noexcept {
  tick();
  if (lost_saves_ > 0) {
    --lost_saves_;
  } else if (states_.size() > 1) {
    states_.pop_back();
  }
}

void Collector::enter_form(pdf_obj* resources) noexcept {
  save();
  if (!failure_.empty()) return;
  state().fill = std::monostate{};
  state().stroke = std::monostate{};
  try {
    resources_.push_back(resources);
  } catch (...) {
    fail("内存不足", ErrorKind::system);
  }
}

void Collector::leave_form() noexcept {
  if (resources_.size() > 1) resources_.pop_back();
  restore();
}

void Collector::set_page_resources(pdf_obj* resources) noexcept {
  try {
    resources_.assign(1, resources);
  } catch (...) {
    fail("内存不足", ErrorKind::system);
  }
}

void Collector::set_fill(page::Color c) noexcept {
  tick();
  state().fill = std::move(c);
}

void Collector::set_stroke(page::Color c) noexcept {
  tick();
  state().stroke = std::move(c);
}

void Collector::select_font(const char* name, pdf_font_desc* desc, float size) noexcept {
  tick();
  state().font_size = size;
  if (desc == nullptr) {
    state().font = -1;
    return;
  }
  // A font description belongs to one font resource (we hold a reference,
  // so its address is not reused): its facts are read once.
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i].desc == desc) {
      state().font = static_cast<int>(i);
      return;
    }
  }
  FontFacts facts = read_font_facts(ctx_, resources_.empty() ? nullptr : resources_.back(), name);
  if (!facts.found) {
    // Not reachable through the resources we track (a pattern or a Type 3
    // glyph): MuPDF's own description is the best we have.
    facts.descent = desc->descent / 1000.0f;
  }
  try {
    const int page_font = font_index(facts.name.c_str());
    fonts_.push_back(
        {desc, facts.descent, std::move(facts.name), page_font, std::move(facts.widths)});
    pdf_keep_font(ctx_, desc);
    state().font = static_cast<int>(fonts_.size() - 1);
  } catch (...) {
    fail("内存不足", ErrorKind::system);
  }
}

void Collector::queue_string(const unsigned char* bytes, std::size_t len) noexcept {
  tick();
  const int font = state().font;
  if (font < 0 || bytes == nullptr) return;
  pdf_font_desc* desc = fonts_[font].desc;
  if (desc->encoding == nullptr) return;
  unsigned char* s = const_cast<unsigned char*>(bytes);
  unsigned char* end = s + len;
  try {
    const int fill = current_fill();
    // The same decoding MuPDF's interpreter applies, so that the widths line
    // up with the glyphs the device receives.
    while (s < end) {
      unsigned int code = 0;
      const int used = pdf_decode_cmap(desc->encoding, s, end, &code);
      if (used <= 0) break;
      s += used;
      const int cid = pdf_lookup_cmap(desc->encoding, code);
      if (cid < 0) continue;
      QueuedGlyph g;
      g.gid = pdf_font_cid_to_gid(ctx_, desc, cid);
      const double engine_width = pdf_lookup_hmtx(ctx_, desc, cid).w;
      const double file_width = file_width_of(fonts_[font].widths, cid).value_or(engine_width);
      g.advance = static_cast<float>(file_width / 1000.0);
      g.size = state().font_size;
      g.shift = line_shift_;
      if (desc->wmode == 0) line_shift_ += (file_width - engine_width) / 1000.0 * g.size;
      g.font = font;
      g.fill = fill;
      g.render = state().render;
      queue_.push_back(g);
      if (queue_.size() - queue_head_ > limits_.max_objects) {
        fail("第一页的字符和图形数量过多");
        return;
      }
    }
  } catch (...) {
    fail("内存不足", ErrorKind::system);
  }
}

void Collector::queue_array(pdf_obj* array) noexcept {
  const int n = array_length(ctx_, array);
  for (int i = 0; i < n && failure_.empty(); ++i) {
    const unsigned char* bytes = nullptr;
    std::size_t len = 0;
    if (array_string(ctx_, array, i, &bytes, &len)) queue_string(bytes, len);
  }
}

void Collector::paint_path(const fz_path* path, fz_matrix ctm, bool stroke, bool fill,
                           page::Ink ink, bool opaque) noexcept {
  tick();
  if (!failure_.empty()) return;
  std::vector<page::Object>* lists[3] = {&page.lines, &page.rects, &page.curves};
  if (path == last_path_) {
    // The second half of a fill-and-stroke: the same objects, both paints.
    for (int k = 0; k < 3; ++k) {
      for (std::size_t i = last_path_from_[k]; i < lists[k]->size(); ++i) {
        (*lists[k])[i].stroke = (*lists[k])[i].stroke || stroke;
        (*lists[k])[i].fill = (*lists[k])[i].fill || fill;
      }
    }
    return;
  }
  fz_drop_path(ctx_, last_path_);
  last_path_ = fz_keep_path(ctx_, path);
  for (int k = 0; k < 3; ++k) last_path_from_[k] = lists[k]->size();

  path_ops_.clear();
  const std::size_t room = objects_ < limits_.max_objects ? limits_.max_objects - objects_ : 0;
  PathWalk walk{path_ops_, room};
  fz_walk_path(ctx_, path, &kWalker, &walk);
  if (walk.too_many) {
    fail("第一页的字符和图形数量过多");
    return;
  }
  if (walk.failed) {
    fail("内存不足", ErrorKind::system);
    return;
  }
  try {
    for (page::PathOp& op : walk.ops) {
      for (page::Pt& p : op.pts()) {
        p = to_page(fz_make_point(static_cast<float>(p.first), static_cast<float>(p.second)), ctm,
                    coord_);
      }
    }
    page::Paint paint{state().fill, state().stroke, stroke, fill};
    page::add_painted_path(walk.ops, paint, page);
    if (fill && ink != page::Ink::invisible) {
      // Its extent is a backdrop for white text drawn later; each opaque
      // rectangle of it hides the text drawn before, where it lies.
      fz_rect extent = fz_empty_rect;
      for (int k = 0; k < 3; ++k) {
        for (std::size_t i = last_path_from_[k]; i < lists[k]->size(); ++i) {
          const page::Object& o = (*lists[k])[i];
          const fz_rect r{static_cast<float>(o.x0), static_cast<float>(o.y0),
                          static_cast<float>(o.x1), static_cast<float>(o.y1)};
          extent = fz_union_rect(extent, r);
          if (k == 1 && opaque && translucent_groups_ == 0 && masks_in_force_ == 0)
            add_area(r, false, true);
        }
      }
      if (ink == page::Ink::shown && !fz_is_empty_rect(extent)) add_area(extent, true, false);
    }
  } catch (...) {
    fail("内存不足", ErrorKind::system);
    return;
  }
  for (int k = 0; k < 3; ++k) {
    for (std::size_t i = last_path_from_[k]; i < lists[k]->size(); ++i) {
      if (!count_object()) return;
    }
  }
}

bool Collector::take_queued(int gid, QueuedGlyph& out) {
  // Normally the front of the queue is this glyph. Glyphs that never reached
  // the device (hidden optional content) are skipped until the ids agree.
  const std::size_t waiting = queue_.size() - queue_head_;
  for (std::size_t i = 0; i < waiting && i < 64; ++i) {
    if (queue_[queue_head_ + i].gid == gid) {
      out = queue_[queue_head_ + i];
      queue_head_ += i + 1;
      if (queue_head_ == queue_.size()) {
        queue_.clear();
        queue_head_ = 0;
      } else if (queue_head_ >= 4096 && queue_head_ * 2 >= queue_.size()) {
        // Glyphs the device never takes must not pile up in front.
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queue_head_));
        queue_head_ = 0;
      }
      return true;
    }
  }
  return false;
}

int Collector::current_fill() {
  std::vector<page::Color>& fills = page.char_fills;
  if (fills.empty() || fills.back() != state().fill) fills.push_back(state().fill);
  return static_cast<int>(fills.size() - 1);
}

int Collector::font_index(const char* name) {
  std::vector<std::string>& fonts = page.char_fonts;
  const std::string_view wanted = name == nullptr ? "" : name;
  for (std::size_t i = fonts.size(); i-- > 0;) {
    if (fonts[i] == wanted) return static_cast<int>(i);
  }
  fonts.emplace_back(wanted);
  return static_cast<int>(fonts.size() - 1);
}

void Collector::add_area(fz_rect box, bool backdrop, bool cover) {
  const fz_rect shown = fz_intersect_rect(box, clip_box());
  if (fz_is_empty_rect(shown) || in_mask_ > 0) return;
  areas_.push_back({shown.x0, shown.y0, shown.x1, shown.y1, page.chars.size(), backdrop, cover});
}

void Collector::paint_shade() noexcept {
  tick();
  fz_rect box = clip_box();
  if (fz_is_infinite_rect(box))
    box = {0, 0, static_cast<float>(page.width), static_cast<float>(page.height)};
  try {
    add_area(box, true, false);
  } catch (...) {
    fail("内存不足", ErrorKind::system);
  }
}

void Collector::push_clip(fz_rect box) noexcept {
  tick();
  if (clips_.size() >= limits_.max_state_depth) {
    ++lost_clips_;
    return;
  }
  try {
    clips_.push_back({fz_intersect_rect(clip_box(), box), false});
  } catch (...) {
    fail("内存不足", ErrorKind::system);
  }
}

void Collector::pop_clip() noexcept {
  if (lost_clips_ > 0) {
    --lost_clips_;
  } else if (!clips_.empty()) {
    if (clips_.back().mask) --masks_in_force_;
    clips_.pop_back();
  }
}

void Collector::begin_mask() noexcept {
  const std::size_t before = clips_.size();
  push_clip(fz_infinite_rect);
  if (clips_.size() > before) {
    clips_.back().mask = true;
    ++masks_in_force_;
  }
  ++in_mask_;
}

void Collector::begin_group(bool translucent) noexcept {
  tick();
  if (groups_.size() >= limits_.max_state_depth) {
    ++lost_groups_;
    return;
  }
  try {
    groups_.push_back(translucent);
    if (translucent) ++translucent_groups_;
  } catch (...) {
    fail("内存不足", ErrorKind::system);
  }
}

void Collector::end_group() noexcept {
  if (lost_groups_ > 0) {
    --lost_groups_;
  } else if (!groups_.empty()) {
    if (groups_.back()) --translucent_groups_;
    groups_.pop_back();
  }
}

void Collector::end_mask() noexcept {
  if (in_mask_ > 0) --in_mask_;
}

page::Inking Collector::take_inking() {
  page::Inking inking;
  inking.inks = std::move(inks_);
  inking.areas = std::move(areas_);
  inking.page_image = page_image_;
  return inking;
}

page::Ink Collector::glyph_ink(const QueuedGlyph* queued, TextCall call, page::Ink ink,
                               const page::Char& ch) const {
  // Render mode 3 shows nothing, 7 only clips; a Type 3 glyph that MuPDF
  // draws itself reaches the device as invisible text, in its own mode.
  const bool unpainted_mode = queued != nullptr && (queued->render == 3 || queued->render == 7);
  if (call == TextCall::ignore)
    ink = queued != nullptr && !unpainted_mode ? page::Ink::shown : page::Ink::invisible;
  if (call == TextCall::clip) ink = unpainted_mode ? page::Ink::invisible : page::Ink::shown;
  if (in_mask_ > 0) ink = page::Ink::invisible;
  if (ink == page::Ink::invisible) return ink;
  const fz_rect clip = clip_box();
  if (!fz_is_infinite_rect(clip)) {
    constexpr double kSlack = 0.5;  // points: a glyph's edge on the clip's
    const double cx = (ch.x0 + ch.x1) / 2, cy = (ch.y0 + ch.y1) / 2;
    if (!(cx >= clip.x0 - kSlack && cx <= clip.x1 + kSlack && cy >= clip.y0 - kSlack &&
          cy <= clip.y1 + kSlack))
      return page::Ink::clipped;
  }
  return ink;
}

void Collector::add_glyph(const fz_text_span& span, const fz_text_item& item, fz_matrix ctm,
                          fz_matrix glyph, TextCall call, page::Ink ink) {
  char32_t cp =
      (item.ucs >= 0 && item.ucs <= 0x10FFFF) ? static_cast<char32_t>(item.ucs) : U'\uFFFD';
  // No Unicode from the file: the font program may still say what it draws.
  if ((cp == U'\uFFFD' || cp < 0x20) && item.gid >= 0) {
    if (const char32_t from_font = glyph_unicode_.of(span.font, item.gid); from_font != 0)
      cp = from_font;
  }
  if (item.gid < 0) {
    // A further code point of the glyph before (a ligature, for instance).
    if (!page.chars.empty()) append_utf8(page.chars.back().text, cp);
    return;
  }
  if (!count_object()) return;

  QueuedGlyph queued;
  bool followed = false;
  float advance = 0;
  float descent = 0;
  float shift = 0;  // along the baseline, in units of the font size
  page::Char ch;
  if (take_queued(item.gid, queued)) {
    followed = true;
    advance = queued.advance;
    if (queued.size != 0) shift = static_cast<float>(queued.shift / queued.size);
    if (queued.font >= 0) {
      descent = fonts_[queued.font].descent;
      ch.font = fonts_[queued.font].page_font;
    }
    ch.fill = queued.fill;
  } else {
    // Only for glyphs we could not follow from the content stream.
    advance = engine_advance(ctx_, span.font, item.gid, span.wmode);
    ch.font = font_index(fz_font_name(ctx_, span.font));
    ch.fill = current_fill();
  }

  // The box runs from the origin plus (0, descent) to the origin plus
  // (advance, descent + 1), in the glyph's own space scaled by the font size.
  fz_point origin = fz_transform_point(fz_make_point(item.x, item.y), ctm);
  if (shift != 0) {
    const fz_point s = fz_transform_vector(fz_make_point(shift, 0), glyph);
    origin.x += s.x;
    origin.y += s.y;
  }
  const fz_point a = fz_transform_vector(fz_make_point(0, descent), glyph);
  const fz_point b = fz_transform_vector(fz_make_point(advance, descent + 1), glyph);
  const float xa = origin.x + a.x, ya = origin.y + a.y;
  const float xb = origin.x + b.x, yb = origin.y + b.y;
  ch.x0 = coord_(std::min(xa, xb));
  ch.x1 = coord_(std::max(xa, xb));
  ch.y0 = coord_(std::min(ya, yb));
  ch.y1 = coord_(std::max(ya, yb));
  ch.size = ch.y1 - ch.y0;
  ch.upright = is_upright(glyph);
  append_utf8(ch.text, cp);
  const page::Ink seen = glyph_ink(followed ? &queued : nullptr, call, ink, ch);
  inks_.push_back(seen);
  try {
    page.chars.push_back(std::move(ch));
  } catch (...) {
    inks_.pop_back();
    throw;
  }
}

namespace {

// Of two ways one glyph was drawn (filled, then stroked), the one that shows.
int visibility(page::Ink ink) {
  switch (ink) {
    case page::Ink::shown:
      return 0;
    case page::Ink::white:
      return 1;
    case page::Ink::clipped:
      return 2;
    case page::Ink::invisible:
      break;
  }
  return 3;
}

}  // namespace

void Collector::show_text(const fz_text* text, fz_matrix ctm, TextCall call,
                          page::Ink ink) noexcept {
  tick();
  if (!failure_.empty()) return;
  if (text == last_text_) {
    // The same glyphs painted again (stroked after filled): seen if either is.
    if (call != TextCall::paint) return;
    for (std::size_t i = last_text_from_; i < inks_.size(); ++i) {
      const page::Ink again = glyph_ink(nullptr, call, ink, page.chars[i]);
      if (visibility(again) < visibility(inks_[i])) inks_[i] = again;
    }
    return;
  }
  fz_drop_text(ctx_, last_text_);
  last_text_ = fz_keep_text(ctx_, text);
  last_text_from_ = page.chars.size();
  try {
    for (const fz_text_span* span = text->head; span != nullptr; span = span->next) {
      const fz_matrix glyph = fz_concat(span->trm, ctm);
      for (int i = 0; i < span->len; ++i) {
        add_glyph(*span, span->items[i], ctm, glyph, call, ink);
        if (!failure_.empty()) return;
      }
    }
  } catch (...) {
    fail("内存不足", ErrorKind::system);
  }
}

}  // namespace fapiao::pdf::detail

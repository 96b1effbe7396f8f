// Opening a PDF and reading its first page: the one place that turns engine
// failures into StopError.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "page/seen.h"
#include "page/shapes.h"
#include "platform/fs.h"
#include "platform/pdf.h"
#include "platform/pdf/attachments.h"
#include "platform/pdf/collector.h"
#include "platform/pdf/engine.h"
#include "platform/pdf/float_text.h"
#include "util/error.h"
#include "util/large_input.h"

namespace fapiao::pdf {

namespace {

using detail::Collector;
using detail::Engine;

constexpr const char* kOpenStep = "打开PDF文件";
constexpr const char* kReadStep = "读取PDF第一页";

// The largest PDF read from a file; an invoice is well below a megabyte.
constexpr std::size_t kMaxFile = std::size_t{64} << 20;

using Clock = std::chrono::steady_clock;

// The file's bytes as the engine reads them: handed out a piece at a time,
// and the time budget is checked at every piece, so opening and repairing a
// file (which reads it through) count towards the page's budget as well.
struct TimedBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  Clock::time_point deadline;
  bool expired = false;
};

constexpr std::size_t kPiece = 64 * 1024;

int next_piece(fz_context* ctx, fz_stream* stm, std::size_t) {
  auto* src = static_cast<TimedBytes*>(stm->state);
  if (Clock::now() > src->deadline) {
    src->expired = true;
    fz_throw(ctx, FZ_ERROR_GENERIC, "time budget spent");
  }
  const std::size_t n = std::min(kPiece, src->size - src->pos);
  stm->rp = const_cast<unsigned char*>(src->data + src->pos);
  stm->wp = stm->rp + n;
  src->pos += n;
  stm->pos = static_cast<int64_t>(src->pos);
  if (n == 0) return EOF;
  return *stm->rp++;
}

// MuPDF turns a seek from the current position into one from the start.
void seek_piece(fz_context*, fz_stream* stm, int64_t offset, int whence) {
  auto* src = static_cast<TimedBytes*>(stm->state);
  const auto size = static_cast<int64_t>(src->size);
  int64_t to = whence == SEEK_END ? size + offset : whence == SEEK_CUR ? stm->pos + offset : offset;
  to = std::clamp<int64_t>(to, 0, size);
  src->pos = static_cast<std::size_t>(to);
  stm->pos = to;
  stm->rp = stm->wp = const_cast<unsigned char*>(src->data + src->pos);
}

// ---- engine calls: plain C-style helpers, no C++ objects inside fz_try ----

pdf_document* open_document(fz_context* ctx, TimedBytes* bytes) {
  pdf_document* doc = nullptr;
  fz_stream* stream = nullptr;
  fz_var(doc);
  fz_var(stream);
  fz_try(ctx) {
    stream = fz_new_stream(ctx, bytes, next_piece, nullptr);
    stream->seek = seek_piece;
    doc = pdf_open_document_with_stream(ctx, stream);
  }
  fz_always(ctx) { fz_drop_stream(ctx, stream); }
  fz_catch(ctx) { doc = nullptr; }
  return doc;
}

// 1: opens with the empty password, 0: needs another password, -1: error.
int unlock(fz_context* ctx, pdf_document* doc) {
  int result = -1;
  fz_var(result);
  fz_try(ctx) {
    result = !pdf_needs_password(ctx, doc) || pdf_authenticate_password(ctx, doc, "") ? 1 : 0;
  }
  fz_catch(ctx) { result = -1; }
  return result;
}

int count_pages(fz_context* ctx, pdf_document* doc) {
  int n = -1;
  fz_var(n);
  fz_try(ctx) { n = pdf_count_pages(ctx, doc); }
  fz_catch(ctx) { n = -1; }
  return n;
}

pdf_page* load_page(fz_context* ctx, pdf_document* doc, int index) {
  pdf_page* page = nullptr;
  fz_var(page);
  fz_try(ctx) { page = pdf_load_page(ctx, doc, index); }
  fz_catch(ctx) { page = nullptr; }
  return page;
}

struct Geometry {
  fz_rect mediabox{0, 0, 612, 792};
  fz_rect cropbox{0, 0, 0, 0};
  int rotate = 0;
};

Geometry page_geometry(fz_context* ctx, pdf_page* page) {
  Geometry g;
  fz_try(ctx) {
    pdf_obj* box = pdf_dict_get_inheritable(ctx, page->obj, PDF_NAME(MediaBox));
    if (pdf_is_array(ctx, box)) g.mediabox = pdf_to_rect(ctx, box);
    g.cropbox = g.mediabox;
    pdf_obj* crop = pdf_dict_get_inheritable(ctx, page->obj, PDF_NAME(CropBox));
    if (pdf_is_array(ctx, crop)) g.cropbox = fz_intersect_rect(pdf_to_rect(ctx, crop), g.mediabox);
    g.rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page->obj, PDF_NAME(Rotate)));
  }
  fz_catch(ctx) {}
  // A crop box that misses the media box (or is damaged) shows the whole page.
  if (fz_is_empty_rect(g.cropbox)) g.cropbox = g.mediabox;
  g.rotate = ((g.rotate % 360) + 360) % 360;
  if (g.rotate % 90 != 0) g.rotate = 0;
  return g;
}

// User space to page space: the media box's lower-left corner becomes the
// origin, and a rotated page is turned upright as it is displayed.
fz_matrix page_transform(const Geometry& g) {
  const fz_rect& m = g.mediabox;
  switch (g.rotate) {
    case 90:
      return fz_make_matrix(0, -1, 1, 0, -m.y0, m.x1);
    case 180:
      return fz_make_matrix(-1, 0, 0, -1, m.x1, m.y1);
    case 270:
      return fz_make_matrix(0, 1, -1, 0, m.y1, -m.x0);
    default:
      return fz_make_matrix(1, 0, 0, 1, -m.x0, -m.y0);
  }
}

bool run_contents(fz_context* ctx, pdf_document* doc, pdf_page* page, fz_matrix ctm,
                  Collector* collector) {
  fz_device* dev = nullptr;
  pdf_processor* proc = nullptr;
  bool ok = true;
  fz_var(dev);
  fz_var(proc);
  fz_try(ctx) {
    pdf_obj* resources = pdf_page_resources(ctx, page);
    collector->set_page_resources(resources);
    dev = detail::new_collector_device(ctx, *collector);
    proc = pdf_new_run_processor(ctx, dev, ctm, "View", nullptr, nullptr, &collector->cookie);
    detail::install_hooks(proc, *collector);
    pdf_process_contents(ctx, proc, doc, resources, pdf_page_contents(ctx, page),
                         &collector->cookie);
    pdf_close_processor(ctx, proc);
    fz_close_device(ctx, dev);
  }
  fz_always(ctx) {
    pdf_drop_processor(ctx, proc);
    fz_drop_device(ctx, dev);
  }
  fz_catch(ctx) { ok = false; }
  return ok;
}

struct RawAnnot {
  char subtype[64] = {};
  fz_rect rect{};
  bool ok = false;
};

int annot_count(fz_context* ctx, pdf_page* page) {
  int n = 0;
  fz_var(n);
  fz_try(ctx) { n = pdf_array_len(ctx, pdf_dict_get(ctx, page->obj, PDF_NAME(Annots))); }
  fz_catch(ctx) { n = 0; }
  return n;
}

RawAnnot read_annot(fz_context* ctx, pdf_page* page, int i) {
  RawAnnot a;
  fz_try(ctx) {
    pdf_obj* annot = pdf_array_get(ctx, pdf_dict_get(ctx, page->obj, PDF_NAME(Annots)), i);
    pdf_obj* rect = pdf_dict_get(ctx, annot, PDF_NAME(Rect));
    if (pdf_is_dict(ctx, annot) && pdf_is_array(ctx, rect)) {
      fz_strlcpy(a.subtype, pdf_to_name(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype))),
                 sizeof a.subtype);
      a.rect = pdf_to_rect(ctx, rect);
      a.ok = true;
    }
  }
  fz_catch(ctx) { a.ok = false; }
  return a;
}

// ---- RAII around the engine's handles ----

struct Document {
  fz_context* ctx;
  pdf_document* doc;
  ~Document() { pdf_drop_document(ctx, doc); }
};

struct PageHandle {
  fz_context* ctx;
  pdf_page* page;
  ~PageHandle() { fz_drop_page(ctx, &page->super); }
};

void read_annots(fz_context* ctx, pdf_page* page, fz_matrix ctm, page::Page& out) {
  const int n = annot_count(ctx, page);
  for (int i = 0; i < n && i < 100000; ++i) {
    const RawAnnot raw = read_annot(ctx, page, i);
    if (!raw.ok) continue;
    const fz_rect r = fz_transform_rect(raw.rect, ctm);
    page::Object a;
    a.object_type = page::ObjectType::annot;
    a.subtype = raw.subtype;
    a.x0 = detail::to_double(r.x0);
    a.y0 = detail::to_double(r.y0);
    a.x1 = detail::to_double(r.x1);
    a.y1 = detail::to_double(r.y1);
    a.width = a.x1 - a.x0;
    a.height = a.y1 - a.y0;
    out.annots.push_back(std::move(a));
  }
}

// Thrown when the engines of other threads, not this file, took the memory
// a file needed; the file is then read again alone.
struct Crowded {};
// Thrown when the file became large before its item had a place for a large
// input; the file is then read again with one.
struct NeedsPlace {};

StopError too_big(const Engine& engine, const std::string& name) {
  if (engine.wants_place()) throw NeedsPlace{};
  if (engine.crowded() && !detail::reading_alone()) throw Crowded{};
  return StopError(ErrorKind::limit, kReadStep, "文件过大或过于复杂，超出了可用内存上限", name);
}

StopError too_slow(const std::string& name) {
  return StopError(ErrorKind::limit, kOpenStep, "打开或修复文件超时，文件已损坏或过于复杂", name);
}

// The budget left until `deadline`, as limits for one page.
detail::Limits limits_until(const detail::Limits& limits, Clock::time_point deadline) {
  detail::Limits left = limits;
  left.max_time =
      std::max(std::chrono::milliseconds(0),
               std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
  return left;
}

// Interprets one loaded page into plain values.
page::Page read_page(Engine& engine, pdf_document* doc, pdf_page* raw_page, const std::string& name,
                     const detail::Limits& limits, const TimedBytes& timed, bool find_qr) {
  fz_context* ctx = engine.ctx();
  PageHandle page{ctx, raw_page};

  const Geometry geometry = page_geometry(ctx, page.page);
  const fz_matrix ctm = page_transform(geometry);

  Collector collector(ctx, limits);
  page::Page& out = collector.page;
  out.mediabox = {detail::to_double(geometry.mediabox.x0), detail::to_double(geometry.mediabox.y0),
                  detail::to_double(geometry.mediabox.x1), detail::to_double(geometry.mediabox.y1)};
  out.rotate = geometry.rotate;
  const fz_rect crop = fz_transform_rect(geometry.cropbox, ctm);
  if (!fz_is_empty_rect(crop)) {
    out.cropbox = {detail::to_double(crop.x0), detail::to_double(crop.y0),
                   detail::to_double(crop.x1), detail::to_double(crop.y1)};
  }
  const double w = out.mediabox[2] - out.mediabox[0];
  const double h = out.mediabox[3] - out.mediabox[1];
  out.width = geometry.rotate % 180 == 0 ? w : h;
  out.height = geometry.rotate % 180 == 0 ? h : w;

  bool ran = false;
  {
    detail::CurrentCollector guard(collector);
    ran = run_contents(ctx, doc, page.page, ctm, &collector);
  }
  if (engine.memory_exhausted()) throw too_big(engine, name);
  if (timed.expired)
    throw StopError(ErrorKind::limit, kReadStep, "页面内容过于复杂，读取超时", name);
  if (!collector.failure().empty())
    throw StopError(collector.failure_kind(), kReadStep, collector.failure(), name);
  if (!ran) throw StopError(kReadStep, "第一页的内容已损坏，无法解析", name);

  page::settle_text(out, collector.take_inking());
  read_annots(ctx, page.page, ctm, out);
  out.edges = page::make_edges(out);
  if (find_qr) out.qr = detail::decode_candidates(ctx, collector.qr_candidates());
  // An annotation refused for memory is missing, not skipped.
  if (engine.memory_exhausted()) throw too_big(engine, name);
  return std::move(out);
}

// Opens the file and reads its pages from `first` on, at most `max` of them;
// `first == 0` insists on the first page (a file without it stops), later
// pages end the list quietly where the file ends or a page cannot be loaded.
std::vector<page::Page> load_once(std::string_view bytes, const std::string& name,
                                  const detail::Limits& limits, int first, int max) {
  // One budget for opening (repairing included) and the pages.
  const Clock::time_point deadline = Clock::now() + limits.max_time;
  Engine* started = nullptr;
  try {
    started = &detail::shared_engine(limits.memory_cap);
  } catch (const std::bad_alloc&) {
    if (!detail::reading_alone()) throw Crowded{};
    throw StopError(ErrorKind::system, kOpenStep, "内存不足，无法启动PDF引擎", name);
  }
  Engine& engine = *started;
  fz_context* ctx = engine.ctx();
  // Whatever this file leaves in the engine's cache goes with it.
  struct Forget {
    Engine& e;
    ~Forget() { e.forget_document(); }
  } forget{engine};

  // Outlives the document: the engine reads the file through it on demand.
  TimedBytes timed{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, deadline,
                   false};
  pdf_document* raw_doc = open_document(ctx, &timed);
  if (raw_doc == nullptr) {
    if (engine.memory_exhausted()) throw too_big(engine, name);
    if (timed.expired) throw too_slow(name);
    throw StopError(kOpenStep, "文件已损坏或不是PDF文件，无法打开或修复", name);
  }
  Document doc{ctx, raw_doc};

  const int unlocked = unlock(ctx, doc.doc);
  if (unlocked == 0) {
    throw StopError(ErrorKind::unsupported, kOpenStep, "文件设有打开密码，无法以空密码打开", name);
  }
  if (unlocked < 0) {
    if (engine.memory_exhausted()) throw too_big(engine, name);
    if (timed.expired) throw too_slow(name);
    throw StopError(kOpenStep, "文件已损坏，无法读取页面目录", name);
  }

  std::vector<page::Page> pages;
  if (first > 0) {
    for (int index = first; index < first + max; ++index) {
      pdf_page* raw_page = load_page(ctx, doc.doc, index);
      if (raw_page == nullptr) {
        if (engine.memory_exhausted()) throw too_big(engine, name);
        if (timed.expired) throw too_slow(name);
        break;
      }
      pages.push_back(
          read_page(engine, doc.doc, raw_page, name, limits_until(limits, deadline), timed, false));
    }
    return pages;
  }

  // The pages are counted only to explain a first page that cannot be
  // loaded (counting walks the whole page tree).
  pdf_page* raw_page = load_page(ctx, doc.doc, 0);
  if (raw_page == nullptr) {
    if (engine.memory_exhausted()) throw too_big(engine, name);
    if (timed.expired) throw too_slow(name);
    const int pages = count_pages(ctx, doc.doc);
    if (engine.memory_exhausted()) throw too_big(engine, name);
    if (timed.expired) throw too_slow(name);
    if (pages < 0) throw StopError(kOpenStep, "文件已损坏，无法读取页面目录", name);
    if (pages == 0) throw StopError(kOpenStep, "文件中没有任何页面，应至少有一页", name);
    throw StopError(kReadStep, "第一页已损坏，无法读取", name);
  }
  pages.push_back(
      read_page(engine, doc.doc, raw_page, name, limits_until(limits, deadline), timed, true));
  // The document's attached files travel with its first page.
  pages.front().embedded_files = detail::read_embedded_files(ctx, doc.doc);
  if (engine.memory_exhausted()) throw too_big(engine, name);
  if (timed.expired) throw too_slow(name);
  return pages;
}

std::vector<page::Page> load(std::string_view bytes, const std::string& name,
                             const detail::Limits& limits, int first, int max) {
  try {
    try {
      detail::ReadingShared turn;
      return load_once(bytes, name, limits, first, max);
    } catch (const NeedsPlace&) {
    }
    // Out of the turn: waiting for a place, this thread holds nothing that
    // a place's holder may wait for.
    large_input::take_place();
    detail::ReadingShared turn;
    return load_once(bytes, name, limits, first, max);
  } catch (const Crowded&) {
  }
  detail::ReadingAlone alone;
  return load_once(bytes, name, limits, first, max);
}

// A PDF named by its path is read whole into memory first, from a regular
// file only: a pipe or a device named like a PDF can neither block nor
// stream forever.
std::string read_pdf_file(const std::string& path) {
  std::string bytes;
  try {
    bytes = fs::read_regular(fs::to_path(path), kMaxFile + 1);
  } catch (StopError& e) {
    throw StopError(e.kind(), kOpenStep, e.detail(), path);
  }
  if (bytes.size() > kMaxFile)
    throw StopError(ErrorKind::limit, kOpenStep, "文件超过 64 MiB，不是发票文件", path);
  return bytes;
}

// `use` applied to the first page of `bytes`, opened within the file's limits;
// nothing when the document cannot be opened, unlocked or its page loaded.
template <typename Use>
auto with_first_page(std::string_view bytes, Use use) -> decltype(use(nullptr, nullptr)) {
  const detail::Limits limits;
  Engine& engine = detail::shared_engine(limits.memory_cap);
  fz_context* ctx = engine.ctx();
  struct Forget {
    Engine& e;
    ~Forget() { e.forget_document(); }
  } forget{engine};
  TimedBytes timed{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0,
                   Clock::now() + limits.max_time, false};
  pdf_document* raw_doc = open_document(ctx, &timed);
  if (raw_doc == nullptr) return std::nullopt;
  Document doc{ctx, raw_doc};
  if (unlock(ctx, doc.doc) != 1) return std::nullopt;
  pdf_page* raw_page = load_page(ctx, doc.doc, 0);
  if (raw_page == nullptr) return std::nullopt;
  PageHandle page{ctx, raw_page};
  return use(ctx, &page.page->super);
}

// The first page rendered and searched for a QR code; nothing on any failure.
std::optional<page::QrCode> render_qr_once(std::string_view bytes) {
  return with_first_page(bytes, [](fz_context* ctx, fz_page* first) -> std::optional<page::QrCode> {
    auto text = detail::decode_rendered(ctx, first);
    if (!text) return std::nullopt;
    return page::QrCode{std::move(*text), "render"};
  });
}

std::optional<GrayImage> render_gray_once(std::string_view bytes, double dpi) {
  return with_first_page(bytes, [dpi](fz_context* ctx, fz_page* first) -> std::optional<GrayImage> {
    return detail::render_scan(ctx, first, dpi);
  });
}

}  // namespace

std::optional<GrayImage> render_first_page_gray(std::string_view bytes, double dpi) noexcept {
  try {
    detail::ReadingShared turn;
    return render_gray_once(bytes, dpi);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<page::QrCode> find_qr_by_rendering(std::string_view bytes) noexcept {
  try {
    detail::ReadingShared turn;
    return render_qr_once(bytes);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::string> decode_qr_image(std::string_view bytes) noexcept {
  try {
    detail::ReadingShared turn;
    Engine& engine = detail::shared_engine(detail::Limits{}.memory_cap);
    struct Forget {
      Engine& e;
      ~Forget() { e.forget_document(); }
    } forget{engine};
    return detail::decode_image_bytes(engine.ctx(), bytes);
  } catch (...) {
    return std::nullopt;
  }
}

page::Page load_first_page(const std::string& path) {
  return std::move(load(read_pdf_file(path), path, detail::Limits{}, 0, 1).front());
}

page::Page load_first_page_from_memory(std::string_view bytes, const std::string& name) {
  return std::move(load(bytes, name, detail::Limits{}, 0, 1).front());
}

void end_reading_thread() { detail::release_thread_engine(); }

std::vector<page::Page> load_later_pages(const std::string& path, int max) {
  return load(read_pdf_file(path), path, detail::Limits{}, 1, max);
}

std::vector<page::Page> load_later_pages_from_memory(std::string_view bytes,
                                                     const std::string& name, int max) {
  return load(bytes, name, detail::Limits{}, 1, max);
}

page::Page detail::load_first_page_from_memory(std::string_view bytes, const std::string& name,
                                               const Limits& limits) {
  return std::move(load(bytes, name, limits, 0, 1).front());
}

}  // namespace fapiao::pdf

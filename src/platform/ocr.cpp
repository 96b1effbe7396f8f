// The text recogniser: Tesseract 5 with the simplified Chinese LSTM model,
// Leptonica for straightening the page. Only this file includes them.
#include "platform/ocr.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <vector>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "platform/fs.h"
#include "util/error.h"

namespace fapiao::ocr {

namespace {

constexpr const char* kStep = "图像文字识别";
// A page is read in well under a second; a page that keeps the recogniser
// busy longer than this is given up.
constexpr int kMaxMilliseconds = 20'000;
// The recogniser reads best at about 300 dpi; a larger picture is made
// smaller first (an A4 page at 300 dpi has 8.7 million pixels).
constexpr double kMaxReadPixels = 12e6;

#ifdef _WIN32
constexpr const char* kNullFile = "NUL";
#else
constexpr const char* kNullFile = "/dev/null";
#endif

bool holds_model(const std::filesystem::path& folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_regular_file(folder / kModelFile, ec);
}

struct PixDeleter {
  void operator()(Pix* pix) const noexcept { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

PixPtr to_pix(const GrayImage& image) {
  PixPtr pix(pixCreate(image.width, image.height, 8));
  if (!pix) throw std::bad_alloc();
  l_uint32* data = pixGetData(pix.get());
  const int wpl = pixGetWpl(pix.get());
  for (int y = 0; y < image.height; ++y) {
    l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wpl;
    const unsigned char* row = image.pixels.data() + static_cast<std::ptrdiff_t>(y) * image.width;
    for (int x = 0; x < image.width; ++x) SET_DATA_BYTE(line, x, row[x]);
  }
  if (image.dpi > 0) {
    const int dpi = static_cast<int>(std::lround(image.dpi));
    pixSetResolution(pix.get(), dpi, dpi);
  }
  return pix;
}

GrayImage from_pix(Pix* pix, double dpi) {
  GrayImage out;
  out.width = static_cast<int>(pixGetWidth(pix));
  out.height = static_cast<int>(pixGetHeight(pix));
  out.dpi = dpi;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  const l_uint32* data = pixGetData(pix);
  const int wpl = pixGetWpl(pix);
  for (int y = 0; y < out.height; ++y) {
    const l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wpl;
    unsigned char* row = out.pixels.data() + static_cast<std::ptrdiff_t>(y) * out.width;
    for (int x = 0; x < out.width; ++x) row[x] = static_cast<unsigned char>(GET_DATA_BYTE(line, x));
  }
  return out;
}

// One per reading thread: Tesseract's API object is not shared between
// threads.
class Recogniser {
 public:
  explicit Recogniser(const std::string& folder) {
    api_.SetVariable("debug_file", kNullFile);
    if (api_.Init(folder.c_str(), "chi_sim", tesseract::OEM_LSTM_ONLY) != 0)
      throw StopError(ErrorKind::unsupported, kStep,
                      "文字识别模型无法加载：" + folder + "/" + kModelFile);
    api_.SetPageSegMode(tesseract::PSM_AUTO);
    api_.SetVariable("preserve_interword_spaces", "1");
    api_.SetVariable("debug_file", kNullFile);
  }
  ~Recogniser() { api_.End(); }
  Recogniser(const Recogniser&) = delete;
  Recogniser& operator=(const Recogniser&) = delete;

  // The whole picture, or the rectangle `region` (left, top, width, height)
  // of it as one block.
  std::vector<Line> read(Pix* pix, double dpi, const int* region = nullptr) {
    api_.SetImage(pix);
    if (dpi > 0) api_.SetSourceResolution(static_cast<int>(std::lround(dpi)));
    api_.SetPageSegMode(region ? tesseract::PSM_SINGLE_BLOCK : tesseract::PSM_AUTO);
    if (region) api_.SetRectangle(region[0], region[1], region[2], region[3]);
    tesseract::ETEXT_DESC monitor;
    monitor.set_deadline_msecs(kMaxMilliseconds);
    const int failed = api_.Recognize(&monitor);
    if (monitor.deadline_exceeded()) {
      api_.Clear();
      throw StopError(
          ErrorKind::limit, kStep,
          "识别一页文字超过 " + std::to_string(kMaxMilliseconds / 1000) + " 秒，已放弃");
    }
    std::vector<Line> lines;
    if (failed != 0) {
      api_.Clear();
      return lines;
    }
    std::unique_ptr<tesseract::ResultIterator> it(api_.GetIterator());
    if (it && !it->Empty(tesseract::RIL_SYMBOL)) {
      do {
        if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
          Line line;
          int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
          if (it->Baseline(tesseract::RIL_TEXTLINE, &x0, &y0, &x1, &y1)) {
            line.x0 = x0;
            line.x1 = x1;
            line.baseline_y0 = y0;
            line.baseline_y1 = y1;
          }
          float height = 0, descenders = 0, ascenders = 0;
          it->RowAttributes(&height, &descenders, &ascenders);
          line.height = height;
          lines.push_back(std::move(line));
        }
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
        int l = 0, t = 0, r = 0, b = 0;
        if (!text || !it->BoundingBox(tesseract::RIL_SYMBOL, &l, &t, &r, &b)) continue;
        Symbol symbol{text.get(), l, t, r, b, it->IsAtBeginningOf(tesseract::RIL_WORD)};
        if (!symbol.text.empty()) lines.back().symbols.push_back(std::move(symbol));
      } while (it->Next(tesseract::RIL_SYMBOL));
    }
    it.reset();
    api_.Clear();
    return lines;
  }

 private:
  tesseract::TessBaseAPI api_;
};

// The recognisers, lent to one reading thread at a time. A recogniser
// holds about 60 MB: at most kMaxRecognisers exist, so that a folder of scans
// read on many threads stays within a few hundred MB; a thread waits for one
// when all are lent out (reading a page takes about a second).
constexpr std::size_t kMaxRecognisers = 4;
std::mutex g_pool_mutex;
std::condition_variable g_pool_returned;
std::vector<std::unique_ptr<Recogniser>> g_idle;
std::size_t g_made = 0;

// Frees the idle recognisers; at exit every one is idle, and that happens
// before Tesseract's own caches (made during the first recogniser's start,
// so destroyed before it at exit) go: a recogniser gives its dictionaries
// back to them as it ends.
void release_idle() noexcept {
  std::vector<std::unique_ptr<Recogniser>> idle;
  {
    const std::lock_guard lock(g_pool_mutex);
    idle.swap(g_idle);
    g_made -= idle.size();
  }
}

// A recogniser lent to the calling thread while this lives.
class Lease {
 public:
  Lease() {
    std::unique_lock lock(g_pool_mutex);
    g_pool_returned.wait(lock, [] { return !g_idle.empty() || g_made < kMaxRecognisers; });
    if (!g_idle.empty()) {
      recogniser_ = std::move(g_idle.back());
      g_idle.pop_back();
      return;
    }
    const auto folder = model_folder();
    if (!folder)
      throw StopError(ErrorKind::unsupported, kStep,
                      std::string("找不到文字识别模型 ") + kModelFile + "（可用环境变量 " +
                          kModelFolderVariable + " 指定其所在文件夹）");
    // Made under the lock, one at a time: a few of Tesseract's settings (its
    // debug file) are global to the process.
    recogniser_ = std::make_unique<Recogniser>(*folder);
    ++g_made;
    static std::once_flag at_exit;
    std::call_once(at_exit, [] { std::atexit(release_idle); });
  }
  ~Lease() {
    {
      const std::lock_guard lock(g_pool_mutex);
      g_idle.push_back(std::move(recogniser_));
    }
    g_pool_returned.notify_one();
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Recogniser& operator*() { return *recogniser_; }

 private:
  std::unique_ptr<Recogniser> recogniser_;
};

}  // namespace

std::optional<std::string> model_folder() {
  std::vector<std::filesystem::path> candidates;
  if (const char* own = std::getenv(kModelFolderVariable); own && *own)
    candidates.push_back(fs::to_path(own));
  try {
    candidates.push_back(fs::program_folder() / "res" / "tessdata");
  } catch (const StopError&) {
  }
  if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix && *prefix) {
    candidates.push_back(fs::to_path(prefix));
    candidates.push_back(fs::to_path(prefix) / "tessdata");
  }
  for (const char* system :
       {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
        "/usr/share/tessdata", "/usr/local/share/tessdata"})
    candidates.emplace_back(system);
  for (const auto& folder : candidates)
    if (holds_model(folder)) return fs::path_text(folder);
  return std::nullopt;
}

Reading read_text(GrayImage image) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { setMsgSeverity(L_SEVERITY_NONE); });
  if (image.width <= 0 || image.height <= 0) return {};
  Lease lease;
  Recogniser& engine = *lease;
  Reading reading;
  PixPtr pix = to_pix(image);
  double dpi = image.dpi;
  const double pixels = static_cast<double>(image.width) * image.height;
  if (pixels > kMaxReadPixels) {
    const auto scale = static_cast<float>(std::sqrt(kMaxReadPixels / pixels));
    PixPtr smaller(pixScale(pix.get(), scale, scale));
    if (!smaller) throw std::bad_alloc();
    pix = std::move(smaller);
    dpi *= scale;
  }
  l_float32 angle = 0, confidence = 0;
  if (PixPtr straight(pixFindSkewAndDeskew(pix.get(), 0, &angle, &confidence)); straight) {
    pix = std::move(straight);
    reading.skew_degrees = angle;
  }
  reading.lines = engine.read(pix.get(), dpi);
  reading.image = from_pix(pix.get(), dpi);
  return reading;
}

std::vector<Line> read_region(const GrayImage& image, int left, int top, int width, int height) {
  Lease lease;
  Recogniser& engine = *lease;
  left = std::max(0, left);
  top = std::max(0, top);
  width = std::min(width, image.width - left);
  height = std::min(height, image.height - top);
  if (width <= 0 || height <= 0 || image.pixels.empty()) return {};
  PixPtr pix = to_pix(image);
  const int region[] = {left, top, width, height};
  return engine.read(pix.get(), image.dpi, region);
}

void limit_recogniser_threads([[maybe_unused]] char** argv) noexcept {
#if defined(__linux__)
  if (std::getenv("OMP_THREAD_LIMIT") != nullptr || argv == nullptr) return;
  if (setenv("OMP_THREAD_LIMIT", "1", 1) != 0) return;
  execv("/proc/self/exe", argv);
#endif
}

void end_reading_thread() noexcept { release_idle(); }

}  // namespace fapiao::ocr

// The recogniser of a build without Tesseract: no text is read from a
// picture, so a scan gives what its QR code holds.
#include "platform/ocr.h"
#include "util/error.h"

namespace fapiao::ocr {

std::optional<std::string> model_folder() { return std::nullopt; }

Reading read_text(GrayImage) {
  throw StopError(ErrorKind::unsupported, "图像文字识别", "本版本不含文字识别");
}

std::vector<Line> read_region(const GrayImage&, int, int, int, int) {
  throw StopError(ErrorKind::unsupported, "图像文字识别", "本版本不含文字识别");
}

void limit_recogniser_threads(char**) noexcept {}

void end_reading_thread() noexcept {}

}  // namespace fapiao::ocr

/*
 * Counts finished files and keeps one status line, rewritten in place, on the stream it is given.
 * advance() adds to the count and, past the quiet start, has draw() replace the line. clear()
 * wipes it, as does the destructor, so no remnant outlives the object.
 */
#include "app/progress.h"

#include <ostream>

namespace fapiao {

namespace {

// A long run is one that has not finished within this time: shorter ones
// are not worth a progress line.
constexpr std::chrono::milliseconds kQuietStart{1000};

std::string duration_text(long long seconds) {
  if (seconds < 60) return std::to_string(seconds) + "秒";
  if (seconds < 3600)
    return std::to_string(seconds / 60) + "分" + std::to_string(seconds % 60) + "秒";
  // From an hour on the seconds are dropped: 3725 gives 1小时2分.
  return std::to_string(seconds / 3600) + "小时" + std::to_string(seconds % 3600 / 60) + "分";
}

}  // namespace

std::string progress_text(std::size_t done, std::size_t total, std::chrono::milliseconds elapsed) {
  const std::size_t percent = total == 0 ? 100 : done * 100 / total;
  std::string text = "已读 " + std::to_string(done) + "/" + std::to_string(total) + "（" +
                     std::to_string(percent) + "%）";
  if (done > 0 && done < total && elapsed.count() > 0) {
    // Assumes the rest goes at the average pace so far: 12 of 300 done in 4000 ms leaves 4000 *
    // 288 / 12 = 96000 ms, shown as 1分36秒.
    const long long left_ms =
        elapsed.count() * static_cast<long long>(total - done) / static_cast<long long>(done);
    // Rounded up, so 1 ms left reads 1秒, not 0秒.
    text += "，预计剩余 " + duration_text((left_ms + 999) / 1000);
  }
  return text;
}

Progress::Progress(std::ostream& err, std::size_t total, bool enabled)
    : err_(err), total_(total), enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

Progress::~Progress() { clear(); }

void Progress::clear() {
  if (!shown_) return;
  err_ << "\r\033[K" << std::flush;
  shown_ = false;
}

void Progress::advance() {
  ++done_;
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - start_ < kQuietStart) return;
  draw();
}

void Progress::draw() {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start_);
  err_ << "\r\033[K" << progress_text(done_, total_, elapsed) << std::flush;
  shown_ = true;
}

}  // namespace fapiao

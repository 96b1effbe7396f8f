#include "app/parallel_read.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>

#include "platform/ocr.h"
#include "platform/pdf.h"
#include "util/large_input.h"

namespace fapiao {

namespace {

// Items a worker may read ahead of the one being delivered, per worker: enough
// to keep every core busy past a slow file, few enough that the waiting
// results stay small.
constexpr std::size_t kAheadPerWorker = 4;

using Outcome = std::variant<Record, std::exception_ptr>;

void read_one_by_one(const OrderedReading& r) {
  for (std::size_t i = 0; i < r.count; ++i) {
    r.reached(i);
    r.deliver(i, r.read(i));
  }
}

class Pool {
 public:
  Pool(const OrderedReading& reading, unsigned workers)
      : reading_(reading), slots_(std::size_t{workers} * kAheadPerWorker), end_(reading.count) {
    for (unsigned w = 0; w < workers; ++w) {
      try {
        threads_.emplace_back([this] {
          work();
          pdf::end_reading_thread();
          ocr::end_reading_thread();
        });
      } catch (const std::system_error&) {
        break;  // fewer threads than asked for still read everything
      }
    }
  }
  // Also on a stop: no worker starts another item, and the running ones
  // finish before their results go.
  ~Pool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    room_.notify_all();
    for (auto& t : threads_) t.join();
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  bool started() const { return !threads_.empty(); }

  // Item i's outcome, once it is there; makes room for the item `window`
  // places further on.
  Outcome take(std::size_t i) {
    std::unique_lock lock(mutex_);
    auto& slot = slots_[i % slots_.size()];
    ready_.wait(lock, [&] { return slot.has_value(); });
    Outcome outcome = std::move(*slot);
    slot.reset();
    delivered_ = i + 1;
    lock.unlock();
    room_.notify_all();
    return outcome;
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      room_.wait(lock,
                 [&] { return stopping_ || next_ >= end_ || next_ < delivered_ + slots_.size(); });
      if (stopping_ || next_ >= end_) return;
      const std::size_t i = next_++;
      lock.unlock();
      std::optional<Outcome> outcome;
      try {
        const large_input::Item item;
        outcome.emplace(reading_.read(i));
      } catch (...) {
        outcome.emplace(std::current_exception());
      }
      lock.lock();
      // Items after a failure would never be delivered.
      if (std::holds_alternative<std::exception_ptr>(*outcome) && i + 1 < end_) end_ = i + 1;
      slots_[i % slots_.size()] = std::move(outcome);
      ready_.notify_all();
    }
  }

  const OrderedReading& reading_;
  std::mutex mutex_;
  std::condition_variable ready_;  // an outcome arrived
  std::condition_variable room_;   // an item may start, or the pool stops
  std::vector<std::optional<Outcome>> slots_;
  std::size_t next_ = 0;       // the next item to start
  std::size_t delivered_ = 0;  // items taken so far
  std::size_t end_;            // no item starts at or after this one
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

void read_in_order(const OrderedReading& reading) {
  if (reading.workers <= 1 || reading.count <= 1) return read_one_by_one(reading);
  const auto workers = static_cast<unsigned>(std::min<std::size_t>(reading.workers, reading.count));
  Pool pool(reading, workers);
  if (!pool.started()) return read_one_by_one(reading);
  for (std::size_t i = 0; i < reading.count; ++i) {
    reading.reached(i);
    Outcome outcome = pool.take(i);
    if (auto* error = std::get_if<std::exception_ptr>(&outcome)) std::rethrow_exception(*error);
    reading.deliver(i, std::move(std::get<Record>(outcome)));
  }
}

}  // namespace fapiao

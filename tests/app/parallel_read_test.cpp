#include "app/parallel_read.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "record/keys.h"
#include "util/error.h"

namespace fapiao {
namespace {

// A record that says which item it came from.
Record numbered(std::size_t i) {
  RecordMap map;
  map[keys::InvoiceNo] = std::to_string(i);
  return Record(std::move(map));
}

// Items take uneven times, so that later items often finish first.
void uneven_pause(std::size_t i) {
  std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 5 * 300));
}

struct Trace {
  std::vector<std::string> events;  // "reached i" and "delivered i", in order
  std::set<std::size_t> read;       // items read (any thread)
  std::mutex read_mutex;
  std::thread::id caller = std::this_thread::get_id();
  bool off_thread_callback = false;
};

// Runs `count` items with `workers`; items in `failing` throw a StopError
// naming them. Returns the error's file, or "" when none was thrown.
std::string run(Trace& trace, std::size_t count, unsigned workers,
                const std::set<std::size_t>& failing) {
  OrderedReading r;
  r.count = count;
  r.workers = workers;
  r.read = [&](std::size_t i) {
    uneven_pause(i);
    {
      std::lock_guard lock(trace.read_mutex);
      trace.read.insert(i);
    }
    if (failing.count(i)) throw StopError("读取", "坏文件", "file" + std::to_string(i));
    return numbered(i);
  };
  r.reached = [&](std::size_t i) {
    if (std::this_thread::get_id() != trace.caller) trace.off_thread_callback = true;
    trace.events.push_back("reached " + std::to_string(i));
  };
  r.deliver = [&](std::size_t i, Record&& record) {
    if (std::this_thread::get_id() != trace.caller) trace.off_thread_callback = true;
    EXPECT_EQ(std::get<std::string>(record.fields.at(keys::InvoiceNo)), std::to_string(i));
    trace.events.push_back("delivered " + std::to_string(i));
  };
  try {
    read_in_order(r);
  } catch (const StopError& e) {
    return e.file();
  }
  return "";
}

// What one worker does: reached, delivered, ... up to the first failure,
// which is reached and not delivered.
std::vector<std::string> one_by_one(std::size_t count, const std::set<std::size_t>& failing) {
  std::vector<std::string> events;
  for (std::size_t i = 0; i < count; ++i) {
    events.push_back("reached " + std::to_string(i));
    if (failing.count(i)) break;
    events.push_back("delivered " + std::to_string(i));
  }
  return events;
}

TEST(ParallelRead, AnyNumberOfWorkersLooksLikeOne) {
  struct Case {
    std::size_t count;
    std::set<std::size_t> failing;
    std::string stop;  // the file named by the stop
  };
  const Case cases[] = {
      {0, {}, ""},
      {1, {}, ""},
      {57, {}, ""},
      {57, {0}, "file0"},
      {57, {23, 24, 40}, "file23"},
      // A later failure that finishes long before the first one.
      {57, {30, 31, 32, 33, 34, 35, 36, 12}, "file12"},
      {57, {56}, "file56"},
  };
  for (const auto& c : cases) {
    for (unsigned workers : {1u, 2u, 4u, 9u}) {
      SCOPED_TRACE("count " + std::to_string(c.count) + ", workers " + std::to_string(workers));
      Trace trace;
      EXPECT_EQ(run(trace, c.count, workers, c.failing), c.stop);
      EXPECT_EQ(trace.events, one_by_one(c.count, c.failing));
      EXPECT_FALSE(trace.off_thread_callback);
      // Every item up to the stop was read exactly once (the set holds each once).
      const std::size_t end = c.failing.empty() ? c.count : *c.failing.begin() + 1;
      for (std::size_t i = 0; i < end; ++i) EXPECT_TRUE(trace.read.count(i)) << i;
    }
  }
}

TEST(ParallelRead, WorkersStayWithinAWindowOfTheDeliveredItem) {
  // Item 0 is slow; the others must not all be read before it arrives.
  std::atomic<std::size_t> read_before_first{0};
  std::atomic<bool> first_done{false};
  OrderedReading r;
  r.count = 1000;
  r.workers = 2;
  r.read = [&](std::size_t i) {
    if (i == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      first_done = true;
    } else if (!first_done) {
      ++read_before_first;
    }
    return numbered(i);
  };
  std::size_t delivered = 0;
  r.reached = [](std::size_t) {};
  r.deliver = [&](std::size_t, Record&&) { ++delivered; };
  read_in_order(r);
  EXPECT_EQ(delivered, 1000u);
  EXPECT_LT(read_before_first.load(), 16u);
}

TEST(ParallelRead, AStopInDeliveryEndsTheWorkers) {
  OrderedReading r;
  r.count = 200;
  r.workers = 4;
  r.read = [](std::size_t i) { return numbered(i); };
  r.reached = [](std::size_t) {};
  r.deliver = [](std::size_t i, Record&&) {
    if (i == 5) throw StopError("写入", "停止");
  };
  EXPECT_THROW(read_in_order(r), StopError);
}

}  // namespace
}  // namespace fapiao

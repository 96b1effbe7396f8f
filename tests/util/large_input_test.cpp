#include "util/large_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace fapiao::large_input {
namespace {

// Outside an item nothing is counted nor waited for.
TEST(LargeInput, OutsideAnItemNothingWaits) {
  for (int i = 0; i < kLargeReaders + 2; ++i) hold(kLargeBytes * 2);
  EXPECT_EQ(places_taken(), 0);
}

// Items that hold large inputs take a place each, never more than there are
// (the others wait), and give it back at their end; small inputs take none,
// and an item that has its place takes no second one.
TEST(LargeInput, AtMostSoManyItemsHoldLargeInputsAtOnce) {
  std::atomic<int> most{0};
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      const Item item;
      hold(kLargeBytes / 2);
      hold(kLargeBytes / 2 + 1);
      hold(kLargeBytes);  // already placed: no second place
      int now = places_taken();
      int seen = most.load();
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ++done;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(done.load(), 8);
  EXPECT_GE(most.load(), 1);
  EXPECT_LE(most.load(), kLargeReaders);
  EXPECT_EQ(places_taken(), 0);

  {
    const Item small;
    hold(kLargeBytes);  // exactly the threshold: still small
    EXPECT_EQ(places_taken(), 0);
  }
}

// A reader that cannot count before it allocates asks whether it would need
// a place, and takes one when it does; outside an item it never needs one.
TEST(LargeInput, AReaderThatCannotCountAheadTakesItsPlaceWhenAsked) {
  EXPECT_FALSE(needs_place());
  take_place();
  EXPECT_EQ(places_taken(), 0);
  {
    const Item item;
    EXPECT_TRUE(needs_place());
    take_place();
    EXPECT_FALSE(needs_place());
    EXPECT_EQ(places_taken(), 1);
    take_place();  // placed already
    hold(kLargeBytes * 2);
    EXPECT_EQ(places_taken(), 1);
  }
  EXPECT_EQ(places_taken(), 0);
  EXPECT_FALSE(needs_place());
}

}  // namespace
}  // namespace fapiao::large_input

// Reading files on several threads while the user sees one reader: results
// come back in walk order, each file is "reached" only after every file
// before it was delivered, and the first failure in walk order is the one
// passed on.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "record/record.h"

namespace fapiao {

struct OrderedReading {
  std::size_t count = 0;
  // Threads that read; 1 reads on the calling thread, one file after the
  // other, exactly as a loop would.
  unsigned workers = 1;
  // Reads item i; called on any thread, at most once per item. What it
  // throws is rethrown on the calling thread when item i is due.
  std::function<Record(std::size_t)> read;
  // Called on the calling thread in order, when item i is due (every item
  // before it was delivered), before its result is waited for.
  std::function<void(std::size_t)> reached;
  // Called on the calling thread in order with item i's result.
  std::function<void(std::size_t, Record&&)> deliver;
};

// Runs the reading. Items after the first failure in walk order are not
// delivered; a worker starts no item after a failure it already knows of,
// and all workers have finished when this returns or throws.
void read_in_order(const OrderedReading& reading);

}  // namespace fapiao

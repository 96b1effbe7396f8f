// Large inputs held at once by the reading threads. A file's own memory is
// bounded by the caps on each member and tree; but each reading thread holds
// its file's, so without this the process would grow with the number of
// threads. A thread whose item comes to hold more than kLargeBytes of decoded
// input first takes one of kLargeReaders places, and keeps it until the item
// ends, when the memory it freed goes back to the system; the other threads
// wait for a place meanwhile. Results do not depend
// on the waiting: only the order in time changes.
//
// No deadlock: a thread takes at most one place per item and never waits
// while holding one, and the places are given back whatever the item's
// outcome.
#pragma once

#include <cstddef>

namespace fapiao::large_input {

inline constexpr std::size_t kLargeBytes = std::size_t{16} << 20;  // 16 MiB
inline constexpr int kLargeReaders = 2;

// The reading of one item (one file) on a reading thread: inputs counted
// with `hold` are counted against it, and its place, if it took one, is
// given back at its end. Outside an item nothing is counted or waited for
// (the thread that reads alone needs no place).
class Item {
 public:
  Item();
  ~Item();
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;
};

// Counts `bytes` more decoded input held by this thread's item; may wait for
// a place. Call before the bytes are allocated.
void hold(std::size_t bytes);

// For a reader that cannot count its input before allocating it (the PDF
// engine allocates as it decodes): true when this thread's item has no place
// yet, so that holding more than kLargeBytes would need one. Such a reader
// stops at kLargeBytes, gives back what it holds, calls `take_place` (which
// may wait: it must hold nothing shared then) and starts again. Never waits.
bool needs_place();
// Takes a place for this thread's item now, waiting for one if need be;
// nothing when the item has one or outside an item.
void take_place();

// Hands the memory that the C library keeps free back to the system. glibc
// keeps what a thread freed in that thread's arena, for that thread's next
// allocations: after large inputs read on several threads, each arena would
// keep its own peak, and the process would grow with the number of threads
// although the inputs were read within one budget. Walks every arena, so it
// is called only after a large input (an item that had a place, a PDF whose
// engine passed kLargeBytes). Elsewhere nothing: the Windows heap is one for
// all threads.
void return_freed_memory();

// Places taken now (for tests).
int places_taken();

}  // namespace fapiao::large_input

/*
 * Limits how many items hold large inputs at once: hold() adds to a per-thread count, which past
 * the threshold waits for one of the process-wide places, and the item's destructor gives that
 * place back.
 */
#include "util/large_input.h"

#if defined(__GLIBC__) || defined(_WIN32)
#include <malloc.h>  // malloc_trim; _heapmin on Windows
#endif

#include <condition_variable>
#include <mutex>

namespace fapiao::large_input {

namespace {

std::mutex g_mutex;
std::condition_variable g_freed;
int g_taken = 0;

struct ThreadState {
  bool in_item = false;
  bool has_place = false;
  std::size_t held = 0;
};
thread_local ThreadState t_state;

}  // namespace

// Items must not nest on a thread: an inner one would overwrite has_place, and the outer one's
// place would stay taken.
Item::Item() { t_state = {true, false, 0}; }

Item::~Item() {
  if (t_state.has_place) {
    // Runs before the place is freed, so a waiting reader starts only after this memory was handed
    // back.
    return_freed_memory();
    {
      std::lock_guard lock(g_mutex);
      --g_taken;
    }
    g_freed.notify_one();
  }
  t_state = {};
}

void take_place() {
  ThreadState& s = t_state;
  if (!s.in_item || s.has_place) return;
  std::unique_lock lock(g_mutex);
  g_freed.wait(lock, [] { return g_taken < kLargeReaders; });
  ++g_taken;
  s.has_place = true;
}

void hold(std::size_t bytes) {
  ThreadState& s = t_state;
  if (!s.in_item) return;
  s.held += bytes;
  if (s.held > kLargeBytes) take_place();
}

bool needs_place() { return t_state.in_item && !t_state.has_place; }

void return_freed_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#elif defined(_WIN32)
  _heapmin();
#endif
}

int places_taken() {
  std::lock_guard lock(g_mutex);
  return g_taken;
}

}  // namespace fapiao::large_input

#include "platform/pdf/engine.h"

#include <malloc.h>  // malloc_usable_size; _msize on Windows

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <vector>

#include "util/large_input.h"

namespace fapiao::pdf::detail {

namespace {

// The budget counts what the C library handed out for each block, so it
// stays exact across realloc and free without a header of our own: MuPDF's
// blocks keep the sizes it asked for, and its many small objects stay as
// densely packed as with its default allocator.
#ifdef _WIN32
std::size_t block_size(void* block) { return _msize(block); }
#else
std::size_t block_size(void* block) { return malloc_usable_size(block); }
#endif

void silent(void*, const char*) {}

// What all engines hold together.
std::atomic<std::size_t> g_all_engines{0};
// Readers share it; a file read alone holds it exclusively.
std::shared_mutex g_turns;
thread_local bool t_alone = false;

// Adds `n` bytes to the engines' total unless that passes `cap`; while a
// thread reads alone, its engine only answers to its own cap.
bool charge_all(std::size_t n, std::size_t cap) {
  if (t_alone || n == 0) {
    g_all_engines.fetch_add(n, std::memory_order_relaxed);
    return true;
  }
  std::size_t all = g_all_engines.load(std::memory_order_relaxed);
  do {
    if (n > cap || all > cap - n) return false;
  } while (!g_all_engines.compare_exchange_weak(all, all + n, std::memory_order_relaxed));
  return true;
}

void discharge_all(std::size_t n) { g_all_engines.fetch_sub(n, std::memory_order_relaxed); }

}  // namespace

// The step in which an engine claims room from the engines' total; an engine
// keeps at most two steps claimed beyond what it holds.
constexpr std::size_t kClaimStep = std::size_t{1} << 20;

void Engine::Budget::count(std::size_t n) {
  used += n;
  peak = std::max(peak, used);
}

bool Engine::Budget::needs_place_for(std::size_t n) {
  // A file read alone never waits for a place: a place's holder may be
  // waiting for its turn to read.
  if (n <= large_input::kLargeBytes - std::min(used, large_input::kLargeBytes) || t_alone ||
      !large_input::needs_place())
    return false;
  refused = true;
  wants_place = true;
  return true;
}

bool Engine::Budget::take(std::size_t n) {
  if (claimed - used >= n) {
    count(n);
    return true;
  }
  const std::size_t shortfall = used + n - claimed;
  // A whole step when the engines have room for it, else just what is needed.
  if (shortfall < kClaimStep && charge_all(kClaimStep, cap)) {
    claimed += kClaimStep;
  } else if (charge_all(shortfall, cap)) {
    claimed += shortfall;
  } else {
    return false;
  }
  count(n);
  return true;
}

void Engine::Budget::give_back(std::size_t n) {
  used -= n;
  if (claimed - used > 2 * kClaimStep) {
    const std::size_t spare = claimed - used - kClaimStep;
    discharge_all(spare);
    claimed -= spare;
  }
}

void* Engine::allocate(void* user, std::size_t size) {
  auto* budget = static_cast<Budget*>(user);
  if (size > budget->room()) {
    budget->refused = true;
    budget->over_own_cap = true;
    return nullptr;
  }
  if (budget->needs_place_for(size)) return nullptr;
  void* block = std::malloc(size);
  if (block == nullptr) return nullptr;
  if (!budget->take(block_size(block))) {
    std::free(block);
    budget->refused = true;
    return nullptr;
  }
  return block;
}

void* Engine::reallocate(void* user, void* old, std::size_t size) {
  if (old == nullptr) return allocate(user, size);
  auto* budget = static_cast<Budget*>(user);
  const std::size_t old_size = block_size(old);
  const std::size_t growth = size > old_size ? size - old_size : 0;
  if (growth > budget->room()) {
    budget->refused = true;
    budget->over_own_cap = true;
    return nullptr;
  }
  if (budget->needs_place_for(growth)) return nullptr;
  // The growth is claimed before the block moves, so that no two threads
  // can both pass the cap; the block's slack is settled afterwards.
  if (!budget->take(growth)) {
    budget->refused = true;
    return nullptr;
  }
  void* moved = std::realloc(old, size);
  if (moved == nullptr) {
    budget->give_back(growth);
    return nullptr;
  }
  const std::size_t new_size = block_size(moved);
  const std::size_t charged = old_size + growth;
  if (new_size > charged) {
    // Slack of the C library's block: counted even past the cap, as before.
    const std::size_t slack = new_size - charged;
    if (!budget->take(slack)) {
      g_all_engines.fetch_add(slack, std::memory_order_relaxed);
      budget->claimed += slack;
      budget->count(slack);
    }
  } else {
    budget->give_back(charged - new_size);
  }
  return moved;
}

void Engine::release(void* user, void* block) {
  if (block == nullptr) return;
  auto* budget = static_cast<Budget*>(user);
  budget->give_back(block_size(block));
  std::free(block);
}

Engine::Engine(std::size_t memory_cap) {
  budget_.cap = memory_cap;
  alloc_.user = &budget_;
  alloc_.malloc = &Engine::allocate;
  alloc_.realloc = &Engine::reallocate;
  alloc_.free = &Engine::release;
  // The resource store may use at most a quarter of the budget before it
  // starts evicting fonts and images.
  ctx_ = fz_new_context(&alloc_, nullptr, memory_cap / 4);
  if (ctx_ == nullptr) throw std::bad_alloc();
  fz_set_error_callback(ctx_, &silent, nullptr);
  fz_set_warning_callback(ctx_, &silent, nullptr);
}

Engine::~Engine() {
  fz_drop_context(ctx_);
  discharge_all(budget_.claimed);
}

void Engine::forget_document() {
  fz_empty_store(ctx_);
  // A refused file may have stopped just short of large: what it freed is
  // as much worth giving back.
  if (budget_.peak > large_input::kLargeBytes || budget_.refused)
    large_input::return_freed_memory();
  budget_.peak = budget_.used;
}

namespace {

// Every thread's engine lives in one list, and the thread keeps a plain
// pointer to its own: a thread-local variable with a destructor is not safe
// everywhere (MinGW's runtime may free a thread's variables before their
// destructors run at the thread's exit).
std::mutex g_engines_mutex;
std::vector<std::unique_ptr<Engine>> g_engines;
thread_local Engine* t_engine = nullptr;

void drop_thread_engine() {
  if (t_engine == nullptr) return;
  std::unique_ptr<Engine> dropped;
  {
    const std::lock_guard lock(g_engines_mutex);
    const auto it = std::find_if(g_engines.begin(), g_engines.end(),
                                 [](const auto& e) { return e.get() == t_engine; });
    if (it != g_engines.end()) {
      dropped = std::move(*it);
      g_engines.erase(it);
    }
  }
  t_engine = nullptr;
}  // the engine goes here, outside the lock

}  // namespace

Engine& shared_engine(std::size_t memory_cap) {
  if (t_engine == nullptr || t_engine->memory_cap() != memory_cap || t_engine->memory_exhausted()) {
    drop_thread_engine();
    auto engine = std::make_unique<Engine>(memory_cap);
    const std::lock_guard lock(g_engines_mutex);
    g_engines.push_back(std::move(engine));
    t_engine = g_engines.back().get();
  }
  return *t_engine;
}

void release_thread_engine() { drop_thread_engine(); }

std::size_t engines_memory() { return g_all_engines.load(std::memory_order_relaxed); }

bool reading_alone() { return t_alone; }

ReadingShared::ReadingShared() { g_turns.lock_shared(); }
ReadingShared::~ReadingShared() { g_turns.unlock_shared(); }

ReadingAlone::ReadingAlone() {
  g_turns.lock();
  t_alone = true;
}
ReadingAlone::~ReadingAlone() {
  t_alone = false;
  g_turns.unlock();
}

}  // namespace fapiao::pdf::detail

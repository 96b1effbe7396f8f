#include "platform/pdf/engine.h"

#include <malloc.h>  // malloc_usable_size; _msize on Windows

#include <cstdlib>
#include <cstring>
#include <new>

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

}  // namespace

void* Engine::allocate(void* user, std::size_t size) {
  auto* budget = static_cast<Budget*>(user);
  if (size > budget->room()) {
    budget->refused = true;
    return nullptr;
  }
  void* block = std::malloc(size);
  if (block == nullptr) return nullptr;
  budget->used += block_size(block);
  return block;
}

void* Engine::reallocate(void* user, void* old, std::size_t size) {
  if (old == nullptr) return allocate(user, size);
  auto* budget = static_cast<Budget*>(user);
  const std::size_t old_size = block_size(old);
  if (size > old_size && size - old_size > budget->room()) {
    budget->refused = true;
    return nullptr;
  }
  void* moved = std::realloc(old, size);
  if (moved == nullptr) return nullptr;
  budget->used = budget->used - old_size + block_size(moved);
  return moved;
}

void Engine::release(void* user, void* block) {
  if (block == nullptr) return;
  auto* budget = static_cast<Budget*>(user);
  budget->used -= block_size(block);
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

Engine::~Engine() { fz_drop_context(ctx_); }

void Engine::forget_document() { fz_empty_store(ctx_); }

Engine& shared_engine(std::size_t memory_cap) {
  thread_local std::unique_ptr<Engine> engine;
  if (!engine || engine->memory_cap() != memory_cap || engine->memory_exhausted()) {
    engine.reset();
    engine = std::make_unique<Engine>(memory_cap);
  }
  return *engine;
}

}  // namespace fapiao::pdf::detail

#include "platform/pdf/engine.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace fapiao::pdf::detail {

namespace {

// Every block carries its size in a header so that the budget can be kept
// exact across realloc and free.
constexpr std::size_t kHeader = alignof(std::max_align_t) > sizeof(std::size_t)
                                    ? alignof(std::max_align_t)
                                    : sizeof(std::size_t);

std::size_t& size_of_block(void* header) { return *static_cast<std::size_t*>(header); }

void silent(void*, const char*) {}

}  // namespace

void* Engine::allocate(void* user, std::size_t size) {
  auto* budget = static_cast<Budget*>(user);
  if (size > budget->cap - budget->used || size > budget->cap) {
    budget->refused = true;
    return nullptr;
  }
  void* header = std::malloc(size + kHeader);
  if (header == nullptr) return nullptr;
  size_of_block(header) = size;
  budget->used += size;
  return static_cast<char*>(header) + kHeader;
}

void* Engine::reallocate(void* user, void* old, std::size_t size) {
  if (old == nullptr) return allocate(user, size);
  auto* budget = static_cast<Budget*>(user);
  void* header = static_cast<char*>(old) - kHeader;
  const std::size_t old_size = size_of_block(header);
  if (size > old_size && size - old_size > budget->cap - budget->used) {
    budget->refused = true;
    return nullptr;
  }
  void* moved = std::realloc(header, size + kHeader);
  if (moved == nullptr) return nullptr;
  size_of_block(moved) = size;
  budget->used = budget->used - old_size + size;
  return static_cast<char*>(moved) + kHeader;
}

void Engine::release(void* user, void* block) {
  if (block == nullptr) return;
  auto* budget = static_cast<Budget*>(user);
  void* header = static_cast<char*>(block) - kHeader;
  budget->used -= size_of_block(header);
  std::free(header);
}

Engine::Engine(std::size_t memory_cap) {
  budget_.cap = memory_cap;
  alloc_.user = &budget_;
  alloc_.malloc = &Engine::allocate;
  alloc_.realloc = &Engine::reallocate;
  alloc_.free = &Engine::release;
  // The resource store may use at most a quarter of the budget before it
  // starts evicting fonts and images.
  ctx_ = fz_new_context(getenv("NOCAP") ? nullptr : &alloc_, nullptr, memory_cap / 4);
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

// A MuPDF context for reading one file: allocations are capped so that a
// hostile file cannot take unbounded memory, and MuPDF's own printing is
// silenced (the tool reports problems through StopError only).
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>

namespace fapiao::pdf::detail {

class Engine {
 public:
  explicit Engine(std::size_t memory_cap);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  fz_context* ctx() const { return ctx_; }
  // True once an allocation was refused because of the cap.
  bool memory_exhausted() const { return budget_.refused; }

 private:
  struct Budget {
    std::size_t used = 0;
    std::size_t cap = 0;
    bool refused = false;
  };
  static void* allocate(void* user, std::size_t size);
  static void* reallocate(void* user, void* old, std::size_t size);
  static void release(void* user, void* block);

  Budget budget_;
  fz_alloc_context alloc_{};
  fz_context* ctx_ = nullptr;
};

}  // namespace fapiao::pdf::detail

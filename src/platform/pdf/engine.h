// A MuPDF context for reading one file: allocations are capped so that a
// hostile file cannot take unbounded memory, and MuPDF's own printing is
// silenced (the tool reports problems through StopError only).
//
// Threads: every thread has its own engine, a context of its own that shares
// nothing with the others (no locks needed). The memory cap holds for all
// engines together: an engine is refused what would take either itself or
// all engines together past the cap (counting the room each engine has
// claimed ahead, at most a few MB). A file refused only because of the
// others ("crowded") is read again alone (see ReadingAlone), so whether a file
// fits does not depend on what the other threads were reading.
//
// A file that comes to hold more than large_input::kLargeBytes is read with
// one of the places for large inputs shared with the other readers (the
// first attempt stops there and the file is read again once it has one), so
// that the files large for the engine are few at a time whatever the
// number of threads, with what the reader builds from them.
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <memory>

namespace fapiao::pdf::detail {

// One engine serves many files in turn: it keeps MuPDF's font machinery
// (FreeType and the built-in substitute fonts) warm between them.
class Engine {
 public:
  explicit Engine(std::size_t memory_cap);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  fz_context* ctx() const { return ctx_; }
  std::size_t memory_cap() const { return budget_.cap; }
  // True once an allocation was refused because of the cap.
  bool memory_exhausted() const { return budget_.refused; }
  // True when every refusal came from the engines together, none from this
  // engine alone.
  bool crowded() const { return budget_.refused && !budget_.over_own_cap && !budget_.wants_place; }
  // True when the file came to hold more than large_input::kLargeBytes while
  // its item had no place among the large inputs: it is to be read again
  // with one (see large_input::needs_place).
  bool wants_place() const { return budget_.wants_place; }
  // Between files: drops what the store cached for the last document, and
  // after a large one hands the memory freed back to the system.
  void forget_document();

 private:
  struct Budget {
    std::size_t used = 0;
    std::size_t cap = 0;
    // Claimed from the engines' total, at least `used`: claimed in large
    // steps, so that most allocations touch nothing shared with the other
    // threads (an atomic counter written by every allocation of every thread
    // would bounce between the cores).
    std::size_t claimed = 0;
    std::size_t peak = 0;  // most `used` since the last document was forgotten
    bool refused = false;
    bool over_own_cap = false;
    bool wants_place = false;
    // What may still be allocated (used can pass cap by a block's slack).
    std::size_t room() const { return used >= cap ? 0 : cap - used; }
    // True (and the refusal noted) when `n` more bytes would make the file
    // large while its item has no place for a large input.
    bool needs_place_for(std::size_t n);
    void count(std::size_t n);
    // Counts `n` more bytes in use; false (nothing counted) when the engines
    // together cannot take them.
    bool take(std::size_t n);
    void give_back(std::size_t n);
  };
  static void* allocate(void* user, std::size_t size);
  static void* reallocate(void* user, void* old, std::size_t size);
  static void release(void* user, void* block);

  Budget budget_;
  fz_alloc_context alloc_{};
  fz_context* ctx_ = nullptr;
};

// The engine of this thread with the given cap; a fresh one after an engine
// ran out of memory, so that no half-failed state carries over.
Engine& shared_engine(std::size_t memory_cap);
// Frees this thread's engine (see pdf::end_reading_thread).
void release_thread_engine();

// Bytes that all engines of the process hold together, or have claimed for
// what they will hold next (a step of at most a few MB per engine).
std::size_t engines_memory();
// True while this thread holds a ReadingAlone.
bool reading_alone();

// Every file is read while holding one of these; while one thread holds a
// ReadingAlone, no other thread reads, and that thread's engine is limited by
// its own cap only (the others hold only what they keep between files).
class ReadingShared {
 public:
  ReadingShared();
  ~ReadingShared();
  ReadingShared(const ReadingShared&) = delete;
  ReadingShared& operator=(const ReadingShared&) = delete;
};
class ReadingAlone {
 public:
  ReadingAlone();
  ~ReadingAlone();
  ReadingAlone(const ReadingAlone&) = delete;
  ReadingAlone& operator=(const ReadingAlone&) = delete;
};

}  // namespace fapiao::pdf::detail

// Limits that keep a hostile page from taking unbounded time or memory. The
// defaults are far above what any invoice needs.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/pdf.h"

namespace fapiao::pdf::detail {

struct Limits {
  std::size_t memory_cap = std::size_t{256} << 20;  // bytes the engine may hold
  std::size_t max_objects = 100'000;      // chars plus drawn sub-paths (an invoice: about 1,000)
  std::size_t max_state_depth = 100'000;  // nested q / forms tracked
  std::chrono::milliseconds max_time{20'000};  // to interpret the page
};

// load_first_page_from_memory with other limits (for tests).
page::Page load_first_page_from_memory(std::string_view bytes, const std::string& name,
                                       const Limits& limits);

}  // namespace fapiao::pdf::detail

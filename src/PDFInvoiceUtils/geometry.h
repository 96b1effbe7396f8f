// Shared types of the table geometry.
#pragma once

#include <string>
#include <vector>

namespace fapiao {

struct point {
  double x = 0;
  double y = 0;
  // Both coordinates differ by less than 10.
  bool is_similar_with(const point& other) const;
};

// Rows of crossing points, highest row first, each row left to right.
using Grid = std::vector<std::vector<point>>;

}  // namespace fapiao

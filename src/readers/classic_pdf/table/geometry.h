// Shared types of the table geometry.
#pragma once

#include <string>
#include <vector>

namespace fapiao {

struct Point {
  double x = 0;
  double y = 0;
  // Both coordinates differ by less than 10.
  bool is_near(const Point& other) const;

  bool operator==(const Point&) const = default;
};

// Rows of crossing points, highest row first, each row left to right.
using Grid = std::vector<std::vector<Point>>;

// The double nearest to the multiple of 0.01 that is nearest to the exact
// binary value of `v`; an exact tie goes to the even last digit. So 0.125
// gives 0.12, and 2.675 (stored a little below) gives 2.67. Non-finite values
// and magnitudes too large to carry hundredths come back unchanged.
double round_to_hundredths(double v);

}  // namespace fapiao

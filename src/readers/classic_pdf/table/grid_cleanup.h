// From candidate crossing points to the invoice form's grid: merging,
// straightening, rows, end-point repair and the row-count check.
//
// Every step takes its input over and returns a new value. Coordinates must be
// finite; the gathering step makes sure of that.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readers/classic_pdf/table/geometry.h"

namespace fapiao {

// The grid, or the reason why the points make none.
struct GridCheck {
  std::optional<Grid> grid;
  std::string failure;  // empty when `grid` holds a value
};

inline constexpr std::string_view kWrongRowCount = "提取到的表格行数不对。";
inline constexpr std::string_view kWrongPointCount = "提取到的表格行点位点数不对。";

// Repeatedly takes the first remaining point and every later point similar to
// it (compared with that first point only) and replaces the group by its
// mean, rounded to hundredths.
std::vector<Point> merge_near_points(std::vector<Point> points);

enum class Axis { x, y };

// The same grouping along one axis with a distance below 12; every member
// keeps its other coordinate and takes the group's rounded mean on the axis.
std::vector<Point> align_on_axis(std::vector<Point> points, Axis axis_of);

// Rows of points with exactly equal y, highest row first, each row sorted by
// x (stable).
Grid rows_of_points(std::vector<Point> points);

// With at most five rows: puts the reference row's end x in front of / after
// every row whose count is not the expected one (5, 12, 8, 6, 5), when its end
// differs. The reference is the first row with its expected count.
Grid repair_row_ends(Grid points);

// Rows 1 and 2 as the goods columns need them: unchanged unless row 2 holds a
// crossing below row 1's point 6 or 7 (the zone label's feet) that lies below
// no column border of row 1 (nor a table end). Then row 2
// becomes the crossings below row 1's borders, at row 2's height; when row 2
// had crossings below both row 1's points 5 and 6 (a quantity rule drawn as a
// box up to the zone label's foot), the quantity column reaches point 6 and
// the price column begins there.
void fit_goods_block(std::vector<Point>& row1, std::vector<Point>& row2);

// Drops rows of fewer than four points, repairs the ends and checks the counts
// 5, 12, 8 or 9, 6, 5 of the first five rows; a row 2 of eight points gets the
// crossing below row 1's third point as its second point.
GridCheck check_grid(Grid points);

}  // namespace fapiao

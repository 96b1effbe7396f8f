// Finding the invoice form's table grid among the page's vector graphics.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page/page.h"
#include "readers/classic_pdf/table/geometry.h"
#include "readers/classic_pdf/table/grid_cleanup.h"

namespace fapiao {

// The ways of gathering candidate points, in the order they are tried.
enum class GridStrategy {
  edges = 1,             // every line and rectangle side
  coloured_edges,        // the same, without white ones
  coloured_curves,       // curves that are not white
  box_edges_and_curves,  // edges and curves whose vertices lie on their box
  coloured_box_shapes,   // rects, edges and curves: not white, vertices on their box
  annotations,           // annotation boxes
};
inline constexpr GridStrategy kGridStrategies[] = {GridStrategy::edges,
                                                   GridStrategy::coloured_edges,
                                                   GridStrategy::coloured_curves,
                                                   GridStrategy::box_edges_and_curves,
                                                   GridStrategy::coloured_box_shapes,
                                                   GridStrategy::annotations};

// The strategy's number as fapiao-inspect shows it, "1" to "6".
std::string strategy_number(GridStrategy strategy);

// A real invoice form gives at most a few hundred candidate points. A page
// that gives more than this is no form we can read: the attempt fails as for
// a wrong row count, which bounds the work a hostile page can cause.
inline constexpr std::size_t kMaxCandidatePoints = 20000;

// The candidate points of one object: none (too small in both directions,
// too large in one, or reaching below 0), the four corners of a rect's or a
// curve's box, or the two ends (x0, y0), (x1, y1) of anything else.
std::vector<Point> candidate_points(const page::Object& obj);

// The colour test: false when a fill colour sequence has 1 among its first
// three components, or the stroke colour is the gray 1; true otherwise. No
// value when a fill sequence shorter than three components holds no 1: the
// test cannot complete, which ends the attempt.
std::optional<bool> has_rule_colour(const page::Object& obj);

// The vertex test: every number of every vertex equals one of x0, y0, x1, y1.
bool vertices_on_box(const page::Object& obj);

// One attempt with one strategy: gathering, clean-up, check.
GridCheck try_strategy(const page::Page& page, GridStrategy strategy);

// The grid of the page, or no value when no gathering strategy gives a valid
// one. When `strategy` is given, it receives the winning strategy.
std::optional<Grid> find_grid(const page::Page& page, GridStrategy* strategy = nullptr);

}  // namespace fapiao

// Finding the invoice form's table grid among the page's vector graphics.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PDFInvoiceUtils/geometry.h"
#include "PDFInvoiceUtils/grid_cleanup.h"
#include "platform/pdf.h"

namespace fapiao {

// The gathering strategies, in the order they are tried.
inline constexpr std::string_view kGridStrategies[] = {"1", "2", "3", "4", "5", "6"};

// A real invoice form gives at most a few hundred candidate points. A page
// that gives more than this is no form we can read: the attempt fails as for
// a wrong row count, which bounds the work a hostile page can cause.
inline constexpr std::size_t kMaxCandidatePoints = 20000;

// The candidate points of one object: none (too small in both directions,
// too large in one, or reaching below 0), the four corners of a rect's or a
// curve's box, or the two ends (x0, y0), (x1, y1) of anything else.
std::vector<point> get_point_from_obj(const pdf::Object& obj);

// The colour test: false when a fill colour sequence has 1 among its first
// three components, or the stroke colour is the gray 1; true otherwise. No
// value when a fill sequence shorter than three components holds no 1: the
// test cannot complete, which ends the attempt.
std::optional<bool> is_line_color_ok(const pdf::Object& obj);

// The vertex test: every number of every vertex equals one of x0, y0, x1, y1.
bool is_pts_in_xy(const pdf::Object& obj);

// One attempt with strategy `typ` ("1" to "6"): gathering, clean-up, check.
GridCheck get_point_list(const pdf::Page& page, std::string_view typ);

// The grid of the page, or no value when no gathering strategy gives a valid
// one. When `strategy` is given, it receives the winning strategy's name
// ("1" to "6").
std::optional<Grid> get_point_list_from_pdf(const pdf::Page& page,
                                            std::string* strategy = nullptr);

}  // namespace fapiao

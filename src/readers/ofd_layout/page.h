// An OFD page with its template pages as a PDF page: the same plain values
// the PDF readers work on, so that one set of layout rules reads both.
#pragma once

#include <vector>

#include "page/page.h"
#include "readers/ofd_layout/content.h"

namespace fapiao::ofd_layout {

// Millimetres to PDF points.
inline constexpr double kPointsPerMm = 72.0 / 25.4;

// The page area in millimetres: the page's PhysicalBox, else the document's
// PageArea (`document_area`, "x y w h"), else the first template's, else
// 210 x 140 (the invoice form).
Box page_area(const Content& page, const std::vector<const Content*>& templates,
              std::string_view document_area);

// Templates first (they lie beneath the page), then the page. Coordinates
// become PDF points measured from the area's lower-left corner, y upwards.
// Each glyph becomes a char: its box spans its advance horizontally and
// 0.8 size above to 0.2 size below the baseline; `size` is the font size in
// points (the box's height). Glyphs of objects that are not upright
// (watermarks, seal arcs) are left out. Painted paths become lines, rects
// and curves as in a PDF, and their edges.
page::Page to_pdf_page(const Content& page, const std::vector<const Content*>& templates,
                       const Box& area);

}  // namespace fapiao::ofd_layout

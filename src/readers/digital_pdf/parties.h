// The buyer and the seller (名称 and 纳税人识别号) from the party block: the
// band between the line that holds both 名称 labels and the goods heading,
// cut into a buyer region and a seller region.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "readers/digital_pdf/text_lines.h"

namespace fapiao::digital_pdf {

// Where one party's texts lie: x in [x0, x1), top in [top, bottom).
struct Region {
  double x0 = 0, x1 = 0, top = 0, bottom = 0;
};

struct Party {
  Region region;
  std::vector<TextLine> lines;
  std::string name;
  std::string tax_id;
};

struct Parties {
  std::optional<Party> buyer, seller;
};

// `lines` are the page's text lines and `glyphs` its glyphs; `block_bottom` is
// the top of the goods heading (or the next anchor below the parties).
Parties read_parties(const std::vector<TextLine>& lines, const std::vector<Glyph>& glyphs,
                     double block_bottom);

// A party's name and identifier from the lines of its region.
void read_party(Party& party);

}  // namespace fapiao::digital_pdf

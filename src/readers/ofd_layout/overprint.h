// Texts that overprint one another on a line. An OFD writer places every
// text object on its own, so a label of the template and the value the page
// sets beside it, or two values, can overlap. A reader of the printed page
// sees two texts there, not their letters interleaved.
#pragma once

#include <vector>

#include "readers/ofd_layout/content.h"

namespace fapiao::ofd_layout {

// Where an upright one-line text object is overprinted on the same baseline
// by another (whose first glyph lands on one of its glyphs), or is followed
// too closely by one (closer than a word gap but more than a fifth of a
// glyph), it is drawn narrower so that it ends a word gap (at least half a
// glyph) before the other begins; the other keeps its place. Texts that
// touch, that stand a word gap apart, or whose glyphs fill each other's gaps
// do not move. A text drawn over itself is left to the page's own rule for
// characters drawn over themselves (page::merge_overdrawn_chars).
void separate_overprinted_texts(const std::vector<Content*>& contents);

}  // namespace fapiao::ofd_layout

// Goods lines continued on list pages: an invoice with many goods lines
// prints "(详见销货清单)" as its only goods line on page 1 and the real lines
// on the goods list (销货清单) pages that follow.
#pragma once

#include <optional>
#include <vector>

#include "page/page.h"
#include "record/record.h"

namespace fapiao {

// At most this many pages after page 1 are read as list pages.
inline constexpr int kMaxListPages = 50;

// Whether page 1's goods refer to list pages: a single goods line whose item
// says 详见销货清单.
bool refers_to_list_pages(const Value& goods);

// The goods lines of the pages that print 销货清单, in page order, numbered
// from 1. No value when no page gives a goods heading.
std::optional<GoodsList> goods_from_list_pages(const std::vector<page::Page>& pages);

}  // namespace fapiao

/*
 * Translates object types to their names and back through one shared table.
 */
#include "page/page.h"

#include <iterator>

namespace fapiao::page {

namespace {
// Indexed by the enum's value, so entries must keep the order of ObjectType.
constexpr std::string_view kObjectTypeNames[] = {"line", "rect", "curve", "rect_edge", "annot"};
}

std::string_view object_type_name(ObjectType type) {
  return kObjectTypeNames[static_cast<std::size_t>(type)];
}

std::optional<ObjectType> object_type_named(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kObjectTypeNames); ++i)
    if (kObjectTypeNames[i] == name) return static_cast<ObjectType>(i);
  return std::nullopt;
}

}  // namespace fapiao::page

// Where the parts of an OFD document lie in its container: the index of
// OFD.xml and Document.xml, followed where it is readable, with the names
// every generator seen uses as the fallback.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xml.h"
#include "platform/zip.h"

namespace fapiao::ofd_layout {

// A page or template page: its ID (what ObjectRefs and Template elements
// name) and the container member holding its content.
struct PartRef {
  std::string id;
  std::string member;
};

struct DocumentIndex {
  std::string document;            // the member holding Document.xml
  std::vector<PartRef> pages;      // in document order
  std::vector<PartRef> templates;  // CommonData/TemplatePage
  std::string custom_tags;         // the member holding CustomTags.xml
  // CommonData/PageArea/PhysicalBox as written ("x y w h"), if any.
  std::string page_area;
};

// Reads the index. A missing or unreadable OFD.xml or Document.xml gives the
// fixed names (Doc_0/Document.xml, Doc_0/Pages/Page_0/Content.xml, ...);
// damaged zip data still throws StopError from the container.
DocumentIndex read_index(const zip::Archive& archive);

// A member's XML, or no value when the member is missing or not well-formed
// (a damaged part reads as an absent one).
std::optional<xml::Document> parse_part(const std::optional<std::string>& bytes);

// `location` as a member name: relative to the folder of `base_member`, or
// from the container's root when it starts with '/'.
std::string resolve(const std::string& base_member, const std::string& location);

}  // namespace fapiao::ofd_layout

// The custom tags of an OFD invoice (Tags/CustomTag.xml): elements named
// like the record's keys, each pointing through ObjectRefs at the text
// objects of a page that print its value.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/xml.h"
#include "readers/ofd_layout/content.h"
#include "readers/ofd_layout/document.h"
#include "record/record.h"

namespace fapiao::digital_ofd {

struct Tags {
  // Every tag with a value, in file order: (key, value as printed).
  std::vector<std::pair<std::string, std::string>> found;
  RecordMap fields;  // header fields: the first tag of each name
  GoodsList goods;   // from the run of goods tags
};

// Reads the tags of the package's first page. Missing or malformed tag
// files give no tags; damaged zip data throws StopError.
Tags read_tags(const ofd_layout::Package& package);

// The same from the tag file's XML and the page the refs point into
// (`page_id` is the page's ID; refs to other pages are left out).
Tags tags_from_xml(std::string_view tag_xml, const ofd_layout::Content& page,
                   const std::string& page_id);
Tags tags_from_doc(const xml::Document& tags, const ofd_layout::Content& page,
                   const std::string& page_id);

}  // namespace fapiao::digital_ofd

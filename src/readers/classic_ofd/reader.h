// The classic OFD reader: an electronic ordinary invoice in OFD form to a
// record map, from its data attachment and the title on its first page.
#pragma once

#include <string>
#include <string_view>

#include "platform/xml.h"
#include "readers/reader.h"
#include "record/record.h"

namespace fapiao::classic_ofd {

// The message put into `headline` when a member the reader needs is missing.
inline constexpr std::string_view kOfdMemberMissing =
    "从ofd文件中提取信息失败，此文件目前不能被本程序处理";

// Every OFD container.
bool accepts(const readers::Source& source);

// Reads one OFD invoice. A missing member becomes the failure message in
// `headline`; anything else that goes wrong throws StopError.
RecordMap read(const readers::Source& source);

// The text of the first descendant of `element` named `tag_name`, or the
// empty text.
std::string descendant_text(const xml::Document& doc, xml::NodeId element,
                            std::string_view tag_name);

// The text of one element: the character data of its first child node.
std::string element_text(const xml::Document& doc, xml::NodeId element);

}  // namespace fapiao::classic_ofd

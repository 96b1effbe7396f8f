// The classic OFD reader: an electronic ordinary invoice in OFD form to a
// record map, from its data attachment and the title on its first page, or,
// without the attachment, from what its first page prints.
#pragma once

#include <string>
#include <string_view>

#include "platform/xml.h"
#include "readers/reader.h"
#include "record/record.h"

namespace fapiao::classic_ofd {

// The message put into `headline` when the data attachment is missing and
// the page cannot stand in for it.
inline constexpr std::string_view kOfdMemberMissing =
    "从ofd文件中提取信息失败，此文件目前不能被本程序处理";

// The member that holds the invoice's data.
inline constexpr const char* kAttachmentMember = "Doc_0/Attachs/original_invoice.xml";

// Every OFD container.
bool accepts(const readers::Source& source);

// Reads one OFD invoice. Without the attachment the page's layout is read;
// where that fails too, the failure message goes into `headline`. Without the
// page, the attachment's fields stay and the title is the attachment's own
// (none in practice). Anything else
// that goes wrong throws StopError.
RecordMap read(const readers::Source& source);

// For fapiao-inspect: without the data attachment, what the page rules saw
// on the layout.
bool inspect(const readers::Source& source, const readers::Shown& out);

// The text of the first descendant of `element` named `tag_name`, or the
// empty text.
std::string descendant_text(const xml::Document& doc, xml::NodeId element,
                            std::string_view tag_name);

// The text of one element: the character data of its first child node.
std::string element_text(const xml::Document& doc, xml::NodeId element);

}  // namespace fapiao::classic_ofd

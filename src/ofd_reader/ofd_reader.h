// The OFD invoice reader: one OFD file to one record map.
#pragma once

#include <string>
#include <string_view>

#include "eInvoice/eInvoice.h"
#include "platform/xml.h"

namespace fapiao {

// The message put into `headline` when a member the reader needs is missing.
inline constexpr std::string_view kOfdMemberMissing =
    "从ofd文件中提取信息失败，此文件目前不能被本程序处理";

// Reads one OFD invoice. A missing member becomes the failure message in
// `headline`; anything else that goes wrong throws StopError.
RecordMap parse_ofd_invoice(const std::string& filename);

// The same for an archive held in memory; `filename` only fills `fileName`.
RecordMap parse_ofd_bytes(std::string bytes, const std::string& filename);

// The text of the first descendant of `element` named `tag_name`, or the
// empty text.
std::string get_info_from_xml(const xml::Document& doc, xml::NodeId element,
                              std::string_view tag_name);

// The text of one element: the character data of its first child node.
std::string element_text(const xml::Document& doc, xml::NodeId element);

}  // namespace fapiao

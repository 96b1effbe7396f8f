/*
 * Loads what the digital reader needs from an OFD package. The index gives the first page, the
 * page names its templates, and the title is then searched in the templates and the page together.
 * The loaded parts stay in the document, so that a PDF-like page can be built from them on
 * request.
 */
#include "readers/digital_ofd/document.h"

#include <algorithm>

#include "platform/xml.h"
#include "readers/digital_fields/fields.h"
#include "readers/ofd_layout/page.h"
#include "util/error.h"
#include "util/radical_fold.h"
#include "util/text.h"

namespace fapiao::digital_ofd {

namespace {

// The member is read outside the try block on purpose of the split: a StopError from the archive
// goes up to the caller, while one from parsing gives empty content.
ofd_layout::Content read_part(const zip::Archive& archive, const std::string& member) {
  auto bytes = archive.read_member(member);
  if (!bytes) return {};
  try {
    return ofd_layout::read_content(xml::Document::parse(*bytes));
  } catch (const StopError&) {
    return {};  // not well-formed: nothing on it can be read
  }
}

std::string without_white_space(std::string_view text) {
  std::string out;
  for (char32_t cp : to_u32(text))
    if (!is_white_space(cp)) append_utf8(out, cp);
  return out;
}

// The template pages the page names, by ID; a name the index does not know
// falls back to the first template member.
std::vector<std::string> template_members(const ofd_layout::DocumentIndex& index,
                                          const ofd_layout::Content& page) {
  std::vector<std::string> members;
  for (const std::string& id : page.template_ids) {
    std::string member;
    // The loop does not stop at a match, so among index entries with the same ID the last one
    // counts.
    for (const auto& t : index.templates)
      if (t.id == id) member = t.member;
    if (member.empty() && !index.templates.empty()) member = index.templates.front().member;
    // Two names may lead to one member, for instance when both fall back to the first template; it
    // is listed once so that its texts are not loaded twice.
    if (!member.empty() && std::find(members.begin(), members.end(), member) == members.end())
      members.push_back(member);
  }
  return members;
}

}  // namespace

std::optional<std::string> find_title(const std::vector<const ofd_layout::Content*>& contents) {
  for (const ofd_layout::Content* content : contents)
    for (const auto& object : content->texts) {
      // Each text object is compared whole: a title split over two objects, or one with further
      // text in the same object, does not match.
      const std::string text = fold_radicals(without_white_space(object.text));
      if (text == digital_fields::kOrdinaryTitle || text == digital_fields::kSpecialTitle)
        return text;
    }
  return std::nullopt;
}

OfdDocument load(const zip::Archive& archive) {
  OfdDocument doc;
  doc.index = ofd_layout::read_index(archive);
  doc.first_page = doc.index.pages.front();
  doc.page = read_part(archive, doc.first_page.member);
  for (const std::string& member : template_members(doc.index, doc.page))
    doc.templates.push_back(read_part(archive, member));
  // The pointers go into doc.templates, so they are taken only after the last push_back, which
  // could have moved the elements.
  std::vector<const ofd_layout::Content*> contents;
  for (const auto& t : doc.templates) contents.push_back(&t);
  contents.push_back(&doc.page);
  doc.title = find_title(contents);
  return doc;
}

// The page is built anew on each call, so a caller that needs it more than once should keep the
// result.
pdf::Page OfdDocument::layout() const {
  std::vector<const ofd_layout::Content*> under;
  for (const auto& t : templates) under.push_back(&t);
  return ofd_layout::to_pdf_page(page, under, ofd_layout::page_area(page, under, index.page_area));
}

}  // namespace fapiao::digital_ofd

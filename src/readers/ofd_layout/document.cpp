#include "readers/ofd_layout/document.h"

#include <algorithm>

#include "platform/xml.h"
#include "readers/ofd_layout/page.h"
#include "util/error.h"

namespace fapiao::ofd_layout {

namespace {

// A page that is missing or not well-formed: nothing on it can be read.
Content read_part(const Package& package, const std::string& member) {
  const xml::Document* doc = package.readable_part(member);
  return doc ? read_content(*doc) : Content{};
}

// The template pages the page names, by ID; a name the index does not know
// falls back to the first template member.
std::vector<std::string> template_members(const DocumentIndex& index, const Content& page) {
  std::vector<std::string> members;
  for (const std::string& id : page.template_ids) {
    std::string member;
    for (const auto& t : index.templates)
      if (t.id == id) member = t.member;
    if (member.empty() && !index.templates.empty()) member = index.templates.front().member;
    if (!member.empty() && std::find(members.begin(), members.end(), member) == members.end())
      members.push_back(member);
  }
  return members;
}

std::vector<Content> read_templates(const Package& package, const Content& page) {
  std::vector<Content> templates;
  for (const std::string& member : template_members(package.index(), page))
    templates.push_back(read_part(package, member));
  return templates;
}

std::vector<const Content*> pointers(const std::vector<Content>& templates) {
  std::vector<const Content*> out;
  for (const auto& t : templates) out.push_back(&t);
  return out;
}

}  // namespace

OfdDocument load(const Package& package) {
  OfdDocument doc;
  doc.index = package.index();
  doc.first_page = doc.index.pages.front();
  doc.page_found = package.has_part(doc.first_page.member);
  doc.page = read_part(package, doc.first_page.member);
  doc.templates = read_templates(package, doc.page);
  doc.qr = package.qr();
  return doc;
}

const OfdDocument& Package::document() const {
  if (!document_) document_ = std::make_shared<const OfdDocument>(load(*this));
  return *document_;
}

std::vector<const Content*> OfdDocument::contents() const {
  std::vector<const Content*> out = pointers(templates);
  out.push_back(&page);
  return out;
}

page::Page OfdDocument::layout() const {
  const std::vector<const Content*> under = pointers(templates);
  page::Page out = to_pdf_page(page, under, page_area(page, under, index.page_area));
  out.qr = qr;
  return out;
}

std::vector<page::Page> load_later_pages(const Package& package, int max) {
  const DocumentIndex& index = package.index();
  std::vector<page::Page> pages;
  for (std::size_t i = 1; i < index.pages.size() && static_cast<int>(pages.size()) < max; ++i) {
    const Content page = read_part(package, index.pages[i].member);
    const std::vector<Content> templates = read_templates(package, page);
    const std::vector<const Content*> under = pointers(templates);
    pages.push_back(to_pdf_page(page, under, page_area(page, under, index.page_area)));
  }
  return pages;
}

}  // namespace fapiao::ofd_layout

#include "readers/ofd_layout/document.h"

#include <algorithm>
#include <map>

#include "platform/xml.h"
#include "readers/ofd_layout/page.h"
#include "util/error.h"

namespace fapiao::ofd_layout {

namespace {

// A page that is missing or not well-formed: nothing on it can be read.
// Once the file's budget is spent, no further member is even parsed: a file
// past it is hostile, and its members may be many and large.
Content read_part(const Package& package, const std::string& member) {
  const LayoutBudget& budget = package.layout_budget();
  if (budget.glyphs == 0 || budget.points == 0) return Content{};
  package.check_time();
  const xml::Document* doc = package.readable_part(member);
  if (!doc) return Content{};
  return read_content(*doc, package.layout_budget());
}

std::size_t glyph_count(const Content& content) {
  std::size_t n = 0;
  for (const TextObject& t : content.texts) n += t.glyphs.size();
  return n;
}

std::size_t point_count(const Content& content) {
  std::size_t n = 0;
  for (const PathObject& p : content.paths)
    for (const PathCommand& c : p.commands) n += std::max<std::size_t>(1, c.pts.size());
  return n;
}

// The contents of later pages, each member read once however many pages
// name it. Every use takes its glyphs and points from the file's budget
// again, since each page placed holds them again: a member named by
// thousands of pages is placed only as long as the budget lasts.
class LaterContents {
 public:
  explicit LaterContents(const Package& package) : package_(package) {}

  const Content& use(const std::string& member) {
    package_.check_time();
    auto found = read_.find(member);
    if (found == read_.end()) {
      Content content = read_part(package_, member);
      // Only the placed glyphs matter to a later page, not the joined text.
      for (TextObject& t : content.texts) std::string().swap(t.text);
      return read_.emplace(member, std::move(content)).first->second;  // charged as read
    }
    LayoutBudget& budget = package_.layout_budget();
    const std::size_t glyphs = glyph_count(found->second);
    const std::size_t points = point_count(found->second);
    if (glyphs > budget.glyphs || points > budget.points) {
      budget = {0, 0};
      return empty_;
    }
    budget.glyphs -= glyphs;
    budget.points -= points;
    return found->second;
  }

 private:
  const Package& package_;
  std::map<std::string, Content> read_;
  const Content empty_;
};

// The template pages the page names, by ID; a name the index does not know
// falls back to the first template member.
std::vector<std::string> template_members(const DocumentIndex& index, const Content& page) {
  std::vector<std::string> members;
  for (const std::string& id : page.template_ids) {
    std::string member;
    // There is no break, so the last of several templates sharing an ID wins.
    for (const auto& t : index.templates)
      if (t.id == id) member = t.member;
    if (member.empty() && !index.templates.empty()) member = index.templates.front().member;
    // Two unknown IDs both fall back to the first template; keeping its member once prevents it
    // from being drawn twice.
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

// The pointers refer to the vector's elements and dangle once it is resized or destroyed.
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
  LaterContents contents(package);
  std::vector<page::Page> pages;
  for (std::size_t i = 1; i < index.pages.size() && static_cast<int>(pages.size()) < max; ++i) {
    const Content& page = contents.use(index.pages[i].member);
    std::vector<const Content*> under;
    for (const std::string& member : template_members(index, page))
      under.push_back(&contents.use(member));
    pages.push_back(to_pdf_page(page, under, page_area(page, under, index.page_area)));
  }
  return pages;
}

}  // namespace fapiao::ofd_layout

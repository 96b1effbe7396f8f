/*
 * Reads members of an OFD container as XML on demand and works out from them which members hold
 * the pages, templates, tags and images. Every XML lookup goes through one cache: the first
 * request for a member unpacks and parses it, and later ones get the kept outcome, whether that is
 * a tree, a parse error or absence. The public accessors differ only in how they report that
 * outcome. The index is built on the lenient accessor, so an unreadable part leads to fixed names,
 * and image lookup starts from the index. Time and total unpacked size are limited across the
 * whole container.
 */
#include "readers/ofd_layout/package.h"

#include "platform/xml.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::ofd_layout {

namespace {

constexpr const char* kDefaultDocument = "Doc_0/Document.xml";

// The innermost live counter of this thread, or null when nothing counts.
thread_local ParseCount* t_parse_count = nullptr;

// An element without a usable BaseLoc is skipped, while one without an ID is kept under an empty
// id. With `document` "Doc_0/Document.xml", a BaseLoc of "Pages/Page_1/Content.xml" gives
// "Doc_0/Pages/Page_1/Content.xml".
std::vector<PartRef> part_refs(const xml::Document& doc, const std::string& document,
                               std::string_view element) {
  std::vector<PartRef> out;
  for (xml::NodeId node : doc.find_all_local(doc.root(), element)) {
    auto loc = doc.attribute(node, "BaseLoc");
    if (!loc || is_white_space_only(*loc)) continue;
    out.push_back(
        {std::string(doc.attribute(node, "ID").value_or("")), resolve(document, strip_ws(*loc))});
  }
  return out;
}

}  // namespace

// Counters nest as a stack: each remembers the one it displaces and restores it when destroyed, so
// they have to end in reverse order of creation. Only the innermost one counts.
ParseCount::ParseCount() : outer_(t_parse_count) { t_parse_count = this; }
ParseCount::~ParseCount() { t_parse_count = outer_; }

// The parsed members a file keeps, together: each may unfold to 64 MiB, and
// a file may name many (an invoice's come to well under 1 MiB).
constexpr std::size_t kMaxHeldBytes = std::size_t{128} << 20;

// The same time as a PDF file's pages are given (pdf/limits.h).
constexpr std::chrono::milliseconds kMaxReadTime{20'000};

// The deadline runs from construction, so time spent between opening the container and reading its
// first member counts too.
Package::Package(zip::Archive archive)
    : archive_(std::move(archive)), deadline_(std::chrono::steady_clock::now() + kMaxReadTime) {}

void Package::check_time() const {
  if (std::chrono::steady_clock::now() > deadline_)
    throw StopError(ErrorKind::limit, "读取OFD版式", "内容过于复杂，读取超时");
}

// The returned reference stays good while further members are added, because a std::map does not
// move its entries. Callers hold pointers into several parts at once and depend on this.
const Package::Parsed& Package::parsed(const std::string& member) const {
  auto found = parts_.find(member);
  if (found != parts_.end()) return found->second;
  check_time();
  const auto bytes = archive_.read_member(member);
  Parsed parsed;
  parsed.found = bytes.has_value();
  if (bytes) {
    // Charged by unpacked size and before parsing, so a malformed member counts as well and an
    // oversized one is never parsed.
    held_bytes_ += bytes->size();
    if (held_bytes_ > kMaxHeldBytes)
      throw StopError(ErrorKind::limit, "读取OFD文件",
                      "解压后的成员合计超过 " + std::to_string(kMaxHeldBytes >> 20) +
                          " MiB 的上限（读到成员 " + printable(member) + " 时）");
    if (t_parse_count) ++t_parse_count->by_member_[member];
    try {
      parsed.doc = xml::Document::parse(*bytes);
    } catch (const StopError& e) {
      if (e.is_run_fault()) throw;  // not the part's: never kept as its answer
      parsed.error = e;
    }
  }
  // An absent or malformed member is stored too, so asking again neither unpacks nor parses it.
  return parts_.emplace(member, std::move(parsed)).first->second;
}

const xml::Document* Package::part(const std::string& member) const {
  const Parsed& p = parsed(member);
  if (p.error) throw *p.error;
  return p.doc ? &*p.doc : nullptr;
}

const xml::Document* Package::readable_part(const std::string& member) const {
  const Parsed& p = parsed(member);
  return p.doc ? &*p.doc : nullptr;
}

const StopError* Package::parse_error(const std::string& member) const {
  const Parsed& p = parsed(member);
  return p.error ? &*p.error : nullptr;
}

const DocumentIndex& Package::index() const {
  // read_index must not call index() itself: index_ is still empty until it returns, and the two
  // would recurse.
  if (!index_) index_ = read_index(*this);
  return *index_;
}

// Only the folder of `base_member` is used. From "Doc_0/Document.xml", "./Res/a.xml" gives
// "Doc_0/Res/a.xml", "/Res/a.xml" gives "Res/a.xml", and an empty location gives "Doc_0/". A base
// without a slash lies at the root, so the location stands alone.
std::string resolve(const std::string& base_member, const std::string& location) {
  std::string loc = location;
  if (loc.starts_with('/')) return loc.substr(1);
  while (loc.starts_with("./")) loc.erase(0, 2);
  const auto slash = base_member.rfind('/');
  return slash == std::string::npos ? loc : base_member.substr(0, slash + 1) + loc;
}

DocumentIndex read_index(const Package& package) {
  DocumentIndex index;
  index.document = kDefaultDocument;
  if (const xml::Document* ofd = package.readable_part("OFD.xml")) {
    if (auto root = ofd->find_local(ofd->root(), "DocRoot")) {
      // A DocRoot that names no existing member is ignored, which leaves the default document in
      // place.
      std::string loc = strip_ws(ofd->text_below(*root));
      if (!loc.empty() && package.has_member(resolve("OFD.xml", loc)))
        index.document = resolve("OFD.xml", loc);
    }
  }
  if (const xml::Document* doc = package.readable_part(index.document)) {
    index.pages = part_refs(*doc, index.document, "Page");
    index.templates = part_refs(*doc, index.document, "TemplatePage");
    if (auto tags = doc->find_local(doc->root(), "CustomTags")) {
      std::string loc = strip_ws(doc->text_below(*tags));
      if (!loc.empty()) index.custom_tags = resolve(index.document, loc);
    }
    if (auto area = doc->find_local(doc->root(), "PageArea"))
      if (auto box = doc->find_local(*area, "PhysicalBox"))
        index.page_area = strip_ws(doc->text_below(*box));
  }
  const std::string folder = resolve(index.document, "");
  // From here on neither pages nor templates is empty; load() takes the front of pages without
  // checking.
  if (index.pages.empty()) index.pages.push_back({"", folder + "Pages/Page_0/Content.xml"});
  if (index.templates.empty()) index.templates.push_back({"", folder + "Tpls/Tpl_0/Content.xml"});
  if (index.custom_tags.empty()) index.custom_tags = folder + "Tags/CustomTags.xml";
  return index;
}

std::vector<std::string> image_members(const Package& package, std::size_t max) {
  std::vector<std::string> members;
  const DocumentIndex& index = package.index();
  const xml::Document* doc = package.readable_part(index.document);
  if (doc == nullptr) return members;
  std::vector<std::string> res_members;
  // All DocumentRes files come before any PublicRes file, and this order decides which images are
  // kept when `max` cuts the list.
  for (const char* kind : {"DocumentRes", "PublicRes"})
    for (xml::NodeId node : doc->find_all_local(doc->root(), kind)) {
      const std::string loc = strip_ws(doc->text_below(node));
      if (!loc.empty()) res_members.push_back(resolve(index.document, loc));
    }
  for (const std::string& res_member : res_members) {
    const xml::Document* res = package.readable_part(res_member);
    if (res == nullptr) continue;
    // The resource file's own BaseLoc sits between its folder and the file name: in
    // "Doc_0/DocumentRes.xml", a BaseLoc of "Res" and a file "a.png" give "Doc_0/Res/a.png". A
    // file name starting with '/' bypasses both.
    std::string base = strip_ws(std::string(res->attribute(res->root(), "BaseLoc").value_or("")));
    if (!base.empty() && !base.ends_with('/')) base += '/';
    for (xml::NodeId media : res->find_all_local(res->root(), "MultiMedia")) {
      if (res->attribute(media, "Type").value_or("") != "Image") continue;
      auto file = res->find_local(media, "MediaFile");
      if (!file) continue;
      const std::string loc = strip_ws(res->text_below(*file));
      if (loc.empty()) continue;
      members.push_back(resolve(res_member, loc.starts_with('/') ? loc : base + loc));
      if (members.size() >= max) return members;
    }
  }
  return members;
}

}  // namespace fapiao::ofd_layout

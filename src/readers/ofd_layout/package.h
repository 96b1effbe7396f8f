// An OFD container opened once, and where the parts of its document lie: the
// index of OFD.xml and Document.xml, followed where it is readable, with the
// names every generator seen uses as the fallback.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "page/page.h"
#include "platform/xml.h"
#include "platform/zip.h"
#include "readers/ofd_layout/content.h"
#include "util/error.h"

namespace fapiao::ofd_layout {

struct OfdDocument;  // document.h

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

// The container of one file, shared by every reader family that looks at
// it: a member is parsed at most once, and the index and the first page are
// loaded once, when first asked for, however many families ask.
class Package {
 public:
  explicit Package(zip::Archive archive);

  const zip::Archive& archive() const { return archive_; }
  bool has_member(const std::string& member) const { return archive_.has_member(member); }

  // The member's XML; nullptr when there is no such member. A member that
  // is not well-formed throws its parse error, each time it is asked for;
  // damaged zip data throws StopError from the container.
  const xml::Document* part(const std::string& member) const;
  // The same, but a member that is not well-formed reads as an absent one.
  const xml::Document* readable_part(const std::string& member) const;
  // Why the member is not well-formed; nullptr when it is, or is missing.
  const StopError* parse_error(const std::string& member) const;
  // Whether the member could be read at all (well-formed or not).
  bool has_part(const std::string& member) const { return parsed(member).found; }

  // The document's index (read_index).
  const DocumentIndex& index() const;
  // The first page with its templates (document.h: load).
  const OfdDocument& document() const;
  // The QR code found among the document's images, set by whoever opened
  // the file (decoding images needs the PDF engine, which a family's rules
  // do not link); the first page's layout carries it.
  void set_qr(std::optional<page::QrCode> qr) { qr_ = std::move(qr); }
  const std::optional<page::QrCode>& qr() const { return qr_; }

  // What the file's contents may still place, for every content read from
  // it: one budget for the whole file, however many members hold pages.
  LayoutBudget& layout_budget() const { return layout_budget_; }
  // Throws StopError (limit) once reading the file has taken longer than a
  // PDF's pages may: called before each step of work.
  void check_time() const;

 private:
  struct Parsed {
    bool found = false;
    std::optional<xml::Document> doc;
    std::optional<StopError> error;  // not well-formed
  };
  const Parsed& parsed(const std::string& member) const;

  zip::Archive archive_;
  // Filled while the file is read, which is on one thread.
  mutable std::map<std::string, Parsed> parts_;
  mutable std::optional<DocumentIndex> index_;
  mutable std::shared_ptr<const OfdDocument> document_;
  std::optional<page::QrCode> qr_;
  mutable LayoutBudget layout_budget_;
  mutable std::size_t held_bytes_ = 0;  // of the parsed members kept
  std::chrono::steady_clock::time_point deadline_;
};

// Counts the members this thread parses while it lives, by name, so that a
// test can see that each is parsed once per file.
class ParseCount {
 public:
  ParseCount();
  ~ParseCount();
  ParseCount(const ParseCount&) = delete;
  ParseCount& operator=(const ParseCount&) = delete;

  const std::map<std::string, int>& by_member() const { return by_member_; }
  void clear() { by_member_.clear(); }

 private:
  friend class Package;
  std::map<std::string, int> by_member_;
  ParseCount* outer_;
};

// Reads the index. A missing or unreadable OFD.xml or Document.xml gives the
// fixed names (Doc_0/Document.xml, Doc_0/Pages/Page_0/Content.xml, ...);
// damaged zip data still throws StopError from the container.
DocumentIndex read_index(const Package& package);

// `location` as a member name: relative to the folder of `base_member`, or
// from the container's root when it starts with '/'.
std::string resolve(const std::string& base_member, const std::string& location);

// The image files the document's resources name (MultiMedia of Type Image in
// its DocumentRes and PublicRes), in the order written, at most `max`: where
// an OFD keeps its QR code (PNG, JPEG or a JBIG2 file).
std::vector<std::string> image_members(const Package& package, std::size_t max);

}  // namespace fapiao::ofd_layout

// A parsed XML document as a flat, read-only tree: elements, text and CDATA
// nodes in document order. Comments, processing instructions and the
// document type declaration carry no content and are left out.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fapiao::xml {

// The most tags ("<" signs) one document may hold. Every tag becomes a node,
// so this bounds the tree a tiny compressed member can unfold into; an
// invoice attachment holds a few hundred.
inline constexpr std::size_t kMaxTags = 1'000'000;
// The same for attributes, which a single tag may hold any number of.
inline constexpr std::size_t kMaxAttributes = 1'000'000;

enum class NodeKind { Element, Text, CData };

using NodeId = std::size_t;

// Names and texts point into the parsed document, which the Document keeps:
// the tree is held once.
struct Node {
  NodeKind kind = NodeKind::Element;
  std::string_view name;  // qualified name as written (elements only)
  std::string_view text;  // character data with references resolved (text and CDATA)
  // Nodes are stored in document order, so the descendants of node i are
  // exactly the nodes i+1 .. end-1.
  NodeId end = 0;
  // An element's attributes: the document's attributes first .. end-1.
  std::size_t first_attribute = 0;
  std::size_t end_attribute = 0;
};

// An attribute as (qualified name, value with references resolved).
struct Attribute {
  std::string_view name;
  std::string_view value;
};

// The name after an optional namespace prefix ("ofd:Page" -> "Page").
std::string_view local_name(std::string_view qualified);
// The namespace prefix of a name ("rai:Fare" -> "rai"); empty when it has none.
std::string_view name_prefix(std::string_view qualified);

class Document {
 public:
  // Parses a whole document. The encoding comes from the byte-order mark or
  // the XML declaration; anything but UTF-8 is converted first. Only the five
  // predefined entities and character references are known: DTDs and external
  // entities are never loaded, so any other entity reference makes the
  // document not well-formed. Throws StopError when it is not well-formed or
  // holds more than kMaxTags tags or kMaxAttributes attributes (counted
  // before anything is built).
  static Document parse(std::string_view bytes);

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  NodeId root() const { return 0; }  // the root element
  const Node& node(NodeId id) const { return nodes_[id]; }

  // Child nodes of `id`, in document order.
  std::vector<NodeId> children(NodeId id) const;
  // The character data directly inside `id` (its text and CDATA children,
  // not its child elements'), in document order, untrimmed.
  std::string own_text(NodeId id) const;
  // The first descendant element of `id` (not `id` itself), in document
  // order, whose qualified name is exactly `name`.
  std::optional<NodeId> find_descendant(NodeId id, std::string_view name) const;
  // Every such descendant, in document order.
  std::vector<NodeId> find_descendants(NodeId id, std::string_view name) const;
  // The same by local name: the name after an optional namespace prefix.
  std::optional<NodeId> find_local(NodeId id, std::string_view local) const;
  std::vector<NodeId> find_all_local(NodeId id, std::string_view local) const;
  // Child elements of `id`, in document order.
  std::vector<NodeId> child_elements(NodeId id) const;
  // All character data below `id` (text and CDATA, nested elements
  // included), in document order.
  std::string text_below(NodeId id) const;
  // The value of the attribute of `id` named `name` exactly, if present.
  std::optional<std::string_view> attribute(NodeId id, std::string_view name) const;

 private:
  struct Parsed;  // the parser's own document, which the nodes point into
  Document();
  std::unique_ptr<Parsed> parsed_;
  std::deque<std::string> resolved_;  // texts whose references were resolved
  std::vector<Node> nodes_;
  std::vector<Attribute> attributes_;  // of all elements, in document order
};

}  // namespace fapiao::xml

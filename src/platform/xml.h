// A parsed XML document as a flat, read-only tree: elements, text and CDATA
// nodes in document order. Comments, processing instructions and the
// document type declaration carry no content and are left out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fapiao::xml {

enum class NodeKind { Element, Text, CData };

using NodeId = std::size_t;

struct Node {
  NodeKind kind = NodeKind::Element;
  std::string name;  // qualified name as written (elements only)
  std::string text;  // character data with references resolved (text and CDATA)
  // Nodes are stored in document order, so the descendants of node i are
  // exactly the nodes i+1 .. end-1.
  NodeId end = 0;
};

class Document {
 public:
  // Parses a whole document. The encoding comes from the byte-order mark or
  // the XML declaration; anything but UTF-8 is converted first. Only the five
  // predefined entities and character references are known: DTDs and external
  // entities are never loaded, so any other entity reference makes the
  // document not well-formed. Throws StopError when it is not well-formed.
  static Document parse(std::string_view bytes);

  NodeId root() const { return 0; }  // the root element
  const Node& node(NodeId id) const { return nodes_[id]; }

  // Child nodes of `id`, in document order.
  std::vector<NodeId> children(NodeId id) const;
  // The first descendant element of `id` (not `id` itself), in document
  // order, whose qualified name is exactly `name`.
  std::optional<NodeId> find_descendant(NodeId id, std::string_view name) const;
  // Every such descendant, in document order.
  std::vector<NodeId> find_descendants(NodeId id, std::string_view name) const;

 private:
  std::vector<Node> nodes_;
};

}  // namespace fapiao::xml

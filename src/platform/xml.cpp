// pugixml adapter: the only file that includes <pugixml.hpp>.
#include "platform/xml.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>

#include "platform/charset.h"
#include "util/error.h"
#include "util/text.h"

namespace fapiao::xml {

namespace {

const char* const kStep = "解析XML";

[[noreturn]] void not_well_formed(const std::string& why) {
  throw StopError(kStep, "XML格式错误：" + why);
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of the encoding pseudo-attribute of a leading XML declaration.
std::optional<std::string> declared_encoding(std::string_view bytes) {
  if (!bytes.starts_with("<?xml")) return std::nullopt;
  auto close = bytes.find("?>");
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view decl = bytes.substr(0, close);
  auto pos = decl.find("encoding");
  if (pos == std::string_view::npos) return std::nullopt;
  pos = decl.find_first_of("\"'", pos);
  if (pos == std::string_view::npos) return std::nullopt;
  auto end = decl.find(decl[pos], pos + 1);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(decl.substr(pos + 1, end - pos - 1));
}

// Brings the document to UTF-8 without a byte-order mark.
std::string to_utf8_document(std::string_view bytes) {
  auto starts = [&](std::string_view prefix) { return bytes.starts_with(prefix); };
  using namespace std::string_view_literals;
  if (starts("\xEF\xBB\xBF"sv)) return std::string(bytes.substr(3));
  if (starts("\xFF\xFE"sv)) return charset::to_utf8(bytes.substr(2), "UTF-16LE");
  if (starts("\xFE\xFF"sv)) return charset::to_utf8(bytes.substr(2), "UTF-16BE");
  if (starts("<\0?\0"sv)) return charset::to_utf8(bytes, "UTF-16LE");
  if (starts("\0<\0?"sv)) return charset::to_utf8(bytes, "UTF-16BE");
  auto encoding = declared_encoding(bytes);
  if (!encoding) return std::string(bytes);
  std::string name = lower_ascii(*encoding);
  if (name == "utf-8" || name == "utf8") return std::string(bytes);
  return charset::to_utf8(bytes, *encoding);
}

// XML 1.0 allows no control characters but tab, line feed and carriage return.
void check_characters(std::string_view text) {
  if (!is_valid_utf8(text)) not_well_formed("内容不是有效的UTF-8文本");
  for (unsigned char c : text)
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') not_well_formed("含有不允许的控制字符");
}

bool is_xml_char(unsigned long cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

std::optional<unsigned long> parse_char_ref(std::string_view digits, int base) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  unsigned long value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(d);
  }
  return value;
}

// Resolves the predefined entities and character references. Any other
// reference (a DTD's entity, an external one, a bare '&') is not resolved:
// the document is then not well-formed for us.
std::string decode_references(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    std::size_t amp = raw.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(i));
      break;
    }
    out.append(raw.substr(i, amp - i));
    std::size_t semi = raw.find(';', amp + 1);
    if (semi == std::string_view::npos || semi - amp > 40)
      not_well_formed("“&”后没有完整的实体引用");
    std::string_view name = raw.substr(amp + 1, semi - amp - 1);
    if (name == "lt")
      out += '<';
    else if (name == "gt")
      out += '>';
    else if (name == "amp")
      out += '&';
    else if (name == "apos")
      out += '\'';
    else if (name == "quot")
      out += '"';
    else if (name.starts_with('#')) {
      bool hex = name.size() > 1 && name[1] == 'x';
      auto cp = parse_char_ref(name.substr(hex ? 2 : 1), hex ? 16 : 10);
      if (!cp || !is_xml_char(*cp)) not_well_formed("无效的字符引用 &" + printable(name) + ";");
      append_utf8(out, static_cast<char32_t>(*cp));
    } else {
      not_well_formed("引用了未定义的实体 &" + printable(name) + ";（不加载DTD或外部实体）");
    }
    i = semi + 1;
  }
  return out;
}

// The parser's bytes, or when they hold references, the text with them
// resolved, kept in `resolved`.
std::string_view resolved_text(const char* raw, std::deque<std::string>& resolved) {
  const std::string_view text(raw);
  if (text.find('&') == std::string_view::npos) return text;
  return resolved.emplace_back(decode_references(text));
}

// A node of the parser's tree as our view of it; its attributes go to
// `attributes`. Texts that hold references are resolved once into
// `resolved`; all others are the parser's own bytes.
Node make_node(const pugi::xml_node& src, std::vector<Attribute>& attributes,
               std::deque<std::string>& resolved) {
  Node n;
  if (src.type() == pugi::node_element) {
    n.kind = NodeKind::Element;
    n.name = src.name();
    n.first_attribute = attributes.size();
    for (pugi::xml_attribute a : src.attributes())
      attributes.push_back({a.name(), resolved_text(a.value(), resolved)});
    n.end_attribute = attributes.size();
  } else if (src.type() == pugi::node_cdata) {
    n.kind = NodeKind::CData;
    n.text = src.value();
  } else {
    n.kind = NodeKind::Text;
    n.text = resolved_text(src.value(), resolved);
  }
  return n;
}

// Counted on the text before the parser builds anything: every element,
// comment, CDATA section and processing instruction starts with one.
void check_tag_count(std::string_view text) {
  const auto tags = static_cast<std::size_t>(std::count(text.begin(), text.end(), '<'));
  if (tags > kMaxTags)
    throw StopError(ErrorKind::limit, kStep,
                    "XML文档有 " + std::to_string(tags) + " 个标签，超过上限 " +
                        std::to_string(kMaxTags) + " 个");
}

// Every attribute has its "=", so their count bounds the attributes from
// above (an "=" in text counts too): one tag may hold millions of them, and
// each becomes an entry of the tree.
void check_attribute_count(std::string_view text) {
  const auto equals = static_cast<std::size_t>(std::count(text.begin(), text.end(), '='));
  if (equals > kMaxAttributes)
    throw StopError(ErrorKind::limit, kStep,
                    "XML文档有多达 " + std::to_string(equals) + " 个属性，超过上限 " +
                        std::to_string(kMaxAttributes) + " 个");
}

std::string pugi_error(const pugi::xml_parse_result& result) {
  return std::string(result.description()) + "，位置 " + std::to_string(result.offset);
}

// Parses `text` (UTF-8, checked) in place into `doc`, which then points into
// it; StopError unless the whole is well-formed with one root element.
void load_checked(pugi::xml_document& doc, std::string& text) {
  check_characters(text);
  check_tag_count(text);
  check_attribute_count(text);

  // No escapes: references are resolved (and checked) by decode_references.
  const unsigned options = pugi::parse_cdata | pugi::parse_eol | pugi::parse_ws_pcdata;
  auto result = doc.load_buffer_inplace(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!result) not_well_formed(pugi_error(result));

  pugi::xml_node root;
  for (pugi::xml_node child : doc.children()) {
    if (child.type() == pugi::node_element) {
      if (root) not_well_formed("有多个根元素");
      root = child;
    } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      for (char c : std::string_view(child.value()))
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') not_well_formed("根元素之外有文本");
    }
  }
  if (!root) not_well_formed("没有根元素");
}

}  // namespace

// The document's text and the parser's tree over it: parsed in place, so the
// text is held once.
struct Document::Parsed {
  std::string text;
  pugi::xml_document doc;
};

Document::Document() : parsed_(std::make_unique<Parsed>()) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Document Document::parse(std::string_view bytes) {
  Document out;
  out.parsed_->text = to_utf8_document(bytes);
  load_checked(out.parsed_->doc, out.parsed_->text);
  pugi::xml_node root = out.parsed_->doc.document_element();
  // Pre-order walk without recursion: a hostile document may nest deeply.
  // The parse options above create only element, text and CDATA nodes.
  std::vector<NodeId> open;
  pugi::xml_node cur = root;
  for (;;) {
    out.nodes_.push_back(make_node(cur, out.attributes_, out.resolved_));
    open.push_back(out.nodes_.size() - 1);
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    // Close this leaf and every ancestor whose last child it ends.
    for (;;) {
      out.nodes_[open.back()].end = out.nodes_.size();
      open.pop_back();
      if (cur == root) return out;
      if (cur.next_sibling()) {
        cur = cur.next_sibling();
        break;
      }
      cur = cur.parent();
    }
  }
}

std::vector<NodeId> Document::children(NodeId id) const {
  std::vector<NodeId> out;
  for (NodeId c = id + 1; c < nodes_[id].end; c = nodes_[c].end) out.push_back(c);
  return out;
}

std::optional<NodeId> Document::find_descendant(NodeId id, std::string_view name) const {
  for (NodeId d = id + 1; d < nodes_[id].end; ++d)
    if (nodes_[d].kind == NodeKind::Element && nodes_[d].name == name) return d;
  return std::nullopt;
}

std::vector<NodeId> Document::find_descendants(NodeId id, std::string_view name) const {
  std::vector<NodeId> out;
  for (NodeId d = id + 1; d < nodes_[id].end; ++d)
    if (nodes_[d].kind == NodeKind::Element && nodes_[d].name == name) out.push_back(d);
  return out;
}

std::string_view local_name(std::string_view qualified) {
  const auto colon = qualified.find(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

std::string_view name_prefix(std::string_view qualified) {
  const auto colon = qualified.find(':');
  return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

std::string Document::own_text(NodeId id) const {
  std::string text;
  for (NodeId c = id + 1; c < nodes_[id].end; c = nodes_[c].end)
    if (nodes_[c].kind != NodeKind::Element) text += nodes_[c].text;
  return text;
}

std::optional<NodeId> Document::find_local(NodeId id, std::string_view local) const {
  for (NodeId d = id + 1; d < nodes_[id].end; ++d)
    if (nodes_[d].kind == NodeKind::Element && local_name(nodes_[d].name) == local) return d;
  return std::nullopt;
}

std::vector<NodeId> Document::find_all_local(NodeId id, std::string_view local) const {
  std::vector<NodeId> out;
  for (NodeId d = id + 1; d < nodes_[id].end; ++d)
    if (nodes_[d].kind == NodeKind::Element && local_name(nodes_[d].name) == local)
      out.push_back(d);
  return out;
}

std::vector<NodeId> Document::child_elements(NodeId id) const {
  std::vector<NodeId> out;
  for (NodeId c = id + 1; c < nodes_[id].end; c = nodes_[c].end)
    if (nodes_[c].kind == NodeKind::Element) out.push_back(c);
  return out;
}

std::string Document::text_below(NodeId id) const {
  std::string out;
  for (NodeId d = id + 1; d < nodes_[id].end; ++d)
    if (nodes_[d].kind != NodeKind::Element) out += nodes_[d].text;
  return out;
}

std::optional<std::string_view> Document::attribute(NodeId id, std::string_view name) const {
  for (std::size_t a = nodes_[id].first_attribute; a < nodes_[id].end_attribute; ++a)
    if (attributes_[a].name == name) return attributes_[a].value;
  return std::nullopt;
}

}  // namespace fapiao::xml

#include "platform/xml.h"

#include <gtest/gtest.h>

#include "util/error.h"

namespace fapiao::xml {
namespace {

using namespace std::string_literals;

// Text of the first child of the first element named `name`.
std::string first_text(const Document& doc, std::string_view name) {
  auto el = doc.find_descendant(doc.root(), name);
  if (!el) return "<missing>";
  auto kids = doc.children(*el);
  if (kids.empty()) return "<no children>";
  return std::string(doc.node(kids.front()).text);
}

TEST(XmlParse, ResolvesPredefinedEntitiesAndCharacterReferences) {
  struct Case {
    std::string xml_text;
    std::string expected;
  };
  const Case cases[] = {
      {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
      {"&#x884C;&#34;&#105;", "行\"i"},
      {"A&amp;lt;B", "A&lt;B"},  // resolved once, not twice
      {"  blanks kept  ", "  blanks kept  "},
      {"line\r\nend", "line\nend"},
      {"&#13;", "\r"},  // a character reference is not line-end normalised
  };
  for (const auto& c : cases) {
    auto doc = Document::parse("<r><a>" + c.xml_text + "</a></r>");
    EXPECT_EQ(first_text(doc, "a"), c.expected) << c.xml_text;
  }
}

TEST(XmlParse, RejectsWhatIsNotWellFormed) {
  const std::string cases[] = {
      "<r><a>x</r>",         // mismatched end tag
      "<r><a>x</a>",         // unclosed root
      "<r>&undefined;</r>",  // no such entity
      "<r>a & b</r>",        // bare ampersand
      "<r>&#0;</r>",         // not an XML character
      "<r>&#xZZ;</r>",       // bad character reference
      "<r a='&nope;'/>",     // in an attribute too
      "<r>\x01</r>",         // control character
      "<r>\xC3</r>",         // broken UTF-8
      "<a/><b/>",            // two root elements
      "text only",           // no root element
      "",                    // empty
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><r>&e;</r>",  // external entity
      "<!DOCTYPE r [<!ENTITY e \"inner\">]><r>&e;</r>",  // DTDs are not loaded
  };
  for (const auto& c : cases) {
    EXPECT_THROW(Document::parse(c), StopError) << c;
  }
}

TEST(XmlParse, KeepsElementsTextAndCdataInDocumentOrderAndDropsComments) {
  auto doc = Document::parse(
      "<?xml version='1.0'?><!-- head --><r><?pi x?><a><!--c-->v<b/>w<![CDATA[<c&>]]></a>"
      "<a>second</a>\n <x:a>prefixed</x:a></r>");
  auto a = doc.find_descendant(doc.root(), "a");
  ASSERT_TRUE(a);
  auto kids = doc.children(*a);
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_EQ(doc.node(kids[0]).kind, NodeKind::Text);
  EXPECT_EQ(doc.node(kids[0]).text, "v");
  EXPECT_EQ(doc.node(kids[1]).kind, NodeKind::Element);
  EXPECT_EQ(doc.node(kids[2]).text, "w");
  EXPECT_EQ(doc.node(kids[3]).kind, NodeKind::CData);
  EXPECT_EQ(doc.node(kids[3]).text, "<c&>");

  EXPECT_EQ(doc.find_descendants(doc.root(), "a").size(), 2u);
  EXPECT_EQ(first_text(doc, "x:a"), "prefixed");       // names match as written
  EXPECT_FALSE(doc.find_descendant(doc.root(), "r"));  // not the element itself
  // White space between elements stays a text node.
  auto root_kids = doc.children(doc.root());
  ASSERT_EQ(root_kids.size(), 4u);
  EXPECT_EQ(doc.node(root_kids[2]).text, "\n ");
}

TEST(XmlParse, ConvertsDeclaredAndMarkedEncodings) {
  // "中文" in GBK is D6 D0 CE C4.
  auto gbk =
      Document::parse("<?xml version=\"1.0\" encoding=\"GBK\"?><r><a>\xD6\xD0\xCE\xC4</a></r>");
  EXPECT_EQ(first_text(gbk, "a"), "中文");

  auto utf16le = [](std::string_view ascii_xml, bool bom) {
    std::string out = bom ? "\xFF\xFE"s : ""s;
    for (char c : ascii_xml) {
      out += c;
      out += '\0';
    }
    return out;
  };
  auto with_bom =
      Document::parse(utf16le("<?xml version='1.0' encoding='UTF-16'?><r><a>x</a></r>", true));
  EXPECT_EQ(first_text(with_bom, "a"), "x");
  auto without_bom = Document::parse(utf16le("<?xml version='1.0'?><r><a>y</a></r>", false));
  EXPECT_EQ(first_text(without_bom, "a"), "y");

  auto utf8_bom = Document::parse("\xEF\xBB\xBF<r><a>z</a></r>");
  EXPECT_EQ(first_text(utf8_bom, "a"), "z");

  EXPECT_THROW(Document::parse("<?xml version='1.0' encoding='NO-SUCH-CHARSET'?><r/>"), StopError);
  // The file chooses the encoding name: the message echoes it cut short.
  try {
    Document::parse("<?xml version='1.0' encoding='" + std::string(5000, 'E') + "'?><r/>");
    ADD_FAILURE() << "no stop";
  } catch (const StopError& e) {
    EXPECT_NE(e.detail().find("EEEE…"), std::string::npos) << e.detail();
    EXPECT_LT(e.detail().size(), 200u);
  }
  // Bytes that are not valid in the declared encoding.
  EXPECT_THROW(Document::parse("<?xml version='1.0' encoding='GBK'?><r>\xFF\xFF</r>"), StopError);
}

// Every tag becomes a node: their number is capped before the tree is built,
// so a small compressed member cannot unfold into gigabytes.
TEST(XmlParse, TagsAboveTheCapStopBeforeAnythingIsBuilt) {
  std::string at_cap = "<r>";
  for (std::size_t i = 0; i < kMaxTags - 2; ++i) at_cap += "<a/>";
  at_cap += "</r>";  // kMaxTags "<" in all
  EXPECT_EQ(Document::parse(at_cap).children(0).size(), kMaxTags - 2);
  try {
    Document::parse(at_cap.substr(0, at_cap.size() - 4) + "<a/></r>");
    ADD_FAILURE() << "no stop";
  } catch (const StopError& e) {
    EXPECT_NE(e.detail().find("1000000"), std::string::npos) << e.detail();
  }
}

// One tag may hold any number of attributes, each an entry of the tree: they
// are capped the same way, counted by their "=".
TEST(XmlParse, AttributesAboveTheCapStopBeforeAnythingIsBuilt) {
  std::string at_cap = "<r";
  for (std::size_t i = 0; i < kMaxAttributes; ++i) at_cap += " a" + std::to_string(i) + "=''";
  EXPECT_EQ(Document::parse(at_cap + "/>").attribute(0, "a7"), "");
  try {
    Document::parse(at_cap + " b=''/>");
    ADD_FAILURE() << "no stop";
  } catch (const StopError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::limit);
    EXPECT_NE(e.detail().find("属性"), std::string::npos) << e.detail();
  }
}

TEST(XmlParse, DeepNestingNeitherCrashesNorRecursesPerLevel) {
  const int depth = 200000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<d>";
  text += "<fp:x>deep</fp:x>";
  for (int i = 0; i < depth; ++i) text += "</d>";
  auto doc = Document::parse(text);
  EXPECT_EQ(first_text(doc, "fp:x"), "deep");
}

TEST(XmlParse, AttributesAndLocalNames) {
  const auto doc = Document::parse(
      "<ofd:Page xmlns:ofd=\"u\"><ofd:TextObject ID=\"7\" Boundary=\"1 &amp; 2\">"
      "<ofd:TextCode>A<b>B</b><![CDATA[C]]></ofd:TextCode></ofd:TextObject><Text ID='x'/>"
      "</ofd:Page>");
  auto object = doc.find_local(doc.root(), "TextObject");
  ASSERT_TRUE(object);
  EXPECT_EQ(doc.attribute(*object, "ID").value_or("?"), "7");
  EXPECT_EQ(doc.attribute(*object, "Boundary").value_or("?"), "1 & 2");
  EXPECT_FALSE(doc.attribute(*object, "CTM"));
  EXPECT_EQ(doc.find_all_local(doc.root(), "TextCode").size(), 1u);
  EXPECT_EQ(doc.text_below(*object), "ABC");
  // A child element's text is not the element's own.
  EXPECT_EQ(doc.own_text(*doc.find_local(doc.root(), "TextCode")), "AC");
  EXPECT_EQ(doc.child_elements(doc.root()).size(), 2u);
  EXPECT_EQ(local_name("ofd:Page"), "Page");
  EXPECT_EQ(local_name("Page"), "Page");
  EXPECT_EQ(name_prefix("ofd:Page"), "ofd");
  EXPECT_EQ(name_prefix("Page"), "");
  EXPECT_FALSE(doc.find_local(doc.root(), "Layer"));
}

}  // namespace
}  // namespace fapiao::xml

/*
 * Checks how values are read from XML and written to it through helpers over pugixml. The reading
 * tests parse a text into a document, take its root element and ask for a child's text, which is
 * optional, so that a missing value differs from an empty one. The others load a malformed file
 * from disk and serialize a document built by hand.
 */
#include "core/system/Xml_File.h"

#include <gtest/gtest.h>

#include "support/Temp_Dir.h"
#include "core/lang/Message_Text.h"

namespace {

// The node returned is a handle into doc, so doc must outlive it. A text that fails to parse is
// reported, but the test goes on.
pugi::xml_node Load(pugi::xml_document& doc, const std::string& text) {
  EXPECT_TRUE(Xml_Load_Buffer(doc, text, "x.xml").Ok());
  return Xml_Root(doc);
}

// Whatever its name, and whatever stands ahead of it: a declaration, comment,
// processing instruction or document type must not hide the values.
TEST(Xml_File, TheRootIsTheRootElement) {
  pugi::xml_document doc;
  for (const char* text : {"<Other><a>1</a></Other>", "<?xml version=\"1.0\"?><R><a>1</a></R>",
                           "<!-- c --><R><a>1</a></R>", "<?pi x?>\n<!DOCTYPE R>\n<R><a>1</a></R>"})
    EXPECT_EQ(Xml_Child_Text(Load(doc, text), "a"), "1") << text;
}

TEST(Xml_File, MissingEmptyAndNonTextElementsDiffer) {
  pugi::xml_document doc;
  const auto root = Load(doc, "<R><e/><s> </s><t>x &amp; y</t><c><d>1</d></c><m>a<d/>b</m><A>up</A><a>1</a><a>2</a>"
                              "<k><![CDATA[<z>]]></k></R>");
  EXPECT_FALSE(Xml_Child_Text(root, "missing"));
  EXPECT_EQ(Xml_Child_Text(root, "e"), "");
  EXPECT_EQ(Xml_Child_Text(root, "s"), " ");
  EXPECT_EQ(Xml_Child_Text(root, "t"), "x & y");
  // An element that holds another has no text value, even with text beside it: "m" gives neither
  // "a" nor "ab".
  EXPECT_FALSE(Xml_Child_Text(root, "c"));
  EXPECT_FALSE(Xml_Child_Text(root, "m"));
  EXPECT_EQ(Xml_Child_Text(root, "a"), "1");  // first of that exact name
  EXPECT_EQ(Xml_Child_Text(root, "k"), "<z>");
  EXPECT_EQ(Xml_Child_Text_Or(root, "missing", "def"), "def");
}

TEST(Xml_File, MalformedFileNamesTheFileAndThePosition) {
  Temp_Dir dir;
  const std::string file = dir.File("bad.xml");
  Write_File(file, "<R>\n  <a>1</b>\n</R>");
  pugi::xml_document doc;
  const Result<> r = Xml_Load_File(doc, To_Path(file));
  ASSERT_TRUE(r.Failed());
  EXPECT_NE(Text_Of(r).find(file), std::string::npos) << Text_Of(r);
  EXPECT_NE(Text_Of(r).find("line 2"), std::string::npos) << Text_Of(r);
  // After a failed load no root is left from which half-read values could be taken.
  EXPECT_FALSE(Xml_Root(doc));
  EXPECT_TRUE(Xml_Load_File(doc, To_Path(dir.File("none.xml"))).Is_Missing());
}

TEST(Xml_File, SerializesWithoutDeclarationOrWhitespace) {
  pugi::xml_document doc;
  auto root = doc.append_child("R");
  Xml_Add_Text(root, "a", "x<y");
  Xml_Add_Text(root, "b", "");
  doc.append_child(pugi::node_comment).set_value("SW_VERSION = 1.100");
  const std::string out = Xml_Serialize(doc);
  // The prefix stops at "<b" so that the test accepts either form of an empty element, <b/> or
  // <b></b>.
  EXPECT_EQ(out.rfind("<R><a>x&lt;y</a><b", 0), 0u) << out;
  EXPECT_EQ(out.find('\n'), std::string::npos) << out;
  EXPECT_NE(out.find("</R><!--SW_VERSION = 1.100-->"), std::string::npos) << out;
}

}  // namespace

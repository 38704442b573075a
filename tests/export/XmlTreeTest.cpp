// ctest-labels: unit
// The writer's own element tree, on every system (no other XML library):
// the golden file's bytes, the tree read back in creation order, and a deep
// tree written and freed without recursion.
#include "export/XMLSaveDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "XmlGoldenDocument.h"

namespace rendo::exp {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(XmlTree, GoldenBytesOnEverySystem) {
    const fs::path golden = fs::path(RENDO_SOURCE_DIR) / "tests" / "export" / "golden" / "XMLSaveDoc.xml";
    const std::string expected = ReadBytes(golden);
    ASSERT_FALSE(expected.empty()) << golden;
    EXPECT_EQ(GoldenDocument().SaveToBytes(), expected);
}

TEST(XmlTree, ReadsBackInCreationOrder) {
    const TXmlSaveDoc doc = GoldenDocument();
    const TXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name, "REPORT");
    std::string names;
    for (const auto& c : root->Children) names += c->Name + " ";
    EXPECT_EQ(names, "SYSTEM BASIC DATA END ");

    const TXmlElement* item = root->Child("BASIC") ? root->Child("BASIC")->Child("Item") : nullptr;
    ASSERT_NE(item, nullptr);
    // Attributes in the order set, the unnamed pair left out; text as given.
    std::string attrs;
    for (const TXmlNodeAttr& a : item->Attrs) attrs += a.Name + "=" + a.Value + ";";
    EXPECT_EQ(attrs, "Label=売上高;Amount=-1234567;Quote=\"'&<>;Blank=a\tb\nc\rd;");
    EXPECT_EQ(item->Text, "1234567");
    ASSERT_NE(item->Attr("Amount"), nullptr);
    EXPECT_EQ(*item->Attr("Amount"), "-1234567");
    EXPECT_EQ(item->Attr("Missing"), nullptr);
    EXPECT_EQ(root->Child("Missing"), nullptr);
}

TEST(XmlTree, AttributeSetTwiceKeepsItsPlaceAndTakesTheLaterValue) {
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("R", "");
    doc.AddElementAttrs({}, "E", {{"A", "1"}, {"B", "2"}, {"A", "3"}});
    const std::string bytes = doc.SaveToBytes();
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<R><E A=\"3\" B=\"2\"/></R>\r\n");
}

TEST(XmlTree, DeepTreeIsWrittenAndFreedWithoutRecursion) {
    constexpr int kDepth = 200000;
    std::string expected = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<R>";
    {
        TXmlSaveDoc doc("1.0", "Shift_JIS", "");
        TXmlNode n = doc.CreateRoot("R", "");
        for (int i = 0; i < kDepth; ++i) n = doc.AddElement(n, "e");
        for (int i = 0; i < kDepth - 1; ++i) expected += "<e>";
        expected += "<e/>";
        for (int i = 0; i < kDepth - 1; ++i) expected += "</e>";
        expected += "</R>\r\n";
        EXPECT_EQ(doc.SaveToBytes(), expected);
    }  // the document is freed here
}

}  // namespace
}  // namespace rendo::exp

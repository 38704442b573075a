// ctest-labels: unit
// The view of an intermediate file: the files are made from the golden
// renderings of the sample books' exports (tests/corptax/golden), written
// through the file's writer with a SYSTEM and BASIC in front, and read back
// from their bytes as rendo-view reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "fileview/FileView.h"
#include "export/XMLSaveDoc.h"
#include "platform/Cp932.h"

namespace rendo::fileview {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
            out += text[++i] == 'r' ? '\r' : '\n';
        } else {
            out += text[i];
        }
    }
    return out;
}

// The golden rendering (one element a line, two blanks a level,
// "Name [attr=value] = text") back into a file, below REPORT after a SYSTEM
// and a BASIC naming `company`.
std::string FileFromGolden(const std::string& golden, std::string_view company) {
    exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    const exp::TXmlNode report = doc.CreateRoot("REPORT", "");
    const exp::TXmlNode system = doc.AddElement(report, "SYSTEM");
    doc.AddTextElement(system, "GYOUMUPREFIX", "RC25");
    const exp::TXmlNode basic = doc.AddElement(report, "BASIC");
    doc.AddTextElement(basic, "KOMONSAKINAME", company);
    doc.AddTextElement(basic, "JIGYOUNENDOFROM", "20230401");
    doc.AddTextElement(basic, "JIGYOUNENDOTO", "20240331");
    std::vector<exp::TXmlNode> parents{report};
    std::istringstream in(golden);
    for (std::string line; std::getline(in, line);) {
        const std::size_t indent = line.find_first_not_of(' ');
        const std::size_t depth = indent / 2;
        std::string_view rest = std::string_view(line).substr(indent);
        const std::size_t nameEnd = std::min(rest.find(' '), rest.size());
        const std::string name(rest.substr(0, nameEnd));
        rest.remove_prefix(nameEnd);
        exp::TXmlNodeAttrs attrs;
        while (rest.starts_with(" [")) {
            const std::size_t eq = rest.find('=');
            const std::size_t close = rest.find(']', eq);
            attrs.push_back({std::string(rest.substr(2, eq - 2)), Unescaped(rest.substr(eq + 1, close - eq - 1))});
            rest.remove_prefix(close + 1);
        }
        parents.resize(depth + 1);
        if (rest.starts_with(" = ")) {
            doc.AddTextElementAttrs(parents[depth], name, attrs, Unescaped(rest.substr(3)));
            parents.push_back(exp::TXmlNode{});
        } else {
            parents.push_back(doc.AddElementAttrs(parents[depth], name, attrs));
        }
    }
    return doc.SaveToBytes();
}

// Which heading of the view each statement element of the file falls under.
const std::map<std::string, std::string_view> kSectionOf = {
    {"BalanceSheet", viewtitle::kBalanceSheet},
    {"IncomeStatement", viewtitle::kIncomeStatement},
    {"ScheduleCostGoodsManufactured", viewtitle::kCostReport},
    {"StatementChangesNetAssets", viewtitle::kEquity},
    {"StatementAppropriationRetainedEarnings", viewtitle::kAppropriation},
    {"ListNotesNonConsolidated", viewtitle::kNotes},
};

// Element names whose text is an amount (the equity statement's cells).
bool IsAmountElement(std::string_view name) {
    return name == "Item" || name == "Amount" || name == "BalanceEndPreviousPeriod" ||
           name == "BalanceEndCurrentPeriod" || name == "TotalChangesItemsDuringPeriod";
}

// Every amount the file holds below `node`, as the view shows it: Amount
// attributes, the texts of the amount elements and the lines of the notes
// whose text is a whole number.
void CollectAmounts(const pugi::xml_node& node, std::vector<std::string>& out) {
    if (const pugi::xml_attribute a = node.attribute("Amount"); a && *a.value() != '\0') {
        out.push_back(ShownAmount(a.value()));
    }
    const std::string text = node.child_value();
    std::string trimmed = text;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.pop_back();
    const std::string_view digits = std::string_view(trimmed).substr(trimmed.starts_with('-') ? 1 : 0);
    const bool whole = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (whole && (IsAmountElement(node.name()) || std::string_view(node.name()) == "Line")) {
        out.push_back(ShownAmount(trimmed));
    }
    for (const pugi::xml_node& c : node.children()) {
        if (c.type() == pugi::node_element) CollectAmounts(c, out);
    }
}

// The amounts of a part of the text form: the words that are whole numbers
// with grouped digits.
std::vector<std::string> AmountWords(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        const std::string_view digits = std::string_view(word).substr(word[0] == '-' ? 1 : 0);
        if (!digits.empty() && digits.find_first_not_of("0123456789,") == std::string_view::npos &&
            digits.front() != ',') {
            out.push_back(word);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The text form cut at its headings: heading → the lines below it.
std::map<std::string, std::string> TextSections(const std::string& text) {
    std::map<std::string, std::string> sections;
    std::string current;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("【") && line.ends_with("】")) {
            current = line.substr(std::string_view("【").size(), line.size() - 2 * std::string_view("【").size());
            continue;
        }
        sections[current] += line + "\n";
    }
    return sections;
}

// The HTML form's amount cells, by the id of their section.
void HtmlAmounts(const pugi::xml_node& node, const std::string& section,
                 std::map<std::string, std::vector<std::string>>& out) {
    std::string here = section;
    if (std::string_view(node.name()) == "section") here = node.attribute("id").value();
    const std::string_view cls = node.attribute("class").value();
    if (cls == "amount" || cls == "line amount") {
        if (*node.child_value() != '\0') out[here].push_back(node.child_value());
        return;
    }
    for (const pugi::xml_node& c : node.children()) {
        if (c.type() == pugi::node_element) HtmlAmounts(c, here, out);
    }
}

const std::map<std::string, std::string> kHtmlIdOf = {
    {"BalanceSheet", "balance-sheet"},
    {"IncomeStatement", "income-statement"},
    {"ScheduleCostGoodsManufactured", "cost-report"},
    {"StatementChangesNetAssets", "equity"},
    {"StatementAppropriationRetainedEarnings", "appropriation"},
    {"ListNotesNonConsolidated", "notes"},
};

struct WidthCase {
    const char* text;
    std::size_t width;
};

// clang-format off
const WidthCase kWidths[] = {
    {"",                 0},
    {"Cash 123",         8},
    {"資本金",           6},   // ideographs: two cells each
    {"ｹﾞﾝｷﾝ",            5},   // half-width katakana and sound mark: one each
    {"１２３，",          8},   // full-width digits and comma
    {"ソフトウェア",     12},
    {"（製造）",          8},   // full-width parentheses
    {"・、。「」",       10},
    {"①",                1},   // ambiguous width: one cell
    {"e\xcc\x81",        1},   // e and a combining acute accent
    {"\xf0\x9f\x98\x80",  2},   // an emoji
    {"a\xff" "b",        3},   // an undecodable byte counts as one
};
// clang-format on

class Width : public ::testing::TestWithParam<WidthCase> {};
TEST_P(Width, CountsTerminalCells) { EXPECT_EQ(DisplayWidth(GetParam().text), GetParam().width) << GetParam().text; }
INSTANTIATE_TEST_SUITE_P(Texts, Width, ::testing::ValuesIn(kWidths));

// A small balance sheet whose labels mix full-width, half-width and ASCII
// text: in the text form every amount ends in one column on each side and
// the sides part in one column, counted in terminal cells.
TEST(FileViewText, ColumnsAlignByTerminalCells) {
    const std::string golden =
        "DATA\n"
        "  BalanceSheet\n"
        "    Assets [Label=資産の部]\n"
        "      CurrentAssets [Label=流動資産] [Amount=1234567]\n"
        "        Item [Label=現金及び預金] = 1000000\n"
        "        Item [Label=ｹﾞﾝｷﾝ] = 34567\n"
        "        Item [Label=Cash] = 200000\n"
        "        Item [Label=貸倒引当金] = -1\n"
        "    Liabilities [Label=負債の部]\n"
        "      Item [Label=未払金（短期）] = 99\n"
        "    NetAssets [Label=純資産の部]\n"
        "      Item [Label=資本金] = 1234468\n"
        "  IncomeStatement\n"
        "    NetSales [Label=売上高] [Amount=5]\n"
        "      Item [Label=ｳﾘｱｹﾞ] = 5\n"
        "    NetIncome [Label=当期純利益] [Amount=-12345678]\n";
    const std::string text = FileViewText(ReadFileView(std::string_view(FileFromGolden(golden, "ＡＢＣ"))));
    std::map<std::string, std::string> sections = TextSections(text);
    std::vector<std::size_t> bar, leftEnd, rightEnd;
    std::istringstream bs(sections[std::string(viewtitle::kBalanceSheet)]);
    for (std::string line; std::getline(bs, line);) {
        if (line.empty()) continue;
        // The right side may be empty: the line then ends at the bar.
        const std::size_t at = line.find(" |");
        ASSERT_NE(at, std::string::npos) << line;
        bar.push_back(DisplayWidth(line.substr(0, at)));
        const std::string left = line.substr(0, at);
        if (left.find_first_of("0123456789") != std::string::npos) leftEnd.push_back(DisplayWidth(left));
        const std::string right = line.substr(std::min(at + 3, line.size()));
        if (right.find_first_of("0123456789") != std::string::npos) rightEnd.push_back(DisplayWidth(right));
    }
    ASSERT_EQ(bar.size(), 6U) << text;  // the longer side: 資産の部, 流動資産 and its four items
    EXPECT_EQ(std::count(bar.begin(), bar.end(), bar.front()), 6) << text;
    ASSERT_EQ(leftEnd.size(), 5U) << text;
    EXPECT_EQ(std::count(leftEnd.begin(), leftEnd.end(), leftEnd.front()), 5) << text;
    ASSERT_EQ(rightEnd.size(), 2U) << text;
    EXPECT_EQ(rightEnd[0], rightEnd[1]) << text;
    EXPECT_NE(text.find("-12,345,678"), std::string::npos) << text;
    EXPECT_NE(text.find("          -1"), std::string::npos)
        << "a negative amount keeps its sign, right-aligned: " << text;

    std::vector<std::size_t> isEnd;
    std::istringstream is(sections[std::string(viewtitle::kIncomeStatement)]);
    for (std::string line; std::getline(is, line);) {
        if (!line.empty()) isEnd.push_back(DisplayWidth(line));
    }
    EXPECT_EQ(isEnd, std::vector<std::size_t>(3, isEnd.front())) << text;
}

// Text of the file that looks like markup stays text in the HTML page, and
// the page is well-formed: the labels and the company name read back as
// they were written.
TEST(FileViewHtml, EscapesTheFilesText) {
    const std::string golden =
        "DATA\n"
        "  IncomeStatement\n"
        "    NetSales [Label=売上高<b>&amp;] [Amount=10]\n"
        "      Item [Label=A&B \"x\" <script>] = 10\n";
    const TFileView view = ReadFileView(std::string_view(FileFromGolden(golden, "<&株式会社'\"")));
    const std::string page = FileViewHtml(view);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(page.c_str())) << page;
    const pugi::xml_node body = doc.child("html").child("body");
    EXPECT_EQ(std::string(body.child_value("h1")), "<&株式会社'\"");
    EXPECT_EQ(std::string(doc.child("html").child("head").child_value("title")), "<&株式会社'\"");
    std::vector<std::string> labels;
    for (const pugi::xpath_node& td : doc.select_nodes("//td[starts-with(@class,'label')]")) {
        labels.emplace_back(td.node().child_value());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"売上高<b>&amp;", "A&B \"x\" <script>"}));
    // Print: A4, and a page break before each statement but the first.
    EXPECT_NE(page.find("@page{size:A4"), std::string::npos);
    EXPECT_NE(page.find("break-before:page"), std::string::npos);
}

struct BadFile {
    const char* name;
    std::string bytes;
    const char* message;
};

class Refused : public ::testing::TestWithParam<BadFile> {};
TEST_P(Refused, NotAnIntermediateFile) {
    try {
        ReadFileView(std::string_view(GetParam().bytes));
        FAIL() << "read";
    } catch (const EFileViewError& e) {
        EXPECT_EQ(e.Fault(), EFileViewError::TFault::NotIntermediate);
        EXPECT_TRUE(std::string(e.what()).starts_with(GetParam().message)) << e.what();
    }
}
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
INSTANTIATE_TEST_SUITE_P(
    Bytes, Refused,
    ::testing::Values(BadFile{"Empty", "", viewmsg::kNotXml.data()},
                      BadFile{"NoDeclaration", "<REPORT/>", viewmsg::kNotXml.data()},
                      BadFile{"Utf8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><REPORT/>",
                              viewmsg::kNotShiftJis.data()},
                      BadFile{"NoEncoding", "<?xml version=\"1.0\"?><REPORT/>", viewmsg::kNotShiftJis.data()},
                      BadFile{"OtherRoot", kDeclaration + "<ROOT/>", viewmsg::kNoReport.data()},
                      BadFile{"Unclosed", kDeclaration + "<REPORT><DATA>", viewmsg::kNotXml.data()},
                      BadFile{"BrokenCp932", kDeclaration + "<REPORT>\x81</REPORT>", viewmsg::kBadBytes.data()}),
    [](const auto& info) { return std::string(info.param.name); });

class GoldenView : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string golden = ReadAll(fs::path(RENDO_SOURCE_DIR) / "tests" / "corptax" / "golden" / GetParam());
        ASSERT_TRUE(golden.starts_with("DATA\n")) << GetParam();
        bytes = FileFromGolden(golden, "株式会社サンプル");
        // The tree the file holds, read on its own for the expected amounts.
        ASSERT_TRUE(file.load_string(platform::DecodeCp932(bytes).text.c_str()));
    }
    std::string bytes;
    pugi::xml_document file;
};

// Every amount of a statement appears in the view exactly as often as the
// file holds it, and under that statement's heading; no other amount is
// shown there. Both forms.
TEST_P(GoldenView, EveryAmountOnceInItsSection) {
    const TFileView view = ReadFileView(std::string_view(bytes));
    std::map<std::string, std::string> text = TextSections(FileViewText(view));
    const std::string page = FileViewHtml(view);
    pugi::xml_document html;
    ASSERT_TRUE(html.load_string(page.c_str())) << page;
    std::map<std::string, std::vector<std::string>> htmlAmounts;
    HtmlAmounts(html.document_element(), "", htmlAmounts);

    std::size_t amounts = 0;
    for (const pugi::xml_node& statement : file.child("REPORT").child("DATA").children()) {
        std::vector<std::string> expected;
        CollectAmounts(statement, expected);
        std::sort(expected.begin(), expected.end());
        amounts += expected.size();
        std::string heading(kSectionOf.at(statement.name()));
        if (statement.name() == std::string_view("StatementAppropriationRetainedEarnings") &&
            std::string_view(statement.child_value("StatementTitle")).find("利益") == std::string_view::npos) {
            heading = viewtitle::kDisposal;
        }
        const auto shown = text.find(heading);
        EXPECT_EQ(shown == text.end() ? std::vector<std::string>{} : AmountWords(shown->second), expected)
            << statement.name() << " in the text form";
        std::vector<std::string> cells = htmlAmounts[kHtmlIdOf.at(statement.name())];
        std::sort(cells.begin(), cells.end());
        EXPECT_EQ(cells, expected) << statement.name() << " in the HTML form";
    }
    // Nothing outside the statements (the heading lines) shows an amount.
    EXPECT_EQ(AmountWords(text[""]), std::vector<std::string>{});
    // The individual's file holds no amount at all; the others many.
    EXPECT_EQ(amounts == 0, std::string_view(GetParam()) == "hj21DataIndividualSmall.txt");
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenView,
                         ::testing::Values("hj21DataCorporationSmall.txt", "hj21DataCorporationSmallEquity.txt",
                                           "hj21DataMedicalSmall.txt", "hj21DataIndividualSmall.txt"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name = name.substr(8, name.find('.') - 8);  // after "hj21Data"
                             return name;
                         });

}  // namespace
}  // namespace rendo::fileview

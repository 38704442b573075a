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

#include "corptax/FileView.h"
#include "export/XMLSaveDoc.h"
#include "platform/Cp932.h"

namespace rendo::corptax {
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
            current = line.substr(std::string_view("【").size(),
                                  line.size() - 2 * std::string_view("【").size());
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

class GoldenView : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string golden =
            ReadAll(fs::path(RENDO_SOURCE_DIR) / "tests" / "corptax" / "golden" / GetParam());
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
}  // namespace rendo::corptax

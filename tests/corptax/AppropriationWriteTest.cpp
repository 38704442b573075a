// The profit-appropriation statement written from hand-made values, the
// dates kept as three settings, and the amount taken from the balances.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "balance/AccountConstants.h"
#include "balance/Balance.h"
#include "corptax/RiekiSyobunKeisansyo.h"
#include "db/Currency.h"
#include "db/Date.h"
#include "export/XMLSaveDoc.h"

namespace rendo::corptax {
namespace {

using db::Currency;
using db::TDate;

// An element as one line: Name[attr=value](children) or Name="text".
std::string Render(const pugi::xml_node& node) {
    std::string s = node.name();
    for (const pugi::xml_attribute& a : node.attributes()) s += std::string("[") + a.name() + "=" + a.value() + "]";
    std::string children;
    for (const pugi::xml_node& c : node.children()) {
        // Whitespace and text nodes are passed over, so only elements count as children and a leaf
        // can fall through to its text.
        if (c.type() == pugi::node_element) children += (children.empty() ? "" : " ") + Render(c);
    }
    if (!children.empty()) return s + "(" + children + ")";
    const std::string text = node.text().get();
    return text.empty() ? s : s + "=\"" + text + "\"";
}

// Checks the node that WriteAppropriation returns and then renders from the document itself,
// starting at DATA. The second step shows that the statement really hangs below the parent it was
// given.
std::string Written(const TRiekiSyobunKeisansyoItemValue& value) {
    exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    doc.CreateRoot("REPORT", "");
    const exp::TXmlNode data = doc.AddElement(exp::TXmlNode{}, "DATA");
    const exp::TXmlNode statement = WriteAppropriation(doc, data, value);
    EXPECT_EQ(statement.Name(), "StatementAppropriationRetainedEarnings");
    return Render(doc.Document().child("REPORT").child("DATA").first_child());
}

// What a dataset that never stored the settings gives with no profit.
TRiekiSyobunKeisansyoItemValue Untouched() {
    // An entry holds a Present flag, a label and an amount. Index 0 of a list is its heading with
    // the total, the higher indexes are the lines. A label or name of one blank is how a stored
    // empty text reads.
    TRiekiSyobunKeisansyoItemValue v;
    v.StatementTitle = "利益";
    v.Unappropriated = {true, "当期未処分利益", ""};
    v.DeficitList[0] = {false, "損失処理額", ""};
    v.ReserveReversalList[0] = {false, "任意積立金取崩額", ""};
    for (std::size_t k = 1; k < 4; ++k) v.ReserveReversalList[k] = {false, " ", ""};
    v.AppropriationList[0] = {false, "利益処分額", ""};
    for (std::size_t k = 1; k < 8; ++k) v.AppropriationList[k] = {false, " ", ""};
    // The first director has a title of his own and the other five share one. Their names are
    // blank, so none of them is written until a test fills one in.
    for (std::size_t i = 0; i < 6; ++i) v.Directors[i] = {i == 0 ? "理事長" : "理事", " "};
    v.Auditors = {{{"監事", " "}, {"監事", " "}}};
    return v;
}

// The end of a statement without names or dates. Auditors appears twice because both places are
// written even when empty; directors without a name are not.
const char* const kNotesEmpty =
    "StatementAppropriationRetainedEarningsNotesAbstract("
    "DirectorsReportAbstract(DirectorsReportingDate) "
    "AuditorsReportAbstract(AuditorsReportingDate Auditors Auditors))";

// The amount of the unappropriated profit is empty, yet its element and its Item are written, with
// Amount= and no text. This line is the one part of the amounts that does not depend on any entry.
TEST(AppropriationWriteTest, UntouchedSettingsGiveTheBareStatement) {
    EXPECT_EQ(Written(Untouched()), std::string("StatementAppropriationRetainedEarnings(StatementTitle=\"利益\" "
                                                "StatementAppropriationRetainedEarningsAGMApprovalDate "
                                                "AppropriationUnappropriatedRetainedEarningsEndYearAbstract("
                                                "UnappropriatedRetainedEarningsEndYear[Label=当期未処分利益][Amount=]"
                                                "(Item[Label=当期未処分利益])) ") +
                                        kNotesEmpty + ")");
}

TEST(AppropriationWriteTest, ListsOfficersAndDatesAsEntered) {
    TRiekiSyobunKeisansyoItemValue v = Untouched();
    v.Unappropriated.Amount = "1500000";
    // Present on the heading decides whether the list is written at all. The lines below it are
    // left at false and appear all the same, since what counts for them is a filled amount.
    v.ReserveReversalList[0] = {true, "任意積立金取崩額", "200000"};
    // Index 1 stays empty, so this also checks that a gap is skipped. The blanks around the label
    // are kept as entered.
    v.ReserveReversalList[2] = {false, " 別途積立金 ", "200000"};
    v.AppropriationList[0] = {true, "利益処分額", "700000"};
    v.AppropriationList[1] = {false, "利益準備金", "100000"};
    v.AppropriationList[2] = {false, "記入だけの行", ""};  // label, amount 0
    // Index 7 is the last place of the list, so a loop that stopped one short would lose this
    // Item.
    v.AppropriationList[7] = {false, "配当金", "600000"};
    // The meeting date comes out in DirectorsReportingDate, while the AGMApprovalDate element
    // stays empty even when a date is given.
    v.MeetingDate = "2009-05-30";
    v.AuditDate = "2009-05-20";
    v.Directors[0].Name = "山田 太郎";
    v.Directors[1].Name = "　 ";  // blanks only: no element
    v.Directors[5].Name = "佐藤花子";
    v.Auditors[1].Name = "鈴木一郎";
    EXPECT_EQ(Written(v),
              "StatementAppropriationRetainedEarnings(StatementTitle=\"利益\" "
              "StatementAppropriationRetainedEarningsAGMApprovalDate "
              "AppropriationUnappropriatedRetainedEarningsEndYearAbstract("
              "UnappropriatedRetainedEarningsEndYear[Label=当期未処分利益][Amount=1500000]"
              "(Item[Label=当期未処分利益]=\"1500000\") "
              "ReversalVoluntaryReserve[Label=任意積立金取崩額][Amount=200000](Item[Label= 別途積立金 ]=\"200000\") "
              "Appropriations[Label=利益処分額][Amount=700000]"
              "(Item[Label=利益準備金]=\"100000\" Item[Label=配当金]=\"600000\")) "
              "StatementAppropriationRetainedEarningsNotesAbstract("
              "DirectorsReportAbstract(DirectorsReportingDate=\"2009-05-30\" "
              "Directors(DirectorTitle=\"理事長\" DirectorName=\"山田 太郎\") "
              "Directors(DirectorTitle=\"理事\" DirectorName=\"佐藤花子\")) "
              "AuditorsReportAbstract(AuditorsReportingDate=\"2009-05-20\" Auditors "
              "Auditors(AuditorTitle=\"監事\" AuditorName=\"鈴木一郎\"))))");
}

TEST(AppropriationWriteTest, LossDisposalListComesFirst) {
    TRiekiSyobunKeisansyoItemValue v = Untouched();
    v.StatementTitle = "損失";
    v.Unappropriated.Amount = "-300";
    // The deficit list must stand ahead of the reserve reversals whatever the order in which the
    // value was filled. Negative amounts such as -5 pass through as text.
    v.DeficitList[0] = {true, "損失処理額", "300"};
    v.DeficitList[3] = {false, "繰越", "300"};
    v.ReserveReversalList[0] = {true, "任意積立金取崩額", "-5"};
    v.ReserveReversalList[1] = {false, "戻し", "-5"};
    const std::string w = Written(v);
    EXPECT_NE(w.find("(Item[Label=当期未処分利益]=\"-300\") "
                     "DispositionDeficit[Label=損失処理額][Amount=300](Item[Label=繰越]=\"300\") "
                     "ReversalVoluntaryReserve[Label=任意積立金取崩額][Amount=-5](Item[Label=戻し]=\"-5\"))"),
              std::string::npos)
        << w;
    // The plural form occurs in no other element name, StatementAppropriationRetainedEarnings
    // included, so the search finds just the list that must be absent.
    EXPECT_EQ(w.find("Appropriations"), std::string::npos);
}

TEST(AppropriationWriteTest, DateOfThreeSettings) {
    struct Case {
        std::string_view year, month, day;
        TDate expected;
    };
    // The year is added to 1988: 1 gives 1989, 31 gives 2019, and 0 is accepted as 1988 when month
    // and day are real. Blanks around a number, leading zeros and a plus sign are tolerated. A
    // three-digit year, a minus sign, a decimal point, kanji numerals or an impossible day give
    // the empty date, not an error.
    const Case cases[] = {
        {"21", "5", "30", TDate(2009, 5, 30)},  // Heisei 21
        {" 1", "01", "08 ", TDate(1989, 1, 8)},
        {"0", "5", "30", TDate(1988, 5, 30)},
        {"+31", "4", "30", TDate(2019, 4, 30)},
        {"0", "0", "0", TDate{}},    // the defaults
        {"21", "2", "30", TDate{}},  // no such day
        {"100", "1", "1", TDate{}},  // three digits: not a yymmdd text
        {"21", "-1", "5", TDate{}},
        {" ", "5", "30", TDate{}},  // a stored empty text reads as one blank
        {"21", "5", " ", TDate{}},
        {"二十一", "5", "30", TDate{}},
        {"21.0", "5", "30", TDate{}},
        {"", "", "", TDate{}},
    };
    for (const Case& c : cases) {
        // The three texts are printed in quotes because several cases differ only by blanks.
        EXPECT_EQ(SettingsDate(c.year, c.month, c.day), c.expected)
            << "'" << c.year << "' '" << c.month << "' '" << c.day << "'";
    }
}

TEST(AppropriationWriteTest, UnappropriatedProfitIsSummaryRow19OfTheMedicalLayout) {
    balance::SetupAccountConstants(true);
    std::vector<balance::TBALANCE> rows(balance::kMedicalAccountCount);
    // The raw value has digits in all four decimals, so rounding on the way would be noticed. Row
    // 18 gets another amount, so a row index off by one would be noticed too.
    rows[19].ClosingBalance = Currency::FromRaw(12345678);  // 1,234.5678
    rows[18].ClosingBalance = Currency::FromUnits(99);
    EXPECT_EQ(UnappropriatedProfit(rows), Currency::FromRaw(12345678));
    // Ten rows do not reach index 19. The answer is zero and no access beyond the end.
    EXPECT_EQ(UnappropriatedProfit(std::vector<balance::TBALANCE>(10)), Currency{});  // too short
    // The layout is process-wide state, so the same rows now give zero. This call also leaves the
    // general layout in place for later tests.
    balance::SetupAccountConstants(false);
    EXPECT_EQ(UnappropriatedProfit(rows), Currency{});  // no such row in the general layout
}

}  // namespace
}  // namespace rendo::corptax

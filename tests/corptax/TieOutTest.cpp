// The tie-out on the trees of the golden files: the sample books' files tie
// out wherever a check applies, and a file with one amount changed fails
// the check that amount belongs to, with the figures of both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "corptax/TieOut.h"
#include "export/XMLSaveDoc.h"
#include "platform/Text.h"

namespace rendo::corptax {
namespace {

namespace fs = std::filesystem;
namespace m = tieoutmsg;

// The net-assets lines of the golden books that total lines above them.
const std::set<std::string> kCorporationSubtotals = {"資本剰余金", "利益剰余金", "株主資本合計",
                                                     "評価・換算差額等合計"};
const std::set<std::string> kMedicalSubtotals = {"資本剰余金合計", "利益剰余金合計", "評価・換算差額等合計"};
// The medical golden book's line of its unappropriated profit (the sample
// names it after the period's net income: nothing is brought forward there).
const std::string kMedicalUnappropriated = "当期純利益";

// Reads the bytes unchanged, so the file must have bare \n line ends: the `from` texts that span
// lines search for them. A file that cannot be opened records a failure and gives an empty string,
// and the test goes on.
std::string Golden(std::string_view name) {
    const fs::path file = fs::path(RENDO_SOURCE_DIR) / "tests" / "corptax" / "golden" / name;
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only the two-character forms \r and \n become control characters. A backslash before another
// character, or at the end, is copied as it stands: the four characters a\rb become three, while
// a\tb stays four.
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

// A golden rendering read back into a tree: one element per line, indented
// by two spaces a level, "Name [attr=value] ... = text".
// `top` holds the top-level elements as its children.
void Parse(const std::string& rendered, exp::TXmlElement& top) {
    // parents[d] is the element that a line of depth d goes under, with `top` at index 0. The raw
    // pointers stay valid while the tree grows, since Children owns its elements through
    // unique_ptr and a growing vector moves only those.
    std::vector<exp::TXmlElement*> parents{&top};
    std::istringstream in(rendered);
    for (std::string line; std::getline(in, line);) {
        // An empty line, or one of nothing but spaces, gives npos here; half of that is far above
        // parents.size(), so the assertion below ends the parse. It leaves Parse alone, and the
        // caller goes on with the tree read so far.
        const std::size_t indent = line.find_first_not_of(' ');
        const std::size_t depth = indent / 2;
        ASSERT_LE(depth + 1, parents.size()) << line;
        // After a line of depth 2 the list has four entries; a line of depth 1 cuts it to two,
        // `top` and the depth-0 element, and the latter becomes its parent. The assertion above
        // keeps resize from adding null pointers.
        parents.resize(depth + 1);
        std::string_view rest = std::string_view(line).substr(indent);
        std::string text;
        // The text is cut off before the attributes are looked for, so brackets in a text are not
        // taken for attributes. The first " = " splits the line: a text may hold another one, an
        // attribute value may not.
        if (const std::size_t eq = rest.find(" = "); eq != std::string_view::npos) {
            text = Unescaped(rest.substr(eq + 3));
            rest = rest.substr(0, eq);
        }
        const std::size_t nameEnd = rest.find(' ');
        exp::TXmlElement& node = *parents.back()->Children.emplace_back(std::make_unique<exp::TXmlElement>());
        node.Name = rest.substr(0, nameEnd);
        // In "Item [Label=x]" `at` is 4 and `eq` is 11, so the name starts at 6 and has 11 - 4 - 2
        // = 5 characters. A value ends at the first closing bracket and so cannot hold one.
        for (std::size_t at = rest.find(" ["); at != std::string_view::npos; at = rest.find(" [", at + 1)) {
            const std::size_t eq = rest.find('=', at);
            const std::size_t close = rest.find(']', eq);
            node.Attrs.push_back(
                {std::string(rest.substr(at + 2, eq - at - 2)), Unescaped(rest.substr(eq + 1, close - eq - 1))});
        }
        node.Text = text;
        parents.push_back(&node);
    }
}

// The golden file `name` with `from` (which must occur once) replaced by
// `to`, and the checks of its tree.
std::vector<TTieOutCheck> TieOutOf(std::string_view name, const std::set<std::string>& subtotals,
                                   const std::string& from = {}, const std::string& to = {},
                                   std::size_t flagsLeftOut = 0) {
    std::string rendered = Golden(name);
    if (!from.empty()) {
        const std::size_t at = rendered.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        EXPECT_EQ(rendered.find(from, at + 1), std::string::npos) << from << " occurs more than once";
        if (at != std::string::npos) rendered.replace(at, from.size(), to);
    }
    exp::TXmlElement top;
    Parse(rendered, top);
    TTieOutInput input{top.Child("DATA"), {}, {}};
    const bool medical = &subtotals == &kMedicalSubtotals;
    const exp::TXmlElement* bs = input.Data ? input.Data->Child("BalanceSheet") : nullptr;
    if (const exp::TXmlElement* netAssets = bs ? bs->Child("NetAssets") : nullptr) {
        for (const auto& item : netAssets->Children) {
            const std::string* label = item->Attr("Label");
            if (item->Name != "Item") continue;
            input.NetAssetsSubtotals.push_back(label && subtotals.count(*label) > 0);
            if (medical) input.NetAssetsUnappropriated.push_back(label && *label == kMedicalUnappropriated ? 1 : 0);
        }
    }
    input.NetAssetsSubtotals.resize(input.NetAssetsSubtotals.size() - flagsLeftOut);
    return TieOut(input);
}

// EXPECT_EQ compares two const char* by address. That works because equal results come back as the
// same literal of this one function; text built anew in each call would need a string comparison.
const char* ResultName(TTieOutResult r) {
    return r == TTieOutResult::Tied ? "tied" : r == TTieOutResult::NotTied ? "not tied" : "not applicable";
}

std::string Shown(const std::vector<TTieOutCheck>& checks) {
    std::string text;
    for (const std::string& line : TieOutSummary(checks)) text += line + "\n";
    return text;
}

// ---- the sample books' files -----------------------------------------------

using R = TTieOutResult;

struct GoldenCase {
    const char* file;
    const std::set<std::string>* subtotals;
    // Per check, in the order of the checks: its result.
    R balanceSheet, equityNetIncome, unappropriated, productCost;
    std::size_t equityLines;  // equity-closing checks tied (0: one not applicable)
};

// clang-format off
const GoldenCase kGoldenCases[] = {
    {"hj21DataCorporationSmall.txt",       &kCorporationSubtotals, R::Tied,          R::NotApplicable, R::NotApplicable, R::Tied,          0},
    {"hj21DataCorporationSmallEquity.txt", &kCorporationSubtotals, R::Tied,          R::Tied,          R::NotApplicable, R::Tied,          9},
    {"hj21DataMedicalSmall.txt",           &kMedicalSubtotals,     R::Tied,          R::NotApplicable, R::Tied,          R::NotApplicable, 0},
    {"hj21DataIndividualSmall.txt",        &kCorporationSubtotals, R::NotApplicable, R::NotApplicable, R::NotApplicable, R::NotApplicable, 0},
};
// clang-format on

TEST(TieOutTest, TheSampleBooksTieOutWhereverACheckApplies) {
    for (const GoldenCase& c : kGoldenCases) {
        SCOPED_TRACE(c.file);
        const std::vector<TTieOutCheck> checks = TieOutOf(c.file, *c.subtotals);
        const std::size_t closings = c.equityLines == 0 ? 1 : c.equityLines;
        ASSERT_EQ(checks.size(), 4 + closings) << Shown(checks);
        EXPECT_EQ(checks[0].Name, m::kBalanceSheet);
        EXPECT_EQ(ResultName(checks[0].Result), ResultName(c.balanceSheet)) << Shown(checks);
        EXPECT_EQ(ResultName(checks[1].Result), ResultName(c.equityNetIncome)) << Shown(checks);
        EXPECT_EQ(ResultName(checks[2].Result), ResultName(c.unappropriated)) << Shown(checks);
        for (std::size_t i = 0; i < closings; ++i) {
            EXPECT_EQ(ResultName(checks[3 + i].Result), ResultName(c.equityLines == 0 ? R::NotApplicable : R::Tied))
                << Shown(checks);
        }
        EXPECT_EQ(ResultName(checks.back().Result), ResultName(c.productCost)) << Shown(checks);
        EXPECT_FALSE(AnyNotTied(checks));
        EXPECT_EQ(TieOutWarning(checks), "");
        // A check that does not apply says why; none passes in silence.
        for (const TTieOutCheck& check : checks) {
            if (check.Result == R::NotApplicable) {
                EXPECT_FALSE(check.Note.empty()) << check.Name;
            }
        }
    }
}

TEST(TieOutTest, TheBalanceSheetSidesAreTheSectionsAndTheNetAssetsLinesWithoutSubtotals) {
    const std::vector<TTieOutCheck> checks = TieOutOf("hj21DataCorporationSmall.txt", kCorporationSubtotals);
    const TTieOutCheck& bs = checks.at(0);
    // The sections of each side and the net-assets lines that are not
    // subtotals, as the golden file lists them.
    const std::int64_t assets = 84662052LL + 97008331LL + 2900942LL;
    const std::int64_t liabilities = 52799049LL + 2778931LL + 348235LL;
    // Added up, the liabilities are 55926215 and the net assets 128645110, together 184571325, the
    // same as the assets. The deduction of 8689671 enters with its minus sign.
    const std::int64_t netAssets = 10754331LL + 3876296LL + 11825073LL + 4481222LL + 9882573LL + 5619798LL +
                                   82151346LL - 8689671LL + 3751820LL + 4992322LL;
    EXPECT_EQ(bs.Left, (TTieOutFigure{std::string(m::kTotalAssets), assets}));
    EXPECT_EQ(bs.Right.Amount, liabilities + netAssets);
    EXPECT_EQ(bs.Parts, (std::vector<TTieOutFigure>{{std::string(m::kTotalLiabilities), liabilities},
                                                    {std::string(m::kTotalNetAssets), netAssets}}));
}

// ---- files that do not tie -------------------------------------------------

struct FaultCase {
    const char* what;
    const char* file;
    const std::set<std::string>* subtotals;
    // Has to take in enough text around the amount to be found once. The product cost case runs on
    // into the ListNotes line for that.
    const char* from;
    const char* to;
    std::string check;  // the name of the check that fails (the only one)
    // The figures after the change: 84662053 for 84662052 makes the left 184571326 and leaves the
    // right at 184571325. The sign counts too, as a closing of -8689671 does not tie with 8689671.
    std::int64_t left, right;
    // Cases that leave it out expect an empty note. A missing amount counts as 0 without a note,
    // while one that cannot be read adds nothing but sets kNotAnAmount: 84662052 + 97008331 =
    // 181670383 is left of the assets.
    std::string_view note = {};
};

// clang-format off
const FaultCase kFaultCases[] = {
    {"a section of the assets one yen more", "hj21DataCorporationSmall.txt", &kCorporationSubtotals,
     "[Amount=84662052]", "[Amount=84662053]", std::string(m::kBalanceSheet), 184571326, 184571325},
    {"a net-assets line one yen less", "hj21DataCorporationSmall.txt", &kCorporationSubtotals,
     "Item [Label=別途積立金] = 5619798", "Item [Label=別途積立金] = 5619797", std::string(m::kBalanceSheet),
     184571325, 184571324},
    {"a liabilities section lost", "hj21DataMedicalSmall.txt", &kMedicalSubtotals,
     "NoncurrentLiabilities [Label=固定負債] [Amount=17917440]", "NoncurrentLiabilities [Label=固定負債]",
     std::string(m::kBalanceSheet), 171394908, 171394908 - 17917440},
    {"the income statement's net income other than the equity statement's", "hj21DataCorporationSmallEquity.txt",
     &kCorporationSubtotals, "NetIncome [Label=当期純利益] [Amount=7955956]",
     "NetIncome [Label=当期純利益] [Amount=7955000]", std::string(m::kEquityNetIncome), 7955000, 7955956},
    {"the appropriation's unappropriated profit other than the balance sheet's", "hj21DataMedicalSmall.txt",
     &kMedicalSubtotals, "[Label=当期未処分利益] [Amount=5083555]", "[Label=当期未処分利益] [Amount=5083556]",
     std::string(m::kUnappropriatedProfit), 5083556, 5083555},
    {"the income statement's net income is not compared with the appropriation", "hj21DataMedicalSmall.txt",
     &kMedicalSubtotals, "NetIncome [Label=当期純利益] [Amount=5083555]",
     "NetIncome [Label=当期純利益] [Amount=5083000]", "", 0, 0},
    {"an equity closing other than its balance-sheet line", "hj21DataCorporationSmallEquity.txt",
     &kCorporationSubtotals, "BalanceEndCurrentPeriod = 4481222", "BalanceEndCurrentPeriod = 4481200",
     std::string(m::kEquityClosing) + "（その他資本剰余金）", 4481200, 4481222},
    {"the treasury stock's closing other than the deduction", "hj21DataCorporationSmallEquity.txt",
     &kCorporationSubtotals, "BalanceEndCurrentPeriod = 8689671", "BalanceEndCurrentPeriod = -8689671",
     std::string(m::kEquityClosing) + "（自己株式）", -8689671, 8689671},
    {"the cost report's product cost other than the income statement's", "hj21DataCorporationSmall.txt",
     &kCorporationSubtotals, "    Item [Label=当期製品製造原価] = 23410446\n  ListNotes",
     "    Item [Label=当期製品製造原価] = 23410447\n  ListNotes", std::string(m::kProductCost), 23410447, 23410446},
    {"an amount that is no number", "hj21DataCorporationSmall.txt", &kCorporationSubtotals,
     "[Amount=2900942]", "[Amount=29OO942]", std::string(m::kBalanceSheet), 84662052 + 97008331, 184571325,
     m::kNotAnAmount},
};
// clang-format on

TEST(TieOutTest, OneAmountChangedFailsItsCheckWithTheFigures) {
    for (const FaultCase& c : kFaultCases) {
        SCOPED_TRACE(c.what);
        const std::vector<TTieOutCheck> checks = TieOutOf(c.file, *c.subtotals, c.from, c.to);
        std::vector<const TTieOutCheck*> failed;
        for (const TTieOutCheck& check : checks) {
            if (check.Result == R::NotTied) failed.push_back(&check);
        }
        if (c.check.empty()) {
            EXPECT_TRUE(failed.empty()) << Shown(checks);
            continue;
        }
        ASSERT_EQ(failed.size(), 1u) << Shown(checks);
        EXPECT_EQ(failed[0]->Name, c.check);
        EXPECT_EQ(failed[0]->Left.Amount, c.left) << Shown(checks);
        EXPECT_EQ(failed[0]->Right.Amount, c.right) << Shown(checks);
        EXPECT_EQ(failed[0]->Note, c.note);

        // The warning names the check and shows both sides' figures.
        const std::string warning = TieOutWarning(checks);
        EXPECT_EQ(warning.rfind(m::kWarningHead, 0), 0u) << warning;
        EXPECT_NE(warning.find("\r" + c.check + ": "), std::string::npos) << warning;
        for (const TTieOutFigure* f : {&failed[0]->Left, &failed[0]->Right}) {
            const std::string grouped = platform::GroupThousands(std::to_string(f->Amount));
            EXPECT_NE(warning.find(f->Name + " " + grouped), std::string::npos) << warning;
        }
        // The summary counts it and repeats its line.
        const std::vector<std::string> summary = TieOutSummary(checks);
        ASSERT_GE(summary.size(), 3u);
        EXPECT_EQ(summary[0], m::kSummaryHead);
        EXPECT_NE(summary[1].find(std::string(m::kNotTied) + " 1" + std::string(m::kCount)), std::string::npos)
            << summary[1];
        EXPECT_EQ(summary[2], "  " + std::string(m::kNotTied) + ": " + warning.substr(warning.find('\r') + 1));
    }
}

// Books without amounts: the balance sheet's headings, an equity statement
// with no line and nothing else. Zeros that agree compare nothing: every
// check is not applicable and says why; one amount makes them checks again.
TEST(TieOutTest, StatementsWithoutAnyAmountPassNothing) {
    const std::string empty =
        "DATA\n"
        "  BalanceSheet\n"
        "    Assets [Label=資産の部]\n"
        "    Liabilities [Label=負債の部]\n"
        "    NetAssets [Label=純資産の部]\n"
        "  IncomeStatement\n"
        "  ScheduleCostGoodsManufactured\n"
        "  StatementChangesNetAssets\n"
        "    Select = 1\n";
    const auto checksOf = [](const std::string& rendered) {
        exp::TXmlElement top;
        Parse(rendered, top);
        return TieOut({top.Child("DATA"), {}, {}});
    };
    const std::vector<TTieOutCheck> checks = checksOf(empty);
    ASSERT_FALSE(checks.empty());
    for (const TTieOutCheck& c : checks) {
        EXPECT_EQ(ResultName(c.Result), ResultName(R::NotApplicable)) << c.Name << "\n" << Shown(checks);
        EXPECT_FALSE(c.Note.empty()) << c.Name;
    }
    EXPECT_EQ(checks.at(0).Note, m::kNoAmounts);

    const std::string withCash =
        "DATA\n"
        "  BalanceSheet\n"
        "    Assets [Label=資産の部]\n"
        "      CurrentAssets [Label=流動資産] [Amount=100]\n"
        "    Liabilities [Label=負債の部]\n"
        "    NetAssets [Label=純資産の部]\n"
        "      Item [Label=資本金] = 100\n"
        "  IncomeStatement\n"
        "  StatementChangesNetAssets\n"
        "    Select = 1\n";
    exp::TXmlElement top;
    Parse(withCash, top);
    const std::vector<TTieOutCheck> some = TieOut({top.Child("DATA"), {false}, {}});
    EXPECT_EQ(ResultName(some.at(0).Result), ResultName(R::Tied)) << Shown(some);
    EXPECT_EQ(ResultName(some.at(1).Result), ResultName(R::Tied)) << Shown(some);
}

// Net-assets lines the subtotals given do not describe cannot be added up:
// the balance sheet does not tie, whatever its amounts.
TEST(TieOutTest, SubtotalsForOtherLinesFailTheBalanceSheet) {
    // The empty `from` leaves the amounts as they are, and they tie in the tests above. The 1
    // drops the last flag, so the failure comes from the flags alone.
    const std::vector<TTieOutCheck> checks = TieOutOf("hj21DataCorporationSmall.txt", kCorporationSubtotals, {}, {}, 1);
    EXPECT_EQ(ResultName(checks.at(0).Result), ResultName(R::NotTied));
    EXPECT_EQ(checks.at(0).Note, m::kSubtotalsUnknown);
}

// A line of the equity statement whose account the balance sheet names
// otherwise cannot be compared: not applicable, and said so; with a closing
// of 0 the balance sheet leaving the line out is the same amount.
TEST(TieOutTest, AnEquityLineWithoutABalanceSheetLineOfItsName) {
    struct Case {
        const char* from;
        const char* to;
        R result;
    };
    // Both cases rename the account in the equity statement only. The first keeps its closing of
    // 4992322, which has no line to be compared with; the second also empties the amounts, and a
    // BalanceEndCurrentPeriod without text counts as 0.
    const Case cases[] = {
        {"AccountList = 新株予約権", "AccountList = 少数株主持分", R::NotApplicable},
        {"AccountList = 新株予約権\n      BalanceEndPreviousPeriod = 4692322\n      ChangesItemsDuringPeriod\n"
         "        TotalChangesItemsDuringPeriod = 300000\n        ChangesItem\n          Reason = 新株予約権の発行\n"
         "          Amount = 300000\n      BalanceEndCurrentPeriod = 4992322",
         "AccountList = 少数株主持分\n      BalanceEndPreviousPeriod\n      ChangesItemsDuringPeriod\n"
         "        TotalChangesItemsDuringPeriod\n      BalanceEndCurrentPeriod",
         R::Tied},
    };
    for (const Case& c : cases) {
        const std::vector<TTieOutCheck> checks =
            TieOutOf("hj21DataCorporationSmallEquity.txt", kCorporationSubtotals, c.from, c.to);
        const std::string name = std::string(m::kEquityClosing) + "（少数株主持分）";
        const auto it =
            std::find_if(checks.begin(), checks.end(), [&](const TTieOutCheck& x) { return x.Name == name; });
        ASSERT_NE(it, checks.end()) << Shown(checks);
        EXPECT_EQ(ResultName(it->Result), ResultName(c.result)) << Shown(checks);
        if (c.result == R::NotApplicable) {
            EXPECT_EQ(it->Note, m::kNoSuchLine);
        }
    }
}

}  // namespace
}  // namespace rendo::corptax

// ctest-labels: unit
// The target product's account and reason names and the account/reason
// pairs it accepts, checked pair by pair against the table as the target
// product documents it (the reserve movements written out by hand here).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "corptax/EquityTargets.h"

namespace rendo::corptax {
namespace {

// The positions are what the assignments hold and what the pair table below is written in, so a
// name added or moved would shift every later one. The samples are spread over both lists to catch
// this, and "not assigned" is last in each, at 75 and 109.
TEST(EquityTargetsTest, ListsHoldTheTargetNamesInOrder) {
    ASSERT_EQ(TargetAccounts.size(), 76u);
    ASSERT_EQ(TargetReasons.size(), 110u);
    const std::pair<int, const char*> accounts[] = {
        {0, "資本金"},          {7, "資本剰余金合計"},          {11, "自由貿易地域投資損失準備金"},
        {29, "中間配当積立金"}, {37, "プログラム等準備金"},     {61, "別途積立金"},
        {62, "繰越利益剰余金"}, {70, "評価・換算差額等合計"},   {73, "基金"},
        {74, "純資産合計"},     {75, "※※　割り当てしない　※※"},
    };
    for (const auto& [i, name] : accounts) EXPECT_EQ(TargetAccounts[i], name) << i;
    const std::pair<int, const char*> reasons[] = {
        {0, "新株の発行"},
        {1, "新株の発行(新株予約権の行使)"},
        {2, "剰余金(その他資本剰余金)の配当"},
        {8, "当期純利益"},
        {29, "固定資産圧縮積立金の積立(適用初年度)"},
        {85, "別途積立金の取崩"},
        {89, "純資産の部に直接計上されたその他有価証券評価差額金の増減"},
        {108, "株主資本以外の項目の当期変動額(純額)"},
        {109, "※※　割り当てしない　※※"},
    };
    for (const auto& [i, name] : reasons) EXPECT_EQ(TargetReasons[i], name) << i;
    // The separators of the "not assigned" entry are full-width blanks.
    EXPECT_EQ(kNotAssigned,
              "\xE2\x80\xBB\xE2\x80\xBB\xE3\x80\x80"
              "割り当てしない"
              "\xE3\x80\x80\xE2\x80\xBB\xE2\x80\xBB");
}

// Goes from name to index and back for the whole of both lists. As each name has to lead to its
// own position, the test also fails when a name occurs twice. An index outside the list, -1 or the
// size itself, reads as "not assigned"; -1 is what a freshly loaded list holds.
TEST(EquityTargetsTest, EveryNameIsFoundAtItsOwnIndex) {
    for (std::size_t i = 0; i < TargetAccounts.size(); ++i) {
        EXPECT_EQ(TargetAccountIndex(TargetAccounts[i]), static_cast<std::int32_t>(i)) << TargetAccounts[i];
        EXPECT_EQ(TargetAccountName(static_cast<std::int32_t>(i)), TargetAccounts[i]);
    }
    for (std::size_t i = 0; i < TargetReasons.size(); ++i) {
        EXPECT_EQ(TargetReasonIndex(TargetReasons[i]), static_cast<std::int32_t>(i)) << TargetReasons[i];
        EXPECT_EQ(TargetReasonName(static_cast<std::int32_t>(i)), TargetReasons[i]);
    }
    // Names compare as exact text: a full-width parenthesis or a blank is
    // another name.
    EXPECT_FALSE(TargetReasonIndex("新株の発行（新株予約権の行使）"));
    EXPECT_FALSE(TargetAccountIndex("資本金 "));
    EXPECT_FALSE(TargetAccountIndex(""));
    EXPECT_EQ(TargetAccountName(-1), kNotAssigned);
    EXPECT_EQ(TargetAccountName(76), kNotAssigned);
    EXPECT_EQ(TargetReasonName(-1), kNotAssigned);
    EXPECT_EQ(TargetReasonName(110), kNotAssigned);
}

// Positions in TargetAccounts. 基金 (73) and the "not assigned" entry (75) belong here too. Account
// 30 is left out on purpose: it takes reasons 25 and 26 in the pair table.
const std::set<int> kFreeAccounts = {2,  3,  5,  6,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                     20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 73, 75};

TEST(EquityTargetsTest, FreeAccountsAreExactlyTheListedOnes) {
    // Comparing both results for every account catches an account wrongly free as well as one
    // wrongly bound. Unknown or empty names are not free, so they cannot slip past the check of
    // reasons.
    for (std::size_t a = 0; a < TargetAccounts.size(); ++a) {
        EXPECT_EQ(IsFreeAccount(TargetAccounts[a]), kFreeAccounts.count(static_cast<int>(a)) == 1)
            << a << " " << TargetAccounts[a];
    }
    EXPECT_FALSE(IsFreeAccount("未知の科目"));
    EXPECT_FALSE(IsFreeAccount(""));
}

// Reasons (first..last) and the accounts each allows.
struct Row {
    // Both ends are included, so {6, 7} covers two reasons. Free accounts are not listed in the
    // rows, as they accept every reason anyway.
    int first, last;
    std::set<int> accounts;
};

// The rows must follow one another without a gap, since the tests below walk them as the full list
// of reasons. To read one: reason 8, 当期純利益, allows 62 but not 61, so net income on 別途積立金 is
// refused. Reason 109, "not assigned", allows no account.
const std::vector<Row> kPairTable = {
    {0, 0, {0, 1, 7, 65, 74}},
    {1, 1, {0, 1, 7, 65, 71, 74}},
    {2, 2, {4, 7, 65, 71, 74}},
    {3, 3, {8, 62, 63, 65, 72, 74}},
    {4, 4, {62, 63, 65, 74}},
    {5, 5, {64, 65, 74}},
    {6, 7, {4, 7, 62, 63, 64, 65, 74}},
    {8, 8, {62, 63, 65, 74}},
    {9, 13, {0, 1, 4, 7, 8, 62, 63, 65, 74}},
    {14, 14, {0, 1, 7, 65, 74}},
    {15, 15, {0, 4, 7, 65, 74}},
    {16, 16, {0, 1, 7, 65, 74}},
    {17, 17, {1, 4, 7, 65, 74}},
    {18, 18, {0, 4, 7, 62, 63, 65, 74}},
    {19, 19, {1, 4, 7, 62, 63, 65, 74}},
    {20, 20, {1, 4, 7, 65, 74}},
    {21, 21, {62, 63, 65, 74}},
    {22, 22, {61, 62, 63, 65, 74}},
    {23, 24, {8, 62, 63, 65, 74}},
    // The reserve movements: the reserve the reason names, and 繰越利益剰余金.
    {25, 26, {30, 62}},
    {27, 30, {34, 62}},
    {31, 32, {35, 62}},
    {33, 36, {36, 62}},
    {37, 37, {37, 62}},
    {38, 39, {38, 62}},
    {40, 41, {39, 62}},
    {42, 43, {40, 62}},
    {44, 45, {41, 62}},
    {46, 47, {42, 62}},
    {48, 49, {43, 62}},
    {50, 51, {44, 62}},
    {52, 53, {45, 62}},
    {54, 55, {46, 62}},
    {56, 57, {47, 62}},
    {58, 59, {48, 62}},
    {60, 61, {49, 62}},
    {62, 63, {50, 62}},
    {64, 65, {51, 62}},
    {66, 67, {52, 62}},
    {68, 69, {53, 62}},
    {70, 71, {54, 62}},
    {72, 73, {55, 62}},
    {74, 75, {56, 62}},
    {76, 77, {57, 62}},
    {78, 79, {58, 62}},
    {80, 81, {59, 62}},
    {82, 83, {60, 62}},
    {84, 85, {61, 62}},
    {86, 86, {62, 63, 65, 68, 70, 74}},
    {87, 87, {66, 70, 72, 74}},
    {88, 88, {66, 70, 74}},
    {89, 90, {66, 70, 72, 74}},
    {91, 93, {67, 70, 74}},
    {94, 96, {69, 70, 74}},
    {97, 102, {71, 74}},
    {103, 107, {72, 74}},
    {108, 108, {66, 67, 68, 69, 70, 71, 72, 74}},
    {109, 109, {}},
};

// Guards the table itself: a reason missing here would simply never be tried by the pair test.
// After {6, 7} the next row has to start at 8, and the last one has to end at 109.
TEST(EquityTargetsTest, PairTableCoversEveryReasonOnce) {
    int next = 0;
    for (const Row& row : kPairTable) {
        EXPECT_EQ(row.first, next);
        next = row.last + 1;
    }
    EXPECT_EQ(next, 110);
}

// Tries all 110 × 76 = 8360 combinations, the refused ones as well as the accepted ones. A pair is
// valid when the account is free or when the reason's row names it.
TEST(EquityTargetsTest, EveryPairIsCheckedAsTheTableSays) {
    for (const Row& row : kPairTable) {
        for (int r = row.first; r <= row.last; ++r) {
            for (int a = 0; a < 76; ++a) {
                const bool expected = kFreeAccounts.count(a) == 1 || row.accounts.count(a) == 1;
                EXPECT_EQ(IsValidReason(TargetAccounts[a], TargetReasons[r]), expected)
                    << "reason " << r << " " << TargetReasons[r] << " / account " << a << " " << TargetAccounts[a];
            }
        }
    }
}

// Reasons 25 to 85 are tied to one reserve each, and the function must give exactly the account
// that the table pairs with 62. Reason 27, for example, has {34, 62}, so 34 is expected. Comparing
// whole sets also rules out 62 itself as the answer, since that would leave a set of one.
TEST(EquityTargetsTest, ReserveMovementsNameTheirReserve) {
    for (const Row& row : kPairTable) {
        for (int r = row.first; r <= row.last; ++r) {
            const auto reserve = ReserveAccountOfReason(r);
            if (r >= 25 && r <= 85) {
                // Has to stop the test when there is no value, because the next line dereferences
                // it.
                ASSERT_TRUE(reserve) << r;
                EXPECT_EQ(row.accounts, (std::set<int>{*reserve, 62})) << r;
            } else {
                EXPECT_FALSE(reserve) << r;
            }
        }
    }
}

// The check takes names, not positions, so text from a settings file may match nothing. Such a
// reason is refused unless the account is free, and an unknown account is refused even with a
// reason that exists.
TEST(EquityTargetsTest, UnknownNamesFailForAccountsThatTakeReasons) {
    EXPECT_FALSE(IsValidReason("繰越利益剰余金", "未知の事由"));
    EXPECT_FALSE(IsValidReason("繰越利益剰余金", ""));
    EXPECT_FALSE(IsValidReason("未知の科目", "当期純利益"));
    // A free account takes any text, since its reasons are never written.
    EXPECT_TRUE(IsValidReason("基金", "未知の事由"));
    // The "not assigned" reason fails for every account that takes reasons.
    EXPECT_FALSE(IsValidReason("任意積立金", kNotAssigned));
    // "Not assigned" is itself a free account, so an entry left unassigned never causes a refusal,
    // whatever its reason is.
    EXPECT_TRUE(IsValidReason(kNotAssigned, kNotAssigned));
}

}  // namespace
}  // namespace rendo::corptax

// ctest-labels: unit
#include "db/IscErrorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using rendo::db::GetIscErrorText;
using rendo::db::IscErrorEntries;

// The status codes that have a description, as inclusive ranges.
struct CodeRange {
    std::int32_t first;
    std::int32_t last;
};
// Ascending and without overlaps, so the expanded codes are already sorted. A gap is a code
// without a description: 335544379 lies between the first two ranges.
constexpr CodeRange kDescribed[] = {
    {335544321, 335544378}, {335544380, 335544384}, {335544386, 335544386}, {335544388, 335544397},
    {335544403, 335544416}, {335544418, 335544421}, {335544424, 335544439}, {335544441, 335544447},
    {335544450, 335544467}, {335544469, 335544504}, {335544506, 335544701}, {335544788, 335544788},
    {336330766, 336330766}, {336330817, 336330817},
};

// Expands the ranges in their written order, both ends included, and does not sort; the comparison
// with the table relies on that order.
std::vector<std::int32_t> DescribedCodes() {
    std::vector<std::int32_t> codes;
    for (const auto& r : kDescribed)
        for (std::int32_t c = r.first; c <= r.last; ++c) codes.push_back(c);
    return codes;
}

// An SQL code that the conditional rows do not ask for.
constexpr std::int32_t kSomeSqlCode = -104;

TEST(IscErrorText, TableHoldsExactlyTheDescribedCodesInOrder) {
    const auto codes = DescribedCodes();
    // Guards the ranges themselves against a slip before the table is measured by them. The first
    // one contributes 335544378 - 335544321 + 1 = 58 codes.
    ASSERT_EQ(codes.size(), 368u);
    const auto entries = IscErrorEntries();
    std::vector<std::int32_t> tableCodes;
    for (const auto& e : entries) tableCodes.push_back(e.statusCode);
    // Comparing the sequences as a whole checks order, duplicates, missing codes and extra codes
    // in one step.
    EXPECT_EQ(tableCodes, codes);  // sorted, unique, none missing, none extra
}

TEST(IscErrorText, EveryTextIsOneParenthesisedDescription) {
    // The brackets are full-width characters of three bytes each in UTF-8, so they are kept as
    // strings and measured by their size.
    const std::string open = "（";
    const std::string close = "）";
    for (const auto& e : IscErrorEntries()) {
        SCOPED_TRACE(e.statusCode);
        const std::string text(e.text);
        // Something must stand between the brackets: "（）" alone has 6 bytes and fails.
        ASSERT_GT(text.size(), open.size() + close.size());
        EXPECT_TRUE(text.starts_with(open));
        EXPECT_TRUE(text.ends_with(close));
        // Argument placeholders of the engine's messages must not leak through.
        EXPECT_EQ(text.find('@'), std::string::npos);
    }
}

TEST(IscErrorText, EveryUnconditionalCodeHasItsDescriptionWithAnySqlCode) {
    for (const auto& e : IscErrorEntries()) {
        // Rows with an SQL code of their own give their text only together with that code;
        // TwoDescriptionsDependOnTheSqlCode covers them.
        if (e.onlyWithSqlCode != 0) continue;
        SCOPED_TRACE(e.statusCode);
        EXPECT_EQ(GetIscErrorText(e.statusCode, kSomeSqlCode), std::string(e.text));
        // A second SQL code, one that a conditional row does ask for, must make no difference to
        // the unconditional rows.
        EXPECT_EQ(GetIscErrorText(e.statusCode, -901), std::string(e.text));
    }
}

struct Case {
    std::int32_t status;
    std::int32_t sql;
    // Points to text owned elsewhere, which must live as long as the Case.
    const char* expected;
};

TEST(IscErrorText, KnownDescriptions) {
    const Case cases[] = {
        {335544321, -802, "（算術式の例外，数値のオーバーフロー，文字列の切り捨てのいずれかが発生しました）"},
        {335544333, -902, "（isc 内部のソフトウェア一貫性チェック）"},
        {335544344, -902, "（ファイルの入出力エラーが発生しました）"},
        {335544349, -803, "（指定のコード（索引）は既に登録されています。『索引は重複値を格納できません』）"},
        {335544352, -551, "（アクセスは許可されていません）"},
        {336330766, 0, "（データベースの上書きはできません。）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(GetIscErrorText(c.status, c.sql), c.expected);
    }
}

TEST(IscErrorText, TwoDescriptionsDependOnTheSqlCode) {
    // Kept in named strings because the cases below hold only pointers into them.
    const std::string notOwner =
        "（操作を実行することができません。データベースのSYSDBAか所有者のどちらかでなければなりません。）";
    const std::string wideName = "（ディレクトリ名・データーベスに全角文字は使用できません。）";
    // Each code is also tried with the SQL code that belongs to the other one, so a mix-up of the
    // two conditions shows. 901 shows that the sign counts.
    const Case cases[] = {
        {335544788, -901, notOwner.c_str()}, {335544788, -902, " "}, {335544788, 0, " "}, {335544788, 901, " "},
        {336330817, -902, wideName.c_str()}, {336330817, -901, " "}, {336330817, 0, " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " SQLCODE " << c.sql);
        EXPECT_EQ(GetIscErrorText(c.status, c.sql), c.expected);
    }
}

// The answer for an unknown code is one blank, not an empty string.
TEST(IscErrorText, CodesWithoutDescriptionGiveOneBlank) {
    // Neighbours of the table's edges and gaps, and codes far outside it:
    // the network failure code (335544721) has no row of its own.
    const std::int32_t codes[] = {0,         -1,        335544320, 335544379, 335544385, 335544387, 335544398,
                                  335544402, 335544417, 335544422, 335544423, 335544440, 335544448, 335544449,
                                  335544468, 335544505, 335544702, 335544721, 335544787, 335544789, 336330765,
                                  336330767, 336330816, 336330818, INT32_MAX, INT32_MIN};
    for (const auto code : codes) {
        SCOPED_TRACE(code);
        // Asked with both SQL codes that conditional rows use, so the blank comes from the missing
        // row and not from an unmet condition.
        EXPECT_EQ(GetIscErrorText(code, -901), " ");
        EXPECT_EQ(GetIscErrorText(code, -902), " ");
    }
}

}  // namespace

// The delimited-text splitter and the two text helpers of the export layer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/MojiBunkatu.h"

namespace rendo::exp {
namespace {

// Checks the splitter that cuts one delimited line into fields, and two text helpers: one strips
// spaces, the other recognises the word TRUE. The splitting rules sit in a table whose rows give a
// delimiter, an input and the exact fields expected, and one parameterised body runs them. Plain
// tests cover what a table of single splits cannot show: the starting state, reads outside the
// items and the reuse of one object.
struct SplitCase {
    const char* name;
    char delimiter;
    std::string text;
    std::vector<std::string> items;
};

class MojiBunkatuSplitTest : public ::testing::TestWithParam<SplitCase> {};

// Items is compared whole, so order, empty fields and surplus fields all matter. Count is compared
// as well because callers can loop on it without looking at Items.
TEST_P(MojiBunkatuSplitTest, GivesTheFieldsOfTheDelimitedTextRule) {
    const SplitCase& c = GetParam();
    TMojiBunkatu m;
    m.Delimiter = c.delimiter;
    m.Split(c.text);
    EXPECT_EQ(m.Items, c.items);
    EXPECT_EQ(m.Count, static_cast<std::int32_t>(c.items.size()));
}

// The end of the text is the delicate part: "a," gives a second, empty field, but "a, " gives only
// "a". A closing quote ends its field even without a separator, so "ab" in quotes followed by cd,e
// gives three fields. The row names become part of the test names, so they must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MojiBunkatuSplitTest,
    ::testing::Values(SplitCase{"Version", '.', "9.0.0", {"9", "0", "0"}},
                      SplitCase{"FourFields", '.', "9.0.0.1", {"9", "0", "0", "1"}},
                      SplitCase{"EmptyTextGivesOneEmptyItem", '.', "", {""}},
                      SplitCase{"BlanksOnlyGiveOneEmptyItem", ',', " \t ", {""}},
                      SplitCase{"OtherDelimiterDoesNotSplit", ',', "9.0.0", {"9.0.0"}},
                      SplitCase{"TrailingSeparatorAddsEmptyField", ',', "a,", {"a", ""}},
                      SplitCase{"LoneSeparator", ',', ",", {"", ""}},
                      SplitCase{"LeadingSeparator", ',', ",a", {"", "a"}},
                      SplitCase{"TwoSeparatorsGiveEmptyFieldBetween", ',', "a,,b", {"a", "", "b"}},
                      SplitCase{"SeparatorThenBlankAtEndAddsNothing", ',', "a, ", {"a"}},
                      SplitCase{"BlankEndsAField", ',', "a b,c", {"a", "b", "c"}},
                      SplitCase{"ControlCharacterEndsAField", ',', "a\tb", {"a", "b"}},
                      SplitCase{"BlanksAroundFieldsAreSkipped", ',', "  a , b  ", {"a", "b"}},
                      SplitCase{"QuotedFieldKeepsSeparatorsAndBlanks", ',', "\"a, b\",c", {"a, b", "c"}},
                      SplitCase{"DoubledQuoteIsOneQuote", ',', "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
                      SplitCase{"EmptyQuotedField", ',', "\"\"", {""}},
                      SplitCase{"UnclosedQuoteTakesTheRest", ',', "\"open,end", {"open,end"}},
                      SplitCase{"TextAfterClosingQuoteIsTheNextField", ',', "\"ab\"cd,e", {"ab", "cd", "e"}},
                      SplitCase{"FullWidthSpaceIsPartOfTheField", ',', "株主\u3000資本,①", {"株主\u3000資本", "①"}},
                      SplitCase{"QuotedVersionPart", '.', "\"9.1\".2", {"9.1", "2"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(MojiBunkatuTest, StartsWithCommaAndNoItems) {
    const TMojiBunkatu m;
    EXPECT_EQ(m.Delimiter, ',');
    EXPECT_EQ(m.Count, 0);
    EXPECT_TRUE(m.Items.empty());
}

// With three items the valid indexes are 0 to 2. Index 3 and index -1 give an empty text instead
// of an error, which looks the same as an empty field, so only Count tells the two apart.
TEST(MojiBunkatuTest, GetItemOutsideTheItemsIsEmpty) {
    TMojiBunkatu m;
    m.Delimiter = '.';
    m.Split("9.1.2");
    ASSERT_EQ(m.Count, 3);
    EXPECT_EQ(m.GetItem(0), "9");
    EXPECT_EQ(m.GetItem(2), "2");
    EXPECT_EQ(m.GetItem(3), "");
    EXPECT_EQ(m.GetItem(-1), "");
}

// If Split appended, the second call would leave four items instead of one.
TEST(MojiBunkatuTest, SplitReplacesTheEarlierItems) {
    TMojiBunkatu m;
    m.Split("a,b,c");
    m.Split("x");
    EXPECT_EQ(m.Items, std::vector<std::string>{"x"});
    EXPECT_EQ(m.Count, 1);
    m.Clear();
    EXPECT_EQ(m.Count, 0);
    EXPECT_EQ(m.GetItem(0), "");
}

TEST(RemoveSpacesTest, RemovesHalfAndFullWidthSpacesAnywhere) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"\u3000株主 資本\u3000", "株主資本"},
        {"当期 純利益\u3000金額 ", "当期純利益金額"},
        {"株主資本", "株主資本"},
        {" \u3000 ", ""},
        {"", ""},
        // Only the two spaces go: a tab and the ideographic full stop stay.
        {"a\tb\u3002", "a\tb\u3002"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoveSpaces(c.in), c.out) << c.in;
}

// The whole text must match: one blank or line break at either end makes it false, and so do
// full-width letters.
TEST(IsTrueTextTest, TrueInAnyLetterCaseOnly) {
    for (const char* yes : {"TRUE", "true", "True", "tRuE"}) EXPECT_TRUE(IsTrueText(yes)) << yes;
    for (const char* no : {"", "T", "TRUE ", " TRUE", "FALSE", "1", "YES", "ＴＲＵＥ", "TRUE\n"})
        EXPECT_FALSE(IsTrueText(no)) << no;
}

}  // namespace
}  // namespace rendo::exp

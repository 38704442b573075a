// ctest-labels: unit
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

using namespace rendo::platform;

namespace {

using namespace std::string_view_literals;

// Pins down the text helpers with tables of edge cases: blank sets, trimming, ASCII case, digit
// grouping and UTF-8. Inputs are mostly string views, so embedded NULs and ill-formed bytes reach
// the helpers with their length intact. The encoder is checked through the decoder, whose own
// results are fixed against literal bytes in the test before it.
TEST(TextTest, BlankSetsKeepTheirOwnMembers) {
    // Each set is exactly what its readers count as blank: a change to one
    // would change how settings, typed numbers or scripts are read.
    struct Case {
        std::string_view blanks;
        std::string_view members;
        std::string_view others;
    };
    // The sv suffix on the last row matters: without it the view would end at the leading \0, and
    // the row would check no outsiders at all.
    const Case cases[] = {
        {kSpace, " ", "\t\r\n\v\f"},
        {kSpaceTab, " \t", "\r\n\v\f"},
        {kSpaceTabLineBreak, " \t\r\n", "\v\f"},
        {kAsciiWhiteSpace, " \t\n\v\f\r", "\0\x1F\x7F\xA0"sv},
    };
    for (const auto& c : cases) {
        // Printed as a number because most of these characters are invisible in a failure message.
        for (const char m : c.members) EXPECT_TRUE(IsBlankChar(m, c.blanks)) << int(m);
        for (const char o : c.others) EXPECT_FALSE(IsBlankChar(o, c.blanks)) << int(o);
        EXPECT_FALSE(IsBlankChar('a', c.blanks));
    }
    // The bytes of the full-width blank are not blanks: it is a character
    // of its own that only some readers strip.
    for (const char b : "\xE3\x80\x80"sv) EXPECT_FALSE(IsBlankChar(b, kAsciiWhiteSpace));
}

TEST(TextTest, TrimAndIsBlank) {
    struct Case {
        std::string_view text;
        std::string_view blanks;
        std::string_view trimmed;
        bool blank;
    };
    // Trimming stops at the first character outside the set, even if more blanks follow: " \t "
    // trimmed by kSpace alone leaves "\t". A NUL is ordinary text, so "x\0 " loses only its space.
    const Case cases[] = {
        {"", kSpaceTab, "", true},
        {" \t ", kSpaceTab, "", true},
        {" \t ", kSpace, "\t", false},
        {"  a b  ", kSpaceTab, "a b", false},
        {"\ta\t", kSpaceTab, "a", false},
        {"\ta\t", kSpace, "\ta\t", false},
        {"\r\n x \r\n", kSpaceTab, "\r\n x \r\n", false},
        {"\r\n x \r\n", kSpaceTabLineBreak, "x", false},
        {"\v\f\r\n", kAsciiWhiteSpace, "", true},
        {"\v\f\r\n", kSpaceTabLineBreak, "\v\f", false},
        {"\xE3\x80\x80x\xE3\x80\x80", kSpaceTab, "\xE3\x80\x80x\xE3\x80\x80", false},
        {"x\0 "sv, kSpaceTab, "x\0"sv, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(Trim(c.text, c.blanks), c.trimmed);
        // A text is blank exactly when trimming leaves nothing, so the empty text counts as blank
        // under any set.
        EXPECT_EQ(IsBlank(c.text, c.blanks), c.blank);
    }
    EXPECT_EQ(Trim(" \ta\t "), "a");  // space and TAB unless told otherwise
    EXPECT_TRUE(IsBlank(" \t"));
}

TEST(TextTest, AsciiCaseFoldsLettersOnly) {
    struct Case {
        std::string_view text, upper, lower;
    };
    const Case cases[] = {
        {"", "", ""},
        {"Data\\cb_Data09", "DATA\\CB_DATA09", "data\\cb_data09"},
        {"@[`{", "@[`{", "@[`{"},                          // the neighbours of A-Z and a-z
        {"ｄａｔａ残高", "ｄａｔａ残高", "ｄａｔａ残高"},  // full-width letters stay
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(AsciiUpper(c.text), c.upper);
        EXPECT_EQ(AsciiLower(c.text), c.lower);
        // Compares the two expected spellings with each other, so both sides need folding.
        EXPECT_TRUE(EqualsIgnoringAsciiCase(c.upper, c.lower));
    }
    EXPECT_FALSE(EqualsIgnoringAsciiCase("data", "data "));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("[", "{"));  // 0x5B and 0x7B differ by the case bit only
    // Full-width letters are multi-byte in UTF-8 and are compared as they stand, though they look
    // like a case pair.
    EXPECT_FALSE(EqualsIgnoringAsciiCase("ａ", "Ａ"));
}

TEST(TextTest, GroupThousandsCountsGroupsFromTheRight) {
    struct Case {
        const char* number;
        const char* grouped;
    };
    // The sign is not a digit and takes no part in the count: "-999" gets no comma, while
    // "-1234567" splits its seven digits as 1, 3 and 3. A lone "-" and an empty text pass through.
    const Case cases[] = {
        {"", ""},
        {"-", "-"},
        {"0", "0"},
        {"999", "999"},
        {"-999", "-999"},
        {"1000", "1,000"},
        {"-1000", "-1,000"},
        {"12345", "12,345"},
        {"123456", "123,456"},
        {"-1234567", "-1,234,567"},
        {"-9223372036854775808", "-9,223,372,036,854,775,808"},
        // Wider than any integer type: the text of a rounded double.
        {"1000000000000000000000000", "1,000,000,000,000,000,000,000,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(GroupThousands(c.number), c.grouped);
    }
}

TEST(TextTest, DecodeUtf8TakesOnlyWellFormedSequences) {
    struct Case {
        std::string_view bytes;
        std::size_t length;
        char32_t codePoint;
    };
    // Length 0 means refused or empty. The accepted rows include the limits of the encoded
    // lengths, such as 0x80 and 0x7FF for two bytes. EF BF BD is a genuine U+FFFD with length 3,
    // so failure has to be told by the length and not by the code point.
    const Case cases[] = {
        {"", 0, 0},
        {"A", 1, U'A'},
        {"\0x"sv, 1, 0},
        {"\x7F", 1, 0x7F},
        {"\xC2\x80", 2, 0x80},
        {"\xDF\xBF", 2, 0x7FF},
        {"\xE3\x80\x80rest", 3, 0x3000},
        {"\xEF\xBF\xBD", 3, 0xFFFD},
        {"\xF0\x90\x80\x80", 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\x80", 0, 0},              // continuation byte first
        {"\xC0\x80", 0, 0},          // overlong NUL
        {"\xC1\xBF", 0, 0},          // overlong
        {"\xE0\x9F\xBF", 0, 0},      // overlong
        {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong
        {"\xED\xA0\x80", 0, 0},      // surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},
        {"\xFF", 0, 0},
        {"\xE3\x80", 0, 0},   // cut short by the end
        {"\xE3\x80x", 0, 0},  // cut short by another character
    };
    for (const auto& c : cases) {
        // The bytes may not be valid UTF-8, so they are printed in escaped form.
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        const Utf8Char d = DecodeUtf8(c.bytes);
        EXPECT_EQ(d.length, c.length);
        // For a refused sequence only the length is fixed; the code point is left open.
        if (c.length != 0) {
            EXPECT_EQ(d.codePoint, c.codePoint);
        }
    }
}

TEST(TextTest, AppendUtf8ReadsBackThroughTheDecoder) {
    // Chosen around the steps in encoded length: 7F takes one byte and 80 two, 7FF two and 800
    // three, 10000 four. 10FFFF is the last code point.
    for (const char32_t cp : {U'\0', U'A', char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                              char32_t{0x3000}, char32_t{0xFFFD}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        // The leading x proves that the bytes are appended. If 0x3000 replaced it, the text after
        // the first byte would start with a continuation byte and decode to length 0.
        std::string out = "x";
        AppendUtf8(out, cp);
        const Utf8Char d = DecodeUtf8(std::string_view(out).substr(1));
        EXPECT_EQ(d.length, out.size() - 1) << static_cast<unsigned>(cp);
        EXPECT_EQ(d.codePoint, cp);
    }
}

// A name the system gave as bytes is shown with each byte that is no
// character as \xNN, and with every character it has as it is.
TEST(TextTest, EscapeInvalidUtf8ShowsOnlyTheBadBytesEscaped) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"/data/会社データ①", "/data/会社データ①"},
        {"C:\\会計\\𠮷野家", "C:\\会計\\𠮷野家"},  // a backslash of the name stays one
        // 会社 in code page 932, as a folder copied from an older system names it.
        {"/data/\x89\xEF\x8E\xD0/xracc.fdb", "/data/\\x89\\xEF\\x8E\\xD0/xracc.fdb"},
        {"\xFF\xFE", "\\xFF\\xFE"},
        {"a\xE3\x80", "a\\xE3\\x80"},               // a character cut short by the end
        {"\xE3\x80会", "\\xE3\\x80会"},               // ... and by another character
        {"\xC0\x80", "\\xC0\\x80"},                   // an overlong NUL
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},         // a surrogate
        {"\x80①", "\\x80①"},
    };
    for (const auto& [bytes, shown] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        EXPECT_EQ(EscapeInvalidUtf8(bytes), shown);
    }
}

}  // namespace

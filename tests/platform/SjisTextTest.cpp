// ctest-labels: unit
#include "platform/SjisText.h"

#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace rendo::platform {
namespace {

std::size_t Cp932Bytes(const std::string& utf8) { return EncodeCp932(utf8).bytes.size(); }

// The byte-level definition: convert, take n bytes, pad, repair, convert back.
std::string LeftStrBByBytes(const std::string& utf8, int n) {
    std::string bytes = EncodeCp932(utf8).bytes.substr(0, static_cast<std::size_t>(n));
    bytes.append(static_cast<std::size_t>(n) - bytes.size(), ' ');
    return DecodeCp932(FixSjis(bytes)).text;
}

TEST(SjisTextTest, LeftStrBCutsByCp932Bytes) {
    struct Case {
        std::string text;
        int n;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"ｱ漢字", 4, "ｱ漢 "},  // the second full-width character is cut in half
        {"ｱ漢字", 5, "ｱ漢字"}, {"ｱ漢字", 7, "ｱ漢字  "}, {"abc", 5, "abc  "}, {"", 3, "   "}, {"漢字", 1, " "},
        {"abc", 0, ""},        {"abc", -2, ""},         {"¥1", 2, "¥1"},  // the yen sign is the one byte 5C
        {"a😀b", 3, "a😀"},                                                 // a character CP932 lacks counts two bytes
        {"a😀b", 2, "a "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeftStrB(c.text, c.n), c.expected) << c.text << " " << c.n;
    }
}

TEST(SjisTextTest, LeftStrBAgreesWithTheByteDefinition) {
    const std::vector<std::string> texts = {
        "株式会社テスト", "ｶﾌﾞｼｷｶﾞｲｼｬ", "ABC商事ｶﾝﾊﾟﾆｰ①", "　全角 half　", "～－∥￠￡￢", "x",
    };
    for (const std::string& t : texts) {
        for (int n = 0; n <= static_cast<int>(Cp932Bytes(t)) + 2; ++n) {
            const std::string got = LeftStrB(t, n);
            EXPECT_EQ(got, LeftStrBByBytes(t, n)) << t << " " << n;
            EXPECT_EQ(Cp932Bytes(got), static_cast<std::size_t>(n)) << t << " " << n;
        }
    }
}

TEST(SjisTextTest, LengthBCountsCp932Bytes) {
    struct Case {
        std::string text;
        int bytes;
    };
    const std::vector<Case> cases = {
        {"", 0}, {"abc", 3}, {"漢字", 4}, {"ｶﾞ", 2}, {"¥‾", 2}, {"a😀", 3}, {"①Ⅰ㈱", 6}, {"　 ", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(LengthB(c.text), c.bytes) << c.text;
    // Agrees with the bytes the text is written as, where CP932 has every character.
    for (const std::string t : {"株式会社テスト", "ｶﾌﾞｼｷｶﾞｲｼｬ", "ABC商事ｶﾝﾊﾟﾆｰ①", "～－∥￠￡￢"}) {
        EXPECT_EQ(static_cast<std::size_t>(LengthB(t)), Cp932Bytes(t)) << t;
    }
}

TEST(SjisTextTest, RightStrBTakesTheLastBytes) {
    struct Case {
        std::string text;
        int n;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"ab", 5, "   ab"},  {"abcdef", 3, "def"}, {"ｱ漢字", 4, "漢字"},
        {"ｱ漢字", 3, " 字"},  // half of 漢 would be left: a blank stands in for it
        {"漢字", 1, " "},    {"", 2, "  "},        {"ab", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RightStrB(c.text, c.n), c.expected) << c.text << " " << c.n;
        if (c.n > 0) {
            EXPECT_EQ(Cp932Bytes(RightStrB(c.text, c.n)), static_cast<std::size_t>(c.n));
        }
    }
}

TEST(SjisTextTest, FixSjisRepairsCutDoubleByteCharacters) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"\x82", " "},  // lead byte at the end
        {"ab\x8A", "ab "},
        {"\x82\xA0\x82", "\x82\xA0 "},  // あ stays, the cut one goes
        {"\x82\x0A"
         "b",
         "  b"},                           // lead without trail: both become blanks
        {"\x81\x7F", "  "},                // 7F is no trail byte
        {"\xB1\x82\xA0", "\xB1\x82\xA0"},  // half-width katakana is no lead byte
        {"\x81\x81\x40", "\x81\x81@"},     // 81 is a trail byte after a lead
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FixSjis(c.in), c.out);
}

TEST(SjisTextTest, Blanks) {
    EXPECT_EQ(SpaceStr(0), "");
    EXPECT_EQ(SpaceStr(3), "   ");
    EXPECT_EQ(SpaceStr(510), std::string(510, ' '));
    EXPECT_EQ(SpaceStr(511), "");
    EXPECT_EQ(SpaceStr(-1), "");

    struct Case {
        std::string in;
        std::string trimmed;
        std::string deleted;
    };
    const std::vector<Case> cases = {
        {"　 株式 会社　 ", "株式 会社", "株式会社"},
        {"　", "", ""},
        {"a　b", "a　b", "ab"},
        {"\tx\t", "\tx\t", "\tx\t"},  // only the two blanks count
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrimZen(c.in), c.trimmed) << c.in;
        EXPECT_EQ(DeleteBlanks(c.in), c.deleted) << c.in;
    }
}

TEST(SjisTextTest, SplitText) {
    struct Case {
        std::string text;
        int count;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {"a,b,,c //comment", 3, {"a", "b", "", "c "}},
        {"", 0, {}},
        {"// only a comment", 0, {}},
        {"abc", 0, {"abc"}},
        {"a,", 1, {"a", ""}},
        {",", 1, {"", ""}},
        {" ", 0, {" "}},
        {"科目,名称//,x", 1, {"科目", "名称"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields = {"left over"};
        EXPECT_EQ(SplitText(c.text, ",", fields), c.count) << c.text;
        EXPECT_EQ(fields, c.fields) << c.text;
    }
}

TEST(SjisTextTest, FormatAmount) {
    EXPECT_EQ(FormatAmount(0), "0");
    EXPECT_EQ(FormatAmount(999), "999");
    EXPECT_EQ(FormatAmount(1000), "1,000");
    EXPECT_EQ(FormatAmount(-1234567), "-1,234,567");
    EXPECT_EQ(FormatAmount(-100), "-100");
    EXPECT_EQ(FormatAmount(INT64_MAX), "9,223,372,036,854,775,807");
    EXPECT_EQ(FormatAmount(INT64_MIN), "-9,223,372,036,854,775,808");
}

TEST(SjisTextTest, ZeroPadRightAndDeleteLineBreaks) {
    EXPECT_EQ(ZeroPadRight("123", 5), "00123");
    EXPECT_EQ(ZeroPadRight("123456", 5), "23456");
    EXPECT_EQ(ZeroPadRight("", 2), "00");
    EXPECT_EQ(ZeroPadRight("12", 0), "");
    EXPECT_EQ(ZeroPadRight("１２", 3), "0１２");  // characters, not bytes

    EXPECT_EQ(DeleteLineBreaks("a\tb\r\nc\nd\r"), "abcd");
    EXPECT_EQ(DeleteLineBreaks("株式 会社"), "株式 会社");
}

TEST(SjisTextTest, DelimitedField) {
    struct Case {
        std::string text;
        std::string delimiter;
        int n;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"123,456,7,C:\\work\\rc.xml", ",", 4, "C:\\work\\rc.xml"},
        {"a,b,c", ",", 2, "b"},
        {"a,b,c", ",", 4, ""},
        {"a,b,c", ",", 0, ""},
        {"a,,c", ",", 2, ""},
        {"a,,c", ",", 3, "c"},
        {"a,", ",", 2, ""},
        // Line breaks already in the text separate too.
        {"a\r\nb,c", ",", 2, "b"},
        {"a\r\nb,c", ",", 3, "c"},
        {"a\nb", ",", 2, "b"},
        {"a\rb", ",", 2, "b"},
        {"a\n\rb", ",", 3, "b"},  // LF then CR are two breaks
        {"a::b", "::", 2, "b"},
        {"a,b", "", 1, "a,b"},
        {"", ",", 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DelimitedField(c.text, c.delimiter, c.n), c.expected) << c.text << " #" << c.n;
    }
}

TEST(SjisTextTest, ToFullWidthUpper) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"abcXYZ", "ＡＢＣＸＹＺ"},
        {"ａｂｃ", "ＡＢＣ"},
        {"1 2", "１　２"},
        {"ｶﾞｷﾞﾄﾞ", "ガギド"},
        {"ﾊﾞﾊﾟﾎﾟ", "バパポ"},
        {"ｳﾞ", "ヴ"},
        {"ｱﾞ", "ア゛"},  // no voiced ア: the mark stays a mark
        {"ﾟ", "゜"},
        {"ｶﾌﾞｼｷｶﾞｲｼｬ", "カブシキガイシャ"},
        {"｢ｰ｣", "「ー」"},
        {"¥~\\'\"", "￥～＼＇＂"},
        // Full-width symbols and kanji are not letters: ＝ and 堰 keep their codes.
        {"＝堰漢字", "＝堰漢字"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToFullWidthUpper(c.in), c.out) << c.in;

    std::string everything;
    for (char c = 0x20; c < 0x7F; ++c) everything += c;
    for (char32_t cp = 0xFF61; cp <= 0xFF9F; ++cp) {
        everything += static_cast<char>(0xE0 | (cp >> 12));
        everything += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        everything += static_cast<char>(0x80 | (cp & 0x3F));
    }
    const std::string full = ToFullWidthUpper(everything);
    const platform::EncodeResult bytes = EncodeCp932(full);
    EXPECT_EQ(bytes.unmappable, 0u);
    // Every character became a double-byte one.
    EXPECT_EQ(bytes.bytes.size(), 2 * (0x7F - 0x20 + 0xFF9F - 0xFF61 + 1));
}

}  // namespace
}  // namespace rendo::platform

// ctest-labels: unit
#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace rendo::platform {
namespace {

std::string Bytes(std::initializer_list<int> bs) {
    std::string s;
    for (const int b : bs) s.push_back(static_cast<char>(b));
    return s;
}

std::string Hex(std::string_view s) {
    std::string out;
    char buf[4];
    for (const char c : s) {
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(c));
        out += buf;
    }
    return out;
}

bool IsLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Position of a double-byte code in the sequence of all lead/trail pairs
// (188 trail bytes per lead: 40-7E and 80-FC), so that runs of codes that
// cross a lead byte can be described by their first code.
int Ordinal(int code) {
    const int lead = code >> 8;
    const int trail = code & 0xFF;
    const int leadIndex = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return leadIndex * 188 + (trail < 0x80 ? trail - 0x40 : trail - 0x41);
}
int CodeAt(int ordinal) {
    const int leadIndex = ordinal / 188;
    const int t = ordinal % 188;
    const int lead = leadIndex < 31 ? 0x81 + leadIndex : 0xE0 + leadIndex - 31;
    return (lead << 8) | (t < 0x3F ? 0x40 + t : 0x41 + t);
}

// The codes Windows holds twice and the twin it writes back (the table in
// Cp932.h); every other valid code must come back as itself.
int ExpectedTwin(int code) {
    struct Single {
        int from, to;
    };
    static const Single singles[] = {
        {0x8790, 0x81E0}, {0x8791, 0x81DF}, {0x8792, 0x81E7}, {0x8795, 0x81E3}, {0x8796, 0x81DB},
        {0x8797, 0x81DA}, {0x879A, 0x81E6}, {0x879B, 0x81BF}, {0x879C, 0x81BE}, {0xEEF9, 0x81CA},
        {0xFA54, 0x81CA}, {0xFA58, 0x878A}, {0xFA59, 0x8782}, {0xFA5A, 0x8784}, {0xFA5B, 0x81E6},
    };
    for (const Single& s : singles) {
        if (s.from == code) return s.to;
    }
    const int ord = Ordinal(code);
    // NEC-selected IBM kanji ED40-EEEC → FA5C-FC4B, in order.
    if (ord >= Ordinal(0xED40) && ord <= Ordinal(0xEEEC)) {
        return CodeAt(Ordinal(0xFA5C) + ord - Ordinal(0xED40));
    }
    if (code >= 0xEEEF && code <= 0xEEF8) return 0xFA40 + (code - 0xEEEF);  // small Roman numerals
    if (code >= 0xEEFA && code <= 0xEEFC) return 0xFA55 + (code - 0xEEFA);  // ￤ ＇ ＂
    if (code >= 0xFA4A && code <= 0xFA53) return 0x8754 + (code - 0xFA4A);  // Ⅰ-Ⅹ
    return code;
}

TEST(Cp932Test, EveryValidDoubleByteCodeRoundTrips) {
    int valid = 0;
    int twins = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLead(lead)) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const int code = (lead << 8) | trail;
            const std::string bytes = Bytes({lead, trail});
            const DecodeResult d = DecodeCp932(bytes);
            if (d.invalidBytes != 0) {
                EXPECT_EQ(d.invalidBytes, 2u) << Hex(bytes);
                EXPECT_EQ(d.text, "\xEF\xBF\xBD") << Hex(bytes);
                continue;
            }
            ++valid;
            // One character, never the replacement character.
            EXPECT_GE(d.text.size(), 2u) << Hex(bytes);
            EXPECT_LE(d.text.size(), 3u) << Hex(bytes);
            EXPECT_NE(d.text, "\xEF\xBF\xBD") << Hex(bytes);

            const EncodeResult e = EncodeCp932(d.text);
            EXPECT_EQ(e.unmappable, 0u) << Hex(bytes);
            const int twin = ExpectedTwin(code);
            const std::string expected = Bytes({twin >> 8, twin & 0xFF});
            EXPECT_EQ(Hex(e.bytes), Hex(expected)) << "from " << Hex(bytes);
            if (twin != code) {
                ++twins;
                EXPECT_EQ(DecodeCp932(expected).text, d.text) << Hex(bytes);
            }
        }
    }
    // JIS X 0208 6879 + NEC row 13 83 + NEC-selected IBM 374 + IBM 388 + user area 1880.
    EXPECT_EQ(valid, 9604);
    EXPECT_EQ(twins, 398);
}

TEST(Cp932Test, SingleBytes) {
    for (int b = 0; b < 0x80; ++b) {
        const DecodeResult d = DecodeCp932(Bytes({b}));
        EXPECT_EQ(d.text, Bytes({b}));
        EXPECT_EQ(d.invalidBytes, 0u);
    }
    for (int b = 0xA1; b <= 0xDF; ++b) {
        const DecodeResult d = DecodeCp932(Bytes({b}));
        const int cp = 0xFF61 + (b - 0xA1);
        EXPECT_EQ(d.text, Bytes({0xE0 | (cp >> 12), 0x80 | ((cp >> 6) & 0x3F), 0x80 | (cp & 0x3F)}));
        EXPECT_EQ(EncodeCp932(d.text).bytes, Bytes({b}));
    }
    for (const int b : {0x80, 0xA0, 0xFD, 0xFE, 0xFF}) {
        const DecodeResult d = DecodeCp932(Bytes({'a', b, 'z'}));
        EXPECT_EQ(d.text, "a\xEF\xBF\xBDz") << Hex(Bytes({b}));
        EXPECT_EQ(d.invalidBytes, 1u);
    }
}

TEST(Cp932Test, InvalidSequencesBecomeReplacementCharactersAndAreCounted) {
    struct Case {
        std::string in;
        std::string out;
        std::size_t invalid;
    };
    const std::vector<Case> cases = {
        {Bytes({0x85, 0x40}), "\xEF\xBF\xBD", 2},          // unassigned code: one character
        {Bytes({'A', 0x81}), "A\xEF\xBF\xBD", 1},          // lead byte at the end
        {Bytes({0x81, '\n', 'b'}), "\xEF\xBF\xBD\nb", 1},  // the line break survives
        {Bytes({0x81, '"'}), "\xEF\xBF\xBD\"", 1},         // so does a quote
        {Bytes({0x81, 0x7F}), "\xEF\xBF\xBD\x7F", 1},      // 7F is no trail byte
        {Bytes({0x82, 0xA0, 0xFF, 0x82, 0xA0}), "あ\xEF\xBF\xBDあ", 1},
        {std::string("\0x\0", 3), std::string("\0x\0", 3), 0},  // NUL is a character
        // ASCII runs around double-byte characters and bad bytes
        {"C:/DATA/" + Bytes({0x82, 0xA0, 0x83, 0x41}) + "/0001", "C:/DATA/あア/0001", 0},
        {"ab" + Bytes({0xFF}) + "cd" + Bytes({0x82, 0xA0}) + "e",
         "ab\xEF\xBF\xBD"
         "cdあe",
         1},
    };
    for (const Case& c : cases) {
        const DecodeResult d = DecodeCp932(c.in);
        EXPECT_EQ(d.text, c.out) << Hex(c.in);
        EXPECT_EQ(d.invalidBytes, c.invalid) << Hex(c.in);
        EXPECT_TRUE(IsValidUtf8(d.text));
    }
}

TEST(Cp932Test, CharactersWithTwoUnicodeCandidates) {
    struct Case {
        int code;
        const char* decoded;       // what reading gives
        const char* alsoAccepted;  // the other candidate, written as the same code
    };
    const std::vector<Case> cases = {
        {0x8160, "～", "〜"},  // U+FF5E / U+301C
        {0x817C, "－", "−"},   // U+FF0D / U+2212
        {0x8161, "∥", "‖"},    // U+2225 / U+2016
        {0x815C, "―", "—"},    // U+2015 / U+2014
        {0x8191, "￠", "¢"},   // U+FFE0 / U+00A2
        {0x8192, "￡", "£"},   // U+FFE1 / U+00A3
        {0x81CA, "￢", "¬"},   // U+FFE2 / U+00AC
        {0x815F, "＼", "＼"},  // U+FF3C
    };
    for (const Case& c : cases) {
        const std::string bytes = Bytes({c.code >> 8, c.code & 0xFF});
        EXPECT_EQ(DecodeCp932(bytes).text, c.decoded) << Hex(bytes);
        EXPECT_EQ(EncodeCp932(c.decoded).bytes, bytes) << c.decoded;
        EXPECT_EQ(EncodeCp932(c.alsoAccepted).bytes, bytes) << c.alsoAccepted;
    }
    // Written only: the yen sign and the overline are what 5C and 7E show in Japan.
    EXPECT_EQ(EncodeCp932("¥‾").bytes, "\\~");
    // Vendor characters and the user-defined area.
    EXPECT_EQ(DecodeCp932(Bytes({0x87, 0x40, 0x87, 0x8A, 0x87, 0x82, 0xFA, 0x40})).text, "①㈱№ⅰ");
    EXPECT_EQ(DecodeCp932(Bytes({0xF0, 0x40, 0xF9, 0xFC})).text, "\xEE\x80\x80\xEE\x9D\x97");
}

TEST(Cp932Test, UnmappableCharactersAreReplacedAndCounted) {
    struct Case {
        std::string in;
        std::string out;
        std::string xml;
        std::size_t count;
    };
    const std::vector<Case> cases = {
        {"café", "caf?", "caf&#233;", 1},
        {"a😀b", "a?b", "a&#128512;b", 1},
        // Tag characters: the C library would drop them without a word.
        {"x\xF3\xA0\x81\x81y", "x?y", "x&#917569;y", 1},
        {"\xC3"
         "a",
         "?a", "&#65533;a", 1},                                  // truncated sequence
        {"\xC0\x80", "??", "&#65533;&#65533;", 2},               // overlong NUL
        {"\xED\xA0\x80", "???", "&#65533;&#65533;&#65533;", 3},  // surrogate
        {"株式会社①", Bytes({0x8A, 0x94, 0x8E, 0xAE, 0x89, 0xEF, 0x8E, 0xD0, 0x87, 0x40}),
         Bytes({0x8A, 0x94, 0x8E, 0xAE, 0x89, 0xEF, 0x8E, 0xD0, 0x87, 0x40}), 0},
    };
    for (const Case& c : cases) {
        const EncodeResult e = EncodeCp932(c.in);
        EXPECT_EQ(Hex(e.bytes), Hex(c.out)) << c.in;
        EXPECT_EQ(e.unmappable, c.count) << c.in;
        EXPECT_EQ(EncodeCp932Xml(c.in), c.xml) << c.in;
    }
    EXPECT_EQ(EncodeCp932("é", "〓").bytes, Bytes({0x81, 0xAC}));
}

TEST(Cp932Test, LongTextCrossesTheConversionBuffer) {
    std::string utf8;
    std::string cp932;
    for (int i = 0; i < 5000; ++i) {
        utf8 += "勘定ｶﾝｼﾞｮｳ①";
        cp932 += Bytes({0x8A, 0xA8, 0x92, 0xE8, 0xB6, 0xDD, 0xBC, 0xDE, 0xAE, 0xB3, 0x87, 0x40});
    }
    utf8 += "é";
    const EncodeResult e = EncodeCp932(utf8);
    EXPECT_EQ(e.bytes, cp932 + "?");
    EXPECT_EQ(e.unmappable, 1u);
    const DecodeResult d = DecodeCp932(cp932 + "\xFF");
    EXPECT_EQ(d.text, utf8.substr(0, utf8.size() - 2) + "\xEF\xBF\xBD");
    EXPECT_EQ(d.invalidBytes, 1u);
}

TEST(Cp932Test, Utf8Validity) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"", true},
        {"abc", true},
        {"\xEF\xBB\xBF[会社]", true},
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xBF\xBF", false},      // surrogate
        {"\xE3\x81", false},          // truncated
        {"\x82\xA0", false},          // CP932 あ
        {"\x80", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << Hex(c.bytes);
}

struct Reported {
    std::string what;
    std::size_t count = 0;
    int calls = 0;
};
Reported g_reported;
void Record(std::string_view what, std::size_t count) {
    g_reported.what = what;
    g_reported.count = count;
    ++g_reported.calls;
}

TEST(Cp932Test, ShorthandsReportReplacementsToTheSink) {
    SetDecodeWarningSink(&Record);
    g_reported = {};
    EXPECT_EQ(ToUtf8(Bytes({0x8E, 0x63, 0x8D, 0x82})), "残高");
    EXPECT_EQ(ToCp932("残高"), Bytes({0x8E, 0x63, 0x8D, 0x82}));
    EXPECT_EQ(g_reported.calls, 0);

    EXPECT_EQ(ToUtf8(Bytes({0x85, 0x40, 0xFF})), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(g_reported.calls, 1);
    EXPECT_EQ(g_reported.count, 3u);
    EXPECT_NE(g_reported.what.find("CP932"), std::string::npos);

    EXPECT_EQ(ToCp932("é😀"), "??");
    EXPECT_EQ(g_reported.calls, 2);
    EXPECT_EQ(g_reported.count, 2u);
    SetDecodeWarningSink(nullptr);
}

}  // namespace
}  // namespace rendo::platform

// ctest-labels: unit
// The whole code page 932 table, read and written, against one shared table
// (data/cp932-table.txt, made from an independent source by
// data/make-cp932-table.py): the iconv build and the Windows build must give
// exactly these bytes and refuse exactly the same codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "platform/Cp932.h"
#include "platform/Text.h"

namespace rendo::platform {
namespace {

// The two directions are kept apart because they are not inverses: where two codes read as the
// same character, both have a decode entry, but the character has one encode entry, the code it is
// written as.
struct Table {
    std::map<std::string, char32_t> decode;  // CP932 bytes → character
    std::map<char32_t, std::string> encode;  // character → CP932 bytes
};

std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Two digits make one byte, so "82A0" gives 82 A0; the bound i + 1 leaves out an odd last
    // digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string Hex(std::string_view s) {
    std::string out;
    char buf[4];
    for (const char c : s) {
        // Without the cast a negative char would be widened with its sign: byte 82 would print as
        // FFFFFF82, cut to "FFF" by the four-byte buffer.
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(c));
        out += buf;
    }
    return out;
}

const Table& SharedTable() {
    // Built on the first call and shared by both tests. A file that cannot be opened leaves both
    // maps empty, which the tests assert against before they loop.
    static const Table table = [] {
        Table t;
        std::ifstream in(std::string(RENDO_SOURCE_DIR) + "/tests/platform/data/cp932-table.txt");
        std::string kind, a, b;
        // Three fields to a row: D has the bytes first and the character second, E the other way
        // round. Rows of another kind are skipped.
        while (in >> kind >> a >> b) {
            if (kind == "D") t.decode[FromHex(a)] = static_cast<char32_t>(std::stoul(b, nullptr, 16));
            if (kind == "E") t.encode[static_cast<char32_t>(std::stoul(a, nullptr, 16))] = FromHex(b);
        }
        return t;
    }();
    return table;
}

std::string Utf8(char32_t cp) {
    std::string s;
    AppendUtf8(s, cp);
    return s;
}

// A refused code must count all its bytes as invalid yet give a single U+FFFD: two bytes, one
// character.
void CheckDecode(const std::string& bytes, int& read, int& refused) {
    const DecodeResult d = DecodeCp932(bytes);
    const auto it = SharedTable().decode.find(bytes);
    if (it != SharedTable().decode.end()) {
        ++read;
        EXPECT_EQ(d.invalidBytes, 0u) << Hex(bytes);
        EXPECT_EQ(Hex(d.text), Hex(Utf8(it->second))) << Hex(bytes);
    } else {
        ++refused;
        EXPECT_EQ(d.invalidBytes, bytes.size()) << Hex(bytes);
        EXPECT_EQ(d.text, "\xEF\xBF\xBD") << Hex(bytes);
    }
}

TEST(Cp932TableTest, EveryCodeReadsAsTheTableSays) {
    ASSERT_FALSE(SharedTable().decode.empty()) << "the shared table is missing";
    int read = 0;
    int refused = 0;
    for (int b = 0; b < 0x100; ++b) {
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) continue;  // lead bytes
        CheckDecode(std::string(1, static_cast<char>(b)), read, refused);
    }
    EXPECT_EQ(read, 191);  // ASCII 128 + half-width katakana 63
    // Start again, so that the next totals cover double-byte codes alone.
    read = refused = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            CheckDecode(std::string{static_cast<char>(lead), static_cast<char>(trail)}, read, refused);
        }
    }
    EXPECT_EQ(read, 9604);
    // 60 lead bytes (31 + 29) times 188 trail bytes (63 + 125) make 11280 codes, so 1676 are
    // refused.
    EXPECT_EQ(read + refused, 60 * 188);
}

TEST(Cp932TableTest, EveryCharacterOfThePlaneWritesAsTheTableSays) {
    ASSERT_FALSE(SharedTable().encode.empty()) << "the shared table is missing";
    int written = 0;
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        // Surrogates are not characters and have no valid UTF-8 form.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const EncodeResult e = EncodeCp932(Utf8(cp));
        const auto it = SharedTable().encode.find(cp);
        if (it != SharedTable().encode.end()) {
            ++written;
            EXPECT_EQ(e.unmappable, 0u) << std::hex << static_cast<unsigned>(cp);
            EXPECT_EQ(Hex(e.bytes), Hex(it->second)) << std::hex << static_cast<unsigned>(cp);
        } else {
            EXPECT_EQ(e.unmappable, 1u) << std::hex << static_cast<unsigned>(cp);
            EXPECT_EQ(e.bytes, "?") << std::hex << static_cast<unsigned>(cp);
        }
    }
    // Fails if the table has an entry the loop never reached, such as one above U+FFFF.
    EXPECT_EQ(written, static_cast<int>(SharedTable().encode.size()));
}

}  // namespace
}  // namespace rendo::platform

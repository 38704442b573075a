// ctest-labels: unit
#include "platform/FileNameCase.h"

#include <gtest/gtest.h>

#include <string_view>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/Wide.h"
#endif

using namespace rendo::platform;

namespace {

using namespace std::string_view_literals;

struct NamePair {
    std::string_view a;
    std::string_view b;
    bool same;
};

// Names a Windows file system takes for one, and names it keeps apart.
constexpr NamePair kPairs[] = {
    {"ＡＢＣ商事.xml", "ａｂｃ商事.xml", true},
    {"0001_ＡｂＣ商事.XML", "0001_ａＢｃ商事.xml", true},
    {"Abc商事", "aBC商事", true},
    // A full-width letter and its ASCII twin are two letters.
    {"ＡＢＣ商事", "ABC商事", false},
    {"ａｂｃ", "abc", false},
    {"ΑΒΓ商会", "αβγ商会", true},
    {"Ωメガ", "ωメガ", true},
    // Only the letters of a case pair meet: final sigma, dotless i and the
    // long s have another letter's capital, and keep apart from it.
    {"ΣΟΦΙΑ", "σοφια", true},
    {"ς", "Σ", false},
    {"ı", "I", false},
    {"ſ", "S", false},
    {"ООО Дело", "ооо дело", true},
    {"Ёлка", "ёЛКА", true},
    {"Éclair", "éCLAIR", true},
    {"Éclair", "Eclair", false},
    {"Straße", "STRASSE", false},
    // Kana have no case: hiragana, katakana, small and half-width kana stay apart.
    {"かな商事", "カナ商事", false},
    {"カナ", "ｶﾅ", false},
    {"ァイ", "アイ", false},
    {"ぁ", "あ", false},
    {"株式会社", "株式会社", true},
    // A character past the Basic Multilingual Plane is two UTF-16 units, which
    // are not upcased (Deseret's capital and small long I).
    {"\U00010400", "\U00010428", false},
    {"\U0002000B商店", "\U0002000B商店", true},
    // Bytes that are not UTF-8 are kept, next to letters that fold.
    {"a\xFF", "A\xFF", true},
    {"a\xFF", "a\xFE", false},
};

TEST(FileNameCaseTest, NamesOneOnAWindowsFileSystemShareAKey) {
    for (const NamePair& p : kPairs) {
        SCOPED_TRACE(std::string(p.a) + " / " + std::string(p.b));
        EXPECT_EQ(FileNameCaseKey(p.a) == FileNameCaseKey(p.b), p.same);
        EXPECT_EQ(SameFileNameIgnoringCase(p.a, p.b), p.same);
        EXPECT_EQ(FileNameCaseKey(FileNameCaseKey(p.a)), FileNameCaseKey(p.a));
    }
}

TEST(FileNameCaseTest, TheKeyIsTheUpcasedName) {
    EXPECT_EQ(FileNameCaseKey("ａｂｃ商事_0001.xml"), "ＡＢＣ商事_0001.XML");
    EXPECT_EQ(FileNameCaseKey("δέλτα"), "ΔΈΛΤΑ");
    EXPECT_EQ(FileNameCaseKey("ß"), "ß");
    EXPECT_EQ(FileNameCaseKey(""), "");
}

TEST(FileNameCaseTest, UnicodesTableOfTheLettersNamesUse) {
    struct Unit {
        char16_t lower;
        char16_t upper;
    };
    const Unit units[] = {{u'a', u'A'},   {u'z', u'Z'},   {u'ａ', u'Ａ'}, {u'ｚ', u'Ｚ'}, {u'é', u'É'},
                          {u'ÿ', u'Ÿ'},   {u'ā', u'Ā'},   {u'α', u'Α'},   {u'ω', u'Ω'},   {u'ά', u'Ά'},
                          {u'а', u'А'},   {u'я', u'Я'},   {u'ё', u'Ё'},   {u'A', u'A'},   {u'Ａ', u'Ａ'},
                          {u'ß', u'ß'},   {u'ς', u'ς'},   {u'ı', u'ı'},   {u'ſ', u'ſ'},   {u'µ', u'µ'},
                          {u'あ', u'あ'}, {u'ア', u'ア'}, {u'ｱ', u'ｱ'},   {u'1', u'1'},   {u'\uFFFF', u'\uFFFF'},
                          {u'\0', u'\0'}};
    for (const Unit& u : units) EXPECT_EQ(UnicodeUpcase(u.lower), u.upper) << int(u.lower);
}

#ifdef _WIN32
// The system's own comparison of file names (ordinal, ignoring case) agrees
// with the keys, and the system's table with Unicode's for the letters of
// the names above.
TEST(FileNameCaseTest, TheSystemsOrdinalComparisonAgrees) {
    for (const NamePair& p : kPairs) {
        SCOPED_TRACE(std::string(p.a) + " / " + std::string(p.b));
        if (p.a.find('\xFF') != std::string_view::npos) continue;  // not UTF-8: no wide form
        const std::wstring a = win32::Widen(p.a);
        const std::wstring b = win32::Widen(p.b);
        EXPECT_EQ(::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                         TRUE) == CSTR_EQUAL,
                  p.same);
    }
    for (const std::string_view name : {"ＡＢＣａｂｃ"sv, "ΑΒΓαβγΆά"sv, "АЯЁаяё"sv, "ÉéŸÿĀā"sv, "ßあアｱ"sv}) {
        for (const wchar_t c : win32::Widen(name)) {
            EXPECT_EQ(FileNameUpcase(static_cast<char16_t>(c)), UnicodeUpcase(static_cast<char16_t>(c))) << int(c);
        }
    }
}
#endif

}  // namespace

// How the facility settings' texts convert: a stored text read as the
// caller's type, and the text a default is stored as.
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "export/SisetReg.h"

namespace rendo::exp {
namespace {

using db::Currency;
using db::TDate;
using db::TRegValue;

struct DecodeCase {
    const char* type;
    const char* text;
    TRegValue value;
};

TEST(SisetTextTest, StoredTextReadAsTheCallersType) {
    const DecodeCase cases[] = {
        {"文字", "貸借対照表", std::string("貸借対照表")},
        {"文字", "", std::string("")},
        {"文字", " 前後 ", std::string(" 前後 ")},
        {"論理", "TRUE", true},
        {"論理", "true", true},
        {"論理", "True", true},
        {"論理", "FALSE", false},
        {"論理", "TRUE ", false},
        {"論理", "1", false},
        {"論理", "", false},
        {"日付", "2024/03/31", TDate(2024, 3, 31)},
        {"日付", "2024/3/1", TDate(2024, 3, 1)},
        {"日付", "2023/02/29", TDate()},
        {"日付", "令和6年", TDate()},
        {"日付", "", TDate()},
        {"整数", "123", std::int32_t{123}},
        {"整数", " -45 ", std::int32_t{-45}},
        {"整数", "12.5", std::int32_t{0}},
        {"整数", "abc", std::int32_t{0}},
        {"整数", "99999999999", std::int32_t{0}},
        {"整数", "", std::int32_t{0}},
        // Amounts are exact: a fraction is kept, not rounded away.
        {"金額", "1234.5", Currency::FromRaw(12345000)},
        {"金額", "-1,000,000", Currency::FromUnits(-1000000)},
        {"金額", "x", Currency{}},
        {"金額", "", Currency{}},
        // Types outside the table of this store, "実数" included.
        {"実数", "1.5", std::string("Data Type Error")},
        {"メモ", "a", std::string("Data Type Error")},
        {"", "a", std::string("Data Type Error")},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(DecodeSisetText(c.type, c.text), c.value) << c.type << " " << c.text;
    }
}

TEST(SisetTextTest, DefaultTextOfEachKindOfValue) {
    const std::pair<TRegValue, std::string> cases[] = {
        {std::string("損益計算書"), "損益計算書"}, {true, "TRUE"},    {false, "FALSE"},
        {TDate(2024, 3, 31), "2024/03/31"},        {TDate(), ""},     {std::int32_t{-7}, "-7"},
        {Currency::FromRaw(12345000), "1234.5"},   {Currency{}, "0"}, {0.1, "0.1"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(DefaultSisetText(value), text) << text;
}

// A default read back by its own type gives the default again.
TEST(SisetTextTest, DefaultReadBackByItsTypeIsTheDefault) {
    const std::pair<const char*, TRegValue> cases[] = {
        {"文字", std::string("タイトル")},
        {"論理", true},
        {"論理", false},
        {"日付", TDate(2023, 4, 1)},
        {"整数", std::int32_t{2147483647}},
        {"金額", Currency::FromRaw(-9876543210)},
    };
    for (const auto& [type, value] : cases) {
        EXPECT_EQ(DecodeSisetText(type, DefaultSisetText(value)), value) << type;
    }
}

}  // namespace
}  // namespace rendo::exp

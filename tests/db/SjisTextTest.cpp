// ctest-labels: unit
#include "db/SjisText.h"

#include "db/MessageService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace rendo::db {
namespace {

struct Item {
    std::string SortCode;
    std::int32_t RowNo;
};

std::vector<std::int32_t> Rows(const std::vector<Item>& items) {
    std::vector<std::int32_t> rows;
    for (const Item& i : items) rows.push_back(i.RowNo);
    return rows;
}

TEST(SjisTextTest, SortCodeItemsLeavesEqualCodesInTheQuicksortOrder) {
    // Worked by hand: pivot B swaps rows 0 and 4, then 2 and 3; the left part
    // [B4 A1 A3] pivots on A and swaps its ends; the right part swaps B2 and B0.
    std::vector<Item> items = {{"B", 0}, {"A", 1}, {"B", 2}, {"A", 3}, {"B", 4}};
    SortCodeItems(items, 0, 4);
    EXPECT_EQ(Rows(items), (std::vector<std::int32_t>{3, 1, 4, 0, 2}));
}

TEST(SjisTextTest, SortCodeItemsComparesCp932Bytes) {
    // "-" and "/" sort before digits and "ﾟ" after them; half-width katakana
    // (B1) sort before the kanji of lead byte E9, unlike their UTF-8 forms.
    std::vector<Item> items = {{"ﾟ", 0}, {"1400", 1}, {"140/", 2}, {"110/", 3}, {"140-", 4}, {"驕", 5}, {"ｱ", 6}};
    SortCodeItems(items, 0, 6);
    EXPECT_EQ(Rows(items), (std::vector<std::int32_t>{3, 4, 2, 1, 6, 0, 5}));
}

TEST(SjisTextTest, SortCodeItemsSortsOnlyTheRange) {
    std::mt19937 rng(20240401);
    std::vector<Item> items;
    for (int i = 0; i < 2000; ++i) {
        items.push_back({std::to_string(1000 + static_cast<int>(rng() % 300)) + "/", i});
    }
    const std::vector<Item> before = items;
    SortCodeItems(items, 10, 1989);
    for (int i = 11; i <= 1989; ++i) EXPECT_LE(items[i - 1].SortCode, items[i].SortCode);
    for (int i : {0, 9, 1990, 1999}) EXPECT_EQ(items[i].RowNo, before[i].RowNo);
    std::vector<std::int32_t> rows = Rows(items);
    std::sort(rows.begin(), rows.end());
    for (int i = 0; i < 2000; ++i) EXPECT_EQ(rows[i], i);  // nothing lost or doubled

    std::vector<Item> sortedInput;
    for (int i = 0; i < 5000; ++i) sortedInput.push_back({std::to_string(10000 + i), i});
    SortCodeItems(sortedInput, 0, 4999);
    EXPECT_EQ(sortedInput.back().RowNo, 4999);

    EXPECT_THROW(SortCodeItems(items, 0, 2000), std::out_of_range);
    EXPECT_THROW(SortCodeItems(items, -1, 5), std::out_of_range);
    std::vector<Item> empty;
    EXPECT_NO_THROW(SortCodeItems(empty, 0, -1));
}

TEST(SjisTextTest, ScaleToDpi) {
    EXPECT_EQ(ScaleToDpi(100, 96, 96), 100);
    EXPECT_EQ(ScaleToDpi(100, 96, 144), 67);
    EXPECT_EQ(ScaleToDpi(100, 144, 96), 150);
    EXPECT_EQ(ScaleToDpi(-100, 96, 144), -67);
    EXPECT_EQ(ScaleToDpi(3, 96, 192), 2);  // 1.5 rounds away from zero
    EXPECT_EQ(ScaleToDpi(-3, 96, 192), -2);
    EXPECT_EQ(ScaleToDpi(100, 0, 96), 100);
    SetDisplayDpi(120);
    EXPECT_EQ(ScaleToDpi(100, 96), 80);
    SetDisplayDpi(96);
    EXPECT_EQ(ScaleToDpi(100, 96), 100);
}

class Recorder final : public IMessageService {
public:
    MsgAnswer Show(std::string_view text, MsgIcon icon, MsgButtons buttons, std::string_view) override {
        texts.emplace_back(text);
        this->icon = icon;
        this->buttons = buttons;
        return MsgAnswer::Ok;
    }
    std::vector<std::string> texts;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::YesNo;
};

TEST(SjisTextTest, ShowCommaMessageShowsOnePartPerLine) {
    Recorder recorder;
    SetMessageService(&recorder);
    ShowCommaMessage("試算表読込,lock conflict,on update", MsgIcon::Error);
    std::string many;
    for (int i = 0; i < 60; ++i) many += std::to_string(i) + ",";
    ShowCommaMessage(many, MsgIcon::Warning);
    SetMessageService(nullptr);

    ASSERT_EQ(recorder.texts.size(), 2u);
    EXPECT_EQ(recorder.texts[0], "試算表読込\rlock conflict\ron update\r");
    EXPECT_EQ(recorder.icon, MsgIcon::Warning);
    EXPECT_EQ(recorder.buttons, MsgButtons::Ok);
    // More than fifty commas: nothing is cut off.
    EXPECT_EQ(std::count(recorder.texts[1].begin(), recorder.texts[1].end(), '\r'), 61);
    EXPECT_NE(recorder.texts[1].find("\r59\r"), std::string::npos);
}

}  // namespace
}  // namespace rendo::db

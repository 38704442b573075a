// The catalogue of note items and the line splitting of note values.
#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "corptax/z5ChukihyoRendo.h"

namespace rendo::corptax {
namespace {

const TChukihyoRendoRec& ById(std::string_view id) {
    for (const TChukihyoRendoRec& r : ChukihyoCatalogue()) {
        if (r.Id == id) return r;
    }
    throw std::out_of_range(std::string(id));
}

TEST(NotesCatalogueTest, HoldsTheItemsInOrderWithUniqueIdsAndKeys) {
    const TChukihyoRendoList& cat = ChukihyoCatalogue();
    ASSERT_EQ(cat.size(), 179u);
    std::set<std::string> ids, keys;
    for (std::size_t i = 0; i < cat.size(); ++i) {
        const TChukihyoRendoRec& r = cat[i];
        EXPECT_EQ(r.SeqNo, static_cast<std::int32_t>(i));
        EXPECT_EQ(r.RendoId, 0);
        EXPECT_TRUE(r.Value.empty());
        EXPECT_FALSE(r.Caption.empty()) << r.Id;
        EXPECT_TRUE(ids.insert(r.Id).second) << r.Id;
        EXPECT_TRUE(keys.insert(r.XbrlKey).second) << r.XbrlKey;
        EXPECT_EQ(FindChukihyoItem(r.XbrlKey), &r);
    }
    EXPECT_EQ(FindChukihyoItem("NoSuchNoteItem"), nullptr);
    EXPECT_EQ(cat.front().XbrlKey, "ListNotesNonConsolidated");
    EXPECT_EQ(cat.back().Id, "ID-0-12-2");
    EXPECT_EQ(cat.back().XbrlKey, "ItemDescriptionOtherNotes");
}

TEST(NotesCatalogueTest, TreeFieldsFollowFromTheId) {
    struct Case {
        std::string_view id, parent;
        int depth, level;
        std::string_view type, key;
    };
    const Case cases[] = {
        {"ID-0", "", 0, 0, "－", "ListNotesNonConsolidated"},
        {"ID-0-1", "ID-0", 1, 1, "文字", "NotesGoingConcernAssumption"},
        {"ID-0-3-2-1", "ID-0-3-2", 3, 1, "金額", "AllowanceDoubtfulAccountsDeductedDirectlyCurrentAssets"},
        {"ID-0-5-1-1-1-1", "ID-0-5-1-1-1", 5, 1, "株", "NumberSharesIssuanceNewOrdinaryShares-P"},
        {"ID-0-5-3-1-2-1", "ID-0-5-3-1-2", 5, 2, "株", "NumberSharesEndPreviousPeriodSubscriptionRightsShares-P"},
        {"ID-0-5-4-3-2", "ID-0-5-4-3", 4, 1, "文字", "FundsDividendAfterPeriod"},  // no ID-0-5-4-3-1
        {"ID-0-5-4-3-4-1-7", "ID-0-5-4-3-4-1", 6, 1, "日付", "EffectiveDatePropertyDividendAfterPeriod"},
        {"ID-0-8-1-2", "ID-0-8-1", 3, 2, "割合",
         "RatioVotingRightsOwnedCompanyTotalVotingRightsOwnedAllShareholdersRelatedParty"},
        {"ID-0-8-1-6-1-2", "ID-0-8-1-6-1", 5, 3, "金額", "TransactionAmount"},
        {"ID-0-12", "ID-0", 1, 1, "－", "ItemsOtherNotes"},
    };
    for (const Case& c : cases) {
        const TChukihyoRendoRec& r = ById(c.id);
        EXPECT_EQ(r.ParentId, c.parent) << c.id;
        EXPECT_EQ(r.Depth, c.depth) << c.id;
        EXPECT_EQ(r.OutLevel, c.level) << c.id;
        EXPECT_EQ(r.ValueType, c.type) << c.id;
        EXPECT_EQ(r.XbrlKey, c.key) << c.id;
    }
}

// What the reading and the writer rely on, for every row: the parent is an
// earlier row one step up the tree; an element's level is never above its
// parent's nor more than one deeper; every element below level 1 has a
// heading exactly one level up among its ancestors (the chain stops there);
// the types are the known ones.
TEST(NotesCatalogueTest, LevelsAndParentsAreConsistent) {
    const std::set<std::string_view> types = {chukihyo::kTypeHeading, chukihyo::kTypeText, chukihyo::kTypeAmount,
                                              chukihyo::kTypeShares,  chukihyo::kTypeDate, chukihyo::kTypeRatio};
    for (const TChukihyoRendoRec& r : ChukihyoCatalogue()) {
        EXPECT_TRUE(types.count(r.ValueType)) << r.Id;
        if (r.SeqNo == 0) continue;
        const TChukihyoRendoRec& parent = ById(r.ParentId);
        EXPECT_LT(parent.SeqNo, r.SeqNo) << r.Id;
        EXPECT_EQ(parent.Depth + 1, r.Depth) << r.Id;
        EXPECT_GE(r.OutLevel, 1) << r.Id;
        EXPECT_GE(r.OutLevel, parent.OutLevel) << r.Id;
        EXPECT_LE(r.OutLevel, parent.OutLevel + 1) << r.Id;
        if (r.OutLevel >= 2) {
            const TChukihyoRendoRec* up = &parent;
            while (up->OutLevel >= r.OutLevel) up = &ById(up->ParentId);
            EXPECT_EQ(up->OutLevel, r.OutLevel - 1) << r.Id;
        }
    }
    // The product's table: one root, 146 items at level 1, 30 at 2, 2 at 3.
    std::array<int, 4> perLevel{};
    for (const TChukihyoRendoRec& r : ChukihyoCatalogue()) ++perLevel.at(static_cast<std::size_t>(r.OutLevel));
    EXPECT_EQ(perLevel, (std::array<int, 4>{1, 146, 30, 2}));
}

TEST(NotesCatalogueTest, ValuesSplitIntoLines) {
    struct Case {
        std::string_view text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"一行", {"一行"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},  // a closing break adds no line
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\n\r", {"a", ""}},  // LF then CR: two breaks
        {"1234568\r\n", {"1234568"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitNoteLines(c.text), c.lines) << c.text;
}

TEST(NotesCatalogueTest, OnlyTheLinkedTemplateAsksForTheNotes) {
    EXPECT_TRUE(IsNotesTemplateLinked("ミラトス連動"));
    for (const std::string_view other : {"", " ", "ミラトス連動 ", "標準", "ﾐﾗﾄｽ連動"}) {
        EXPECT_FALSE(IsNotesTemplateLinked(other)) << other;
    }
}

}  // namespace
}  // namespace rendo::corptax

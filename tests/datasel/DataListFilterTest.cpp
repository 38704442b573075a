// ctest-labels: unit
// The data list's selection rules: which entries are shown for the list
// object's and the caller's conditions, and their order for each sort kind.
#include "datasel/DataListFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace rendo::datasel {
namespace {

// Every test puts this number into both its entries and its conditions, so the group check passes
// and the field under test decides. The one exception is the case that moves its entry to group 4.
constexpr std::int32_t kGroup = 3;

// Sets only the number, the group and the two name fields. The rest keeps the record's defaults,
// so a test must set each further field its conditions look at.
TDataListRec Entry(std::int32_t rec, std::string name) {
    TDataListRec r;
    r.REC = rec;
    r.GROUPID = kGroup;
    r.ENTTEXT = std::move(name);
    // Copied from the field and not from name, whose content is unspecified once it has been moved
    // from.
    r.DispName = r.ENTTEXT;
    return r;
}

// Reduces a result to its entry numbers in list order, so that one comparison checks both which
// entries were chosen and how they were sorted.
std::vector<std::int32_t> Recs(const TDataListArray& list) {
    std::vector<std::int32_t> recs;
    for (const TDataListRec& r : list) recs.push_back(r.REC);
    return recs;
}

// One entry that passes the empty conditions; each case changes the entry
// and the conditions and says whether the entry is still shown.
TEST(DataListConditions, EachConditionAloneAndCombined) {
    // The values are picked to meet the matching conditions below. Changing one of them means
    // going through the table again, because several cases rest on the same field.
    TDataListRec base = Entry(1, "株式会社サンプル");
    base.SHOUGOU = "株式会社サンプル";
    base.NENDO = 12;
    base.DATATYPE = 1;
    base.CODETYPE = 2;
    base.DATACODE = "ab12";
    // The column holds a number here. An empty column value, as in the NULL case, does not match a
    // wanted 7.
    base.TANTOU = db::TColumnValue::FromNumber(7);
    base.VER_MAJOR = 9;
    base.VER_MINOR1 = 1;

    // The two steps are plain function pointers, so the lambdas in the table cannot capture
    // anything and have to work through their argument alone.
    struct Case {
        const char* what;
        void (*entry)(TDataListRec&);
        void (*cond)(TDataListConditions&);
        bool shown;
    };
    const Case cases[] = {
        {"no condition", [](TDataListRec&) {}, [](TDataListConditions&) {}, true},
        {"other group", [](TDataListRec& r) { r.GROUPID = 4; }, [](TDataListConditions&) {}, false},
        {"named only, named", [](TDataListRec&) {}, [](TDataListConditions& c) { c.ListKind = TListKind::Named; },
         true},
        {"named only, unnamed", [](TDataListRec& r) { r.ENTTEXT.clear(); },
         [](TDataListConditions& c) { c.ListKind = TListKind::Named; }, false},
        {"unnamed only, named", [](TDataListRec&) {}, [](TDataListConditions& c) { c.ListKind = TListKind::Unnamed; },
         false},
        {"unnamed only, unnamed", [](TDataListRec& r) { r.ENTTEXT.clear(); },
         [](TDataListConditions& c) { c.ListKind = TListKind::Unnamed; }, true},
        {"shared filter, taken out", [](TDataListRec& r) { r.KYOYULOCK = 1; },
         [](TDataListConditions& c) { c.HideTakenOut = true; }, false},
        {"shared filter, not taken out", [](TDataListRec&) {}, [](TDataListConditions& c) { c.HideTakenOut = true; },
         true},
        {"taken out, no shared filter", [](TDataListRec& r) { r.KYOYULOCK = 1; }, [](TDataListConditions&) {}, true},
        {"term equal", [](TDataListRec&) {}, [](TDataListConditions& c) { c.Nendo = 12; }, true},
        {"term other", [](TDataListRec&) {}, [](TDataListConditions& c) { c.Nendo = 11; }, false},
        {"company equal", [](TDataListRec&) {}, [](TDataListConditions& c) { c.Shougou = "株式会社サンプル"; }, true},
        {"company is a part only", [](TDataListRec&) {}, [](TDataListConditions& c) { c.Shougou = "サンプル"; }, false},
        {"type equal", [](TDataListRec&) {}, [](TDataListConditions& c) { c.DataType = 1; }, true},
        {"type other", [](TDataListRec&) {}, [](TDataListConditions& c) { c.DataType = 2; }, false},
        {"type 0 is a condition too", [](TDataListRec&) {}, [](TDataListConditions& c) { c.DataType = 0; }, false},
        {"code type equal", [](TDataListRec&) {}, [](TDataListConditions& c) { c.CodeType = 2; }, true},
        {"code type other", [](TDataListRec&) {}, [](TDataListConditions& c) { c.CodeType = 3; }, false},
        {"type and code type", [](TDataListRec&) {},
         [](TDataListConditions& c) {
             c.DataType = 1;
             c.CodeType = 2;
         },
         true},
        // "%d%d" of (1, 12) and (11, 2) are both "112"; the numbers differ.
        {"type 11 code type 2 against 1 and 12",
         [](TDataListRec& r) {
             r.DATATYPE = 1;
             r.CODETYPE = 12;
         },
         [](TDataListConditions& c) {
             // Compared number by number, 1 is not 11 and 12 is not 2, so the entry stays hidden.
             c.DataType = 11;
             c.CodeType = 2;
         },
         false},
        {"name half-width lower case", [](TDataListRec& r) { r.ENTTEXT = "ＡＢＣ商事"; },
         [](TDataListConditions& c) { c.Name = "bc"; }, true},
        {"name half-width katakana", [](TDataListRec&) {}, [](TDataListConditions& c) { c.Name = "ｻﾝﾌﾟﾙ"; }, true},
        {"name not contained", [](TDataListRec&) {}, [](TDataListConditions& c) { c.Name = "商事"; }, false},
        {"person in charge equal", [](TDataListRec&) {}, [](TDataListConditions& c) { c.Tantou = 7; }, true},
        {"person in charge other", [](TDataListRec&) {}, [](TDataListConditions& c) { c.Tantou = 8; }, false},
        {"person in charge NULL", [](TDataListRec& r) { r.TANTOU = {}; }, [](TDataListConditions& c) { c.Tantou = 7; },
         false},
        {"code prefix, other case, blanks", [](TDataListRec&) {}, [](TDataListConditions& c) { c.Code = " AB1　"; },
         true},
        {"code whole", [](TDataListRec&) {}, [](TDataListConditions& c) { c.Code = "AB12"; }, true},
        {"code longer than the entry's", [](TDataListRec&) {}, [](TDataListConditions& c) { c.Code = "AB123"; }, false},
        {"code not at the start", [](TDataListRec&) {}, [](TDataListConditions& c) { c.Code = "B1"; }, false},
        {"all conditions met", [](TDataListRec&) {},
         [](TDataListConditions& c) {
             // Sets the conditions together to show that they do not get in each other's way. The
             // half-width name is found inside the full-width one, "ab" starts "ab12", and major
             // version 9 accepts the entry's 9.1.
             c.ListKind = TListKind::Named;
             c.HideTakenOut = true;
             c.Nendo = 12;
             c.Shougou = "株式会社サンプル";
             c.DataType = kDataTypeCorporations;
             c.CodeType = 2;
             c.Name = "ｻﾝﾌﾟﾙ";
             c.Tantou = 7;
             c.VersionRule = TVersionRule::Major;
             c.VersionText = "9";
             c.Code = "ab";
         },
         true},
        {"all met but one (term)", [](TDataListRec& r) { r.NENDO = 13; },
         [](TDataListConditions& c) {
             // The entry's term is 13 and the other conditions here fit, so only the term can hide
             // it. One failed condition is enough.
             c.Nendo = 12;
             c.DataType = kDataTypeCorporations;
             c.Tantou = 7;
             c.Code = "ab";
         },
         false},
        {"all met but one (code)", [](TDataListRec&) {},
         [](TDataListConditions& c) {
             c.Nendo = 12;
             c.DataType = kDataTypeCorporations;
             c.Tantou = 7;
             // Shares only its first letter with "ab12", so the code alone fails while term, type
             // and person in charge match.
             c.Code = "ac";
         },
         false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one case's changes from reaching the next.
        TDataListRec rec = base;
        c.entry(rec);
        TDataListConditions cond;
        // Set before the case's own step runs. The group is compared even when no other condition
        // is given, as the "other group" case shows.
        cond.GroupId = kGroup;
        c.cond(cond);
        EXPECT_EQ(PassesConditions(rec, cond), c.shown) << c.what;
    }
}

// The corporations value stands for a set of two types, 1 and 3, and not for one type to be equal
// to. Entries of type 13 and -13 are refused although they contain both digits, so types are
// matched as whole numbers.
TEST(DataListConditions, CorporationTypesAcceptTypesOneAndThree) {
    struct Case {
        std::int32_t type;
        std::int32_t codeType;  // entry's
        std::int32_t wantCode;  // condition's, 0 = any
        bool shown;
    };
    const Case cases[] = {
        {1, 0, 0, true},    {3, 0, 0, true}, {2, 0, 0, false}, {0, 0, 0, false}, {13, 0, 0, false},
        {-13, 0, 0, false}, {1, 5, 5, true}, {3, 5, 5, true},  {3, 4, 5, false}, {2, 5, 5, false},
    };
    for (const Case& c : cases) {
        TDataListRec rec = Entry(1, "x");
        rec.DATATYPE = c.type;
        rec.CODETYPE = c.codeType;
        TDataListConditions cond;
        cond.GroupId = kGroup;
        cond.DataType = kDataTypeCorporations;
        // The code type still counts beside the corporations value: type 3 with code type 4 fails
        // against a wanted 5, and type 2 with the right code type 5 fails on its type.
        cond.CodeType = c.wantCode;
        EXPECT_EQ(PassesConditions(rec, cond), c.shown) << c.type << " " << c.codeType << " " << c.wantCode;
    }
}

// MajorMinor and Major compare exactly: "9.1" takes 9.1.7 but neither 9.10 nor 19.1, and "09" does
// not match 9. AtLeast compares numbers, major first: against "9.1", 10.0 passes and 8.12 fails. A
// text that is no version lets nothing through under AtLeast, while None ignores the text.
TEST(DataListConditions, VersionsComparedByRule) {
    struct Case {
        TVersionRule rule;
        const char* text;
        // The third part does not decide any case: 9.1.7 still equals "9.1", and 9.0.9 is still
        // below it.
        std::int32_t major, minor1, minor2;
        bool shown;
    };
    const Case cases[] = {
        {TVersionRule::MajorMinor, "9.1", 9, 1, 7, true},
        {TVersionRule::MajorMinor, "9.1", 9, 10, 0, false},
        {TVersionRule::MajorMinor, "9.1", 19, 1, 0, false},
        {TVersionRule::MajorMinor, "9", 9, 0, 0, false},
        {TVersionRule::Major, "9", 9, 5, 3, true},
        {TVersionRule::Major, "9", 10, 0, 0, false},
        {TVersionRule::Major, "9", 8, 9, 0, false},
        {TVersionRule::Major, "09", 9, 0, 0, false},
        {TVersionRule::AtLeast, "9.1", 9, 1, 0, true},
        {TVersionRule::AtLeast, "9.1", 9, 5, 0, true},
        {TVersionRule::AtLeast, "9.1", 9, 0, 9, false},
        {TVersionRule::AtLeast, "9.1", 10, 0, 0, true},  // a number, not a text
        {TVersionRule::AtLeast, "9.1", 8, 12, 0, false},
        {TVersionRule::AtLeast, "10", 10, 0, 0, true},
        {TVersionRule::AtLeast, "10", 9, 9, 0, false},
        {TVersionRule::AtLeast, "9.x", 9, 5, 0, false},  // no version: nothing passes
        {TVersionRule::AtLeast, "", 9, 5, 0, false},
        {TVersionRule::None, "9", 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        TDataListRec rec = Entry(1, "x");
        rec.VER_MAJOR = c.major;
        rec.VER_MINOR1 = c.minor1;
        rec.VER_MINOR2 = c.minor2;
        TDataListConditions cond;
        cond.GroupId = kGroup;
        cond.VersionRule = c.rule;
        cond.VersionText = c.text;
        EXPECT_EQ(PassesConditions(rec, cond), c.shown)
            << static_cast<int>(c.rule) << " " << c.text << " " << c.major << "." << c.minor1;
    }
}

// Runs the type and version conditions over a whole list. Entry 3 falls out by its type 2, entry 4
// by major version 8 and entry 5 by major version 10, which leaves 1, 2 and 6.
TEST(SelectDataList, CorporationsOfOneMajorVersion) {
    TDataListArray list;
    const std::pair<std::int32_t, std::int32_t> typeAndMajor[] = {{1, 9}, {3, 9}, {2, 9}, {1, 8}, {3, 10}, {1, 9}};
    std::int32_t rec = 0;
    for (auto [type, major] : typeAndMajor) {
        // Numbers the entries from 1 in the order of the pairs, so the expected numbers are
        // positions in that array.
        list.push_back(Entry(++rec, "x"));
        list.back().DATATYPE = type;
        list.back().VER_MAJOR = major;
    }
    TDataListConditions cond;
    cond.GroupId = kGroup;
    cond.DataType = kDataTypeCorporations;
    cond.VersionRule = TVersionRule::Major;
    cond.VersionText = "9";
    EXPECT_EQ(Recs(SelectDataList(list, cond, 1, false)), (std::vector<std::int32_t>{1, 2, 6}));
}

// A list whose keys differ in every sort kind; 8 and 9 are unnamed slots.
TDataListArray SortFixture() {
    struct Row {
        std::int32_t rec;
        const char* name;
        std::int32_t nendo;
        db::TDate kishu;
        const char* pasname;
        std::int32_t major, minor1, minor2;
        const char* code;
    };
    // The ties are deliberate, as they bring the later sort keys into play: 2, 3 and 5 share a
    // name, 2, 4 and 5 share term 6, and 1 and 5 share code "B1".
    const Row rows[] = {
        {1, "ｶ商事", 5, db::TDate(2020, 4, 1), "c:\\data\\0001", 9, 1, 0, "B1"},
        {2, "ア工業", 6, db::TDate(2019, 1, 1), "C:\\DATA\\0002", 10, 0, 0, "a2"},
        {3, "ア工業", 7, db::TDate(2021, 1, 1), "d:\\x", 9, 1, 2, "A1"},
        {4, "Zeta", 6, db::TDate(2018, 10, 1), "b:\\y", 8, 5, 0, "C"},
        {5, "ア工業", 6, db::TDate(2022, 1, 1), "a:\\z", 9, 0, 9, "B1"},
        {8, "", 0, db::TDate(), "e:\\b", 0, 0, 0, ""},
        {9, "", 0, db::TDate(), "E:\\a", 0, 0, 0, ""},
    };
    TDataListArray list;
    for (const Row& r : rows) {
        TDataListRec e = Entry(r.rec, r.name);
        e.NENDO = r.nendo;
        e.KISHU = r.kishu;
        e.PASNAME = r.pasname;
        e.VER_MAJOR = r.major;
        e.VER_MINOR1 = r.minor1;
        e.VER_MINOR2 = r.minor2;
        e.DATACODE = r.code;
        list.push_back(e);
    }
    // Shuffled, so that the input order cannot pass for a sort.
    std::swap(list[0], list[6]);
    // The list now runs 9, 2, 5, 4, 3, 8, 1. The two cases of kind 0 expect exactly this order, so
    // they have to change along with the swaps.
    std::swap(list[2], list[4]);
    return list;
}

TEST(SelectDataList, EachSortKindBothDirectionsAndListKind) {
    struct Case {
        // By the expected orders, 0 keeps the input order, 1 sorts by number, 2 by name, 3 by
        // term, 4 by KISHU, 5 by PASNAME, 6 by version and 7 by code.
        int kind;
        bool descending;
        // In kinds 2 to 7 the unnamed entries follow the named ones in both directions. Remaining
        // ties go by number in the sort's direction: for kind 2, entry 3 with term 7 leads its
        // name group, then 2 and 5, both of term 6, run 2, 5 ascending and 5, 2 descending.
        std::vector<std::int32_t> recs;
        // Last and with a default, so that a row can leave it out when it wants named and unnamed
        // entries together.
        TListKind listKind = TListKind::All;
    };
    // Texts run by their CP932 bytes: "Zeta" (5A) < "ア" (83 41) < half-width "ｶ" (B6).
    // After the name or the code the term runs newest first in both directions.
    // Kind 5 folds ASCII case for named entries only; unnamed ones keep it
    // ("E:\a" before "e:\b").
    const Case cases[] = {
        {0, false, {9, 2, 5, 4, 3, 8, 1}},
        {0, true, {9, 2, 5, 4, 3, 8, 1}},
        {1, false, {1, 2, 3, 4, 5, 8, 9}},
        {1, true, {9, 8, 5, 4, 3, 2, 1}},
        {2, false, {4, 3, 2, 5, 1, 8, 9}},
        {2, true, {1, 3, 5, 2, 4, 9, 8}},
        {3, false, {1, 2, 4, 5, 3, 8, 9}},
        {3, true, {3, 5, 4, 2, 1, 9, 8}},
        {4, false, {4, 2, 1, 3, 5, 8, 9}},
        {4, true, {5, 3, 1, 2, 4, 9, 8}},
        {5, false, {5, 4, 1, 2, 3, 9, 8}},
        {5, true, {3, 2, 1, 4, 5, 8, 9}},
        {6, false, {4, 5, 1, 3, 2, 8, 9}},
        {6, true, {2, 3, 1, 5, 4, 9, 8}},
        {7, false, {3, 5, 1, 4, 2, 8, 9}},
        {7, true, {2, 4, 5, 1, 3, 9, 8}},
        {1, false, {1, 2, 3, 4, 5}, TListKind::Named},
        {2, false, {4, 3, 2, 5, 1}, TListKind::Named},
        {1, false, {8, 9}, TListKind::Unnamed},  // unnamed slots by number, also without a name sort
        {2, true, {9, 8}, TListKind::Unnamed},
        {5, false, {9, 8}, TListKind::Unnamed},
    };
    // Const, because it serves each case as input and afterwards as the reference for the moved
    // entries.
    const TDataListArray list = SortFixture();
    for (const Case& c : cases) {
        TDataListConditions cond;
        cond.GroupId = kGroup;
        cond.ListKind = c.listKind;
        EXPECT_EQ(Recs(SelectDataList(list, cond, c.kind, c.descending)), c.recs)
            << "kind " << c.kind << (c.descending ? " descending" : "") << " list kind "
            << static_cast<int>(c.listKind);
        // Taking the entries out of a list of its own gives the same entries, whole.
        TDataListArray taken = list;
        // The argument is given up here, so each case makes its own copy first and does not read
        // it again.
        const TDataListArray moved = SelectDataList(std::move(taken), cond, c.kind, c.descending);
        // Stops the test on a mismatch, since the field checks further down make sense only for
        // the right entries.
        ASSERT_EQ(Recs(moved), c.recs) << "kind " << c.kind << " taken";
        // So does taking them out of the list object's top-level entries.
        TDataSentakuRecArray parents;
        // Wraps each entry as a top-level record with its other two fields zero and empty, so this
        // call should give the same result as the plain list.
        for (const TDataListRec& r : list) parents.push_back({r, 0, {}});
        const TDataListArray fromParents = SelectDataList(std::move(parents), cond, c.kind, c.descending);
        ASSERT_EQ(Recs(fromParents), c.recs) << "kind " << c.kind << " from the parents";
        // Goes through pointers because an initializer list of the arrays themselves would copy
        // both.
        for (const TDataListArray* out : {&moved, &fromParents}) {
            for (const TDataListRec& r : *out) {
                // Looked up by number, which is unique in the fixture, because the results stand
                // in a different order than the source.
                const auto original =
                    std::find_if(list.begin(), list.end(), [&](const TDataListRec& o) { return o.REC == r.REC; });
                // Without this stop, a number missing from the source would lead to reading
                // through the end iterator.
                ASSERT_NE(original, list.end());
                // Texts are compared because they are what a wrong move would empty, for example
                // when an entry is read after it was moved away. The numbers would survive that
                // unnoticed.
                EXPECT_EQ(r.ENTTEXT, original->ENTTEXT) << r.REC;
                EXPECT_EQ(r.PASNAME, original->PASNAME) << r.REC;
            }
        }
    }
}

// Valid kinds run from 0 to 7. The test takes the nearest value on each side and one far above,
// and expects an exception instead of a fallback to some default order.
TEST(SelectDataList, SortKindOutsideTheRangeIsRefused) {
    const TDataListArray list = SortFixture();
    TDataListConditions cond;
    cond.GroupId = kGroup;
    for (int kind : {-1, 8, 100}) EXPECT_THROW(SelectDataList(list, cond, kind, false), std::invalid_argument) << kind;
}

}  // namespace
}  // namespace rendo::datasel

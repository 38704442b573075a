// ctest-labels: unit
// The data selection dialog's rules without a window: the launcher's
// parameters, the texts and looks of the rows, the function keys, the sort
// column, and the row of a folder or a typed code.
#include "datasel/DataSentakuRules.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "db/SystemDef.h"

namespace rendo::datasel {
namespace {

// Compares what the dialog's rule functions return with tables of literal expectations, using
// records built in memory. Launcher lines pass through two stages: ParseSentakuParams turns them
// into a struct, and ApplyCallerConditions carries that into the conditions by which
// SelectDataList picks records. Shown chains these stages, so a test can go from raw lines to the
// record numbers that remain. The tests for cells, looks, keys, sorting and row lookup skip the
// chain and call their rule directly. No test leaves state for another, so their order does not
// matter.
constexpr std::int32_t kGroup = 0;

// The name is moved into ENTTEXT first and DispName is then copied from there. Reading the
// parameter again after the move would give an unspecified string. The group is the one Shown asks
// for.
TDataListRec Entry(std::int32_t rec, std::string name) {
    TDataListRec r;
    r.REC = rec;
    r.GROUPID = kGroup;
    r.ENTTEXT = std::move(name);
    r.DispName = r.ENTTEXT;
    return r;
}

// Sets the group first and then lays the parsed launcher lines over the same conditions. The
// record numbers come back in the order SelectDataList gives them, so a comparison with a literal
// vector checks the order as well as the selection.
std::vector<std::int32_t> Shown(const TDataListArray& list, const std::vector<std::string>& params) {
    TDataListConditions cond;
    cond.GroupId = kGroup;
    ApplyCallerConditions(ParseSentakuParams(params), cond);
    std::vector<std::int32_t> recs;
    for (const TDataListRec& r : SelectDataList(list, cond, 1, false)) recs.push_back(r.REC);
    return recs;
}

TEST(SentakuParams, EachKeyAndItsDefaults) {
    // clang-format off
    struct Case { std::vector<std::string> params; int syori; int style; bool jyoken; bool free;
                  // The type is optional because a missing DataType line must stay distinct from
                  // every number, negative ones such as -13 included.
                  std::optional<std::int32_t> type; std::int32_t code; TVersionRule rule; std::string text; };
    // Bad values do not stop the parse: "SyoriType=-1" and "SyoriType=x" both leave 0, and an
    // unknown key or a line without an equals sign is passed over. The two flags read differently:
    // "JyokenSet=" with nothing after it already counts as true, while "ManualFree=0" stays false.
    const Case cases[] = {
        {{}, 0, 0, false, false, std::nullopt, 0, TVersionRule::None, ""},
        {{"SyoriType=3", "FormStyle=2", "JyokenSet=1"}, 3, 2, true, false, std::nullopt, 0, TVersionRule::None, ""},
        {{"SyoriType=-1", "JyokenSet="}, 0, 0, true, false, std::nullopt, 0, TVersionRule::None, ""},
        {{"SyoriType=x", "ManualFree=1"}, 0, 0, false, true, std::nullopt, 0, TVersionRule::None, ""},
        {{"ManualFree=0", "DataType=-13", "CodeType=0"}, 0, 0, false, false, -13, 0, TVersionRule::None, ""},
        {{"DataType=2", "CodeType=3", "unknown=9", "no equals"}, 0, 0, false, false, 2, 3, TVersionRule::None, ""},
        {{"DataVer=9.1"}, 0, 0, false, false, std::nullopt, 0, TVersionRule::MajorMinor, "9.1"},
        {{"DataVerMajor=9"}, 0, 0, false, false, std::nullopt, 0, TVersionRule::Major, "9"},
        {{"DataVerMore=9.1"}, 0, 0, false, false, std::nullopt, 0, TVersionRule::AtLeast, "9.1"},
        // The last of DataVer, DataVerMajor, DataVerMore wins, whatever the
        // order of the lines.
        {{"DataVerMore=9.1", "DataVerMajor=9", "DataVer=8.0"}, 0, 0, false, false, std::nullopt, 0, TVersionRule::AtLeast, "9.1"},
        {{"DataVerMajor=9", "DataVer=8.0"}, 0, 0, false, false, std::nullopt, 0, TVersionRule::Major, "9"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const TDataSentakuParams p = ParseSentakuParams(c.params);
        // The row without parameters needs the guard, since front() on an empty vector is
        // undefined.
        const std::string label = c.params.empty() ? "(none)" : c.params.front();
        EXPECT_EQ(p.SyoriType, c.syori) << label;
        EXPECT_EQ(p.FormStyle, c.style) << label;
        EXPECT_EQ(p.JyokenSet, c.jyoken) << label;
        EXPECT_EQ(p.ManualFree, c.free) << label;
        EXPECT_EQ(p.DataType, c.type) << label;
        EXPECT_EQ(p.CodeType, c.code) << label;
        EXPECT_EQ(p.VersionRule, c.rule) << label;
        EXPECT_EQ(p.VersionText, c.text) << label;
    }
}

// Only values past the upper end throw. A negative or unreadable processing type falls back to 0,
// as the table in the test above shows.
TEST(SentakuParams, ProcessingTypeAboveFiveIsRefused) {
    for (const char* line : {"SyoriType=6", "SyoriType=99"}) {
        try {
            ParseSentakuParams({line});
            // Reached only when the parse returns normally. An exception of another type is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << line;
        } catch (const std::out_of_range& e) {
            // The text is compared byte for byte, so rewording the message means changing this
            // line too.
            EXPECT_STREQ(e.what(), "処理タイプに範囲外の値が設定されました。");
        }
    }
    // 5 is the highest accepted value, which pins the boundary between 5 and 6.
    EXPECT_EQ(ParseSentakuParams({"SyoriType=5"}).SyoriType, 5);
}

TEST(SentakuParams, CorporationsOfMajorNine) {
    TDataListArray list;
    // Each rejected record misses by one property: types 2 and 4 have the right major version,
    // while majors 8 and 10 come with an accepted type.
    const std::pair<std::int32_t, std::int32_t> typeAndMajor[] = {{1, 9}, {3, 9}, {2, 9}, {1, 8}, {3, 10}, {4, 9}};
    std::int32_t rec = 0;
    for (auto [type, major] : typeAndMajor) {
        // Numbers start at 1 because of the pre-increment, so record n is the nth pair of the
        // table.
        list.push_back(Entry(++rec, "x"));
        list.back().DATATYPE = type;
        list.back().VER_MAJOR = major;
    }
    // DataType=-13 lets both type 1 and type 3 through, and DataVerMajor=9 wants exactly 9, so 10
    // is dropped although it is higher. That leaves the first two pairs.
    EXPECT_EQ(Shown(list, {"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0", "DataVerMajor=9"}),
              (std::vector<std::int32_t>{1, 2}));
}

// "DataVerMore" asks for a version not below the text's: 9.1 and 9.5 pass,
// 9.0 does not, and 10.0 passes as the higher version it is.
TEST(SentakuParams, DataVerMoreComparesVersions) {
    TDataListArray list;
    // 10.0 is the telling entry: its minor number 0 is below the 1 of 9.1, so a check that
    // compared major and minor separately would drop it.
    const std::pair<std::int32_t, std::int32_t> versions[] = {{9, 0}, {9, 1}, {9, 5}, {10, 0}};
    std::int32_t rec = 0;
    for (auto [major, minor] : versions) {
        list.push_back(Entry(++rec, "x"));
        list.back().VER_MAJOR = major;
        list.back().VER_MINOR1 = minor;
    }
    EXPECT_EQ(Shown(list, {"DataVerMore=9.1"}), (std::vector<std::int32_t>{2, 3, 4}));
}

// The free, new and unnamed slots all carry term number 1 and still show an empty term cell and a
// bare "～". The blank therefore follows from the slot's name, not from a missing value.
TEST(SentakuCells, TextsOfEachColumn) {
    TDataListRec named = Entry(12, "株式会社サンプル");
    named.DATACODE = "A001";
    named.NENDO = 15;
    named.PeriodText = "2025/04/01 ～ 2026/03/31";
    named.PASNAME = "/Srv/Data/Xacc/0012";
    named.VER_TEXT = "9.1.0";
    TDataListRec freeSlot = Entry(3, "空き領域");
    freeSlot.NENDO = 1;
    // A period text is set on purpose, to show that a free slot ignores it.
    freeSlot.PeriodText = "x";
    TDataListRec newSlot = Entry(4, "新しい領域");
    newSlot.NENDO = 1;
    TDataListRec unnamed = Entry(5, "");
    unnamed.NENDO = 1;
    // The root occurs twice and in different case, so the expected "~/0005~" holds only if each
    // occurrence is replaced.
    unnamed.PASNAME = "/srv/data/xacc/0005/srv/DATA/xacc";

    // clang-format off
    struct Case { const TDataListRec* rec; int column; std::string root; std::string text; };
    // An empty root, or one that does not occur in the path, leaves the folder as stored. The lock
    // column has no text at all.
    const Case cases[] = {
        {&named, kColNo, "", "12"},
        {&named, kColCode, "", "A001"},
        {&named, kColName, "", "株式会社サンプル"},
        {&named, kColNendo, "", "15 期"},
        {&named, kColPeriod, "", "2025/04/01 ～ 2026/03/31"},
        {&named, kColVersion, "", "9.1.0"},
        {&freeSlot, kColNendo, "", ""},
        {&freeSlot, kColPeriod, "", "～"},
        {&newSlot, kColNendo, "", ""},
        {&newSlot, kColPeriod, "", "～"},
        {&unnamed, kColNendo, "", ""},
        {&unnamed, kColPeriod, "", "～"},
        // The data root becomes "~" in any case of its letters, every time.
        {&named, kColFolder, "/srv/data", "~/Xacc/0012"},
        {&named, kColFolder, "/SRV/DATA/XACC", "~/0012"},
        {&named, kColFolder, "", "/Srv/Data/Xacc/0012"},
        {&named, kColFolder, "/other", "/Srv/Data/Xacc/0012"},
        {&unnamed, kColFolder, "/srv/data/xacc", "~/0005~"},
        {&named, kColLock, "", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(CellText(*c.rec, c.column, c.root), c.text) << c.rec->REC << " column " << c.column << " " << c.root;
    }
}

// The four signs are decided independently of each other: the last row is red, grey and marked as
// not taken out at once.
TEST(SentakuRows, LookByStateKindAndVersion) {
    // clang-format off
    struct Case { std::uint8_t kind; std::int32_t dataStatus, updateLock, major, dataLock, netDrive, kyoyuLock;
                  std::int32_t required; bool red, grey, lock; TShareIcon share; };
    // A required version of 0 asks for nothing, so major 8 with the update forbidden stays
    // ungreyed there, whereas it turns grey when 9 is required.
    const Case cases[] = {
        {db::kConnectStandalone,    0, 0, 9, 0, 0, 0, 9, false, false, false, TShareIcon::None},
        {db::kConnectStandalone,    1, 0, 9, 0, 0, 0, 9, true,  false, false, TShareIcon::None},
        // Grey: the update is forbidden and the version needs an update.
        {db::kConnectStandalone,    0, 1, 8, 0, 0, 0, 9, false, true,  false, TShareIcon::None},
        {db::kConnectStandalone,    0, 1, 9, 0, 0, 0, 9, false, false, false, TShareIcon::None},
        {db::kConnectStandalone,    0, 0, 8, 0, 0, 0, 9, false, false, false, TShareIcon::None},
        {db::kConnectStandalone,    0, 1, 8, 0, 0, 0, 0, false, false, false, TShareIcon::None},
        // The lock shows in the server kinds only.
        {db::kConnectStandalone,    0, 0, 9, 7, 0, 0, 9, false, false, false, TShareIcon::None},
        {db::kConnectClientServer,  0, 0, 9, 7, 0, 0, 9, false, false, true,  TShareIcon::None},
        {db::kConnectTerminal,      0, 0, 9, 7, 0, 0, 9, false, false, true,  TShareIcon::None},
        // Sharing shows stand-alone only.
        {db::kConnectStandalone,    0, 0, 9, 0, 1, 1, 9, false, false, false, TShareIcon::TakenOut},
        {db::kConnectStandalone,    0, 0, 9, 0, 1, 0, 9, false, false, false, TShareIcon::NotTakenOut},
        {db::kConnectClientServer,  0, 0, 9, 0, 1, 1, 9, false, false, false, TShareIcon::None},
        {db::kConnectStandalone,    1, 1, 8, 0, 1, 0, 9, true,  true,  false, TShareIcon::NotTakenOut},
    };
    // clang-format on
    int n = 0;
    // The counter n is the zero-based position in the table and the only hint in a failure message
    // as to which row broke.
    for (const Case& c : cases) {
        TDataListRec r = Entry(1, "x");
        r.DATA_STATUS = c.dataStatus;
        r.UPDATE_LOCK = c.updateLock;
        r.VER_MAJOR = c.major;
        r.DATALOCK = c.dataLock;
        r.NETDRIVE = c.netDrive;
        r.KYOYULOCK = c.kyoyuLock;
        const TRowLook look = RowLookOf(r, c.kind, c.required);
        EXPECT_EQ(look.Red, c.red) << n;
        EXPECT_EQ(look.Grey, c.grey) << n;
        EXPECT_EQ(look.LockIcon, c.lock) << n;
        EXPECT_EQ(look.Share, c.share) << n;
        ++n;
    }
}

TEST(SentakuKeys, F12ByRowGridAndSharing) {
    TDataListRec plain = Entry(1, "x");
    TDataListRec damaged = plain;
    damaged.DATA_STATUS = 1;
    TDataListRec stored = plain;  // a working copy not taken out
    stored.NETDRIVE = 1;
    // Copied after NETDRIVE was set, so this record differs from the stored one in KYOYULOCK
    // alone.
    TDataListRec takenOut = stored;
    takenOut.KYOYULOCK = 1;
    // clang-format off
    struct Case { const TDataListRec* rec; bool grid; std::uint8_t kind; bool autoShare; bool f12; };
    // A working copy not taken out blocks F12 only when stand-alone with automatic sharing off.
    // Turning the option on, or using a server kind, gives the key back. A missing row, a damaged
    // one or a grid flag of false also leaves it without a function.
    const Case cases[] = {
        {&plain,    true,  db::kConnectStandalone,   false, true},
        {nullptr,   true,  db::kConnectStandalone,   false, false},
        {&plain,    false, db::kConnectStandalone,   false, false},
        {&damaged,  true,  db::kConnectStandalone,   false, false},
        {&stored,   true,  db::kConnectStandalone,   false, false},
        {&stored,   true,  db::kConnectStandalone,   true,  true},
        {&stored,   true,  db::kConnectClientServer, false, true},
        {&takenOut, true,  db::kConnectStandalone,   false, true},
    };
    // clang-format on
    int n = 0;
    for (const Case& c : cases) {
        const bool f12 = F12HasFunction(c.rec, c.grid, c.kind, c.autoShare);
        EXPECT_EQ(f12, c.f12) << n;
        const TFunctionKeyCaptions captions = FunctionKeyCaptions(f12);
        EXPECT_EQ(captions[kKeyF12], c.f12 ? "F12:選択" : "F12:") << n;
        // KeyHasFunction judges by the caption text alone: "F12:" with nothing after the colon
        // means no function. Changing the caption format therefore changes which keys count as
        // active.
        EXPECT_EQ(KeyHasFunction(captions[kKeyF12]), c.f12) << n;
        ++n;
    }
    const TFunctionKeyCaptions captions = FunctionKeyCaptions(true);
    EXPECT_EQ(captions[kKeyEsc], "ESC:ｷｬﾝｾﾙ");
    EXPECT_TRUE(KeyHasFunction(captions[kKeyEsc]));
    // The array index equals the key number here, so captions[3] must be "F3:".
    for (std::size_t k = 1; k <= 8; ++k) {
        EXPECT_EQ(captions[k], "F" + std::to_string(k) + ":");
        EXPECT_FALSE(KeyHasFunction(captions[k])) << k;
    }
}

TEST(SentakuSort, ColumnsAndSortKinds) {
    // Column 1 maps to kind 7 and columns 2 to 6 to their own number. Column 0 and the columns 7
    // and -1 give kind 1.
    const std::pair<int, int> columnKind[] = {{0, 1}, {1, 7}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 1}, {-1, 1}};
    for (auto [column, kind] : columnKind) EXPECT_EQ(SortKindOfColumn(column), kind) << column;
    // Each kind from 1 up must lead to a column that leads back to it. Kind 0 is left out because
    // it falls back to kColNo, whose kind is 1.
    for (int kind = 1; kind < kSortKindCount; ++kind) EXPECT_EQ(SortKindOfColumn(ColumnOfSortKind(kind)), kind);
    EXPECT_EQ(ColumnOfSortKind(0), kColNo);
}

TEST(SentakuRows, FolderCodeAndScroll) {
    TDataListArray rows;
    // The folders differ in letter case and in a trailing slash, the two differences the lookup
    // has to ignore.
    const char* folders[] = {"/d/xacc/0001", "/d/Xacc/0002", "/d/xacc/0003/"};
    const char* codes[] = {"B10", "a20", "A21"};
    for (int i = 0; i < 3; ++i) {
        rows.push_back(Entry(i + 1, "x"));
        rows.back().LocalPath = folders[i];
        rows.back().DATACODE = codes[i];
    }
    EXPECT_EQ(RowOfFolder(rows, "/D/XACC/0002"), 1);
    // Here the stored folder has the trailing slash and the wanted one does not. The next line
    // tests the reverse.
    EXPECT_EQ(RowOfFolder(rows, "/d/xacc/0003"), 2);
    EXPECT_EQ(RowOfFolder(rows, "/d/xacc/0001/"), 0);
    EXPECT_EQ(RowOfFolder(rows, "/d/xacc/0004"), -1);
    EXPECT_EQ(RowOfFolder(rows, ""), -1);
    // A typed code matches as a prefix without regard to case, and the first hit wins: "a2" fits
    // both "a20" and "A21" and gives row 1. A blank code finds nothing.
    EXPECT_EQ(RowOfCode(rows, "a2"), 1);
    EXPECT_EQ(RowOfCode(rows, "A21"), 2);
    EXPECT_EQ(RowOfCode(rows, "b"), 0);
    EXPECT_EQ(RowOfCode(rows, "C"), -1);
    EXPECT_EQ(RowOfCode(rows, " "), -1);
    // The top row is the wanted row less 6, but not below 0: row 6 still gives 0, row 7 gives 1
    // and row 40 gives 34.
    const std::pair<int, int> rowTop[] = {{0, 0}, {6, 0}, {7, 1}, {40, 34}};
    for (auto [row, top] : rowTop) EXPECT_EQ(TopRowFor(row), top) << row;
}

}  // namespace
}  // namespace rendo::datasel

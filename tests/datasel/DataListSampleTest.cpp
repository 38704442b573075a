// ctest-labels: db
// The realistic sample list as the program reads a user's installation:
// entries by key and by folder, their information files and, where a
// dataset is there, its own description, through the data list's reading.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "DataselFixture.h"
#include "datasel/DataInfomation.h"
#include "datasel/DataListFilter.h"
#include "datasel/DataListMaintenance.h"
#include "datasel/DataListRec.h"
#include "datasel/DataSentakuListCtl.h"
#include "db/SystemDef.h"
#include "sample/SampleDataList.h"

namespace rendo::datasel::testing {
namespace {

namespace fs = std::filesystem;
using TFind = TDataSentakuListCtl::TFind;

// The process id keeps test programs running at the same time out of each other's folder. The path
// is the same on each call within one process, so the cleanup removes exactly what List() built.
fs::path ListFolder() { return fs::path(RENDO_TEST_TMP) / ("samplelist-" + std::to_string(::getpid())); }

// A global environment's TearDown runs once, after the last test, so the list stays in place while
// tests still share it.
class ListCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        // With an error_code remove_all reports failure instead of throwing. A folder that was
        // never built, because no selected test asked for the list, counts as nothing to remove.
        std::error_code ec;
        fs::remove_all(ListFolder(), ec);
    }
};
// Initialising this pointer is what registers the environment, before main runs. GoogleTest takes
// ownership of the object, so it must not be deleted here.
const auto* const kListCleanup = ::testing::AddGlobalTestEnvironment(new ListCleanup);

// Built once per test program; the tests only read it.
const sample::RealisticList& List() {
    // Filled on the first call rather than at program start, so a run that needs no list builds
    // none. If building throws, the optional stays empty and the next call tries again.
    static std::optional<sample::RealisticList> built;
    if (!built) {
        sample::SampleOptions options;
        // The group and operator are the fixture's own, so the rows built here belong to the
        // operator the tests read as.
        options.operatorPassword = std::string("datasel-test-pw");
        options.groupId = kGroupNo;
        options.operatorCode = kOperatorLoginCode;
        options.operatorName = std::string(kOperatorName);
        built = sample::BuildRealisticList(ListFolder(), options);
    }
    return *built;
}

class DataListSampleTest : public DataselFixture {
protected:
    // The system definition is pointed at the sample's folders before the connection is opened. A
    // failed assertion here makes GoogleTest skip the test body, so no test runs against an
    // unconnected list.
    void SetUp() override {
        DataselFixture::SetUp();
        list_ = &List();
        db::TSystemDef& sd = db::SystemDef();
        sd.LocalDataDir = list_->systemFolder.string();
        sd.DataPath = (list_->systemFolder / "0001").string();
        ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    }

    // Entry REC of the top level, read by key; nullopt when there is none.
    std::optional<TDataListRec> ByKey(std::int32_t rec, std::int32_t rowNo = 0) {
        // The record is both question and answer: the key fields go in, and the same record comes
        // back holding the entry.
        TDataListRec e;
        e.REC = rec;
        e.ROWNO = rowNo;
        // Row number 0 asks for a top-level entry. A higher one asks for a member of a combined
        // dataset, which shares its parent's REC and is told apart by ROWNO, so the key must also
        // say that it is a member.
        e.GASSAN = rowNo > 0 ? kGassanMember : 0;
        if (!TDataSentakuListCtl(*dm_).GetDataListRecord(TFind::ByKey, e, true)) return std::nullopt;
        return e;
    }
    // Reads REC 1, 2, 3 and so on until the first number without an entry. This relies on numbers
    // without gaps: with entries 1, 2 and 4 it would return two. The comparison with entryCount in
    // the first test guards that.
    std::vector<TDataListRec> Entries() {
        std::vector<TDataListRec> all;
        for (std::int32_t rec = 1;; ++rec) {
            std::optional<TDataListRec> e = ByKey(rec);
            if (!e) return all;
            all.push_back(std::move(*e));
        }
    }
    // A failed read is recorded against the folder but does not stop the test; the caller still
    // gets a record and goes on comparing.
    TDataInfomationRec Info(const std::string& folder) {
        TDataInfomationRec rec;
        EXPECT_TRUE(TDataInfomation(*dm_).ReadIniFile("", folder, rec)) << folder;
        return rec;
    }

    // Goes to the list's database with plain SQL instead of through the data list's reading, so
    // tests can learn what is stored, other groups' rows included, independently of the code they
    // check.
    std::vector<std::vector<std::string>> QueryList(std::string_view sql) {
        return Query((list_->systemFolder / "xraccdef.fdb").string(), sql);
    }

    // Points at the static list inside List(); not owned, and valid for the whole run.
    const sample::RealisticList* list_ = nullptr;
};

// An entry counts as unnamed when its name is empty or is one of the two placeholder texts for a
// free and a new area. The tests use this to skip slots that hold no dataset to compare.
bool Named(const TDataListRec& e) { return !e.ENTTEXT.empty() && e.ENTTEXT != "空き領域" && e.ENTTEXT != "新しい領域"; }

TEST_F(DataListSampleTest, TheListHoldsEveryKindVersionAndSlotAUserSees) {
    const std::vector<TDataListRec> all = Entries();
    ASSERT_GE(all.size(), 60u);
    EXPECT_EQ(static_cast<std::int32_t>(all.size()), list_->entryCount);
    std::set<std::pair<std::int32_t, std::int32_t>> kinds;
    std::set<std::string> versions, names, states;
    int unnamed = 0;
    for (const TDataListRec& e : all) {
        SCOPED_TRACE("REC " + std::to_string(e.REC));
        EXPECT_TRUE(fs::is_directory(e.LocalPath)) << e.LocalPath;
        // Counts empty names only; the two placeholder texts are looked for in names below.
        if (e.ENTTEXT.empty()) ++unnamed;
        names.insert(e.ENTTEXT);
        // Slots without a dataset must not add their type, version or state, or the exact
        // comparison of kinds below would take in values that belong to no dataset.
        if (!Named(e)) continue;
        kinds.insert({e.DATATYPE, e.CODETYPE});
        versions.insert(e.VER_TEXT);
        states.insert(std::string(StatusText(Info(e.LocalPath).STATUS)));
    }
    // Pairs of DATATYPE and CODETYPE. The sets must be equal, so an extra pair fails as well as a
    // missing one: code types 2 to 4 may occur with data type 2 only.
    const std::set<std::pair<std::int32_t, std::int32_t>> everyKind = {{1, 1}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 1}};
    EXPECT_EQ(kinds, everyKind);
    EXPECT_GE(versions.size(), 4u);
    EXPECT_GE(unnamed, 2);
    EXPECT_TRUE(names.count("空き領域"));
    EXPECT_TRUE(names.count("新しい領域"));
    for (const char* state : {"－", "使用中", "データロック中", "破損"}) EXPECT_TRUE(states.count(state)) << state;
}

// Every named entry's folder describes the same dataset as its entry: the
// information file always, the database itself where there is one.
TEST_F(DataListSampleTest, FoldersAndDatabasesAgreeWithTheirEntries) {
    int databases = 0;
    for (const TDataListRec& e : Entries()) {
        if (!Named(e)) continue;
        SCOPED_TRACE("REC " + std::to_string(e.REC));
        // DescribeEntry writes into a copy, so e remains the entry as the list gave it and the two
        // can be compared field by field.
        TDataListRec described = e;
        TDataInfomation::DescribeEntry(Info(e.LocalPath), described);
        EXPECT_EQ(described.ENTTEXT, e.ENTTEXT);
        EXPECT_EQ(described.SHOUGOU, e.SHOUGOU);
        EXPECT_EQ(described.DATACODE, e.DATACODE);
        EXPECT_EQ(described.DATATYPE, e.DATATYPE);
        EXPECT_EQ(described.CODETYPE, e.CODETYPE);
        EXPECT_EQ(described.NENDO, e.NENDO);
        EXPECT_EQ(described.KISHU, e.KISHU);
        EXPECT_EQ(described.KIMATU, e.KIMATU);
        EXPECT_EQ(described.VER_TEXT, e.VER_TEXT);
        // An entry without a database is checked through its information file alone.
        if (!fs::exists(fs::path(e.LocalPath) / "xracc.fdb")) continue;
        ++databases;
        // Each database is opened, read and closed before the next entry's turn, because every
        // pass of the loop uses the same dm_. The assertion stops the test when opening fails,
        // since nothing read after that would be this entry's.
        ASSERT_TRUE(dm_->fnAccDatConnected("", e.LocalPath, false));
        TDataInfomationRec own;
        TDataInfomation(*dm_).GetDataInfoRec(own);
        dm_->AccDatDisconnect(e.LocalPath, false, false);
        EXPECT_EQ(own.SHOUGOU, e.SHOUGOU);
        EXPECT_EQ(own.CODE, e.DATACODE);
        EXPECT_EQ(own.DATAKBN, e.DATATYPE);
        EXPECT_EQ(own.CODEKBN, e.CODETYPE);
        EXPECT_EQ(own.NENDO, e.NENDO);
        EXPECT_EQ(TDataInfomation::VersionText(own), e.VER_TEXT);
        EXPECT_EQ(own.GASSANKBN, e.GASSAN);
    }
    // Keeps the loop from passing on information files alone, should the sample lose its
    // databases.
    EXPECT_GE(databases, 10);
    EXPECT_TRUE(messages_.shown.empty());
}

// The entries in a state, as the list and the information file of the
// folder the program opens show them.
TEST_F(DataListSampleTest, EntriesInAStateReadAsTheProgramSeesThem) {
    struct Case {
        const char* what;
        std::int32_t rec;
        bool workingCopy;  // LocalPath is <data>/%.4d REC, PASNAME the share's
        std::int32_t kyoyuLock;
        std::int32_t shareStatus;  // of the local folder and of the share
        const char* status;        // StatusText of the information
        bool byOther;              // the state belongs to another operator
        // Expected both in the entry and in the information file of its folder.
        std::int32_t updateLock;
    };
    // clang-format off
    const Case cases[] = {
        {"plain corporation",        1, false, 0, 1, "－",            false, 0},
        {"shared, taken out",        7, true,  1, 2, "－",            false, 0},
        {"shared, stored back",      8, true,  0, 1, "－",            false, 0},
        {"locked by another",        9, false, 0, 1, "データロック中", true,  0},
        {"damaged",                 10, false, 0, 1, "破損",          false, 0},
        {"in use elsewhere",        11, false, 0, 1, "使用中",        true,  0},
        {"updating forbidden",      13, false, 0, 1, "－",            false, 1},
    };
    // clang-format on
    const auto rows = QueryList("SELECT OPCODE, OPNAME FROM OPERATOR WHERE GROUPID=10000 AND OPCODE<>10");
    // Exactly one other operator must exist in the group, because the cases marked byOther take
    // their expected code and name from this single row. The SQL spells out the group and the
    // tests' own operator as 10000 and 10, so it must change along with the fixture's values.
    ASSERT_EQ(rows.size(), 1u);
    const std::int32_t otherCode = std::stoi(rows[0][0]);
    const std::string otherName = rows[0][1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TDataListRec> e = ByKey(c.rec);
        ASSERT_TRUE(e);
        ASSERT_TRUE(Named(*e));
        char slot[8];
        // Folder names are REC padded to four digits: 7 gives "0007".
        std::snprintf(slot, sizeof slot, "%.4d", static_cast<int>(c.rec));
        EXPECT_EQ(e->NETDRIVE, c.workingCopy ? 1 : 0);
        EXPECT_EQ(fs::path(e->LocalPath), list_->systemFolder / slot);
        // For REC 7, a working copy, LocalPath is 0007 under the system folder while PASNAME is
        // 0007 under the share folder. For REC 1 both are 0001 under the system folder.
        EXPECT_EQ(fs::path(e->PASNAME), (c.workingCopy ? list_->shareFolder : list_->systemFolder) / slot);
        EXPECT_EQ(e->KYOYULOCK, c.kyoyuLock);
        EXPECT_EQ(e->UPDATE_LOCK, c.updateLock);
        const TDataInfomationRec info = Info(e->LocalPath);
        EXPECT_EQ(StatusText(info.STATUS), c.status);
        EXPECT_EQ(info.UPDATE_LOCK, c.updateLock);
        EXPECT_EQ(info.SHARE_STATUS, c.shareStatus);
        if (c.workingCopy) {
            // The share's own information must carry the same sharing state as the local folder,
            // while its STATUS stays normal.
            const TDataInfomationRec share = Info(e->PASNAME);
            EXPECT_EQ(share.SHARE_STATUS, c.shareStatus);
            EXPECT_EQ(share.STATUS, kStatusNormal);
        }
        if (c.shareStatus == kShareTakenOut) {
            EXPECT_EQ(info.SHARE_OPCODE, kOperatorCode);
            EXPECT_EQ(info.SHARE_OPERATOR, kOperatorName);
        }
        if (c.byOther) {
            // The information file keeps group and operator in one number, group times 10000 plus
            // operator code: group 10000 and code 11 give 100000011. The entry's DATALOCK below
            // holds the bare operator code instead.
            EXPECT_EQ(info.OPCODE, kGroupNo * 10000 + otherCode);
            EXPECT_EQ(info.OPERATOR, otherName);
        }
        // Only a data lock puts an operator in the entry. The dataset in use elsewhere also
        // belongs to the other operator, yet its DATALOCK is 0.
        EXPECT_EQ(e->DATALOCK, info.STATUS == kStatusDataLocked ? otherCode : 0);
        EXPECT_EQ(e->DATA_STATUS, info.STATUS == kStatusDamaged ? 1 : 0);
        // Found again by the folder the program opens.
        TDataListRec byPath;
        // The search folder goes into PASNAME even though it is a LocalPath. For the working
        // copies, REC 7 and 8, the stored PASNAME is the share's folder, so this checks that the
        // local folder leads to the entry too.
        byPath.PASNAME = e->LocalPath;
        ASSERT_TRUE(TDataSentakuListCtl(*dm_).GetDataListRecord(TFind::ByPath, byPath, true));
        EXPECT_EQ(byPath.REC, c.rec);
    }
    // An old version is the one updating is forbidden on.
    EXPECT_LT(ByKey(13)->VER_MAJOR, ByKey(1)->VER_MAJOR);
}

TEST_F(DataListSampleTest, TheCombinedDatasetReadsWithItsMembers) {
    std::optional<TDataListRec> parent;
    for (const TDataListRec& e : Entries())
        if (e.GASSAN == 1) parent = e;
    ASSERT_TRUE(parent);
    TDataSentakuRec whole;
    // Starts from the parent's folder and returns the parent together with its members in one
    // record.
    ASSERT_EQ(TDataSentakuListCtl(*dm_).GetSharedDataRecord(parent->LocalPath, whole), 1);
    ASSERT_EQ(whole.ChildCount, 2);
    std::set<std::string> companies;
    for (const TDataListRec& m : whole.Children) {
        SCOPED_TRACE(m.ROWNO);
        EXPECT_EQ(m.REC, parent->REC);
        EXPECT_TRUE(m.IsMember());
        // Members live in folders directly below the parent's folder.
        EXPECT_EQ(fs::path(m.LocalPath).parent_path(), fs::path(parent->LocalPath));
        EXPECT_TRUE(fs::exists(fs::path(m.LocalPath) / "xracc.fdb"));
        EXPECT_EQ(Info(m.LocalPath).SHOUGOU, m.SHOUGOU);
        companies.insert(m.SHOUGOU);
        // Reads the member a second way, by its own key, and must arrive at the same folder.
        const std::optional<TDataListRec> again = ByKey(m.REC, m.ROWNO);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->PASNAME, m.PASNAME);
    }
    // A set drops duplicates, so two entries here mean the members are two different companies.
    EXPECT_EQ(companies.size(), 2u);
    EXPECT_EQ(Info(parent->LocalPath).GASSANKBN, 1);
}

TEST_F(DataListSampleTest, AnotherGroupsRowsNeverShow) {
    const auto other = QueryList("SELECT PASNAME FROM DATALIST WHERE GROUPID<>10000");
    // Without rows of another group the loop below would check nothing and still pass. The members
    // further down are guarded the same way.
    ASSERT_FALSE(other.empty());
    for (const auto& row : other) {
        SCOPED_TRACE(row[0]);
        // Shows that the folder is really there, so the failed search below comes from the group
        // and not from a missing dataset.
        ASSERT_TRUE(fs::exists(fs::path(row[0]) / "xracc.ini"));
        TDataListRec e;
        e.PASNAME = row[0];
        EXPECT_FALSE(TDataSentakuListCtl(*dm_).GetDataListRecord(TFind::ByPath, e, true));
    }
    for (const TDataListRec& e : Entries()) EXPECT_EQ(e.ENTTEXT.find("他グループ"), std::string::npos) << e.REC;
    // The other group's member has the key of one of this group's members:
    // the key reads this group's.
    const auto otherMembers = QueryList("SELECT REC, ROWNO, PASNAME FROM CHILD_DATALIST WHERE GROUPID<>10000");
    ASSERT_FALSE(otherMembers.empty());
    for (const auto& row : otherMembers) {
        const std::optional<TDataListRec> m = ByKey(std::stoi(row[0]), std::stoi(row[1]));
        ASSERT_TRUE(m);
        EXPECT_NE(m->PASNAME, row[2]);
        EXPECT_TRUE(fs::exists(fs::path(m->PASNAME) / "xracc.fdb"));
    }
}

// The tuple holds references into e, so it must not outlive the record; the test compares two of
// them within one expression. A field added to the record is compared only once it is listed here
// too.
auto Fields(const TDataListRec& e) {
    return std::tie(e.REC, e.ROWNO, e.GROUPID, e.DATACODE, e.ENTTEXT, e.SHOUGOU, e.NENDO, e.PeriodText, e.KISHU,
                    e.KIMATU, e.NETDRIVE, e.PASNAME, e.LocalPath, e.DATATYPE, e.CODETYPE, e.DATALOCK, e.KYOYULOCK,
                    e.TANTOU, e.VER_MAJOR, e.VER_MINOR1, e.VER_MINOR2, e.VER_TEXT, e.UPDATE_LOCK, e.GASSAN, e.DispName,
                    e.DATA_STATUS, e.YOBI1, e.YOBI2, e.YOBI3);
}

// A list read with the display conditions as its keep-only rule holds
// exactly the entries the conditions select from the whole list, each
// read whole, for every kind of condition and with the folder sort, which
// sorts what was kept.
TEST_F(DataListSampleTest, AListReadWithItsConditionsKeepsWhatTheConditionsSelectWhole) {
    // Each read uses a new list control, so no condition carries over from one case to the next.
    // An empty optional reads the whole list.
    const auto read = [&](const std::optional<TDataListConditions>& keepOnly, int sortKind) {
        TDataSentakuListCtl list(*dm_);
        list.SetKeepOnly(keepOnly);
        EXPECT_TRUE(list.Execute(0, sortKind, "", false));
        return list.TakeParents();
    };
    const TDataSentakuRecArray whole = read(std::nullopt, 1);
    // Values of the conditions taken from a named entry with a person in
    // charge, so that each condition keeps some entries and leaves others.
    const auto model = std::find_if(whole.begin(), whole.end(),
                                    [](const TDataSentakuRec& p) { return Named(p.Rec) && !p.Rec.TANTOU.IsNull(); });
    ASSERT_NE(model, whole.end());
    // Refers into whole, which stays unchanged until the test ends.
    const TDataListRec& m = model->Rec;
    const auto base = [] {
        TDataListConditions c;
        c.GroupId = kGroupNo;
        return c;
    };
    std::vector<std::pair<std::string, TDataListConditions>> cases;
    // Each change is applied at once to a fresh base, so a case holds the group and its own
    // condition only, and conditions never add up across cases.
    const auto add = [&](std::string what, auto change) {
        TDataListConditions c = base();
        change(c);
        cases.emplace_back(std::move(what), std::move(c));
    };
    add("none", [](TDataListConditions&) {});
    add("named", [](TDataListConditions& c) { c.ListKind = TListKind::Named; });
    add("unnamed", [](TDataListConditions& c) { c.ListKind = TListKind::Unnamed; });
    add("taken out hidden", [](TDataListConditions& c) { c.HideTakenOut = true; });
    add("fiscal term", [&](TDataListConditions& c) { c.Nendo = m.NENDO; });
    add("company", [&](TDataListConditions& c) { c.Shougou = m.SHOUGOU; });
    add("corporations", [](TDataListConditions& c) { c.DataType = kDataTypeCorporations; });
    add("type and code type", [](TDataListConditions& c) {
        c.DataType = 2;
        c.CodeType = 3;
    });
    // The cut is in bytes, not characters: in UTF-8 six bytes are two kana or kanji, so the text
    // does not end inside such a character.
    add("name", [&](TDataListConditions& c) { c.Name = m.ENTTEXT.substr(0, 6); });
    add("person in charge", [&](TDataListConditions& c) { c.Tantou = m.TANTOU.IntegerOr(0); });
    add("version at least", [&](TDataListConditions& c) {
        c.VersionRule = TVersionRule::AtLeast;
        // Major 5 and minor 2 would give "5.2".
        c.VersionText = std::to_string(m.VER_MAJOR) + "." + std::to_string(m.VER_MINOR1);
    });
    add("major version", [&](TDataListConditions& c) {
        c.VersionRule = TVersionRule::Major;
        c.VersionText = std::to_string(m.VER_MAJOR);
    });
    add("code", [&](TDataListConditions& c) { c.Code = m.DATACODE.substr(0, 2); });
    add("another group", [](TDataListConditions& c) { c.GroupId = kGroupNo + 1; });

    int narrowed = 0;
    for (const int sortKind : {1, 5}) {
        // The whole list is read again for the folder sort, because the records are compared
        // position by position and the selection must start from the same order.
        const TDataSentakuRecArray all = sortKind == 1 ? whole : read(std::nullopt, sortKind);
        for (const auto& [what, conditions] : cases) {
            SCOPED_TRACE(what + ", sort kind " + std::to_string(sortKind));
            // Selects from a copy, so that all is intact for the next case.
            const TDataListArray selected = SelectDataList(TDataSentakuRecArray(all), conditions, 0, false);
            const TDataSentakuRecArray kept = read(conditions, sortKind);
            // The loop indexes both lists by the size of kept, so differing sizes must end the
            // test here.
            ASSERT_EQ(kept.size(), selected.size());
            for (std::size_t i = 0; i < kept.size(); ++i)
                EXPECT_TRUE(Fields(kept[i].Rec) == Fields(selected[i])) << "REC " << selected[i].REC;
            // Counts a case only when it keeps some entries and drops others, which shows that its
            // condition took effect and did not just match everything or nothing.
            if (!selected.empty() && selected.size() < all.size()) ++narrowed;
        }
    }
    // Every condition but "none" and the other group narrows the list.
    EXPECT_EQ(narrowed, 2 * (static_cast<int>(cases.size()) - 2));
}

// A realistic list of its own, which the refresh rewrites.
class RealisticListRefreshTest : public DataselFixture {
protected:
    // Builds a new list for each test in a folder of its own, so rewriting it cannot disturb the
    // list the read-only tests share.
    void SetUp() override {
        DataselFixture::SetUp();
        folder_ = fs::path(RENDO_TEST_TMP) / ("samplelist-refresh-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an interrupted run could have this very
        // name.
        fs::remove_all(folder_);
        sample::SampleOptions options;
        options.operatorPassword = std::string("datasel-test-pw");
        options.groupId = kGroupNo;
        options.operatorCode = kOperatorLoginCode;
        options.operatorName = std::string(kOperatorName);
        list_ = sample::BuildRealisticList(folder_, options);
        db::TSystemDef& sd = db::SystemDef();
        sd.LocalDataDir = list_.systemFolder.string();
        sd.DataPath = (list_.systemFolder / "0001").string();
        ASSERT_TRUE(dm_->fnAccDefConnected("", true));
    }
    // The base fixture, which supplies dm_, is torn down first; the folder its connection was
    // opened on is removed after that.
    void TearDown() override {
        DataselFixture::TearDown();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::string SystemDatabase() const { return (list_.systemFolder / "xraccdef.fdb").string(); }

    fs::path folder_;
    sample::RealisticList list_;
};

// The shared server's list names the shared datasets by their share
// folders. Refreshing the list on this computer rewrites each working
// copy's row there with what its dataset says, except the sharing state the
// server's list does not keep; a row no working copy names stays as it was.
TEST_F(RealisticListRefreshTest, TheRefreshKeepsTheSharedServersRowsOfItsWorkingCopiesInStep) {
    TDataSentakuListCtl list(*dm_);
    ASSERT_TRUE(list.Execute(0, 1, "", false));
    // Copies of the records as they stood before the refresh, kept to compare with afterwards.
    // Only working copies whose local folder has a database are taken.
    std::vector<TDataListRec> copies;
    for (const TDataSentakuRec& p : list.Parents())
        if (p.Rec.NETDRIVE == 1 && fs::exists(fs::path(p.Rec.LocalPath) / "xracc.fdb")) copies.push_back(p.Rec);
    ASSERT_GE(copies.size(), 2u);
    const std::string elsewhere = (list_.shareFolder / "0099").string();
    // The server's list keeps the drive of a folder that has one ("Z:").
    const auto drive = [](const std::string& folder) {
        // "Z:/data/0007" gives "Z:", while a path such as "/tmp/share/0007" has no drive and gives
        // an empty string.
        return folder.size() >= 2 && folder[1] == ':' ? folder.substr(0, 2) : std::string();
    };
    // Numbers the server's rows from 1, independently of the entries' own REC; the checks below
    // find a server row by its folder. The row that no working copy names takes 99, clear of
    // these.
    std::int32_t rec = 0;
    for (const TDataListRec& c : copies) {
        // Name, company, term and code are deliberately outdated, so a row the refresh passes over
        // is recognised by them.
        Exec(SystemDatabase(),
             "INSERT INTO SERVERDATALIST (REC, GROUPID, DRIVELETTER, PASNAME, ENTTEXT, SHOUGOU, NENDO, DATACODE) "
             "VALUES (" +
                 std::to_string(++rec) + ", 10000, '" + drive(c.PASNAME) + "', '" + c.PASNAME +
                 "', '古い名前', '古い会社', 0, 'X')");
    }
    Exec(SystemDatabase(),
         "INSERT INTO SERVERDATALIST (REC, GROUPID, DRIVELETTER, PASNAME, ENTTEXT, SHOUGOU, NENDO, DATACODE) "
         "VALUES (99, 10000, '" +
             drive(elsewhere) + "', '" + elsewhere + "', '古い名前', '古い会社', 0, 'X')");

    TDataSentakuRecArray rows = list.Parents();
    ASSERT_TRUE(RefreshDataList(*dm_, list, rows, nullptr));
    for (const TDataListRec& c : copies) {
        SCOPED_TRACE(c.PASNAME);
        const auto entry = Query(SystemDatabase(),
                                 "SELECT ENTTEXT, SHOUGOU, NENDO, DATACODE, VER_TEXT FROM DATALIST "
                                 "WHERE GROUPID=10000 AND REC=" +
                                     std::to_string(c.REC));
        const auto server = Query(SystemDatabase(),
                                  "SELECT ENTTEXT, SHOUGOU, NENDO, DATACODE, VER_TEXT FROM "
                                  "SERVERDATALIST WHERE PASNAME='" +
                                      c.PASNAME + "'");
        ASSERT_EQ(entry.size(), 1u);
        // Compares complete results, so it also requires exactly one server row for the folder,
        // equal in all five columns.
        EXPECT_EQ(server, entry);
        // Agreement alone would also hold if the outdated values had been carried into this
        // computer's list, so the company is checked against the old text and then against the
        // information file.
        EXPECT_NE(entry[0][1], "古い会社");
        TDataInfomationRec info;
        ASSERT_TRUE(TDataInfomation(*dm_).ReadIniFile("", c.LocalPath, info));
        EXPECT_EQ(entry[0][1], info.SHOUGOU);
        // Still this computer's working copy, as it was.
        EXPECT_EQ(Query(SystemDatabase(), "SELECT NETDRIVE, KYOYULOCK FROM DATALIST WHERE GROUPID=10000 AND REC=" +
                                              std::to_string(c.REC)),
                  (std::vector<std::vector<std::string>>{{"1", std::to_string(c.KYOYULOCK)}}));
    }
    EXPECT_EQ(Query(SystemDatabase(),
                    "SELECT ENTTEXT, SHOUGOU, NENDO, DATACODE FROM SERVERDATALIST WHERE PASNAME='" + elsewhere + "'"),
              (std::vector<std::vector<std::string>>{{"古い名前", "古い会社", "0", "X"}}));
    // The streamed text is evaluated only when the expectation fails, which is when shown has a
    // first message; front() is therefore not called on an empty list.
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text << messages_.shown.front().detail;
}

}  // namespace
}  // namespace rendo::datasel::testing

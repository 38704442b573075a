// ctest-labels: db steps
// Storing a shared working copy back and fetching it, stopped at every
// step: a child process runs the store or the fetch on this test's books
// and ends itself outright (as a kill would) at step N, for N = 1, 2, ...
// until it runs through. After each stop both copies are whole (every
// database opens and holds one side's books), a share still marked pasting
// is refused by a fetch, and the next run completes the store or the fetch
// with nothing of the copy's own left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DataselFixture.h"
#include "TestChild.h"
#include "datasel/DataListRec.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/DataselMessages.h"
#include "datasel/ShareCopy.h"
#include "platform/IniFile.h"
#include "platform/OsCalls.h"

namespace rendo::datasel::testing {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// The child's exit status when it stopped itself at its step.
constexpr int kStopped = 86;

enum class TKind { Store, Fetch };

struct TStepsCase {
    const char* name;
    TKind kind;
    bool combined;
};

void PrintTo(const TStepsCase& c, std::ostream* os) { *os << c.name; }

int stopAt = 0;
int reached = 0;
void StopAtStep(std::string_view) {
    if (++reached == stopAt) std::_Exit(kStopped);
}

// The books' company names on each side, so that a look tells which side's
// books a file holds.
constexpr const char* kLocalNew = "手元の新しい帳簿";
constexpr const char* kShareOld = "共有の古い帳簿";
constexpr const char* kLocalMember = "手元の支店";
constexpr const char* kShareOldMember = "共有の古い支店";
constexpr const char* kShared = "共有の帳簿";
constexpr const char* kSharedMember = "共有の支店";
constexpr const char* kLocalOld = "手元の古い帳簿";
constexpr const char* kLocalOldMember = "手元の古い支店";
constexpr const char* kOtherComputer = "別のコンピュータの写し";

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string InformationText(std::int32_t status, std::int32_t shareStatus, std::string_view name, bool combined) {
    return "[DATASTS]\r\nSTATUS=" + std::to_string(status) + "\r\nSHARE_STATUS=" + std::to_string(shareStatus) +
           "\r\n[DATAINFO]\r\nDATALISTNAME=" + std::string(name) + "\r\nGASSANKBN=" + (combined ? "1" : "0") + "\r\n";
}

class ShareStepsTest : public DataselFixture, public ::testing::WithParamInterface<TStepsCase> {
protected:
    fs::path Share() const { return Folder() / "nas" / "0001"; }
    fs::path Local() const { return DataFolder(0); }
    fs::path Other() const { return Folder() / "other" / "0001"; }
    fs::path Snapshot() const { return Folder() / "snapshot"; }

    std::string Company(const fs::path& folder) {
        const Rows rows = Query((folder / "xracc.fdb").string(), "SELECT SHOUGOU FROM ACCDEF1 WHERE REC=1");
        return rows.empty() ? std::string() : rows[0][0];
    }
    void SetCompany(const fs::path& folder, std::string_view name) {
        Exec((folder / "xracc.fdb").string(), "UPDATE ACCDEF1 SET SHOUGOU='" + std::string(name) + "' WHERE REC=1");
    }
    void Books(const fs::path& from, const fs::path& folder, std::string_view company) {
        fs::create_directories(folder);
        CopyOver(from, folder / "xracc.fdb");
        SetCompany(folder, company);
    }
    platform::TIniFile Information(const fs::path& folder) { return platform::TIniFile(folder / "xracc.ini"); }

    // Both sides as the case starts, made once and kept under snapshot/.
    void MakeSnapshot(const TStepsCase& c) {
        const fs::path corporation = Folder() / "corporation.fdb";
        const fs::path medical = Folder() / "medical.fdb";
        fs::copy_file(Local() / "xracc.fdb", corporation);
        fs::copy_file(fs::path(DataFolder(1)) / "xracc.fdb", medical);
        const fs::path share = Snapshot() / "share";
        const fs::path local = Snapshot() / "local";
        if (c.kind == TKind::Store) {
            Books(corporation, local, kLocalNew);
            Books(corporation, share, kShareOld);
            WriteBytes(local / "xracc.ini", InformationText(kStatusNormal, kShareTakenOut, "共有", c.combined));
            WriteBytes(share / "xracc.ini", InformationText(kStatusNormal, kShareTakenOut, "共有", c.combined));
            if (c.combined) {
                Books(medical, local / "0003", kLocalMember);
                Books(medical, share / "0003", kShareOldMember);
                // A member the working copy no longer has: it goes.
                Books(medical, share / "0009", kShareOldMember);
            }
        } else {
            Books(corporation, share, kShared);
            Books(corporation, local, kLocalOld);
            WriteBytes(share / "xracc.ini", InformationText(kStatusNormal, kShareFree, "共有", c.combined));
            if (c.combined) {
                Books(medical, share / "0004", kSharedMember);
                WriteBytes(share / "0004" / "xracc.ini", "[DATAINFO]\r\nDATALISTNAME=支店\r\n");
                // A member of the old working copy that the share no longer has.
                Books(medical, local / "0007", kLocalOldMember);
            }
        }
        Books(corporation, Other(), kOtherComputer);
    }

    // The case's starting state, made again from the snapshot.
    void Restore(const TStepsCase& c) {
        fs::remove_all(Share());
        fs::remove_all(Local());
        fs::create_directories(Share().parent_path());
        fs::copy(Snapshot() / "share", Share(), fs::copy_options::recursive);
        fs::copy(Snapshot() / "local", Local(), fs::copy_options::recursive);
        const bool store = c.kind == TKind::Store;
        ExecSystem("UPDATE DATALIST SET PASNAME='" + Share().string() + "', NETDRIVE=1, KYOYULOCK=" +
                   (store ? "1" : "0") + ", GASSAN=" + (c.combined ? "1" : "0") + " WHERE REC=1");
        ExecSystem("DELETE FROM CHILD_DATALIST WHERE REC=1");
        if (store && c.combined) {
            ExecSystem(
                "INSERT INTO CHILD_DATALIST (REC, ROWNO, GROUPID, PASNAME, NETDRIVE, KYOYULOCK, GASSAN) "
                "VALUES (1, 1, 10000, '" +
                (Share() / "0003").string() + "', 1, 1, 10)");
        }
    }

    int RunChild(const TStepsCase& c, int step) {
        return test::RunTestChild("ShareStepsChild.RunsToItsStep",
                                  {c.kind == TKind::Store ? "store" : "fetch", std::to_string(step), SystemFolder(),
                                   Local().string(), (Folder() / "child").string()});
    }

    std::string Taken(std::string_view where) {
        const Rows rows = QuerySystem("SELECT KYOYULOCK FROM " + std::string(where));
        return rows.empty() ? std::string("none") : rows[0][0];
    }

    // Entries of the copy's own (temporaries, staged and kept folders).
    static std::vector<std::string> WorkEntries(const fs::path& folder) {
        std::vector<std::string> found;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (IsShareWorkName(it->path().filename().string())) found.push_back(it->path().string());
        return found;
    }

    void CheckStoreStopped(const TStepsCase& c) {
        ASSERT_TRUE(dm_->fnAccDefConnected("", true));
        // The working copy is never touched by a store.
        EXPECT_EQ(Company(Local()), kLocalNew);
        if (c.combined) {
            EXPECT_EQ(Company(Local() / "0003"), kLocalMember);
        }
        // Each file of the share is one side's, whole.
        const std::string shared = Company(Share());
        EXPECT_TRUE(shared == kShareOld || shared == kLocalNew) << shared;
        const bool pasting = Information(Share()).ReadInteger("DATASTS", "STATUS", 0) == kStatusPasting;
        if (c.combined && !fs::exists(Share() / "0003")) {
            // Between its two renames the old member waits under its kept
            // name, with the share marked pasting.
            EXPECT_TRUE(pasting);
            bool kept = false;
            for (const auto& e : fs::directory_iterator(Share())) {
                const std::string name = e.path().filename().string();
                kept = kept || (name.starts_with(".0003.") && name.ends_with(".old"));
            }
            EXPECT_TRUE(kept);
        } else if (c.combined) {
            const std::string member = Company(Share() / "0003");
            EXPECT_TRUE(member == kShareOldMember || member == kLocalMember) << member;
            if (!pasting) {
                EXPECT_EQ(member, kLocalMember);
                EXPECT_FALSE(fs::exists(Share() / "0009"));
            }
        }
        // Marked whole only when it is.
        if (!pasting) {
            EXPECT_EQ(shared, kLocalNew);
        }
        if (pasting) {
            // Another computer's fetch meanwhile is refused and leaves its
            // working copy alone.
            TDataSentakuListCtl list(*dm_);
            TDataSentakuRec entry;
            ASSERT_EQ(list.GetSharedDataRecord(Local().string(), entry), 1);
            entry.Rec.LocalPath = Other().string();
            messages_.shown.clear();
            EXPECT_EQ(list.KyoyuDataDown(entry, true), -1);
            ASSERT_FALSE(messages_.shown.empty());
            EXPECT_EQ(messages_.shown.back().text, msg::kSharePasting);
            EXPECT_EQ(Company(Other()), kOtherComputer);
            EXPECT_EQ(Taken("DATALIST WHERE REC=1"), "1");
        }
        // The next run stores it again while it is still taken out.
        if (Taken("DATALIST WHERE REC=1") == "1") {
            TDataSentakuListCtl list(*dm_);
            TDataSentakuRec entry;
            ASSERT_EQ(list.GetSharedDataRecord(Local().string(), entry), 1);
            EXPECT_EQ(list.KyoyuDataUp(entry, true), 1);
        }
        EXPECT_EQ(Company(Share()), kLocalNew);
        EXPECT_EQ(Taken("DATALIST WHERE REC=1"), "0");
        if (c.combined) {
            EXPECT_EQ(Company(Share() / "0003"), kLocalMember);
            EXPECT_FALSE(fs::exists(Share() / "0009"));
            EXPECT_EQ(Taken("CHILD_DATALIST WHERE REC=1 AND ROWNO=1"), "0");
        }
        for (const fs::path& folder : {Share(), Local()}) {
            const platform::TIniFile ini = Information(folder);
            EXPECT_EQ(ini.ReadInteger("DATASTS", "STATUS", 0), kStatusNormal) << folder;
            EXPECT_EQ(ini.ReadInteger("DATASTS", "SHARE_STATUS", 0), kShareFree) << folder;
        }
        EXPECT_EQ(WorkEntries(Share()), std::vector<std::string>{});
        EXPECT_EQ(WorkEntries(Local()), std::vector<std::string>{});
    }

    void CheckFetchStopped(const TStepsCase& c) {
        ASSERT_TRUE(dm_->fnAccDefConnected("", true));
        // The share is never changed by a fetch but for its taken-out mark.
        EXPECT_EQ(Company(Share()), kShared);
        if (c.combined) {
            EXPECT_EQ(Company(Share() / "0004"), kSharedMember);
        }
        const std::string local = Company(Local());
        EXPECT_TRUE(local == kLocalOld || local == kShared) << local;
        if (c.combined && fs::exists(Local() / "0007")) {
            EXPECT_EQ(Company(Local() / "0007"), kLocalOldMember);
        }
        if (c.combined && fs::exists(Local() / "0004")) {
            EXPECT_EQ(Company(Local() / "0004"), kSharedMember);
        }
        // Taken out only when the working copy is whole.
        const bool taken = Taken("DATALIST WHERE REC=1") == "1";
        if (taken) {
            EXPECT_EQ(local, kShared);
            if (c.combined) {
                EXPECT_FALSE(fs::exists(Local() / "0007"));
                EXPECT_TRUE(fs::exists(Local() / "0004"));
            }
        } else {
            // The next run fetches again.
            TDataSentakuListCtl list(*dm_);
            TDataSentakuRec entry;
            ASSERT_EQ(list.GetSharedDataRecord(Local().string(), entry), 1);
            EXPECT_EQ(list.KyoyuDataDown(entry, true), 1);
        }
        EXPECT_EQ(Company(Local()), kShared);
        EXPECT_EQ(Taken("DATALIST WHERE REC=1"), "1");
        if (c.combined) {
            EXPECT_EQ(Company(Local() / "0004"), kSharedMember);
            EXPECT_FALSE(fs::exists(Local() / "0007"));
            EXPECT_EQ(Taken("CHILD_DATALIST WHERE REC=1 AND ROWNO=1"), "1");
        }
        const platform::TIniFile ini = Information(Local());
        EXPECT_EQ(ini.ReadInteger("DATASTS", "STATUS", 0), kStatusNormal);
        EXPECT_EQ(ini.ReadInteger("DATASTS", "SHARE_STATUS", 0), kShareTakenOut);
        EXPECT_EQ(WorkEntries(Local()), std::vector<std::string>{});
    }
};

TEST_P(ShareStepsTest, BothCopiesStayWholeAndTheNextRunCompletes) {
    if (test::TestChildArguments()) GTEST_SKIP() << "the child process";
    const TStepsCase& c = GetParam();
    MakeSnapshot(c);
    int step = 1;
    for (;; ++step) {
        SCOPED_TRACE("stopped at step " + std::to_string(step));
        Restore(c);
        // The child's engine opens the system database only when this
        // process has it closed.
        if (dm_->IBDatabaseDEF.Connected()) dm_->IBDatabaseDEF.Close();
        const int status = RunChild(c, step);
        if (status == 0) break;
        ASSERT_EQ(status, kStopped);
        if (c.kind == TKind::Store) {
            CheckStoreStopped(c);
        } else {
            CheckFetchStopped(c);
        }
        if (HasFatalFailure() || step > 60) break;
    }
    RecordProperty("steps", step - 1);
    // The run that went through all of them is a whole store or fetch.
    EXPECT_GE(step, c.combined ? 8 : 4);
    if (c.kind == TKind::Store) {
        CheckStoreStopped(c);
    } else {
        CheckFetchStopped(c);
        // Taken out on the share too, its last step.
        EXPECT_EQ(Information(Share()).ReadInteger("DATASTS", "SHARE_STATUS", 0), kShareTakenOut);
    }
}

const TStepsCase kCases[] = {
    {"StoreOfAPlainDataset", TKind::Store, false},
    {"StoreOfACombinedDataset", TKind::Store, true},
    {"FetchOfAPlainDataset", TKind::Fetch, false},
    {"FetchOfACombinedDataset", TKind::Fetch, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, ShareStepsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs only as the child of ShareStepsTest: the store or the fetch of the
// working copy named by its arguments, on its parent's books, ended at the
// step given.
TEST(ShareStepsChild, RunsToItsStep) {
    const std::optional<std::vector<std::string>> args = test::TestChildArguments();
    if (!args) GTEST_SKIP() << "runs as the child of ShareStepsTest";
    ASSERT_EQ(args->size(), 5u);
    const std::string& kind = (*args)[0];
    stopAt = std::stoi((*args)[1]);
    RecordingMessages messages;
    const std::unique_ptr<db::TDM> dm =
        ConfigureForBooks(platform::PathFromUtf8((*args)[2]), (*args)[3], platform::PathFromUtf8((*args)[4]), messages);
    ASSERT_TRUE(dm->fnAccDefConnected("", true));
    TDataSentakuListCtl list(*dm);
    TDataSentakuRec entry;
    ASSERT_EQ(list.GetSharedDataRecord((*args)[3], entry), 1);
    SetShareStepHook(StopAtStep);
    const int result = kind == "store" ? list.KyoyuDataUp(entry, true) : list.KyoyuDataDown(entry, true);
    SetShareStepHook(nullptr);
    EXPECT_EQ(result, 1);
    dm->IBDatabaseDEF.Close();
    db::SetMessageService(nullptr);
}

}  // namespace
}  // namespace rendo::datasel::testing

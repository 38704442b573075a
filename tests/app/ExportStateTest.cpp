// ctest-labels: e2e db
// The dataset's state around a run of rendo-export that does not end
// normally: killed (kill -9), ended by a signal, or refused for a state
// that an earlier abnormal end left behind; and a dataset the user may not
// write, which is not damaged.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ExportFixture.h"
#include "db/fb/IBDatabase.h"
#include "app/HeadlessExport.h"
#include "platform/OsCalls.h"
#include "platform/ProcessIdentity.h"
#include "platform/ReplaceFile.h"
#include "platform/TerminationSignals.h"

namespace rendo::app::testing {
namespace {

namespace fs = std::filesystem;

class ExportStateTest : public ExportFixture {
protected:
    fs::path InfoFile() const { return fs::path(Dataset(kCorporation)) / "xracc.ini"; }
    std::string Info() const { return ReadFile(InfoFile()); }
    bool InUse() const { return Info().find("STATUS=2") != std::string::npos; }
    std::vector<std::string> Listing(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A run killed while it has the dataset open leaves it "in use"; the next
// run sees that the process that set it is gone, clears the state with a
// notice and exports. It also removes the temporary files of ours that a
// killed run leaves, and nothing else.
TEST_F(ExportStateTest, KilledRunsStateAndTemporariesAreClearedByTheNextRun) {
    // On a busy machine the small export may finish between the check that
    // the dataset is in use and the kill (or be killed only after it set the
    // state back); such a run was not killed while in use and is made again.
    TRunResult killed;
    for (int attempt = 0; attempt < 5; ++attempt) {
        killed = ExportSignalled(
            kCorporation, {"--no-equity"}, [this] { return InUse(); }, kKill);
        if (killed.ExitStatus != 0 && InUse()) break;
    }
    ASSERT_EQ(killed.ExitStatus, -1) << killed.Stderr;
    ASSERT_TRUE(InUse()) << Info();

    const fs::path out = Output().parent_path();
    WriteFile(out / ".rc.xml.0123456789abcdef.tmp", "half");
    WriteFile(out / ".rc.xml.keep", "not ours");
    WriteFile(out / ".other.xml.0123456789abcdef.tmp", "another file's");
    std::vector<std::string> kept = {".other.xml.0123456789abcdef.tmp", ".rc.xml.keep", "rc.xml"};
#ifndef _WIN32
    // (On Windows the folder's access list keeps other users out: a
    // temporary of ours by name there is the user's own.)
    WriteFile(out / ".rc.xml.fedcba9876543210.tmp", "another user's");
    ASSERT_EQ(::chown((out / ".rc.xml.fedcba9876543210.tmp").c_str(), 65534, 65534), 0);
    kept.insert(kept.begin() + 1, ".rc.xml.fedcba9876543210.tmp");
#endif
    WriteFile(WorkFolder() / "rendo-export-server.ini", "[SERVER]\nPASSWORD=secret\n");

    const TRunResult r = Export(kCorporation, {"--no-equity"});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_NE(r.Stderr.find("前回の異常終了で残ったデータの状態（使用中）をクリアしました。"), std::string::npos)
        << r.Stderr;
    EXPECT_NE(Info().find("STATUS=1"), std::string::npos) << Info();
    EXPECT_EQ(Info().find("RENDOOWNER"), std::string::npos) << Info();
    EXPECT_EQ(Listing(out), kept);
    EXPECT_FALSE(fs::exists(WorkFolder() / "rendo-export-server.ini"));
}

class ExportSignalTest : public ExportStateTest, public ::testing::WithParamInterface<int> {};

// The requests to stop a program gets, by the name the program reports: on
// Windows the console's Ctrl+C and Ctrl+Break (the runner sends SIGTERM as
// Ctrl+C there, and the system has no hangup).
std::string SignalName(int signal) {
#ifdef _WIN32
    return signal == SIGINT ? "SIGINT" : "SIGBREAK";
#else
    return signal == SIGHUP ? "SIGHUP" : signal == SIGINT ? "SIGINT" : "SIGTERM";
#endif
}

// A signal that asks the program to stop ends the run with status 2, the
// dataset's state back to normal and nothing written. The signal may come
// only once the file is in place (the small books export within a few
// milliseconds of being opened), or even after the run has ended: the run
// then ends on its own with the status of a written file. Either way the output is wholly the run's with
// status 0, or untouched with status 2.
TEST_P(ExportSignalTest, EndsTheRunWithTheStateSetBack) {
#ifdef _WIN32
    if (GetParam() == SIGBREAK && UnderWine())
        GTEST_SKIP() << "Wine delivers no Ctrl+Break to a program (GenerateConsoleCtrlEvent sends only Ctrl+C there)";
#endif
    WriteFile(Output(), "previous");
    // A folder without its information file gets one from a short open and
    // close before the run's own open; the signal is meant for the latter.
    WriteFile(InfoFile(), "[DATASTS]\r\nSTATUS=1\r\n");
    const TRunResult r = ExportSignalled(
        kCorporation, {"--no-equity"}, [this] { return InUse(); }, GetParam());
    const std::string name = SignalName(GetParam());
    if (r.ExitStatus == 0) {
        // The signal came once the file was in place, or after the run had
        // ended: never a stop reported beside a written file.
        EXPECT_EQ(r.Stderr.find("中間ファイルの作成を中止しました"), std::string::npos) << r.Stderr;
        const std::string written = ReadFile(Output());
        EXPECT_EQ(written.rfind("<?xml", 0), 0u);
        EXPECT_NE(written.find("</REPORT>"), std::string::npos);
    } else {
        ASSERT_EQ(r.ExitStatus, 2) << r.Stderr;
        EXPECT_NE(r.Stderr.find("終了の要求(" + name +
                                ")を受けたため、中間ファイルの作成を中止しました。\n"
                                "使用中にしたデータの状態は元に戻しました。"),
                  std::string::npos)
            << r.Stderr;
        EXPECT_EQ(ReadFile(Output()), "previous");
    }
    EXPECT_NE(Info().find("STATUS=1"), std::string::npos) << Info();
    EXPECT_EQ(Info().find("RENDOOWNER"), std::string::npos) << Info();
    EXPECT_EQ(Listing(Output().parent_path()), std::vector<std::string>{"rc.xml"});
}

// The handler tells the two cases apart by the file at the output: the one
// from before the run (or none) means stop, another one means the run's
// file is in place and the run goes on to its normal end.
TEST_F(ExportStateTest, SignalAfterTheFileIsInPlaceLetsTheRunEnd) {
    THeadlessOptions options;
    options.Output = platform::Utf8FromPath(Output());
    const TOutputBefore none = OutputBeforeRun(Output());
    EXPECT_FALSE(none.Existed);
    EXPECT_EQ(EndOnSignal(SIGTERM, options, none), kExitFailed);

    WriteFile(Output(), "previous");
    const TOutputBefore before = OutputBeforeRun(Output());
    EXPECT_EQ(EndOnSignal(SIGTERM, options, before), kExitFailed);
    platform::ReplaceFile(Output(), "<?xml?>");
    EXPECT_EQ(EndOnSignal(SIGTERM, options, before), platform::kCarryOn);
#ifdef _WIN32
    EXPECT_EQ(EndOnSignal(SIGBREAK, options, none), platform::kCarryOn);
#else
    EXPECT_EQ(EndOnSignal(SIGHUP, options, none), platform::kCarryOn);
#endif
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(Signals, ExportSignalTest, ::testing::Values(SIGINT, SIGBREAK), [](const auto& info) {
    return std::string(info.param == SIGINT ? "Interrupt" : "Break");
});
#else
INSTANTIATE_TEST_SUITE_P(Signals, ExportSignalTest, ::testing::Values(SIGHUP, SIGTERM, SIGINT), [](const auto& info) {
    return std::string(info.param == SIGHUP ? "Hangup" : info.param == SIGINT ? "Interrupt" : "Terminate");
});
#endif

struct LeftState {
    const char* name;
    std::string (*info)();  // the information file as the earlier run left it
    int jobLevel;           // of the operator who runs the export now
    bool clearState;        // --clear-state given
    int exitStatus;
    const char* message;      // a part of what stderr must say
    const char* statusAfter;  // the state the file holds afterwards
};

void PrintTo(const LeftState& c, std::ostream* os) { *os << c.name; }

// Operator numbers are compared without the group: 10010 is operator 10.
std::string InUseBy(const char* opcode) {
    return std::string("[DATASTS]\r\nSTATUS=2\r\nOPCODE=") + opcode + "\r\nOPERATOR=管理者\r\n";
}
std::string OwnerRecord(const platform::TProcessIdentity& p) {
    return "[RENDOOWNER]\r\nHOST=" + p.Host + "\r\nPID=" + std::to_string(p.Pid) + "\r\nSTARTED=" + p.Started +
           "\r\nOPCODE=10010\r\n";
}

const LeftState kLeftStates[] = {
    // The accounting product's own abnormal end, or ours before this
    // program recorded its owner: only the operator's request clears it.
    {"InUseWithoutOwner", [] { return InUseBy("10010"); }, 9, false, 2,
     "このデータは使用中のため処理が行えません。\n前回、異常終了した場合は --clear-state を指定して実行すると",
     "STATUS=2"},
    {"InUseWithoutOwnerCleared", [] { return InUseBy("10010"); }, 9, true, 0,
     "前回の異常終了で残ったデータの状態（使用中）をクリアしました。", "STATUS=1"},
    // A run on another computer: whether it still runs cannot be told here.
    {"OwnerOnAnotherComputer",
     [] {
         return InUseBy("10010") + OwnerRecord({"another-pc", 4242, "boot/1"});
     },
     9, false, 2, "このデータは使用中のため処理が行えません。", "STATUS=2"},
    // A run that still works on the dataset (here: the test itself).
    {"OwnerStillRuns", [] { return InUseBy("10010") + OwnerRecord(platform::CurrentProcess()); }, 9, true, 2,
     "このデータは使用中のため処理が行えません。", "STATUS=2"},
    // Another operator's state: the right to every dataset clears it.
    {"AnotherOperatorsStateWithEveryRight", [] { return InUseBy("10011"); }, 9, true, 0,
     "前回の異常終了で残ったデータの状態（使用中）をクリアしました。", "STATUS=1"},
    {"AnotherOperatorsStateWithoutTheRight", [] { return InUseBy("10011"); }, 1, true, 2,
     "このデータの状態（使用中）は他のオペレータのものです。", "STATUS=2"},
    // Damage is not a state left behind: it stays until the data is mended.
    {"DamagedStaysMarked", [] { return std::string("[DATASTS]\r\nSTATUS=10\r\nOPCODE=10010\r\n"); }, 9, true, 2,
     "このデータは破損のため処理が行えません。", "STATUS=10"},
};

class ExportLeftStateTest : public ExportStateTest, public ::testing::WithParamInterface<LeftState> {};

TEST_P(ExportLeftStateTest, IsClearedOnlyWhenProvablyLeftOrAskedForAsTheOperatorMay) {
    const LeftState& c = GetParam();
    WriteFile(InfoFile(), c.info());
    ExecSystem("UPDATE OPERATOR SET JOBLEVEL=" + std::to_string(c.jobLevel));
    std::vector<std::string> extra = {"--no-equity"};
    if (c.clearState) extra.push_back("--clear-state");
    const TRunResult r = Export(kCorporation, extra);
    EXPECT_EQ(r.ExitStatus, c.exitStatus) << r.Stderr;
    EXPECT_NE(r.Stderr.find(c.message), std::string::npos) << r.Stderr;
    EXPECT_EQ(r.Stderr.find("情報ボタン"), std::string::npos) << r.Stderr;
    EXPECT_NE(Info().find(c.statusAfter), std::string::npos) << Info();
}

INSTANTIATE_TEST_SUITE_P(States, ExportLeftStateTest, ::testing::ValuesIn(kLeftStates),
                         [](const auto& info) { return std::string(info.param.name); });

// A state is never cleared while somebody has the database file open.
TEST_F(ExportStateTest, StateOfADatasetOpenElsewhereStays) {
    WriteFile(InfoFile(), InUseBy("10010"));
    db::fb::TIBDatabase other;
    other.SetDatabaseName(Dataset(kCorporation) + "/xracc.fdb");
    other.Params() = {"user_name=QUORVEL", "password=embedded", "lc_ctype=SJIS_0208"};
    other.Open();
    const TRunResult r = Export(kCorporation, {"--no-equity", "--clear-state"});
    other.Close();
    EXPECT_EQ(r.ExitStatus, 2) << r.Stderr;
    EXPECT_NE(r.Stderr.find("このデータは現在使用されているため、データの状態（使用中）をクリアできません。"),
              std::string::npos)
        << r.Stderr;
    EXPECT_NE(Info().find("STATUS=2"), std::string::npos) << Info();
}

// A dataset file nobody may write is refused with the file named, and is
// not marked damaged: once the permission is mended it opens as before.
TEST_F(ExportStateTest, DatasetThatCannotBeWrittenIsNotMarkedDamaged) {
    const fs::path file = fs::path(Dataset(kCorporation)) / "xracc.fdb";
    TRunResult r;
    {
        const ImmutableFile immutable(file);
        if (!immutable.Set()) GTEST_SKIP() << "this file system cannot make " << file << " immutable";
        r = Export(kCorporation, {"--no-equity"});
    }
    EXPECT_EQ(r.ExitStatus, 2) << r.Stderr;
    EXPECT_NE(r.Stderr.find("ユーザーデータベースを開く権限がありません。"), std::string::npos) << r.Stderr;
    EXPECT_NE(r.Stderr.find("DBファイル: " + file.string()), std::string::npos) << r.Stderr;
    EXPECT_EQ(Info().find("STATUS=10"), std::string::npos) << Info();
    const TRunResult again = Export(kCorporation, {"--no-equity"});
    EXPECT_EQ(again.ExitStatus, 0) << again.Stderr;
}

}  // namespace
}  // namespace rendo::app::testing

// ctest-labels: unit
// The equity assignments: the work file that carries them from the wizard to
// the export, and the assignments a page starts from.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corptax/EquityDefaultAssignment.h"
#include "corptax/EquityTargets.h"
#include "corptax/HojinZeiKabunusiSihonHendouKeisansyo.h"
#include "corptax/StoredAssignments.h"
#include "platform/IniFile.h"
#include "platform/PrivateTemp.h"

namespace rendo::corptax {
namespace {

namespace fs = std::filesystem;

// The section must match the heading spelled out in the file texts below, because the statement
// reads its keys from this section and ignores the same keys elsewhere.
constexpr const char* kSection = "HJ_株主資本等変動計算書";

// Builds an account entry whose name and index agree. With -1 nothing has been chosen and
// WariateName stays empty. kAccountNotAssigned is something else: a real index into
// TargetAccounts, standing for the explicit choice to assign nothing.
THojinZeiWariateItem Group(std::string key, std::string name, std::int32_t index = -1) {
    THojinZeiWariateItem item;
    item.Key = std::move(key);
    item.Name = std::move(name);
    item.WariateIndex = index;
    if (index >= 0) item.WariateName = std::string(TargetAccounts[static_cast<std::size_t>(index)]);
    return item;
}

// The same for reasons, with the index taken from TargetReasons. The two tables number
// independently, so an index for one means nothing in the other. An index of 0 or more must lie
// inside the table, as it is used unchecked.
THojinZeiWariateItem Reason(std::string key, std::string name, std::int32_t index = -1) {
    THojinZeiWariateItem item;
    item.Key = std::move(key);
    item.Name = std::move(name);
    item.WariateIndex = index;
    if (index >= 0) item.WariateName = std::string(TargetReasons[static_cast<std::size_t>(index)]);
    return item;
}

// The same entries as a fresh load gives them: names, no assignments.
THojinZeiKabunusiSihonHendouKeisansyo Unassigned(const THojinZeiKabunusiSihonHendouKeisansyo& s) {
    // Entries are copied in their order, so the result can be compared with the source index by
    // index. SakuseiKubun is not copied and has to come from the file.
    THojinZeiKabunusiSihonHendouKeisansyo fresh;
    for (const auto& k : s.Kamoku) fresh.Kamoku.push_back(Group(k.Key, k.Name));
    for (const auto& j : s.Jiyuu) fresh.Jiyuu.push_back(Reason(j.Key, j.Name));
    return fresh;
}

// Gives each test an empty folder under the process id, so runs side by side do not meet. file_ is
// only a path at first; a test that writes nothing works with a file that does not exist.
class EquityAssignmentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(RENDO_TEST_TMP) / ("equity-assign-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / "MiratosRendo.ini";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Binary mode keeps the \r\n of the texts as they are. The stream is a temporary, so the file
    // is closed and complete when the function returns.
    void WriteFile(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }

    fs::path folder_;
    fs::path file_;
};

TEST_F(EquityAssignmentsTest, WrittenAssignmentsReadBackIntoAFreshLoad) {
    THojinZeiKabunusiSihonHendouKeisansyo s;
    s.SakuseiKubun = 1;
    // The four accounts cover index 0, which must not be taken for unassigned, an ordinary target,
    // the explicit refusal to assign, and an entry without a choice. The reasons repeat this
    // without the refusal.
    s.Kamoku = {Group("31001", "資本金", 0), Group("33401", "繰越利益剰余金", 62),
                Group("33402", "前期繰越利益", kAccountNotAssigned), Group("33201", "別途積立金")};
    s.Jiyuu = {Reason("1", "新株の発行", 0), Reason("2", "剰余金の配当", 3), Reason("4", "当期純利益", 8),
               Reason("3", "自己株式の取得")};
    s.WriteAssignments(file_);

    THojinZeiKabunusiSihonHendouKeisansyo read = Unassigned(s);
    read.ReadAssignments(file_);
    EXPECT_EQ(read.SakuseiKubun, 1);
    for (std::size_t i = 0; i < s.Kamoku.size(); ++i) {
        EXPECT_EQ(read.Kamoku[i].WariateIndex, s.Kamoku[i].WariateIndex) << s.Kamoku[i].Key;
        EXPECT_EQ(read.Kamoku[i].WariateName, s.Kamoku[i].WariateName) << s.Kamoku[i].Key;
    }
    for (std::size_t i = 0; i < s.Jiyuu.size(); ++i) {
        EXPECT_EQ(read.Jiyuu[i].WariateIndex, s.Jiyuu[i].WariateIndex) << s.Jiyuu[i].Key;
        EXPECT_EQ(read.Jiyuu[i].WariateName, s.Jiyuu[i].WariateName) << s.Jiyuu[i].Key;
    }

    // The keys and values as other programs of the product line read them:
    // a new file in CP932, unassigned entries absent.
    const platform::TIniFile ini(file_);
    EXPECT_FALSE(ini.IsUtf8());
    EXPECT_EQ(ini.ReadString(kSection, "SakuseiKubun"), "1");
    EXPECT_EQ(ini.ReadString(kSection, "HJ21_Kamoku_33401"), "繰越利益剰余金");
    // An explicit refusal is stored under its own display text, while an entry without a choice
    // has no key at all. That difference is what lets a later load tell the two apart.
    EXPECT_EQ(ini.ReadString(kSection, "HJ21_Kamoku_33402"), "※※　割り当てしない　※※");
    EXPECT_EQ(ini.ReadString(kSection, "HJ21_Jiyuu_2"), "剰余金の配当");
    EXPECT_FALSE(ini.ValueExists(kSection, "HJ21_Kamoku_33201"));
    EXPECT_FALSE(ini.ValueExists(kSection, "HJ21_Jiyuu_3"));
}

TEST_F(EquityAssignmentsTest, SakuseiKubunIsOneUnlessAWholeNumberIsStored) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"", 1},  // never written
        {"[HJ_株主資本等変動計算書]\r\nSakuseiKubun=0\r\n", 0},
        {"[HJ_株主資本等変動計算書]\r\nSakuseiKubun=1\r\n", 1},
        {"[HJ_株主資本等変動計算書]\r\nSakuseiKubun=\r\n", 1},
        {"[HJ_株主資本等変動計算書]\r\nSakuseiKubun=abc\r\n", 1},
        {"[other]\r\nSakuseiKubun=0\r\n", 1},
    };
    for (const auto& [text, expected] : cases) {
        fs::remove(file_);
        // The empty text stands for a file that does not exist, since the one from the round
        // before has just been removed. An empty value, letters and a key in a foreign section all
        // lead to the same default of 1.
        if (*text) WriteFile(text);
        THojinZeiKabunusiSihonHendouKeisansyo s;
        s.ReadAssignments(file_);
        EXPECT_EQ(s.SakuseiKubun, expected) << text;
    }
}

TEST_F(EquityAssignmentsTest, OnlyExactTargetNamesAreTakenFromTheFile) {
    WriteFile(
        "[HJ_株主資本等変動計算書]\r\n"
        "HJ21_Kamoku_31001=資本金X\r\n"
        "HJ21_Kamoku_33401=繰越利益剰余金\r\n"
        "HJ21_Kamoku_33201=\r\n"
        "HJ21_Jiyuu_1=新株の発行（新株予約権の行使）\r\n"
        "HJ21_Jiyuu_2=剰余金の配当\r\n");
    THojinZeiKabunusiSihonHendouKeisansyo s;
    // Two entries are assigned beforehand, so the test can see that a name that is not an exact
    // match, 資本金X, and an empty value both leave 0 and 61 untouched.
    s.Kamoku = {Group("31001", "資本金", 0), Group("33401", "繰越利益剰余金"), Group("33201", "別途積立金", 61)};
    s.Jiyuu = {Reason("1", "新株の発行"), Reason("2", "剰余金の配当")};
    s.ReadAssignments(file_);
    // A stored name the target product does not know leaves the entry as it was.
    EXPECT_EQ(s.Kamoku[0].WariateIndex, 0);
    EXPECT_EQ(s.Kamoku[0].WariateName, "資本金");
    EXPECT_EQ(s.Kamoku[1].WariateIndex, 62);
    EXPECT_EQ(s.Kamoku[2].WariateIndex, 61);
    // The target name is written with half-width parentheses and the file has full-width ones. The
    // comparison is exact, so the reason remains unassigned.
    EXPECT_EQ(s.Jiyuu[0].WariateIndex, -1);
    EXPECT_EQ(s.Jiyuu[0].WariateName, "");
    EXPECT_EQ(s.Jiyuu[1].WariateIndex, 3);
}

TEST_F(EquityAssignmentsTest, WritingKeepsWhatItDoesNotOwn) {
    WriteFile(
        "[HJ_他の設定]\r\n"
        "Key=値\r\n"
        "[HJ_株主資本等変動計算書]\r\n"
        "SakuseiKubun=1\r\n"
        "HJ21_Kamoku_33201=別途積立金\r\n");
    THojinZeiKabunusiSihonHendouKeisansyo s;
    // The file holds 1 for this key, so reading back 0 shows that an existing value is replaced,
    // and that 0 is written like any other number.
    s.SakuseiKubun = 0;
    // Cleared on the page (Delete): nothing is written for it, so the value
    // stored earlier stays in the file.
    s.Kamoku = {Group("33201", "別途積立金"), Group("33401", "繰越利益剰余金", 62)};
    s.WriteAssignments(file_);

    const platform::TIniFile ini(file_);
    EXPECT_EQ(ini.ReadString("HJ_他の設定", "Key"), "値");
    EXPECT_EQ(ini.ReadString(kSection, "SakuseiKubun"), "0");
    EXPECT_EQ(ini.ReadString(kSection, "HJ21_Kamoku_33201"), "別途積立金");
    EXPECT_EQ(ini.ReadString(kSection, "HJ21_Kamoku_33401"), "繰越利益剰余金");
}

// What is stored in the dataset: only the statement's section and keys,
// and with the entries loaded only theirs; anything else a file carried
// (other sections, unknown keys, names the target does not know) stays out.
TEST_F(EquityAssignmentsTest, StoredTextKeepsOnlyWhatTheStatementReads) {
    // Each line after the first two good ones is there to be judged: a valid pair under a foreign
    // section, a key in lower case, a known key with an unknown target name, a reason key the
    // statement lacks, and padding under an unknown key.
    WriteFile(std::string("[Other]\r\nHJ21_Kamoku_33401=繰越利益剰余金\r\n") + "[" + kSection +
              "]\r\nSakuseiKubun=1\r\n"
              "HJ21_Kamoku_33401=繰越利益剰余金\r\n"
              "hj21_kamoku_99991=資本金\r\n"
              "HJ21_Kamoku_31001=資本金ではない名前\r\n"
              "HJ21_Jiyuu_4=当期純利益\r\n"
              "HJ21_Jiyuu_77=剰余金の配当\r\n"
              "Padding=" +
              std::string(1000, 'x') + "\r\n");
    THojinZeiKabunusiSihonHendouKeisansyo s;
    s.Kamoku = {Group("33401", "繰越利益剰余金"), Group("31001", "資本金")};
    s.Jiyuu = {Reason("4", "当期純利益")};
    struct Case {
        const char* name;
        // With nullptr a key passes if it has the right form and its value is a known target name.
        // With a statement the key must also belong to one of its entries, so account 99991 and
        // reason 77 pass in the first case and drop out in the second.
        const THojinZeiKabunusiSihonHendouKeisansyo* statement;
        std::string expected;
    };
    // Both results start with this text. Lines come out in the order of the file and with its
    // spelling, which is why the lower-case key is expected unchanged.
    const std::string head =
        std::string("[") + kSection + "]\r\nSakuseiKubun=1\r\nHJ21_Kamoku_33401=繰越利益剰余金\r\n";
    const Case cases[] = {
        {"without entries", nullptr,
         head + "hj21_kamoku_99991=資本金\r\nHJ21_Jiyuu_4=当期純利益\r\nHJ21_Jiyuu_77=剰余金の配当\r\n"},
        {"with the entries", &s, head + "HJ21_Jiyuu_4=当期純利益\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(KnownAssignmentsText(file_, c.statement), c.expected) << c.name;

    // When nothing is left the result is an empty text and not a lone section heading. A missing
    // file gives the same and raises no error.
    WriteFile("[Other]\r\nA=1\r\n");
    EXPECT_EQ(KnownAssignmentsText(file_, &s), "");
    EXPECT_EQ(KnownAssignmentsText(folder_ / "none.ini", &s), "");
}

TEST_F(EquityAssignmentsTest, FileAboveTheLimitIsRefusedBeforeItIsRead) {
    // Exactly 1048576 bytes are still accepted; one more is refused. The semicolons are mere
    // filler, as the check looks at the size alone.
    WriteFile(std::string(kMaxAssignmentsFileBytes, ';'));
    EXPECT_NO_THROW(CheckAssignmentsFileSize(file_));
    WriteFile(std::string(kMaxAssignmentsFileBytes + 1, ';'));
    // Written as try and catch because the text of the exception is tested too: it must name the
    // actual size, the limit and the path of the file. The ADD_FAILURE line is reached only if
    // nothing was thrown.
    try {
        CheckAssignmentsFileSize(file_);
        ADD_FAILURE() << "a file above the limit was taken";
    } catch (const EAssignmentsFileTooLarge& e) {
        EXPECT_NE(
            std::string(e.what()).find("割り当て設定ファイルが大きすぎます。（1048577 バイト、上限 1048576 バイト）"),
            std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find(file_.string()), std::string::npos) << e.what();
    }
    // A file that does not exist counts as within the limit, so callers need not test for it
    // first.
    EXPECT_NO_THROW(CheckAssignmentsFileSize(folder_ / "none.ini"));
}

TEST_F(EquityAssignmentsTest, TheWorkFileLivesInThePrivateTempFolder) {
    EXPECT_EQ(EquitySettingsFile(), platform::PrivateTempFolder() / "MiratosRendo.ini");
    EXPECT_TRUE(platform::IsPrivateFolder(EquitySettingsFile().parent_path()));
}

TEST(EquityDefaultAssignmentTest, AccountsMatchByPrintedNameWithoutBlanks) {
    struct Case {
        const char* name;
        std::int32_t preset;  // -1: nothing assigned yet
        std::int32_t expected;
    };
    const Case cases[] = {
        {"資本金", -1, 0},
        {"繰越利益剰余金", -1, 62},
        {"資 本　金", -1, 0},                       // blanks of either width do not count
        {"前期繰越利益", -1, kAccountNotAssigned},  // no such target name
        {"別途積立金", 60, 60},                     // a choice already made stays
        {"基金", kAccountNotAssigned, kAccountNotAssigned},
    };
    THojinZeiKabunusiSihonHendouKeisansyo s;
    // The entries share one account key on purpose. Defaults that differ between them can then
    // come only from the name.
    for (const Case& c : cases) s.Kamoku.push_back(Group("3000", c.name, c.preset));
    // A name of blanks only counts as no choice.
    s.Kamoku.push_back(Group("3001", "資本準備金"));
    // The index is still -1 and the name holds a full-width and a half-width blank. The default
    // must treat this as open and set 資本準備金, index 1.
    s.Kamoku.back().WariateName = "　 ";
    ApplyDefaultAssignments(s);
    // The loop runs over the cases and not over Kamoku, which has one entry more; that one is
    // checked after the loop.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(s.Kamoku[i].WariateIndex, cases[i].expected) << cases[i].name;
        // The expected index doubles as the index into the target table, so a case must expect 0
        // or more. This holds because ApplyDefaultAssignments leaves no entry at -1: what finds no
        // target gets kAccountNotAssigned.
        EXPECT_EQ(s.Kamoku[i].WariateName, TargetAccounts[static_cast<std::size_t>(cases[i].expected)])
            << cases[i].name;
    }
    EXPECT_EQ(s.Kamoku.back().WariateIndex, 1);
    EXPECT_EQ(s.Kamoku.back().WariateName, "資本準備金");
}

TEST(EquityDefaultAssignmentTest, ReasonsMatchWithTheNetResultNamesFolded) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"当期純利益", 8},
        {"当期純損失", 8},
        {"当期純利益金額", 8},
        {"当期純損失金額", 8},
        {"当期　純損失 金額", 8},
        {"剰余金の配当", 3},
        {"新株の発行(新株予約権の行使)", 1},
        {"新株の発行（新株予約権の行使）", kReasonNotAssigned},  // full-width parentheses
        {"配当金の支払", kReasonNotAssigned},
        {"当期純利益等", kReasonNotAssigned},
    };
    THojinZeiKabunusiSihonHendouKeisansyo s;
    for (const auto& [name, expected] : cases) s.Jiyuu.push_back(Reason("1", name));
    ApplyDefaultAssignments(s);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Index and name are checked together, because later steps such as WriteAssignments rely
        // on the pair describing the same target.
        EXPECT_EQ(s.Jiyuu[i].WariateIndex, cases[i].second) << cases[i].first;
        EXPECT_EQ(s.Jiyuu[i].WariateName, TargetReasons[static_cast<std::size_t>(cases[i].second)]) << cases[i].first;
    }
}

}  // namespace
}  // namespace rendo::corptax

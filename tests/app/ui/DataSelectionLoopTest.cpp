// The data page's selection on the sample books, with the selection dialog
// played by the test: the dataset open so far is closed before the dialog
// opens, each refusal question opens the dialog again on OK and gives up on
// Cancel, and a cancelled dialog opens the dataset of before again.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "app/AppMessages.h"
#include "app/ExportFixture.h"
#include "db/DataModule.h"
#include "db/SystemDef.h"
#include "platform/IniFile.h"

namespace rendo::ui::testing {
namespace {

namespace fs = std::filesystem;

}  // namespace

class DataSelectionLoop;

namespace {

struct RefusalCase {
    const char* name;
    std::string question;
    // Makes the medical corporation's dataset refused (the shell is logged
    // on, the corporation open); `undo` gives back what the second round
    // needs.
    std::function<void(DataSelectionLoop&, const std::string& medical)> refuse;
    std::function<void(DataSelectionLoop&)> undo;
};

}  // namespace

class DataSelectionLoop : public PageFixture {
public:
    // The answer to `question` (the others as the fixture's service gives
    // them) and how often it came.
    void Answer(const std::string& question, db::MsgAnswer answer) { messages_.answerTo = {{question, answer}}; }
    int Asked(const std::string& question) const { return messages_.Count(question); }

    std::string Folder(std::size_t n) const { return road_.Dataset(n); }
    std::int32_t StatusOf(std::size_t n) const {
        const fs::path ini = fs::path(Folder(n)) / "xracc.ini";
        return fs::exists(ini) ? platform::TIniFile(ini).ReadInteger("DATASTS", "STATUS", 1) : 1;
    }
    void Sql(std::size_t n, std::string_view sql) { app::testing::RunSql(Folder(n) + "/xracc.fdb", sql, true); }
    db::TDM& Dm() { return *shell_->DataModule; }

    // The dialog played: round i leaves folders[i] in DataPath and confirms,
    // or cancels when the folder is empty (DataPath as the dialog found it).
    app::TRendoShell::TSelectionLaunch Dialog(std::vector<std::string> folders) {
        return [this, folders = std::move(folders)] {
            const std::size_t round = rounds_++;
            if (round == 0) {
                closedFirst_ = !Dm().IBDatabaseDAT.Connected() && !shell_->DataConnected &&
                               StatusOf(tools::kSampleCorporation) == 1;
            }
            if (beforeRound_) beforeRound_(round);
            if (round >= 5) {
                // A selection that would never end: the user gives up choosing.
                ADD_FAILURE() << "the dialog opens again and again";
                db::SystemDef().DataPath.clear();
                return 2;
            }
            if (round >= folders.size() || folders[round].empty()) return 2;
            db::SystemDef().DataPath = folders[round];
            return 1;
        };
    }

    std::size_t rounds_ = 0;
    bool closedFirst_ = false;
    std::function<void(std::size_t)> beforeRound_;
};

namespace {

std::string VersionQuestion() {
    return std::string(app::msg::kDataVersionAsk1) + "9.0.0" + std::string(app::msg::kDataVersionAsk2);
}

const std::vector<RefusalCase>& Cases() {
    static const std::vector<RefusalCase> cases = {
        {"SharePath", std::string(app::msg::kSharePathAsk),
         [](DataSelectionLoop& f, const std::string&) {
             // The data list cannot be read when the folder is looked up.
             f.beforeRound_ = [&f](std::size_t round) {
                 if (round == 0) f.Dm().IBDatabaseDEF.Close();
             };
         },
         [](DataSelectionLoop& f) { ASSERT_TRUE(f.Dm().fnAccDefConnected("", true)); }},
        {"ConnectFailed",
         std::string(app::msg::kConnectFailedAsk),
         [](DataSelectionLoop&, const std::string& medical) {
             // The information file says normal; the database file is no database.
             platform::TIniFile ini(fs::path(medical) / "xracc.ini");
             ini.WriteInteger("DATASTS", "STATUS", 1);
             ini.UpdateFile();
             app::testing::WriteFile(fs::path(medical) / "xracc.fdb", std::string(8192, 'x'));
         },
         {}},
        {"AccInfoFailed",
         std::string(app::msg::kConnectFailedAsk),
         [](DataSelectionLoop& f, const std::string&) { f.Sql(tools::kSampleMedical, "DELETE FROM ACCDEF1"); },
         {}},
        {"NoRight", std::string(app::msg::kNoRightAsk),
         [](DataSelectionLoop& f, const std::string&) {
             f.Sql(tools::kSampleMedical, "DELETE FROM OPDEFSISETU");
             db::SystemDef().AllDataFlag = 0;
             db::SystemDef().JobLevel = 0;
             f.Dm().SysDefRec.EveryDatasetAllowed = false;
         },
         [](DataSelectionLoop&) { db::SystemDef().AllDataFlag = 1; }},
        {"DataVersion",
         VersionQuestion(),
         [](DataSelectionLoop& f, const std::string&) {
             f.Sql(tools::kSampleMedical, "UPDATE ACCVERSION SET MAJOR=8 WHERE REC=1");
         },
         {}},
    };
    return cases;
}

}  // namespace

// Every refusal answered OK opens the dialog again, where the corporation
// is chosen; answered Cancel it ends the selection with nothing open and
// DataPath empty. The refused dataset is never left in use.
TEST_F(DataSelectionLoop, EachRefusalQuestionReopensOnOkAndGivesUpOnCancel) {
    for (const RefusalCase& c : Cases()) {
        for (const db::MsgAnswer answer : {db::MsgAnswer::Ok, db::MsgAnswer::Cancel}) {
            const bool ok = answer == db::MsgAnswer::Ok;
            SCOPED_TRACE(std::string(c.name) + (ok ? " OK" : " Cancel"));
            ASSERT_NO_FATAL_FAILURE(Walk(tools::kSampleCorporation));
            Answer(c.question, answer);
            rounds_ = 0;
            beforeRound_ = nullptr;
            const std::string medical = Folder(tools::kSampleMedical);
            const std::string corporation = Folder(tools::kSampleCorporation);
            c.refuse(*this, medical);
            if (c.undo) {
                const auto before = beforeRound_;
                beforeRound_ = [this, before, undo = c.undo](std::size_t round) {
                    if (before) before(round);
                    if (round == 1) undo(*this);
                };
            }

            const int result = shell_->ChangeDataset(Dialog({medical, corporation}));
            EXPECT_TRUE(closedFirst_);
            EXPECT_EQ(Asked(c.question), 1) << ::testing::PrintToString(Texts());
            // Not left in use (the file that is no database is marked damaged).
            EXPECT_NE(StatusOf(tools::kSampleMedical), 2);
            if (ok) {
                EXPECT_EQ(rounds_, 2u);
                EXPECT_EQ(result, 1);
                EXPECT_TRUE(shell_->DataConnected);
                EXPECT_EQ(db::SystemDef().DataPath, corporation);
                EXPECT_EQ(StatusOf(tools::kSampleCorporation), 2);
                EXPECT_TRUE(shell_->LeaveDataPage()) << ::testing::PrintToString(Texts());
            } else {
                EXPECT_EQ(rounds_, 1u);
                EXPECT_EQ(result, 0);
                EXPECT_FALSE(shell_->DataConnected);
                EXPECT_EQ(db::SystemDef().DataPath, "");
                EXPECT_EQ(StatusOf(tools::kSampleCorporation), 1);
            }
            if (c.undo && !ok) c.undo(*this);
        }
    }
}

// The dialog cancelled in its first round: the dataset of before is opened
// again (result 0), and the road goes on with it.
TEST_F(DataSelectionLoop, CancelInTheFirstRoundOpensTheDatasetOfBeforeAgain) {
    const std::string corporation = Folder(tools::kSampleCorporation);
    const int result = shell_->ChangeDataset(Dialog({""}));
    EXPECT_TRUE(closedFirst_);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rounds_, 1u);
    EXPECT_TRUE(shell_->DataConnected);
    EXPECT_EQ(db::SystemDef().DataPath, corporation);
    EXPECT_EQ(StatusOf(tools::kSampleCorporation), 2);
    EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(shell_->LeaveDataPage());
}

// The dataset of before has become a shared dataset's working copy that is
// not taken out: the dialog cancelled, its refusal (a warning that would
// open the dialog again) ends the selection instead of bringing the dialog
// back after every cancel.
TEST_F(DataSelectionLoop, ACancelledDialogDoesNotReopenOverAWorkingCopyNotFetched) {
    app::testing::RunSql((road_.Books.systemFolder / "xraccdef.fdb").string(),
                         "UPDATE DATALIST SET PASNAME='/nas/books/0001', NETDRIVE=1, KYOYULOCK=0 WHERE REC=1", true);
    const int result = shell_->ChangeDataset(Dialog({""}));
    EXPECT_EQ(rounds_, 1u);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(shell_->DataConnected);
    EXPECT_EQ(db::SystemDef().DataPath, "");
    EXPECT_EQ(Texts(), std::vector<std::string>({std::string(app::msg::kSharedNotFetched)}));
}

// Refused, OK, and the dialog then cancelled: the folder of before the
// selection comes back in place of the refused one and is opened again.
TEST_F(DataSelectionLoop, CancelInALaterRoundRestoresTheDatasetOfBefore) {
    Sql(tools::kSampleMedical, "UPDATE ACCVERSION SET MAJOR=8 WHERE REC=1");
    Answer(VersionQuestion(), db::MsgAnswer::Ok);
    const std::string medical = Folder(tools::kSampleMedical);
    const int result = shell_->ChangeDataset(Dialog({medical, ""}));
    EXPECT_EQ(Asked(VersionQuestion()), 1);
    EXPECT_EQ(rounds_, 2u);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(shell_->DataConnected);
    EXPECT_EQ(db::SystemDef().DataPath, Folder(tools::kSampleCorporation));
    EXPECT_EQ(shell_->PrevDataPath, Folder(tools::kSampleCorporation));
    EXPECT_EQ(StatusOf(tools::kSampleMedical), 1);
    EXPECT_EQ(StatusOf(tools::kSampleCorporation), 2);
}

}  // namespace rendo::ui::testing

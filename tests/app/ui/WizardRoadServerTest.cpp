// ctest-labels: cs gui
// The wizard's road in the client/server kind, on books that the private
// test server holds (RENDO_FB_SERVER, RENDO_FB_USER, RENDO_FB_PASSWORD):
// the selection's maintenance reads the datasets through the same data
// module the wizard opens its dataset with, and the dataset chosen is still
// usable after it.
#include <cstdlib>

#include "ServerFolder.h"
#include "WizardRoadFixture.h"

namespace rendo::ui {
namespace {

namespace fs = std::filesystem;
using datasel::ui::TDataSentakuBox;
using road::WizardRoadTest;

class WizardRoadServerTest : public WizardRoadTest {
protected:
    void SetUp() override {
        WizardRoadTest::SetUp();
        const char* host = std::getenv("RENDO_FB_SERVER");
        const char* user = std::getenv("RENDO_FB_USER");
        const char* password = std::getenv("RENDO_FB_PASSWORD");
        if (!host || !*host || !user || !password)
            GTEST_SKIP() << "RENDO_FB_SERVER is not set: the private Firebird server could not be started";
        server_ = TServer{host, user, password};
        sample::SampleOptions options = app::testing::TemplateOptions();
        options.server = server_.Host;
        options.user = server_.User;
        options.password = server_.Password;
        // The server creates database files, not folders.
        fs::create_directories(Folder() / "server-books" / "data" / "0001");
        fs::create_directories(Folder() / "server-books" / "data" / "0002");
        books_ = sample::BuildSampleBooks(rendo::testing::ServerFolderOf(Folder() / "server-books"),
                                          {sample::CompanyKind::Corporation, sample::CompanyKind::MedicalCorporation},
                                          options);
    }
    // The texts shown, without the refusal of the usage information: whether
    // a dataset is attached elsewhere only an administrator of the server
    // may ask, which the test server's account is not.
    std::vector<std::string> TextsSaid() const {
        std::vector<std::string> texts;
        for (const std::string& t : Texts()) {
            if (t.rfind("データベースの使用情報の取得に失敗しました。", 0) != 0) texts.push_back(t);
        }
        return texts;
    }
    TServer server_;
};

// 更新, 情報 → OK and ESC with the corporation chosen: the corporation is
// open again afterwards, nothing asks about it, and Next goes on to the
// output page.
TEST_F(WizardRoadServerTest, RefreshDetailsAndEscInTheSelectionKeepTheChosenDatasetUsable) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn(server_));
    ASSERT_EQ(db::ConnectKind(), db::kConnectClientServer);
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());
    ASSERT_NO_FATAL_FAILURE(RefreshDetailsAndEscapeOnTheCorporation());
    EXPECT_EQ(TextsSaid(), std::vector<std::string>({std::string(datasel::ui::kRefreshQuestion)}));
    EXPECT_TRUE(form_->Shell().DataConnected);
    EXPECT_TRUE(form_->Shell().DataModule->IBDatabaseDAT.Connected());
    EXPECT_EQ(db::SystemDef().DataPath, Dataset(app::testing::kCorporation));
    ASSERT_NO_FATAL_FAILURE(OnFromTheCorporationToTheOutputPage());
}

// The medical corporation chosen after the corporation: the corporation is
// closed while the selection shows, and the road goes on with the medical
// corporation.
TEST_F(WizardRoadServerTest, ChangingTheDatasetClosesTheFirstBeforeTheSelectionOpens) {
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn(server_));
    ASSERT_NO_FATAL_FAILURE(SelectCorporation());
    Wizard().ClickBack();
    messages_.shown.clear();
    bool heldOpen = true;
    ASSERT_TRUE(OnSelection([&](TDataSentakuBox& box) {
        heldOpen = form_->Shell().DataConnected;
        ChooseRow(box, Dataset(app::testing::kMedical));
    }));
    EXPECT_FALSE(heldOpen);
    EXPECT_TRUE(TextsSaid().empty()) << ::testing::PrintToString(TextsSaid());
    EXPECT_EQ(db::SystemDef().DataPath, Dataset(app::testing::kMedical));
    EXPECT_NE(DataInfoText().find("医療法人"), std::string::npos) << DataInfoText();
    Wizard().ClickNext();
    EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page3")) << Last();
    Wizard().ClickNext();
    EXPECT_EQ(Wizard().ActivePageName(), QStringLiteral("page9")) << Last();
}

}  // namespace
}  // namespace rendo::ui

#pragma once
// The data module's test bench: sample books copied into a folder of the
// test's own, the process's system settings pointed at them, the messages
// the module shows and the ends it asks for recorded instead of shown or
// performed. With a server (RENDO_FB_SERVER) the same books are built on it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/DataModule.h"
#include "db/MessageService.h"
#include "sample/SampleBooks.h"

namespace rendo::db::testing {

// The password of the sample operator in these tests.
inline constexpr std::string_view kOperatorPassword = "tdm-test-pw";
// The sample operator: code 10 of group 10000, the group of an installation
// without user groups.
inline constexpr std::int32_t kGroupNo = 10000;
inline constexpr std::int32_t kOperatorLoginCode = 10;
inline constexpr std::int32_t kOperatorCode = kGroupNo * 10000 + kOperatorLoginCode;

struct ShownMessage {
    std::string text;
    MsgIcon icon;
    MsgButtons buttons;
    std::string detail;
};

class RecordingMessages final : public IMessageService {
public:
    MsgAnswer Show(std::string_view text, MsgIcon icon, MsgButtons buttons, std::string_view detail) override {
        shown.push_back({std::string(text), icon, buttons, std::string(detail)});
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    }
    std::vector<ShownMessage> shown;
};

// Where the books are: the embedded engine, or the test server.
struct FixtureTarget {
    std::string server;  // "" embedded, else "host/port"
    std::string user;
    std::string password;
};

// The server of the cs suite, or nullopt when none was started.
std::optional<FixtureTarget> TestServer();

class DbFixture : public ::testing::Test {
protected:
    // Fresh books of `kinds` for each test, built for `target`.
    void SetUpBooks(const std::vector<sample::CompanyKind>& kinds, const FixtureTarget& target, bool withGengo = true,
                    bool olderDataVersion = false);
    void SetUp() override;
    void TearDown() override;

    // The folder of the n-th dataset (0-based) and the system folder.
    std::string DataFolder(std::size_t n = 0) const;
    std::string SystemFolder() const;
    std::filesystem::path Folder() const { return folder_; }
    std::filesystem::path LogDir() const { return folder_ / "log"; }
    // Text of a file ("" when missing).
    static std::string ReadFile(const std::filesystem::path& file);
    // A statement on the system database or the dataset, outside the module's
    // own transactions (for checking what was written).
    std::vector<std::vector<std::string>> QuerySystem(std::string_view sql);
    std::vector<std::vector<std::string>> QueryCompany(std::string_view sql, std::size_t n = 0);
    void ExecSystem(std::string_view sql);
    void ExecCompany(std::string_view sql, std::size_t n = 0);

    std::unique_ptr<TDM> dm_;
    RecordingMessages messages_;
    int terminations_ = 0;
    FixtureTarget target_;
    sample::SampleBooks books_;

private:
    std::vector<std::vector<std::string>> Query(const std::string& database, std::string_view sql, bool exec);
    std::string DatabaseOf(const std::string& folder, std::string_view file) const;
    std::filesystem::path folder_;
};

}  // namespace rendo::db::testing

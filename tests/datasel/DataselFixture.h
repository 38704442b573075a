#pragma once
// Sample books for the data list's tests: built once per test program on
// the engine in this process and copied for every test, the process's
// system settings pointed at the copy, a data module with the data list's
// links installed, messages recorded instead of shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/DataModule.h"
#include "db/MessageService.h"
#include "sample/SampleBooks.h"

namespace rendo::datasel::testing {

inline constexpr std::int32_t kGroupNo = 10000;
inline constexpr std::int32_t kOperatorLoginCode = 10;
inline constexpr std::int32_t kOperatorCode = kGroupNo * 10000 + kOperatorLoginCode;
inline constexpr std::string_view kOperatorName = "データ担当";

class RecordingMessages final : public db::IMessageService {
public:
    db::MsgAnswer Show(std::string_view text, db::MsgIcon icon, db::MsgButtons, std::string_view detail) override {
        shown.push_back({std::string(text), icon, std::string(detail)});
        return db::MsgAnswer::Ok;
    }
    struct Shown {
        std::string text;
        db::MsgIcon icon;
        std::string detail;
    };
    std::vector<Shown> shown;
};

// A folder of the test's own (removed when the test program ends).
std::filesystem::path TestFolder();

// Copies `from` to `to`, replacing a file there (the standard library's
// overwrite_existing fails for every existing target on Windows).
inline void CopyOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove(to);
    std::filesystem::copy_file(from, to);
}

// The process's settings for the books of `systemFolder` as the fixture
// makes them (`dataPath` the current dataset, logs in `folder`, messages
// recorded into `messages`), and a data module with the data list's links
// installed: also for a child process working on its parent's books.
std::unique_ptr<db::TDM> ConfigureForBooks(const std::filesystem::path& systemFolder, const std::string& dataPath,
                                           const std::filesystem::path& folder, RecordingMessages& messages);

class DataselFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string DataFolder(std::size_t n = 0) const { return books_.datasets.at(n).folder.string(); }
    std::string SystemFolder() const { return books_.systemFolder.string(); }
    std::filesystem::path Folder() const { return folder_; }
    std::string IniOf(std::size_t n = 0) const { return DataFolder(n) + "/xracc.ini"; }

    // Statements on the books outside the data module's transactions.
    std::vector<std::vector<std::string>> QuerySystem(std::string_view sql);
    // The same on any database file (its full name).
    std::vector<std::vector<std::string>> Query(const std::string& database, std::string_view sql) {
        return Run(database, sql, false);
    }
    void ExecSystem(std::string_view sql);
    void Exec(const std::string& database, std::string_view sql) { Run(database, sql, true); }
    void ExecCompany(std::string_view sql, std::size_t n = 0);
    std::vector<std::vector<std::string>> QueryCompany(std::string_view sql, std::size_t n = 0);

    // Overwrites a page in the middle of a dataset's file.
    void DamageDataset(std::size_t n = 0);

    std::unique_ptr<db::TDM> dm_;
    RecordingMessages messages_;
    sample::SampleBooks books_;

private:
    std::vector<std::vector<std::string>> Run(const std::string& database, std::string_view sql, bool exec);
    std::filesystem::path folder_;
};

}  // namespace rendo::datasel::testing

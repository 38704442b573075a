// ctest-labels: unit
// ctest-os: posix (the documents folder from XDG_DOCUMENTS_DIR; Windows asks for the known folder)
#include "db/SaveLocation.h"

#include "db/MessageService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace rendo::db {
namespace {

// Answers every question with a given answer and keeps what was asked.
class ScriptedMessages final : public IMessageService {
public:
    struct Shown {
        std::string text;
        MsgIcon icon;
        MsgButtons buttons;
    };
    // Installing in the constructor and removing in the destructor ties the service to a scope, so
    // no pointer to a dead object stays behind, even when an ASSERT leaves the test early.
    explicit ScriptedMessages(MsgAnswer answer) : answer_(answer) { SetMessageService(this); }
    ~ScriptedMessages() override { SetMessageService(nullptr); }
    MsgAnswer Show(std::string_view text, MsgIcon icon, MsgButtons buttons, std::string_view) override {
        // The text arrives as a view, so it is copied to remain readable after the call that
        // showed it.
        shown.push_back({std::string(text), icon, buttons});
        return answer_;
    }
    std::vector<Shown> shown;

private:
    MsgAnswer answer_;
};

constexpr const char* kDocuments = "/home/taro/ドキュメント";
constexpr const char* kQuestion =
    "この場所に保存するアクセス許可がありません。\r管理者に連絡してアクセス許可を取得してください。"
    "\r\r代わりに［ドキュメント］フォルダに保存しますか？\r";

class SaveLocationTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_DOCUMENTS_DIR", kDocuments, 1); }
    // Dropping the override brings back the system's own answer, which NoAccountControlHere relies
    // on whatever test ran before it.
    void TearDown() override { OverrideUacEnabled(std::nullopt); }
};

TEST_F(SaveLocationTest, NoAccountControlHere) {
    EXPECT_FALSE(UacEnabled());
    EXPECT_EQ(SystemDriveRoot(), "/");
}

TEST_F(SaveLocationTest, Folders) {
    struct Case {
        bool uac;
        const char* folder;
        MsgAnswer answer;
        bool asked;
        bool result;
        const char* after;
    };
    // The root is recognised by where a path leads, not by its spelling: "//", "/." and "/tmp/.."
    // all ask. After No the text stays as it was given, without being tidied. Rows that expect no
    // question carry the answer No, so their true result cannot have come from a reply. An empty
    // folder passes unasked.
    const Case cases[] = {
        {true, "/", MsgAnswer::Yes, true, true, kDocuments},
        {true, "/", MsgAnswer::No, true, false, "/"},
        {true, "//", MsgAnswer::Yes, true, true, kDocuments},
        {true, "/.", MsgAnswer::No, true, false, "/."},
        {true, "/tmp/..", MsgAnswer::No, true, false, "/tmp/.."},
        {true, "/tmp", MsgAnswer::No, false, true, "/tmp"},
        {true, "/home/taro/out", MsgAnswer::No, false, true, "/home/taro/out"},
        {true, "", MsgAnswer::No, false, true, ""},
        {false, "/", MsgAnswer::No, false, true, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + (c.uac ? " with" : " without") + " account control");
        OverrideUacEnabled(c.uac);
        ScriptedMessages messages(c.answer);
        // The check may rewrite its argument to the documents folder, so it gets a copy that can
        // be compared afterwards.
        std::string folder = c.folder;
        EXPECT_EQ(CheckSaveFolder(folder), c.result);
        EXPECT_EQ(folder, c.after);
        // This has to be an ASSERT, because the lines below read the first entry and there would
        // be none if no question was asked.
        ASSERT_EQ(messages.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(messages.shown[0].text, kQuestion);
            EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
            EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
        }
    }
}

TEST_F(SaveLocationTest, FilesKeepTheirName) {
    struct Case {
        bool uac;
        const char* file;
        MsgAnswer answer;
        bool result;
        std::string after;
    };
    // The folder part decides and the file name is carried over: "/out.xml" lies in the root and
    // asks, while "/tmp/out.xml" does not. A bare "out.xml" has no folder part and passes like the
    // empty folder above.
    const Case cases[] = {
        {true, "/中間ファイル.xml", MsgAnswer::Yes, true, std::string(kDocuments) + "/中間ファイル.xml"},
        {true, "/out.xml", MsgAnswer::No, false, "/out.xml"},
        {true, "/tmp/out.xml", MsgAnswer::No, true, "/tmp/out.xml"},
        {true, "out.xml", MsgAnswer::No, true, "out.xml"},
        {false, "/out.xml", MsgAnswer::No, true, "/out.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OverrideUacEnabled(c.uac);
        ScriptedMessages messages(c.answer);
        std::string file = c.file;
        EXPECT_EQ(CheckSaveFile(file), c.result);
        EXPECT_EQ(file, c.after);
    }
}

}  // namespace
}  // namespace rendo::db

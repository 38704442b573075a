// ctest-labels: unit
// ctest-os: posix (the trash of the XDG desktops, found through XDG_DATA_HOME)
#include "db/FileGuards.h"

#include "db/MessageService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rendo::db {
namespace {

namespace fs = std::filesystem;

// Checks which paths folder operations may touch, and how deleting, renaming, copying and moving
// folders change the disk and report trouble. A test builds a small tree below root_, runs an
// operation, then looks at the files and at the recorded messages. RecordedMessages takes the
// place of the shared message service from its construction to its destruction, so it must exist
// before the call whose messages matter. Its record is what tells a silent failure from a reported
// one.
class RecordedMessages final : public IMessageService {
public:
    struct Shown {
        std::string text;
        MsgIcon icon;
    };
    RecordedMessages() { SetMessageService(this); }
    ~RecordedMessages() override { SetMessageService(nullptr); }
    // Answers at once, so an operation that shows a message goes on without a user. The text is
    // copied because a string_view does not own its characters.
    MsgAnswer Show(std::string_view text, MsgIcon icon, MsgButtons, std::string_view) override {
        shown.push_back({std::string(text), icon});
        return MsgAnswer::Ok;
    }
    std::vector<Shown> shown;
};

// A file that cannot be opened reads as an empty string, so comparing with non-empty contents also
// proves that the file exists.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileGuardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(RENDO_TEST_TMP) / "fileguards" / info->name();
        // Leftovers of an earlier run go first; a finished test leaves its folder in place, where
        // its results can still be looked at.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }

    // A folder with a file and a subfolder with a file.
    fs::path MakeTree(const fs::path& at) const {
        fs::create_directories(at / "sub");
        std::ofstream(at / "a.txt") << "a";
        std::ofstream(at / "sub" / "b.txt") << "b";
        return at;
    }

    fs::path root_;
};

TEST_F(FileGuardsTest, FreePaths) {
    // Links with ordinary names of their own: they are refused below for what they point to.
    // fs::remove_all deletes such links without following them, so the next SetUp does not reach
    // into / or /usr.
    fs::create_directory_symlink("/", root_ / "to-root");
    fs::create_directory_symlink("/usr", root_ / "to-usr");
    struct Case {
        std::string path;
        bool free;
    };
    // Refused are blank text, a full-width blank included, and the root and /usr in several
    // spellings: "/tmp/.." resolves to the root, "/usr/." to /usr. The guard covers the folder
    // itself and not what lies below it, so /usr/share is free. A path need not exist or be
    // absolute to be free.
    const std::vector<Case> cases = {
        {"", false},
        {"   ", false},
        {"　", false},
        {"/", false},
        {"//", false},
        {"/.", false},
        {"/tmp/..", false},
        {"/usr", false},
        {"/usr/", false},
        {"/usr/.", false},
        {(root_ / "to-root").string(), false},
        {(root_ / "to-usr").string(), false},
        {"/usr/share", true},
        {"/USR", true},  // another folder: names are case-sensitive here
        {"/tmp", true},
        {(root_ / "books").string(), true},
        {"books", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFreePath(c.path), c.free) << "\"" << c.path << "\"";
    }
}

TEST_F(FileGuardsTest, DeleteRemovesTheTree) {
    const fs::path tree = MakeTree(root_ / "books");
    RecordedMessages messages;
    // The flags ask for no undo and for messages on failure, so the empty record below means that
    // nothing went wrong, not that a failure was kept quiet.
    EXPECT_TRUE(ShellDeleteFolder(tree.string(), kFolderDelete, false, true));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileGuardsTest, RefusalsNameThePath) {
    struct Case {
        const char* path;
        int mode;
        const char* message;
    };
    const Case cases[] = {
        {"/", kFolderDelete, "ルート・システムディレクトリは、削除できません。</> \r"},
        {"/usr/", kFolderDelete, "ルート・システムディレクトリは、削除できません。</usr/> \r"},
        {"/", kFolderRename, "ルート・システムディレクトリは、変更できません。</> \r"},
        {"", kFolderRename, "ルート・システムディレクトリは、変更できません。<> \r"},
    };
    for (const Case& c : cases) {
        // A new recorder for each case starts with an empty record, so the count of one belongs to
        // this call alone.
        RecordedMessages messages;
        // The show flag is false and a message is still expected: a refused path is reported even
        // where failures of the operation are not. The target is a free path, so the refusal comes
        // from the source.
        EXPECT_FALSE(ShellDeleteFolder(c.path, c.mode, false, false, (root_ / "x").string())) << c.path;
        // An ASSERT, because the lines below index the first message.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    }
}

TEST_F(FileGuardsTest, FailuresShownOnlyWhenAsked) {
    for (const bool show : {false, true}) {
        RecordedMessages messages;
        // The path passes the guard but does not exist, so the operation itself fails, and here
        // the flag decides: one message or none.
        EXPECT_FALSE(ShellDeleteFolder((root_ / "missing").string(), kFolderDelete, false, show));
        EXPECT_EQ(messages.shown.size(), show ? 1u : 0u);
    }
}

TEST_F(FileGuardsTest, DeleteWithUndoMovesIntoTheTrash) {
    // The trash is found through XDG_DATA_HOME; a folder below root_ keeps the test out of the
    // user's own trash.
    const fs::path data = root_ / "data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    RecordedMessages messages;
    for (int round = 1; round <= 2; ++round) {
        const fs::path tree = MakeTree(root_ / "会社 A");
        ASSERT_TRUE(ShellDeleteFolder(tree.string(), kFolderDelete, true, true));
        EXPECT_FALSE(fs::exists(tree));
        // The second one of the same name gets a name of its own.
        const std::string entry = round == 1 ? "会社 A" : "会社 A.2";
        // Reading the file of the subfolder shows that the whole tree arrived, not just its top
        // folder.
        EXPECT_EQ(ReadAll(data / "Trash" / "files" / entry / "sub" / "b.txt"), "b");
        const std::string info = ReadAll(data / "Trash" / "info" / (entry + ".trashinfo"));
        // Searching backwards from position 0 can match only at the very start, so this tests how
        // the text begins.
        EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
        // The path is stored as percent-encoded UTF-8: 会 is E4 BC 9A, 社 is E7 A4 BE and the blank
        // is 20. Both rounds expect the original name followed by the line end, so the ".2" of the
        // second entry must not appear here.
        EXPECT_NE(info.find("%E4%BC%9A%E7%A4%BE%20A\n"), std::string::npos) << info;
        EXPECT_NE(info.find("DeletionDate="), std::string::npos);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileGuardsTest, RenameNeedsAFreeTargetThatDoesNotExist) {
    const fs::path tree = MakeTree(root_ / "old");
    RecordedMessages messages;
    EXPECT_FALSE(ShellDeleteFolder(tree.string(), kFolderRename, false, true));  // no target
    // The target is the existing test folder, and renaming does not move the tree into it as
    // ShellCopyFolder would.
    EXPECT_FALSE(ShellDeleteFolder(tree.string(), kFolderRename, false, true, root_.string()));
    EXPECT_FALSE(ShellDeleteFolder(tree.string(), kFolderRename, false, false, "/usr"));
    EXPECT_TRUE(fs::exists(tree / "a.txt"));
    // One recorder covers the three failed calls above, so this is their total.
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_TRUE(ShellDeleteFolder(tree.string(), kFolderRename, false, true, (root_ / "new").string()));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_EQ(ReadAll(root_ / "new" / "sub" / "b.txt"), "b");
}

TEST_F(FileGuardsTest, CopyAndMove) {
    struct Case {
        int mode;
        bool targetExists;
        const char* copyAt;  // below root_
        bool sourceStays;
    };
    // A target that does not exist becomes the copy itself; an existing one receives the folder
    // under its own name, so "from" ends up at "to/from". Copying and moving follow the same rule
    // and differ only in whether the source stays.
    const Case cases[] = {
        {kFolderCopy, false, "to", true},
        {kFolderCopy, true, "to/from", true},
        {kFolderMove, false, "to", false},
        {kFolderMove, true, "to/from", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.targetExists ? " into existing" : " to new"));
        // Clears the result of the case before, as a left-over "to" would turn a new target into
        // an existing one. MakeTree creates root_ again along with the tree.
        fs::remove_all(root_);
        const fs::path from = MakeTree(root_ / "from");
        if (c.targetExists) fs::create_directories(root_ / "to");
        RecordedMessages messages;
        EXPECT_TRUE(ShellCopyFolder(from.string(), (root_ / "to").string(), c.mode));
        EXPECT_EQ(ReadAll(root_ / c.copyAt / "sub" / "b.txt"), "b");
        EXPECT_EQ(fs::exists(from / "a.txt"), c.sourceStays);
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(FileGuardsTest, CopyOverwritesWithoutAsking) {
    const fs::path from = MakeTree(root_ / "from");
    // Since "to" exists, the copy goes to "to/from", which is already there from before. The two
    // are merged: a.txt is replaced, while keep.txt, unknown to the source, survives.
    const fs::path earlier = root_ / "to" / "from";
    fs::create_directories(earlier / "sub");
    std::ofstream(earlier / "a.txt") << "old";
    std::ofstream(earlier / "keep.txt") << "keep";
    RecordedMessages messages;
    EXPECT_TRUE(ShellCopyFolder(from.string(), (root_ / "to").string(), kFolderCopy));
    EXPECT_EQ(ReadAll(earlier / "a.txt"), "a");
    EXPECT_EQ(ReadAll(earlier / "keep.txt"), "keep");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileGuardsTest, CopyRefusals) {
    const fs::path from = MakeTree(root_ / "from");
    struct Case {
        std::string from;
        std::string to;
        int mode;
        std::string message;
    };
    // An empty message means that the wording is not compared, only that one error is shown. Those
    // cases copy a folder into its own subfolder and onto itself.
    const std::vector<Case> cases = {
        {"/", (root_ / "to").string(), kFolderCopy,
         "指定ディレクトリ[/->" + (root_ / "to").string() + "]の複写・移動はできません。 \r"},
        {from.string(), "/usr", kFolderMove,
         "指定ディレクトリ[" + from.string() + "->/usr]の複写・移動はできません。 \r"},
        {from.string(), (from / "sub").string(), kFolderCopy, ""},
        {from.string(), from.string(), kFolderCopy, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        RecordedMessages messages;
        EXPECT_FALSE(ShellCopyFolder(c.from, c.to, c.mode));
        ASSERT_EQ(messages.shown.size(), 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(messages.shown[0].text, c.message);
        }
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
    }
    // Nothing was made inside the source.
    EXPECT_FALSE(fs::exists(from / "sub" / "from"));
    EXPECT_FALSE(fs::exists(from / "from"));
}

TEST_F(FileGuardsTest, CopyOneFile) {
    std::ofstream(root_ / "a.txt") << "new";
    std::ofstream(root_ / "b.txt") << "old";
    EXPECT_TRUE(CopyOneFile((root_ / "a.txt").string(), (root_ / "b.txt").string()));
    EXPECT_EQ(ReadAll(root_ / "b.txt"), "new");
    EXPECT_TRUE(CopyOneFile((root_ / "a.txt").string(), (root_ / "c.txt").string()));
    EXPECT_FALSE(CopyOneFile((root_ / "missing.txt").string(), (root_ / "d.txt").string()));
    // A missing source must not leave an empty target behind.
    EXPECT_FALSE(fs::exists(root_ / "d.txt"));
    // The parent folders of the target are not created; without them the copy fails.
    EXPECT_FALSE(CopyOneFile((root_ / "a.txt").string(), (root_ / "no" / "such" / "e.txt").string()));
}

}  // namespace
}  // namespace rendo::db

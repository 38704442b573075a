// ctest-labels: unit
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TestChild.h"
#include "platform/OsCalls.h"

namespace fs = std::filesystem;
using rendo::platform::EIniFileError;
using rendo::platform::TIniFile;

namespace {

using namespace std::string_literals;

// CP932 bytes of the texts the cases use (trail bytes 5B, 5C, 5D are the
// ASCII codes of '[', '\' and ']').
const std::string kSo = "\x83\x5C"s;             // ソ
const std::string kZo = "\x83\x5D"s;             // ゾ
const std::string kChoon = "\x81\x5B"s;          // ー
const std::string kHyo = "\x95\x5C"s;            // 表
const std::string kNihon = "\x93\xFA\x96\x7B"s;  // 日本
// A file opening with these three bytes is expected to be read as UTF-8, and to keep them through
// a write.
const std::string kBom = "\xEF\xBB\xBF"s;

// Gives each test a folder of its own, named after the test, so that files of one test cannot be
// seen by another. The folder stays behind after the run and is emptied by the next SetUp.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(RENDO_TEST_TMP) / "IniFileTest" / info->name();
        // The overload without an error code throws, so a leftover that cannot be removed fails
        // the test here instead of mixing into its results.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // A file left read-only could not be removed on Windows next time.
    void TearDown() override {
        // Tests that never make test.ini also pass through here; the error code takes up the
        // failure for a missing file, which would otherwise be thrown.
        std::error_code ec;
        fs::permissions(File(), fs::perms::owner_write, fs::perm_options::add, ec);
    }

    fs::path File(const std::string& name = "test.ini") const { return folder_ / name; }

    // Replaces the whole file, so a loop over cases can use one name again and again. Binary mode
    // keeps CR, LF and odd bytes from being translated, and the stream closes on return, before a
    // TIniFile opens the path.
    static void Put(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // Returns the bytes as they lie on disk, line ends included. A file that cannot be opened
    // gives an empty string, so an empty result does not prove that the file exists.
    static std::string Get(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Counts direct entries of any kind. With only test.ini put there, a result of 1 after a
    // failed write means that no temporary file stayed behind.
    std::size_t EntriesInFolder() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

// The bytes are a std::string and not a C string because a case may hold NUL bytes. An expected
// empty string differs from no value: "K=" exists and reads as "".
struct ReadCase {
    const char* name;
    std::string bytes;
    std::string section;
    std::string key;
    std::optional<std::string> expected;  // nothing: the key reads as missing
};

TEST_F(IniFileTest, ReadsWithProfileSemantics) {
    // Two duplicate-section cases belong together: with [S] A=1 followed by [s] A=2 B=3, A reads
    // as 1, and a B found only in the second section is missing, so sections of one name are not
    // merged. In the U+FFFD case the literal is split after \xFF because the following b is a hex
    // digit and would be taken into the escape.
    const ReadCase cases[] = {
        {"names ignore case", "[Sec]\r\nKey=v\r\n", "sEC", "kEY", "v"},
        {"names and value trimmed", "  [ Sec ]  \r\n\t Key \t=   v a l \t\r\n", "Sec", " Key ", "v a l"},
        {"double quotes dropped", "[S]\r\nK=\"  x  \"\r\n", "S", "K", "  x  "},
        {"single quotes dropped", "[S]\r\nK='a'\r\n", "S", "K", "a"},
        {"unmatched quotes kept", "[S]\r\nK=\"a'\r\n", "S", "K", "\"a'"},
        {"first duplicate key wins", "[S]\r\nK=1\r\nk=2\r\n", "S", "K", "1"},
        {"first duplicate section is read", "[S]\r\nA=1\r\n[s]\r\nA=2\r\nB=3\r\n", "S", "A", "1"},
        {"later duplicate section is not read", "[S]\r\nA=1\r\n[s]\r\nB=3\r\n", "S", "B", std::nullopt},
        {"comment is not a key", "[S]\r\n;K=1\r\nK=2\r\n", "S", "K", "2"},
        {"key before any section belongs nowhere", "K=1\r\n[S]\r\n", "S", "K", std::nullopt},
        {"value holds '='", "[S]\r\nK=a=b\r\n", "S", "K", "a=b"},
        {"empty value exists", "[S]\r\nK=\r\n", "S", "K", ""},
        {"header without ']' is no section", "[S\r\nK=1\r\n", "S", "K", std::nullopt},
        {"no final line end", "[S]\r\nK=v", "S", "K", "v"},
        {"LF line ends", "[S]\nK=v\n", "S", "K", "v"},
        {"CR line ends", "[S]\rK=v\r", "S", "K", "v"},
        {"UTF-8 with BOM", kBom + "[S]\nK=日本\n", "S", "K", "日本"},
        {"UTF-8 without BOM", "[S]\nK=日本\n", "S", "K", "日本"},
        {"CP932", "[S]\r\nK=" + kNihon + "\r\n", "S", "K", "日本"},
        {"section name with trail byte 5C", "[" + kSo + "]\r\nK=1\r\n", "ソ", "K", "1"},
        {"section name with trail byte 5D", "[" + kZo + kZo + "]\r\nK=1\r\n", "ゾゾ", "K", "1"},
        {"key name with trail byte 5B", "[S]\r\n" + kChoon + "=1\r\n", "S", "ー", "1"},
        {"value ending in trail byte 5C", "[S]\r\nK=" + kHyo + "\r\nL=2\r\n", "S", "K", "表"},
        {"undecodable bytes read as U+FFFD",
         "[S]\r\nK=a\x80\xFF"
         "b\r\n",
         "S", "K", "a\uFFFD\uFFFDb"},
        {"stray lead byte keeps the line end", "[S]\r\nK=\x83\r\nL=2\r\n", "S", "L", "2"},
        {"NUL bytes do not end the file", "[S]\nA=\0\0\nB=2\n"s, "S", "B", "2"},
        {"missing section", "[S]\r\nK=1\r\n", "T", "K", std::nullopt},
        {"empty file", "", "S", "K", std::nullopt},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Put(File(), c.bytes);
        const TIniFile ini(File());
        // The default comes back both for a missing key and for a value that happens to equal it,
        // so ValueExists is asked as well; it also tells an empty value from a missing one.
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected.value_or("<default>"));
        EXPECT_EQ(ini.ValueExists(c.section, c.key), c.expected.has_value());
    }
}

TEST_F(IniFileTest, ReadsWholeDecimalNumbersOnly) {
    // Here -1 is the default handed to ReadInteger, and no case has it as its real value, so -1
    // means that the text was refused. 2147483648 is one past INT32_MAX and gives the default
    // instead of wrapping round; "007" is decimal 7, and "12abc" is not cut down to 12.
    const struct {
        const char* value;
        std::int32_t expected;
    } cases[] = {
        {"12", 12},
        {" -7 ", -7},
        {"+5", 5},
        {"007", 7},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", -1},
        {"99999999999999999999", -1},
        {"12abc", -1},
        {"", -1},
        {"-", -1},
        {"0x10", -1},
        {"1 2", -1},
        {"1.5", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Put(File(), "[S]\r\nN=" + std::string(c.value) + "\r\n");
        EXPECT_EQ(TIniFile(File()).ReadInteger("S", "N", -1), c.expected);
    }
    // The file still holds the last case, N=1.5, so the section is there and only the key is
    // missing.
    EXPECT_EQ(TIniFile(File()).ReadInteger("S", "missing", 42), 42);
}

TEST_F(IniFileTest, ListsSectionsAndKeysInFileOrder) {
    // Y comes back as y, and B as b, to tell the listing calls apart. ReadSections and ReadSection
    // name a duplicate once, in its first spelling, while ReadSectionValues returns every key line
    // of the first [B], y=3 included. The comment line and the Z of the later [b] appear in none
    // of them.
    Put(File(), "[B]\r\nY=1\r\nX=2\r\ny=3\r\n;c\r\n[A]\r\n[b]\r\nZ=4\r\n");
    const TIniFile ini(File());
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(ini.ReadSection("b"), (std::vector<std::string>{"Y", "X"}));
    const std::vector<std::pair<std::string, std::string>> values{{"Y", "1"}, {"X", "2"}, {"y", "3"}};
    EXPECT_EQ(ini.ReadSectionValues("B"), values);
    EXPECT_TRUE(ini.SectionExists("a"));
    EXPECT_TRUE(ini.ReadSection("A").empty());
}

// An empty before means that no file exists at the start, not that an empty one does. The after
// text is compared byte for byte with the whole file.
struct WriteCase {
    const char* name;
    std::string before;
    std::function<void(TIniFile&)> change;
    std::string after;
};

TEST_F(IniFileTest, WritesChangeOnlyTheLinesConcerned) {
    // The odd blanks around X, the empty line and the comment ahead of [B] are there to be
    // disturbed: a key added to A has to land right after Y=2, not after the empty line or below
    // B's comment.
    const std::string sample = "; comment\r\n[A]\r\nX = 1 \r\nY=2\r\n\r\n; about B\r\n[B]\r\nZ=3\r\n";
    // The cases also fix how the encoding is settled: a BOM or non-ASCII text that is valid UTF-8
    // keeps the file UTF-8, while a plain ASCII or new file takes CP932. Lines not concerned must
    // survive as bytes, not as decoded text: where CP932 has two codes for one character, decoding
    // and encoding again could give back the other code, and undecodable bytes would be lost
    // altogether.
    const WriteCase cases[] = {
        {"update keeps every other line", sample, [](TIniFile& f) { f.WriteString("a", "y", "9"); },
         "; comment\r\n[A]\r\nX = 1 \r\nY=9\r\n\r\n; about B\r\n[B]\r\nZ=3\r\n"},
        {"new key follows the section's last key", sample, [](TIniFile& f) { f.WriteString("A", "W", "5"); },
         "; comment\r\n[A]\r\nX = 1 \r\nY=2\r\nW=5\r\n\r\n; about B\r\n[B]\r\nZ=3\r\n"},
        {"same value leaves the line as it was", sample,
         [](TIniFile& f) {
             // "X = 1 " already reads as 1, so its blanks must stay. The change to Z gives
             // UpdateFile something to write, which puts X's line to the test in a rewritten file.
             f.WriteString("A", "X", "1");
             f.WriteString("B", "Z", "0");
         },
         "; comment\r\n[A]\r\nX = 1 \r\nY=2\r\n\r\n; about B\r\n[B]\r\nZ=0\r\n"},
        {"new section goes to the end after a blank line", "[A]\r\nX=1",
         [](TIniFile& f) { f.WriteString("B", "K", "v"); }, "[A]\r\nX=1\r\n\r\n[B]\r\nK=v\r\n"},
        {"new key after a last line without line end", "[A]\r\nX=1", [](TIniFile& f) { f.WriteInteger("A", "N", -3); },
         "[A]\r\nX=1\r\nN=-3\r\n"},
        {"LF file gets LF lines", "[A]\nX=1\n",
         [](TIniFile& f) {
             // Both kinds of addition are covered: a line within a section, and a new section with
             // the empty line before it. Each must take LF from the file and not the CR LF of a
             // new file.
             f.WriteString("A", "Y", "2");
             f.WriteString("C", "Z", "3");
         },
         "[A]\nX=1\nY=2\n\n[C]\nZ=3\n"},
        {"mixed line ends each kept", "[A]\nX=1\r\nY=2\rZ=3", [](TIniFile& f) { f.WriteString("A", "Y", "7"); },
         "[A]\nX=1\r\nY=7\rZ=3"},
        {"delete removes every duplicate of the key", "[S]\nK=1\nL=2\nk=3\n[T]\nK=4\n",
         [](TIniFile& f) { f.DeleteKey("s", "K"); }, "[S]\nL=2\n[T]\nK=4\n"},
        {"erase removes every section of the name", "[S]\nA=1\n\n[T]\nB=2\n[s]\nC=3\n",
         [](TIniFile& f) { f.EraseSection("S"); }, "[T]\nB=2\n"},
        {"replace keeps the section's place and header", "[S]\nA=1\n;old\nB=2\n\n[T]\nC=3\n[s]\nD=4\n",
         [](TIniFile& f) {
             // The first [S] keeps its header and the empty line before [T]; its old keys and
             // comment go, and so does the later [s]. Both X pairs are written, since duplicates
             // are not merged. The key " Y " is trimmed, but the value " y " gets quotes to keep
             // its blanks.
             f.ReplaceSection("s", {{"X", "9"}, {"X", "8"}, {" Y ", " y "}});
         },
         "[S]\nX=9\nX=8\nY=\" y \"\n\n[T]\nC=3\n"},
        {"values that would not read back are quoted", "",
         [](TIniFile& f) {
             // Reading trims blanks and drops one pair of matching quotes. So " a " needs quotes
             // to keep its blanks, and 'b' needs an outer pair to keep its own; the blank inside
             // "c d" is not at an edge and needs none.
             f.WriteString("S", "A", " a ");
             f.WriteString("S", "B", "'b'");
             f.WriteString("S", "C", "c d");
         },
         "[S]\r\nA=\" a \"\r\nB=\"'b'\"\r\nC=c d\r\n"},
        {"CP932 file stays CP932", "[" + kSo + "]\r\nK=1\r\n",
         [](TIniFile& f) {
             // The names and values written here have the trail bytes 5C, 5B and 5D, which must
             // not be taken for a backslash or brackets, neither when the section is looked up nor
             // when the lines are written.
             f.WriteString("ソ", "K", "表");
             f.WriteString("ソ", "ー", "ゾ");
         },
         "[" + kSo + "]\r\nK=" + kHyo + "\r\n" + kChoon + "=" + kZo + "\r\n"},
        {"plain ASCII file takes CP932", "[S]\r\nK=1\r\n", [](TIniFile& f) { f.WriteString("S", "K", "日本"); },
         "[S]\r\nK=" + kNihon + "\r\n"},
        {"UTF-8 with BOM stays so", kBom + "[S]\nK=ä\n", [](TIniFile& f) { f.WriteString("S", "K", "日本"); },
         kBom + "[S]\nK=日本\n"},
        {"UTF-8 without BOM stays so", "[S]\nA=ä\nK=1\n", [](TIniFile& f) { f.WriteString("S", "K", "日本"); },
         "[S]\nA=ä\nK=日本\n"},
        {"undecodable bytes of other lines survive", "[S]\r\nG=\x80\xFF\xFD\r\nK=1\r\n",
         [](TIniFile& f) { f.WriteString("S", "K", "2"); }, "[S]\r\nG=\x80\xFF\xFD\r\nK=2\r\n"},
        {"codes Windows holds twice survive in other lines", "[S]\r\nN=\xED\x40\xFA\x58\r\nK=1\r\n",
         [](TIniFile& f) { f.WriteString("S", "K", "2"); }, "[S]\r\nN=\xED\x40\xFA\x58\r\nK=2\r\n"},
        {"BOM-marked file with bad bytes keeps them", kBom + "[S]\nG=\xC3\x28\nK=1\n",
         [](TIniFile& f) { f.WriteString("S", "K", "2"); }, kBom + "[S]\nG=\xC3\x28\nK=2\n"},
        {"new file is CP932 with CR LF", "", [](TIniFile& f) { f.WriteString("データ", "名前", "①"); },
         "[\x83\x66\x81\x5B\x83\x5E]\r\n\x96\xBC\x91\x4F=\x87\x40\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the file of the case before; otherwise a case with an empty before would
        // start from that file instead of from none.
        fs::remove(File());
        if (!c.before.empty()) Put(File(), c.before);
        TIniFile ini(File());
        c.change(ini);
        // The changes so far are held by the object; this call is what brings them to the disk, so
        // the file is compared only after it.
        ini.UpdateFile();
        EXPECT_EQ(Get(File()), c.after);
    }
}

TEST_F(IniFileTest, WrittenValuesReadBackExactly) {
    // Each value would be altered or misread by a careless writer or reader: edge blanks, quotes
    // of its own, separators, a comment sign, a header's brackets, double-byte text, and nothing
    // at all. The empty one must come back as "" and not as the default.
    const std::string values[] = {" lead", "trail ", "\"quoted\"", "'single'", "=", "a;b", "[x]", "日本 ①", ""};
    {
        // The writing object is gone before the second one opens the file, so the values read
        // below come from the disk and not from memory.
        TIniFile ini(File());
        for (std::size_t i = 0; i < std::size(values); ++i) ini.WriteString("S", "K" + std::to_string(i), values[i]);
        ini.UpdateFile();
    }
    const TIniFile ini(File());
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(ini.ReadString("S", "K" + std::to_string(i), "<missing>"), values[i]) << i;
    }
}

TEST_F(IniFileTest, NothingChangedWritesNothing) {
    // Opening a path where no file exists is not an error. Deleting names that are not there
    // counts as no change, so UpdateFile must not create an empty file.
    TIniFile missing(File());
    missing.DeleteKey("S", "K");
    missing.EraseSection("S");
    missing.UpdateFile();
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(IniFileTest, RefusesTextsThatWouldBreakTheLineStructure) {
    Put(File(), "[S]\r\nK=1\r\n");
    TIniFile ini(File());
    // Each of these would read back as something else: a line break starts a new line, "A=B" would
    // give key A with the value "B=1", ";K" would become a comment, and " " trims down to no name.
    // The NUL case passes its length, as a plain C string would end at the x.
    const std::function<void()> refused[] = {
        [&] { ini.WriteString("S", "K", "x\r\n[Evil]\r\nK=1"); },
        [&] { ini.WriteString("S", "K", "x\ny"); },
        [&] { ini.WriteString("S", "K", std::string("x\0y", 3)); },
        [&] { ini.WriteString("S", "A=B", "1"); },
        [&] { ini.WriteString("S", "[T]", "1"); },
        [&] { ini.WriteString("S", ";K", "1"); },
        [&] { ini.WriteString("S", " ", "1"); },
        [&] { ini.WriteString("S]", "K", "1"); },
        [&] { ini.WriteString("", "K", "1"); },
        [&] { ini.WriteString("S\nT", "K", "1"); },
        [&] {
            // The first pair is valid and the second is not, so this also checks that nothing of
            // the list is taken over when a later pair is refused.
            ini.ReplaceSection("S", {{"A", "1"}, {"B", "2\r\n"}});
        },
    };
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        EXPECT_THROW(refused[i](), EIniFileError) << i;
    }
    // The same object is used after all the refusals: it must hold its old contents, and the
    // UpdateFile below must bring none of the refused texts to the disk.
    EXPECT_EQ(ini.ReadString("S", "K"), "1");
    EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"S"});
    ini.UpdateFile();
    EXPECT_EQ(Get(File()), "[S]\r\nK=1\r\n");
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const std::string before = "[S]\r\nK=" + kNihon + "\r\n";
    Put(File(), before);
    TIniFile ini(File());
    // WriteString accepts the text; the failure comes in UpdateFile, when it has to be encoded.
    // The bytes of kNihon in the file make it CP932, as a UTF-8 file could hold Hangul.
    ini.WriteString("S", "K", "한국어");  // Hangul: not in CP932
    EXPECT_THROW(ini.UpdateFile(), EIniFileError);
    EXPECT_EQ(Get(File()), before);
    EXPECT_EQ(EntriesInFolder(), 1u);

    // The parent folder is missing, which matters only on writing: UpdateFile must fail and must
    // not create the folder to succeed.
    TIniFile orphan(folder_ / "gone" / "x.ini");
    orphan.WriteString("S", "K", "1");
    EXPECT_THROW(orphan.UpdateFile(), EIniFileError);
    EXPECT_FALSE(fs::exists(folder_ / "gone"));
}

TEST_F(IniFileTest, FolderOrUnreadableFileIsAnError) {
    // The braces matter: with round brackets the statement would declare a variable named folder_
    // instead of building an object from the path.
    EXPECT_THROW(TIniFile{folder_}, EIniFileError);
#ifndef _WIN32
    // Opened without waiting for a writer: refused at once, not hung.
    ASSERT_EQ(::mkfifo(File("fifo.ini").c_str(), 0600), 0);
    // Caught by hand and not with EXPECT_THROW, because the message is checked too: it has to name
    // the file.
    try {
        TIniFile fifo(File("fifo.ini"));
        ADD_FAILURE() << "a FIFO was read as an ini file";
    } catch (const EIniFileError& e) {
        EXPECT_NE(std::string(e.what()).find(File("fifo.ini").string()), std::string::npos) << e.what();
    }
#else
    // A device is not a file: refused, never read.
    EXPECT_THROW(TIniFile{fs::path(L"\\\\.\\NUL")}, EIniFileError);
#endif
}

// Windows has no mode bits, and its links need a privilege of their own.
#ifndef _WIN32
TEST_F(IniFileTest, KeepsModeAndWritesThroughALink) {
    Put(File("real.ini"), "[S]\nK=1\n");
    ::chmod(File("real.ini").c_str(), 0640);
    // The target is relative, so it is resolved from the link's own folder and not from the
    // working directory.
    fs::create_symlink("real.ini", File("link.ini"));
    TIniFile ini(File("link.ini"));
    ini.WriteString("S", "K", "2");
    ini.UpdateFile();
    // Writing a new file and renaming it over the given path would replace the link itself and
    // leave real.ini with K=1, so the link and its target are both checked.
    EXPECT_TRUE(fs::is_symlink(File("link.ini")));
    EXPECT_EQ(Get(File("real.ini")), "[S]\nK=2\n");
    // 0640 is read and write for the owner and read for the group. A replacement file left with
    // its creation mode would show up here.
    EXPECT_EQ(fs::status(File("real.ini")).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

#endif

#ifndef _WIN32
// Permissions do not bind root, so as root the write is tried as another
// user who owns the folder and the read-only file.
constexpr uid_t kOtherUser = 65534;
#endif

// Runs only as the child of IniFileTest.ReadOnlyFileIsNotReplaced: the write
// of the file named by the argument, as another user when this is root.
TEST(IniFileChild, ReadOnlyFileIsRefused) {
    // In an ordinary run of the test program there are no child arguments, and the test steps
    // aside.
    const std::optional<std::vector<std::string>> args = rendo::test::TestChildArguments();
    if (!args) GTEST_SKIP() << "runs as the child of IniFileTest.ReadOnlyFileIsNotReplaced";
    ASSERT_EQ(args->size(), 1u);
#ifndef _WIN32
    if (::geteuid() == 0) {
        // The group has to change first: once the user id is no longer root's, the process may not
        // set its group any more.
        ASSERT_TRUE(::setgid(kOtherUser) == 0 && ::setuid(kOtherUser) == 0) << "could not change user";
    }
#endif
    TIniFile ini(rendo::platform::PathFromUtf8(args->front()));
    ini.WriteString("S", "K", "2");
    EXPECT_THROW(ini.UpdateFile(), EIniFileError);
}

TEST_F(IniFileTest, ReadOnlyFileIsNotReplaced) {
    // Keeps a child process from starting a further child.
    if (rendo::test::TestChildArguments()) GTEST_SKIP() << "the child process";
    const std::string before = "[S]\nK=1\n";
    Put(File(), before);
    // Read-only: mode 0444 here, the read-only attribute on Windows (which
    // binds every user).
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
#ifndef _WIN32
    // The other user is given the folder as well, so that it may create and rename files there.
    // That leaves the file's read-only mode as the reason for a refusal, which a replacement by
    // rename would pass by.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder_.c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chown(File().c_str(), kOtherUser, kOtherUser), 0);
    }
#endif
    // In a process of its own, where the user can change.
    EXPECT_EQ(rendo::test::RunTestChild("IniFileChild.ReadOnlyFileIsRefused", {rendo::platform::Utf8FromPath(File())}),
              0);
    EXPECT_EQ(Get(File()), before);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// As long a line as a file may hold (kMaxIniFileBytes).
TEST_F(IniFileTest, LineOfTheLimitsLengthWithoutFinalLineEnd) {
    // The 64 bytes leave room for the rest: "[S]", "BIG=", "[T]", "K=1" and their line ends take
    // 19, so the file ends 45 bytes below the limit.
    const std::string big(rendo::platform::kMaxIniFileBytes - 64, 'x');
    const std::string before = "[S]\r\nBIG=" + big + "\r\n[T]\r\nK=1";
    Put(File(), before);
    TIniFile ini(File());
    // Compares lengths only, so that a failure does not print two strings of several
    // kMaxIniFileBytes worth of text.
    EXPECT_EQ(ini.ReadString("S", "BIG").size(), big.size());
    EXPECT_EQ(ini.ReadString("T", "K"), "1");
    ini.WriteString("T", "K", "2");
    ini.UpdateFile();
    EXPECT_EQ(Get(File()), "[S]\r\nBIG=" + big + "\r\n[T]\r\nK=2");
}

TEST_F(IniFileTest, BinaryGarbageParsesAndIsKeptOnWrite) {
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    std::mt19937 random(20240101);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // The text inserted below begins with CR LF to end whatever line the noise is in, so that
        // [Found] stands at the start of its own line, even after a stray lead byte.
        std::string garbage(64 * 1024, '\0');
        for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
        // Some structure among the noise, so that keys are also found.
        garbage.insert(garbage.size() / 2, "\r\n[Found]\r\nKey=value\r\n");
        Put(File(), garbage);

        TIniFile ini(File());
        EXPECT_EQ(ini.ReadString("Found", "Key"), "value");
        EXPECT_GT(ini.InvalidBytes(), 0u);
        // A new section goes to the end of the file, which is why the old contents must come back
        // below as an unbroken prefix of the new ones.
        ini.WriteString("RendoAppended", "K", "v");
        ini.UpdateFile();
        const std::string after = Get(File());
        ASSERT_GE(after.size(), garbage.size());
        EXPECT_EQ(after.substr(0, garbage.size()), garbage);
        EXPECT_EQ(TIniFile(File()).ReadString("RendoAppended", "K"), "v");
    }
}

// A file grown past any settings file's size is refused with its name
// before it is read (a 200 MB information file would take a gigabyte); one
// at the limit is read.
TEST_F(IniFileTest, FileLargerThanTheLimitIsRefusedWithItsName) {
    // Whole 24-byte lines are added while they fit, and resize fills the rest, fewer than 24
    // bytes, with semicolons. The body is then exactly kMaxIniFileBytes long and its last line is
    // a comment.
    const std::string line = "; padding to the limit\r\n";
    std::string body = "[DATASTS]\r\nSTATUS=1\r\n";
    while (body.size() + line.size() <= rendo::platform::kMaxIniFileBytes) body += line;
    body.resize(rendo::platform::kMaxIniFileBytes, ';');
    Put(File(), body);
    EXPECT_EQ(TIniFile(File()).ReadInteger("DATASTS", "STATUS", 0), 1);
    // One byte over the limit. It only lengthens the closing comment, so the size is the sole
    // difference from the file that was read just before.
    Put(File(), body + ";");
    try {
        const TIniFile ini(File());
        ADD_FAILURE() << "read a file above the limit";
    } catch (const EIniFileError& e) {
        EXPECT_NE(std::string(e.what()).find(File().string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("大きすぎる"), std::string::npos) << e.what();
    }
}

}  // namespace

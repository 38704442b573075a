// ctest-labels: unit
// ctest-os: posix (the POSIX stand-in; Windows has tests/platform/win32/)
#include "platform/ReplaceFile.h"
#include "platform/OwnTemporaries.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rendo::platform {
namespace {

namespace fs = std::filesystem;

// Drives ReplaceFile against real folders and checks what is on disk afterwards: content,
// permission bits, links and the set of names. Every test starts in a folder the fixture has just
// emptied, so leftovers of an earlier run cannot pass for temporaries. Writes under a size limit
// or as another user run in a forked child, because those settings would stay with the test
// program; the child reports by its exit status or by the signal that ended it, and the parent
// then inspects the folder.
constexpr uid_t kNobody = 65534;

// A file that cannot be opened reads as an empty string, so a match with a non-empty text also
// shows that the file exists.
std::string Get(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary object: the file is flushed and closed when the statement ends, before
// a later step reads it.
void Put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Lists direct entries only, names with a leading dot included, so a hidden temporary shows up
// when two listings are compared.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// lstat does not follow a link, so a link gives its own mode and not its target's. The mask drops
// the file type bits.
mode_t Mode(const fs::path& file) {
    struct stat st {};
    ::lstat(file.c_str(), &st);
    return st.st_mode & 07777;
}

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::path(RENDO_TEST_TMP) / "ReplaceFileTest" / info->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Another user may look into it (the unwritable-folder case).
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                     fs::perms::group_read | fs::perms::others_read);
    }

    fs::path folder_;
};

struct Fault {
    const char* name;
    // Prepares the folder and gives the target; the old file "old.txt"
    // lies beside it.
    std::function<fs::path(const fs::path& dir)> prepare;
    // The child returns this number as its exit status, so it must be neither 0 (no error) nor 253
    // or 254, which the child uses for failures of its own.
    std::errc reason;
    bool asAnotherUser = false;  // root bypasses permission bits
    rlim_t sizeLimit = RLIM_INFINITY;
};

// Each fault runs in a child with a time limit: a hang (a FIFO opened for
// writing) fails the case instead of the whole test program.
TEST_F(ReplaceFileTest, FaultsLeaveEverythingAsItWas) {
    // 64 KiB is sixteen times the 4096 bytes the size limit case allows, so that write must fail
    // after it has begun.
    const std::string big(64 * 1024, 'x');
    const std::vector<Fault> faults = {
        {"target is a folder",
         [](const fs::path& d) {
             fs::create_directory(d / "out");
             Put(d / "out" / "inside", "kept");
             return d / "out";
         },
         std::errc::is_a_directory},
        {"target is a FIFO",
         [](const fs::path& d) {
             ::mkfifo((d / "out").c_str(), 0600);
             return d / "out";
         },
         std::errc::invalid_argument},
        {"link to a FIFO",
         [](const fs::path& d) {
             ::mkfifo((d / "fifo").c_str(), 0600);
             // A relative link text is resolved from the folder that holds the link, so this
             // reaches the FIFO beside it.
             fs::create_symlink("fifo", d / "out");
             return d / "out";
         },
         std::errc::invalid_argument},
        {"link to nothing",
         [](const fs::path& d) {
             // Were the missing file created through the link, the comparison of names would show
             // it as a new entry.
             fs::create_symlink("missing", d / "out");
             return d / "out";
         },
         std::errc::no_such_file_or_directory},
        {"folder not writable",
         [](const fs::path& d) {
             Put(d / "out", "old");
             ::chmod((d / "out").c_str(), 0666);
             // The target stays writable for everyone; only the folder loses its write bit. What
             // is refused is therefore adding or renaming an entry, not writing the old file.
             fs::permissions(
                 d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
             return d / "out";
         },
         std::errc::permission_denied, true},
        {"disk full half way",
         [](const fs::path& d) {
             // The size limit plays the full disk, hence the expected reason is file_too_large and
             // not no_space_on_device.
             Put(d / "out", "old");
             return d / "out";
         },
         std::errc::file_too_large, false, 4096},
    };
    // A scratch write skips the syncs only: it refuses and fails alike.
    for (const TDurability durability : {TDurability::Durable, TDurability::Scratch}) {
        for (const Fault& f : faults) {
            // The suffix gives the scratch pass folders of its own, so it does not meet what the
            // durable pass prepared.
            const std::string name = std::string(f.name) + (durability == TDurability::Scratch ? ", scratch" : "");
            const fs::path dir = folder_ / name;
            fs::create_directory(dir);
            fs::permissions(dir, fs::perms::all);
            Put(dir / "old.txt", "previous");
            const fs::path target = f.prepare(dir);
            const std::set<std::string> before = Names(dir);
            // Only a regular file is read: opening a FIFO that nobody writes to would block the
            // parent, which has no time limit.
            const std::string targetBefore = fs::is_regular_file(target) ? Get(target) : "";

            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::alarm(10);
                // The group goes first, since after setuid the process may no longer change it. A
                // run that is not root skips this, as the permission bits already bind it.
                if (f.asAnotherUser && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
                    ::_exit(254);
                }
                // With the signal ignored, a write past the limit returns an error that
                // ReplaceFile can report, where the default action would kill the child.
                if (f.sizeLimit != RLIM_INFINITY) {
                    ::signal(SIGXFSZ, SIG_IGN);
                    const struct rlimit limit { f.sizeLimit, f.sizeLimit };
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                }
                try {
                    ReplaceFile(target, big, TNewFileMode::FromUmask, durability);
                } catch (const EReplaceFileError& e) {
                    // The error must name the path the caller passed, not a temporary or the file
                    // behind a link.
                    const bool named = e.Path() == target && std::string(e.what()).size() > 0;
                    ::_exit(named ? e.Code().value() : 253);
                }
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_FALSE(WIFSIGNALED(status)) << name << ": hung or crashed";
            EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(f.reason)) << name;
            // Without the write bit a parent that is not root could not empty this folder on the
            // next run.
            fs::permissions(dir, fs::perms::all);
            EXPECT_EQ(Names(dir), before) << name << ": a temporary was left, or something replaced";
            EXPECT_EQ(Get(dir / "old.txt"), "previous") << name;
            if (!targetBefore.empty()) {
                EXPECT_EQ(Get(target), targetBefore) << name;
            }
        }
    }
    // The FIFO is still one.
    EXPECT_TRUE(fs::is_fifo(folder_ / "target is a FIFO" / "out"));
    // The comparison of names would miss a regular file put in the FIFO's place under the same
    // name, so the type is checked too.
    EXPECT_TRUE(fs::is_fifo(folder_ / "target is a FIFO, scratch" / "out"));
}

TEST_F(ReplaceFileTest, ALinkKeepsPointingAtTheReplacedFile) {
    // The user's link to a file in a shared folder.
    fs::create_directory(folder_ / "shared");
    Put(folder_ / "shared" / "real.xml", "old");
    ::chmod((folder_ / "shared" / "real.xml").c_str(), 0640);
    fs::create_symlink(folder_ / "shared" / "real.xml", folder_ / "link.xml");

    ReplaceFile(folder_ / "link.xml", "new");

    EXPECT_TRUE(fs::is_symlink(folder_ / "link.xml"));
    EXPECT_EQ(Get(folder_ / "shared" / "real.xml"), "new");
    EXPECT_EQ(Mode(folder_ / "shared" / "real.xml"), 0640u);
    // Both folders are listed, so a temporary is noticed whether it was left beside the real file
    // or beside the link.
    EXPECT_EQ(Names(folder_ / "shared"), std::set<std::string>{"real.xml"});
    EXPECT_EQ(Names(folder_), (std::set<std::string>{"link.xml", "shared"}));
    EXPECT_EQ(ReplaceTarget(folder_ / "link.xml"), fs::canonical(folder_ / "shared" / "real.xml"));
}

TEST_F(ReplaceFileTest, ModeOfANewOrAReplacedFile) {
    // The mask makes the umask case predictable: 0666 without the bits of 027 is 0640. It belongs
    // to the whole process, so the old one is put back at the end.
    const mode_t mask = ::umask(027);
    struct Case {
        const char* name;
        std::optional<mode_t> existing;
        TNewFileMode newMode;
        mode_t expected;
        TDurability durability = TDurability::Durable;
    };
    // 0604 is neither 0600 nor 0640, so it can only come from the old file. 0666 has bits the mask
    // would remove, so keeping it takes more than creating a file under the umask.
    const Case cases[] = {
        {"new, umask", std::nullopt, TNewFileMode::FromUmask, 0640},
        {"new, private", std::nullopt, TNewFileMode::Private, 0600},
        {"replaced keeps its mode", 0604, TNewFileMode::Private, 0604},
        {"replaced keeps its mode, umask", 0666, TNewFileMode::FromUmask, 0666},
        {"scratch, new, private", std::nullopt, TNewFileMode::Private, 0600, TDurability::Scratch},
        {"scratch, replaced keeps its mode", 0604, TNewFileMode::FromUmask, 0604, TDurability::Scratch},
    };
    for (const Case& c : cases) {
        const fs::path file = folder_ / c.name;
        if (c.existing) {
            Put(file, "old");
            ::chmod(file.c_str(), *c.existing);
        }
        ReplaceFile(file, "content", c.newMode, c.durability);
        EXPECT_EQ(Mode(file), c.expected) << c.name;
        EXPECT_EQ(Get(file), "content") << c.name;
    }
    // Every temporary was renamed into place.
    EXPECT_EQ(Names(folder_).size(), std::size(cases));
    ::umask(mask);
}

// A write killed in the middle (here by the file size limit's signal) leaves
// its temporary; the cleanup of a later run finds it whatever the length of
// the name, also when the temporary carries a shortened name, and leaves the
// old file and everything else as it was.
TEST_F(ReplaceFileTest, TemporaryOfAKilledWriteIsFoundByTheCleanup) {
    const std::string big(256 * 1024, 'x');
    std::string japanese;
    for (int i = 0; i < 30; ++i) japanese += "漢";  // 90 bytes, cut at 64 within a character
    const std::vector<std::string> names = {"rc.xml", std::string(64, 'a'), std::string(65, 'b') + ".xml",
                                            std::string(200, 'c'), japanese + ".xml"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The names have 6, 64, 69, 200 and 94 bytes, all different, so each gets a folder of its
        // own.
        const fs::path dir = folder_ / std::to_string(name.size());
        fs::create_directory(dir);
        Put(dir / name, "previous");
        // Begins like a hidden file made from the target's name, to show that the cleanup does not
        // take everything with that beginning.
        Put(dir / ("." + name + ".keep"), "not ours");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(10);
            ::signal(SIGXFSZ, SIG_DFL);
            // The signal's default action ends the child at the first write past 64 KiB, so no
            // destructor or handler gets to remove the temporary.
            const struct rlimit limit { 64 * 1024, 64 * 1024 };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                ReplaceFile(dir / name, big);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not stopped";
        // The old file, the .keep file and one temporary.
        ASSERT_EQ(Names(dir).size(), 3u) << "no temporary was left";
        EXPECT_EQ(RemoveLeftTemporaries(dir, name), 1u);
        EXPECT_EQ(Names(dir), (std::set<std::string>{name, "." + name + ".keep"}));
        EXPECT_EQ(Get(dir / name), "previous");
    }
}

// A link at a name whose links are refused is neither followed nor
// replaced: the file it names stays as it was.
TEST_F(ReplaceFileTest, ALinkIsRefusedWhereTheNameIsTheProgramsOwn) {
    Put(folder_ / "books.fdb", "the books");
    fs::create_symlink(folder_ / "books.fdb", folder_ / "0001_A.xml");
    Put(folder_ / "other.txt", "another file");
    fs::create_symlink(folder_ / "other.txt", folder_ / "users-link.txt");
    {
        // The extra "." spells the path differently from the call below, so the refusal must not
        // depend on identical text. It lasts until `refused` is destroyed at the end of this
        // block.
        const TLinksAtTargetRefused refused(folder_ / "." / "0001_A.xml");
        try {
            ReplaceFile(folder_ / "0001_A.xml", "<xml/>");
            ADD_FAILURE() << "written through the link";
        } catch (const EReplaceFileError& e) {
            EXPECT_EQ(e.Code(), std::make_error_code(std::errc::too_many_symbolic_link_levels));
        }
        EXPECT_THROW(ReplaceTarget(folder_ / "0001_A.xml"), EReplaceFileError);
        // A name without a link is written as ever, and another name's link
        // is followed.
        ReplaceFile(folder_ / "0002_B.xml", "<xml/>");
        ReplaceFile(folder_ / "users-link.txt", "written through");
    }
    EXPECT_EQ(Get(folder_ / "other.txt"), "written through");
    EXPECT_EQ(Get(folder_ / "books.fdb"), "the books");
    EXPECT_TRUE(fs::is_symlink(folder_ / "0001_A.xml"));
    EXPECT_EQ(Get(folder_ / "0002_B.xml"), "<xml/>");
    // Neither the refused write nor the two that succeeded left a temporary.
    EXPECT_EQ(Names(folder_),
              (std::set<std::string>{"0001_A.xml", "0002_B.xml", "books.fdb", "other.txt", "users-link.txt"}));
    // Outside the scope the user's link is followed as before.
    ReplaceFile(folder_ / "0001_A.xml", "new");
    EXPECT_EQ(Get(folder_ / "books.fdb"), "new");
}

}  // namespace
}  // namespace rendo::platform

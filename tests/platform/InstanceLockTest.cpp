// ctest-labels: unit
// ctest-os: posix (the POSIX stand-in; Windows has tests/platform/win32/)
#include "platform/InstanceLock.h"
#include "platform/PlatformError.h"

#include "EnvGuard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Exercises TInstanceLock within one process and between several. Each test starts with an emptied
// folder named after it and published through XDG_RUNTIME_DIR, so the lock file for kName sits at
// a path the test can compute. Other processes come in two ways: Spawn starts a program such as
// flock or sleep, while fork continues the test's own code in a child. Both kinds are reaped
// through Wait, whose raw status the caller decodes. After a spawn that takes the lock,
// WaitUntilHeld polls for it; after a fork, a byte through a pipe reports the result instead.
extern char** environ;

namespace fs = std::filesystem;
using rendo::platform::TInstanceLock;

namespace {

constexpr const char* kName = "RENDO_TEST_LOCK";

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test has a runtime folder of its own, so parallel runs never meet.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        runtime_ = fs::path(RENDO_TEST_TMP) / "InstanceLockTest" / info->name();
        // A lock file left by an earlier run would break the check that probing creates none, so
        // the folder starts empty.
        fs::remove_all(runtime_);
        fs::create_directories(runtime_);
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }

    // Starts args[0], looked up in PATH, and returns without waiting for it. The caller passes the
    // pid to Wait, or the ended child stays a zombie.
    static pid_t Spawn(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        // The array borrows the characters of args and needs a null pointer at its end. The cast
        // only meets the signature of posix_spawnp, which does not write to the strings.
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawnp returns the error number itself instead of setting errno, so 0 is the one
        // good result.
        const int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        EXPECT_EQ(rc, 0) << args[0];
        return pid;
    }

    // Blocks until the child has ended and gives the raw waitpid status. Read it with WIFEXITED or
    // WIFSIGNALED, not as an exit code.
    static int Wait(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    // Exit status of `flock -n -E 7 <file> true`: 0 when it got the lock,
    // 7 when someone held it.
    static int ExternalTry(const fs::path& file) {
        // With -n flock gives up at once instead of queueing behind the holder, and -E sets the
        // code for exactly that case, so a held lock differs from flock's other failures.
        const int status = Wait(Spawn({"flock", "-n", "-E", "7", file.string(), "true"}));
        // A child ended by a signal has no exit code; -1 can match neither the 0 nor the 7 the
        // callers expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Polls until the lock's state equals held, up to 500 times with 10 ms between, so about 5
    // seconds. False means that the state did not come in that time.
    static bool WaitUntilHeld(bool held) {
        for (int i = 0; i < 500; ++i) {
            if (TInstanceLock::IsHeldByOther(kName) == held) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    fs::path runtime_;
};

TEST_F(InstanceLockTest, LockFileLivesInTheRuntimeFolder) {
    EXPECT_EQ(TInstanceLock::LockFile(kName), runtime_ / "RENDO_TEST_LOCK.lock");
    // Without a runtime folder the locks go to the user's private work
    // folder, never to a folder others can write to.
    const fs::path work = runtime_ / "work";
    fs::create_directory(work);
    // Sets the owner-only mode explicitly, because the mode create_directory gives depends on the
    // umask.
    fs::permissions(work, fs::perms::owner_all);
    rendo::test::EnvGuard env;
    env.Set("TEMP", work.string());
    ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    // A relative runtime folder is passed over; a lock path built on it would change with the
    // current directory, and two instances could miss each other.
    EXPECT_EQ(TInstanceLock::LockFile(kName), work / "RENDO_TEST_LOCK.lock");
    ::setenv("XDG_RUNTIME_DIR", (runtime_ / "missing").c_str(), 1);
    // An absolute folder that does not exist is passed over as well, rather than created.
    EXPECT_EQ(TInstanceLock::RuntimeDir(), work);
}

TEST_F(InstanceLockTest, NotHeldBeforeAndAfterTheHolder) {
    EXPECT_FALSE(TInstanceLock::IsHeldByOther(kName));
    EXPECT_FALSE(fs::exists(TInstanceLock::LockFile(kName))) << "probing must not create the file";
    {
        std::optional<TInstanceLock> lock = TInstanceLock::TryAcquire(kName);
        ASSERT_TRUE(lock.has_value());
        // The holder is this very process, yet it counts as "other" here, and a second TryAcquire
        // below fails too. The lock excludes per lock object, not per process.
        EXPECT_TRUE(TInstanceLock::IsHeldByOther(kName));
        EXPECT_FALSE(TInstanceLock::TryAcquire(kName).has_value());
        EXPECT_FALSE(TInstanceLock::IsHeldByOther("RENDO_OTHER_LOCK"));

        // Moving the lock keeps it held.
        TInstanceLock moved = std::move(*lock);
        // Destroys the moved-from object, which must no longer release anything; the lock now
        // belongs to moved and ends with the block.
        lock.reset();
        EXPECT_TRUE(TInstanceLock::IsHeldByOther(kName));
    }
    EXPECT_FALSE(TInstanceLock::IsHeldByOther(kName));
    EXPECT_TRUE(TInstanceLock::TryAcquire(kName).has_value());
}

TEST_F(InstanceLockTest, AnotherProcessSeesTheLock) {
    const fs::path file = TInstanceLock::LockFile(kName);
    {
        const auto lock = TInstanceLock::TryAcquire(kName);
        ASSERT_TRUE(lock.has_value());
        // The flock program finds the file locked, so the lock must be of the kind that flock
        // takes, on this same file.
        EXPECT_EQ(ExternalTry(file), 7);
    }
    EXPECT_EQ(ExternalTry(file), 0);
}

TEST_F(InstanceLockTest, LockOfAnotherProcessIsSeenAndEndsWithIt) {
    const fs::path file = TInstanceLock::LockFile(kName);
    // One process that opens, locks and then sleeps holding the lock.
    const pid_t holder = Spawn({"sh", "-c", "exec 9>>\"$0\" && flock 9 && exec sleep 60", file.string()});
    // Spawn returns before the shell has reached flock, so the state has to be polled.
    ASSERT_TRUE(WaitUntilHeld(true));
    EXPECT_FALSE(TInstanceLock::TryAcquire(kName).has_value());
    ::kill(holder, SIGKILL);
    Wait(holder);
    EXPECT_TRUE(WaitUntilHeld(false));
    EXPECT_TRUE(TInstanceLock::TryAcquire(kName).has_value());
}

// SIGKILL runs no destructor in the child, so the release seen here has to come from the system
// closing the dead process's files.
TEST_F(InstanceLockTest, KilledHolderReleasesTheLock) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Stays in scope while the child sleeps in pause, so the lock is held until the kill.
        const auto lock = TInstanceLock::TryAcquire(kName);
        const char ok = lock.has_value() ? '1' : '0';
        [[maybe_unused]] const auto n = ::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    // Blocks until the child has tried the lock, which makes the checks below free of timing. The
    // parent has closed its own write end, so a child that dies early gives 0 bytes here instead
    // of a hang.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, '1');

    EXPECT_TRUE(TInstanceLock::IsHeldByOther(kName));
    ::kill(child, SIGKILL);
    const int status = Wait(child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(TInstanceLock::IsHeldByOther(kName));
    EXPECT_TRUE(TInstanceLock::TryAcquire(kName).has_value());
}

TEST_F(InstanceLockTest, StartedProgramDoesNotInheritTheLock) {
    auto lock = TInstanceLock::TryAcquire(kName);
    ASSERT_TRUE(lock.has_value());
    // Started while the lock is held and sleeping well past the check. A flock lock lasts until
    // the last copy of its descriptor is closed, so an inherited copy would keep it held after the
    // reset below.
    const pid_t child = Spawn({"sleep", "60"});
    lock.reset();
    EXPECT_FALSE(TInstanceLock::IsHeldByOther(kName));
    ::kill(child, SIGTERM);
    Wait(child);
}

TEST_F(InstanceLockTest, PlantedLinkIsNotFollowed) {
    const fs::path victim = runtime_ / "victim";
    { std::ofstream(victim) << "data"; }
    // The link leads to an ordinary file of the same user, so only the link itself can be the
    // reason for refusing.
    fs::create_symlink(victim, TInstanceLock::LockFile(kName));
    EXPECT_ANY_THROW(TInstanceLock::TryAcquire(kName));
    EXPECT_ANY_THROW(TInstanceLock::IsHeldByOther(kName));
}

// Whatever is planted in the lock's place is refused at once with a clear
// error: nothing is waited on (a FIFO), nothing of another user is used.
TEST_F(InstanceLockTest, RefusesAnythingButARegularFileOfTheUser) {
    struct Planted {
        const char* name;
        std::function<bool(const fs::path&)> plant;  // false: cannot be made here
    };
    const std::vector<Planted> cases = {
        {"FIFO", [](const fs::path& f) { return ::mkfifo(f.c_str(), 0600) == 0; }},
        {"folder", [](const fs::path& f) { return fs::create_directory(f); }},
        {"another user's file",
         [](const fs::path& f) {
             { std::ofstream(f) << ""; }
             return ::chown(f.c_str(), 65534, 65534) == 0;
         }},
    };
    for (const Planted& c : cases) {
        const fs::path file = TInstanceLock::LockFile(kName);
        // The cases share one lock path, so what the previous case planted has to go first.
        fs::remove_all(file);
        if (!c.plant(file)) {
            std::cout << "[  NOTE    ] cannot plant " << c.name << " here (needs root)\n";
            continue;
        }
        // In a child with a time limit, so that a hang fails the case.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(10);
            // Counts the calls that threw EPlatformError with the lock's path in the message. Both
            // must do so: 2 gives exit code 0, while a call that returns normally leaves the count
            // at 1 or 0 and gives exit code 1.
            int refused = 0;
            try {
                (void)TInstanceLock::TryAcquire(kName);
            } catch (const rendo::platform::EPlatformError& e) {
                refused += std::string(e.what()).find(file.string()) != std::string::npos;
            }
            try {
                (void)TInstanceLock::IsHeldByOther(kName);
            } catch (const rendo::platform::EPlatformError& e) {
                refused += std::string(e.what()).find(file.string()) != std::string::npos;
            }
            ::_exit(refused == 2 ? 0 : 1);
        }
        const int status = Wait(child);
        // If a call blocks, the alarm ends the child by SIGALRM after 10 seconds. It then counts
        // as signalled, not exited, and the message says "hung".
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << c.name << (WIFSIGNALED(status) ? ": hung" : ": not refused with its path");
    }
}

TEST_F(InstanceLockTest, RefusesNamesThatAreNotPlainNames) {
    // Empty, climbing out of the folder, with a separator, with a leading dot, with a blank, and
    // outside ASCII. The name becomes part of a file name, so it is checked before any file is
    // touched.
    for (const char* bad : {"", "../etc/passwd", "a/b", ".hidden", "a b", "名前"}) {
        EXPECT_THROW(TInstanceLock::IsHeldByOther(bad), std::invalid_argument) << bad;
        EXPECT_THROW(TInstanceLock::TryAcquire(bad), std::invalid_argument) << bad;
    }
    EXPECT_NO_THROW(TInstanceLock::IsHeldByOther("MIRATOS_RENDO"));
}

}  // namespace

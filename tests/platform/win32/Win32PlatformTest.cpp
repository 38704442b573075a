// ctest-labels: unit
// The Windows platform layer on the system's own objects: named mutexes, the
// machine registry in both views, the known folders, TEMP, the computer and
// user names (under Wine on the build machine, scripts/test-windows).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/HostInfo.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformError.h"
#include "platform/PrivateTemp.h"
#include "platform/ProductRegistry.h"
#include "platform/SpecialFolders.h"
#include "platform/Text.h"
#include "platform/win32/Wide.h"

namespace rendo::platform {
namespace {

namespace fs = std::filesystem;

// Each name passes through three states: no such mutex, one made here as the other product would
// make it, and that one closed again. The mutex is created with FALSE, so nobody owns it;
// IsHeldByOther therefore has to go by the existence of the name, not by ownership.
TEST(Win32PlatformTest, ProductMutexesAreSeenOnlyWhileSomeoneHoldsThem) {
    for (const char* name : {"MARVONA000", "MARVONA_TOOLS"}) {
        // A program already holding the name on this machine fails the test here, before the later
        // checks could be misread.
        EXPECT_FALSE(TInstanceLock::IsHeldByOther(name)) << name;
        // The accounting product creates its mutex as any program does.
        const HANDLE product = ::CreateMutexW(nullptr, FALSE, win32::Widen(name).c_str());
        ASSERT_NE(product, nullptr) << name;
        EXPECT_TRUE(TInstanceLock::IsHeldByOther(name)) << name;
        ::CloseHandle(product);
        // Windows destroys a named mutex with its last handle. This also shows that the calls to
        // IsHeldByOther above left no handle of their own open.
        EXPECT_FALSE(TInstanceLock::IsHeldByOther(name)) << name;
    }
}

// The lock's whole life in one process: acquired, refused to a second taker, moved, released at
// the end of the inner block, and acquired again.
TEST(Win32PlatformTest, OwnMutexIsHeldOnceForTheLifeOfTheLock) {
    constexpr const char* kName = "MIRATOS_RENDO";
    {
        std::optional<TInstanceLock> first = TInstanceLock::TryAcquire(kName);
        // The optional is dereferenced for the move below, so the test has to stop here when it is
        // empty.
        ASSERT_TRUE(first.has_value());
        EXPECT_TRUE(TInstanceLock::IsHeldByOther(kName));
        EXPECT_FALSE(TInstanceLock::TryAcquire(kName).has_value()) << "a second run must be refused";
        TInstanceLock moved = std::move(*first);
        // Destroys the moved-from lock. Its destructor must not release the mutex, which now
        // belongs to `moved`; the next check would fail if it did.
        first.reset();
        EXPECT_TRUE(TInstanceLock::IsHeldByOther(kName)) << "the moved lock still holds the mutex";
    }
    EXPECT_FALSE(TInstanceLock::IsHeldByOther(kName));
    // The lock is a temporary and is released again at the end of this statement.
    EXPECT_TRUE(TInstanceLock::TryAcquire(kName).has_value());
    // A backslash in a Windows object name separates a namespace prefix such as "Global\" from the
    // name, so a name containing one is refused with an exception, not with an empty optional.
    EXPECT_THROW(TInstanceLock::TryAcquire("bad\\name"), std::invalid_argument);
}

// Keys written for one test below HKEY_LOCAL_MACHINE\SOFTWARE\RENDOTEST and
// removed again, in both views.
class RegistryFixture : public ::testing::Test {
protected:
    // Stores one string value below HKEY_LOCAL_MACHINE. `view` selects the 32-bit or 64-bit side
    // of the registry. The stored size counts the closing zero: "8.0.0" takes (5 + 1) * 2 = 12
    // bytes. The helper returns void because ASSERT_EQ needs that.
    static void Write(const std::wstring& key, REGSAM view, const std::wstring& name, const std::wstring& value) {
        HKEY k = nullptr;
        ASSERT_EQ(
            ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &k, nullptr),
            ERROR_SUCCESS);
        ::RegSetValueExW(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(k);
    }
    // Runs after a failed assertion too, so no key is left for the next test. Both views are
    // cleared whichever one the test wrote to; where RENDOTEST is missing, the delete only returns
    // an error code.
    void TearDown() override {
        for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            HKEY software = nullptr;
            if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_ALL_ACCESS | view, &software) ==
                ERROR_SUCCESS) {
                ::RegDeleteTreeW(software, L"RENDOTEST");
                ::RegCloseKey(software);
            }
        }
    }
};

// The pattern is lower case while the keys are in mixed or upper case, so matching ignores case.
// "quorvelzaimu09" fits both QuorvelZaimu09 and QuorvelZaimu09Pro, and the later one supplies the
// value: 9.1.0, not 9.0.0.
TEST_F(RegistryFixture, ProductValuesComeFromTheLastMatchingSubkeyOfThe32BitView) {
    Write(L"SOFTWARE\\RENDOTEST\\QUORVELZAIMU08", KEY_WOW64_32KEY, L"Version", L"8.0.0");
    Write(L"SOFTWARE\\RENDOTEST\\QuorvelZaimu09", KEY_WOW64_32KEY, L"Version", L"9.0.0");
    Write(L"SOFTWARE\\RENDOTEST\\QuorvelZaimu09Pro", KEY_WOW64_32KEY, L"Version", L"9.1.0");
    Write(L"SOFTWARE\\RENDOTEST\\QuorvelZaimu09Pro", KEY_WOW64_32KEY, L"Product", L"クオーベル財務");
    const TProductRegistry registry(TProductRegistry::DefaultFile());
    EXPECT_TRUE(registry.KeyExists("\\SOFTWARE\\RENDOTEST"));
    // Four values were written but into three keys, since the Pro key holds both Version and
    // Product.
    EXPECT_EQ(registry.SubKeys("\\SOFTWARE\\RENDOTEST").size(), 3u);
    struct Case {
        const char* pattern;
        const char* value;
        std::string expected;
    };
    const Case cases[] = {
        {"quorvelzaimu09", "Version", "9.1.0"},  // the last match in enumeration order
        {"quorvelzaimu09", "Product", "クオーベル財務"},
        {"quorvelzaimu08", "Version", "8.0.0"},
        {"quorvelzaimu08", "Product", ""},  // a missing value
        {"quorvelzaimu07", "Version", ""},  // no matching subkey
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry.ReadProductValue("\\SOFTWARE\\RENDOTEST", c.pattern, c.value), c.expected)
            << c.pattern << " " << c.value;
    }
    EXPECT_FALSE(registry.KeyExists("\\SOFTWARE\\RENDOTEST\\MISSING"));
}

// SOFTWARE has separate contents in the two views, so this key cannot be seen in the 32-bit one
// and the reader has to look in the other. The path has no leading backslash here, unlike in the
// test above: both spellings work.
TEST_F(RegistryFixture, KeyOnlyIn64BitViewIsFoundThere) {
    Write(L"SOFTWARE\\RENDOTEST\\SIXTYFOUR\\QUORVELZAIMU09", KEY_WOW64_64KEY, L"Version", L"9.2.0");
    const TProductRegistry registry(TProductRegistry::DefaultFile());
    EXPECT_EQ(registry.ReadProductValue("SOFTWARE\\RENDOTEST\\SIXTYFOUR", "quorvelzaimu09", "Version"), "9.2.0");
}

TEST(Win32PlatformTest, FoldersAreAbsoluteExistingAndWithoutTrailingSeparator) {
    const fs::path folders[] = {AppDataFolder(true), AppDataFolder(false), DocumentsFolder(),  DesktopFolder(),
                                ProgramFolder(),     SystemFolder(),       PrivateTempFolder()};
    for (const fs::path& f : folders) {
        const std::wstring text = f.wstring();
        EXPECT_TRUE(f.is_absolute()) << win32::Narrow(text);
        EXPECT_TRUE(fs::is_directory(f)) << win32::Narrow(text);
        // back() on an empty string is undefined, so the test stops before the separator check.
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), L'\\') << win32::Narrow(text);
    }
    EXPECT_NE(AppDataFolder(true), AppDataFolder(false));
    // "C:" and the system folder on it.
    const std::wstring drive = SystemDrive().wstring();
    // Guards the access to drive[1] below.
    ASSERT_EQ(drive.size(), 2u);
    EXPECT_EQ(drive[1], L':');
    EXPECT_EQ(SystemFolder().wstring().substr(0, 2), drive);
    // The program's own file name is written out here and has to follow the name of the test
    // executable.
    EXPECT_TRUE(fs::exists(ProgramFolder() / "test_platform_Win32PlatformTest.exe"));
    EXPECT_EQ(ProgramFile(), ProgramFolder() / "test_platform_Win32PlatformTest.exe");
    EXPECT_EQ(SpecialFolder("MyDocument"), DocumentsFolder());
    EXPECT_EQ(SpecialFolder("DESKTOP"), DesktopFolder());
    // An unknown name falls back to the program's folder.
    EXPECT_EQ(SpecialFolder("other"), ProgramFolder());
}

// RENDO_COMMON_APPDATA names the machine-wide folder as on POSIX (the tests
// and the demo put their settings there): a Japanese name arrives whole, a
// file in its place is refused, and without it the folder is ProgramData.
TEST(Win32PlatformTest, CommonAppDataFolderFollowsTheVariable) {
    // Read before the variable is set, to be compared once it is removed again.
    const fs::path programData = AppDataFolder(true);
    const fs::path folder = fs::temp_directory_path() / L"共通データ\u00e9";
    fs::create_directories(folder);
    ASSERT_EQ(::_wputenv_s(L"RENDO_COMMON_APPDATA", folder.c_str()), 0);
    EXPECT_EQ(AppDataFolder(true), folder);
    EXPECT_NE(AppDataFolder(false), folder);
    const fs::path file = folder / "file";
    { std::ofstream(file) << "x"; }
    ASSERT_EQ(::_wputenv_s(L"RENDO_COMMON_APPDATA", file.c_str()), 0);
    EXPECT_THROW(AppDataFolder(true), EPlatformError);
    // An empty value removes the variable from the environment on Windows. It has to go, or later
    // tests in this process would get the test folder.
    ASSERT_EQ(::_wputenv_s(L"RENDO_COMMON_APPDATA", L""), 0);
    EXPECT_EQ(AppDataFolder(true), programData);
    fs::remove_all(folder);
}

// The environment serves as the reference. Computer names are compared without regard to ASCII
// case, the user name exactly.
TEST(Win32PlatformTest, ComputerAndUserNamesAreTheSystemsOwn) {
    const char* computer = std::getenv("COMPUTERNAME");
    const char* user = std::getenv("USERNAME");
    ASSERT_NE(computer, nullptr);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(AsciiUpper(ComputerName()), AsciiUpper(computer));
    EXPECT_EQ(LoginName(), user);
}

}  // namespace
}  // namespace rendo::platform

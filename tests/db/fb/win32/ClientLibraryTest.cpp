// ctest-labels: unit
// Windows: fbclient.dll is loaded at run time, by its full path only: the
// machine's Firebird server's client, then the one beside the programs.
// scripts/test-windows runs this program from a folder without one and the
// test prefix has no Firebird server, so the library and rendo-export.exe
// say that it is missing (a machine that has one skips these). The
// server's record is a stand-in under HKEY_CURRENT_USER that this process
// sees as HKEY_LOCAL_MACHINE (RegOverridePredefKey), so that no other
// program of the prefix sees it.
#include "db/fb/ClientLibrary.h"

#include <gtest/gtest.h>

#include <iberror.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TestChild.h"
#include "db/fb/EIBError.h"
#include "db/fb/FbMessages.h"
#include "platform/OsCalls.h"
#include "support/ProcessFolder.h"

namespace rendo::db::fb {
namespace {

namespace fs = std::filesystem;

// Whether a client would be found here: then the tests of a missing one skip.
bool ClientFound() {
    for (const fs::path& file : ClientLibraryCandidates())
        if (fs::exists(file)) return true;
    return false;
}

// HKEY_LOCAL_MACHINE of this process is the stand-in key of this process
// under HKEY_CURRENT_USER, with the Firebird server's record when `root`
// is given (as the value holds it, any text).
class TMachineStandIn {
public:
    explicit TMachineStandIn(const std::optional<std::wstring>& root) {
        path_ = L"Software\\rendo-tests\\machine-" + std::to_wstring(::GetCurrentProcessId());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &machine_,
                              nullptr) != ERROR_SUCCESS)
            return;
        if (root) {
            HKEY instances = nullptr;
            if (::RegCreateKeyExW(machine_, L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &instances, nullptr) != ERROR_SUCCESS)
                return;
            ::RegSetValueExW(instances, L"DefaultInstance", 0, REG_SZ, reinterpret_cast<const BYTE*>(root->c_str()),
                             static_cast<DWORD>((root->size() + 1) * sizeof(wchar_t)));
            ::RegCloseKey(instances);
        }
        ok_ = ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_) == ERROR_SUCCESS;
    }
    ~TMachineStandIn() {
        ::RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        if (machine_ != nullptr) ::RegCloseKey(machine_);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }
    TMachineStandIn(const TMachineStandIn&) = delete;
    TMachineStandIn& operator=(const TMachineStandIn&) = delete;
    bool Ok() const { return ok_; }

private:
    std::wstring path_;
    HKEY machine_ = nullptr;
    bool ok_ = false;
};

fs::path ProgramFolderPath() {
    wchar_t self[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    return fs::path(std::wstring(self, n)).parent_path();
}

const rendo::testkit::TProcessFolder kProcess("client-library");

// The client the build puts beside its programs.
fs::path BuiltClient() { return fs::path(RENDO_BINARY_DIR) / "bin" / "fbclient.dll"; }

struct TCandidatesCase {
    const char* Name;
    std::optional<std::wstring> Root;
    std::vector<fs::path> Expected;  // before the program folder's
};

TEST(ClientLibrary, CandidatesAreTheServersClientThenTheProgramsFolder) {
    const fs::path own = ProgramFolderPath() / "fbclient.dll";
    const fs::path server = LR"(C:\Program Files\Firebird\Firebird_3_0\fbclient.dll)";
    const std::vector<TCandidatesCase> cases = {
        {"no server", std::nullopt, {}},
        {"the server's root", LR"(C:\Program Files\Firebird\Firebird_3_0)", {server}},
        {"the root with a closing backslash", LR"(C:\Program Files\Firebird\Firebird_3_0\)", {server}},
        {"a share", LR"(\\server\firebird)", {fs::path(LR"(\\server\firebird\fbclient.dll)")}},
        // A name that is not a full path would be looked up from the current folder.
        {"a relative name", L"Firebird_3_0", {}},
        {"a folder of the current drive", LR"(\Firebird_3_0)", {}},
        {"empty", L"", {}},
    };
    for (const TCandidatesCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TMachineStandIn machine(c.Root);
        ASSERT_TRUE(machine.Ok());
        std::vector<fs::path> expected = c.Expected;
        expected.push_back(own);
        EXPECT_EQ(ClientLibraryCandidates(), expected);
    }
}

// In a child of its own (the library is loaded once per process): the
// server's root, the current folder and the file expected (empty: none).
TEST(ClientLibraryChild, LoadsByFullPath) {
    const std::optional<std::vector<std::string>> args = test::TestChildArguments();
    if (!args) GTEST_SKIP() << "runs as the child of the loading tests";
    ASSERT_EQ(args->size(), 3u);
    const TMachineStandIn machine(platform::PathFromUtf8((*args)[0]).wstring());
    ASSERT_TRUE(machine.Ok());
    ASSERT_TRUE(::SetCurrentDirectoryW(platform::PathFromUtf8((*args)[1]).c_str()));
    const fs::path expected = platform::PathFromUtf8((*args)[2]);
    if (expected.empty()) {
        EXPECT_THROW(ClientLibrary(), EClientLibraryMissing);
    } else {
        ASSERT_NO_THROW(ClientLibrary());
        EXPECT_EQ(ClientLibraryFile(), expected);
        EXPECT_NE(ClientLibrary().GetMasterInterface, nullptr);
    }
}

class ClientLibraryLoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (test::TestChildArguments()) GTEST_SKIP() << "the child process";
        if (fs::exists(ProgramFolderPath() / "fbclient.dll"))
            GTEST_SKIP() << "this program's folder has fbclient.dll (scripts/test-windows runs it from one without)";
        ASSERT_TRUE(fs::exists(BuiltClient())) << BuiltClient();
        folder_ = kProcess.Path() / "client-load";
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "server");
        fs::create_directories(folder_ / "current");
    }
    int Child(const fs::path& root, const fs::path& current, const fs::path& expected) {
        return test::RunTestChild(
            "ClientLibraryChild.LoadsByFullPath",
            {platform::Utf8FromPath(root), platform::Utf8FromPath(current), platform::Utf8FromPath(expected)});
    }
    fs::path folder_;
};

// The machine's Firebird server holds a client: it is the one loaded.
TEST_F(ClientLibraryLoad, TheServersClientIsLoaded) {
    fs::copy_file(BuiltClient(), folder_ / "server" / "fbclient.dll");
    EXPECT_EQ(Child(folder_ / "server", folder_ / "current", folder_ / "server" / "fbclient.dll"), 0);
}

// A client in the current folder is never loaded (a planted DLL), nor one
// of a server record that names no full path.
TEST_F(ClientLibraryLoad, TheCurrentFolderIsNeverSearched) {
    fs::copy_file(BuiltClient(), folder_ / "current" / "fbclient.dll");
    EXPECT_EQ(Child(folder_ / "server", folder_ / "current", fs::path()), 0);
    EXPECT_EQ(Child("current", folder_, fs::path()), 0);
}

// A server's file that is no library is passed over (here nothing follows).
TEST_F(ClientLibraryLoad, AServersFileThatIsNoLibraryIsPassedOver) {
    std::ofstream(folder_ / "server" / "fbclient.dll") << "not a library";
    EXPECT_EQ(Child(folder_ / "server", folder_ / "current", fs::path()), 0);
}

std::wstring ProgramFolder() {
    wchar_t self[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

TEST(ClientLibrary, MissingLibraryIsReportedEveryTime) {
    if (ClientFound()) GTEST_SKIP() << "this machine has a client (a Firebird server, or one beside the program)";
    for (int i = 0; i < 2; ++i) {
        try {
            ClientLibrary();
            FAIL() << "fbclient.dll was loaded";
        } catch (const EClientLibraryMissing& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(msg::kClientMissing), std::string::npos) << what;
            EXPECT_NE(what.find("fbclient.dll"), std::string::npos) << what;
        }
    }
}

// A status vector still becomes an error with its codes when the client
// cannot interpret it.
TEST(ClientLibrary, StatusWithoutLibraryKeepsItsCode) {
    if (ClientFound()) GTEST_SKIP() << "this machine has a client (a Firebird server, or one beside the program)";
    const ISC_STATUS status[] = {isc_arg_gds, isc_io_error, isc_arg_end};
    const EIBError e(status);
    EXPECT_EQ(e.IBErrorCode(), isc_io_error);
}

TEST(ClientLibrary, ExportWithoutLibraryExitsWithTwo) {
    if (ClientFound()) GTEST_SKIP() << "this machine has a client (a Firebird server, or one beside the program)";
    const std::wstring exe = ProgramFolder() + L"rendo-export.exe";
    ASSERT_NE(::GetFileAttributesW(exe.c_str()), INVALID_FILE_ATTRIBUTES);
    std::wstring command = L"\"" + exe + L"\" --dataset C:\\none --operator 1 --output C:\\none\\out.xml";
    ::SetEnvironmentVariableW(L"RENDO_OPERATOR_PASSWORD", L"x");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ::WaitForSingleObject(pi.hProcess, 120000);
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 2u);
}

}  // namespace
}  // namespace rendo::db::fb

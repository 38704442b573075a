// ctest-labels: unit
// Windows: fbclient.dll is loaded at run time. The test prefix has none, so
// the library and rendo-export.exe say so (a machine that has one on its
// search path skips these).
#include "db/fb/ClientLibrary.h"

#include <gtest/gtest.h>

#include <iberror.h>
#include <windows.h>

#include <string>

#include "db/fb/EIBError.h"
#include "db/fb/FbMessages.h"

namespace rendo::db::fb {
namespace {

bool ClientOnSearchPath() {
    wchar_t found[MAX_PATH] = {};
    return ::SearchPathW(nullptr, L"fbclient.dll", nullptr, MAX_PATH, found, nullptr) != 0;
}

std::wstring ProgramFolder() {
    wchar_t self[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

TEST(ClientLibrary, MissingLibraryIsReportedEveryTime) {
    if (ClientOnSearchPath()) GTEST_SKIP() << "fbclient.dll is on the search path";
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
    if (ClientOnSearchPath()) GTEST_SKIP() << "fbclient.dll is on the search path";
    const ISC_STATUS status[] = {isc_arg_gds, isc_io_error, isc_arg_end};
    const EIBError e(status);
    EXPECT_EQ(e.IBErrorCode(), isc_io_error);
}

TEST(ClientLibrary, ExportWithoutLibraryExitsWithTwo) {
    if (ClientOnSearchPath()) GTEST_SKIP() << "fbclient.dll is on the search path";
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

// ctest-labels: unit
// The caller's result as a posted window message: a test window of this
// program starts a second process of it with the command-line argument
// "<window>,<message>,<parameter>,<file>"; that process disables the window,
// then ends with a result code, and the window receives the message with
// WPARAM = the parameter and LPARAM = the result, enabled again.
#include "app/ui/CallerNotice.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Caller.h"

namespace rendo::ui {
namespace {

constexpr const wchar_t* kChildFilter = L"--gtest_filter=CallerNoticeChild.*";

struct TReceived {
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    bool enabled = false;
};
std::vector<TReceived> received;
UINT expected = 0;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == expected) {
        received.push_back({message, wparam, lparam, ::IsWindowEnabled(window) != 0});
        return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

HWND MakeTestWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RendoCallerTestWindow";
    ::RegisterClassW(&wc);
    return ::CreateWindowExW(0, wc.lpszClassName, L"caller", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                             wc.hInstance, nullptr);
}

// The last argument of this process's command line when it was started as
// the child, else nothing.
std::optional<std::string> ChildArgument() {
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::optional<std::string> arg;
    if (argv != nullptr && argc >= 3 && std::wstring(argv[argc - 2]) == kChildFilter) {
        const std::wstring w = argv[argc - 1];
        arg = std::string(w.begin(), w.end());  // digits and ASCII only
    }
    ::LocalFree(argv);
    return arg;
}

// Runs only in the child: what the program does with the argument.
TEST(CallerNoticeChild, DisablesThenPostsTheResult) {
    const std::optional<std::string> arg = ChildArgument();
    if (!arg) GTEST_SKIP() << "runs as the child of CallerNotice.PostsTheResultToTheCallersWindow";
    const std::optional<app::TCallerArgument> caller = app::ParseCallerArgument(*arg);
    ASSERT_TRUE(caller);
    TCallerNotice notice(*caller);
    ASSERT_TRUE(notice.Started());
    EXPECT_FALSE(::IsWindowEnabled(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(caller->Window))));
    ASSERT_TRUE(notice.Ended(2));
    // Once only.
    EXPECT_FALSE(notice.Ended(0));
}

struct TCase {
    UINT message;
    std::int32_t param;
    WPARAM wparam;
};

TEST(CallerNotice, PostsTheResultToTheCallersWindow) {
    if (ChildArgument()) GTEST_SKIP() << "the child process";
    const HWND window = MakeTestWindow();
    ASSERT_NE(window, nullptr);
    wchar_t self[MAX_PATH] = {};
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    // A message of the application range; a negative parameter arrives as
    // the sign-extended WPARAM.
    for (const TCase& c : {TCase{WM_APP + 7, 1234, 1234}, TCase{WM_USER + 100, -5, static_cast<WPARAM>(-5)}}) {
        SCOPED_TRACE(c.message);
        received.clear();
        expected = c.message;
        const std::wstring arg = std::to_wstring(reinterpret_cast<std::uintptr_t>(window)) + L"," +
                                 std::to_wstring(c.message) + L"," + std::to_wstring(c.param) + L",C:\\out,1.xml";
        std::wstring command = L"\"" + std::wstring(self) + L"\" " + kChildFilter + L" \"" + arg + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        // The window's messages until the child has ended and its message is in.
        const ULONGLONG until = ::GetTickCount64() + 120000;
        DWORD exitCode = STILL_ACTIVE;
        while (::GetTickCount64() < until) {
            MSG m;
            while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&m);
            if (::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) {
                ::GetExitCodeProcess(pi.hProcess, &exitCode);
                while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&m);
                break;
            }
            ::MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 100, QS_ALLINPUT);
        }
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        EXPECT_EQ(exitCode, 0u);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].wparam, c.wparam);
        EXPECT_EQ(received[0].lparam, 2);
        EXPECT_TRUE(received[0].enabled);
    }
    ::DestroyWindow(window);
}

// A window that no longer exists gets nothing and the notice says so.
TEST(CallerNotice, GoneWindowIsReported) {
    const HWND window = MakeTestWindow();
    ASSERT_NE(window, nullptr);
    ::DestroyWindow(window);
    app::TCallerArgument caller;
    caller.Window = reinterpret_cast<std::uintptr_t>(window);
    caller.Message = WM_APP;
    TCallerNotice notice(caller);
    EXPECT_FALSE(notice.Started());
    EXPECT_FALSE(notice.Ended(0));
}

}  // namespace
}  // namespace rendo::ui

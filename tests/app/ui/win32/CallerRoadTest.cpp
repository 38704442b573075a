// ctest-labels: e2e
// rendo.exe started by a calling program on Windows: a window of the test
// stands for the caller; rendo.exe runs as its own process with the
// caller's argument on a copy of the sample books, on Qt's windows
// platform, and the test acts on its windows as a user would (keys typed
// into the logon dialog, the close box). The caller's window is disabled
// while rendo runs; at the end it is enabled again and receives the message
// of the command line with WPARAM = the parameter and LPARAM = the result
// code, which is also the exit status. The test's thread serves its
// window's messages the whole time: disabling and enabling a window of
// another process is a message its thread answers.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ExportFixture.h"
#include "app/Shell.h"
#include "platform/win32/Wide.h"

namespace rendo::ui {
namespace {

namespace fs = std::filesystem;
using app::testing::ExportFixture;

constexpr UINT kMessage = WM_APP + 2;  // 32770, the X11 twin's number
constexpr std::int32_t kParam = 41;

struct TReceived {
    WPARAM WParam;
    LPARAM LParam;
    bool Enabled;  // the caller's window when the message came
};
std::vector<TReceived> received;

LRESULT CALLBACK CallerWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kMessage) {
        received.push_back({wparam, lparam, ::IsWindowEnabled(window) != 0});
        return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

// Every message of this thread's queue handled, the sent ones included.
void Pump() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

// The visible top-level windows of process `pid` with their titles.
struct TShown {
    HWND Id;
    std::string Title;
    int Width;
};
std::vector<TShown> ShownWindows(DWORD pid) {
    struct TSearch {
        DWORD Pid;
        std::vector<TShown> Found;
    } search{pid, {}};
    ::EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<TSearch*>(p);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(w, &owner);
            if (owner != s->Pid) return TRUE;
            if (::IsWindowVisible(w) == 0) return TRUE;
            wchar_t title[512] = {};
            const int n = ::GetWindowTextW(w, title, 512);
            RECT r{};
            ::GetWindowRect(w, &r);
            s->Found.push_back(
                {w, platform::win32::Narrow(std::wstring_view(title, static_cast<std::size_t>(n))), r.right - r.left});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

std::optional<HWND> Titled(DWORD pid, const std::string& title) {
    for (const TShown& s : ShownWindows(pid))
        if (s.Title.rfind(title, 0) == 0) return s.Id;
    return std::nullopt;
}

// The wizard's form: the wide window of the program.
std::optional<HWND> Form(DWORD pid) {
    for (const TShown& s : ShownWindows(pid))
        if (s.Width >= 600) return s.Id;
    return std::nullopt;
}

// A key as the keyboard delivers it to `w` (its focused field): the key
// down, the character it types, the key up. (Qt takes the character that
// follows a key down as that key's text: a character posted alone after a
// key down would be taken for it.)
void Key(HWND w, UINT vk, wchar_t typed) {
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageW(w, WM_KEYDOWN, vk, scan | 1);
    ::PostMessageW(w, WM_CHAR, typed, scan | 1);
    ::PostMessageW(w, WM_KEYUP, vk, scan | 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

void Type(HWND w, std::string_view text) {
    for (const char c : text) Key(w, LOBYTE(::VkKeyScanW(static_cast<wchar_t>(c))), static_cast<wchar_t>(c));
}

void Return(HWND w) { Key(w, VK_RETURN, L'\r'); }

class CallerRoadTest : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = CallerWindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RendoCallerRoadWindow";
        ::RegisterClassW(&wc);
        caller_ = ::CreateWindowExW(0, wc.lpszClassName, L"caller", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                    nullptr, wc.hInstance, nullptr);
        ASSERT_NE(caller_, nullptr);
        received.clear();
        // The installation's server settings name the books' system folder.
        app::testing::WriteFile(IniDir() / "xrzaimu.ini", "[LOCAL]\r\nSYSDIR=" + SystemFolder() + "\r\n");
        // The real windows (the tests' prefix is on the offscreen platform).
        env_["QT_QPA_PLATFORM"] = "windows";
    }
    void TearDown() override {
        if (caller_ != nullptr) ::DestroyWindow(caller_);
        ExportFixture::TearDown();
    }

    // rendo.exe with the caller's argument; `act` is asked every 20 ms with
    // rendo's process id while it runs (true: nothing more to do). The
    // caller's window is served until rendo has ended.
    app::testing::TRunResult RunRendo(const std::function<bool(DWORD)>& act) {
        const std::string argument = std::to_string(reinterpret_cast<std::uintptr_t>(caller_)) + "," +
                                     std::to_string(kMessage) + "," + std::to_string(kParam) + "," +
                                     (Folder() / "caller.xml").string();
        bool done = false;
        const app::testing::TRunResult r = app::testing::RunProgramWatched(
            fs::path(RENDO_BINARY_DIR) / "bin" / "rendo", {argument}, env_, 60, [&](const std::string&, int pid) {
                Pump();
                if (::IsWindowEnabled(caller_) == 0) disabledSeen_ = true;
                if (!done) done = act(static_cast<DWORD>(pid));
                return false;  // served to the end
            });
        // The message posted just before rendo ended.
        Pump();
        return r;
    }

    HWND caller_ = nullptr;
    bool disabledSeen_ = false;
};

// The operator logs on by typing into the logon dialog; the form's close
// box then cancels the road: the caller's window, disabled meanwhile, is
// enabled again and receives 1.
TEST_F(CallerRoadTest, ClosedAfterTheLogonTheCallerReceivesOne) {
    int step = 0;
    std::string shown;  // rendo's windows when the form was looked for
    const app::testing::TRunResult r = RunRendo([&](DWORD pid) {
        if (step == 0) {
            const std::optional<HWND> box = Titled(pid, "ログイン");
            if (!box) return false;
            Type(*box, std::to_string(app::testing::kOperatorCode));
            Return(*box);
            Type(*box, app::testing::kOperatorPassword);
            Return(*box);  // on to OK
            Return(*box);  // OK
            step = 1;
            return false;
        }
        if (step == 1) {
            shown.clear();
            for (const TShown& w : ShownWindows(pid)) shown += "[" + w.Title + "] ";
            if (Titled(pid, "ログイン")) return false;
            const std::optional<HWND> form = Form(pid);
            if (!form) return false;
            ::PostMessageW(*form, WM_CLOSE, 0, 0);
            step = 2;
        }
        return true;
    });
    EXPECT_EQ(step, 2) << shown << r.Stderr;
    EXPECT_EQ(r.ExitStatus, app::kResultCancelled) << r.Stderr;
    EXPECT_TRUE(disabledSeen_);
    ASSERT_EQ(received.size(), 1u) << r.Stderr;
    EXPECT_EQ(received[0].WParam, static_cast<WPARAM>(kParam));
    EXPECT_EQ(received[0].LParam, app::kResultCancelled);
    EXPECT_TRUE(received[0].Enabled);
    EXPECT_TRUE(::IsWindowEnabled(caller_));
}

// The logon dialog closed without a logon: the road never started, the
// caller receives 2 and is enabled again.
TEST_F(CallerRoadTest, LogonDialogClosedTheCallerReceivesTwo) {
    bool closed = false;
    const app::testing::TRunResult r = RunRendo([&](DWORD pid) {
        const std::optional<HWND> box = Titled(pid, "ログイン");
        if (!box) return false;
        ::PostMessageW(*box, WM_CLOSE, 0, 0);
        closed = true;
        return true;
    });
    EXPECT_TRUE(closed) << r.Stderr;
    EXPECT_EQ(r.ExitStatus, app::kResultFailed) << r.Stderr;
    EXPECT_TRUE(disabledSeen_);
    ASSERT_EQ(received.size(), 1u) << r.Stderr;
    EXPECT_EQ(received[0].WParam, static_cast<WPARAM>(kParam));
    EXPECT_EQ(received[0].LParam, app::kResultFailed);
    EXPECT_TRUE(received[0].Enabled);
    EXPECT_TRUE(::IsWindowEnabled(caller_));
}

}  // namespace
}  // namespace rendo::ui

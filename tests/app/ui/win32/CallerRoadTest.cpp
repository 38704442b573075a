// ctest-labels: e2e
// rendo.exe started by a calling program on Windows: a window of the test
// stands for the caller; rendo.exe runs as its own process with the
// caller's argument on a copy of the sample books, on Qt's windows
// platform, and the test acts on its windows as a user would (keys typed
// into the logon dialog and the wizard, the close box). The caller's
// window is disabled while rendo runs; at the end it is enabled again and
// receives the message of the command line with WPARAM = the parameter and
// LPARAM = the result code, which is also the exit status. The test's
// thread serves its window's messages the whole time: disabling and
// enabling a window of another process is a message its thread answers.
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

// A key that types nothing (a function key): down and up.
void FunctionKey(HWND w, UINT vk) {
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageW(w, WM_KEYDOWN, vk, scan | 1);
    ::PostMessageW(w, WM_KEYUP, vk, scan | 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

// The operator's code and password typed into the logon dialog `box`, and
// OK. The code field may hold the last operator's code: it is emptied
// first (End, then Backspace over whatever it holds).
void TypeLogon(HWND box) {
    FunctionKey(box, VK_END);
    for (int i = 0; i < 16; ++i) Key(box, VK_BACK, L'\b');
    Type(box, std::to_string(app::testing::kOperatorCode));
    Return(box);
    Type(box, app::testing::kOperatorPassword);
    Return(box);  // on to OK
    Return(box);  // OK
}

// Whether the thread of `w` answers a message at once: it is waiting for
// input, not busy with a step. This thread serves the messages sent to it
// meanwhile (the caller's window being enabled, for one).
bool Answers(HWND w) {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, 200, &result) != 0;
}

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
    app::testing::TRunResult RunRendo(const std::function<bool(DWORD)>& act, double limitSeconds = 60) {
        const std::string argument = std::to_string(reinterpret_cast<std::uintptr_t>(caller_)) + "," +
                                     std::to_string(kMessage) + "," + std::to_string(kParam) + "," +
                                     (Folder() / "caller.xml").string();
        bool done = false;
        const app::testing::TRunResult r =
            app::testing::RunProgramWatched(fs::path(RENDO_BINARY_DIR) / "bin" / "rendo", {argument}, env_,
                                            limitSeconds, [&](const std::string&, int pid) {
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

// The whole road by the keyboard, as an operator walks it with Enter on a
// medical corporation (whose equity page asks nothing): logged on, Enter
// on the welcome page, Enter on the data page opens the selection with
// the operator's last dataset as its current row, F12 chooses it, Enter
// leaves the data page, the period (Enter on the period panel, Enter
// again on the tax choice), the equity page, and Enter on the summary
// page is the finish. With a caller there is no output page: the file is
// the caller's. The file is written whole, the caller's window, disabled
// meanwhile, is enabled again and receives 0, the exit status.
TEST_F(CallerRoadTest, WalkedToTheEndTheFileIsWrittenAndTheCallerReceivesZero) {
    // The operator's last dataset, which the selection opens on (the row of
    // operator 10 of the sample group).
    ExecSystem("UPDATE OR INSERT INTO SYSDEF (OPCODE, DATADIR) VALUES (100000010, '" + Dataset(app::testing::kMedical) +
               "') MATCHING (OPCODE)");
    const fs::path file = Folder() / "caller.xml";
    enum TStep { LogOn, FindForm, Welcome, OpenSelection, Choose, Data, Panel, Tax, Equity, Summary, Done };
    int step = LogOn;
    HWND form = nullptr;
    int quiet = 0;  // 20 ms rounds in which only the form showed and answered
    std::string shown;
    const app::testing::TRunResult r = RunRendo(
        [&](DWORD pid) {
            const std::vector<TShown> windows = ShownWindows(pid);
            shown.clear();
            for (const TShown& w : windows) shown += "[" + w.Title + "] ";
            switch (step) {
                case LogOn: {
                    // Typed once the dialog has stood still for a while.
                    const std::optional<HWND> box = Titled(pid, "ログイン");
                    quiet = box && windows.size() == 2 && Answers(*box) ? quiet + 1 : 0;
                    if (quiet < 25) return false;
                    quiet = 0;
                    TypeLogon(*box);
                    step = FindForm;
                    return false;
                }
                case FindForm: {
                    if (windows.size() != 1 || Titled(pid, "ログイン")) return false;
                    const std::optional<HWND> wide = Form(pid);
                    if (!wide) return false;
                    form = *wide;
                    step = Welcome;
                    return false;
                }
                case Choose: {
                    // The selection dialog, once it stands still (the progress
                    // of its list comes first).
                    const std::optional<HWND> box = Titled(pid, "データ選択");
                    quiet = box && windows.size() == 2 && Answers(*box) ? quiet + 1 : 0;
                    if (quiet < 25) return false;
                    quiet = 0;
                    FunctionKey(*box, VK_F12);
                    step = Data;
                    return false;
                }
                default: break;
            }
            // The other steps: Enter on the form once it has stood still with no
            // other window for half a second (the step before has ended).
            const bool alone = windows.size() == 1 && windows[0].Id == form;
            quiet = alone && Answers(form) ? quiet + 1 : 0;
            if (quiet < 25) return false;
            quiet = 0;
            Return(form);
            ++step;
            return step == Done;
        },
        180);
    EXPECT_EQ(step, Done) << "stopped at step " << step << ", windows " << shown << r.Stderr;
    EXPECT_EQ(r.ExitStatus, app::kResultWritten) << r.Stderr;
    ASSERT_TRUE(fs::is_regular_file(file)) << r.Stderr;
    // Whole: the declaration, the report's root closed, its content read.
    const std::string text = app::testing::ReadFile(file);
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    const std::string body = text.substr(0, text.find_last_not_of(" \r\n") + 1);
    EXPECT_TRUE(body.ends_with("</REPORT>")) << body.substr(body.size() > 200 ? body.size() - 200 : 0);
    EXPECT_NE(app::testing::ReportText(file, "SYSTEM/GYOUMUPREFIX"), "<missing>");
    EXPECT_FALSE(app::testing::RenderData(file).empty());
    EXPECT_TRUE(disabledSeen_);
    ASSERT_EQ(received.size(), 1u) << r.Stderr;
    EXPECT_EQ(received[0].WParam, static_cast<WPARAM>(kParam));
    EXPECT_EQ(received[0].LParam, app::kResultWritten);
    EXPECT_TRUE(received[0].Enabled);
    EXPECT_TRUE(::IsWindowEnabled(caller_));
}

// The operator logs on by typing into the logon dialog; the form's close
// box then cancels the road: the caller's window, disabled meanwhile, is
// enabled again and receives 1.
TEST_F(CallerRoadTest, ClosedAfterTheLogonTheCallerReceivesOne) {
    int step = 0;
    int quiet = 0;
    std::string shown;  // rendo's windows when the form was looked for
    const app::testing::TRunResult r = RunRendo([&](DWORD pid) {
        if (step == 0) {
            // Typed once the dialog has stood still for a while.
            const std::optional<HWND> box = Titled(pid, "ログイン");
            quiet = box && ShownWindows(pid).size() == 2 && Answers(*box) ? quiet + 1 : 0;
            if (quiet < 25) return false;
            TypeLogon(*box);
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

// ctest-os: posix
// rendo started by a calling program on a real X server: a window of the
// test stands for the caller; rendo runs as its own process with the
// caller's argument on a copy of the sample books, and the test acts on
// its windows as a user would (keys typed into the logon dialog, the close
// box). The caller receives the start message and then the end message
// with its parameter and the result code, which is also the exit status.
// The test runs itself again under xvfb-run when it has no X server.
// GoogleTest and the project's headers before Xlib: Xlib's macros (None,
// Bool) would break their names.
#include <gtest/gtest.h>

#include "app/ExportFixture.h"
#include "app/Shell.h"
#include "app/ui/CallerNotice.h"
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rendo::ui {
namespace {

namespace fs = std::filesystem;
using app::testing::ExportFixture;

constexpr const char* kUnderXvfb = "RENDO_CALLER_TEST_UNDER_XVFB";
constexpr std::uint32_t kMessage = 32770;
constexpr std::int32_t kParam = 41;

// A window of the program may go between listing the windows and asking
// about one of them (a dialog closing): Xlib's default handler would end
// the test on that BadWindow, so it is taken as "not there" instead.
int IgnoreVanishedWindows(Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable) return 0;
    char text[256] = {};
    XGetErrorText(d, e->error_code, text, sizeof text);
    ADD_FAILURE() << "X error: " << text << " (request " << static_cast<int>(e->request_code) << ")";
    return 0;
}

// The viewable top-level windows of the display with their titles.
struct TShown {
    Window Id;
    std::string Title;
    int Width;
};

std::string TitleOf(Display* d, Window w) {
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, name, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data != nullptr) XFree(data);
    return title;
}

std::vector<TShown> ShownWindows(Display* d) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    std::vector<TShown> shown;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n) == 0) return shown;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) != 0 && a.map_state == IsViewable)
            shown.push_back({children[i], TitleOf(d, children[i]), a.width});
    }
    if (children != nullptr) XFree(children);
    return shown;
}

// The window whose title starts with `title` (the platform may add the
// program's name after it).
std::optional<Window> Titled(Display* d, const std::string& title) {
    for (const TShown& s : ShownWindows(d))
        if (s.Title.rfind(title, 0) == 0) return s.Id;
    return std::nullopt;
}

// The wizard's form: the wide window of the program.
std::optional<Window> Form(Display* d) {
    for (const TShown& s : ShownWindows(d))
        if (s.Width >= 600) return s.Id;
    return std::nullopt;
}

// A key pressed and released on `w`, as the server would deliver it.
void Key(Display* d, Window w, const char* keysym) {
    XEvent e{};
    e.xkey.display = d;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.time = CurrentTime;
    e.xkey.same_screen = True;
    e.xkey.keycode = XKeysymToKeycode(d, XStringToKeysym(keysym));
    e.xkey.type = KeyPress;
    XSendEvent(d, w, True, KeyPressMask, &e);
    e.xkey.type = KeyRelease;
    XSendEvent(d, w, True, KeyReleaseMask, &e);
    XFlush(d);
}

void Type(Display* d, Window w, std::string_view text) {
    for (const char c : text) {
        const std::string one(1, c);
        Key(d, w, c == '-' ? "minus" : one.c_str());
    }
}

// The close box: the window manager's delete request.
void CloseBox(Display* d, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

class CallerRoadTest : public ExportFixture {
protected:
    void SetUp() override {
        if (!UnderXvfb()) return;  // the outer run only starts the inner one
        ExportFixture::SetUp();
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "no X server under xvfb-run";
        XSetErrorHandler(IgnoreVanishedWindows);
        caller_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
        XSync(display_, False);
        // The installation's server settings name the books' system folder.
        app::testing::WriteFile(IniDir() / "xrzaimu.ini", "[LOCAL]\r\nSYSDIR=" + SystemFolder() + "\r\n");
        env_["QT_QPA_PLATFORM"] = "xcb";
    }
    void TearDown() override {
        if (!UnderXvfb()) return;
        if (display_ != nullptr) XCloseDisplay(display_);
        ExportFixture::TearDown();
    }

    static bool UnderXvfb() { return std::getenv(kUnderXvfb) != nullptr; }
    // Runs this test again under xvfb-run.
    void RunUnderXvfb() {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "xvfb-run is missing (scripts/setup installs it): the caller's road is not tested";
        }
        char self[4096] = {};
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        EXPECT_GT(n, 0);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string command = std::string("env ") + kUnderXvfb + "=1 xvfb-run -a '" + self +
                                    "' --gtest_filter=" + info->test_suite_name() + "." + info->name();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    // rendo with the caller's argument; `act` is asked every 20 ms while it
    // runs (true: nothing more to do).
    app::testing::TRunResult RunRendo(const std::function<bool()>& act) {
        const std::string argument = std::to_string(caller_) + "," + std::to_string(kMessage) + "," +
                                     std::to_string(kParam) + "," + (Folder() / "caller.xml").string();
        return app::testing::RunProgram(fs::path(RENDO_BINARY_DIR) / "bin" / "rendo", {argument}, env_, 30,
                                        [&](const std::string&) { return act(); });
    }

    // The caller's messages received so far: (kind, parameter, result).
    std::vector<std::array<long, 3>> Received() {
        const Atom type = XInternAtom(display_, CallerMessageAtomName(kMessage).c_str(), False);
        while (XPending(display_) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == ClientMessage && e.xclient.window == caller_ && e.xclient.message_type == type)
                received_.push_back({e.xclient.data.l[0], e.xclient.data.l[1], e.xclient.data.l[2]});
        }
        return received_;
    }

    Display* display_ = nullptr;
    Window caller_ = 0;
    std::vector<std::array<long, 3>> received_;
};

// The operator logs on by typing into the logon dialog; the form's close
// box then cancels the road: the caller hears of the start and of the end
// with 1.
TEST_F(CallerRoadTest, ClosedAfterTheLogonTheCallerReceivesOne) {
    if (!UnderXvfb()) return RunUnderXvfb();
    int step = 0;
    const app::testing::TRunResult r = RunRendo([&] {
        if (step == 0) {
            const std::optional<Window> box = Titled(display_, "ログイン");
            if (!box) return false;
            Type(display_, *box, std::to_string(app::testing::kOperatorCode));
            Key(display_, *box, "Return");
            Type(display_, *box, app::testing::kOperatorPassword);
            Key(display_, *box, "Return");  // on to OK
            Key(display_, *box, "Return");  // OK
            step = 1;
            return false;
        }
        if (step == 1) {
            if (Titled(display_, "ログイン")) return false;
            const std::optional<Window> form = Form(display_);
            if (!form) return false;
            CloseBox(display_, *form);
            step = 2;
        }
        return true;
    });
    EXPECT_EQ(step, 2) << r.Stderr;
    EXPECT_EQ(r.ExitStatus, app::kResultCancelled) << r.Stderr;
    for (int i = 0; i < 100 && Received().size() < 2; ++i) ::usleep(10000);
    const std::vector<std::array<long, 3>> got = Received();
    ASSERT_EQ(got.size(), 2u) << r.Stderr;
    EXPECT_EQ(got[0][0], kCallerStarted);
    EXPECT_EQ(got[0][1], kParam);
    EXPECT_EQ(got[1][0], kCallerEnded);
    EXPECT_EQ(got[1][1], kParam);
    EXPECT_EQ(got[1][2], app::kResultCancelled);
}

// The logon dialog closed without a logon: the road never started, the
// caller hears of the end with 2.
TEST_F(CallerRoadTest, LogonDialogClosedTheCallerReceivesTwo) {
    if (!UnderXvfb()) return RunUnderXvfb();
    bool closed = false;
    const app::testing::TRunResult r = RunRendo([&] {
        const std::optional<Window> box = Titled(display_, "ログイン");
        if (!box) return false;
        CloseBox(display_, *box);
        closed = true;
        return true;
    });
    EXPECT_TRUE(closed) << r.Stderr;
    EXPECT_EQ(r.ExitStatus, app::kResultFailed) << r.Stderr;
    for (int i = 0; i < 100 && Received().size() < 2; ++i) ::usleep(10000);
    const std::vector<std::array<long, 3>> got = Received();
    ASSERT_EQ(got.size(), 2u) << r.Stderr;
    EXPECT_EQ(got[0][0], kCallerStarted);
    EXPECT_EQ(got[1][0], kCallerEnded);
    EXPECT_EQ(got[1][1], kParam);
    EXPECT_EQ(got[1][2], app::kResultFailed);
}

}  // namespace
}  // namespace rendo::ui

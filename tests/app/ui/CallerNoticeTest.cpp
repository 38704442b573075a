// ctest-os: posix
// The caller's messages on a real X server: a window of the test stands
// for the calling program and receives the start and the end message with
// the parameter and the result code. The test runs itself again under
// xvfb-run when it has no X server of its own.
// GoogleTest before Xlib: Xlib's macros (None, Bool) would break its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <unistd.h>

#include "app/ui/CallerNotice.h"

#include <cstdlib>
#include <string>

namespace rendo::ui {
namespace {

constexpr const char* kUnderXvfb = "RENDO_CALLER_TEST_UNDER_XVFB";

// The client messages of `type` that reach `window` within the time given.
std::vector<XClientMessageEvent> Receive(Display* display, Window window, Atom type, std::size_t count) {
    std::vector<XClientMessageEvent> got;
    for (int waited = 0; got.size() < count && waited < 200; ++waited) {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == ClientMessage && e.xclient.window == window && e.xclient.message_type == type)
                got.push_back(e.xclient);
        }
        if (got.size() < count) ::usleep(10000);
    }
    return got;
}

TEST(CallerNoticeTest, CallerWindowReceivesStartAndEnd) {
    if (std::getenv(kUnderXvfb) == nullptr) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is missing (scripts/setup installs it): the caller's X11 messages are not tested";
        char self[4096] = {};
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(n, 0);
        const std::string command = std::string("env ") + kUnderXvfb + "=1 xvfb-run -a '" + self +
                                    "' --gtest_filter=CallerNoticeTest.CallerWindowReceivesStartAndEnd";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return;
    }
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server under xvfb-run";
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XSync(display, False);

    const app::TCallerArgument caller{window, 32768, 7, "/tmp/out.xml"};
    TCallerNotice notice(caller);
    ASSERT_TRUE(notice.Started());
    ASSERT_TRUE(notice.Ended(1));
    EXPECT_FALSE(notice.Ended(0));  // one end only

    const Atom type = XInternAtom(display, CallerMessageAtomName(32768).c_str(), False);
    EXPECT_EQ(CallerMessageAtomName(32768), "RENDO_CALLER_MESSAGE_32768");
    const std::vector<XClientMessageEvent> got = Receive(display, window, type, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].format, 32);
    EXPECT_EQ(got[0].data.l[0], kCallerStarted);
    EXPECT_EQ(got[0].data.l[1], 7);
    EXPECT_EQ(got[1].data.l[0], kCallerEnded);
    EXPECT_EQ(got[1].data.l[1], 7);
    EXPECT_EQ(got[1].data.l[2], 1);
    EXPECT_EQ(got[1].data.l[3], static_cast<long>(::getpid()));

    // A window that is gone gets nothing and is noted.
    XDestroyWindow(display, window);
    XSync(display, False);
    TCallerNotice gone(caller);
    EXPECT_FALSE(gone.Started());
    XCloseDisplay(display);
}

TEST(CallerNoticeTest, WithoutDisplayNothingIsSent) {
    const char* saved = std::getenv("DISPLAY");
    const std::string keep = saved != nullptr ? saved : "";
    ::unsetenv("DISPLAY");
    TCallerNotice notice(app::TCallerArgument{12345, 32768, 0, ""});
    EXPECT_FALSE(notice.Started());
    EXPECT_FALSE(notice.Ended(0));
    if (saved != nullptr) ::setenv("DISPLAY", keep.c_str(), 1);
}

}  // namespace
}  // namespace rendo::ui

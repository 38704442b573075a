// The caller's window on Windows: disabled while the program runs; at the
// end enabled again, brought to the front and posted the message of the
// command line with WPARAM = the message parameter and LPARAM = the result
// code. No window system library beyond user32: this file is built without
// Qt on Windows (rendo_app_caller).
#include "app/ui/CallerNotice.h"

#include <windows.h>

#include <cstdio>

namespace rendo::ui {

namespace {

HWND WindowOf(const app::TCallerArgument& caller) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(caller.Window));
}

}  // namespace

bool TCallerNotice::Send(long phase, std::int32_t resultCode, bool raise) {
    const HWND window = WindowOf(caller_);
    if (caller_.Window == 0 || ::IsWindow(window) == 0) {
        std::fprintf(stderr, "rendo: the caller's window %llu does not exist; no message was sent\n",
                     static_cast<unsigned long long>(caller_.Window));
        return false;
    }
    if (phase == kCallerStarted) {
        ::EnableWindow(window, FALSE);
        return true;
    }
    ::EnableWindow(window, TRUE);
    if (raise) ::SetForegroundWindow(window);
    // The parameter is a signed 32-bit number: a negative one reaches the
    // caller as the same negative WPARAM a 32-bit integer would give.
    const auto wparam = static_cast<WPARAM>(static_cast<INT_PTR>(caller_.Param));
    const auto lparam = static_cast<LPARAM>(resultCode);
    if (::PostMessageW(window, caller_.Message, wparam, lparam) == 0) {
        std::fprintf(stderr, "rendo: the message to the caller's window %llu could not be posted (%lu)\n",
                     static_cast<unsigned long long>(caller_.Window), ::GetLastError());
        return false;
    }
    return true;
}

}  // namespace rendo::ui

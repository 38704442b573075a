#pragma once
// The messages to the program that started this one (app/Caller.h).
//
// Windows (win32/CallerNotice.cpp): at the start the caller's window is
// disabled; at the end it is enabled, brought to the front and posted the
// message number of the command line with WPARAM = the message parameter
// and LPARAM = the result code (0 written, 1 cancelled, 2 failed).
//
// X11 (CallerNotice.cpp): a window of another program cannot be disabled or
// sent a posted message there, so two client messages go to the caller's
// window instead, and the window manager is asked to raise it at the end.
//
//   type:   the atom "RENDO_CALLER_MESSAGE_<message number>" (decimal)
//   format: 32
//   data.l[0]  0 = the wizard has started (the caller disables itself),
//              1 = the wizard has ended
//   data.l[1]  the message parameter of the command line
//   data.l[2]  the result code (end only; 0 written, 1 cancelled, 2 failed)
//   data.l[3]  the process id of rendo
//
// Without an X11 display (Wayland alone, no DISPLAY) nothing is sent and a
// note goes to stderr; so does a caller window that no longer exists.

#include <cstdint>
#include <string>

#include "app/Caller.h"

namespace rendo::ui {

inline constexpr long kCallerStarted = 0;
inline constexpr long kCallerEnded = 1;

// The message type's atom name for a message number.
std::string CallerMessageAtomName(std::uint32_t message);

class TCallerNotice {
public:
    explicit TCallerNotice(const app::TCallerArgument& caller) : caller_(caller) {}
    // The start message. True when it was sent.
    bool Started();
    // The end message with `resultCode`, then the request to raise the
    // caller. Sent once; later calls do nothing. True when it was sent.
    bool Ended(std::int32_t resultCode);

private:
    bool Send(long phase, std::int32_t resultCode, bool raise);

    app::TCallerArgument caller_;
    bool ended_ = false;
};

}  // namespace rendo::ui

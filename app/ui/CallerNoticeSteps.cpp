// The two steps of the caller's notice, the same on every system; Send is the
// system's own (CallerNotice.cpp for X11, win32/CallerNotice.cpp).
#include "app/ui/CallerNotice.h"

namespace rendo::ui {

std::string CallerMessageAtomName(std::uint32_t message) { return "RENDO_CALLER_MESSAGE_" + std::to_string(message); }

bool TCallerNotice::Started() { return Send(kCallerStarted, 0, false); }

bool TCallerNotice::Ended(std::int32_t resultCode) {
    if (ended_) return false;
    ended_ = true;
    return Send(kCallerEnded, resultCode, true);
}

}  // namespace rendo::ui

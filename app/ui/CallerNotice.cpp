/*
 * Sends the X11 client message that tells the caller's window that the wizard has started or
 * ended. Each Send opens its own display connection, swaps in an error handler, and puts both back
 * at the end. The result rests on failedRequest, which the handler fills in, and is settled before
 * the optional raise request.
 */
#include "app/ui/CallerNotice.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

namespace rendo::ui {
namespace {

int failedRequest = 0;

// Xlib's default handler ends the process on a failed request; this one only keeps the code, so a
// vanished window becomes a false return.
int NoteError(Display*, XErrorEvent* event) {
    failedRequest = event->error_code;
    return 0;
}

}  // namespace

bool TCallerNotice::Send(long phase, std::int32_t resultCode, bool raise) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "rendo: no X11 display; the caller's window %llu gets no message\n",
                     static_cast<unsigned long long>(caller_.Window));
        return false;
    }
    const auto window = static_cast<Window>(caller_.Window);
    XErrorHandler previous = XSetErrorHandler(NoteError);
    failedRequest = 0;

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, CallerMessageAtomName(caller_.Message).c_str(), False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = phase;
    event.xclient.data.l[1] = caller_.Param;
    event.xclient.data.l[2] = resultCode;
    event.xclient.data.l[3] = static_cast<long>(::getpid());
    XSendEvent(display, window, False, NoEventMask, &event);
    // Errors arrive asynchronously; the round trip brings them in before failedRequest is read.
    XSync(display, False);
    const bool sent = failedRequest == 0;

    if (sent && raise) {
        XEvent active{};
        active.xclient.type = ClientMessage;
        active.xclient.window = window;
        active.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        active.xclient.format = 32;
        active.xclient.data.l[0] = 1;  // from an application
        active.xclient.data.l[1] = CurrentTime;
        // Sent to the root window with these masks, the request reaches the window manager.
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &active);
        XSync(display, False);
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    if (!sent) {
        std::fprintf(stderr, "rendo: the caller's window %llu does not exist; no message was sent\n",
                     static_cast<unsigned long long>(caller_.Window));
    }
    return sent;
}

}  // namespace rendo::ui

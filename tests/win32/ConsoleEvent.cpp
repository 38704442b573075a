// rendo-test-console-event EVENT PID: sends a console control event (0:
// Ctrl+C, 1: Ctrl+Break) to the program PID and everything else on its
// console, as a user at that console does; exit status 0 when the system
// took the event. The end-to-end tests' runner (tests/app/win32/ProgramRun.cpp)
// gives each program a console of its own and sends through this helper:
// a process reaches only the console it is attached to, and the test
// program must keep its own (or its lack of one).
#include <windows.h>

#include <cstdlib>

namespace {

// The helper is on the console it sends to: it takes the event itself and
// goes on to its own end.
BOOL WINAPI Ignore(DWORD) { return TRUE; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 64;
    const DWORD event = std::strtoul(argv[1], nullptr, 10);
    const DWORD pid = std::strtoul(argv[2], nullptr, 10);
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return 64;
    ::FreeConsole();
    if (!::AttachConsole(pid)) return 2;
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    ::SetConsoleCtrlHandler(Ignore, TRUE);
    // Group 0: every process on the console (a group of its own would turn
    // Ctrl+C off in the program).
    const bool sent = ::GenerateConsoleCtrlEvent(event, 0) != 0;
    ::FreeConsole();
    return sent ? 0 : 3;
}

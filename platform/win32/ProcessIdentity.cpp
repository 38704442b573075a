// On Windows a process is told by its id and its creation time (in 100 ns
// since 1601, which also tells one boot from the next): "<creation time>".
#include "platform/ProcessIdentity.h"

#include <windows.h>

#include <string>

#include "platform/HostInfo.h"

namespace rendo::platform {
namespace {

// The creation time of an open process; empty when it cannot be read.
std::string CreationTime(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return {};
    const unsigned long long t =
        (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return std::to_string(t);
}

}  // namespace

TProcessIdentity CurrentProcess() {
    TProcessIdentity p;
    p.Host = ComputerName();
    p.Pid = static_cast<std::int64_t>(::GetCurrentProcessId());
    p.Started = CreationTime(::GetCurrentProcess());
    return p;
}

TProcessState ProcessState(const TProcessIdentity& process) {
    if (process.Host.empty() || process.Host != ComputerName() || process.Pid <= 0 || process.Started.empty())
        return TProcessState::Unknown;
    const HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process.Pid));
    if (h == nullptr) {
        // No process has that number now.
        return ::GetLastError() == ERROR_INVALID_PARAMETER ? TProcessState::Gone : TProcessState::Unknown;
    }
    DWORD exitCode = 0;
    const bool running = ::GetExitCodeProcess(h, &exitCode) && exitCode == STILL_ACTIVE;
    const std::string started = CreationTime(h);
    ::CloseHandle(h);
    if (started.empty()) return TProcessState::Unknown;
    return running && started == process.Started ? TProcessState::Running : TProcessState::Gone;
}

}  // namespace rendo::platform

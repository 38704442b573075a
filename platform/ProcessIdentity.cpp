#include "platform/ProcessIdentity.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/HostInfo.h"

namespace rendo::platform {
namespace {

std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string BootId() {
    std::string id = ReadText("/proc/sys/kernel/random/boot_id");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
}

// Field 22 of /proc/<pid>/stat, counted after the command in parentheses
// (which may itself hold blanks and parentheses); empty when unreadable.
std::string StartTicks(std::int64_t pid) {
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // Fields 3 (state) to 22 (starttime) follow the command.
    for (int n = 3; n <= 22; ++n) {
        if (!(fields >> field)) return {};
    }
    return field;
}

}  // namespace

TProcessIdentity CurrentProcess() {
    TProcessIdentity p;
    p.Host = ComputerName();
    p.Pid = ::getpid();
    const std::string boot = BootId();
    const std::string ticks = StartTicks(p.Pid);
    if (!boot.empty() && !ticks.empty()) p.Started = boot + "/" + ticks;
    return p;
}

TProcessState ProcessState(const TProcessIdentity& process) {
    if (process.Host.empty() || process.Host != ComputerName() || process.Pid <= 0 || process.Started.empty())
        return TProcessState::Unknown;
    const auto slash = process.Started.find('/');
    const std::string boot = BootId();
    if (slash == std::string::npos || boot.empty()) return TProcessState::Unknown;
    // Every process of an earlier boot has ended.
    if (process.Started.substr(0, slash) != boot) return TProcessState::Gone;
    const std::string ticks = StartTicks(process.Pid);
    if (ticks.empty()) {
        // No entry at all: no process has that number now.
        return ::access(("/proc/" + std::to_string(process.Pid)).c_str(), F_OK) != 0 && errno == ENOENT
                   ? TProcessState::Gone
                   : TProcessState::Unknown;
    }
    return ticks == process.Started.substr(slash + 1) ? TProcessState::Running : TProcessState::Gone;
}

}  // namespace rendo::platform

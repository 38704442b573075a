/*
 * Keeps a record of the process that set a dataset's in-use state inside the dataset's information
 * file, and judges from it whether that process still runs. Recording and clearing come in two
 * forms: one edits a file the caller has open, the other opens, edits and saves by itself. The
 * process also notes one folder in memory, which the reset at the end of the process reads to find
 * the state to undo.
 */
#include "datasel/StateOwner.h"

#include <charconv>
#include <exception>
#include <filesystem>

#include "datasel/DataListRec.h"
#include "platform/IniFile.h"

namespace rendo::datasel {
namespace {

constexpr std::string_view kSts = "DATASTS";
// This program's own section; the accounting product reads named keys of
// its own sections only.
constexpr std::string_view kOwner = "RENDOOWNER";

std::mutex g_stateMutex;
std::mutex g_markMutex;  // guards g_marked
std::string g_marked;

// The text must be a number from first to last character: "123" gives 123, while "12x", an empty
// text or a value too large for 64 bits gives 0.
std::int64_t ToInt64(const std::string& text) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

}  // namespace

// hold_ is declared before lock_ and is therefore taken first; swapping the two members would
// reverse the order of the locks.
TStateWriteLock::TStateWriteLock() : lock_(g_stateMutex) {}

TStateWriteLock LockStateWrites() { return {}; }

void RecordStateOwner(std::string_view folder, std::int32_t opcode) {
    platform::TIniFile ini(TDataInfomation::IniFileName(folder));
    RecordStateOwner(ini, opcode);
    ini.UpdateFile();
}

void RecordStateOwner(platform::TIniFile& info, std::int32_t opcode) {
    const platform::TProcessIdentity me = platform::CurrentProcess();
    info.WriteString(kOwner, "HOST", me.Host);
    info.WriteString(kOwner, "PID", std::to_string(me.Pid));
    info.WriteString(kOwner, "STARTED", me.Started);
    info.WriteInteger(kOwner, "OPCODE", opcode);
}

std::optional<TStateOwner> ReadStateOwner(std::string_view folder) {
    try {
        const std::string name = TDataInfomation::IniFileName(folder);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(name, ec)) return std::nullopt;
        const platform::TIniFile ini(name);
        if (!ini.SectionExists(kOwner)) return std::nullopt;
        TStateOwner owner;
        owner.Process.Host = ini.ReadString(kOwner, "HOST");
        owner.Process.Pid = ToInt64(ini.ReadString(kOwner, "PID"));
        owner.Process.Started = ini.ReadString(kOwner, "STARTED");
        owner.OPCODE = ini.ReadInteger(kOwner, "OPCODE", 0);
        return owner;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TStateSetter StateSetter(std::string_view folder, const TDataInfomationRec& rec) {
    if (rec.STATUS != kStatusInUse) return TStateSetter::Other;
    const std::optional<TStateOwner> owner = ReadStateOwner(folder);
    if (!owner || owner->OPCODE != rec.OPCODE) return TStateSetter::Other;
    switch (platform::ProcessState(owner->Process)) {
        case platform::TProcessState::Running: return TStateSetter::Running;
        case platform::TProcessState::Gone: return TStateSetter::Gone;
        // A process whose state cannot be told is reported as OtherComputer, not as Gone.
        case platform::TProcessState::Unknown: break;
    }
    return TStateSetter::OtherComputer;
}

void ClearStateLeftBehind(std::string_view folder) {
    platform::TIniFile ini(TDataInfomation::IniFileName(folder));
    ClearStateLeftBehind(ini);
    ini.UpdateFile();
}

void ClearStateLeftBehind(platform::TIniFile& info) {
    info.WriteInteger(kSts, "STATUS", kStatusNormal);
    info.DeleteKey(kSts, "OPCODE");
    info.DeleteKey(kSts, "OPERATOR");
    info.EraseSection(kOwner);
}

void NoteMarked(std::string folder) {
    const std::lock_guard<std::mutex> lock(g_markMutex);
    g_marked = std::move(folder);
}

void NoteUnmarked() {
    const std::lock_guard<std::mutex> lock(g_markMutex);
    g_marked.clear();
}

bool ResetMarkedStateAndHold() noexcept {
    try {
        // Released only by the end of the process.
        static const TStateWriteLock held;
        std::string folder;
        {
            // Held just long enough to copy the name; the state lock is already held here, so the
            // order is state first, mark second.
            const std::lock_guard<std::mutex> lock(g_markMutex);
            folder = g_marked;
        }
        if (folder.empty()) return false;
        const std::optional<TStateOwner> owner = ReadStateOwner(folder);
        const platform::TProcessIdentity me = platform::CurrentProcess();
        // The process number alone is not enough, since the system reuses numbers; start time and
        // host must match too.
        if (!owner || owner->Process.Pid != me.Pid || owner->Process.Started != me.Started ||
            owner->Process.Host != me.Host) {
            return false;
        }
        ClearStateLeftBehind(folder);
        return true;
    } catch (...) {
        // The next run recognises the state as left behind.
    }
    return false;
}

}  // namespace rendo::datasel

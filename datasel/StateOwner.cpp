/*
 * Keeps a record in a dataset's information file of the process that set its "in use" state, and
 * judges from that record whether the process still runs. RecordStateOwner writes the record,
 * ReadStateOwner reads it back, and StateSetter weighs it against the state and the live
 * processes. Apart from the files, the folder each thread marked is kept in memory, so that
 * ResetMarkedStateAndHold can set those states back from another thread. Two mutexes divide the
 * work: one is held across state writes, the other just while the map of marked folders is
 * touched.
 */
#include "datasel/StateOwner.h"

#include "platform/OsCalls.h"

#include <charconv>
#include <exception>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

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
// The folder each thread marked: the workers of a group run each have one.
std::map<std::thread::id, std::string> g_marked;

// The whole text must be one number in range, otherwise the result is 0: "412" gives 412, while
// "412x", an empty text and a number too large for 64 bits give 0.
std::int64_t ToInt64(const std::string& text) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

}  // namespace

// The termination hold is taken before this mutex because hold_ is declared ahead of lock_:
// members are built in the order of declaration, so swapping the two would turn the lock order
// round.
TStateWriteLock::TStateWriteLock() : lock_(g_stateMutex) {}

TStateWriteLock LockStateWrites() { return {}; }

void RecordStateOwner(platform::TIniFile& ini, std::int32_t opcode) {
    const platform::TProcessIdentity me = platform::CurrentProcess();
    ini.WriteString(kOwner, "HOST", me.Host);
    ini.WriteString(kOwner, "PID", std::to_string(me.Pid));
    ini.WriteString(kOwner, "STARTED", me.Started);
    ini.WriteInteger(kOwner, "OPCODE", opcode);
}

std::optional<TStateOwner> ReadStateOwner(std::string_view folder) {
    try {
        const std::string name = TDataInfomation::IniFileName(folder);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(platform::PathFromUtf8(name), ec)) return std::nullopt;
        const platform::TIniFile ini(platform::PathFromUtf8(name));
        if (!ini.SectionExists(kOwner)) return std::nullopt;
        TStateOwner owner;
        owner.Process.Host = ini.ReadString(kOwner, "HOST");
        owner.Process.Pid = ToInt64(ini.ReadString(kOwner, "PID"));
        owner.Process.Started = ini.ReadString(kOwner, "STARTED");
        owner.OPCODE = ini.ReadInteger(kOwner, "OPCODE", 0);
        return owner;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is itself a std::exception, so this handler has to stand before the
        // general one, or running out of memory would read as "no owner".
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TStateSetter StateSetter(std::string_view folder, const TDataInfomationRec& rec) {
    if (rec.STATUS != kStatusInUse) return TStateSetter::Other;
    const std::optional<TStateOwner> owner = ReadStateOwner(folder);
    // With a state set for operator 5 and a record that names 3, the record belongs to an earlier
    // state, and its process is not looked up.
    if (!owner || owner->OPCODE != rec.OPCODE) return TStateSetter::Other;
    switch (platform::ProcessState(owner->Process)) {
        case platform::TProcessState::Running: return TStateSetter::Running;
        case platform::TProcessState::Gone: return TStateSetter::Gone;
        case platform::TProcessState::Unknown: break;
    }
    return TStateSetter::OtherComputer;
}

// Takes no lock itself: ResetMarkedStateAndHold calls it with the state lock already held, and a
// std::mutex must not be locked twice by one thread.
void ClearStateLeftBehind(std::string_view folder) {
    platform::TIniFile ini(platform::PathFromUtf8(TDataInfomation::IniFileName(folder)));
    ClearStateIn(ini);
    ini.UpdateFile();
}

void ClearStateIn(platform::TIniFile& ini) {
    ini.WriteInteger(kSts, "STATUS", kStatusNormal);
    ini.DeleteKey(kSts, "OPCODE");
    ini.DeleteKey(kSts, "OPERATOR");
    ini.EraseSection(kOwner);
}

void NoteMarked(std::string folder) {
    const std::lock_guard<std::mutex> lock(g_markMutex);
    // One folder for each thread: a second mark by the same thread replaces the first.
    g_marked[std::this_thread::get_id()] = std::move(folder);
}

void NoteUnmarked() {
    const std::lock_guard<std::mutex> lock(g_markMutex);
    g_marked.erase(std::this_thread::get_id());
}

bool ResetMarkedStateAndHold() noexcept {
    try {
        // Released only by the end of the process.
        static const TStateWriteLock held;
        std::vector<std::string> folders;
        {
            // The folders are copied out so that the map's mutex is free again before the files
            // are read and written.
            const std::lock_guard<std::mutex> lock(g_markMutex);
            for (const auto& [thread, folder] : g_marked) folders.push_back(folder);
        }
        const platform::TProcessIdentity me = platform::CurrentProcess();
        bool reset = false;
        for (const std::string& folder : folders) {
            try {
                const std::optional<TStateOwner> owner = ReadStateOwner(folder);
                // A process number alone can be given out again after its process ended, so the
                // start and the computer must match as well.
                if (!owner || owner->Process.Pid != me.Pid || owner->Process.Started != me.Started ||
                    owner->Process.Host != me.Host) {
                    continue;
                }
                ClearStateLeftBehind(folder);
                reset = true;
            } catch (...) {
                // The next run recognises this one as left behind; the others
                // are set back all the same.
            }
        }
        return reset;
    } catch (...) {
        // The next run recognises the state as left behind.
    }
    return false;
}

}  // namespace rendo::datasel

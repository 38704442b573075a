#pragma once
// Who set the "in use" state of a dataset. While this program has a dataset
// open, its information file says "in use" (status 2) with the operator;
// beside that, in a section of its own that the accounting product does
// not read, the file names the computer and the process that set it. A
// state that a killed run left behind (kill -9, power loss) is then told
// from the state of a run that still works on the dataset.
//
// The process also remembers which folder it marked, so that an end on a
// signal can set that folder back to normal from another thread; the
// writes of the state and that reset hold one lock.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "datasel/DataInfomation.h"
#include "platform/ProcessIdentity.h"
#include "platform/TerminationSignals.h"

namespace rendo::datasel {

struct TStateOwner {
    platform::TProcessIdentity Process;
    std::int32_t OPCODE = 0;  // the operator the state was set for
};

// What a dataset's state says about the run that set it.
enum class TStateSetter {
    Other,          // not set by this program (or a state other than "in use")
    Running,        // set by a run of this program that still runs
    Gone,           // set by a run of this program on this computer that has ended
    OtherComputer,  // set by a run of this program elsewhere: nothing can be told
};

// The lock held while a state is written (and by ResetMarkedState). It
// takes the termination hold first (platform/TerminationSignals.h), the
// order the end on a signal takes them in: a state write puts its file in
// place under the hold, and a signal's handler that holds it and waits for
// the state lock would otherwise wait for ever on a write waiting for it.
class TStateWriteLock {
public:
    TStateWriteLock();
    TStateWriteLock(const TStateWriteLock&) = delete;
    TStateWriteLock& operator=(const TStateWriteLock&) = delete;

private:
    platform::TTerminationHold hold_;
    std::unique_lock<std::mutex> lock_;
};
TStateWriteLock LockStateWrites();

// The calling process as the owner of the state set for `opcode`, into a
// loaded information file: the caller's UpdateFile puts the state and its
// owner in place together.
void RecordStateOwner(platform::TIniFile& ini, std::int32_t opcode);
// The owner recorded in the folder's information file; nullopt when there
// is none or the file cannot be read. Never throws apart from std::bad_alloc.
std::optional<TStateOwner> ReadStateOwner(std::string_view folder);
// `rec` is the folder's information as read. Only an "in use" state whose
// operator is the recorded one counts as set by this program: the
// accounting product may have set the state since and left the record.
// Never throws apart from std::bad_alloc.
TStateSetter StateSetter(std::string_view folder, const TDataInfomationRec& rec);
// The state back to normal (1) without an operator, and the owner record
// gone, in one write: what the details dialog's "clear the state" writes.
// Throws platform::EIniFileError.
void ClearStateLeftBehind(std::string_view folder);
// The same into a loaded information file.
void ClearStateIn(platform::TIniFile& ini);

// The folder whose state the calling thread set to "in use" (each worker
// of a group run has its own).
void NoteMarked(std::string folder);
void NoteUnmarked();
// For an end on a signal: every noted folder's state back to normal when
// its file still names this process as the owner. Keeps the lock of the state
// writes held afterwards, so that nothing writes a state again before the
// process ends. True when a state was set back. Never throws.
bool ResetMarkedStateAndHold() noexcept;

}  // namespace rendo::datasel

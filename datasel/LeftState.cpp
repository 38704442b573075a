/*
 * Resets a state that a broken-off run left in a dataset, once two tests have passed: the
 * operator's right to clear it, then a trial opening of the database file. ClearLeftState runs
 * them in that order and writes only after the trial connection is closed again. Every return
 * comes after a message box whose text names the state taken from the caller's record.
 */
#include "datasel/LeftState.h"

#include <exception>
#include <new>
#include <vector>

#include "datasel/DataListRec.h"
#include "datasel/DataSentakuCheck.h"
#include "datasel/DataselMessages.h"
#include "datasel/StateOwner.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"

namespace rendo::datasel {
namespace {

// Only the first "%s" is replaced; a pattern without one comes back unchanged.
std::string WithName(std::string_view pattern, std::string_view name) {
    std::string text(pattern);
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
    return text;
}

// The details dialog's rule (operator numbers without the group).
bool MayClear(const db::TDM& dm, const TDataInfomationRec& rec) {
    // The remainder drops the group: 20003 and 10003 both give 3 and count as the same operator.
    return dm.HasAllDataRight() || rec.OPCODE % 10000 == db::SystemDef().OperatorCode % 10000;
}

}  // namespace

// The lower bound is included and the upper one is not, so a damaged dataset is never clearable.
bool IsClearableState(std::int32_t status) noexcept { return status >= kStatusInUse && status < kStatusDamaged; }

std::string StateBoxDetail(std::string_view folder, const TDataInfomationRec& rec) {
    std::string detail(msg::kShareBoxHeading);
    for (const std::string& line : StateBoxLines(folder, rec, false)) detail += "\r" + line;
    return detail;
}

bool ClearLeftState(db::TDM& dm, std::string_view host, std::string_view folder, const TDataInfomationRec& rec) {
    const std::string name(StatusText(rec.STATUS));
    if (!MayClear(dm, rec)) {
        db::Messages().Show(WithName(msg::kStateClearNoRight, name), db::MsgIcon::Error, db::MsgButtons::Ok,
                            StateBoxDetail(folder, rec));
        return false;
    }
    // Opening the file here proves that no other process has it open.
    if (!dm.fnAccDatConnected(host, folder, false)) {
        db::Messages().Show(WithName(msg::kStateClearInUse, name), db::MsgIcon::Error, db::MsgButtons::Ok,
                            StateBoxDetail(folder, rec));
        return false;
    }
    // The connection served only as a test, so it is closed before the state is cleared.
    dm.AccDatDisconnect(folder, false, false);
    try {
        // Held to the end of the try block, so the whole clear runs under it.
        const auto lock = LockStateWrites();
        ClearStateLeftBehind(folder);
    } catch (const std::bad_alloc&) {
        // Rethrown ahead of the general handler, which would otherwise turn it into a message box.
        throw;
    } catch (const std::exception& e) {
        db::Messages().Show(std::string(msg::kStateRefusedBefore) + name + std::string(msg::kStateRefusedAfter),
                            db::MsgIcon::Error, db::MsgButtons::Ok, e.what());
        return false;
    }
    db::Messages().Show(WithName(msg::kStateCleared, name), db::MsgIcon::Information, db::MsgButtons::Ok,
                        StateBoxDetail(folder, rec));
    return true;
}

}  // namespace rendo::datasel

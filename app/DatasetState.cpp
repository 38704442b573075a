#include "app/DatasetState.h"

#include <exception>
#include <string>

#include "app/AppMessages.h"
#include "app/TextFormat.h"
#include "datasel/DataInfomation.h"
#include "datasel/DataListRec.h"
#include "datasel/StateOwner.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "platform/RemotePath.h"

namespace rendo::app {
namespace {

std::string StateText(std::int32_t status, std::string_view inUseHint) {
    std::string text = FillFields(msg::kStateRefused, {datasel::StatusText(status)});
    if (status == datasel::kStatusInUse && !inUseHint.empty()) text += "\r" + std::string(inUseHint);
    return text;
}

// The selection dialog's state box: the folder, the operator the state
// belongs to and the operator's name, under the heading.
std::string StateDetail(std::string_view folder, const datasel::TDataInfomationRec& rec) {
    const std::int32_t opNumber = rec.OPCODE - db::SystemDef().GroupNo * 10000;
    std::string d(msg::kStateHeading);
    d += "\r" + std::string(msg::kStateFolder) + "\r" + std::string(msg::kIndent) + std::string(folder) + "\r\r";
    d += std::string(msg::kStateOperator) + "\r" + std::string(msg::kIndent) + std::to_string(opNumber) + "\r\r";
    d += std::string(msg::kStateOperatorName) + "\r" + std::string(msg::kIndent) + rec.OPERATOR;
    return d;
}

// The states an abnormal end can leave behind: in use, locked, and the
// states of the product's own long operations (saving ... creating). A
// damaged dataset stays marked until it is mended.
bool IsClearableState(std::int32_t status) {
    return status >= datasel::kStatusInUse && status < datasel::kStatusDamaged;
}

// The details dialog's rule: the operator the state belongs to, or one
// with the right to every dataset (operator numbers without the group).
bool MayClear(const db::TDM& dm, const datasel::TDataInfomationRec& rec) {
    return dm.HasAllDataRight() || rec.OPCODE % 10000 == db::SystemDef().OperatorCode % 10000;
}

bool ClearLeftState(db::TDM& dm, std::string_view host, std::string_view folder,
                    const datasel::TDataInfomationRec& rec) {
    const std::string name(datasel::StatusText(rec.STATUS));
    if (!MayClear(dm, rec)) {
        db::Messages().Show(FillFields(msg::kStateClearNoRight, {name}), db::MsgIcon::Error, db::MsgButtons::Ok,
                            StateDetail(folder, rec));
        return false;
    }
    // Opening the file here proves that no other process has it open.
    if (!dm.fnAccDatConnected(host, folder, false)) {
        db::Messages().Show(FillFields(msg::kStateClearInUse, {name}), db::MsgIcon::Error, db::MsgButtons::Ok,
                            StateDetail(folder, rec));
        return false;
    }
    dm.AccDatDisconnect(folder, false, false);
    try {
        const auto lock = datasel::LockStateWrites();
        datasel::ClearStateLeftBehind(folder);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        db::Messages().Show(StateText(rec.STATUS, {}), db::MsgIcon::Error, db::MsgButtons::Ok, e.what());
        return false;
    }
    db::Messages().Show(FillFields(msg::kStateCleared, {name}), db::MsgIcon::Information, db::MsgButtons::Ok,
                        StateDetail(folder, rec));
    return true;
}

}  // namespace

bool CheckDatasetState(db::TDM& dm, std::string_view host, std::string_view folder, const TStateClearing& clearing) {
    const bool standalone = db::ConnectKind() == db::kConnectStandalone;
    // The database file, on the server in the server kinds (the folder is
    // the server's, not one this computer can see).
    const std::string file = platform::JoinRemotePath(folder, db::ProductConstants().DataFile);
    if (!dm.ServerFileOperation("FEXIST", file, "")) {
        db::Messages().Show(msg::kNoAccountingData, db::MsgIcon::Warning, db::MsgButtons::Ok);
        return false;
    }
    datasel::TDataInfomationRec rec;
    try {
        datasel::TDataInfomation info(dm);
        if (!info.ReadIniFile(host, folder, rec)) {
            db::Messages().Show(msg::kNoAccountingData, db::MsgIcon::Warning, db::MsgButtons::Ok);
            return false;
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // An information file that cannot be read says nothing about the
        // state; opening the dataset then could run beside its user.
        db::Messages().Show(StateText(-1, {}), db::MsgIcon::Error, db::MsgButtons::Ok, e.what());
        return false;
    }
    if (rec.STATUS == datasel::kStatusNone) {
        db::Messages().Show(msg::kNoAccountingData, db::MsgIcon::Warning, db::MsgButtons::Ok);
        return false;
    }
    const bool acceptable =
        rec.STATUS == datasel::kStatusNormal || (!standalone && rec.STATUS == datasel::kStatusInUse);
    if (acceptable) return true;
    if (standalone && IsClearableState(rec.STATUS)) {
        const datasel::TStateSetter setter = datasel::StateSetter(folder, rec);
        if (setter == datasel::TStateSetter::Gone || (clearing.Requested && setter != datasel::TStateSetter::Running)) {
            return ClearLeftState(dm, host, folder, rec);
        }
    }
    db::Messages().Show(StateText(rec.STATUS, clearing.InUseHint), db::MsgIcon::Error, db::MsgButtons::Ok,
                        StateDetail(folder, rec));
    return false;
}

}  // namespace rendo::app

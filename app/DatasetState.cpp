/*
 * Decides whether a dataset folder may be opened, in steps that each show a message and return
 * false when they refuse: the database file must exist, the information file must be readable, and
 * the status in it must fit the connection kind. The record read from the information file is then
 * handed to the left-state functions, which tell who set the state and clear it. StateText words
 * the refusal for a busy or unreadable state.
 */
#include "app/DatasetState.h"

#include <exception>
#include <string>

#include "app/AppMessages.h"
#include "app/TextFormat.h"
#include "datasel/DataInfomation.h"
#include "datasel/DataListRec.h"
#include "datasel/LeftState.h"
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
    // The hint is added for the "in use" status alone; with an empty hint the state's name stands
    // by itself.
    if (status == datasel::kStatusInUse && !inUseHint.empty()) text += "\r" + std::string(inUseHint);
    return text;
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
        // bad_alloc derives from std::exception, so without this handler the next one would report
        // it as an unreadable state.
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
    // "In use" passes in the server kinds; stand-alone it goes on to the clearing test.
    const bool acceptable =
        rec.STATUS == datasel::kStatusNormal || (!standalone && rec.STATUS == datasel::kStatusInUse);
    if (acceptable) return true;
    if (standalone && datasel::IsClearableState(rec.STATUS)) {
        const datasel::TStateSetter setter = datasel::StateSetter(folder, rec);
        // Gone clears without a request, Running blocks even a requested clearing, and any other
        // setter needs Requested.
        if (setter == datasel::TStateSetter::Gone || (clearing.Requested && setter != datasel::TStateSetter::Running)) {
            return datasel::ClearLeftState(dm, host, folder, rec);
        }
    }
    db::Messages().Show(StateText(rec.STATUS, clearing.InUseHint), db::MsgIcon::Error, db::MsgButtons::Ok,
                        datasel::StateBoxDetail(folder, rec));
    return false;
}

}  // namespace rendo::app

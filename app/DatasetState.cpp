#include "app/DatasetState.h"

#include <exception>
#include <string>

#include "app/AppMessages.h"
#include "app/TextFormat.h"
#include "datasel/DataInfomation.h"
#include "datasel/DataListRec.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "platform/RemotePath.h"

namespace rendo::app {
namespace {

std::string StateText(std::int32_t status) {
    std::string text = FillFields(msg::kStateRefused, {datasel::StatusText(status)});
    if (status == datasel::kStatusInUse) text += "\r" + std::string(msg::kStateInUseHint);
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

}  // namespace

bool CheckDatasetState(db::TDM& dm, std::string_view host, std::string_view folder) {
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
        db::Messages().Show(StateText(-1), db::MsgIcon::Error, db::MsgButtons::Ok, e.what());
        return false;
    }
    if (rec.STATUS == datasel::kStatusNone) {
        db::Messages().Show(msg::kNoAccountingData, db::MsgIcon::Warning, db::MsgButtons::Ok);
        return false;
    }
    const bool acceptable =
        rec.STATUS == datasel::kStatusNormal || (!standalone && rec.STATUS == datasel::kStatusInUse);
    if (acceptable) return true;
    db::Messages().Show(StateText(rec.STATUS), db::MsgIcon::Error, db::MsgButtons::Ok, StateDetail(folder, rec));
    return false;
}

}  // namespace rendo::app

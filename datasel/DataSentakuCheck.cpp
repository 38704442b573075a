/*
 * Decides whether the folder of a chosen dataset may be opened. CheckDataFolder sorts out blank
 * folders and unknown connection kinds, gets the state from CheckDataState, and then looks for the
 * database file itself. CheckDataState reads the information file, clears a left-behind mark where
 * that applies, and shows the list box built by StateBoxLines for a refused state. Exceptions from
 * that reading are not handled there: CheckDataFolder turns them into a damage check, so a direct
 * caller of CheckDataState must be ready for them.
 */
#include "datasel/DataSentakuCheck.h"

#include "platform/OsCalls.h"

#include <exception>
#include <filesystem>
#include <new>

#include "datasel/DataCheck.h"
#include "datasel/DataListRec.h"
#include "datasel/DataselMessages.h"
#include "datasel/LeftState.h"
#include "datasel/StateOwner.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "platform/RemotePath.h"
#include "platform/SjisText.h"

namespace rendo::datasel {
namespace {

bool IsServerKind(std::uint8_t kind) { return kind == db::kConnectClientServer || kind == db::kConnectTerminal; }

std::string DataFileOf(std::string_view folder) {
    return platform::JoinRemotePath(folder, db::ProductConstants().DataFile);
}

bool Acceptable(std::int32_t state, std::uint8_t kind) {
    return state == kStatusNormal || (IsServerKind(kind) && state == kStatusInUse);
}

}  // namespace

std::vector<std::string> StateBoxLines(std::string_view folder, const TDataInfomationRec& info, bool blankNoOperator) {
    const std::string indent(msg::kShareBoxIndent);
    // The operator code carries the group in front of the last four digits: in group 3, code 30012
    // gives 12. A code of 0 gives -30000, which is the kind of value `blankNoOperator` hides.
    const std::int32_t number = info.OPCODE - db::SystemDef().GroupNo * 10000;
    return {std::string(msg::kShareBoxFolder),
            indent + std::string(folder),
            "",
            std::string(msg::kShareBoxOperator),
            indent + (blankNoOperator && number <= 0 ? std::string() : std::to_string(number)),
            "",
            std::string(msg::kShareBoxOperatorName),
            indent + info.OPERATOR};
}

std::int32_t CheckDataState(db::TDM& dm, std::string_view folder, bool fileMessage, bool stateBox) {
    if (!dm.ServerFileOperation("FEXIST", DataFileOf(folder), "")) {
        if (!fileMessage) return kStatusNormal;
        db::Messages().Show(msg::kNoAccountingData, db::MsgIcon::Warning, db::MsgButtons::Yes);
        return kStatusNone;
    }
    TDataInfomationRec rec;
    TDataInfomation info(dm);
    info.ReadIniFile(db::SystemDef().ServerHost, folder, rec);
    const std::int32_t state = rec.STATUS;
    // An "in use" that a run of this program on this computer left behind
    // when it was killed is no user's: cleared as rendo-export clears it,
    // with a notice, rather than shown as the operator's own.
    if (stateBox && db::ConnectKind() == db::kConnectStandalone && IsClearableState(state) &&
        StateSetter(folder, rec) == TStateSetter::Gone) {
        return ClearLeftState(dm, db::SystemDef().ServerHost, folder, rec) ? kStatusNormal : state;
    }
    // These two refused states return without the box even with `stateBox`, so the caller has to
    // tell them by other means.
    if (state == kStatusNone || state == kStatusDamaged || Acceptable(state, db::ConnectKind())) return state;
    if (stateBox) {
        std::string text = std::string(msg::kStateRefusedBefore) + std::string(StatusText(state)) +
                           std::string(msg::kStateRefusedAfter);
        if (state == kStatusInUse) text += "\r" + std::string(msg::kStateInUseHint);
        db::Messages().ShowList(msg::kShareBoxHeading, text, StateBoxLines(folder, rec, false));
    }
    return state;
}

TFolderCheck CheckDataFolder(db::TDM& dm, std::string_view folder) {
    if (platform::TrimZen(folder).empty()) return TFolderCheck::Blank;
    const std::uint8_t kind = db::ConnectKind();
    if (kind != db::kConnectStandalone && !IsServerKind(kind)) {
        db::Messages().Show(msg::kProductMismatch, db::MsgIcon::Error, db::MsgButtons::Yes);
        return TFolderCheck::Rejected;
    }
    try {
        const std::int32_t state = CheckDataState(dm, folder, true, true);
        if (!Acceptable(state, kind)) return DamagedDataFlag() ? TFolderCheck::Damaged : TFolderCheck::Rejected;
        if (kind == db::kConnectStandalone) {
            std::error_code ec;
            // With the error code overload a file system error does not throw: it counts as a
            // missing file and ends as NoData, not in the damage check below.
            return std::filesystem::exists(platform::PathFromUtf8(DataFileOf(folder)), ec) ? TFolderCheck::Accepted
                                                                                           : TFolderCheck::NoData;
        }
        // CheckDataState has already turned a missing file into a refused state, so this second
        // look catches a file that went away between the two tests.
        if (!dm.ServerFileOperation("FEXIST", DataFileOf(folder), "")) {
            db::Messages().Show(msg::kNoAccountingData, db::MsgIcon::Warning, db::MsgButtons::Yes);
            return TFolderCheck::Rejected;
        }
        return TFolderCheck::Accepted;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so this handler must stay ahead of the next
        // one, or running out of memory would be answered with a damage check.
        throw;
    } catch (const std::exception&) {
        // Under the installation's damage-check setting, as every other
        // check of a dataset the user chose.
        return dm.CheckDataDamage(db::SystemDef().ServerHost, folder, false, false) == 1 ? TFolderCheck::Rejected
                                                                                         : TFolderCheck::Damaged;
    }
}

}  // namespace rendo::datasel

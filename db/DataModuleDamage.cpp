/*
 * Checks a dataset file for damage and decides whether an installed hook should look for it.
 * ValidateAccDat closes the dataset connection, runs the validation, judges its output lines and
 * then reopens what it closed. CheckDataDamage validates nothing itself: it fills in a missing
 * host or folder from the system definition and passes both to the hook. The switch is read from
 * the settings loaded into SysDefRec, so it counts as off until they are loaded.
 */
#include "db/DataModule.h"

#include "db/DataModuleInternal.h"
#include "db/DataModuleMessages.h"
#include "db/FbServices.h"
#include "db/SystemDef.h"

namespace rendo::db {

using detail::kDamageCheckKey;
using detail::OrDefault;

// ---------------------------------------------------------------------------
// Damage check

bool TDM::ValidateAccDat(int protocol, std::string_view host, std::string_view file) {
    const TSystemDef& sd = SystemDef();
    const bool wasConnected = IBDatabaseDAT.Connected();
    bool sound = false;
    try {
        if (wasConnected) IBDatabaseDAT.Close();
        // Only TCP carries the host; for any other protocol it stays empty.
        const TServiceTarget target{protocol == kProtocolTcp ? std::string(host) : std::string(), sd.DbUser,
                                    sd.DbPassword};
        const std::vector<std::string> lines = ValidateDatabaseFile(target, file);
        sound = IsValidationOutputSound(lines);
    } catch (const fb::EIBError& e) {
        // A file that cannot be reached, one that others have open, one
        // this account may not open as validation needs, or one the engine
        // here cannot name has not been found damaged.
        sound = e.IsBadAttachParameters() || e.IsFileInUse() || e.IsValidationRefusedInUse() || e.IsPermission() ||
                e.IsFileNameNotNameable();
    } catch (const std::exception&) {
        sound = false;
    }
    // Runs after a failed validation too; a failed reopen is reported but leaves the verdict
    // unchanged.
    if (wasConnected) {
        try {
            IBDatabaseDAT.Open();
        } catch (const fb::EIBError& e) {
            ReportDbError(e, msg::kWhereAccDatConnected, msg::kAccDatConnectFailed);
        }
    }
    return sound;
}

bool TDM::DamageCheckOn() const { return SysDefRec.SettingInt(kDamageCheckKey) == 1; }

int TDM::CheckDataDamage(std::string_view host, std::string_view folder, bool force, bool silent) {
    if (!force && !DamageCheckOn()) return 1;
    const TDataCheckHook& hook = DataCheckHook();
    // With no hook installed the answer is 1, the same as when the check is off.
    if (!hook) return 1;
    const TSystemDef& sd = SystemDef();
    return hook(OrDefault(host, sd.ServerHost), OrDefault(folder, sd.DataPath), silent);
}

}  // namespace rendo::db

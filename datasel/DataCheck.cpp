#include "datasel/DataCheck.h"

#include <exception>

#include "datasel/DataInfomation.h"
#include "datasel/DataListKey.h"
#include "datasel/DataListRec.h"
#include "datasel/DataselMessages.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "platform/RemotePath.h"

namespace rendo::datasel {
namespace {

bool g_damaged = false;

void MarkListEntry(db::TDM& dm, const std::string& folder) {
    db::fb::TIBTransactionGuard guard(dm.IBTransactionDEF, db::fb::TGuardOnFailure::Rollback,
                                        db::fb::TGuardStart::Write);
    const TDataListKey key = FindDataListKey(dm, folder);
    if (key.REC > 0) {
        db::fb::TIBSQL q(dm.IBDatabaseDEF, dm.IBTransactionDEF);
        // The key includes the group: another group's entry of the same
        // number is not this dataset.
        if (key.ROWNO == 0) {
            q.SetSQL("UPDATE DATALIST SET DATA_STATUS=1 WHERE (REC=:REC) AND (GROUPID=:GROUPID)");
        } else {
            q.SetSQL(
                "UPDATE CHILD_DATALIST SET DATA_STATUS=1 WHERE (REC=:REC) AND (ROWNO=:ROWNO) AND (GROUPID=:GROUPID)");
            q.ParamByName("ROWNO").AsInteger(key.ROWNO);
        }
        q.ParamByName("REC").AsInteger(key.REC);
        q.ParamByName("GROUPID").AsInteger(db::SystemDef().GroupNo);
        q.ExecQuery();
    }
    guard.Commit();
}

}  // namespace

bool DamagedDataFlag() noexcept { return g_damaged; }
void ResetDamagedDataFlag() noexcept { g_damaged = false; }

int DataCheck(db::TDM& dm, const std::string& host, const std::string& folder, bool silent) {
    g_damaged = false;
    const std::string file = platform::JoinRemotePath(folder, db::ProductConstants().DataFile);
    // The stand-alone kind reaches its files by the engine in this process
    // whatever host name is remembered; only a server is asked over TCP.
    const bool remote = db::ConnectKind() != db::kConnectStandalone && !host.empty() && host != "127.0.0.1";
    const bool sound =
        remote ? dm.ValidateAccDat(db::kProtocolTcp, host, file) : dm.ValidateAccDat(db::kProtocolLocal, "", file);
    if (sound) return 1;

    g_damaged = true;
    if (!silent) db::Messages().Show(msg::kDataDamaged, db::MsgIcon::Error, db::MsgButtons::Ok);
    // The two marks are independent: one failing must not keep the other
    // from being written.
    try {
        MarkListEntry(dm, folder);
    } catch (const db::fb::EIBError& e) {
        dm.ReportDbError(e, msg::kWhereDataCheckHook, "");
    } catch (const std::exception&) {
    }
    try {
        TDataInfomation(dm).SetDataStatus(folder, kStatusDamaged);
    } catch (const std::exception&) {
        // The folder may be gone or read-only; the list mark and the
        // message carry the news.
    }
    return 0;
}

}  // namespace rendo::datasel

#include "datasel/DataListKey.h"

#include <charconv>
#include <exception>
#include <vector>

#include "datasel/DataListRec.h"
#include "db/DataModule.h"
#include "db/SystemDef.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "platform/Text.h"

namespace rendo::datasel {
TDataPathKeyText SplitLocalDataPath(std::string_view path) {
    const std::vector<std::string> segments = PathSegments(path);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::string upper = platform::AsciiUpper(segments[i]);
        if (upper != "DATA" && upper != "CB_DATA") continue;
        TDataPathKeyText key;
        if (i + 1 < segments.size()) key.RecText = segments[i + 1];
        if (i + 2 < segments.size()) key.RowNoText = segments[i + 2];
        return key;
    }
    return {};
}

std::int32_t RegisteredRec(db::TDM& dm, std::string_view folder) {
    db::fb::TIBTransactionGuard guard(dm.IBTransactionDEF);
    db::fb::TIBSQL q(dm.IBDatabaseDEF, dm.IBTransactionDEF);
    // The folder is compared here rather than with the server's UPPER,
    // which fails on rows holding the vendor characters of CP932.
    q.SetSQL("SELECT REC,PASNAME FROM DATALIST WHERE (GROUPID=:GROUPID) ORDER BY REC");
    q.ParamByName("GROUPID").AsInteger(db::SystemDef().GroupNo);
    q.ExecQuery();
    const std::string wanted = platform::AsciiUpper(folder);
    std::int32_t rec = 0;
    for (; !q.Eof(); q.Next())
        if (platform::AsciiUpper(q.FieldByName("PASNAME").AsString()) == wanted) rec = q.FieldByName("REC").AsInteger();
    q.Close();
    guard.Commit();
    return rec;
}

TDataListKey FindDataListKey(db::TDM& dm, std::string_view folder) {
    TDataListKey key;
    if (platform::IsBlank(folder)) return key;
    if (db::ConnectKind() == db::kConnectStandalone) {
        const TDataPathKeyText text = SplitLocalDataPath(folder);
        key.REC = WholeNumberOr0(text.RecText);
        key.ROWNO = WholeNumberOr0(text.RowNoText);
        return key;
    }
    try {
        key.REC = RegisteredRec(dm, folder);
    } catch (const std::exception&) {
        // The damage check asks this after it has already told the user;
        // an unreadable list only means no entry gets marked.
    }
    return key;
}

}  // namespace rendo::datasel

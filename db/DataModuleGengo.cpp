#include "db/DataModule.h"

#include <algorithm>

#include "db/Gengo.h"

namespace rendo::db {

// ---------------------------------------------------------------------------
// Eras

void TDM::LoadGengo() {
    std::vector<TGengoRec> table;
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF, fb::TGuardOnFailure::Commit);
        // The table grows with the rows read: counting them first would be
        // a statement more.
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT GNAME,GSIGN,STARTDATE,YEAROFFSET FROM GENGO ORDER BY YEAROFFSET DESC");
        q.ExecQuery();
        while (!q.Eof()) {
            table.push_back({q.FieldByName("GNAME").AsString(), q.FieldByName("GSIGN").AsString(),
                             q.FieldByName("STARTDATE").AsDate(), q.FieldByName("YEAROFFSET").AsInteger()});
            q.Next();
        }
        q.Close();
        guard.Commit();
    } catch (const std::exception&) {
        // The built-in eras serve when the table cannot be read.
    }
    if (table.empty()) {
        SetDefaultGengo();
    } else {
        GengoTable() = std::move(table);
    }
}

}  // namespace rendo::db

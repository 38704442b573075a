/*
 * Fills the era table from GENGO, highest YEAROFFSET first, and falls back on the built-in eras
 * when no row was collected. Rows gather in a local list, so the shared table is replaced in one
 * step after the reading is over.
 */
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
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT COUNT(*) AS RECCNT FROM GENGO");
        q.ExecQuery();
        // The count only sizes the list; max keeps a negative value from turning into a huge
        // unsigned size.
        table.reserve(static_cast<std::size_t>(std::max(0, q.FieldByName("RECCNT").AsInteger())));
        q.Close();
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

#pragma once
// The floor of an export: every row of what rendo-export reads from a
// dataset, fetched and dropped on the same client library, doing nothing
// else: the statement procedure, ACCTOTALNAME, the account master with the
// statement groups its equity list joins, the equity change reasons and
// records and the notes table.

#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"

namespace rendo::bench {

// Who attaches, and where: an empty host is the engine in the process
// (which takes any account; these are the benches' own).
struct TFetchLogin {
    std::string Host;
    std::string User = "QUORVEL";
    std::string Password = "unused";
};

inline constexpr std::array<const char*, 7> kExportReads = {"SELECT * FROM SP_SISANHYO_KESSAN(0, 0)",
                                                            "SELECT * FROM ACCTOTALNAME",
                                                            "SELECT * FROM KAMOKUMST",
                                                            "SELECT * FROM EXTERKS",
                                                            "SELECT * FROM KES_HENDOUKEISAN",
                                                            "SELECT * FROM KES_HENDOUKAMOKU",
                                                            "SELECT * FROM KESSAN_CHUKIHYO_RENDO"};

// The test server that RENDO_FB_SERVER, RENDO_FB_USER and RENDO_FB_PASSWORD
// name (as scripts/test and scripts/fbserver set them); nothing when one is
// missing.
inline std::optional<TFetchLogin> ServerFromEnvironment() {
    const char* host = std::getenv("RENDO_FB_SERVER");
    const char* user = std::getenv("RENDO_FB_USER");
    const char* password = std::getenv("RENDO_FB_PASSWORD");
    if (host == nullptr || user == nullptr || password == nullptr) return std::nullopt;
    return TFetchLogin{host, user, password};
}

// `file` attached as `login` says (not yet open).
inline void Point(db::fb::TIBDatabase& database, const TFetchLogin& login, const std::filesystem::path& file) {
    database.SetDatabaseName(login.Host.empty() ? file.string() : login.Host + ":" + file.string());
    database.Params() = {"user_name=" + login.User, "password=" + login.Password, "lc_ctype=SJIS_0208"};
}

// The dataset in `folder` attached, read in one snapshot and detached.
// Returns the non-empty cells seen (never 0 for books with data).
inline std::size_t FetchDataset(const TFetchLogin& login, const std::filesystem::path& folder) {
    db::fb::TIBDatabase data;
    Point(data, login, folder / "xracc.fdb");
    data.Open();
    db::fb::TIBTransaction tr(data, db::fb::TTransactionKind::Snapshot);
    tr.StartTransaction();
    std::size_t cells = 0;
    for (const char* sql : kExportReads) {
        db::fb::TIBSQL q(data, tr);
        q.SetSQL(sql);
        q.ExecQuery();
        for (; !q.Eof(); q.Next())
            for (std::size_t i = 0; i < q.FieldCount(); ++i)
                if (!q.Fields(i).IsNull()) cells += q.Fields(i).AsString().size() > 0 ? 1 : 0;
        q.Close();
    }
    tr.Commit();
    data.Close();
    return cells;
}

// The system database of `systemFolder` attached for the whole of the
// fetch, as an export keeps it, and each dataset in `folders` fetched in
// turn. 0 when every dataset gave rows, 1 otherwise.
inline int FetchDatasets(const TFetchLogin& login, const std::filesystem::path& systemFolder,
                         const std::vector<std::filesystem::path>& folders) {
    db::fb::TIBDatabase system;
    Point(system, login, systemFolder / "xraccdef.fdb");
    system.Open();
    int status = 0;
    for (const std::filesystem::path& folder : folders)
        if (FetchDataset(login, folder) == 0) status = 1;
    system.Close();
    return status;
}

}  // namespace rendo::bench

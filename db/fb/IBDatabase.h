#pragma once
// A connection to one Firebird database, in the manner of the data
// module's database components.
//
// DatabaseName is either a local path (no host: the client library runs
// the engine inside this process, and only that engine — a missing engine
// is an error, never a quiet attempt over TCP) or "host:path" /
// "host/port:path" for a server reached over TCP, which is given a bounded
// connect time. Params is the list the data module fills: "user_name=…",
// "password=…", "lc_ctype=SJIS_0208" (and "sql_role_name=…"). Every text
// column is converted between the connection's CP932 bytes and UTF-8 by
// the statements, so these databases are always opened with lc_ctype
// SJIS_0208; the password never appears in any message or log.
//
// RAII: Close() is explicit and may throw; the destructor releases
// without throwing. Transactions and statements bound to a database are
// ended and released when it closes (active transactions roll back).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Firebird {
class IAttachment;
class IStatement;
}  // namespace Firebird

namespace rendo::db::fb {

class TIBTransaction;
class TIBSQL;

class TIBDatabase {
public:
    TIBDatabase();
    ~TIBDatabase();
    TIBDatabase(const TIBDatabase&) = delete;
    TIBDatabase& operator=(const TIBDatabase&) = delete;

    const std::string& DatabaseName() const { return databaseName_; }
    // Throws EIBError (AlreadyConnected) while connected.
    void SetDatabaseName(std::string_view name);
    std::vector<std::string>& Params() { return params_; }
    const std::vector<std::string>& Params() const { return params_; }
    int SQLDialect() const { return dialect_; }
    void SetSQLDialect(int dialect) { dialect_ = dialect; }
    // Seconds allowed to reach a server over TCP (default 10).
    int ConnectTimeout() const { return connectTimeout_; }
    void SetConnectTimeout(int seconds) { connectTimeout_ = seconds; }
    // The transaction statements use when they name none.
    TIBTransaction* DefaultTransaction() const { return defaultTransaction_; }
    void SetDefaultTransaction(TIBTransaction* tr) { defaultTransaction_ = tr; }

    // Connects. Throws EIBError: the server's error (335544344 missing or
    // locked file, 335544721 no server, 335544472 wrong login ...), or a
    // client error for an unknown entry of Params or when connected already,
    // or (FileNameNotNameable, before the engine is asked) for a local path
    // that the engine in this process cannot name on this system
    // (EngineFileNameProblem, ClientEnvironment.h). Over a server the server
    // names the file: no such check.
    void Open();
    // Creates the database file (dialect, page size, default character
    // set of its text columns) and stays connected to it. The default is
    // NONE, the one under which the vendor characters survive: a column of
    // SJIS_0208 takes ① on write but refuses it on read (335544321 /
    // 335544565), while a NONE column keeps the connection's CP932 bytes
    // as they are. Throws EIBError, as Open() does.
    void CreateDatabase(int pageSize = 8192, std::string_view defaultCharset = "NONE");
    // Ends every transaction of this database (rolling back) and detaches.
    // The connection counts as closed afterwards even when the server could
    // not be told (a lost network): then the error is thrown. No-op when
    // not connected.
    void Close();
    // Drops the connected database: the file is deleted. Throws EIBError.
    void DropDatabase();
    bool Connected() const { return attachment_ != nullptr; }
    // Asks the server whether the connection still lives. Throws EIBError
    // (335544721 when the network is gone).
    void Ping();
    // Runs one statement in `tr` without parameters (DDL, PSQL bodies,
    // script lines). Throws EIBError.
    void ExecuteImmediate(TIBTransaction& tr, std::string_view sql);

    // True when `name` names a database on a server ("host:path",
    // "host/port:path", "inet://…"), false for a local path.
    static bool IsRemoteName(std::string_view name);

    // For the layer's own classes: the attachment, or null.
    Firebird::IAttachment* Handle() const { return attachment_; }

private:
    friend class TIBTransaction;
    friend class TIBSQL;
    void Register(TIBTransaction* tr);
    void Unregister(TIBTransaction* tr);
    void Register(TIBSQL* sql);
    void Unregister(TIBSQL* sql);
    // A transaction of this database is about to end: close the cursors
    // that read through it.
    void TransactionEnding(TIBTransaction* tr) noexcept;
    void ReleaseChildren() noexcept;
    // Prepared statements kept by their text after the TIBSQL that prepared
    // them let them go, so that the same text runs again without the
    // server's prepare (the settings reads, the per-account look-ups). Only
    // statements that read or change rows are kept, never DDL; the newest
    // kKeptStatements stay, and every one is freed before the database
    // closes or is dropped and before any other statement (DDL, a script
    // line) runs, so that no kept statement holds up a schema change or
    // answers afterwards with the old columns.
    Firebird::IStatement* TakeStatement(std::string_view text) noexcept;
    void KeepStatement(std::string text, Firebird::IStatement* statement) noexcept;
    void FreeKeptStatements() noexcept;
    std::vector<unsigned char> BuildDpb(bool create, int pageSize, std::string_view charset) const;
    void Attach(bool create, int pageSize, std::string_view charset);

    std::string databaseName_;
    std::vector<std::string> params_;
    int dialect_ = 3;
    int connectTimeout_ = 10;
    TIBTransaction* defaultTransaction_ = nullptr;
    Firebird::IAttachment* attachment_ = nullptr;
    std::vector<TIBTransaction*> transactions_;
    std::vector<TIBSQL*> statements_;
    struct TKeptStatement {
        std::string Text;
        Firebird::IStatement* Statement;
    };
    std::vector<TKeptStatement> kept_;  // oldest first
    bool releasing_ = false;
};

}  // namespace rendo::db::fb

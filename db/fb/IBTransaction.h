#pragma once
// A transaction on one database, in the manner of the data module's
// transaction components, and the guard every database operation uses.
//
// Params names the transaction's kind with the words the data module's
// components use ("read_committed", "rec_version", "nowait",
// "concurrency", "consistency", "write", "read", "wait",
// "no_rec_version"); the three kinds the data module needs have their own
// constructors' shorthand (TTransactionKind). An empty list is the server's
// default: concurrency, write, wait.
//
// RAII: Commit() and Rollback() are explicit and may throw; the destructor
// rolls back an active transaction without throwing.

#include <string>
#include <vector>

namespace Firebird {
class ITransaction;
}

namespace rendo::db::fb {

class TIBDatabase;

enum class TTransactionKind {
    ReadCommitted,  // write, read_committed, rec_version, nowait (the everyday one)
    Snapshot,       // write, concurrency, nowait (consistent reads)
    TableStable,    // write, consistency (locks the tables it reads)
};

class TIBTransaction {
public:
    explicit TIBTransaction(TIBDatabase* db = nullptr);
    TIBTransaction(TIBDatabase& db, TTransactionKind kind);
    ~TIBTransaction();
    TIBTransaction(const TIBTransaction&) = delete;
    TIBTransaction& operator=(const TIBTransaction&) = delete;

    TIBDatabase* DefaultDatabase() const { return database_; }
    // Throws EIBError (InTransaction) while active.
    void SetDefaultDatabase(TIBDatabase* db);
    std::vector<std::string>& Params() { return params_; }
    const std::vector<std::string>& Params() const { return params_; }
    static std::vector<std::string> ParamsOf(TTransactionKind kind);
    // The transaction parameter block Params gives. Throws EIBError
    // (UnknownTransactionParameter).
    std::vector<unsigned char> TpbBytes() const;

    // Throws EIBError: InTransaction when active, NoDatabase, NotConnected,
    // UnknownTransactionParameter, or the server's error.
    void StartTransaction();
    // Close the cursors that read through this transaction, then end it.
    // On a failure the transaction stays active (the caller may roll back).
    // Throw EIBError; NotInTransaction when not active.
    void Commit();
    void Rollback();
    // Commit and keep the same transaction open. Throws EIBError.
    void CommitRetaining();
    bool InTransaction() const { return handle_ != nullptr; }
    // A held transaction is kept open for reads: a guard that starts it
    // leaves it active at its end, so that the operations after it read in
    // the same transaction instead of each starting and committing one of
    // its own; a write guard commits what it wrote at once and keeps it
    // open (commit retaining). Whoever holds it commits it at the end.
    void SetHeld(bool held) { held_ = held; }
    bool Held() const { return held_; }
    // A statement that may change the database ran in it since it started
    // or last committed (TIBSQL notes it): a guard in a held transaction
    // commits it at its end, as if the transaction had been its own.
    void NoteWrite() { wrote_ = true; }
    bool Wrote() const { return wrote_; }

    // For the layer's own classes: the handle, or null.
    Firebird::ITransaction* Handle() const { return handle_; }

private:
    friend class TIBDatabase;
    // The database is closing or going away: roll back, never throw.
    void Abandon() noexcept;
    void End(bool commit);

    TIBDatabase* database_ = nullptr;
    std::vector<std::string> params_;
    Firebird::ITransaction* handle_ = nullptr;
    bool held_ = false;
    bool wrote_ = false;
    friend class TIBTransactionGuard;
    int guards_ = 0;  // guards alive on it while held
};

// What a guard does with a transaction it started when it is left without
// Commit() or Rollback(), that is by an exception.
enum class TGuardOnFailure {
    Rollback,  // what was done is undone
    Commit,    // what was done stays: rows read, defaults stored on the way
};

// How a guard begins.
enum class TGuardStart {
    JoinOrStart,  // the caller's active transaction, or one of its own
    Fresh,        // always one of its own: one left active is committed first
                  // (a held one is joined: it reads what is committed anyway)
    Write,        // as JoinOrStart, for an operation that writes (also through
                  // a selectable procedure): in a held transaction its Commit
                  // commits at once (retaining) and a failure rolls the
                  // transaction back, ending it; any other guard does so too
                  // once a statement that may write ran (Wrote)
};

// Starts the transaction when it is not active, and then commits or rolls
// back only what it started: a guard inside an operation whose caller has
// already started the transaction leaves that transaction alone.
//
//   TIBTransactionGuard guard(tr, TGuardOnFailure::Commit);
//   ...read, storing defaults on the way...
//   guard.Commit();  // a failure of this commit travels
class TIBTransactionGuard {
public:
    // Throws EIBError when the transaction cannot be started. With Fresh,
    // a transaction left active is committed first; when that commit
    // fails, it is rolled back and the error travels.
    explicit TIBTransactionGuard(TIBTransaction& tr, TGuardOnFailure onFailure = TGuardOnFailure::Rollback,
                                 TGuardStart start = TGuardStart::JoinOrStart);
    // Ends what this guard started unless it was committed or rolled back:
    // rolled back, or with TGuardOnFailure::Commit committed. Never throws:
    // a commit that fails here is dropped (the failure that left the guard
    // is the one to report) and the transaction rolled back.
    ~TIBTransactionGuard();
    TIBTransactionGuard(const TIBTransactionGuard&) = delete;
    TIBTransactionGuard& operator=(const TIBTransactionGuard&) = delete;

    bool Started() const { return started_; }
    // Commits when this guard started the transaction; otherwise nothing.
    // Throws EIBError (the transaction then stays active and the
    // destructor rolls it back, in either mode).
    void Commit();
    // Rolls back when this guard started the transaction. Throws EIBError.
    void Rollback();

private:
    TIBTransaction& tr_;
    TGuardOnFailure onFailure_;
    bool started_ = false;
    bool done_ = false;
    bool held_ = false;   // in a held transaction
    bool write_ = false;  // a write in a held transaction
    bool outer_ = false;  // the outermost guard of a held transaction
};

}  // namespace rendo::db::fb

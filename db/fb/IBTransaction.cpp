#include "db/fb/IBTransaction.h"

#include <ibase.h>

#include "db/fb/FbApi.h"
#include "db/fb/FbMessages.h"
#include "db/fb/FbText.h"
#include "db/fb/IBDatabase.h"

namespace rendo::db::fb {

using detail::FbStatus;

namespace {

// Lower-cases each word, drops its blanks and an "isc_tpb_" prefix, then looks it up, so "
// ISC_TPB_NoWait" and "nowait" give the same tag. Tags follow the version byte in list order.
std::vector<unsigned char> BuildTpb(const std::vector<std::string>& params) {
    struct Word {
        std::string_view name;
        unsigned char tag;
    };
    static constexpr Word kWords[] = {
        {"read", isc_tpb_read},
        {"write", isc_tpb_write},
        {"read_committed", isc_tpb_read_committed},
        {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version},
        {"nowait", isc_tpb_nowait},
        {"wait", isc_tpb_wait},
        {"concurrency", isc_tpb_concurrency},
        {"consistency", isc_tpb_consistency},
    };
    // Applies only to a list with no entries; a list of blank words yields the version byte alone,
    // because those are skipped below.
    if (params.empty()) return {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    std::vector<unsigned char> tpb;
    tpb.reserve(params.size() + 1);
    tpb.push_back(isc_tpb_version3);
    for (const std::string& raw : params) {
        std::string word;
        for (char c : raw)
            if (c != ' ' && c != '\t') word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (word.empty()) continue;
        if (word.rfind("isc_tpb_", 0) == 0) word.erase(0, 8);
        bool known = false;
        for (const Word& w : kWords)
            if (w.name == word) {
                tpb.push_back(w.tag);
                known = true;
                break;
            }
        if (!known)
            throw EIBError(TIBClientError::UnknownTransactionParameter,
                           FormatMessage(msg::kUnknownTransactionParameter, raw));
    }
    return tpb;
}

}  // namespace

TIBTransaction::TIBTransaction(TIBDatabase* db) { SetDefaultDatabase(db); }

TIBTransaction::TIBTransaction(TIBDatabase& db, TTransactionKind kind) : params_(ParamsOf(kind)) {
    SetDefaultDatabase(&db);
}

TIBTransaction::~TIBTransaction() {
    if (database_) {
        // Order matters: cursors are closed while the handle still exists, then the rollback runs,
        // and the database forgets this object last.
        database_->TransactionEnding(this);
        Abandon();
        database_->Unregister(this);
    }
}

std::vector<std::string> TIBTransaction::ParamsOf(TTransactionKind kind) {
    switch (kind) {
        case TTransactionKind::ReadCommitted: return {"write", "read_committed", "rec_version", "nowait"};
        case TTransactionKind::Snapshot: return {"write", "concurrency", "nowait"};
        case TTransactionKind::TableStable: return {"write", "consistency"};
    }
    return {};
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase* db) {
    if (db == database_) return;
    // An active handle belongs to the old database's attachment, so the switch is refused before
    // either registration changes.
    if (InTransaction()) throw EIBError(TIBClientError::InTransaction, msg::kInTransaction);
    if (database_) database_->Unregister(this);
    database_ = db;
    if (database_) database_->Register(this);
}

std::vector<unsigned char> TIBTransaction::TpbBytes() const { return BuildTpb(params_); }

void TIBTransaction::StartTransaction() {
    if (InTransaction()) throw EIBError(TIBClientError::InTransaction, msg::kInTransaction);
    if (!database_) throw EIBError(TIBClientError::NoDatabase, msg::kNoDatabase);
    if (!database_->Connected()) throw EIBError(TIBClientError::NotConnected, msg::kNotConnected);
    const std::vector<unsigned char> tpb = BuildTpb(params_);
    FbStatus st;
    Firebird::ITransaction* tr =
        database_->Handle()->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data());
    st.Check();
    handle_ = tr;
    wrote_ = false;
}

void TIBTransaction::End(bool commit) {
    if (!InTransaction()) throw EIBError(TIBClientError::NotInTransaction, msg::kNotInTransaction);
    if (database_) database_->TransactionEnding(this);
    FbStatus st;
    if (commit)
        handle_->commit(&st);
    else
        handle_->rollback(&st);
    st.Check();  // on success the library has released the interface
    handle_ = nullptr;
    wrote_ = false;
}

void TIBTransaction::Commit() { End(true); }

void TIBTransaction::Rollback() { End(false); }

void TIBTransaction::CommitRetaining() {
    if (!InTransaction()) throw EIBError(TIBClientError::NotInTransaction, msg::kNotInTransaction);
    FbStatus st;
    handle_->commitRetaining(&st);
    st.Check();
    wrote_ = false;
}

void TIBTransaction::Abandon() noexcept {
    if (!handle_) return;
    FbStatus st;
    handle_->rollback(&st);
    if (st.Failed()) handle_->release();
    handle_ = nullptr;
    wrote_ = false;
}

TIBTransactionGuard::TIBTransactionGuard(TIBTransaction& tr, TGuardOnFailure onFailure, TGuardStart start)
    : tr_(tr), onFailure_(onFailure) {
    if (tr_.Held()) {
        // The outermost guard of a held transaction ends the operation as
        // a guard that started its own transaction would; those inside it
        // leave that to it.
        held_ = true;
        write_ = start == TGuardStart::Write;
        if (!tr_.InTransaction()) tr_.StartTransaction();
        outer_ = tr_.guards_++ == 0;
        return;
    }
    if (start == TGuardStart::Fresh && tr_.InTransaction() && !tr_.Held()) {
        try {
            tr_.Commit();
        } catch (...) {
            try {
                tr_.Rollback();
            } catch (...) {
                // The connection is gone; the commit's error says so.
            }
            throw;
        }
    }
    if (!tr_.InTransaction()) {
        tr_.StartTransaction();
        started_ = true;
    }
}

TIBTransactionGuard::~TIBTransactionGuard() {
    if (held_) {
        --tr_.guards_;
        // Left by an exception: what it did is undone unless it is to
        // stay; the holder's next operation starts the transaction again.
        if (done_ || !outer_ || !tr_.InTransaction()) return;
        if (onFailure_ == TGuardOnFailure::Commit) {
            // What was done stays, as a transaction of its own would commit it.
            if (!tr_.Wrote()) return;
            try {
                tr_.CommitRetaining();
                return;
            } catch (...) {
                // Dropped: the failure on its way is the one to report.
            }
        }
        try {
            tr_.Rollback();
        } catch (...) {
            // Nothing left to undo.
        }
        return;
    }
    if (started_ && !done_ && tr_.InTransaction()) {
        if (onFailure_ == TGuardOnFailure::Commit) {
            try {
                tr_.Commit();
                return;
            } catch (...) {
                // Dropped: the failure on its way is the one to report.
            }
        }
        try {
            tr_.Rollback();
        } catch (...) {
            // A rollback that fails has nothing left to undo for us.
        }
    }
}

void TIBTransactionGuard::Commit() {
    if (held_) {
        if (done_) return;
        if (write_) tr_.NoteWrite();  // a selectable procedure's writes, say
        if (outer_ && tr_.Wrote()) {
            onFailure_ = TGuardOnFailure::Rollback;  // a commit that failed is not tried again
            tr_.CommitRetaining();
        }
        done_ = true;  // kept open for the reads after it
        return;
    }
    if (!started_ || done_) return;
    onFailure_ = TGuardOnFailure::Rollback;  // a commit that failed is not tried again
    tr_.Commit();
    done_ = true;
}

void TIBTransactionGuard::Rollback() {
    if (held_) {
        if (done_) return;
        done_ = true;
        if (outer_ && tr_.InTransaction()) tr_.Rollback();
        return;
    }
    if (!started_ || done_) return;
    done_ = true;
    if (tr_.InTransaction()) tr_.Rollback();
}

}  // namespace rendo::db::fb

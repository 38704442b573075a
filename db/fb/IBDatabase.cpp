/*
 * Opens, creates, closes and drops one Firebird database through the client library's object
 * interface, and keeps the transactions and statements registered with it in step with that
 * connection. Open and CreateDatabase both go through Attach, which refuses a name the embedded
 * engine cannot take, prepares the process, packs the parameters with BuildDpb and stores the
 * handle only on success. The ways out (Close, DropDatabase, the destructor) first call
 * ReleaseChildren, because statements and transactions hold handles that belong to the attachment.
 * Prepared statements wait in a small cache keyed by their text, handed out by TakeStatement and
 * given back through KeepStatement.
 */
#include "db/fb/IBDatabase.h"

#include <ibase.h>
#include <algorithm>

#include "db/fb/ClientEnvironment.h"
#include "db/fb/FbApi.h"
#include "db/fb/FbMessages.h"
#include "db/fb/FbText.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "db/fb/SqlTrace.h"
#include "platform/Text.h"

namespace rendo::db::fb {

using detail::FbRef;
using detail::FbStatus;

namespace {

// Collects the attachment parameters in the client library's own builder. Each insertion checks
// its status at once, so a refused value surfaces as EIBError at the call that added it. The
// builder is disposed with the object, which is why copying is forbidden: two owners would dispose
// it twice.
class DpbBuilder {
public:
    DpbBuilder() {
        FbStatus st;
        builder_ = detail::Util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        st.Check();
    }
    ~DpbBuilder() { builder_->dispose(); }
    DpbBuilder(const DpbBuilder&) = delete;
    DpbBuilder& operator=(const DpbBuilder&) = delete;

    void String(unsigned char tag, const std::string& value) {
        FbStatus st;
        builder_->insertString(&st, tag, value.c_str());
        st.Check();
    }
    void Int(unsigned char tag, int value) {
        FbStatus st;
        builder_->insertInt(&st, tag, value);
        st.Check();
    }
    void Tag(unsigned char tag) {
        FbStatus st;
        builder_->insertTag(&st, tag);
        st.Check();
    }
    // Copies the buffer out, since it belongs to the builder and is gone once that is disposed at
    // the end of BuildDpb.
    std::vector<unsigned char> Bytes() {
        FbStatus st;
        const unsigned len = builder_->getBufferLength(&st);
        st.Check();
        const unsigned char* p = builder_->getBuffer(&st);
        st.Check();
        return std::vector<unsigned char>(p, p + len);
    }

private:
    Firebird::IXpbBuilder* builder_ = nullptr;
};

EIBError ClientError(TIBClientError code, const char* text) { return EIBError(code, text); }

}  // namespace

TIBDatabase::TIBDatabase() = default;

// A failed detach is not reported here; the reference is released instead and the object goes
// away. Transactions and statements may outlive the database, so their back pointers are cleared
// last to keep them from reaching a destroyed object.
TIBDatabase::~TIBDatabase() {
    ReleaseChildren();
    if (attachment_) {
        FbStatus st;
        attachment_->detach(&st);
        if (st.Failed()) attachment_->release();
        attachment_ = nullptr;
    }
    for (TIBTransaction* tr : transactions_) tr->database_ = nullptr;
    for (TIBSQL* q : statements_) {
        q->database_ = nullptr;
        q->transaction_ = nullptr;
    }
}

void TIBDatabase::SetDatabaseName(std::string_view name) {
    if (Connected()) throw ClientError(TIBClientError::AlreadyConnected, msg::kAlreadyConnected);
    databaseName_.assign(name);
}

// Scheme prefixes match in any letter case. Otherwise the text before the first colon decides:
// "srv:/data/a.fdb" and "srv/3050:/data/a.fdb" are remote (no slash and one slash in the head),
// while "C:\a.fdb", "/data/x:y.fdb" and "a/b/c:d" (two slashes) are local. The answer selects the
// timeout or the embedded provider in BuildDpb and the file name check in Attach.
bool TIBDatabase::IsRemoteName(std::string_view name) {
    for (std::string_view scheme : {"inet://", "inet4://", "inet6://", "xnet://", "wnet://"})
        if (platform::AsciiLower(name.substr(0, scheme.size())) == scheme) return true;
    const auto colon = name.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view head = name.substr(0, colon);
    // A drive letter ("C:\…") or anything that is already a path is local.
    if (head.size() == 1) return false;
    if (head.front() == '/' || head.front() == '.' || head.find('\\') != std::string_view::npos) return false;
    // "host" or "host/port"
    return std::count(head.begin(), head.end(), '/') <= 1;
}

// Entries of params_ have the form name=value; names are compared in lower case and both sides are
// trimmed. Only the first "=" splits, so "password=a=b" gives the value "a=b", and an entry
// without "=" counts as a name with an empty value.
std::vector<unsigned char> TIBDatabase::BuildDpb(bool create, int pageSize, std::string_view dbCharset) const {
    DpbBuilder dpb;
    // Every text of this program is UTF-8, the file name included.
    dpb.Tag(isc_dpb_utf8_filename);
    dpb.Int(isc_dpb_sql_dialect, dialect_);
    for (const std::string& entry : params_) {
        const auto eq = entry.find('=');
        const std::string name = platform::AsciiLower(platform::Trim(std::string_view(entry).substr(0, eq)));
        const std::string value = eq == std::string::npos
                                      ? std::string()
                                      : std::string(platform::Trim(std::string_view(entry).substr(eq + 1)));
        // Blank entries, and those with nothing before the "=", are skipped rather than refused as
        // unknown.
        if (name.empty()) continue;
        if (name == "user_name" || name == "user") {
            dpb.String(isc_dpb_user_name, value);
        } else if (name == "password") {
            dpb.String(isc_dpb_password, value);
        } else if (name == "lc_ctype") {
            dpb.String(isc_dpb_lc_ctype, value);
        } else if (name == "sql_role_name") {
            dpb.String(isc_dpb_sql_role_name, value);
        } else {
            // Only the name is shown: the value could be a secret.
            throw EIBError(TIBClientError::UnknownDatabaseParameter,
                           FormatMessage(msg::kUnknownDatabaseParameter, name));
        }
    }
    if (IsRemoteName(databaseName_)) {
        dpb.Int(isc_dpb_connect_timeout, connectTimeout_);
    } else {
        // Only the engine in this process: without it the client library
        // would quietly try a server on localhost.
        dpb.String(isc_dpb_config, "Providers=Engine12");
    }
    if (create) {
        dpb.Int(isc_dpb_page_size, pageSize);
        if (!dbCharset.empty()) dpb.String(isc_dpb_set_db_charset, std::string(dbCharset));
    }
    return dpb.Bytes();
}

void TIBDatabase::Attach(bool create, int pageSize, std::string_view charset) {
    if (Connected()) throw ClientError(TIBClientError::AlreadyConnected, msg::kAlreadyConnected);
    const bool embedded = !IsRemoteName(databaseName_);
    // The engine here would fail on such a name with its generic text (and
    // a look-alike could name another file): refused before it is asked. A
    // server names its own files.
    if (embedded) {
        if (std::string problem = EngineFileNameProblem(databaseName_); !problem.empty())
            throw EIBError(TIBClientError::FileNameNotNameable, problem);
    }
    PrepareClientEnvironment(embedded);
    const std::vector<unsigned char> dpb = BuildDpb(create, pageSize, charset);
    FbStatus st;
    FbRef<Firebird::IProvider> provider(detail::Master()->getDispatcher());
    const auto len = static_cast<unsigned>(dpb.size());
    Firebird::IAttachment* att = create ? provider->createDatabase(&st, databaseName_.c_str(), len, dpb.data())
                                        : provider->attachDatabase(&st, databaseName_.c_str(), len, dpb.data());
    // Checked before the handle is stored, so a failed attach leaves the object unconnected and it
    // can be tried again.
    st.Check();
    attachment_ = att;
}

void TIBDatabase::Open() { Attach(false, 0, {}); }

void TIBDatabase::CreateDatabase(int pageSize, std::string_view defaultCharset) {
    Attach(true, pageSize, defaultCharset);
}

// Does nothing when not connected. A detach error is still thrown, but only after the handle is
// cleared, so the object counts as closed even when this throws.
void TIBDatabase::Close() {
    if (!attachment_) return;
    ReleaseChildren();
    FbStatus st;
    attachment_->detach(&st);
    if (st.Failed()) {
        // The server is out of reach or refused: the connection is over for
        // this program either way.
        attachment_->release();
        attachment_ = nullptr;
        st.Check();
    }
    attachment_ = nullptr;
}

void TIBDatabase::DropDatabase() {
    if (!attachment_) throw ClientError(TIBClientError::NotConnected, msg::kNotConnected);
    // Happens before the server is asked, so after a refusal the connection remains but the
    // statements have been closed and the transactions abandoned.
    ReleaseChildren();
    FbStatus st;
    attachment_->dropDatabase(&st);
    st.Check();  // still connected when the server refused (other users)
    attachment_ = nullptr;
}

void TIBDatabase::Ping() {
    if (!attachment_) throw ClientError(TIBClientError::NotConnected, msg::kNotConnected);
    FbStatus st;
    attachment_->ping(&st);
    st.Check();
}

void TIBDatabase::ExecuteImmediate(TIBTransaction& tr, std::string_view sql) {
    if (!attachment_) throw ClientError(TIBClientError::NotConnected, msg::kNotConnected);
    if (tr.DefaultDatabase() != this) throw ClientError(TIBClientError::WrongDatabase, msg::kWrongDatabase);
    if (!tr.InTransaction()) throw ClientError(TIBClientError::NotInTransaction, msg::kNotInTransaction);
    auto run = [&] {
        // Encoded before the cache is emptied, so a text CP932 cannot hold throws and leaves the
        // kept statements alone.
        const std::string text = EncodeSqlText(sql);
        // A script line may change the schema: no kept statement may hold a
        // table it alters or drops, nor answer later with the old columns.
        FreeKeptStatements();
        FbStatus st;
        attachment_->execute(&st, tr.Handle(), static_cast<unsigned>(text.size()), text.c_str(),
                             static_cast<unsigned>(dialect_), nullptr, nullptr, nullptr, nullptr);
        st.Check();
    };
    if (!detail::SqlTraceWanted()) {
        run();
        return;
    }
    try {
        run();
    } catch (const EIBError& e) {
        detail::TraceStatement(true, databaseName_, tr.Params(), sql, {}, &e);
        throw;
    }
    detail::TraceStatement(true, databaseName_, tr.Params(), sql, {}, nullptr);
}

void TIBDatabase::Register(TIBTransaction* tr) { transactions_.push_back(tr); }

// Closes the statements still using the transaction before unlinking them, so none keeps a pointer
// to it.
void TIBDatabase::Unregister(TIBTransaction* tr) {
    std::erase(transactions_, tr);
    if (defaultTransaction_ == tr) defaultTransaction_ = nullptr;
    for (TIBSQL* q : statements_)
        if (q->transaction_ == tr) {
            q->Close();
            q->transaction_ = nullptr;
        }
}

void TIBDatabase::Register(TIBSQL* sql) { statements_.push_back(sql); }

void TIBDatabase::Unregister(TIBSQL* sql) { std::erase(statements_, sql); }

void TIBDatabase::TransactionEnding(TIBTransaction* tr) noexcept {
    for (TIBSQL* q : statements_) q->TransactionEnding(tr);
}

// Statements go before transactions, as they run inside them. While releasing_ is set,
// KeepStatement frees what it is given, so nothing enters the cache as it is being emptied.
void TIBDatabase::ReleaseChildren() noexcept {
    releasing_ = true;
    for (TIBSQL* q : statements_) q->DatabaseClosing();
    FreeKeptStatements();
    releasing_ = false;
    for (TIBTransaction* tr : transactions_) tr->Abandon();
}

namespace {

constexpr std::size_t kKeptStatements = 32;

// A successful free also gives up the reference, so release is called only after a failure.
void FreeStatement(Firebird::IStatement* statement) noexcept {
    FbStatus st;
    statement->free(&st);
    if (st.Failed()) statement->release();  // the server is gone: drop our reference
}

}  // namespace

// Searches from the newest entry and removes the match, so the caller owns the statement and no
// second caller can get it. Returns null when the text is not kept.
Firebird::IStatement* TIBDatabase::TakeStatement(std::string_view text) noexcept {
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        if (it->Text == text) {
            Firebird::IStatement* statement = it->Statement;
            // erase needs a forward iterator, and base() of a reverse iterator points one element
            // further on. With three entries and a match on the last, it.base() is the end, while
            // next(it).base() is index 2, the match itself.
            kept_.erase(std::next(it).base());
            return statement;
        }
    }
    return nullptr;
}

// Takes over the statement in every case: it is either kept or freed. The same text may be kept
// more than once, since two statements with equal text can be in use together.
void TIBDatabase::KeepStatement(std::string text, Firebird::IStatement* statement) noexcept {
    if (releasing_ || !attachment_) {
        FreeStatement(statement);
        return;
    }
    try {
        kept_.push_back({std::move(text), statement});
    } catch (const std::bad_alloc&) {
        FreeStatement(statement);
        return;
    }
    // The oldest entry sits at the front: adding a 33rd frees that one and leaves 32.
    if (kept_.size() > kKeptStatements) {
        FreeStatement(kept_.front().Statement);
        kept_.erase(kept_.begin());
    }
}

void TIBDatabase::FreeKeptStatements() noexcept {
    for (const TKeptStatement& k : kept_) FreeStatement(k.Statement);
    kept_.clear();
}

}  // namespace rendo::db::fb

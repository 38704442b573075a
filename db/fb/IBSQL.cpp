/*
 * Runs one SQL statement at a time through Firebird's object interface and hands its result out as
 * typed fields. Text with named parameters is translated into the server's form, prepared, given
 * its values, executed, and then read row by row. What depends on the prepared statement sits in
 * one State object, made by Prepare and dropped by Unprepare; TIBField is only an index that reads
 * the row buffer kept there. Changing the text or the database therefore discards parameters or
 * fields, while closing a result leaves the statement prepared for another run. The database and
 * its transactions call back in here when they end, so that no cursor outlives what it reads
 * through.
 */
#include "db/fb/IBSQL.h"

#include <ibase.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "db/fb/FbApi.h"
#include "db/fb/FbMessages.h"
#include "db/fb/FbText.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBTransaction.h"
#include "db/fb/SqlParams.h"
#include "db/fb/SqlTrace.h"
#include "platform/Cp932.h"
#include "platform/Text.h"

namespace rendo::db::fb {

using detail::FbRef;
using detail::FbStatus;

namespace {

// Day 0 of the product line (1899-12-30) as the server counts days
// (Modified Julian Day, 1858-11-17 = 0).
constexpr std::int32_t kSerialToMjd = 15018;
// Character set numbers as the message metadata reports them. OCTETS and UTF8 values pass through
// without the CP932 conversion; other text is converted.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// The server takes blob segments of at most 32,767 bytes.
constexpr std::size_t kSegment = 32000;
// Longest value sent as VARYING; with the two bytes of its length word this makes 32,767.
constexpr unsigned kMaxVarying = 32765;

// Ten to the power n, and 1 for zero or a negative n. 10^18 is the largest power that a signed
// 64-bit integer holds, so n must not exceed 18.
std::int64_t Pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Exact decimal text of value × 10^scale ("12.50" for 1250, -2).
std::string ScaledText(std::int64_t value, int scale) {
    // No decimal point is needed here: 12 with scale 2 becomes "1200".
    if (scale >= 0) return std::to_string(value) + std::string(static_cast<std::size_t>(scale), '0');
    const bool neg = value < 0;
    // Magnitude through unsigned arithmetic: the minimum has no positive twin.
    const std::uint64_t mag =
        neg ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(mag);
    const auto places = static_cast<std::size_t>(-scale);
    // Pads so that one digit is left before the point: -5 with scale -2 has the digits "5", which
    // grow to "005", then "0.05", and come back as "-0.05".
    if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
    digits.insert(digits.size() - places, 1, '.');
    return neg ? "-" + digits : digits;
}

std::string TwoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Month and day are padded to two digits, the year is left as it is: 2024/01/05.
std::string DateText(TDate d) {
    return std::to_string(d.Year()) + "/" + TwoDigits(static_cast<int>(d.Month())) + "/" +
           TwoDigits(static_cast<int>(d.Day()));
}

// Has no place for fractions of a second, so the text of a TIME or TIMESTAMP drops them.
std::string TimeText(int h, int m, int s) { return TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s); }

// ISC_TIME counts ten-thousandths of a second since midnight. 450305000 leaves fraction 5000 and
// 45030 seconds, which split into 12:30:30. The date part of `out` is not touched.
void SplitTime(ISC_TIME t, TDateTime& out) {
    out.fraction = static_cast<int>(t % 10000);
    t /= 10000;
    out.second = static_cast<int>(t % 60);
    t /= 60;
    out.minute = static_cast<int>(t % 60);
    out.hour = static_cast<int>(t / 60);
}

// The reverse of SplitTime: 12:30:30 with fraction 5000 gives 45030 × 10000 + 5000 = 450305000. A
// time within one day stays below 864,000,000 and so fits the 32 bits.
ISC_TIME JoinTime(const TDateTime& v) {
    return static_cast<ISC_TIME>(((v.hour * 60 + v.minute) * 60 + v.second)) * 10000u +
           static_cast<ISC_TIME>(v.fraction);
}

// Statement kinds worth keeping for the same text: selects, row changes and
// procedure calls (isc_info_sql_stmt_*); DDL and transaction control never.
bool IsReusableType(unsigned type) {
    switch (type) {
        case isc_info_sql_stmt_select:
        case isc_info_sql_stmt_insert:
        case isc_info_sql_stmt_update:
        case isc_info_sql_stmt_delete:
        case isc_info_sql_stmt_exec_procedure:
        case isc_info_sql_stmt_select_for_upd: return true;
        default: return false;
    }
}

// A statement of this type may change the database.
bool IsWritingType(unsigned type) {
    // Anything that is not a select counts as writing, procedure calls and DDL included, because
    // the type alone does not tell what a procedure body does.
    switch (type) {
        case isc_info_sql_stmt_select:
        case isc_info_sql_stmt_select_for_upd: return false;
        default: return true;
    }
}

bool IsTextType(unsigned t) { return t == SQL_TEXT || t == SQL_VARYING; }
// The types that can carry a scale: a NUMERIC column arrives as one of these integers together
// with a negative scale.
bool IsIntType(unsigned t) { return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64; }

std::string_view TrimBlanks(std::string_view s) { return platform::Trim(s, platform::kSpaceTabLineBreak); }

// Accepts blanks around the number and one leading plus sign, which from_chars itself would
// refuse. The whole text must be used up, so "12.0", "12a", an empty text and a number beyond 64
// bits all give nullopt.
std::optional<std::int64_t> ParseInt(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// DOUBLE PRECISION to four decimals, half away from zero, taken from the
// shortest decimal text that reads back as the same double: 1.00005 is
// stored as 1.0000499999… and a rounding of the binary value would give
// 1.0000, which is not what anybody typed.
std::optional<Currency> CurrencyOfDouble(double d) {
    // Currency travels as a 64-bit count of ten-thousandths, which ends near 9.22e14. This test
    // only turns away what is far out of reach, along with infinities and NaN; values close to the
    // limit are left to Parse.
    if (!std::isfinite(d) || std::fabs(d) >= 1e15) return std::nullopt;
    // Such a value is zero at four decimals anyway. Leaving early also keeps the fixed notation
    // short: a tiny number like 1e-300 would need some 300 characters and overrun the 64-byte
    // buffer.
    if (std::fabs(d) < 1e-6) return Currency{};
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    if (r.ec != std::errc()) return std::nullopt;
    return Currency::Parse(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// Describes a column for TypeName and for conversion errors. The precision shown is the widest the
// storage type stands for, not the declared one: a 32-bit column with scale -2 reads NUMERIC(9,2)
// even if it was declared with fewer digits.
std::string TypeNameOf(unsigned type, int subType, unsigned length, int scale, unsigned charSet) {
    auto numeric = [&](const char* base) -> std::string {
        if (scale == 0) return base;
        return "NUMERIC(" +
               std::string(type == SQL_SHORT  ? "4"
                           : type == SQL_LONG ? "9"
                                              : "18") +
               "," + std::to_string(-scale) + ")";
    };
    // Lengths are in bytes: a CHAR(n) of SJIS_0208 has 2n.
    switch (type) {
        case SQL_TEXT: return "CHAR(" + std::to_string(length) + (charSet == kCharsetOctets ? ") OCTETS" : ")");
        case SQL_VARYING: return "VARCHAR(" + std::to_string(length) + (charSet == kCharsetOctets ? ") OCTETS" : ")");
        case SQL_SHORT: return numeric("SMALLINT");
        case SQL_LONG: return numeric("INTEGER");
        case SQL_INT64: return numeric("BIGINT");
        case SQL_FLOAT: return "FLOAT";
        case SQL_DOUBLE: return "DOUBLE PRECISION";
        case SQL_TYPE_DATE: return "DATE";
        case SQL_TYPE_TIME: return "TIME";
        case SQL_TIMESTAMP: return "TIMESTAMP";
        case SQL_BLOB: return "BLOB SUB_TYPE " + std::to_string(subType);
        case SQL_BOOLEAN: return "BOOLEAN";
        case SQL_NULL: return "NULL";
        default: return "SQL type " + std::to_string(type);
    }
}

// Expects the type without its nullable bit, as LoadColumns and ParamKind pass it. An integer type
// with a scale is Scaled, so a NUMERIC(9,2) is not mistaken for a whole number, and a BLOB is text
// only with subtype 1.
TFieldKind KindOf(unsigned type, int subType, int scale) {
    switch (type) {
        case SQL_TEXT:
        case SQL_VARYING: return TFieldKind::Text;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: return scale == 0 ? TFieldKind::Integer : TFieldKind::Scaled;
        case SQL_FLOAT:
        case SQL_DOUBLE: return TFieldKind::Float;
        case SQL_BOOLEAN: return TFieldKind::Boolean;
        case SQL_TYPE_DATE: return TFieldKind::Date;
        case SQL_TYPE_TIME: return TFieldKind::Time;
        case SQL_TIMESTAMP: return TFieldKind::Timestamp;
        case SQL_BLOB: return subType == 1 ? TFieldKind::TextBlob : TFieldKind::Blob;
        default: return TFieldKind::Other;
    }
}

EIBError Client(TIBClientError code, const std::string& text) { return EIBError(code, text); }

}  // namespace

// One output column, copied out of the metadata when the statement is prepared, so that reading a
// field needs no further call to the client library. Both offsets count bytes from the start of
// State::row.
struct TIBSQL::Column {
    std::string name;  // alias, UTF-8
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// Everything that lives from Prepare to Unprepare. It is replaced as a whole, so no column
// description or row buffer can be left over from an earlier text.
struct TIBSQL::State {
    std::string text;  // as the server got it
    FbRef<Firebird::IStatement> statement;
    bool reusable = false;  // reads or changes rows; may be kept for the same text
    bool writes = false;    // may change the database (not a SELECT)
    // Turns false when a cursor fails to close; Unprepare then frees the statement instead of
    // giving it to the database for reuse.
    bool healthy = true;
    // `input` describes the parameters as the server expects them, `output` the layout of `row`.
    // Bind starts from the first and may send other types.
    FbRef<Firebird::IMessageMetadata> input;
    FbRef<Firebird::IMessageMetadata> output;
    // Chooses the way Execute runs the statement: through a cursor, or in one call that yields at
    // most one row.
    bool hasCursor = false;
    std::vector<Column> columns;
    // The current row as the server's message. Every fetch overwrites it, so a view into it is
    // good only until the next one.
    std::vector<unsigned char> row;
    FbRef<Firebird::IResultSet> cursor;
    // The transaction the current result reads through (its BLOBs too).
    TIBTransaction* readTransaction = nullptr;
    // Must be true before a value is read; CheckedColumn enforces it, since `row` still holds old
    // bytes after the end or after a failed fetch.
    bool hasRow = false;
    mutable std::vector<std::optional<std::string>> blobs;  // read on first use per row
};

// ---------------------------------------------------------------------------
// TIBSQL

TIBSQL::TIBSQL() = default;

// Keeps the addresses of both objects without owning them.
TIBSQL::TIBSQL(TIBDatabase& db, TIBTransaction& tr) {
    SetDatabase(&db);
    SetTransaction(&tr);
}

// Unprepare comes first because it may hand the statement to the database, which it reaches
// through database_.
TIBSQL::~TIBSQL() {
    Unprepare();
    if (database_) database_->Unregister(this);
}

// A prepared statement belongs to one connection, so it is released while database_ still names
// the old database. Setting the same database again keeps the statement and its result.
void TIBSQL::SetDatabase(TIBDatabase* db) {
    if (db == database_) return;
    Unprepare();
    if (database_) database_->Unregister(this);
    database_ = db;
    if (database_) database_->Register(this);
}

// Only the result is closed, because a cursor is tied to the transaction it was opened in. The
// prepared statement belongs to the connection and can run in the new transaction.
void TIBSQL::SetTransaction(TIBTransaction* tr) {
    if (tr == transaction_) return;
    Close();
    transaction_ = tr;
}

// Drops the parameters together with their values, so a reference obtained from ParamByName or
// Params must not be used after this. The new text is neither translated nor sent until something
// needs it.
void TIBSQL::SetSQL(std::string_view sql) {
    Unprepare();
    sql_.assign(sql);
    translated_ = false;
    params_.clear();
    positions_.clear();
}

// Goes through SetSQL for each line, so parameter values set between two lines are lost: add the
// whole text first. The line break also ends a "--" comment standing at the end of the previous
// line.
void TIBSQL::AddSQL(std::string_view line) {
    std::string text = sql_;
    if (!text.empty()) text += '\n';
    text += line;
    SetSQL(text);
}

// The flag decides how the text is translated, so the text is set anew and the values bound so far
// are discarded. The copy is made because SetSQL replaces sql_.
void TIBSQL::SetParamCheck(bool on) {
    if (on == paramCheck_) return;
    std::string text = sql_;
    SetSQL(text);
    paramCheck_ = on;
}

// Fills params_ with the distinct parameters and positions_ with an index into params_ for each
// value the server takes: positions 0, 1, 0 send the first parameter in the first and third
// places. The work is done once per text, so later calls leave params_ and references into it
// alone. With the parameter check off both lists stay empty.
void TIBSQL::Translate() {
    if (translated_) return;
    params_.clear();
    positions_.clear();
    if (paramCheck_) {
        TTranslatedSQL t = TranslateParams(sql_);
        serverSql_ = std::move(t.Text);
        for (std::string& n : t.Names) params_.emplace_back(std::move(n));
        positions_ = std::move(t.Positions);
    } else {
        serverSql_ = sql_;
    }
    translated_ = true;
}

// Needs no connection, as the names come from the text alone. The name may be given with or
// without its colon, and parameters without a name are skipped. The reference holds until the text
// or the parameter check changes.
TIBParam& TIBSQL::ParamByName(std::string_view name) {
    Translate();
    std::string_view wanted = name;
    if (!wanted.empty() && wanted.front() == ':') wanted.remove_prefix(1);
    for (TIBParam& p : params_)
        if (!p.Name().empty() && SameName(p.Name(), wanted)) return p;
    throw Client(TIBClientError::UnknownParameter, FormatMessage(msg::kUnknownParameter, name));
}

// Asks the server which type it expects at the parameter's place, so the statement gets prepared
// if it is not yet; that requires an active transaction.
TFieldKind TIBSQL::ParamKind(std::string_view name) {
    const TIBParam& wanted = ParamByName(name);
    Prepare();
    // The index is the distance from the start of params_. This holds across the Prepare above
    // because the text is translated already and params_ is not rebuilt. The first position using
    // the parameter answers for it.
    const auto index = static_cast<std::size_t>(&wanted - params_.data());
    const auto at = std::find(positions_.begin(), positions_.end(), index);
    if (at == positions_.end())
        throw Client(TIBClientError::UnknownParameter, FormatMessage(msg::kUnknownParameter, name));
    FbStatus st;
    Firebird::IMessageMetadata* in = state_->input.get();
    const auto i = static_cast<unsigned>(at - positions_.begin());
    const unsigned type = in->getType(&st, i) & ~1u;
    const int subType = in->getSubType(&st, i);
    const int scale = in->getScale(&st, i);
    st.Check();
    return KindOf(type, subType, scale);
}

// Counts parameters, not the places where they are used; the latter is the size of positions_.
std::size_t TIBSQL::ParamCount() {
    Translate();
    return params_.size();
}

TIBParam& TIBSQL::Params(std::size_t index) {
    Translate();
    if (index >= params_.size())
        throw Client(TIBClientError::UnknownParameter, FormatMessage(msg::kUnknownParameter, std::to_string(index)));
    return params_[index];
}

// Gives the transaction to run in: the statement's own, or else the database's default one. The
// checks go from the outside in, so that the error names the first thing missing, and the
// transaction must belong to the same database.
TIBTransaction& TIBSQL::ActiveTransaction() const {
    if (!database_) throw Client(TIBClientError::NoDatabase, msg::kNoDatabase);
    if (!database_->Connected()) throw Client(TIBClientError::NotConnected, msg::kNotConnected);
    TIBTransaction* tr = transaction_ ? transaction_ : database_->DefaultTransaction();
    if (!tr) throw Client(TIBClientError::NoTransaction, msg::kNoTransaction);
    if (tr->DefaultDatabase() != database_) throw Client(TIBClientError::WrongDatabase, msg::kWrongDatabase);
    if (!tr->InTransaction()) throw Client(TIBClientError::NotInTransaction, msg::kNotInTransaction);
    return *tr;
}

bool TIBSQL::Prepared() const { return state_ != nullptr; }

// Does nothing when prepared already. The new state is built aside and stored only once the server
// has answered every question, so a failure on the way leaves the object unprepared rather than
// half filled.
void TIBSQL::Prepare() {
    if (Prepared()) return;
    TIBTransaction& tr = ActiveTransaction();
    Translate();
    if (TrimBlanks(serverSql_).empty()) throw Client(TIBClientError::EmptySQL, msg::kEmptySQL);
    const std::string text = EncodeSqlText(serverSql_);
    auto state = std::make_unique<State>();
    FbStatus st;
    // The look-up uses the encoded text, the same bytes under which Unprepare stored it. A hit
    // saves the server's prepare, and the statement leaves the database's list and belongs to this
    // state.
    if (Firebird::IStatement* kept = database_->TakeStatement(text)) {
        state->statement.reset(kept);
    } else {
        state->statement.reset(database_->Handle()->prepare(
            &st, tr.Handle(), static_cast<unsigned>(text.size()), text.c_str(),
            static_cast<unsigned>(database_->SQLDialect()), Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        st.Check();
    }
    state->text = text;
    state->input.reset(state->statement->getInputMetadata(&st));
    st.Check();
    state->output.reset(state->statement->getOutputMetadata(&st));
    st.Check();
    const unsigned flags = state->statement->getFlags(&st);
    st.Check();
    state->hasCursor = (flags & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
    const unsigned type = state->statement->getType(&st);
    st.Check();
    state->reusable = IsReusableType(type);
    state->writes = IsWritingType(type);
    // LoadColumns reads through state_, so the state has to be in place before the call; if that
    // fails, Unprepare takes it out again.
    state_ = std::move(state);
    try {
        LoadColumns();
    } catch (...) {
        Unprepare();
        throw;
    }
}

// Copies the column descriptions, sizes the row buffer and rebuilds the fields. fields_ and
// State::columns must keep the same length and order, because FindField looks a name up in one and
// returns the entry of the other.
void TIBSQL::LoadColumns() {
    FbStatus st;
    Firebird::IMessageMetadata* m = state_->output.get();
    const unsigned n = m->getCount(&st);
    st.Check();
    std::vector<Column> cols(n);
    for (unsigned i = 0; i < n; ++i) {
        Column& c = cols[i];
        const char* alias = m->getAlias(&st, i);
        st.Check();
        c.name = platform::ToUtf8(alias ? alias : "");
        // The lowest bit of an SQL type only says that the column is nullable. Without it the type
        // compares equal to the plain SQL_ constants used in the switches.
        c.type = m->getType(&st, i) & ~1u;
        c.subType = m->getSubType(&st, i);
        c.length = m->getLength(&st, i);
        c.scale = m->getScale(&st, i);
        c.charSet = m->getCharSet(&st, i);
        c.offset = m->getOffset(&st, i);
        c.nullOffset = m->getNullOffset(&st, i);
        st.Check();
    }
    const unsigned len = m->getMessageLength(&st);
    st.Check();
    state_->columns = std::move(cols);
    state_->row.assign(len, 0);
    state_->blobs.assign(n, std::nullopt);
    fields_.clear();
    // A field holds just its owner and its index, so the same field shows whichever row is
    // current. It is gone after the next Unprepare.
    for (unsigned i = 0; i < n; ++i) fields_.push_back(TIBField(this, i));
}

// Closes the result, then parts with the statement: a healthy one that reads or changes rows goes
// to the database for reuse, any other is freed. Calling it with nothing prepared is harmless.
void TIBSQL::Unprepare() noexcept {
    // The open question for the row count goes to the statement about to be released, so it is
    // dropped; RowsAffected then returns the number it knows.
    affectedPending_ = false;
    // Has to precede the hand-over, so that no statement is kept with a cursor still open on it.
    // It may also clear `healthy`, which the test below reads.
    Close();
    fields_.clear();
    if (!state_) return;
    if (state_->statement && state_->reusable && database_ != nullptr && state_->healthy) {
        database_->KeepStatement(std::move(state_->text), state_->statement.Forget());
    } else if (state_->statement) {
        FbStatus st;
        // A successful free also gives up the reference, hence Forget; after a failure the
        // reference is still ours and has to be released.
        state_->statement->free(&st);
        if (st.Failed())
            state_->statement.reset();  // plain release
        else
            state_->statement.Forget();
    }
    state_.reset();
}

// Turns the parameter values into one input message. The first pass settles type, length and bytes
// of each value, the second builds metadata for exactly these types, the third copies the bytes to
// the offsets that metadata gives. Values go in their own type and the server converts them to the
// column's. The caller owns `meta`, which stays null with an empty buffer when there are no
// parameters.
void TIBSQL::Bind(std::vector<unsigned char>& buffer, Firebird::IMessageMetadata*& meta) {
    FbStatus st;
    Firebird::IMessageMetadata* in = state_->input.get();
    const unsigned n = in->getCount(&st);
    st.Check();
    // Also catches a text with parameter marks run with the parameter check off: positions_ is
    // empty then while the server expects values.
    if (n != positions_.size())
        throw Client(TIBClientError::ParameterCountMismatch,
                     FormatMessage(msg::kParameterCount, {std::to_string(positions_.size()), std::to_string(n)}));
    meta = nullptr;
    if (n == 0) return;
    TIBTransaction& tr = ActiveTransaction();

    // What each position sends: its bytes ready for the message.
    struct Slot {
        unsigned type, length, charSet;
        int subType, scale;
        bool null;
        std::string data;  // the value's bytes (text without the length word)
    };
    std::vector<Slot> slots(n);
    for (unsigned i = 0; i < n; ++i) {
        const TIBParam& p = params_[positions_[i]];
        const unsigned origType = in->getType(&st, i) & ~1u;
        const int origSub = in->getSubType(&st, i);
        const unsigned origCharSet = in->getCharSet(&st, i);
        const unsigned origLength = in->getLength(&st, i);
        const int origScale = in->getScale(&st, i);
        st.Check();
        Slot& s = slots[i];
        // Starts from the server's own description, which a null value keeps unchanged.
        s = Slot{origType, origLength, origCharSet, origSub, origScale, false, {}};
        auto raw = [&](const void* v, std::size_t size) { s.data.assign(static_cast<const char*>(v), size); };
        // Sends bytes either as a new BLOB, when the parameter is one, or as VARYING.
        auto blobOrText = [&](std::string bytes) {
            if (origType == SQL_BLOB) {
                // The BLOB is written ahead of the statement, in the same transaction, and the
                // message carries only its eight-byte id.
                ISC_QUAD id{};
                FbRef<Firebird::IBlob> blob(database_->Handle()->createBlob(&st, tr.Handle(), &id, 0, nullptr));
                st.Check();
                // 70,000 bytes go as segments of 32,000, 32,000 and 6,000. An empty value writes
                // no segment and leaves an empty BLOB.
                for (std::size_t pos = 0; pos < bytes.size(); pos += kSegment) {
                    const std::size_t len = std::min(kSegment, bytes.size() - pos);
                    blob->putSegment(&st, static_cast<unsigned>(len), bytes.data() + pos);
                    st.Check();
                }
                blob->close(&st);
                st.Check();
                // Closing has released the interface already; a second release by the holder would
                // be one too many. If a segment fails instead, the holder still owns it and
                // releases it.
                blob.Forget();
                s.length = sizeof id;
                s.scale = 0;
                raw(&id, sizeof id);
                return;
            }
            if (bytes.size() > kMaxVarying)
                throw Client(TIBClientError::ValueTooLong,
                             FormatMessage(msg::kValueTooLong, {p.Name(), std::to_string(bytes.size())}));
            s.type = SQL_VARYING;
            s.subType = 0;
            s.scale = 0;
            // The parameter is a number, a date or the like, whose description has no character
            // set that fits text. The server converts the text to the column's type.
            if (!IsTextType(origType)) s.charSet = kCharsetNone;
            // Declares at least one byte even for an empty text; the length word written later
            // still says 0. The size must be taken before the bytes are moved away on the next
            // line.
            s.length = std::max<unsigned>(1, static_cast<unsigned>(bytes.size()));
            s.data = std::move(bytes);
        };
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    s.null = true;
                } else if constexpr (std::is_same_v<T, TIBParam::Text> || std::is_same_v<T, TIBParam::Secret>) {
                    // For these targets the value's bytes go out untouched: encoding would damage
                    // binary data, and a UTF8 column wants the UTF-8 that the program holds. Other
                    // text, text BLOBs included, is encoded for the connection.
                    const bool binary = (origType == SQL_BLOB && origSub != 1) || origCharSet == kCharsetOctets ||
                                        origCharSet == kCharsetUtf8;
                    blobOrText(binary ? v.value : EncodeSqlText(v.value));
                } else if constexpr (std::is_same_v<T, TIBParam::Bytes>) {
                    blobOrText(v.value);
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    // Replaces the server's description altogether: the value is described as what
                    // it is, whatever the column's type.
                    s = Slot{SQL_LONG, 4, 0, 0, 0, false, {}};
                    raw(&v, 4);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    s = Slot{SQL_INT64, 8, 0, 0, 0, false, {}};
                    raw(&v, 8);
                } else if constexpr (std::is_same_v<T, Currency>) {
                    // The server rounds to the column's own scale.
                    s = Slot{SQL_INT64, 8, 0, 0, -4, false, {}};
                    // Raw counts ten-thousandths: 12.50 is sent as 125000 with scale -4.
                    const std::int64_t r = v.Raw();
                    raw(&r, 8);
                } else if constexpr (std::is_same_v<T, double>) {
                    s = Slot{SQL_DOUBLE, 8, 0, 0, 0, false, {}};
                    raw(&v, 8);
                } else if constexpr (std::is_same_v<T, TDate>) {
                    s = Slot{SQL_TYPE_DATE, 4, 0, 0, 0, false, {}};
                    // 2024-01-01 has serial 45292 and goes out as day 60310.
                    const ISC_DATE d = v.Serial() + kSerialToMjd;
                    raw(&d, 4);
                } else if constexpr (std::is_same_v<T, TDateTime>) {
                    s = Slot{SQL_TIMESTAMP, 8, 0, 0, 0, false, {}};
                    ISC_TIMESTAMP ts{};
                    ts.timestamp_date = v.date.Serial() + kSerialToMjd;
                    ts.timestamp_time = JoinTime(v);
                    raw(&ts, sizeof ts);
                }
            },
            p.value_);
    }

    // The builder starts out with the statement's own input description, so only the positions
    // that carry a value need to be changed.
    FbRef<Firebird::IMetadataBuilder> builder(in->getBuilder(&st));
    st.Check();
    for (unsigned i = 0; i < n; ++i) {
        const Slot& s = slots[i];
        if (s.null) continue;  // the statement's own description serves
        builder->setType(&st, i, s.type);
        builder->setSubType(&st, i, s.subType);
        builder->setLength(&st, i, s.length);
        builder->setScale(&st, i, s.scale);
        builder->setCharSet(&st, i, s.charSet);
        st.Check();
    }
    FbRef<Firebird::IMessageMetadata> built(builder->getMetadata(&st));
    st.Check();
    // Lengths and offsets must come from the metadata just built, not from `in`, because the
    // changed types and lengths move everything behind them.
    buffer.assign(built->getMessageLength(&st), 0);
    st.Check();
    for (unsigned i = 0; i < n; ++i) {
        const Slot& s = slots[i];
        const unsigned off = built->getOffset(&st, i);
        const unsigned nullOff = built->getNullOffset(&st, i);
        st.Check();
        // The null indicator is a 16-bit number beside the value, -1 for null. The value's own
        // bytes then stay zero.
        const short flag = s.null ? -1 : 0;
        std::memcpy(buffer.data() + nullOff, &flag, sizeof flag);
        if (s.null) continue;
        // VARYING is a 16-bit length followed by the bytes; the limit checked earlier keeps the
        // length within the word. The other types have a fixed size equal to the length declared
        // for them.
        if (s.type == SQL_VARYING) {
            const auto len = static_cast<std::uint16_t>(s.data.size());
            std::memcpy(buffer.data() + off, &len, sizeof len);
            std::memcpy(buffer.data() + off + 2, s.data.data(), s.data.size());
        } else {
            std::memcpy(buffer.data() + off, s.data.data(), s.data.size());
        }
    }
    meta = built.Forget();
}

// Runs the statement and, when tracing is wanted, reports it with its values, whether it succeeded
// or failed. Errors are passed on unchanged after the report. Without tracing no list of values is
// built.
void TIBSQL::ExecQuery() {
    TIBTransaction& tr = ActiveTransaction();
    if (!detail::SqlTraceWanted()) {
        Execute(tr);
        return;
    }
    // Must happen before addresses into params_ are collected. Execute then finds the text
    // translated and leaves params_ where it is, so the pointers stay good for the report.
    Translate();
    std::vector<const TIBParam*> values;
    for (const std::size_t i : positions_) values.push_back(&params_[i]);
    try {
        Execute(tr);
    } catch (const EIBError& e) {
        detail::TraceStatement(false, database_->DatabaseName(), tr.Params(), serverSql_, values, &e);
        throw;
    }
    detail::TraceStatement(false, database_->DatabaseName(), tr.Params(), serverSql_, values, nullptr);
}

// For a statement run without a cursor the server is asked on the first call only, so callers who
// do not care pay nothing. For a cursor the number is the count of rows fetched so far. If the
// question fails, it stays open and the next call asks again.
std::int64_t TIBSQL::RowsAffected() const {
    if (affectedPending_ && state_ && state_->statement) {
        FbStatus st;
        const auto affected = state_->statement->getAffectedRecords(&st);
        st.Check();
        rowsAffected_ = static_cast<std::int64_t>(affected);
    }
    affectedPending_ = false;
    return rowsAffected_;
}

// Closes the previous result, prepares if needed, binds the current values and runs. As the
// binding is done on every run, a statement can be repeated with new values without being prepared
// again.
void TIBSQL::Execute(TIBTransaction& tr) {
    affectedPending_ = false;
    Close();
    Prepare();
    std::vector<unsigned char> inBuffer;
    Firebird::IMessageMetadata* rawMeta = nullptr;
    Bind(inBuffer, rawMeta);
    // Takes over the metadata from Bind at once, so that it is released on each way out,
    // exceptions included.
    FbRef<Firebird::IMessageMetadata> inMeta(rawMeta);
    FbStatus st;
    rowsAffected_ = 0;
    State& s = *state_;
    if (s.hasCursor) {
        s.cursor.reset(s.statement->openCursor(&st, tr.Handle(), inMeta.get(), inBuffer.data(), s.output.get(), 0));
        st.Check();
        s.readTransaction = &tr;
        eof_ = false;
        // The first row is fetched right away: eof_ tells at once whether the result is empty, and
        // the fields can be read before any further Next.
        Next();
        return;
    }
    // A schema change (DDL run as a statement) must find no kept statement
    // holding the tables it changes.
    if (!s.reusable) database_->FreeKeptStatements();
    // True for a procedure or a RETURNING clause, whose single row execute writes straight into
    // the row buffer.
    const bool hasOutput = !s.columns.empty();
    // execute hands back the transaction it ran in; it is ours already.
    s.statement->execute(&st, tr.Handle(), inMeta.get(), inBuffer.data(), hasOutput ? s.output.get() : nullptr,
                         hasOutput ? s.row.data() : nullptr);
    st.Check();
    // Reached only after success; a statement that failed is not noted as a write.
    if (s.writes) tr.NoteWrite();
    affectedPending_ = true;
    // The row is there already, so it becomes current without a fetch; the following Next moves
    // past it and sets eof_.
    if (hasOutput) {
        s.readTransaction = &tr;
        s.hasRow = true;
        s.blobs.assign(s.columns.size(), std::nullopt);
        eof_ = false;
    } else {
        eof_ = true;
    }
}

// Like ExecQuery, but refuses a statement that returns nothing. The check needs the prepared
// statement and stands before the run, so an UPDATE given here by mistake changes no rows.
void TIBSQL::Open() {
    ActiveTransaction();
    Prepare();
    if (!state_->hasCursor && state_->columns.empty()) throw Client(TIBClientError::NotOpen, msg::kNoResultSet);
    ExecQuery();
}

// Moves to the next row and returns false at the end or when nothing is open. BLOB texts cached
// for the old row are dropped first, because they would otherwise be returned for the new one.
bool TIBSQL::Next() {
    if (!state_ || eof_) return false;
    State& s = *state_;
    s.blobs.assign(s.columns.size(), std::nullopt);
    if (!s.cursor) {
        // The single row of an executed procedure has been read.
        s.hasRow = false;
        eof_ = true;
        return false;
    }
    FbStatus st;
    s.hasRow = false;  // a failed fetch leaves no row to read
    const int r = s.cursor->fetchNext(&st, s.row.data());
    st.Check();
    if (r == Firebird::IStatus::RESULT_OK) {
        s.hasRow = true;
        // Execute set the count to 0 and fetched the first row through here, so after the third
        // row it is 3.
        ++rowsAffected_;
        return true;
    }
    s.hasRow = false;
    eof_ = true;
    return false;
}

// A cursor that has reached its end still counts as active until Close; an executed procedure
// stops counting once its one row has been passed.
bool TIBSQL::Active() const { return state_ && (state_->cursor || state_->hasRow); }

// Ends the result but keeps the statement and its fields, so that it can run again. The pending
// row count is left alone, so RowsAffected can still be asked afterwards.
void TIBSQL::Close() noexcept {
    eof_ = true;
    if (!state_) return;
    State& s = *state_;
    s.hasRow = false;
    s.readTransaction = nullptr;
    if (s.cursor) {
        FbStatus st;
        // As with the statement's free, a successful close gives up the reference too, and a
        // failed one leaves it to be released here.
        s.cursor->close(&st);
        if (st.Failed()) {
            s.cursor.reset();
            s.healthy = false;  // the connection may be gone: never reuse it
        } else {
            s.cursor.Forget();
        }
    }
}

// Even here Unprepare may put the statement on the database's list of kept ones, so the database
// has to empty that list after its statements have been told, not before.
void TIBSQL::DatabaseClosing() noexcept { Unprepare(); }

// Closes the result only if it reads through this transaction. Results of other transactions stay
// open, and the statement stays prepared.
void TIBSQL::TransactionEnding(TIBTransaction* tr) noexcept {
    if (state_ && state_->readTransaction == tr) Close();
}

std::size_t TIBSQL::FieldCount() const { return fields_.size(); }

// When several columns share an alias the first one wins; the others can be reached by index.
// Returns null for an unknown alias and also when nothing is prepared, two cases that FieldByName
// reports as different errors.
const TIBField* TIBSQL::FindField(std::string_view alias) const {
    if (!state_) return nullptr;
    for (std::size_t i = 0; i < state_->columns.size(); ++i)
        if (SameName(state_->columns[i].name, alias)) return &fields_[i];
    return nullptr;
}

const TIBField& TIBSQL::FieldByName(std::string_view alias) const {
    if (!state_) throw Client(TIBClientError::NotOpen, msg::kNotOpen);
    if (const TIBField* f = FindField(alias)) return *f;
    throw Client(TIBClientError::UnknownField, FormatMessage(msg::kUnknownField, alias));
}

const TIBField& TIBSQL::Fields(std::size_t index) const {
    if (!state_) throw Client(TIBClientError::NotOpen, msg::kNotOpen);
    if (index >= fields_.size())
        throw Client(TIBClientError::FieldIndexOutOfRange, FormatMessage(msg::kFieldIndex, std::to_string(index)));
    return fields_[index];
}

// The gate in front of the value readers: it demands a prepared statement, a valid index and a
// current row. ThrowConversion, RawText and ReadBlob index without checking and rely on it having
// passed.
const TIBSQL::Column& TIBSQL::CheckedColumn(std::size_t index) const {
    if (!state_ || index >= state_->columns.size()) throw Client(TIBClientError::NotOpen, msg::kNotOpen);
    if (!state_->hasRow) throw Client(TIBClientError::NoCurrentRow, msg::kNoCurrentRow);
    return state_->columns[index];
}

void TIBSQL::ThrowConversion(std::size_t index, const char* wanted) const {
    const Column& c = state_->columns[index];
    throw Client(
        TIBClientError::ConversionError,
        FormatMessage(msg::kConversion, {c.name, TypeNameOf(c.type, c.subType, c.length, c.scale, c.charSet), wanted}));
}

// The column's bytes as received, without conversion. CHAR comes in its full declared length, pad
// blanks included, while VARCHAR begins with a two-byte length. The view points into the row
// buffer and ends with the next fetch.
std::string_view TIBSQL::RawText(std::size_t index) const {
    const Column& c = state_->columns[index];
    const unsigned char* p = state_->row.data() + c.offset;
    if (c.type == SQL_TEXT) return {reinterpret_cast<const char*>(p), c.length};
    std::uint16_t len = 0;
    std::memcpy(&len, p, sizeof len);
    return {reinterpret_cast<const char*>(p + 2), len};
}

// Reads the whole BLOB on first use and keeps it for the current row, so reading a field
// repeatedly costs one transfer. The caller must have ruled out null, since the id in the buffer
// means nothing then.
std::string TIBSQL::ReadBlob(std::size_t index) const {
    State& s = *state_;
    if (s.blobs[index]) return *s.blobs[index];
    // The id in the row is good only within the transaction that read it, so that one is used even
    // if another has been set as default since. A BLOB already cached is returned before this
    // test.
    if (!s.readTransaction || !s.readTransaction->InTransaction())
        throw Client(TIBClientError::NotInTransaction, msg::kNotInTransaction);
    ISC_QUAD id{};
    std::memcpy(&id, s.row.data() + s.columns[index].offset, sizeof id);
    FbStatus st;
    FbRef<Firebird::IBlob> blob(database_->Handle()->openBlob(&st, s.readTransaction->Handle(), &id, 0, nullptr));
    st.Check();
    std::string out;
    std::vector<char> buf(kSegment);
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(&st, static_cast<unsigned>(buf.size()), buf.data(), &got);
        st.Check();
        // Only this result ends the loop. A segment longer than the buffer arrives in parts, and
        // each part is appended in turn.
        if (r == Firebird::IStatus::RESULT_NO_DATA) break;
        out.append(buf.data(), got);
    }
    blob->close(&st);
    st.Check();
    blob.Forget();
    s.blobs[index] = out;
    return out;
}

// ---------------------------------------------------------------------------
// TIBField

namespace {

// Copies instead of casting the pointer, because a value in the byte buffer must not be read
// through a pointer of another type. T has to be a plain type of the size the server uses.
template <typename T>
T Load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

// Name, TypeName and Kind describe the column and need a prepared statement but no current row,
// unlike the value readers below.
const std::string& TIBField::Name() const { return owner_->state_->columns.at(index_).name; }

std::string TIBField::TypeName() const {
    const auto& c = owner_->state_->columns.at(index_);
    return TypeNameOf(c.type, c.subType, c.length, c.scale, c.charSet);
}

TFieldKind TIBField::Kind() const {
    const auto& c = owner_->state_->columns.at(index_);
    return KindOf(c.type, c.subType, c.scale);
}

// Any indicator other than zero means null. Throws NoCurrentRow when there is no row, as the value
// readers do.
bool TIBField::IsNull() const {
    const auto& c = owner_->CheckedColumn(index_);
    return Load<short>(owner_->state_->row.data() + c.nullOffset) != 0;
}

namespace {

// The integer a numeric column holds, before its scale.
std::int64_t IntValue(unsigned type, const unsigned char* p) {
    switch (type) {
        case SQL_SHORT: return Load<std::int16_t>(p);
        case SQL_LONG: return Load<std::int32_t>(p);
        default: return Load<std::int64_t>(p);
    }
}

}  // namespace

// Gives every supported type as text, in UTF-8 unless the column holds plain bytes. Null gives an
// empty string, so IsNull is needed to tell it from an empty value. Unsupported array types are
// refused before null is looked at.
std::string TIBField::AsString() const {
    const auto& c = owner_->CheckedColumn(index_);
    if (c.type == SQL_ARRAY || c.type == SQL_QUAD) owner_->ThrowConversion(index_, "文字列");
    if (IsNull()) return {};
    const unsigned char* p = owner_->state_->row.data() + c.offset;
    switch (c.type) {
        case SQL_TEXT:
        case SQL_VARYING: {
            std::string_view bytes = owner_->RawText(index_);
            // Blanks at the end of a VARCHAR were stored on purpose and stay; OCTETS keeps its
            // bytes too.
            if (c.type == SQL_TEXT && c.charSet != kCharsetOctets) {
                // The pad blanks of CHAR; 0x20 is never part of a CP932 pair.
                const auto end = bytes.find_last_not_of(' ');
                bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(0, end + 1);
            }
            if (c.charSet == kCharsetOctets || c.charSet == kCharsetUtf8) return std::string(bytes);
            return platform::ToUtf8(bytes);
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: return ScaledText(IntValue(c.type, p), c.scale);
        case SQL_FLOAT:
        case SQL_DOUBLE: {
            const double d = c.type == SQL_FLOAT ? Load<float>(p) : Load<double>(p);
            char buf[64];
            // The shortest text that reads back as the same double; very large or small values
            // come in exponent form, such as 1e+22.
            const auto r = std::to_chars(buf, buf + sizeof buf, d);
            return std::string(buf, r.ptr);
        }
        case SQL_TYPE_DATE: return DateText(TDate::FromSerial(Load<ISC_DATE>(p) - kSerialToMjd));
        case SQL_TYPE_TIME: {
            TDateTime t;
            SplitTime(Load<ISC_TIME>(p), t);
            return TimeText(t.hour, t.minute, t.second);
        }
        case SQL_TIMESTAMP: {
            const TDateTime t = AsDateTime();
            return DateText(t.date) + " " + TimeText(t.hour, t.minute, t.second);
        }
        case SQL_BOOLEAN: return Load<unsigned char>(p) ? "TRUE" : "FALSE";
        case SQL_BLOB: {
            std::string bytes = owner_->ReadBlob(index_);
            // Only a BLOB of subtype 1 is text; any other subtype is returned byte for byte.
            if (c.subType != 1 || c.charSet == kCharsetOctets || c.charSet == kCharsetUtf8) return bytes;
            return platform::ToUtf8(bytes);
        }
        default: owner_->ThrowConversion(index_, "文字列");
    }
}

// Whole numbers only: a value that would lose something is an error, not rounded. The type is
// checked before null, so asking a DATE column for a number fails on a null row as well; null in a
// fitting column gives 0.
std::int64_t TIBField::AsInt64() const {
    const auto& c = owner_->CheckedColumn(index_);
    const bool fits =
        IsIntType(c.type) || IsTextType(c.type) || c.type == SQL_FLOAT || c.type == SQL_DOUBLE || c.type == SQL_BOOLEAN;
    if (!fits) owner_->ThrowConversion(index_, "整数");
    if (IsNull()) return 0;
    const unsigned char* p = owner_->state_->row.data() + c.offset;
    auto valueError = [&](const std::string& shown) -> std::int64_t {
        throw Client(TIBClientError::ConversionError, FormatMessage(msg::kConversionValue, {c.name, shown, "整数"}));
    };
    if (IsIntType(c.type)) {
        const std::int64_t v = IntValue(c.type, p);
        if (c.scale >= 0) return v;
        // A fraction would be lost without a word: the caller asks for
        // AsCurrency and rounds where a rounding is meant.
        const std::int64_t unit = Pow10(-c.scale);
        // 1250 with scale -2 leaves 50 over 100 and is refused as "12.50", while 1200 gives 12.
        if (v % unit != 0) return valueError(ScaledText(v, c.scale));
        return v / unit;
    }
    if (c.type == SQL_BOOLEAN) return Load<unsigned char>(p) ? 1 : 0;
    if (c.type == SQL_FLOAT || c.type == SQL_DOUBLE) {
        const double d = c.type == SQL_FLOAT ? Load<float>(p) : Load<double>(p);
        // The bound lies just below 2^63, about 9.223e18, since casting a double outside the
        // 64-bit range is undefined.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18) return valueError(AsString());
        return static_cast<std::int64_t>(d);
    }
    const std::string text = AsString();
    const auto v = ParseInt(text);
    if (!v) return valueError(text);
    return *v;
}

// Takes all its conversions from AsInt64 and adds the 32-bit range check, so 3000000000 is an
// error instead of wrapping round to a negative number.
std::int32_t TIBField::AsInteger() const {
    const std::int64_t v = AsInt64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        const auto& c = owner_->state_->columns[index_];
        throw Client(TIBClientError::ConversionError,
                     FormatMessage(msg::kConversionValue, {c.name, std::to_string(v), "32ビット整数"}));
    }
    return static_cast<std::int32_t>(v);
}

// Integers with a scale are converted without passing through a double, so amounts stay exact.
// Null gives zero, and a BOOLEAN is refused although AsInt64 takes it.
Currency TIBField::AsCurrency() const {
    const auto& c = owner_->CheckedColumn(index_);
    const bool fits = IsIntType(c.type) || IsTextType(c.type) || c.type == SQL_FLOAT || c.type == SQL_DOUBLE;
    if (!fits) owner_->ThrowConversion(index_, "金額");
    if (IsNull()) return Currency{};
    const unsigned char* p = owner_->state_->row.data() + c.offset;
    auto valueError = [&](const std::string& shown) -> Currency {
        throw Client(TIBClientError::ConversionError, FormatMessage(msg::kConversionValue, {c.name, shown, "金額"}));
    };
    if (IsIntType(c.type)) {
        const std::int64_t v = IntValue(c.type, p);
        // The overflow is turned into the conversion error that callers expect from fields, naming
        // the column and the value.
        try {
            return Currency::FromScaled(v, c.scale);
        } catch (const ECurrencyOverflow&) {
            return valueError(ScaledText(v, c.scale));
        }
    }
    if (c.type == SQL_FLOAT || c.type == SQL_DOUBLE) {
        const double d = c.type == SQL_FLOAT ? Load<float>(p) : Load<double>(p);
        // An empty result means infinite, not a number or too large for Currency; rounding to four
        // decimals is no error here.
        if (const auto v = CurrencyOfDouble(d)) return *v;
        return valueError(AsString());
    }
    const std::string text = AsString();
    if (const auto v = Currency::Parse(text)) return *v;
    return valueError(text);
}

double TIBField::AsDouble() const {
    const auto& c = owner_->CheckedColumn(index_);
    const bool fits = IsIntType(c.type) || IsTextType(c.type) || c.type == SQL_FLOAT || c.type == SQL_DOUBLE;
    if (!fits) owner_->ThrowConversion(index_, "実数");
    if (IsNull()) return 0.0;
    const unsigned char* p = owner_->state_->row.data() + c.offset;
    if (c.type == SQL_FLOAT) return Load<float>(p);
    if (c.type == SQL_DOUBLE) return Load<double>(p);
    if (IsIntType(c.type)) {
        const double v = static_cast<double>(IntValue(c.type, p));
        // Divides by the whole power of ten because 0.01 has no exact double: 1250 with scale -2
        // is 1250 / 100 = 12.5. Integers beyond 2^53 have already been rounded on the line above.
        return c.scale >= 0 ? v * static_cast<double>(Pow10(c.scale)) : v / static_cast<double>(Pow10(-c.scale));
    }
    const std::string text = AsString();
    const std::string_view t = TrimBlanks(text);
    double d = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
    // The number must fill the text apart from blanks at its ends; "12.5x" and an empty text are
    // errors.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        throw Client(TIBClientError::ConversionError, FormatMessage(msg::kConversionValue, {c.name, text, "実数"}));
    return d;
}

// Takes DATE and TIMESTAMP, dropping the time of the latter. A TIME column has no day and is
// refused.
TDate TIBField::AsDate() const {
    const auto& c = owner_->CheckedColumn(index_);
    if (c.type != SQL_TYPE_DATE && c.type != SQL_TIMESTAMP) owner_->ThrowConversion(index_, "日付");
    if (IsNull()) return TDate{};
    const unsigned char* p = owner_->state_->row.data() + c.offset;
    const ISC_DATE d = c.type == SQL_TYPE_DATE ? Load<ISC_DATE>(p) : Load<ISC_TIMESTAMP>(p).timestamp_date;
    // The reverse of the shift in Bind: day 60310 becomes serial 45292, 2024-01-01.
    return TDate::FromSerial(d - kSerialToMjd);
}

// Takes all three date and time types. A DATE leaves the time part at its defaults, a TIME leaves
// the date part so, and null returns the default value whole, so IsNull has to tell these apart.
TDateTime TIBField::AsDateTime() const {
    const auto& c = owner_->CheckedColumn(index_);
    if (c.type != SQL_TYPE_DATE && c.type != SQL_TIMESTAMP && c.type != SQL_TYPE_TIME)
        owner_->ThrowConversion(index_, "日時");
    TDateTime out;
    if (IsNull()) return out;
    const unsigned char* p = owner_->state_->row.data() + c.offset;
    if (c.type == SQL_TYPE_DATE) {
        out.date = TDate::FromSerial(Load<ISC_DATE>(p) - kSerialToMjd);
    } else if (c.type == SQL_TYPE_TIME) {
        SplitTime(Load<ISC_TIME>(p), out);
    } else {
        const auto ts = Load<ISC_TIMESTAMP>(p);
        out.date = TDate::FromSerial(ts.timestamp_date - kSerialToMjd);
        SplitTime(ts.timestamp_time, out);
    }
    return out;
}

// The stored bytes without conversion or trimming, even for text: a CHAR keeps its pad blanks and
// CP932 text stays CP932. Use AsString for readable text. Null and an empty value both give an
// empty string.
std::string TIBField::AsBlob() const {
    const auto& c = owner_->CheckedColumn(index_);
    if (c.type != SQL_BLOB && !IsTextType(c.type)) owner_->ThrowConversion(index_, "バイト列");
    if (IsNull()) return {};
    if (c.type == SQL_BLOB) return owner_->ReadBlob(index_);
    return std::string(owner_->RawText(index_));
}

}  // namespace rendo::db::fb

#pragma once
// SQL statements with named parameters, in the manner of the data module's
// query and statement components.
//
//   TIBSQL q(db, tr);
//   q.SetSQL("SELECT STEXT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE");
//   q.ParamByName("OPCODE").AsInteger(code);
//   q.ParamByName("SCODE").AsString(key);
//   q.ExecQuery();
//   while (!q.Eof()) { use(q.FieldByName("STEXT").AsString()); q.Next(); }
//   q.Close();
//
// :NAME markers are mapped to positions (SqlParams.h); a name may repeat
// and is set once. With ParamCheck off, and always for PSQL bodies, the
// text goes to the server as written (script statements, DDL).
//
// Text: every CHAR, VARCHAR and text BLOB is converted between the
// connection's CP932 bytes and UTF-8 here. Bytes that do not decode
// become U+FFFD and are reported through the platform's decode-warning
// sink; a parameter text CP932 cannot hold is an error, never a "?".
// CHAR values lose their pad blanks (trailing U+0020 only) when read, as
// the data module's components did; blanks inside VARCHAR values are
// kept. OCTETS columns and AsBlob are raw bytes.
//
// Numbers: AsCurrency reads NUMERIC/DECIMAL of any scale and integers
// exactly (scales finer than 1/10,000 are rounded half away from zero);
// DOUBLE PRECISION is rounded half away from zero to four decimals of its
// shortest decimal form. A getter that does not fit the column (AsDate of
// an INTEGER, AsInteger of 12.5, a value out of range) throws EIBError
// (ConversionError) naming the column.
//
// A statement needs an active transaction: it never starts one by itself
// (every operation of the data module starts and ends its own). The
// cursor closes when its transaction ends.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "db/Currency.h"
#include "db/Date.h"

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
}  // namespace Firebird

namespace rendo::db::fb {

class TIBDatabase;
class TIBTransaction;
class TIBSQL;
namespace detail {
struct TParamCodec;
}

// The kind of value a column or a parameter is declared to hold. Integer
// is SMALLINT, INTEGER and BIGINT without a scale; Scaled the same with
// one (NUMERIC, DECIMAL); TextBlob a BLOB of sub-type 1.
enum class TFieldKind { Text, Integer, Scaled, Float, Boolean, Date, Time, Timestamp, TextBlob, Blob, Other };

// The value of one named parameter, kept across executions.
class TIBParam {
public:
    explicit TIBParam(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }

    void Clear() { value_ = std::monostate{}; }  // NULL
    void AsString(std::string_view utf8) { value_ = Text{std::string(utf8)}; }
    // Text that must never be shown or recorded (an operator's password):
    // sent as AsString sends it, written to a statement trace as "secret".
    void AsSecretString(std::string_view utf8) { value_ = Secret{std::string(utf8)}; }
    bool IsSecret() const { return std::holds_alternative<Secret>(value_); }
    void AsInteger(std::int32_t v) { value_ = v; }
    void AsInt64(std::int64_t v) { value_ = v; }
    void AsCurrency(Currency v) { value_ = v; }
    void AsDouble(double v) { value_ = v; }
    void AsDate(TDate v) { value_ = v; }
    void AsDateTime(const TDateTime& v) { value_ = v; }
    void AsBlob(std::string_view bytes) { value_ = Bytes{std::string(bytes)}; }

private:
    friend class TIBSQL;
    friend struct detail::TParamCodec;
    struct Text {
        std::string value;
    };
    struct Secret {
        std::string value;
    };
    struct Bytes {
        std::string value;
    };
    using Value = std::variant<std::monostate, Text, std::int32_t, std::int64_t, Currency, double, TDate, TDateTime,
                               Bytes, Secret>;
    std::string name_;
    Value value_;
};

// One output column of the current row. Stays valid while its statement
// lives; reads whatever row is current.
class TIBField {
public:
    const std::string& Name() const;  // the alias (UTF-8)
    // The column's SQL type as the server describes it ("INTEGER",
    // "NUMERIC(15,2)", "VARCHAR(40)", "BLOB SUB_TYPE 1" ...).
    std::string TypeName() const;
    // The same as a kind, for reading a column by its declared type.
    TFieldKind Kind() const;
    bool IsNull() const;
    // All getters throw EIBError (NoCurrentRow, ConversionError) and give
    // the type's zero for NULL ("" / 0 / date 0).
    std::string AsString() const;
    std::int32_t AsInteger() const;
    std::int64_t AsInt64() const;
    Currency AsCurrency() const;
    double AsDouble() const;
    TDate AsDate() const;
    TDateTime AsDateTime() const;
    // The bytes as stored (BLOBs, CHAR/VARCHAR without conversion).
    std::string AsBlob() const;

private:
    friend class TIBSQL;
    TIBField(const TIBSQL* owner, std::size_t index) : owner_(owner), index_(index) {}
    const TIBSQL* owner_;
    std::size_t index_;
};

class TIBSQL {
public:
    TIBSQL();
    TIBSQL(TIBDatabase& db, TIBTransaction& tr);
    virtual ~TIBSQL();
    TIBSQL(const TIBSQL&) = delete;
    TIBSQL& operator=(const TIBSQL&) = delete;

    TIBDatabase* Database() const { return database_; }
    // A statement with no transaction uses the database's default one.
    TIBTransaction* Transaction() const { return transaction_; }
    // Both close and unprepare the statement.
    void SetDatabase(TIBDatabase* db);
    void SetTransaction(TIBTransaction* tr);

    const std::string& SQL() const { return sql_; }
    // Replacing the text closes and unprepares; parameter values go.
    void SetSQL(std::string_view sql);
    // The component's SQL.Add / SQL.Clear: lines joined with "\n".
    void AddSQL(std::string_view line);
    void ClearSQL() { SetSQL({}); }
    bool ParamCheck() const { return paramCheck_; }
    void SetParamCheck(bool on);

    // Throws EIBError (the server's error for a faulty statement; client
    // errors for a missing database, transaction or text).
    void Prepare();
    void Unprepare() noexcept;
    bool Prepared() const;

    // The parameter of that name (case-insensitive). Throws EIBError
    // (UnknownParameter).
    TIBParam& ParamByName(std::string_view name);
    // Distinct parameters in order of first use (a plain "?" is one each).
    std::size_t ParamCount();
    TIBParam& Params(std::size_t index);
    // The kind the statement declares for the parameter of that name (its
    // first place in the text). Prepares the statement. Throws EIBError
    // (UnknownParameter, the server's error for a faulty statement).
    TFieldKind ParamKind(std::string_view name);

    // Runs the statement: a SELECT opens its cursor on the first row, any
    // other statement executes (EXECUTE PROCEDURE with outputs gives one
    // row). Throws EIBError.
    void ExecQuery();
    // The query component's names: Open demands a statement that returns
    // rows (throws EIBError otherwise), ExecSQL runs anything.
    void Open();
    void ExecSQL() { ExecQuery(); }
    // Fetches the next row; false at the end. Throws EIBError.
    bool Next();
    bool Eof() const { return eof_; }
    bool Active() const;
    // Closes the cursor. Never throws (a cursor that cannot be closed,
    // such as one on a lost connection, is released).
    void Close() noexcept;

    std::size_t FieldCount() const;
    // Throw EIBError (UnknownField, FieldIndexOutOfRange, NotOpen).
    const TIBField& FieldByName(std::string_view alias) const;
    const TIBField& Fields(std::size_t index) const;
    // The field, or nullptr when the result has no such column.
    const TIBField* FindField(std::string_view alias) const;
    // Rows inserted, updated, deleted or fetched by the last execution. For
    // a statement without a cursor the server is asked on the first call
    // (a round trip only when somebody wants the count), before the text
    // changes or the statement executes again.
    std::int64_t RowsAffected() const;

private:
    friend class TIBField;
    friend class TIBDatabase;
    struct Column;
    struct State;
    void Translate();
    TIBTransaction& ActiveTransaction() const;
    void Execute(TIBTransaction& tr);
    void Bind(std::vector<unsigned char>& buffer, Firebird::IMessageMetadata*& meta);
    void LoadColumns();
    void FetchRow();
    void DatabaseClosing() noexcept;
    void TransactionEnding(TIBTransaction* tr) noexcept;
    [[noreturn]] void ThrowConversion(std::size_t index, const char* wanted) const;
    const Column& CheckedColumn(std::size_t index) const;
    std::string ReadBlob(std::size_t index) const;
    std::string_view RawText(std::size_t index) const;

    TIBDatabase* database_ = nullptr;
    TIBTransaction* transaction_ = nullptr;
    std::string sql_;
    bool paramCheck_ = true;
    bool translated_ = false;
    std::vector<TIBParam> params_;
    std::vector<std::size_t> positions_;
    std::string serverSql_;
    std::unique_ptr<State> state_;
    std::vector<TIBField> fields_;
    bool eof_ = true;
    mutable std::int64_t rowsAffected_ = 0;
    mutable bool affectedPending_ = false;  // the count of the last execute not asked for yet
};

// The query component: the same statement under its dataset name.
class TIBQuery : public TIBSQL {
public:
    using TIBSQL::TIBSQL;
};

}  // namespace rendo::db::fb

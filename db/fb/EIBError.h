#pragma once
// The one exception type of the Firebird access layer.
//
// A database error keeps what the data module reports and logs: the first
// status code of the vector (often the generic 335544569 "Dynamic SQL
// Error"), the SQL code, the formatted message of the whole vector, and the
// vector itself, each argument copied so that the error outlives the status
// object it came from. Misuse of the layer (an unknown parameter or column,
// a getter that does not fit the column type, a statement without a
// transaction) is reported with the same type and a client-error code, so
// that a caller handles every failure of this layer in one place.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rendo::db::fb {

// Client-side failures; IBErrorCode() holds the number, SQLCode() is 0.
enum class TIBClientError : int {
    None = 0,
    NotConnected = 1,
    AlreadyConnected,
    NotInTransaction,
    InTransaction,
    NoDatabase,
    NoTransaction,
    EmptySQL,
    UnknownParameter,
    ParameterCountMismatch,
    UnknownField,
    FieldIndexOutOfRange,
    NotOpen,
    NoCurrentRow,
    ConversionError,
    UnknownDatabaseParameter,
    UnknownTransactionParameter,
    TextNotEncodable,
    WrongDatabase,
    ValueTooLong,
    SqlTraceFailed,
    FileNameNotNameable,
};

class EIBError : public std::runtime_error {
public:
    // One argument of the status vector. Kind is the isc_arg_* tag; Value
    // the code or number (0 for text arguments); Text the string argument.
    struct StatusArg {
        std::intptr_t Kind = 0;
        std::intptr_t Value = 0;
        std::string Text;
    };

    // From a classic status vector as the client library hands it out
    // (isc_arg_end terminated). Never throws anything but std::bad_alloc.
    explicit EIBError(const std::intptr_t* statusVector);
    // A client-side failure with its own message (UTF-8).
    EIBError(TIBClientError code, const std::string& message);

    // The first status code (335544344 ...) or the client-error number.
    std::int64_t IBErrorCode() const { return ibErrorCode_; }
    // isc_sqlcode of the vector (-902, -913 ...); 0 for client errors.
    int SQLCode() const { return sqlCode_; }
    // Five-character SQLSTATE when the library gives one, else empty.
    const std::string& SQLState() const { return sqlState_; }
    // The formatted message (UTF-8), one line per message of the vector,
    // lines separated by "\r" as every message of this system.
    const std::string& Message() const { return message_; }
    bool IsClientError() const { return client_; }
    // The status codes of the vector in order (errors first, then any
    // warnings); empty for client errors.
    std::vector<std::int64_t> StatusCodes() const;
    // True when `code` is anywhere in the vector.
    bool HasStatusCode(std::int64_t code) const;
    const std::vector<StatusArg>& StatusVector() const { return status_; }

    // What the engine's status says, asked by name. A client-side error of
    // the layer answers false to each. Never throw.
    //
    // The file could not be opened or read: an I/O error (335544344) is the
    // first status. The file is missing, or another engine has it open.
    bool IsFileInUse() const noexcept;
    // The connection to the server is gone (335544721 first).
    bool IsConnectionLost() const noexcept;
    // The engine found its own state inconsistent (335544333 first).
    bool IsInternalInconsistency() const noexcept;
    // The engine refused the attachment's parameters (335544325 first); the
    // validation service answers so for a path it cannot take as a database.
    bool IsBadAttachParameters() const noexcept;
    // Validation was refused because other attachments exist (335544461
    // anywhere in the vector).
    bool IsValidationRefusedInUse() const noexcept;
    // The operation was refused for want of a right or because something is
    // read-only, not for anything about the file's content: a permission or
    // read-only status of the engine (no read-write access, read-only
    // database, transaction, table, column or external file, no write
    // privilege, an account without the right or a failed login, a refused
    // configuration or lock folder) anywhere in the vector, or an
    // operating-system error argument EACCES, EPERM or EROFS.
    bool IsPermission() const noexcept;
    // The engine in this process could not name the database file on this
    // system, so it was never asked to open it (TIBDatabase::Open,
    // CreateDatabase): the file is as it was, and the message says which
    // name to change.
    bool IsFileNameNotNameable() const noexcept;
    // One line for a log: every code and argument of the vector.
    std::string StatusText() const;

private:
    std::int64_t ibErrorCode_ = 0;
    int sqlCode_ = 0;
    bool client_ = false;
    std::string sqlState_;
    std::string message_;
    std::vector<StatusArg> status_;
};

}  // namespace rendo::db::fb

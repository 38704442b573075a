#include "db/fb/EIBError.h"

#include <ibase.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "db/fb/ClientLibrary.h"
#include "platform/Cp932.h"

namespace rendo::db::fb {

namespace {

// The engine's status numbers this program asks about, each under the
// question that asks for it.
constexpr std::int64_t kFileInUseStatus = isc_io_error;                    // 335544344
constexpr std::int64_t kConnectionLostStatus = isc_network_error;          // 335544721
constexpr std::int64_t kInternalInconsistencyStatus = isc_bug_check;       // 335544333
constexpr std::int64_t kBadAttachParametersStatus = isc_bad_dpb_content;   // 335544325
constexpr std::int64_t kValidationRefusedInUseStatus = isc_cant_validate;  // 335544461
// Statuses that refuse an operation for want of a right or because
// something is read-only; none of them says anything about the file's
// content.
constexpr std::intptr_t kPermissionStatuses[] = {
    isc_no_priv,  // 335544352 no permission for read-write access to database ...
    isc_read_only_field,
    isc_read_only_rel,
    isc_read_only_trans,
    isc_read_only_view,
    isc_login,             // user name and password are not defined
    isc_ext_readonly_err,  // file is read-only or on a read-only medium
    isc_no_write_user_priv,
    isc_read_only_database,
    isc_adm_task_denied,  // must be SYSDBA or the owner
    isc_insufficient_svc_privileges,
    isc_conf_access_denied,
    isc_lock_dir_access,
};
// Operating-system errors (isc_arg_unix) that say the same.
constexpr std::intptr_t kPermissionErrnos[] = {EACCES, EPERM, EROFS};

template <typename T, std::size_t N>
bool Contains(const T (&table)[N], std::intptr_t value) {
    return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

struct Interpreted {
    std::int64_t code = 0;
    int sqlCode = 0;
    std::string sqlState;
    std::string message;
    std::vector<EIBError::StatusArg> args;
};

bool IsTextArg(std::intptr_t kind) {
    return kind == isc_arg_string || kind == isc_arg_interpreted || kind == isc_arg_sql_state;
}

std::vector<EIBError::StatusArg> CopyVector(const std::intptr_t* v) {
    std::vector<EIBError::StatusArg> out;
    if (!v) return out;
    for (std::size_t i = 0; v[i] != isc_arg_end;) {
        EIBError::StatusArg arg;
        arg.Kind = v[i];
        if (IsTextArg(arg.Kind)) {
            const char* s = reinterpret_cast<const char*>(v[i + 1]);
            arg.Text = s ? s : "";
            i += 2;
        } else if (arg.Kind == isc_arg_cstring) {
            const auto len = static_cast<std::size_t>(v[i + 1]);
            const char* s = reinterpret_cast<const char*>(v[i + 2]);
            arg.Kind = isc_arg_string;  // kept as a plain string argument
            if (s) arg.Text.assign(s, len);
            i += 3;
        } else {
            arg.Value = v[i + 1];
            i += 2;
        }
        out.push_back(std::move(arg));
    }
    return out;
}

Interpreted Interpret(const std::intptr_t* v) {
    Interpreted r;
    r.args = CopyVector(v);
    for (const auto& a : r.args) {
        if (a.Kind == isc_arg_gds) {
            r.code = a.Value;
            break;
        }
    }
    if (!v || v[0] != isc_arg_gds) return r;
    // Only the client library interprets a status; without it (never the
    // case for a status the library itself returned) the codes stay alone.
    const TClientLibrary* lib = nullptr;
    try {
        lib = &ClientLibrary();
    } catch (const EClientLibraryMissing&) {
        return r;
    }
    r.sqlCode = static_cast<int>(lib->SqlCode(v));
    char state[FB_SQLSTATE_SIZE] = {};
    lib->SqlState(state, v);
    r.sqlState = state;
    // The arguments (names, key values) come in the connection's character
    // set; the fixed texts are ASCII, which CP932 leaves alone.
    const ISC_STATUS* p = v;
    char line[1024];
    bool first = true;
    while (lib->Interpret(line, sizeof line, &p) > 0) {
        if (!first) r.message += '\r';
        r.message += platform::DecodeCp932(line).text;
        first = false;
    }
    return r;
}

}  // namespace

EIBError::EIBError(const std::intptr_t* statusVector) : std::runtime_error("") {
    Interpreted r = Interpret(statusVector);
    ibErrorCode_ = r.code;
    sqlCode_ = r.sqlCode;
    sqlState_ = std::move(r.sqlState);
    message_ = std::move(r.message);
    status_ = std::move(r.args);
    static_cast<std::runtime_error&>(*this) = std::runtime_error(message_);
}

EIBError::EIBError(TIBClientError code, const std::string& message)
    : std::runtime_error(message), ibErrorCode_(static_cast<int>(code)), client_(true), message_(message) {}

std::vector<std::int64_t> EIBError::StatusCodes() const {
    std::vector<std::int64_t> codes;
    for (const auto& a : status_)
        if (a.Kind == isc_arg_gds || a.Kind == isc_arg_warning) codes.push_back(a.Value);
    return codes;
}

bool EIBError::HasStatusCode(std::int64_t code) const {
    for (const auto& a : status_)
        if ((a.Kind == isc_arg_gds || a.Kind == isc_arg_warning) && a.Value == code) return true;
    return false;
}

bool EIBError::IsFileInUse() const noexcept { return !client_ && ibErrorCode_ == kFileInUseStatus; }

bool EIBError::IsConnectionLost() const noexcept { return !client_ && ibErrorCode_ == kConnectionLostStatus; }

bool EIBError::IsInternalInconsistency() const noexcept {
    return !client_ && ibErrorCode_ == kInternalInconsistencyStatus;
}

bool EIBError::IsBadAttachParameters() const noexcept { return !client_ && ibErrorCode_ == kBadAttachParametersStatus; }

bool EIBError::IsValidationRefusedInUse() const noexcept { return HasStatusCode(kValidationRefusedInUseStatus); }

bool EIBError::IsFileNameNotNameable() const noexcept {
    return client_ && ibErrorCode_ == static_cast<std::int64_t>(TIBClientError::FileNameNotNameable);
}

bool EIBError::IsPermission() const noexcept {
    if (client_) return false;
    for (const StatusArg& arg : status_) {
        if (arg.Kind == isc_arg_gds && Contains(kPermissionStatuses, arg.Value)) return true;
        if (arg.Kind == isc_arg_unix && Contains(kPermissionErrnos, arg.Value)) return true;
    }
    return false;
}

std::string EIBError::StatusText() const {
    if (client_) return "client error " + std::to_string(ibErrorCode_);
    std::string out;
    for (const auto& a : status_) {
        if (!out.empty()) out += ' ';
        if (a.Kind == isc_arg_gds)
            out += std::to_string(a.Value);
        else if (a.Kind == isc_arg_warning)
            out += "warning:" + std::to_string(a.Value);
        else if (a.Kind == isc_arg_number)
            out += "#" + std::to_string(a.Value);
        else if (a.Kind == isc_arg_sql_state)
            out += "SQLSTATE:" + a.Text;
        else if (IsTextArg(a.Kind))
            out += "\"" + platform::DecodeCp932(a.Text).text + "\"";
        else
            out += "(" + std::to_string(a.Kind) + ":" + std::to_string(a.Value) + ")";
    }
    return out;
}

}  // namespace rendo::db::fb

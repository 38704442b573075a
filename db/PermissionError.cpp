#include "db/PermissionError.h"

#include <ibase.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace rendo::db {
namespace {

// The engine's statuses that refuse an operation for want of a right or
// because something is read-only; none of them says anything about the
// file's content.
constexpr std::intptr_t kPermissionStatuses[] = {
    isc_no_priv,                     // no permission for read-write access to database ...
    isc_read_only_field,
    isc_read_only_rel,
    isc_read_only_trans,
    isc_read_only_view,
    isc_login,                       // user name and password are not defined
    isc_ext_readonly_err,            // file is read-only or on a read-only medium
    isc_no_write_user_priv,
    isc_read_only_database,
    isc_adm_task_denied,             // must be SYSDBA or the owner
    isc_insufficient_svc_privileges,
    isc_conf_access_denied,
    isc_lock_dir_access,
};

bool IsPermissionErrno(std::intptr_t value) { return value == EACCES || value == EPERM || value == EROFS; }

}  // namespace

bool IsPermissionError(const fb::EIBError& error) noexcept {
    if (error.IsClientError()) return false;
    for (const fb::EIBError::StatusArg& arg : error.StatusVector()) {
        if (arg.Kind == isc_arg_gds &&
            std::find(std::begin(kPermissionStatuses), std::end(kPermissionStatuses), arg.Value) !=
                std::end(kPermissionStatuses)) {
            return true;
        }
        if (arg.Kind == isc_arg_unix && IsPermissionErrno(arg.Value)) return true;
    }
    return false;
}

}  // namespace rendo::db

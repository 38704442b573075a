// The Win32 side of platform/Trash.h: the recycle bin through the shell's
// file operation.
#include "platform/Trash.h"

#include "platform/win32/Wide.h"

#include <shellapi.h>

#include <string>

namespace rendo::platform {

namespace fs = std::filesystem;

std::error_code MoveToTrash(const fs::path& path) noexcept {
    try {
        // The shell wants a full path (a relative one would not come back
        // from the recycle bin to where it was), with no separator at the
        // end, in a list ended by two nulls.
        std::error_code ec;
        fs::path absolute = detail::TrashSource(path, ec);
        if (ec) return ec;
        std::wstring from = absolute.make_preferred().native();
        from.append(2, L'\0');
        SHFILEOPSTRUCTW op{};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
        const int result = ::SHFileOperationW(&op);
        // The result is one of the shell's own codes, not a system error;
        // what is left behind is what counts.
        if (result != 0 || op.fAnyOperationsAborted) return std::make_error_code(std::errc::io_error);
        if (fs::exists(fs::symlink_status(absolute, ec))) return std::make_error_code(std::errc::io_error);
        return {};
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    } catch (...) {
        return std::make_error_code(std::errc::io_error);
    }
}

}  // namespace rendo::platform

// MoveAcross and TrashSource of platform/Trash.h, the same on every system.
#include "platform/Trash.h"

namespace rendo::platform {

namespace fs = std::filesystem;

namespace {

bool OnAnotherVolume(const std::error_code& ec) {
    if (ec == std::errc::cross_device_link) return true;
#ifdef _WIN32
    constexpr int kNotSameDevice = 17;  // ERROR_NOT_SAME_DEVICE
    return ec.category() == std::system_category() && ec.value() == kNotSameDevice;
#else
    return false;
#endif
}

}  // namespace

void MoveAcross(const fs::path& from, const fs::path& to, std::error_code& ec) {
    ec.clear();
    fs::rename(from, to, ec);
    // Success leaves here too, with ec clear; a failure other than crossing volumes is returned as
    // it is.
    if (!OnAnotherVolume(ec)) return;
    ec.clear();
    // Links are recreated as links, so their targets are not copied.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        std::error_code cleanup;
        fs::remove_all(to, cleanup);
        return;
    }
    // The source goes only after a complete copy. If removing it fails, ec is set while the copy
    // stays.
    fs::remove_all(from, ec);
}

fs::path detail::TrashSource(const fs::path& path, std::error_code& ec) {
    // symlink_status does not follow links, so a dangling link still counts as existing.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return {};
    }
    // Trailing separators are then stripped: "/a/b/" becomes "/a/b", which has a file name.
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return {};
    while (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
    return absolute;
}

}  // namespace rendo::platform

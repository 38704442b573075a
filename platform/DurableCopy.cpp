// ReplaceWithCopy of platform/DurableFiles.h, the same on every system.
#include "platform/DurableFiles.h"

namespace rendo::platform {

namespace fs = std::filesystem;

// Copies to a fresh name in the folder of `to` first, so `to` keeps its old content unless the
// rename succeeds.
std::error_code ReplaceWithCopy(const fs::path& from, const fs::path& to) noexcept {
    try {
        const fs::path temporary = NameBeside(to, ".tmp");
        if (const std::error_code ec = CopyFileDurably(from, temporary)) return ec;
        const std::error_code ec = RenameDurably(temporary, to);
        // CopyFileDurably unlinks its own partial output; only a failed rename leaves the
        // temporary behind.
        if (ec) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
        }
        return ec;
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    }
}

}  // namespace rendo::platform

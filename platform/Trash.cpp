/*
 * Puts a file or folder into the trash below the application data folder: the content goes to
 * files/, and a text file of the same name plus .trashinfo goes to info/ with the encoded origin
 * and the local time. MoveToTrash settles the source and creates both folders first, then looks
 * for a free name, and moves the content last. The source is touched only by that move, so an
 * earlier failure leaves it alone.
 */
#include "platform/Trash.h"

#include "platform/OsCalls.h"
#include "platform/SpecialFolders.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace rendo::platform {

namespace fs = std::filesystem;

namespace {

// Percent-encoding of a path for the trash's information file: every byte
// but the unreserved ones and "/".
std::string UrlEncodePath(const std::string& path) {
    std::string out;
    // Unsigned, so that a byte above 7F is formatted as two digits and not as a widened negative
    // number.
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            // A space gives %20, and the two UTF-8 bytes of é give %C3%A9; three characters and
            // the NUL fill the buffer.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

std::error_code MoveToTrash(const fs::path& path) noexcept {
    try {
        std::error_code ec;
        const fs::path absolute = detail::TrashSource(path, ec);
        if (ec) return ec;
        const std::string name = Utf8FromPath(absolute.filename());

        const fs::path trash = AppDataFolder(false) / "Trash";
        fs::create_directories(trash / "files", ec);
        if (ec) return ec;
        fs::create_directories(trash / "info", ec);
        if (ec) return ec;

        char when[32] = {};
        const std::tm local = LocalTime(std::time(nullptr));
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
        const std::string info =
            "[Trash Info]\nPath=" + UrlEncodePath(Utf8FromPath(absolute)) + "\nDeletionDate=" + when + "\n";

        // The information file is created exclusively first: it reserves the
        // name.
        for (int n = 1; n < 10000; ++n) {
            // For a.txt the names tried are a.txt, a.txt.2, a.txt.3 and so on up to a.txt.9999.
            const std::string entry = n == 1 ? name : name + "." + std::to_string(n);
            const fs::path infoFile = trash / "info" / PathFromUtf8(entry + ".trashinfo");
            const std::error_code created = CreatePrivateFile(infoFile, info);
            if (created == std::errc::file_exists) continue;
            if (created) return created;
            std::error_code ignore;
            // Content can lie in files/ without an information file; the reservation is then given
            // back and the next number tried.
            if (fs::exists(trash / "files" / PathFromUtf8(entry), ignore)) {
                fs::remove(infoFile, ignore);
                continue;
            }
            MoveAcross(absolute, trash / "files" / PathFromUtf8(entry), ec);
            // Without its content the information file would describe an entry that cannot be
            // restored.
            if (ec) fs::remove(infoFile, ignore);
            return ec;
        }
        return std::make_error_code(std::errc::file_exists);
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    } catch (...) {
        return std::make_error_code(std::errc::io_error);
    }
}

}  // namespace rendo::platform

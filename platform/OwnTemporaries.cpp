#include "platform/OwnTemporaries.h"

#include "platform/OsCalls.h"
#include "platform/TerminationSignals.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cctype>
#include <string>
#include <system_error>

namespace rendo::platform {
namespace {

bool IsOwnTemporaryName(std::string_view name, std::string_view fileName) {
    constexpr std::string_view kSuffix = ".tmp";
    const std::string prefix = "." + TemporaryNameBase(fileName) + ".";
    if (name.size() <= prefix.size() + kSuffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix) {
        return false;
    }
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
    if (middle.size() < 6 || middle.size() > 32) return false;
    for (const char c : middle)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
    return true;
}

}  // namespace

std::string TemporaryNameBase(std::string_view fileName) {
#ifdef _WIN32
    return std::string(fileName);
#else
    constexpr std::size_t kMax = 64;
    if (fileName.size() <= kMax) return std::string(fileName);
    std::size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(fileName[cut]) & 0xC0) == 0x80) --cut;
    return std::string(fileName.substr(0, cut));
#endif
}

#ifdef _WIN32
// On Windows the folders these files live in (the user's TEMP, a folder the
// user writes the file to) are guarded by their access lists; a regular file
// that is no link is the user's own work file.
bool RemoveOwnFile(const std::filesystem::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return false;
    }
    return ::DeleteFileW(file.c_str()) != 0;
}
#else
bool RemoveOwnFile(const std::filesystem::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
    return ::unlink(file.c_str()) == 0;
}
#endif

std::size_t RemoveLeftTemporaries(const std::filesystem::path& folder, std::string_view fileName) {
    // Never while another thread writes a file whole (the end on a signal
    // writes the information file): its temporary is not a left one.
    const TTerminationHold hold;
    std::size_t removed = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = Utf8FromPath(it->path().filename());
        if (IsOwnTemporaryName(name, fileName) && RemoveOwnFile(it->path())) ++removed;
    }
    return removed;
}

}  // namespace rendo::platform

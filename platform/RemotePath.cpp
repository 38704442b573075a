/*
 * Works on server paths as plain text, so the local machine's path rules never apply;
 * JoinRemotePath strips the name's leading separators and consults RemoteSeparator when the folder
 * does not already end in one.
 */
#include "platform/RemotePath.h"

namespace rendo::platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDrive(std::string_view s) {
    return s.size() == 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

}  // namespace

char RemoteSeparator(std::string_view folder) {
    // A POSIX path: a backslash there is a character of a name.
    if (!folder.empty() && folder.front() == '/') return '/';
    const std::size_t last = folder.find_last_of("\\/");
    if (last != std::string_view::npos) return folder[last];
    return IsDrive(folder) ? '\\' : '/';
}

std::string JoinRemotePath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    const bool posix = folder.front() == '/';
    const auto separator = [posix](char c) { return posix ? c == '/' : IsSeparator(c); };
    while (!name.empty() && separator(name.front())) name.remove_prefix(1);
    std::string out(folder);
    // "C:" with "a.db" gives "C:\a.db", while "/srv/x\" still gets a "/", since its backslash
    // belongs to the name.
    if (!separator(out.back())) out += RemoteSeparator(folder);
    out.append(name);
    return out;
}

}  // namespace rendo::platform

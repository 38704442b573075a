/*
 * Path and text rules for data-list entries, working on the values passed in without touching disk
 * or database. Both separators are accepted throughout, and trailing ones are stripped before
 * paths are compared or their last segment is taken.
 */
#include "datasel/DataListRec.h"

#include <charconv>
#include <cstdio>

#include "datasel/DataselMessages.h"
#include "platform/RemotePath.h"

namespace rendo::datasel {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Stripping first keeps "a/b/" from giving an empty name; it gives "b".
std::string LastSegment(std::string_view path) {
    const std::string trimmed = WithoutTrailingSeparator(path);
    const auto pos = trimmed.find_last_of("/\\");
    return pos == std::string::npos ? trimmed : trimmed.substr(pos + 1);
}

std::string FourDigits(std::int32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.4d", n);
    return buf;
}

}  // namespace

std::string_view StatusText(std::int32_t status) noexcept {
    constexpr auto count = static_cast<std::int32_t>(std::size(msg::kStatusTexts));
    return status >= 0 && status < count ? msg::kStatusTexts[status] : msg::kStatusUnknown;
}

std::string WithoutTrailingSeparator(std::string_view path) {
    std::string s(path);
    // "/" and "C:\" name a root; stripping would make them relative.
    while (s.size() > 1 && IsSeparator(s.back()) && !(s.size() == 3 && s[1] == ':')) s.pop_back();
    return s;
}

std::vector<std::string> PathSegments(std::string_view path) {
    std::vector<std::string> segments;
    std::string current;
    // The last segment is added after the loop, so an empty path gives one empty segment and "a/"
    // gives "a" and "".
    for (const char c : path) {
        if (IsSeparator(c)) {
            segments.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    segments.push_back(std::move(current));
    return segments;
}

// The number must fill the text: "12" gives 12, while "12a", "+5", an empty text or a value too
// large for 32 bits gives 0.
std::int32_t WholeNumberOr0(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

// GASSAN and REC must be set beforehand. For REC 7 with PASNAME ending in "/02", a working copy
// opens folder "0007" under localDataDir, and a member opens "02" inside that.
void ComputeLocalPath(TDataListRec& rec, std::string_view localDataDir) {
    rec.LocalPath = WithoutTrailingSeparator(rec.PASNAME);
    if (rec.NETDRIVE != 1 || rec.PASNAME.empty()) {
        rec.NETDRIVE = 0;
        return;
    }
    std::string registered = std::move(rec.LocalPath);
    const std::string slot = platform::JoinRemotePath(localDataDir, FourDigits(rec.REC));
    rec.LocalPath = rec.IsMember() ? platform::JoinRemotePath(slot, LastSegment(rec.PASNAME)) : slot;
    // Compared with the stripped path, so a trailing separator in PASNAME does not hide a match.
    if (rec.LocalPath == registered) rec.NETDRIVE = 0;
}

std::string MemberDispName(int position, std::string_view enttext) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%.2d ", position);
    return prefix + std::string(enttext);
}

}  // namespace rendo::datasel

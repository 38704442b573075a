// Windows: the connection's parameters say that file names are UTF-8, and
// the engine keeps its lock files itself; nothing to prepare. The engine
// turns that UTF-8 name into the ANSI code page of the process (CP_ACP)
// before it opens the file, and fails on a character the code page gives
// only as its default character.
#include "db/fb/ClientEnvironment.h"

#include <windows.h>
// The system's FormatMessage macro would rename rendo::db::fb::FormatMessage.
#undef FormatMessage

#include <algorithm>
#include <string>
#include <vector>

#include "db/fb/FbMessages.h"
#include "db/fb/FbText.h"
#include "platform/Cp932.h"
#include "platform/Text.h"

namespace rendo::db::fb {

namespace {

// The message names the first few characters, and says when there are more.
constexpr std::size_t kCharactersShown = 5;

// Whether `codePage` holds the character (its UTF-16 units) as itself: not
// as the default character, and not as a look-alike (a best fit, which would
// name another file).
bool CodePageHolds(unsigned codePage, const wchar_t* units, int count) {
    BOOL usedDefault = FALSE;
    char bytes[16];
    const int n = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units, count, bytes, sizeof bytes, nullptr,
                                        &usedDefault);
    return n > 0 && !usedDefault;
}

}  // namespace

void PrepareClientEnvironment(bool) {}

std::string FileNameProblemInCodePage(std::string_view path, unsigned codePage) {
    if (!platform::IsValidUtf8(path)) return FormatMessage(msg::kFileNameNotUtf8, platform::EscapeInvalidUtf8(path));
    // The UTF-8 code page takes no best-fit flag, and holds every character.
    if (codePage == CP_UTF8) return {};
    std::vector<char32_t> outside;
    std::string shown;
    for (std::string_view rest = path; !rest.empty();) {
        const platform::Utf8Char c = platform::DecodeUtf8(rest);
        const std::string_view character = rest.substr(0, c.length);
        rest.remove_prefix(c.length);
        wchar_t units[2];
        int count = 1;
        if (c.codePoint < 0x10000) {
            units[0] = static_cast<wchar_t>(c.codePoint);
        } else {
            const char32_t v = c.codePoint - 0x10000;
            units[0] = static_cast<wchar_t>(0xD800 + (v >> 10));
            units[1] = static_cast<wchar_t>(0xDC00 + (v & 0x3FF));
            count = 2;
        }
        if (CodePageHolds(codePage, units, count)) continue;
        if (std::find(outside.begin(), outside.end(), c.codePoint) != outside.end()) continue;
        outside.push_back(c.codePoint);
        if (outside.size() <= kCharactersShown) shown += "「" + std::string(character) + "」";
    }
    if (outside.empty()) return {};
    if (outside.size() > kCharactersShown) shown += msg::kMoreCharacters;
    const std::string page = std::to_string(codePage);
    return FormatMessage(msg::kFileNameOutsideCodePage, {page, shown, path});
}

std::string EngineFileNameProblem(std::string_view path) { return FileNameProblemInCodePage(path, ::GetACP()); }

}  // namespace rendo::db::fb

/*
 * Holds an ini file as a list of lines, each with its original bytes, its decoded text and its
 * parsed name and value, so that an edit touches single lines and the others go back byte for
 * byte. The constructor reads the file, settles the encoding, cuts the bytes into lines and lets
 * Parse classify them. Lookups walk that list afresh, and the indexes they return go stale once
 * lines are inserted or erased. Changes alter the list and set dirty_; UpdateFile then encodes the
 * edited lines, hands the complete bytes to ReplaceFile and clears the marks after it succeeds.
 */
#include "platform/IniFile.h"
#include "platform/SystemErrorText.h"

#include "platform/Cp932.h"
#include "platform/PlatformMessages.h"
#include "platform/ReplaceFile.h"
#include "platform/Text.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <system_error>
#ifdef _WIN32
#include <windows.h>
// The system's ReplaceFile macro would rename rendo::platform::ReplaceFile.
#undef ReplaceFile
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rendo::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t npos = std::string::npos;
// Blanks around names and values: space, TAB, VT and FF.
constexpr std::string_view kIniBlanks = " \t\v\f";

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Strips one pair of quotes and no more, which StoredValue depends on. A lone quote character is
// shorter than two and stays as it is.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// The stored form of a value: quoted when reading would otherwise change it.
std::string StoredValue(std::string_view value) {
    const bool edgeBlank =
        !value.empty() && (IsBlankChar(value.front(), kIniBlanks) || IsBlankChar(value.back(), kIniBlanks));
    // A value that itself looks quoted gets a second pair: "a" is stored as ""a"", and Unquote
    // takes off the outer pair, giving "a" again. An unmatched quote needs none, as Unquote leaves
    // it alone.
    const bool quoted = value.size() >= 2 && IsQuote(value.front()) && value.front() == value.back();
    if (edgeBlank || quoted) return "\"" + std::string(value) + "\"";
    return std::string(value);
}

// Builds the exception with the message "<text> <path> (<detail>)", leaving out the brackets when
// there is no detail; the caller throws it.
EIniFileError Error(std::string_view text, const fs::path& path, std::string_view detail = {}) {
    std::string what(text);
    what += " ";
    what += path.string();
    if (!detail.empty()) {
        what += " (";
        what += detail;
        what += ")";
    }
    return EIniFileError(what);
}

EIniFileError NameError(std::string_view text, std::string_view name) {
    return EIniFileError(std::string(text) + " \"" + std::string(name) + "\"");
}

// The length 3 is given because a string_view made from the literal alone would end before the
// NUL.
bool HasLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != npos; }

void CheckSectionName(std::string_view section) {
    const std::string_view name = Trim(section, kIniBlanks);
    // Parse ends a section name at the first ']', so a name holding one would read back cut short.
    if (name.empty() || HasLineBreakOrNul(name) || name.find(']') != npos) {
        throw NameError(msg::kIniBadSection, section);
    }
}

void CheckKeyName(std::string_view key) {
    const std::string_view name = Trim(key, kIniBlanks);
    // Parse splits at the first '=' and takes a leading '[' or ';' for a header or a comment, so
    // such a key could not be found again once written. The test is on the trimmed name, since
    // Parse trims as well.
    if (name.empty() || HasLineBreakOrNul(name) || name.find('=') != npos || name.front() == '[' ||
        name.front() == ';') {
        throw NameError(msg::kIniBadKey, key);
    }
}

void CheckValue(std::string_view key, std::string_view value) {
    if (HasLineBreakOrNul(value)) {
        throw NameError(msg::kIniBadValue, key);
    }
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one
// (overlong forms, surrogates and values above U+10FFFF are not).
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
    // Bytes are compared as unsigned, since plain char may be signed and would make 0xE3 negative.
    // The index i must lie inside s.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t len = 0;
    // Bounds of the second byte, narrowed below for the lead bytes where the full range would
    // admit a forbidden value: E0 80 80 is overlong, ED A0 80 is the surrogate U+D800, and F4 90
    // 80 80 would be U+110000.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c == 0xE0) {
        len = 3;
        lo = 0xA0;
    } else if (c == 0xED) {
        len = 3;
        hi = 0x9F;
    } else if (c >= 0xE1 && c <= 0xEF)
        len = 3;
    else if (c == 0xF0) {
        len = 4;
        lo = 0x90;
    } else if (c == 0xF4) {
        len = 4;
        hi = 0x8F;
    } else if (c >= 0xF1 && c <= 0xF3)
        len = 4;
    else
        return 0;
    // A sequence cut off by the end of the text counts as malformed; this test also keeps the
    // reads below within s.
    if (i + len > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < len; ++k) {
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    }
    return len;
}

// UTF-8 text with every byte that is not part of a well-formed sequence
// replaced by U+FFFD; `invalid` counts them.
std::string SanitizeUtf8(std::string_view s, std::size_t& invalid) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = Utf8SequenceAt(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++invalid;
            // One byte is skipped per replacement, so a three-byte character cut to E3 81 gives
            // two U+FFFD and counts as two. The count is added to `invalid`, not reset, which lets
            // the constructor sum it over the lines.
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

bool IsPlainAscii(std::string_view s) {
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The whole file; nothing when it does not exist. Opened without blocking
// and checked before any read, so that a FIFO or a device in the file's
// place is refused instead of hanging the program.
EIniFileError TooLarge(const fs::path& path) {
    return Error(msg::kIniTooLarge, path, std::to_string(kMaxIniFileBytes / 1024) + " KB");
}

#ifdef _WIN32
std::optional<std::string> ReadWholeFile(const fs::path& path) {
    // All three sharing modes are granted, so another program may write, rename or delete the file
    // while it is being read here.
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // The error code is taken first, as the is_directory call below may overwrite the thread's
        // last error.
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        std::error_code ec;
        // CreateFileW without backup semantics does not open a folder, so a folder arrives here as
        // a failed open and is told apart for a clearer message.
        if (fs::is_directory(path, ec)) throw Error(msg::kIniIsFolder, path);
        throw Error(msg::kIniCannotRead, path, std::system_category().message(static_cast<int>(error)));
    }
    // Closes the handle on the normal return and on each throw below.
    struct Closer {
        HANDLE h;
        ~Closer() { ::CloseHandle(h); }
    } closer{h};
    if (::GetFileType(h) != FILE_TYPE_DISK) throw Error(msg::kIniNotRegular, path);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
            throw Error(msg::kIniCannotRead, path, std::system_category().message(static_cast<int>(::GetLastError())));
        }
        if (n == 0) break;
        bytes.append(buffer, n);
        // Tested after each block, so at most one buffer of 64 KB is held beyond the limit.
        if (bytes.size() > kMaxIniFileBytes) throw TooLarge(path);
    }
    return bytes;
}
#else
std::optional<std::string> ReadWholeFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is the one failure reported as "no file"; other errors throw, so that an
        // unreadable file is not taken for an empty one.
        if (errno == ENOENT) return std::nullopt;
        throw Error(errno == EISDIR ? msg::kIniIsFolder : msg::kIniCannotRead, path, SystemErrorText(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // The open descriptor is examined rather than the path, so the answer holds for the very file
    // that is read below, even if the name is given to another meanwhile.
    if (::fstat(fd, &st) != 0) throw Error(msg::kIniCannotRead, path, SystemErrorText(errno));
    // Opening a folder read-only succeeds on POSIX, so it has to be recognised here.
    if (S_ISDIR(st.st_mode)) throw Error(msg::kIniIsFolder, path);
    if (!S_ISREG(st.st_mode)) throw Error(msg::kIniNotRegular, path);
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxIniFileBytes) throw TooLarge(path);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal arriving before any data was read is no failure; the read is repeated.
            if (errno == EINTR) continue;
            throw Error(msg::kIniCannotRead, path, SystemErrorText(errno));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > kMaxIniFileBytes) throw TooLarge(path);  // grown while read
    }
    return bytes;
}
#endif

// The path as UTF-8 (on Windows paths are wide-character).
std::string PathText(const fs::path& path) {
    // In C++20 u8string yields char8_t, which does not convert to std::string, hence the copy unit
    // by unit.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// One log line per file; the lines themselves keep their bytes (see UpdateFile).
void WarnUndecodable(const fs::path& path, std::size_t count) {
    // The message is a string_view, which need not end in NUL, so its length goes along as the
    // precision, and printf wants that as an int.
    std::fprintf(stderr, "rendo: %.*s: %s: %zu\n", static_cast<int>(msg::kIniUndecodable.size()),
                 msg::kIniUndecodable.data(), PathText(path).c_str(), count);
}

}  // namespace

TIniFile::TIniFile(std::filesystem::path path) : path_(std::move(path)) {
    std::optional<std::string> read = ReadWholeFile(path_);
    // A missing file leaves the member defaults: no lines, CP932, CR LF, and dirty_ false, so that
    // UpdateFile creates nothing until something is set.
    if (!read) return;
    const std::string bytes = std::move(*read);
    std::string_view body(bytes);
    // The mark is cut off, or it would become part of the first line and hide a section header
    // there; bom_ makes UpdateFile put it back.
    if (body.substr(0, kBom.size()) == kBom) {
        bom_ = true;
        body.remove_prefix(kBom.size());
    }
    // A BOM settles UTF-8 even if some bytes are malformed. Without one, a single malformed
    // sequence decides for CP932: a file whose first non-ASCII byte is 83 fails at once, as 83
    // cannot begin a UTF-8 character. Plain ASCII skips the test and keeps utf8_ false.
    if (bom_) {
        utf8_ = true;
    } else if (!IsPlainAscii(body)) {
        std::size_t invalid = 0;
        std::size_t i = 0;
        while (i < body.size() && invalid == 0) {
            const std::size_t n = Utf8SequenceAt(body, i);
            // With n at 0 the index stands still, but the raised count ends the loop.
            if (n == 0) ++invalid;
            i += n;
        }
        utf8_ = invalid == 0;
    }

    // CR and LF are never part of a CP932 or UTF-8 multi-byte character, so
    // the raw bytes can be cut into lines before decoding.
    std::size_t start = 0;
    bool eolSeen = false;
    while (start < body.size()) {
        std::size_t end = body.find_first_of("\r\n", start);
        std::string eol;
        std::size_t next = body.size();
        // The last line has no line end: its eol stays empty and next is the size of the body,
        // which ends the loop. For "a\r\nb" the first pass gives "a" with CR LF and next 3, the
        // second gives "b" with next 4.
        if (end == npos) {
            end = body.size();
        } else if (body[end] == '\r' && end + 1 < body.size() && body[end + 1] == '\n') {
            eol = "\r\n";
            next = end + 2;
        } else {
            eol = std::string(1, body[end]);
            next = end + 1;
        }
        // The first line end found becomes the one for added lines, even in a file that mixes
        // several.
        if (!eolSeen && !eol.empty()) {
            eol_ = eol;
            eolSeen = true;
        }
        const std::string_view raw = body.substr(start, end - start);
        std::string text;
        if (utf8_) {
            text = SanitizeUtf8(raw, invalidBytes_);
        } else {
            DecodeResult decoded = DecodeCp932(raw);
            invalidBytes_ += decoded.invalidBytes;
            text = std::move(decoded.text);
        }
        Line line = MakeLine(std::move(text), std::move(eol));
        // MakeLine marks its line as edited, so the raw bytes are stored and the mark is cleared
        // here; otherwise UpdateFile would encode the decoded text, U+FFFD included, in place of
        // the bytes read.
        line.raw = std::string(raw);
        line.edited = false;
        lines_.push_back(std::move(line));
        start = next;
    }

    if (invalidBytes_ > 0) {
        WarnUndecodable(path_, invalidBytes_);
    }
}

// Makes a line that has no raw bytes yet. Marked as edited, it is encoded from its text by
// UpdateFile; its name and value come from Parse, so lookups find it at once.
TIniFile::Line TIniFile::MakeLine(std::string text, std::string eol) {
    Line line;
    line.text = std::move(text);
    line.eol = std::move(eol);
    line.edited = true;
    Parse(line);
    return line;
}

// Sets kind, name and value from the text alone, so it must run again after each change of text.
// Old results are cleared first, because the early returns leave a line as Other.
void TIniFile::Parse(Line& line) {
    line.kind = LineKind::Other;
    line.name.clear();
    line.value.clear();
    const std::string_view t = Trim(line.text, kIniBlanks);
    if (t.empty() || t.front() == ';') return;
    if (t.front() == '[') {
        // The first ']' closes the name and whatever follows it is ignored. A line with '[' but no
        // ']' is Other, even if it contains '='.
        const std::size_t close = t.find(']');
        if (close == npos) return;
        line.kind = LineKind::Section;
        line.name = std::string(Trim(t.substr(1, close - 1), kIniBlanks));
        return;
    }
    // The first '=' separates, so "a=b=c" is the key "a" with the value "b=c".
    const std::size_t eq = t.find('=');
    if (eq == npos) return;
    line.kind = LineKind::Key;
    line.name = std::string(Trim(t.substr(0, eq), kIniBlanks));
    line.value = std::string(Unquote(Trim(t.substr(eq + 1), kIniBlanks)));
}

std::size_t TIniFile::FindSection(std::string_view section) const {
    const std::string_view name = Trim(section, kIniBlanks);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == LineKind::Section && EqualsIgnoringAsciiCase(lines_[i].name, name)) return i;
    }
    return npos;
}

// Index just past the section's last line: the next header or the end of the list. Comments and
// blank lines before that header therefore belong to this section.
std::size_t TIniFile::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != LineKind::Section) ++i;
    return i;
}

// Accepts npos as header, so that the result of FindSection can be passed straight in. Keys above
// the first header belong to no section and are not found.
std::size_t TIniFile::FindKey(std::size_t header, std::string_view key) const {
    if (header == npos) return npos;
    const std::string_view name = Trim(key, kIniBlanks);
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Key && EqualsIgnoringAsciiCase(lines_[i].name, name)) return i;
    }
    return npos;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    const std::size_t i = FindKey(FindSection(section), key);
    // The default stands for a missing key only; a key present with nothing after '=' reads as an
    // empty string.
    return i == npos ? std::string(def) : lines_[i].value;
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
    const std::size_t i = FindKey(FindSection(section), key);
    if (i == npos) return def;
    std::string_view v = Trim(lines_[i].value, kIniBlanks);
    bool negative = false;
    if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    // The sign is already removed, and from_chars would accept a '-' of its own, so a digit is
    // demanded here: "+-5" gives the default.
    if (v.empty() || v.front() < '0' || v.front() > '9') return def;
    std::int64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), magnitude);
    // The number must fill the whole value, so "12px" gives the default, as does one too large for
    // 64 bits.
    if (ec != std::errc() || end != v.data() + v.size()) return def;
    // Working in 64 bits lets "-2147483648" through: its magnitude 2147483648 does not fit in 32
    // bits, but the negated number does.
    const std::int64_t n = negative ? -magnitude : magnitude;
    if (n < INT32_MIN || n > INT32_MAX) return def;
    return static_cast<std::int32_t>(n);
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) != npos; }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindKey(FindSection(section), key) != npos;
}

std::vector<std::string> TIniFile::ReadSections() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        if (line.kind != LineKind::Section) continue;
        bool seen = false;
        // Repeated headers are listed once, in the spelling of the first, which is the one
        // FindSection reaches.
        for (const std::string& n : names) seen = seen || EqualsIgnoringAsciiCase(n, line.name);
        if (!seen) names.push_back(line.name);
    }
    return names;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    const std::size_t header = FindSection(section);
    if (header == npos) return keys;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind != LineKind::Key) continue;
        bool seen = false;
        for (const std::string& k : keys) seen = seen || EqualsIgnoringAsciiCase(k, lines_[i].name);
        if (!seen) keys.push_back(lines_[i].name);
    }
    return keys;
}

std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> values;
    const std::size_t header = FindSection(section);
    if (header == npos) return values;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Key) values.emplace_back(lines_[i].name, lines_[i].value);
    }
    return values;
}

// To be called before a line is added at the end of the list; without a line end the new text
// would run on in the old last line.
void TIniFile::EnsureLastLineEnded() {
    if (!lines_.empty() && lines_.back().eol.empty()) {
        // Only the line end is added; the line's own bytes stay as they were.
        lines_.back().eol = eol_;
    }
}

std::size_t TIniFile::AppendSection(std::string_view section) {
    EnsureLastLineEnded();
    // Sets the new section apart with a blank line, unless the file is empty or already ends in
    // one.
    if (!lines_.empty() && !Trim(lines_.back().text, kIniBlanks).empty()) {
        lines_.push_back(MakeLine(std::string(), eol_));
    }
    lines_.push_back(MakeLine("[" + std::string(Trim(section, kIniBlanks)) + "]", eol_));
    dirty_ = true;
    // The index of the new header, which callers use in place of a failed FindSection.
    return lines_.size() - 1;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // The checks come before any change, so a refused name or value leaves the list and dirty_
    // alone.
    CheckSectionName(section);
    CheckKeyName(key);
    CheckValue(key, value);

    std::size_t header = FindSection(section);
    const std::size_t at = FindKey(header, key);
    if (at != npos) {
        Line& line = lines_[at];
        // Setting the value already held changes nothing: the line keeps its bytes and spacing,
        // and no write becomes due.
        if (line.value == value) return;
        // The key keeps the spelling it has in the file, not that of the argument; blanks around
        // the name and '=' are dropped.
        line.text = line.name + "=" + StoredValue(value);
        line.edited = true;
        Parse(line);
        dirty_ = true;
        return;
    }

    if (header == npos) header = AppendSection(section);
    // A new key goes after the last key of the section, so that blank lines
    // and comments that lead into the next section stay where they are.
    std::size_t insertAt = header + 1;
    // For "[A]", "x=1", "; note", "", "[B]" the end is 4 and insertAt becomes 2, so the new key
    // stands above the note. In a section without keys it goes right below the header.
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind == LineKind::Key) insertAt = i + 1;
    }
    if (insertAt == lines_.size()) EnsureLastLineEnded();
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  MakeLine(std::string(Trim(key, kIniBlanks)) + "=" + StoredValue(value), eol_));
    dirty_ = true;
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    const std::size_t header = FindSection(section);
    if (header == npos) return;
    const std::string_view name = Trim(key, kIniBlanks);
    std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end;) {
        if (lines_[i].kind == LineKind::Key && EqualsIgnoringAsciiCase(lines_[i].name, name)) {
            // The following line moves to index i, so i is not advanced and the end moves up by
            // one; this also catches neighbouring duplicates.
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            --end;
            dirty_ = true;
        } else {
            ++i;
        }
    }
}

void TIniFile::EraseSection(std::string_view section) {
    // The search is repeated after each removal, because the erased lines shift the indexes behind
    // them.
    for (std::size_t header = FindSection(section); header != npos; header = FindSection(section)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
        dirty_ = true;
    }
}

void TIniFile::ReplaceSection(std::string_view section,
                              const std::vector<std::pair<std::string, std::string>>& values) {
    // Everything is checked up front, so that a bad pair late in the list cannot leave the section
    // half replaced.
    CheckSectionName(section);
    for (const auto& [key, value] : values) {
        CheckKeyName(key);
        CheckValue(key, value);
    }

    std::size_t header = FindSection(section);
    if (header == npos) {
        header = AppendSection(section);
    } else {
        const std::string_view name = Trim(section, kIniBlanks);
        // Goes backwards, so that erasing a later section does not shift the indexes still to be
        // visited. It stops after the first header, whose own index stays valid.
        for (std::size_t i = lines_.size(); i-- > header + 1;) {
            if (lines_[i].kind == LineKind::Section && EqualsIgnoringAsciiCase(lines_[i].name, name)) {
                lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i),
                             lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(i)));
            }
        }
        // Blank lines at the end of the body separate it from the next
        // section and stay.
        std::size_t bodyEnd = SectionEnd(header);
        while (bodyEnd > header + 1 && Trim(lines_[bodyEnd - 1].text, kIniBlanks).empty()) --bodyEnd;
        // With "[A]", "x=1", "", "[B]" bodyEnd is 2: the key goes, and the new pairs land at index
        // 1, above the blank line.
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header + 1),
                     lines_.begin() + static_cast<std::ptrdiff_t>(bodyEnd));
        dirty_ = true;
    }

    std::size_t insertAt = header + 1;
    if (insertAt == lines_.size() && !values.empty()) EnsureLastLineEnded();
    std::vector<Line> added;
    added.reserve(values.size());
    for (const auto& [key, value] : values) {
        added.push_back(MakeLine(std::string(Trim(key, kIniBlanks)) + "=" + StoredValue(value), eol_));
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    dirty_ = true;
}

void TIniFile::SaveAs(std::filesystem::path path) {
    path_ = std::move(path);
    // Forces the write, since UpdateFile returns at once when nothing was changed.
    dirty_ = true;
    UpdateFile();
}

void TIniFile::UpdateFile() {
    if (!dirty_) return;

    std::string bytes;
    if (bom_) bytes.append(kBom);
    // The encoded bytes are kept apart until the file is written, so that a throw on the way
    // leaves the lines as they were.
    std::vector<std::string> encoded(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (!line.edited) {
            // Unedited lines bypass the encoder, so bytes that did not decode go back unchanged
            // and cannot cause the unmappable error.
            bytes.append(line.raw);
        } else if (utf8_) {
            encoded[i] = line.text;
            bytes.append(line.text);
        } else {
            EncodeResult e = EncodeCp932(line.text);
            // Thrown while the bytes are still being gathered, before ReplaceFile is called.
            if (e.unmappable > 0) {
                throw Error(msg::kIniUnmappable, path_, line.text);
            }
            encoded[i] = std::move(e.bytes);
            bytes.append(encoded[i]);
        }
        bytes.append(line.eol);
    }

    try {
        // Receives the complete contents; its exception is turned into EIniFileError, so callers
        // have one type to catch.
        ReplaceFile(path_, bytes);
    } catch (const EReplaceFileError& e) {
        throw Error(msg::kIniCannotWrite, path_, e.what());
    }

    // Reached after a successful write: the bytes just written become each line's raw form. After
    // a failure the edited marks and dirty_ remain, so a later UpdateFile tries again with the
    // same changes.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].edited) {
            lines_[i].raw = std::move(encoded[i]);
            lines_[i].edited = false;
        }
    }
    dirty_ = false;
}

}  // namespace rendo::platform

#pragma once
// Profile (ini) files with the semantics of the product line's platform:
// section and key names compare case-insensitively (ASCII letters) and are
// trimmed, values are trimmed, and a value enclosed in a matching pair of
// double or single quotes reads without them; a missing key reads as the given
// default (usually empty), and of duplicate keys in a section the first one
// wins (of duplicate sections, the first one is the one read and written).
// Comments (';') and any line that is neither a section header nor key=value
// are kept untouched on write.
//
// Encoding: the file is read as UTF-8 when it starts with a BOM, or when its
// bytes are valid UTF-8 and not plain ASCII; otherwise as CP932 (plain ASCII
// reads the same either way, and the product line's files are CP932, so new
// text written into such a file is CP932). It is written back in the encoding
// it was read in; a new file is written as CP932. Bytes that do not decode
// become U+FFFD, are counted (InvalidBytes) and reported once per file with
// a warning line on stderr; a line that is not edited is written back byte
// for byte, so such bytes survive a write of some other key.
//
// Line ends: each line keeps its own (CR LF, LF or CR); added lines take the
// file's first line end, CR LF in a new file. Writes replace the file
// atomically (temporary file in the same folder, then rename).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rendo::platform {

// A file larger than this is refused with its name (EIniFileError) before it
// is read: the information and settings files are a few kilobytes, and one
// grown by a fault must not take the memory of the machine.
inline constexpr std::uintmax_t kMaxIniFileBytes = 1024 * 1024;

class EIniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    // Loads the file when it exists; a missing file is an empty one.
    // Throws EIniFileError when an existing file cannot be read or is larger
    // than kMaxIniFileBytes.
    explicit TIniFile(std::filesystem::path path);

    const std::filesystem::path& Path() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def = {}) const;
    // Whole decimal number (optional sign, surrounding blanks); `def` when the
    // key is missing or its value is not such a number or out of range.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Section names in file order.
    std::vector<std::string> ReadSections() const;
    // Key names of a section in file order (first of duplicates only).
    std::vector<std::string> ReadSection(std::string_view section) const;
    // The key=value pairs of a section in file order, as read (duplicates
    // included, so that writing them back with ReplaceSection changes nothing).
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;

    // Changes in memory; UpdateFile writes them. The set/erase calls keep
    // every other line of the file as it was. A value with blanks at either
    // end, or one that is itself quoted, is stored in double quotes so that it
    // reads back exactly.
    // WriteString, WriteInteger and ReplaceSection throw EIniFileError when a
    // name or value cannot be held by one ini line: a line break or NUL
    // anywhere, '=' in a key or a key starting with '[' or ';', ']' in a
    // section name, an empty name. Nothing is changed then.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    // Removes every occurrence of the key in the section.
    void DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all its lines.
    void EraseSection(std::string_view section);
    // Makes `values` the whole content of the section: the first section of
    // that name keeps its place and header, its keys and comments are
    // replaced, later sections of the same name are removed; a missing section
    // is added at the end.
    void ReplaceSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values);

    // Writes the file atomically when something was changed. Throws
    // EIniFileError on failure, also when the file is CP932 and a written text
    // holds a character CP932 cannot (the old file is then untouched).
    void UpdateFile();
    // Writes the whole file atomically to `path`, changed or not, and makes
    // it the file's path from then on (a file read in one folder written
    // into another). Throws EIniFileError as UpdateFile.
    void SaveAs(std::filesystem::path path);

    // Bytes of the file that did not decode and read as U+FFFD.
    std::size_t InvalidBytes() const { return invalidBytes_; }
    // True when the file is (or will be) written as UTF-8.
    bool IsUtf8() const { return utf8_; }

private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        std::string raw;   // bytes as read, without the line end
        std::string text;  // UTF-8
        std::string eol;   // "\r\n", "\n", "\r", or "" for a last line without one
        LineKind kind = LineKind::Other;
        std::string name;   // section or key name, trimmed
        std::string value;  // key value, trimmed and unquoted
        bool edited = false;
    };

    static Line MakeLine(std::string text, std::string eol);
    static void Parse(Line& line);
    std::size_t FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, std::string_view key) const;
    std::size_t AppendSection(std::string_view section);
    void EnsureLastLineEnded();

    std::filesystem::path path_;
    bool utf8_ = false;
    bool bom_ = false;
    bool dirty_ = false;
    std::size_t invalidBytes_ = 0;
    std::string eol_ = "\r\n";
    std::vector<Line> lines_;
};

}  // namespace rendo::platform

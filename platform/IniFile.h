#pragma once
// Profile (ini) files with the semantics of the product line's platform:
// section and key names compare case-insensitively, values are trimmed,
// a missing key reads as the given default (usually empty), and of duplicate
// keys in a section the first one wins. Comments (';') and any line that is
// neither a section header nor key=value are kept untouched on write.
//
// Encoding: the file is read as UTF-8 when its bytes are valid UTF-8 (with or
// without a BOM), otherwise as CP932; it is written back in the encoding it
// was read in; a new file is written as CP932. Writes replace the file
// atomically (temporary file in the same folder, then rename).

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rendo::platform {

class EIniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    // Loads the file when it exists; a missing file is an empty one.
    // Throws EIniFileError when an existing file cannot be read.
    explicit TIniFile(std::filesystem::path path);

    const std::filesystem::path& Path() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def = {}) const;
    // Whole decimal number (optional sign, surrounding blanks); `def` when the
    // key is missing or its value is not such a number or out of range.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t def) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Section names in file order.
    std::vector<std::string> ReadSections() const;
    // Key names of a section in file order (first of duplicates only).
    std::vector<std::string> ReadSection(std::string_view section) const;
    // The key=value pairs of a section in file order, as read.
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;

    // Changes in memory; UpdateFile writes them. The set/erase calls keep
    // every other line of the file as it was.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

    // Writes the file atomically. Throws EIniFileError on failure (the old
    // file is then untouched).
    void UpdateFile();

private:
    std::filesystem::path path_;
    bool utf8_ = false;
    bool bom_ = false;
    std::string eol_ = "\r\n";
    std::vector<std::string> lines_;  // UTF-8, without line ends
};

}  // namespace rendo::platform

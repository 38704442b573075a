#pragma once
// One-shot ini operations: each opens the file, does one thing and, when it
// changes something, writes the file back atomically before returning (so no
// pause before another program reads it is needed).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rendo::db {

// Writes `value` to section/key, or removes the key when `deleteKey` is true
// (`value` is then ignored).
// Throws platform::EIniFileError when the file cannot be read or written or
// a name or value cannot be held by an ini line.
void WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key, bool deleteKey,
                   std::string_view value);

// The section's "key=value" lines in file order (duplicate keys included);
// empty when the file or the section is missing.
// Throws platform::EIniFileError when an existing file cannot be read.
std::vector<std::string> ReadIniSection(const std::filesystem::path& file, std::string_view section);

// Makes `lines` the whole content of the section (see TIniFile::ReplaceSection).
// Each line is "key=value": the key is trimmed, the value is everything after
// the first '=' exactly, so the lines of ReadIniSection come back unchanged.
// Blank lines are skipped.
// Throws platform::EIniFileError when a line is not key=value, a name or value
// cannot be held by an ini line, or the file cannot be read or written; the
// file is then unchanged.
void WriteIniSection(const std::filesystem::path& file, std::string_view section,
                     const std::vector<std::string>& lines);

}  // namespace rendo::db

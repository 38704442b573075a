/*
 * Each function builds its own TIniFile for the given path and keeps nothing between calls, so two
 * calls are never one atomic change. The writers call UpdateFile last, after every step that can
 * reject the input.
 */
#include "db/IniHelpers.h"

#include "platform/IniFile.h"
#include "platform/PlatformMessages.h"

#include <utility>

namespace rendo::db {

using platform::EIniFileError;
using platform::TIniFile;

void WriteIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key, bool deleteKey,
                   std::string_view value) {
    TIniFile ini(file);
    if (deleteKey) {
        ini.DeleteKey(section, key);
    } else {
        ini.WriteString(section, key, value);
    }
    ini.UpdateFile();
}

std::vector<std::string> ReadIniSection(const std::filesystem::path& file, std::string_view section) {
    const TIniFile ini(file);
    std::vector<std::string> lines;
    for (const auto& [key, value] : ini.ReadSectionValues(section)) {
        lines.push_back(key + "=" + value);
    }
    return lines;
}

void WriteIniSection(const std::filesystem::path& file, std::string_view section,
                     const std::vector<std::string>& lines) {
    // All lines are split before the file is opened, so a bad line throws with nothing touched.
    std::vector<std::pair<std::string, std::string>> values;
    for (const std::string& line : lines) {
        // Only blanks and tabs make a line blank; any other text without '=' throws below.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            throw EIniFileError(std::string(platform::msg::kIniBadSectionLine) + " \"" + line + "\"");
        }
        // "A=b=c" gives key "A" and value "b=c"; "A=" gives an empty value.
        values.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    TIniFile ini(file);
    ini.ReplaceSection(section, values);
    ini.UpdateFile();
}

}  // namespace rendo::db

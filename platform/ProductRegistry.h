#pragma once
// The record of installed products. On Windows it is the machine registry
// hive itself (win32/ProductRegistry.cpp): HKEY_LOCAL_MACHINE, read in the
// 32-bit view first (where the product, a 32-bit program, writes it) and in
// the 64-bit view when the key is not there; DefaultFile() is empty there
// and the file argument is not used. Elsewhere it is the stand-in below.
//
// It is the ini file <machine-wide application data>/registry.ini. Each
// section is one key, named by its path below the hive without the leading
// backslash, and holds that key's values:
//
//   [SOFTWARE\NORVETA\QUORVELZAIMU09]
//   Product=クオーベル財務
//   Version=9.1.0
//
// A key exists when it has a section or some key below it has one. Key paths
// compare case-insensitively; a leading or trailing backslash is ignored.
// Subkeys enumerate in the order their first section appears in the file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"

namespace rendo::platform {

class TProductRegistry {
public:
    // <AppDataFolder(true)>/registry.ini. Throws as AppDataFolder.
    static std::filesystem::path DefaultFile();

    // Reads the record; a missing file is an empty record.
    // Throws EIniFileError when an existing file cannot be read.
    explicit TProductRegistry(std::filesystem::path file);

    bool KeyExists(std::string_view key) const;
    // Names of the direct subkeys of `key`, in file order.
    std::vector<std::string> SubKeys(std::string_view key) const;
    // A value of `key`; empty when the key or the value is missing.
    std::string ReadValue(std::string_view key, std::string_view valueName) const;

    // The subkey of `key` whose lower-cased name contains the lower-cased
    // `pattern`, walking the subkeys from the last to the first: of several
    // matches the one enumerated last wins. Nothing when none matches.
    std::optional<std::string> LastSubKeyContaining(std::string_view key, std::string_view pattern) const;

    // `valueName` of that last matching subkey; empty when the key is missing,
    // no subkey matches or the value is missing.
    std::string ReadProductValue(std::string_view key, std::string_view pattern, std::string_view valueName) const;

private:
    TIniFile ini_;
};

}  // namespace rendo::platform

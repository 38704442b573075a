/*
 * Answers questions about a key tree from a flat list of ini sections. No tree is built: each
 * query walks the section names in file order and works out parents and children by comparing
 * text. Names from the file and from the caller both lose their outer backslashes before they are
 * compared. ReadProductValue combines the other queries, first choosing a subkey and then reading
 * from it.
 */
#include "platform/ProductRegistry.h"

#include "platform/SpecialFolders.h"
#include "platform/Text.h"

namespace rendo::platform {

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view StripBackslashes(std::string_view key) {
    while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
    while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
    return key;
}

// The name of the direct subkey of `parent` that `path` lies in (or is), or
// nothing when `path` is not below `parent`.
std::optional<std::string> ChildOf(std::string_view parent, std::string_view path) {
    std::string_view rest;
    if (parent.empty()) {
        rest = path;
    } else {
        // The backslash must follow the parent directly, so "SOFT" is no parent of "SOFTWARE\X".
        // The length test comes first because it keeps the index in range.
        if (path.size() <= parent.size() + 1 || path[parent.size()] != '\\' ||
            !EqualsIgnoringAsciiCase(path.substr(0, parent.size()), parent)) {
            return std::nullopt;
        }
        rest = path.substr(parent.size() + 1);
    }
    // With parent "A" and path "A\B\C", rest is "B\C" and the child is "B". A doubled backslash
    // after the parent gives an empty child, which counts as none.
    const std::string_view child = rest.substr(0, rest.find('\\'));
    if (child.empty()) return std::nullopt;
    return std::string(child);
}

}  // namespace

std::filesystem::path TProductRegistry::DefaultFile() { return AppDataFolder(true) / "registry.ini"; }

TProductRegistry::TProductRegistry(std::filesystem::path file) : ini_(std::move(file)) {}

bool TProductRegistry::KeyExists(std::string_view key) const {
    const std::string_view k = StripBackslashes(key);
    if (k.empty()) return true;  // the hive itself
    for (const std::string& section : ini_.ReadSections()) {
        const std::string_view s = StripBackslashes(section);
        if (EqualsIgnoringAsciiCase(s, k) || ChildOf(k, s)) return true;
    }
    return false;
}

std::vector<std::string> TProductRegistry::SubKeys(std::string_view key) const {
    const std::string_view k = StripBackslashes(key);
    std::vector<std::string> names;
    for (const std::string& section : ini_.ReadSections()) {
        const std::optional<std::string> child = ChildOf(k, StripBackslashes(section));
        if (!child) continue;
        bool seen = false;
        // Sections "A\B" and "A\b\C" both yield a child of "A"; the spelling met first is kept.
        for (const std::string& n : names) seen = seen || EqualsIgnoringAsciiCase(n, *child);
        if (!seen) names.push_back(*child);
    }
    return names;
}

std::string TProductRegistry::ReadValue(std::string_view key, std::string_view valueName) const {
    const std::string_view k = StripBackslashes(key);
    // The section may be written with or without the leading backslash.
    for (const std::string& section : ini_.ReadSections()) {
        // The lookup uses the section name as the file spells it. The first match decides, even
        // when it lacks the value and a later spelling of the key has it.
        if (EqualsIgnoringAsciiCase(StripBackslashes(section), k)) return ini_.ReadString(section, valueName);
    }
    return {};
}

std::optional<std::string> TProductRegistry::LastSubKeyContaining(std::string_view key,
                                                                  std::string_view pattern) const {
    const std::string lowered = AsciiLower(pattern);
    const std::vector<std::string> subKeys = SubKeys(key);
    for (auto it = subKeys.rbegin(); it != subKeys.rend(); ++it) {
        // An empty pattern is found in every name, so it selects the last subkey.
        if (AsciiLower(*it).find(lowered) != std::string::npos) return *it;
    }
    return std::nullopt;
}

std::string TProductRegistry::ReadProductValue(std::string_view key, std::string_view pattern,
                                               std::string_view valueName) const {
    const std::optional<std::string> sub = LastSubKeyContaining(key, pattern);
    if (!sub) return {};
    // An empty key gives "\" plus the subkey, and ReadValue strips that backslash again.
    return ReadValue(std::string(StripBackslashes(key)) + "\\" + *sub, valueName);
}

}  // namespace rendo::platform

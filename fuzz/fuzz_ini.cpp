// The ini reader and writer on arbitrary file contents: load, read every
// section and key, write one key, save, load again. Nothing else may change:
// every section and every key read before reads the same value afterwards,
// the written key reads back exactly, and the count of undecodable bytes is
// the same (lines that were not edited are written back byte for byte).
#include "platform/IniFile.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using rendo::platform::TIniFile;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

struct Entry {
    std::string section;
    std::string key;
    std::string value;
};

std::vector<Entry> ReadAll(const TIniFile& ini) {
    std::vector<Entry> all;
    for (const std::string& section : ini.ReadSections()) {
        for (const std::string& key : ini.ReadSection(section)) {
            all.push_back({section, key, ini.ReadString(section, key)});
        }
    }
    return all;
}

// The writer syncs every save to disk; on a memory file system that costs
// nothing, which makes the run some hundred times faster.
std::filesystem::path MakeFilePath() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", ec)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    return folder / ("rendo-fuzz-ini-" + std::to_string(::getpid()) + ".ini");
}

// Removed when the run ends normally; a crashed run leaves it for a look.
struct TempFile {
    std::filesystem::path path;
    ~TempFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const std::filesystem::path& FilePath() {
    static const TempFile file{MakeFilePath()};
    return file.path;
}

constexpr std::string_view kValues[] = {"1", " padded ", "\"quoted\"", "'single'", "a=b;c", "日本語", ""};
constexpr std::string_view kKey = "RendoFuzzKey";
constexpr std::string_view kNewSection = "RendoFuzzSection";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& path = FilePath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    TIniFile before(path);
    const std::vector<Entry> entries = ReadAll(before);
    const std::vector<std::string> sections = before.ReadSections();
    const std::size_t invalid = before.InvalidBytes();

    // Into an existing section when there is one, so that the key is
    // inserted among other lines. A name read from the file that could not
    // be written as a header is refused without a change; then a new section.
    std::string section(kNewSection);
    if (!sections.empty()) section = sections[size % sections.size()];
    const std::string_view value = kValues[size % std::size(kValues)];
    try {
        before.WriteString(section, kKey, value);
    } catch (const rendo::platform::EIniFileError&) {
        section = kNewSection;
        before.WriteString(section, kKey, value);
    }
    before.UpdateFile();

    const TIniFile after(path);
    Check(after.InvalidBytes() == invalid);
    Check(after.ReadString(section, kKey) == value);
    for (const Entry& e : entries) {
        if (SameName(e.section, section) && SameName(e.key, kKey)) continue;
        Check(after.ValueExists(e.section, e.key));
        Check(after.ReadString(e.section, e.key) == e.value);
    }
    for (const std::string& s : sections) Check(after.SectionExists(s));
    return 0;
}

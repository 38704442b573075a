/*
 * Copies datasets between folders so that a target changes only by renames, after complete copies
 * lie beside it. A TShareTransfer stages files or folders first, then Place moves old folders
 * aside and renames the staged ones in, and Finish deletes what was moved aside. The destructor
 * removes whatever is still staged, while RecoverShareLeftovers tidies up after a run that stopped
 * midway, telling the cases apart by the suffix of the work name. CheckDatabaseFile guards each
 * staged database file, and an optional hook is told of the steps.
 */
#include "datasel/ShareCopy.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>

#include "datasel/DataInfomation.h"
#include "db/ProductConstants.h"
#include "platform/DurableFiles.h"
#include "platform/IniFile.h"
#include "platform/OsCalls.h"
#include "platform/OwnTemporaries.h"

namespace rendo::datasel {

namespace fs = std::filesystem;

namespace {

// Atomic because the hook may be set on one thread while a copy reports its steps on another.
std::atomic<TShareStepHook> stepHook{nullptr};

// The suffix tells recovery what to do: ".tmp" files and ".new" folders are dropped, ".old"
// folders may have to be put back.
constexpr std::string_view kStaged = ".tmp";
constexpr std::string_view kNewFolder = ".new";
constexpr std::string_view kOldFolder = ".old";

std::string DataFileName() { return db::ProductConstants().DataFile; }
std::string IniName() { return db::ProductConstants().DataIniFile; }

[[noreturn]] void Fail(const fs::path& path, const std::error_code& ec) {
    throw EShareCopyError(path, platform::Utf8FromPath(path) + ": " + ec.message());
}

// The name <name> of ".<name>.<16 hex digits><suffix>", or empty.
std::string WorkNameOf(std::string_view name, std::string_view suffix) {
    // The shortest match has a one-character name: ".A.0123456789abcdef.old" has 23 characters and
    // gives "A". Uppercase hex digits are refused, so similar names from elsewhere are left alone.
    constexpr std::size_t kHex = 16;
    if (name.size() < 1 + 1 + 1 + kHex + suffix.size() || name.front() != '.' || !name.ends_with(suffix)) return {};
    const std::string_view rest = name.substr(1, name.size() - 1 - suffix.size());
    const std::string_view hex = rest.substr(rest.size() - kHex);
    for (const char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
    if (rest[rest.size() - kHex - 1] != '.') return {};
    return std::string(rest.substr(0, rest.size() - kHex - 1));
}

// The text is built only when a hook is set; an ordinary run does no path conversion here.
void Step(std::string_view what, const fs::path& path) {
    if (stepHook.load() != nullptr) ShareStep(std::string(what) + " " + platform::Utf8FromPath(path));
}

// Only the main database file is examined; the other files of the set pass unchecked. The copy is
// what gets tested, but the error names the source, which is the path the user knows.
void CheckStaged(const fs::path& staged, const fs::path& source) {
    if (platform::Utf8FromPath(source.filename()) != DataFileName()) return;
    if (CheckDatabaseFile(staged) != TDatabaseFile::Sound)
        Fail(source, std::make_error_code(std::errc::illegal_byte_sequence));
}

// Copies the database files of `from` into `into` under the names
// `name(file)`; gives (copy, file) pairs.
std::vector<std::pair<fs::path, fs::path>> CopyFiles(const fs::path& from,
                                                     const std::function<fs::path(const fs::path&)>& name) {
    std::vector<std::pair<fs::path, fs::path>> copied;
    const std::vector<fs::path> files = DatabaseFilesOf(from);
    // An empty set is an error, so a missing or unreadable source folder cannot pass as a finished
    // copy.
    if (files.empty()) Fail(from / platform::PathFromUtf8(DataFileName()), std::make_error_code(std::errc::no_such_file_or_directory));
    try {
        for (const fs::path& f : files) {
            const fs::path copy = name(f);
            if (const std::error_code ec = platform::CopyFileDurably(f, copy)) Fail(f, ec);
            // Recorded before the check, so that the handler below also deletes a copy that fails
            // it.
            copied.emplace_back(copy, f);
            CheckStaged(copy, f);
            Step("copied", f);
        }
    } catch (...) {
        std::error_code ec;
        for (const auto& [copy, f] : copied) fs::remove(copy, ec);
        throw;
    }
    return copied;
}

}  // namespace

void SetShareStepHook(TShareStepHook hook) noexcept { stepHook.store(hook); }

void ShareStep(std::string_view step) {
    // Loaded once into a local: a hook reset to null between the test and the call does no harm.
    if (const TShareStepHook hook = stepHook.load()) hook(step);
}

// The cheap tests come first, and each later read relies on the earlier ones. Any exception counts
// as "not a database", which keeps the noexcept promise.
TDatabaseFile CheckDatabaseFile(const fs::path& file) noexcept {
    try {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return TDatabaseFile::Missing;
        const std::uintmax_t size = fs::file_size(file, ec);
        if (ec) return TDatabaseFile::NotDatabase;
        if (size == 0) return TDatabaseFile::Empty;
        std::ifstream in(file, std::ios::binary);
        std::array<unsigned char, 20> head{};
        // A file shorter than 20 bytes fails this read and is refused.
        if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return TDatabaseFile::NotDatabase;
        // The header page: its type, then the page size and the on-disk
        // structure's version, little-endian, with the engine's flag.
        const unsigned pageSize = head[16] | (head[17] << 8);
        // Bytes 0x0C 0x80 give 0x800C: the flag bit is set and the remaining version is 12, inside
        // the accepted 10 to 13.
        const unsigned ods = head[18] | (head[19] << 8);
        // A power of two shares no bit with its predecessor: 8192 & 8191 is 0, while 6144 & 6143
        // is not.
        const bool powerOfTwo = pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
        const bool firebird = (ods & 0x8000) != 0 && (ods & 0x7fff) >= 10 && (ods & 0x7fff) <= 13;
        if (head[0] != 1 || !powerOfTwo || !firebird) return TDatabaseFile::NotDatabase;
        // At least two whole pages are required because page 1 is read next.
        if (size % pageSize != 0 || size < 2ull * pageSize) return TDatabaseFile::NotDatabase;
        // The first page inventory (page 1) counts the pages in use from
        // the start: a file cut short after whole pages has fewer.
        std::array<unsigned char, 28> pip{};
        if (!in.seekg(pageSize) || !in.read(reinterpret_cast<char*>(pip.data()), pip.size()))
            return TDatabaseFile::NotDatabase;
        // The top byte is cast before the shift, since 24 places could overflow a signed int. With
        // 8192-byte pages, a file of 819200 bytes holds 100 pages, so a count of 120 means its end
        // is missing.
        const std::uint32_t used = pip[24] | (pip[25] << 8) | (pip[26] << 16) | (static_cast<std::uint32_t>(pip[27]) << 24);
        if (pip[0] != 2 || used > size / pageSize) return TDatabaseFile::NotDatabase;
        return TDatabaseFile::Sound;
    } catch (...) {
        return TDatabaseFile::NotDatabase;
    }
}

std::vector<fs::path> DatabaseFilesOf(const fs::path& folder) {
    // The dot belongs to the prefix: a data file "X.DAT" selects "X.LOG" but not "X2.DAT".
    const std::string stem = platform::Utf8FromPath(platform::PathFromUtf8(DataFileName()).stem()) + ".";
    const std::string ini = IniName();
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = platform::Utf8FromPath(it->path().filename());
        std::error_code e2;
        // The information file is left out because StageFolder writes an edited one itself.
        if (name.rfind(stem, 0) == 0 && name != ini && it->is_regular_file(e2)) files.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the same copy order each time.
    std::sort(files.begin(), files.end());
    return files;
}

TShareTransfer::~TShareTransfer() {
    // Folders already moved aside are left alone here: if Place failed, they may be the only full
    // copy, and RecoverShareLeftovers puts them back.
    std::error_code ec;
    // Whatever was put in place is no longer there under its staged name.
    for (const auto& [staged, target] : files_) fs::remove(staged, ec);
    for (const auto& [staged, target] : folders_) fs::remove_all(staged, ec);
}

void TShareTransfer::StageFiles(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (!fs::is_directory(to, ec)) Fail(to, ec ? ec : std::make_error_code(std::errc::not_a_directory));
    // CopyFiles deletes its own copies when it throws, so files_ receives only complete sets. Each
    // copy lies beside its target, which lets Place finish with a rename.
    for (auto& [copy, source] :
         CopyFiles(from, [&](const fs::path& f) { return platform::NameBeside(to / f.filename(), kStaged); })) {
        files_.emplace_back(copy, to / source.filename());
    }
}

void TShareTransfer::StageFolder(const fs::path& from, const fs::path& to,
                                 const std::function<void(platform::TIniFile&)>& editIni) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    const fs::path staged = platform::NameBeside(to, kNewFolder);
    // create_directory returns false without an error when the folder exists; that counts as a
    // failure too, so staging starts in a folder of its own.
    if (!fs::create_directory(staged, ec)) Fail(staged, ec ? ec : std::make_error_code(std::errc::file_exists));
    // Registered before the copying starts, so the destructor removes a half-filled folder.
    folders_.emplace_back(staged, to);
    CopyFiles(from, [&](const fs::path& f) { return staged / f.filename(); });
    // Read from the source, edited in memory and saved into the staged folder, so the source's own
    // file is not rewritten.
    platform::TIniFile ini(from / platform::PathFromUtf8(IniName()));
    editIni(ini);
    ini.SaveAs(staged / platform::PathFromUtf8(IniName()));
    platform::SyncFolder(staged);
    platform::SyncFolder(to.parent_path());
    Step("staged", staged);
}

// Nothing moves yet: the folder is only noted, and Place sets it aside.
void TShareTransfer::Retire(const fs::path& folder) { retired_.push_back(folder); }

void TShareTransfer::Backup(const fs::path& folder) {
    const fs::path backup = platform::NameBeside(folder, kOldFolder);
    if (const std::error_code ec = platform::RenameDurably(folder, backup)) Fail(folder, ec);
    // Recorded only after the rename worked, so Finish deletes nothing that was not moved aside.
    backups_.push_back(backup);
    Step("kept", folder);
}

void TShareTransfer::Place() {
    std::error_code ec;
    // Retired folders go first. One that is also a target is then already gone when its
    // replacement arrives, so it is backed up only once.
    for (const fs::path& folder : retired_)
        if (fs::exists(folder, ec)) Backup(folder);
    for (const auto& [staged, target] : folders_) {
        // symlink_status does not follow links, so even a link pointing nowhere counts as
        // occupying the name and is moved aside.
        if (fs::exists(fs::symlink_status(target, ec))) Backup(target);
        if (const std::error_code e = platform::RenameDurably(staged, target)) Fail(target, e);
        Step("placed", target);
    }
    // Single files get no backup; each rename goes straight to the target name.
    for (const auto& [staged, target] : files_) {
        if (const std::error_code e = platform::RenameDurably(staged, target)) Fail(target, e);
        Step("placed", target);
    }
}

// Deletion errors are ignored: a backup that stays is removed by a later recovery, because its
// original exists by then.
void TShareTransfer::Finish() noexcept {
    for (const fs::path& backup : backups_) {
        std::error_code ec;
        fs::remove_all(backup, ec);
        Step("removed", backup);
    }
    backups_.clear();
}

// Wider than WorkNameOf: any leading dot counts, with or without the hex part.
bool IsShareWorkName(std::string_view name) noexcept { return !name.empty() && name.front() == '.'; }

// Must not run while a transfer is working in the same folder, since its staged items look just
// like leftovers.
void RecoverShareLeftovers(const fs::path& folder) noexcept {
    try {
        std::vector<fs::path> members;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path path = it->path();
            const std::string name = platform::Utf8FromPath(path.filename());
            std::error_code e2;
            const bool isFolder = it->is_directory(e2) && !it->is_symlink(e2);
            if (!IsShareWorkName(name)) {
                if (isFolder) members.push_back(path);
                continue;
            }
            if (!isFolder && !WorkNameOf(name, kStaged).empty()) {
                platform::RemoveOwnFile(path);
            } else if (isFolder && !WorkNameOf(name, kNewFolder).empty()) {
                // Still under its staged name, so it was never put in place and may be incomplete.
                fs::remove_all(path, e2);
            } else if (const std::string own = WorkNameOf(name, kOldFolder); isFolder && !own.empty()) {
                // ".A.<16 hex digits>.old" belongs to "A". If "A" exists, the replacement arrived
                // and the backup is surplus; if not, the run stopped between the two renames and
                // the backup becomes "A" again.
                const fs::path original = folder / platform::PathFromUtf8(own);
                if (fs::exists(fs::symlink_status(original, e2))) {
                    fs::remove_all(path, e2);
                } else {
                    (void)platform::RenameDurably(path, original);
                    // A restored folder joins the members, so its information file's leftovers are
                    // cleaned as well.
                    members.push_back(original);
                }
            }
        }
        // A member's information file written on its own.
        for (const fs::path& member : members)
            platform::RemoveLeftTemporaries(member, IniName());
    } catch (...) {
        // What cannot be mended now is mended by a later copy.
    }
}

}  // namespace rendo::datasel

#pragma once
// Sample data lists: a system database whose data list looks like a user's
// installation after some years of work, and a data list of many entries
// for measuring the list.
//
// The realistic list (BuildRealisticList) registers at least 60 entries
// under the options' group, each with a real folder holding its information
// file (xracc.ini) as the accounting product leaves it: corporations,
// medical corporations and individuals of every code type, several data
// versions and fiscal years, named entries and cleared (unnamed) slots, free
// working-copy slots ("空き領域") and a slot prepared for a new dataset
// ("新しい領域"), a combined dataset with its members, an entry locked by
// another operator, a damaged one, one in use by another operator, shared
// datasets kept in a share folder with their local working copies (one
// taken out to this computer, one stored back), an entry whose updating is
// forbidden on an old version, and rows of another user group that the
// operator must never see.
//
// Only the entries a program has to open get a company database
// (xracc.fdb): one database per kind of company is built and copied, and
// each copy's basic settings (ACCDEF1: names, code, data and code type),
// version and combined-data kind are set to agree with its entry; its
// fiscal year stays the one its books were made for. The other entries' folders hold their
// information file alone (a list refresh would find their database gone).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sample/SampleBooks.h"

namespace rendo::sample {

// The operator of the realistic list who holds locks and uses datasets on
// another computer (logon code; registered in the options' group).
inline constexpr std::int32_t kOtherOperatorCode = 20;

// The user group whose rows the realistic list also holds: 20000, or 30000
// when the options' group is 20000.
std::int32_t OtherGroupOf(const SampleOptions& options);

struct RealisticList {
    // <folder>/data: xraccdef.fdb and the dataset folders 0001, 0002, ...
    // (a working copy of entry REC n is <folder>/data/000n).
    std::filesystem::path systemFolder;
    // <folder>/share: the shared server's folders of the shared entries.
    std::filesystem::path shareFolder;
    // The folders that hold a company database, as the data list names
    // them (top-level entries first, then members and share folders),
    // with the kind of company whose database was copied there.
    std::vector<SampleDataListEntry> databases;
    // Number of the data list's rows of the options' group (top level).
    std::int32_t entryCount = 0;
};

// Writes the realistic list into `folder` (local folders only; a relative
// folder is made absolute). The books of the databases follow
// options.books. Throws std::invalid_argument (a server in the options, or
// as BuildSampleSystem), rendo::db::fb::EIBError (a database exists
// already, or any database error) and std::filesystem::filesystem_error.
// Nothing existing is overwritten.
RealisticList BuildRealisticList(const std::filesystem::path& folder, const SampleOptions& options);

// Creates `systemFolder`/xraccdef.fdb as BuildSampleSystem does and writes
// `count` data-list rows REC 1..count under the options' group in one
// transaction: varied kinds, terms, versions and names with every 25th row
// a free slot, their folders <systemFolder>/0001, ... registered but not
// made. Returns the database name used. Throws std::invalid_argument (a
// count below 1, or as BuildSampleSystem) and as BuildSampleSystem (an
// existing database is refused).
std::string BuildListEntries(const std::filesystem::path& systemFolder, std::int32_t count,
                             const SampleOptions& options);

}  // namespace rendo::sample

#pragma once
// The bridge between the company's own equity groups and change reasons and
// the fixed names of the target product's shareholders' equity change
// statement: the two lists read from the dataset, the user's assignment of
// each entry to a target name, and the work file MiratosRendo.ini that
// carries those assignments from the wizard to the export (and, copied by
// the wizard, from one run to the next).
//
// A wizard run: LoadKamokuList, LoadJiyuuList and ReadAssignments when the
// user leaves the data page, the default assignments for the page
// (EquityDefaultAssignment.h), the page's
// edits, WriteAssignments at the finish. The export builds an object of its
// own and sees the page's edits only through the file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rendo::db {
class TDM;
}

namespace rendo::corptax {

// One entry of either list. The last three fields are used by the account
// groups only.
struct THojinZeiWariateItem {
    // Account group: the group code followed by its print order SUBREC
    // ("3340" and 1 → "33401"). Change reason: its REC in decimal.
    std::string Key;
    // Account group: its printed name without blanks. Change reason: its
    // text as stored.
    std::string Name;
    // The assigned target name, empty when none.
    std::string WariateName;
    // Index of WariateName in TargetAccounts / TargetReasons, −1 when none.
    std::int32_t WariateIndex = -1;
    // The group code followed by the entry's ordinal among the named
    // entries of its group, counted from 1: the n-th balance row of a group
    // belongs to the n-th named entry.
    std::string GroupKey;
    std::string KGroup;
    std::int32_t SubRec = 0;
};

// An account of an entry of the equity groups (3000 to 3999): the entry's
// group (without the blanks at its end) and sub-number, the account's name
// and whether it has a code. In the order the join of the accounts and
// their entries gives, read once per export
// (KAMOKUMST × EXTERKS over the range): the entries' names fall back on
// their first account, and the change reasons count only entries with an
// account that has a code.
struct TEquityRangeAccount {
    std::string Group;
    std::int32_t SubRec = 0;
    std::string Name;
    bool HasCode = false;
};
std::shared_ptr<const std::vector<TEquityRangeAccount>> EquityRangeAccounts(db::TDM& dm);

// Where the work file lives: the private folder of fixed-name work files.
// Throws platform::EPlatformError when that folder cannot be made safe.
std::filesystem::path EquitySettingsFile();
// While one lives on a thread, that thread's equity work file lies in
// `folder` instead of the private TEMP folder itself: two workers of a group
// run never share the fixed-name file.
class TEquityWorkFolder {
public:
    explicit TEquityWorkFolder(std::filesystem::path folder);
    ~TEquityWorkFolder();
    TEquityWorkFolder(const TEquityWorkFolder&) = delete;
    TEquityWorkFolder& operator=(const TEquityWorkFolder&) = delete;

private:
    std::filesystem::path folder_;
    const std::filesystem::path* previous_;
};

class THojinZeiKabunusiSihonHendouKeisansyo {
public:
    // 1: the statement is produced. A new object does not produce it until
    // the assignments are read (a file that never held the key reads as 1).
    std::int32_t SakuseiKubun = 0;
    std::vector<THojinZeiWariateItem> Kamoku;  // equity account groups
    std::vector<THojinZeiWariateItem> Jiyuu;   // change reasons

    // Reads the dataset's named equity groups (group codes 3000–3999 with an
    // account in use) through the data module's dataset queries. The list
    // takes every named group, however many there are. A failure is shown
    // to the user (database error or other exception) and gives false; the
    // list then holds the groups read before it. Throws only
    // std::bad_alloc.
    bool LoadKamokuList(db::TDM& dm);
    // Reads the change reasons with a text, in their sort order. Failures as
    // LoadKamokuList.
    bool LoadJiyuuList(db::TDM& dm);

    // SakuseiKubun (1 when missing or not a number) and every assignment
    // whose stored name is one of the target names; an entry without a
    // valid stored name keeps what it had. A missing file reads as empty.
    // Throws platform::EIniFileError when an existing file cannot be read.
    void ReadAssignments(const std::filesystem::path& file);
    // Writes SakuseiKubun and every assigned entry (WariateIndex within the
    // list); an unassigned entry writes nothing, so a value stored for it
    // earlier stays. Other sections and keys of the file are kept. Throws
    // platform::EIniFileError when the file cannot be read or written (it
    // is then unchanged).
    void WriteAssignments(const std::filesystem::path& file) const;
};

}  // namespace rendo::corptax

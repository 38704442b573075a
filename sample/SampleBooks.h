#pragma once
// Sample books: the accounting product's databases, built from the schema
// scripts in sample/sql and filled with a little consistent data, for the
// tests and the demo.
//
// The system database (xraccdef.fdb) gets the user group's one operator,
// the installation rows of SYSTEMINI, the eras (optional) and a data-list
// entry per dataset; its logon and per-operator tables stay empty. A
// company dataset (xracc.fdb) gets its basic settings (one ACCDEF1 row),
// its data version, the basic ACCREG settings, a small chart with the fixed
// accounts, departments, facilities and the operator's licence; the
// corporation also gets equity change reasons and a few notes. With
// SampleOptions::books, the dataset instead gets whole books made by
// SampleLedger: a full chart with its statement entries and summary rows,
// opening balances, a year's journal and the totals tables that the
// statement procedures of sample/sql/company.sql read.
//
// Databases are created with the default character set SJIS_0208 and owned
// by the SQL user of the options, so that user (and SYSDBA) may use every
// object. Text goes in as parameters, converted to CP932 by the access layer.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Date.h"

namespace rendo::sample {

inline constexpr std::string_view kSystemDatabaseFile = "xraccdef.fdb";
inline constexpr std::string_view kCompanyDatabaseFile = "xracc.fdb";

enum class CompanyKind {
    Corporation,            // DATATYPE 1
    MedicalCorporation,     // DATATYPE 3, CODETYPE 1
    Individual,             // DATATYPE 2, CODETYPE 1 (general)
    IndividualRealEstate,   // DATATYPE 2, CODETYPE 2
    IndividualAgriculture,  // DATATYPE 2, CODETYPE 4
};

// "corp", "medical", "individual", "realestate", "agriculture"; nullopt for
// any other text.
std::optional<CompanyKind> ParseCompanyKind(std::string_view name);
std::string_view CompanyKindName(CompanyKind kind);

// How much of the books a company dataset gets.
enum class BooksSize {
    // The bare dataset: settings, a few fixed accounts, no journal and no
    // summary rows (tests that add their own rows start from it).
    None,
    // A full chart with summary rows, opening balances and a year's journal
    // in every period, small enough to build in a moment.
    Small,
    // The same filling the balance table of the layout: 449 statement items
    // in the general layout, 638 in the medical one, several lines per
    // account and period. For benchmarks.
    Large,
};

// "none", "small", "large"; nullopt for any other text.
std::optional<BooksSize> ParseBooksSize(std::string_view name);

struct SampleOptions {
    // The SQL user that creates, and so owns, the databases; the program
    // connects as this user (the product's database user by default).
    std::string user = "QUORVEL";
    // That user's password on a server; the embedded engine ignores it.
    std::string password;
    // Empty: the embedded engine, folders are local paths. Otherwise
    // "host" or "host/port" of a server, which creates the files in
    // folders named as the server sees them.
    std::string server;

    // The user group the operator, the data-list rows and the settings are
    // registered under: 10000, the group the program logs on with when the
    // installation has no user groups.
    std::int32_t groupId = 10000;
    // The code typed at logon: the logon dialog accepts codes above 9 only
    // (1..9 belong to programs that log on by themselves).
    std::int32_t operatorCode = 10;
    std::string operatorName;  // empty: the sample's administrator name
    std::int32_t jobLevel = 9;
    // Stored only as a salted SHA-256 digest. Required: the library has no
    // password of its own (std::invalid_argument when absent).
    std::optional<std::string> operatorPassword;

    // false leaves GENGO empty, so that the program falls back on its
    // built-in eras.
    bool withGengo = true;
    // true builds the company datasets as data version 6.2.0, which lacks
    // the ACCDEF1 columns of later versions (KESSAN_KIKAN, CASHFLOW_KIKAN1,
    // CASHFLOW_KIKAN2, SDAI_HASUU1..3, GENKA_HWORD6, WEB_HOLDER,
    // KURIKOSI1, KURIKOSI2) and the table TUSIN_ID.
    bool olderDataVersion = false;

    // The books of the company datasets (see BooksSize).
    BooksSize books = BooksSize::None;
    // The same seed always gives the same books.
    std::uint64_t seed = 1;
    // Month ordinal 1..12 at which data entry began (ACCDEF1.KAISINO): the
    // months before it are kept as balance movements (KAMOKU_PZ), not as
    // journal lines.
    std::int32_t kaisiNo = 1;
    // Length of the fiscal year in months, 1..12 (a short year below 12):
    // its closing adjustments fall in the period directly after its last
    // month.
    std::int32_t fiscalMonths = 12;
    // The medical corporation's books with a reserve (特定目的積立金, group
    // 3400, totalled by 積立金合計) and its profit brought forward inside the
    // unappropriated profit: the retained-earnings account sits in group
    // 3465, which the unappropriated profit (3470, shown on no line of its
    // own) gathers, and the balance sheet shows 利益剰余金合計 (3480, the
    // reserves and the unappropriated profit) instead. Other kinds ignore it.
    bool medicalReserves = false;
};

// The identity of a sample company: what its ACCDEF1 row holds and what
// its data-list entry carries.
struct CompanyProfile {
    std::int32_t dataType = 0;
    std::int32_t codeType = 0;
    std::string shougou;  // company name
    std::string kana;
    std::string listName;  // ENTTEXT
    std::string dataCode;  // SCODE1 / DATACODE
    std::int32_t nendo = 0;
    db::TDate kishu;
    db::TDate kimatu;
    std::int32_t verMajor = 0;
    std::int32_t verMinor1 = 0;
    std::int32_t verMinor2 = 0;
};

// The profile of a kind of sample company in the given data version.
CompanyProfile ProfileOf(CompanyKind kind, bool olderDataVersion = false);
// The same with the data version and the length of the year of `options`.
CompanyProfile ProfileOf(CompanyKind kind, const SampleOptions& options);

// One dataset registered in the data list.
struct SampleDataListEntry {
    std::int32_t rec = 1;
    std::filesystem::path folder;  // the dataset folder, stored as PASNAME
    CompanyKind kind = CompanyKind::Corporation;
};

// Creates `folder`/xraccdef.fdb (the folder is created when missing) and
// registers `dataList` in DATALIST. The system folder, its database and each
// dataset's folder and database file are registered in SERVERFILE, from
// which the server-side file operations of the sample answer. Returns the database name used (the
// path, or "server:path"). Throws std::invalid_argument (no operator
// password or SQL user, an operator code outside 1..9999, a group outside
// 0..99999, a kaisiNo outside 1..12, fiscalMonths outside 1..12 or a kaisiNo
// beyond the last month), rendo::db::fb::EIBError (the database exists already, or any
// server error) and std::filesystem::filesystem_error. An existing file is
// never touched; a database that fails half-way is dropped again.
std::string BuildSampleSystem(const std::filesystem::path& folder, const SampleOptions& options,
                              const std::vector<SampleDataListEntry>& dataList = {});

// Creates `folder`/xracc.fdb for a company of `kind`. Returns the database
// name used. Throws as BuildSampleSystem.
std::string BuildSampleCompany(const std::filesystem::path& folder, CompanyKind kind, const SampleOptions& options);

struct SampleBooks {
    std::filesystem::path systemFolder;         // <folder>/data: xraccdef.fdb and the datasets
    std::vector<SampleDataListEntry> datasets;  // REC 1, 2, ... in order
};

// The books laid out as the accounting product lays out its data folder:
// the system folder `folder`/data holds the system database and one
// dataset folder per kind, 0001, 0002, ..., each registered under its REC
// with its full path (a relative local `folder` is made absolute). The
// local working copy of a shared dataset REC 7 would be the folder 0007 of
// the same system folder. Throws as
// BuildSampleSystem; on a failure the datasets this call wrote are removed
// again (local folders only).
SampleBooks BuildSampleBooks(const std::filesystem::path& folder, const std::vector<CompanyKind>& kinds,
                             const SampleOptions& options);

// Copies `source` into `folder` (local folders only) and points the copy's
// data list at the copied datasets. Copying the files is far faster than
// building them: a test process builds its books once and copies them for
// every test. The copy's system folder is `folder`/data; datasets below the
// source's system folder keep their place relative to it. Nothing is overwritten. Throws std::invalid_argument (a
// server in the options), std::filesystem::filesystem_error (a file exists
// already) and rendo::db::fb::EIBError.
SampleBooks CopySampleBooks(const SampleBooks& source, const std::filesystem::path& folder,
                            const SampleOptions& options);

}  // namespace rendo::sample

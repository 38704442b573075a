#pragma once
// rendo-export over a group of companies: --all (every dataset the
// corporations' data selection offers the operator) or --datasets FILE (the
// folders listed, one a line), one file per dataset in --output-dir.
//
// One logon, one instance guard and one data list serve the whole run; each
// dataset is opened, exported and closed as the single export does it (its
// information file, its stored assignments), and Miratos.ini is written
// once at the end. A dataset that fails or stops is reported and the run
// goes on with the others; its file is never written in part (files are put
// in place whole). Exit status: 0 every dataset written, 1 some stopped for
// a correction and none failed, 2 any failed (or no dataset at all).
//
// With --jobs N above 1, N workers export at the same time. A worker is a
// thread with a shell of its own (its export object, its data module and
// connections), made on the run's thread before any starts; on its thread
// the system settings (db::TThreadSystemDef: a copy as the logon left them),
// the data module (db::TThreadDataModule), the equity work file's folder
// (corptax::TEquityWorkFolder), the account constants in force and the
// messages (db::TThreadMessages, kept and shown after the dataset's line)
// are its own; the "in use" mark it sets is noted for the process, so that
// the end on a signal sets every worker's back. The lines, the table and the
// report keep the list's order.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/HeadlessExport.h"
#include "corptax/TieOut.h"

namespace rendo::app {

// A file name from the dataset code and the company name that both Windows
// and Linux accept: "<code>_<company>.xml". Control characters and
// < > : " / \ | ? * become "_", trailing dots and blanks go, leading dots
// go (no hidden file, never ".."), a reserved
// device name (CON, PRN, AUX, NUL, COM1..9, LPT1..9, also before a dot)
// gets a leading "_", and the name before ".xml" is cut to at most
// kMaxStemBytes bytes of UTF-8 without splitting a character. An empty
// result is "dataset". `taken` holds the names already given in this run
// as their platform::FileNameCaseKey (compared as a Windows file system
// compares names: "ＡＢＣ" meets "ａｂｃ" and "Δ" meets "δ", on NTFS or a share
// of it); a name taken is numbered "<stem>_2.xml", "<stem>_3.xml", ... The
// name given is added to `taken`.
inline constexpr std::size_t kMaxStemBytes = 120;
std::string GroupFileName(std::string_view code, std::string_view company, std::set<std::string>& taken);

// The folders of a --datasets file: UTF-8 (a byte-order mark is skipped),
// one a line, blanks around a folder and empty lines and lines starting
// with "#" ignored, a folder listed twice taken once however it is spelt
// (relative or absolute, through a link: the same folder). Throws
// std::runtime_error with the reason when the file cannot be read.
std::vector<std::string> ReadDatasetsFile(const std::filesystem::path& file);

// The outcome of one dataset.
enum class TGroupResult { Written, Stopped, Failed };
// NotChecked: no file was tied out; NotApplicable: every check of the file
// had nothing to compare (books without amounts), which is no pass.
enum class TGroupTieOut { NotChecked, Tied, NotTied, NotApplicable };
struct TGroupRow {
    std::string Folder;
    std::string Code;
    std::string Company;
    TGroupResult Result = TGroupResult::Failed;
    TGroupTieOut TieOut = TGroupTieOut::NotChecked;
    std::string File;  // the file written; empty when none was
    double Seconds = 0;
};

// The column of a dataset from the checks of its file (none: not checked):
// not tied when any check is, tied when the others are tied or not
// applicable and at least one is tied, not applicable when all are.
TGroupTieOut GroupTieOutOf(const std::vector<corptax::TTieOutCheck>& checks);

// The words of the table and the report.
std::string_view ResultText(TGroupResult result);
std::string_view TieOutText(TGroupTieOut tieOut);

// The table printed at the end: a header and one line per dataset (the
// file by its name in the output folder), the columns aligned by their
// width on a terminal.
std::string GroupTable(const std::vector<TGroupRow>& rows);
// The --report file: UTF-8 with a byte-order mark, CRLF lines, every field
// quoted; a field that a spreadsheet would take for a formula (starting
// with = + - @) is led by "'".
std::string GroupReportCsv(const std::vector<TGroupRow>& rows);
// 0 all written, 2 any failed or no row at all, else 1.
int GroupExitStatus(const std::vector<TGroupRow>& rows);

// The group run (THeadlessOptions::All or DatasetsFile set). Throws only
// std::bad_alloc.
int RunGroupExport(const THeadlessOptions& options, const THeadlessEnvironment& environment);

// The end on a termination signal: what the run's temporaries of the
// datasets being exported (one per worker) left beside their output files
// and in their work folders, removed. Never throws.
void RemoveGroupCurrentTemporaries() noexcept;

// The datasets a group run exports at the same time: --jobs, by default
// the number of cores, at most 4.
int GroupJobs(const THeadlessOptions& options);

}  // namespace rendo::app

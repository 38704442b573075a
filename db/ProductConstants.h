#pragma once
// The product line's names that every part of the framework uses: database
// and backup file names, folder names, the data-list capacity. They start
// with built-in values and are replaced once at start-up from AppInfo.ini
// (ApplyAppInfo); the database and data-list code always asks here, never
// spells a file name itself.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "db/AppInfo.h"

namespace rendo::db {

// A value of AppInfo.ini that cannot become a product constant. The message
// names the section and key.
class EAppInfoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TProductConstants {
    std::string CompanyName;  // the maker, for the framework's dialogs
    std::string CompanyURL;
    std::string YearRange;        // "2009-2016"
    std::string AppName;          // "xrzaimu": base name of the server settings file
    std::string HomeDir;          // product folder below the data and documents folders
    std::string ViewerDir;        // electronic-books viewer folder ("xrzview")
    std::string AnalysisHomeDir;  // the analysis product's folder
    std::string ShareDir;         // "quorvelzaimu"
    std::string ServerDir;        // "\quorvelzaimu\data"
    std::string ServerTempDir;    // "\quorvelzaimu\temp"
    std::string DataDefFile;      // system database "xraccdef.fdb"
    std::string DataFile;         // company dataset "xracc.fdb"
    std::string DataBackupFile;   // "xracc.fbk"
    std::string DataIniFile;      // per-dataset information file "xracc.ini"
    // Initial-data backups, one per data type and code type (the digits).
    std::string InitFile11;  // "acc11.gbk"
    std::string InitFile21;
    std::string InitFile22;
    std::string InitFile23;
    std::string InitFile24;
    std::string InitFile31;
    std::string CashBookDir;         // "cb_data"
    std::string CashBookBackupFile;  // "xrcashbook.fbk"
    std::int32_t DataListCnt = 0;    // capacity of the data list (120)
};

// The values in force. Never throws.
const TProductConstants& ProductConstants() noexcept;

// The built-in values.
TProductConstants BuiltInProductConstants();

// Replaces the constants from the application information. A text that the
// file left empty, and a capacity below 1, keep the value in force: a missing
// key must not turn a file name into nothing. "DataInitFile" is a pattern
// with exactly one integer field (%d, or %Nd / %0Nd / %.Nd, and %% for a
// percent sign) that receives 11, 21, 22, 23, 24 and 31.
// Throws EAppInfoError when that pattern is not of this form; nothing is
// changed then.
void ApplyAppInfo(const TAppInfoRec& rec);

// Back to the built-in values (start of a test).
void ResetProductConstants();

// The initial-data backup of a data type and code type ("acc21.gbk" for 2, 1).
// Throws std::out_of_range for a pair that has none.
const std::string& InitDataBackupFile(int dataType, int codeType);

// The pattern with its one integer field filled ("acc%d.gbk", 21 →
// "acc21.gbk"; "xrz%.2dcd", 9 → "xrz09cd"). Only the forms listed under
// ApplyAppInfo are accepted, so a pattern from a file can never reach a
// formatting routine. Throws std::invalid_argument for any other pattern.
std::string FormatIntPattern(std::string_view pattern, int value);

}  // namespace rendo::db

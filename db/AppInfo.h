#pragma once
// The application information: what AppInfo.ini beside the executable says
// about the product line this program belongs to (names, folders, database
// file names, the data-list capacity, the maker's details).

#include <cstdint>
#include <filesystem>
#include <string>

namespace rendo::db {

// Fields in the order the reader takes them from the file; the comment names
// the section / key. Texts are UTF-8.
struct TAppInfoRec {
    std::string OEM;                      // Application / OEM
    std::string Since;                    // Application / Since
    std::string RegKey;                   // Application / RegKey
    std::string EmR;                      // Application / EmR
    std::string EmRAlias;                 // Application / EmRAlias
    std::int32_t VerMajorDiff = 0;        // Application / VerMajorDiff
    std::int32_t VerMinorDiff = 0;        // Application / VerMinorDiff
    std::int32_t VerRevDiff = 0;          // Application / VerRevDiff
    std::string VerTest;                  // Application / VerTest
    std::int32_t SuitochoBlind = 0;       // Application / SuitochoBlind
    std::string CompanyName;              // Company / Name
    std::string CompanyZipCode;           // Company / ZipCode
    std::string CompanyAddr;              // Company / Addr
    std::string CompanyTEL;               // Company / TEL
    std::string CompanyFAX;               // Company / FAX
    std::string CompanyMail;              // Company / Mail
    std::string CompanyURL;               // Company / URL
    std::string ZaimuAppName;             // Zaimu / AppName
    std::string ZaimuAppTitle;            // Zaimu / AppTitle
    std::string ZaimuAppTitle_CL;         // Zaimu / AppTitle_CL
    std::string ZaimuRegKey;              // Zaimu / RegKey
    std::string ZaimuHomeDir;             // Zaimu / HomeDir
    std::string ZaimuShareDir;            // Zaimu / ShareDir
    std::string ZaimuServerDir;           // Zaimu / ServerDir
    std::string ZaimuServerTempDir;       // Zaimu / ServerTempDir
    std::string ZaimuDataDefFile;         // Zaimu / DataDefFile
    std::string ZaimuDataFile;            // Zaimu / DataFile
    std::string ZaimuDataBackupFile;      // Zaimu / DataBackupFile
    std::string ZaimuDataInitFile;        // Zaimu / DataInitFile (a pattern with one %d)
    std::string ZaimuDataIniFile;         // Zaimu / DataIniFile
    std::int32_t ZaimuDataListCnt = 120;  // Zaimu / DataListCnt
    std::string EChoboAppTitle;           // EChobo / AppTitle
    std::string EChoboDataDir;            // EChobo / DataDir
    std::string EChoboWriteDirFmt;        // EChobo / WriteDirFmt
    std::string VelastroAppTitle;         // Velastro / AppTitle
    std::string VelastroRegKey;           // Velastro / RegKey
    std::string VelastroHomeDir;          // Velastro / HomeDir
    std::string SuitochoAppTitle;         // Suitocho / AppTitle
    std::string SuitochoRegKey;           // Suitocho / RegKey
    std::string SuitochoDataDir;          // Suitocho / DataDir
    std::string SuitochoDataBackupFile;   // Suitocho / DataBackupFile
    std::string MenuDataCon;              // Menu / DataCon
    std::string MenuDataCon01;            // Menu / DataCon01
    std::string MenuDataCon02;            // Menu / DataCon02
    std::string MenuDataCon03;            // Menu / DataCon03
    std::string MenuDataConEmR01;         // Menu / DataConEmR01
    std::string MenuDataConEmR02;         // Menu / DataConEmR02
    std::string WebVelastroServer;        // Application / WebVelastroServer
    // The database account used until the server settings name another one.
    // It is installation data, so it has no built-in value: an empty user or
    // password means the installation did not provide one.
    std::string DbDefaultUser;      // Database / DefaultUser
    std::string DbDefaultPassword;  // Database / DefaultPassword

    friend bool operator==(const TAppInfoRec&, const TAppInfoRec&) = default;
};

// Results of ReadAppInfo.
inline constexpr int kAppInfoRead = 1;          // every key was read
inline constexpr int kAppInfoMissing = 0;       // no file; the record is untouched
inline constexpr int kAppInfoNoOem = -1;        // "OEM" empty; the record holds the built-in values
inline constexpr int kAppInfoUnreadable = -10;  // the file could not be read; the record is untouched

// The file the reader reads: the executable's folder + "AppInfo.ini".
std::filesystem::path AppInfoFile(const std::filesystem::path& executable);

// Reads AppInfo.ini beside `executable` into `rec` and returns one of the
// results above. Every value is read as text; an integer that is missing or
// not a whole number reads as 0, "DataListCnt" as 120. Never throws.
int ReadAppInfo(const std::filesystem::path& executable, TAppInfoRec& rec) noexcept;

// Fills every field with its built-in value (the database account stays
// empty, see above). Throws only std::bad_alloc.
void SetDefaultAppInfo(TAppInfoRec& rec);

}  // namespace rendo::db

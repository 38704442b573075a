#pragma once
// TComDataExport: the base class of every intermediate-file exporter.
//
// It carries the identity of the target product and of the installed
// accounting product, the remembered settings of the target product
// (Miratos.ini, one section per export kind), the user's choices that the
// wizard copies into it, and the two blocks every intermediate file starts
// with: REPORT/SYSTEM and REPORT/BASIC. A derived class adds the content
// under REPORT through SetDataNode.
//
// Folders follow the product line's layout, with this platform's special
// folders (db/Folders.h):
//   DataRootDir  <machine-wide application data>/<"Zaimu" "HomeDir">
//   IniDir       DataRootDir/ini (created with its parents), holds Miratos.ini
// The installed accounting product is found in the record of installed
// products (platform/ProductRegistry.h) below the maker's key ("Application"
// "RegKey" of AppInfo.ini), in the last subkey whose name contains the
// product's key name ("Zaimu" "RegKey", lower-cased) followed by the two
// digits of its generation.
//
// The chief header of the export layer: it also brings the error type, the
// kind table, the writer, the facility settings and the text splitter.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "db/AppInfo.h"
#include "db/Date.h"
#include "export/DataExportError.h"
#include "export/ExportKinds.h"
#include "export/MojiBunkatu.h"
#include "export/SisetReg.h"
#include "export/XMLSaveDoc.h"

namespace rendo::exp {

// The identity of this program's export.
inline constexpr std::string_view kTitlePrefix = "連結納税のミラトス（平成25年度版 以降） from ";
inline constexpr std::string_view kTargetName = "連結納税のミラトス";
inline constexpr std::string_view kKindRC = "RC";
inline constexpr std::string_view kGyoumuPrefixRC25 = "RC25";
inline constexpr std::int32_t kPrefixVersion = 1;
inline constexpr std::int32_t kStandaloneFunctionId = 3;
inline constexpr std::string_view kConnectedProgramVer = "9.0.0";
inline constexpr std::string_view kRequiredVer = "9.0.0";
// The generation of the accounting product this program works with; it
// names the product's key in the installed-product record ("…09") and the
// data versions it accepts.
inline constexpr int kProductGeneration = 9;
inline constexpr int kDataVersionMinor = 0;
inline constexpr std::int32_t kSimeMonthEnd = 99;

// Keys of Miratos.ini.
inline constexpr std::string_view kIniFileName = "Miratos.ini";
inline constexpr std::string_view kKeyData = "DATA";
inline constexpr std::string_view kKeyKomonsaki = "KOMONSAKI";
inline constexpr std::string_view kKeyExportFile = "EXPORTFILE";

class TComDataExport {
public:
    // Builds the exporter (see the header of this file):
    // 1. ExeName, ExeDir, ExeDrive of the running executable (`exeName`
    //    stands in only when the running executable cannot be read);
    // 2. DataRootDir and IniDir from `appInfo`, IniDir created when missing;
    // 3. ProgramName and ProgramVer from the installed-product record;
    // 4. the identity of this export (kind "RC", prefix "RC25", ...) and
    //    FunctionId = callerParam, or 3 when it is 0;
    // 5. SelectMode, the data versions, the dataset fields cleared;
    // 6. ExportFile = `exportFile`, then LoadSettings.
    // Never reports through exceptions what the product line treats as
    // "nothing there": a missing record, key, value or settings file gives
    // empty texts. A record or settings file that exists but cannot be
    // read is reported through the message service and reads as empty.
    // Throws only std::bad_alloc.
    TComDataExport(const db::TAppInfoRec& appInfo, std::string_view exeName, std::string_view exportFile,
                   std::int32_t callerParam);
    // Writes the settings (SaveSettings). A failure is reported through the
    // message service; the destructor never throws.
    virtual ~TComDataExport();
    TComDataExport(const TComDataExport&) = delete;
    TComDataExport& operator=(const TComDataExport&) = delete;

    // Fields, as the wizard and the exporters read and fill them.
    std::string ExeName;   // upper-cased file name of the executable
    std::string ExeDir;    // its folder
    std::string ExeDrive;  // the drive of ExeDir: "/" here
    std::string DataRootDir;
    std::string IniDir;                 // folder of Miratos.ini
    std::string Title;                  // window caption and application title
    std::string TargetName;             // the target product's name; never empty
    std::string Kind;                   // export kind code (ExportKinds.h)
    std::int32_t CallerParam = 0;       // non-zero: the output path comes from the caller
    std::string GyoumuPrefix;           // GYOUMUPREFIX; selects the BASIC layout
    std::int32_t PrefixVersion = 0;     // VERSION
    std::int32_t FunctionId = 0;        // FUNCTIONID
    std::string ConnectedProgramVer;    // CONNECTEDPROGRAMVER
    std::string ProgramName;            // the installed accounting product; PROGRAMNAME
    std::string ProgramVer;             // its version; PROGRAMVER
    std::string RequiredVer;            // minimum version of the product and of a dataset
    std::string KomonsakiName;          // the client company's name; KOMONSAKINAME
    std::int32_t Nendo = 0;             // fiscal term number
    db::TDate Kishu;                    // first day of the fiscal year
    db::TDate Kimatu;                   // last day of the fiscal year
    std::int32_t Sime = kSimeMonthEnd;  // closing day, 99 = month end
    std::int32_t SyotokuSyurui = 0;     // income type: 1 business, 2 other, 3 real estate, 4 agriculture
    std::int32_t HasuuSyoukyaku = 0;    // rounding selector of the "ST_G" kind
    bool IncludeUtiwake = false;        // include the detail statements
    std::string DataPath;               // folder of the selected dataset
    std::string LastData;               // "DATA" of Miratos.ini, kept and written back
    std::int32_t CalcStart = 0;         // first period cell (0-15) of the calculation
    std::int32_t CalcEnd = 0;           // last period cell
    std::int32_t LastCell = 0;          // last usable cell of the dataset's year
    std::int32_t TaxExcluded = 0;       // 1 = amounts without consumption tax
    std::int32_t TaxKanni = 0;          // 1 = simplified consumption taxation
    std::int32_t TaxJigyou = 0;         // business category of the simplified taxation
    std::int32_t Tumiage = 0;           // 1 = accumulation method (stays 0 here)
    std::int32_t DataType = 0;          // 1 corporation, 2 individual, 3 medical corporation
    std::int32_t CodeType = 0;
    std::string ExportFile;       // path of the intermediate file
    std::int32_t SelectMode = 0;  // filter of the data selection dialog
    std::string DataVerText;      // "9.0"
    std::string DataVerMajor;     // "9": minimum major data version

    // A value of the installed accounting product ("Product", "Version"):
    // empty when the maker's key, a matching subkey or the value is missing.
    // Throws platform::EIniFileError when the record exists but cannot be
    // read, platform::EPlatformError when its folder cannot be determined.
    std::string GetProductRegValue(std::string_view valueName) const;

    // IniDir/Miratos.ini.
    std::filesystem::path SettingsFile() const;
    // Read / write the kind's section of Miratos.ini: "DATA" ↔ LastData,
    // "KOMONSAKI" ↔ KomonsakiName and, only when CallerParam is 0,
    // "EXPORTFILE" ↔ ExportFile. Reading uses empty defaults (a missing
    // file reads as empty). A kind outside the kind table reads and writes
    // nothing. Every other key and section of the file stays as it was.
    // Throw platform::EIniFileError when the file cannot be read or written
    // (nothing is changed then).
    void LoadSettings();
    void SaveSettings() const;

    // REPORT (the root) and its first child SYSTEM with GYOUMUPREFIX,
    // VERSION, FUNCTIONID, CONNECTEDPROGRAMVER, PROGRAMNAME, PROGRAMVER.
    // Throws EXmlSaveDocError (a document that has a root already, a text
    // XML cannot carry).
    void SetSystemNode(TXmlSaveDoc& doc) const;
    // REPORT/BASIC: KOMONSAKINAME, then the children of GyoumuPrefix's
    // layout (the fiscal year as yyyymmdd, the fixed PATTERN tree, the tax
    // settings). Throws EDataExportError code 256 for a prefix it has no
    // layout for (BASIC and KOMONSAKINAME are then already in the
    // document, which must not be saved), and EXmlSaveDocError.
    void SetBasicNode(TXmlSaveDoc& doc) const;
    // The exporter's content under REPORT. Throws EDataExportError and
    // whatever the exporter's sources throw.
    virtual void SetDataNode(TXmlSaveDoc& doc) = 0;

    // Writes one intermediate file to `fileName`: a new document (version
    // "1.0", Shift_JIS), SetSystemNode, SetBasicNode, SetDataNode, save.
    // The file is replaced only when all of it was written; on any failure
    // a file already there is left as it was and nothing else is left
    // behind.
    // Throws EDataExportError, EXmlSaveDocError (the file cannot be written:
    // missing or unwritable folder, a folder at that path, no file name)
    // and whatever SetDataNode throws.
    void WriteExportFile(const std::filesystem::path& fileName);
    // The same with `check` run on the whole tree just before the save: when
    // it throws, nothing is saved and the exception passes on.
    void WriteExportFile(const std::filesystem::path& fileName, const std::function<void(const TXmlSaveDoc&)>& check);
    // The document WriteExportFile saves, built in memory and not saved (the
    // wizard's preview before the finish). Throws as WriteExportFile apart
    // from the save.
    TXmlSaveDoc MakeExportDocument();

private:
    std::string makerRegKey_;    // "Application" "RegKey": the maker's key in the record
    std::string productRegKey_;  // "Zaimu" "RegKey": the product's key name
};

// The date as the file writes it: "yyyymmdd". Throws only std::bad_alloc.
std::string FileDateText(db::TDate date);

}  // namespace rendo::exp

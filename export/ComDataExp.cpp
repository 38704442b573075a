/*
 * Gathers what an accounting export needs and writes it as an XML file. The constructor fills the
 * fields in steps that build on each other: program folder, data folder, installed product,
 * identity, then the remembered settings; the destructor writes those settings back.
 * WriteExportFile has MakeExportDocument build the tree from these fields, SYSTEM first, then
 * BASIC, then the data, and saves it at the end. The children of BASIC are chosen through a table
 * keyed by the business prefix. Trouble with the product record or the settings is shown as a
 * warning, while an unknown prefix stops the export.
 */
#include "export/ComDataExp.h"

#include "platform/OsCalls.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>

#include "db/Folders.h"
#include "db/MessageService.h"
#include "platform/IniFile.h"
#include "platform/PlatformError.h"
#include "platform/ProductRegistry.h"
#include "platform/SpecialFolders.h"
#include "export/ExportMessages.h"
#include "platform/Text.h"

namespace rendo::exp {
namespace {

// The product line writes folders below the data folder with '\'; here they
// are joined with '/'. Separators at either end would only double the joint.
std::string NativeRelativeFolder(std::string_view folder) {
    // "\Maker\Data\" becomes "Maker/Data"; a folder of nothing but separators becomes empty, which
    // JoinFolder takes as no subfolder.
    std::string out(folder);
    std::replace(out.begin(), out.end(), '\\', '/');
    const auto first = out.find_first_not_of('/');
    if (first == std::string::npos) return {};
    const auto last = out.find_last_not_of('/');
    return out.substr(first, last - first + 1);
}

// Stripping the base first and then adding one delimiter gives a single joint whether or not the
// base came with one.
std::string JoinFolder(std::string_view base, std::string_view sub) {
    if (sub.empty()) return db::ExcludePathDelimiter(base);
    return db::IncludePathDelimiter(db::ExcludePathDelimiter(base)) + std::string(sub);
}

// The running executable; `fallback` when it cannot be read.
std::filesystem::path RunningExecutable(std::string_view fallback) {
    try {
        return platform::ProgramFile();
    } catch (const platform::EPlatformError&) {
        return platform::PathFromUtf8(fallback);
    }
}

// Shows a failure of the settings or the record; a failure of the report
// itself must not end the caller (the destructor uses it).
void ReportQuietly(std::string_view message, const std::exception& error) noexcept {
    // The empty handler is needed because the function is noexcept: an exception from Show would
    // otherwise end the program.
    try {
        db::Messages().Show(message, db::MsgIcon::Warning, db::MsgButtons::Ok, error.what());
    } catch (...) {
    }
}

// The children of BASIC after KOMONSAKINAME, by business prefix.
enum class TBasicLayout {
    Dates,           // JIGYOUNENDOFROM, JIGYOUNENDOTO
    DatesPattern,    // the dates, then PATTERN
    ConsumptionTax,  // the dates, then the five consumption-tax settings
    IncomeTax,       // depends on FunctionId
};

struct TBasicLayoutRow {
    std::string_view Prefix;
    TBasicLayout Layout;
};

// Matched by the whole prefix, so the order of the rows has no effect. The array size must follow
// the rows: a larger one would add rows with an empty Prefix.
constexpr std::array<TBasicLayoutRow, 11> kBasicLayouts = {{
    {"HJ13", TBasicLayout::Dates},
    {"HJ16", TBasicLayout::Dates},
    {"HJ18", TBasicLayout::Dates},
    {"HJ19", TBasicLayout::Dates},
    {"UG13", TBasicLayout::Dates},
    {"UG16", TBasicLayout::Dates},
    {"HJ21", TBasicLayout::DatesPattern},
    {"RC25", TBasicLayout::DatesPattern},
    {"SY13", TBasicLayout::ConsumptionTax},
    {"SY26", TBasicLayout::ConsumptionTax},
    {"ST14", TBasicLayout::IncomeTax},
}};

// Returns a pointer into the constant table, or null for a prefix without a row.
const TBasicLayoutRow* FindBasicLayout(std::string_view prefix) {
    const auto it = std::find_if(kBasicLayouts.begin(), kBasicLayouts.end(),
                                 [prefix](const TBasicLayoutRow& r) { return r.Prefix == prefix; });
    return it == kBasicLayouts.end() ? nullptr : &*it;
}

// PATTERN: which of the target's statement patterns the figures follow. The
// tree is fixed; containers carry no text.
struct TPatternNode {
    std::string_view Name;
    std::string_view Text;  // empty: a container
    int Depth;              // 1 = child of PATTERN
};

// Listed parent first: each row belongs to the nearest container above it that is one level
// higher. Moving a row can therefore change its parent. Doubtful and DepImp each occur under two
// parents, so a name alone does not identify a row.
constexpr std::array<TPatternNode, 12> kPattern = {{
    {"BS", "", 1},
    {"CA", "", 2},
    {"Doubtful", "A2", 3},
    {"PPE", "", 2},
    {"DepImp", "B6", 3},
    {"IOA", "", 2},
    {"Doubtful", "C2", 3},
    {"DepImp", "D6", 3},
    {"PL", "", 1},
    {"Sales", "E3", 2},
    {"Cos", "F1", 2},
    {"Sga", "G1", 2},
}};

// parents[d] holds the latest container at depth d, with PATTERN at 0. BS goes to slot 1 and CA to
// slot 2, so the first Doubtful is added below CA; PPE then replaces CA in slot 2. Later PL
// replaces BS in slot 1, so Sales, at depth 2, lands below PL. Four slots allow containers down to
// depth 3.
void AddPattern(TXmlSaveDoc& doc, const TXmlNode& basic) {
    std::array<TXmlNode, 4> parents{};
    parents[0] = doc.AddElement(basic, "PATTERN");
    for (const TPatternNode& n : kPattern) {
        const TXmlNode& parent = parents[static_cast<std::size_t>(n.Depth - 1)];
        if (n.Text.empty()) {
            parents[static_cast<std::size_t>(n.Depth)] = doc.AddElement(parent, n.Name);
        } else {
            doc.AddTextElement(parent, n.Name, n.Text);
        }
    }
}

// The written codes run opposite to the field's values: 1 gives "3" and 2 gives "2", while 0 and
// all other values give "1".
std::string_view HasuuSyoukyakuText(std::int32_t value) {
    switch (value) {
        case 1: return "3";
        case 2: return "2";
        default: return "1";
    }
}

}  // namespace

// Eight digits without separators, zero-padded: 1 April 2024 gives "20240401".
std::string FileDateText(db::TDate date) {
    const std::chrono::year_month_day ymd = date.Ymd();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

// The order of the steps matters. ExeDir is the fallback for the data folder, ProgramName goes
// into Title, and LoadSettings needs IniDir, Kind and CallerParam.
TComDataExport::TComDataExport(const db::TAppInfoRec& appInfo, std::string_view exeName, std::string_view exportFile,
                               std::int32_t callerParam)
    : makerRegKey_(appInfo.RegKey), productRegKey_(appInfo.ZaimuRegKey) {
    // 1. The executable.
    const std::filesystem::path exe = RunningExecutable(exeName);
    ExeName = platform::AsciiUpper(platform::Utf8FromPath(exe.filename()));
    ExeDir = db::ExcludePathDelimiter(platform::Utf8FromPath(exe.parent_path()));
    ExeDrive = platform::Utf8FromPath(platform::SystemDrive());

    // 2. Folders. The machine-wide data folder falls back on the program's.
    std::string appData;
    try {
        appData = db::GetAppDataFolder(true);
    } catch (const std::exception&) {
        appData.clear();
    }
    // Covers both an exception above and an empty answer.
    if (appData.empty()) appData = ExeDir;
    DataRootDir = JoinFolder(appData, NativeRelativeFolder(appInfo.ZaimuHomeDir));
    IniDir = JoinFolder(DataRootDir, "ini");
    db::EnsureFolder(IniDir);

    // 3. The installed accounting product.
    try {
        // Both values or neither: if the second read throws, the first is cleared too, and the
        // export goes on with an empty name and version.
        ProgramName = GetProductRegValue("Product");
        ProgramVer = GetProductRegValue("Version");
    } catch (const std::exception& e) {
        ProgramName.clear();
        ProgramVer.clear();
        ReportQuietly(msg::kProductRecordUnreadable, e);
    }

    // 4. This export's identity.
    RequiredVer = std::string(kRequiredVer);
    Title = std::string(kTitlePrefix) + ProgramName;
    TargetName = std::string(kTargetName);
    Kind = std::string(kKindRC);
    GyoumuPrefix = std::string(kGyoumuPrefixRC25);
    PrefixVersion = kPrefixVersion;
    CallerParam = callerParam;
    // Zero means that no function called the export; LoadSettings and SaveSettings test
    // CallerParam for the same case.
    FunctionId = callerParam != 0 ? callerParam : kStandaloneFunctionId;
    ConnectedProgramVer = std::string(kConnectedProgramVer);

    // 5. The data selection filter and the data versions it accepts.
    SelectMode = 1;
    // "ST" is tested first, so a Kind holding both texts would get 2; one with neither keeps 1.
    if (Kind.find("ST") != std::string::npos) {
        SelectMode = 2;
    } else if (Kind.find("SY") != std::string::npos) {
        SelectMode = 0;
    }
    DataVerText = std::to_string(kProductGeneration) + "." + std::to_string(kDataVersionMinor);
    DataVerMajor = std::to_string(kProductGeneration);
    // The dataset fields keep their initial values (declarations above).

    // 6. The output file and the remembered settings.
    ExportFile = std::string(exportFile);
    // Must follow the assignment of ExportFile: with CallerParam 0, LoadSettings replaces that
    // path with the remembered one.
    try {
        LoadSettings();
    } catch (const std::exception& e) {
        ReportQuietly(msg::kSettingsReadFailed, e);
    }
}

// An exception leaving a destructor would end the program, so anything that is not a
// std::exception is dropped without a message.
TComDataExport::~TComDataExport() {
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        ReportQuietly(msg::kSettingsWriteFailed, e);
    } catch (...) {
    }
}

std::string TComDataExport::GetProductRegValue(std::string_view valueName) const {
    const platform::TProductRegistry registry(platform::TProductRegistry::DefaultFile());
    char generation[8];
    // Gives at least two digits: a generation of 7 would become "07", appended to the lower-case
    // product key.
    std::snprintf(generation, sizeof generation, "%.2d", kProductGeneration);
    const std::string pattern = platform::AsciiLower(productRegKey_) + generation;
    return registry.ReadProductValue(makerRegKey_, pattern, valueName);
}

std::filesystem::path TComDataExport::SettingsFile() const {
    return platform::PathFromUtf8(IniDir) / std::string(kIniFileName);
}

// An empty section name means that this Kind keeps no settings; the fields then stay as they are.
void TComDataExport::LoadSettings() {
    const std::string_view section = SettingsSection(Kind);
    if (section.empty()) return;
    const platform::TIniFile ini(SettingsFile());
    LastData = ini.ReadString(section, kKeyData);
    KomonsakiName = ini.ReadString(section, kKeyKomonsaki);
    // A path given by a calling function is kept. SaveSettings leaves it out under the same
    // condition; the two tests must stay alike, or a caller's path would replace the remembered
    // one.
    if (CallerParam == 0) ExportFile = ini.ReadString(section, kKeyExportFile);
}

void TComDataExport::SaveSettings() const {
    const std::string_view section = SettingsSection(Kind);
    if (section.empty()) return;
    platform::TIniFile ini(SettingsFile());
    ini.WriteString(section, kKeyData, LastData);
    ini.WriteString(section, kKeyKomonsaki, KomonsakiName);
    if (CallerParam == 0) ini.WriteString(section, kKeyExportFile, ExportFile);
    ini.UpdateFile();
}

// Has to run before the other nodes are added, because it creates the root element.
void TComDataExport::SetSystemNode(TXmlSaveDoc& doc) const {
    doc.CreateRoot("REPORT", "");
    const TXmlNode system = doc.AddElement(TXmlNode{}, "SYSTEM");
    doc.AddTextElement(system, "GYOUMUPREFIX", GyoumuPrefix);
    doc.AddTextElement(system, "VERSION", std::to_string(PrefixVersion));
    doc.AddTextElement(system, "FUNCTIONID", std::to_string(FunctionId));
    doc.AddTextElement(system, "CONNECTEDPROGRAMVER", ConnectedProgramVer);
    doc.AddTextElement(system, "PROGRAMNAME", ProgramName);
    doc.AddTextElement(system, "PROGRAMVER", ProgramVer);
}

// KOMONSAKINAME is common to all layouts; what follows depends on the table row. A throw can come
// after BASIC has been started, and the document is then incomplete and must be dropped, as
// happens in MakeExportDocument.
void TComDataExport::SetBasicNode(TXmlSaveDoc& doc) const {
    const TXmlNode basic = doc.AddElement(TXmlNode{}, "BASIC");
    doc.AddTextElement(basic, "KOMONSAKINAME", KomonsakiName);

    const auto addDates = [&] {
        doc.AddTextElement(basic, "JIGYOUNENDOFROM", FileDateText(Kishu));
        doc.AddTextElement(basic, "JIGYOUNENDOTO", FileDateText(Kimatu));
    };
    // Builds the error without throwing it, so that each use is a visible throw. It serves both a
    // prefix without a row and ST14 with a FunctionId outside 1 to 4.
    const auto unknownPrefix = [] {
        return EDataExportError(std::string(msg::kUnknownPrefix), std::string(msg::kUnknownPrefixWhere),
                                kExportErrUnknownPrefix);
    };

    const TBasicLayoutRow* row = FindBasicLayout(GyoumuPrefix);
    if (row == nullptr) throw unknownPrefix();
    switch (row->Layout) {
        case TBasicLayout::Dates: addDates(); break;
        case TBasicLayout::DatesPattern:
            addDates();
            AddPattern(doc, basic);
            break;
        case TBasicLayout::ConsumptionTax:
            addDates();
            doc.AddTextElement(basic, "HOUJINKOJINKUBUN", DataType == 2 ? "2" : "1");
            doc.AddTextElement(basic, "KAZEIKUBUN", TaxKanni != 0 ? "2" : "1");
            doc.AddTextElement(basic, "KEIKASHOCHIKAZEISHISAN", GyoumuPrefix == "SY13" ? "2" : "1");
            doc.AddTextElement(basic, "URIAGEZEIGAKUKEISAN", Tumiage != 0 ? "2" : "1");
            // A TaxKanni other than 0 leaves this element empty whatever Tumiage holds. With
            // TaxKanni 0 and Tumiage 1, KAZEIKUBUN is "1", URIAGEZEIGAKUKEISAN "2" and this one
            // "2"; with both at 1 they are "2", "2" and empty.
            doc.AddTextElement(basic, "SHIIREZEIGAKUKEISAN", TaxKanni != 0 ? "" : (Tumiage != 0 ? "2" : "1"));
            break;
        case TBasicLayout::IncomeTax:
            // 1 and 3 put AOSIROKUBUN before the dates and SYOTOKUSYURUI after them; 2 and 4 start
            // with the dates and add HASUU_SYOUKYAKU.
            if (FunctionId == 1 || FunctionId == 3) {
                doc.AddTextElement(basic, "AOSIROKUBUN", "1");
                addDates();
                doc.AddTextElement(basic, "SYOTOKUSYURUI", std::to_string(SyotokuSyurui));
            } else if (FunctionId == 2 || FunctionId == 4) {
                addDates();
                doc.AddTextElement(basic, "HASUU_SYOUKYAKU", HasuuSyoukyakuText(HasuuSyoukyaku));
            } else {
                throw unknownPrefix();
            }
            break;
    }
}

// Builds a new document on each call from the current field values, so they must be set
// beforehand.
TXmlSaveDoc TComDataExport::MakeExportDocument() {
    TXmlSaveDoc doc("1.0", "Shift_JIS", "");
    SetSystemNode(doc);
    SetBasicNode(doc);
    SetDataNode(doc);
    return doc;
}

void TComDataExport::WriteExportFile(const std::filesystem::path& fileName) { WriteExportFile(fileName, {}); }

// The document is complete before the file is touched, so a throw while building it or from check
// leaves an existing file as it was. The test for an empty check is needed because calling an
// empty std::function throws.
void TComDataExport::WriteExportFile(const std::filesystem::path& fileName,
                                     const std::function<void(const TXmlSaveDoc&)>& check) {
    const TXmlSaveDoc doc = MakeExportDocument();
    if (check) check(doc);
    doc.SaveToFile(fileName);
}

}  // namespace rendo::exp

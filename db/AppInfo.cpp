/*
 * Fills the application information record from an INI file beside the executable, or with
 * built-in values when that file leaves "OEM" empty. The reader first checks that the file exists,
 * then looks at "OEM", and only then walks a table that pairs each section and key with a member
 * of the record. The values gather in a copy that replaces the caller's record after the last key,
 * and the returned code tells which of these ways was taken. The table loop and the built-in
 * values share one default for the data-list capacity.
 */
#include "db/AppInfo.h"

#include "platform/IniFile.h"

#include <exception>
#include <string_view>
#include <system_error>
#include <variant>

namespace rendo::db {

namespace {

using TextField = std::string TAppInfoRec::*;
using IntField = std::int32_t TAppInfoRec::*;

// One row of the reading table. The alternative held in the variant decides how the key is read: a
// pointer to a string member as text, a pointer to an integer member as a number. A new field
// therefore needs a row here and, if it has a built-in value, a line in SetDefaultAppInfo; an
// integer whose default is not 0 must also be named in IntDefault.
struct Key {
    std::string_view section;
    std::string_view key;
    std::variant<TextField, IntField> field;
};

// The keys after "OEM", in the order they are read. The analysis service's
// address is read right after "SuitochoBlind", the database account last.
constexpr Key kKeys[] = {
    {"Application", "Since", &TAppInfoRec::Since},
    {"Application", "RegKey", &TAppInfoRec::RegKey},
    {"Application", "EmR", &TAppInfoRec::EmR},
    {"Application", "EmRAlias", &TAppInfoRec::EmRAlias},
    {"Application", "VerMajorDiff", &TAppInfoRec::VerMajorDiff},
    {"Application", "VerMinorDiff", &TAppInfoRec::VerMinorDiff},
    {"Application", "VerRevDiff", &TAppInfoRec::VerRevDiff},
    {"Application", "VerTest", &TAppInfoRec::VerTest},
    {"Application", "SuitochoBlind", &TAppInfoRec::SuitochoBlind},
    {"Application", "WebVelastroServer", &TAppInfoRec::WebVelastroServer},
    {"Company", "Name", &TAppInfoRec::CompanyName},
    {"Company", "ZipCode", &TAppInfoRec::CompanyZipCode},
    {"Company", "Addr", &TAppInfoRec::CompanyAddr},
    {"Company", "TEL", &TAppInfoRec::CompanyTEL},
    {"Company", "FAX", &TAppInfoRec::CompanyFAX},
    {"Company", "Mail", &TAppInfoRec::CompanyMail},
    {"Company", "URL", &TAppInfoRec::CompanyURL},
    {"Zaimu", "AppName", &TAppInfoRec::ZaimuAppName},
    {"Zaimu", "AppTitle", &TAppInfoRec::ZaimuAppTitle},
    {"Zaimu", "AppTitle_CL", &TAppInfoRec::ZaimuAppTitle_CL},
    {"Zaimu", "RegKey", &TAppInfoRec::ZaimuRegKey},
    {"Zaimu", "HomeDir", &TAppInfoRec::ZaimuHomeDir},
    {"Zaimu", "ShareDir", &TAppInfoRec::ZaimuShareDir},
    {"Zaimu", "ServerDir", &TAppInfoRec::ZaimuServerDir},
    {"Zaimu", "ServerTempDir", &TAppInfoRec::ZaimuServerTempDir},
    {"Zaimu", "DataDefFile", &TAppInfoRec::ZaimuDataDefFile},
    {"Zaimu", "DataFile", &TAppInfoRec::ZaimuDataFile},
    {"Zaimu", "DataBackupFile", &TAppInfoRec::ZaimuDataBackupFile},
    {"Zaimu", "DataInitFile", &TAppInfoRec::ZaimuDataInitFile},
    {"Zaimu", "DataIniFile", &TAppInfoRec::ZaimuDataIniFile},
    {"Zaimu", "DataListCnt", &TAppInfoRec::ZaimuDataListCnt},
    {"EChobo", "AppTitle", &TAppInfoRec::EChoboAppTitle},
    {"EChobo", "DataDir", &TAppInfoRec::EChoboDataDir},
    {"EChobo", "WriteDirFmt", &TAppInfoRec::EChoboWriteDirFmt},
    {"Velastro", "AppTitle", &TAppInfoRec::VelastroAppTitle},
    {"Velastro", "RegKey", &TAppInfoRec::VelastroRegKey},
    {"Velastro", "HomeDir", &TAppInfoRec::VelastroHomeDir},
    {"Suitocho", "AppTitle", &TAppInfoRec::SuitochoAppTitle},
    {"Suitocho", "RegKey", &TAppInfoRec::SuitochoRegKey},
    {"Suitocho", "DataDir", &TAppInfoRec::SuitochoDataDir},
    {"Suitocho", "DataBackupFile", &TAppInfoRec::SuitochoDataBackupFile},
    {"Menu", "DataCon", &TAppInfoRec::MenuDataCon},
    {"Menu", "DataCon01", &TAppInfoRec::MenuDataCon01},
    {"Menu", "DataCon02", &TAppInfoRec::MenuDataCon02},
    {"Menu", "DataCon03", &TAppInfoRec::MenuDataCon03},
    {"Menu", "DataConEmR01", &TAppInfoRec::MenuDataConEmR01},
    {"Menu", "DataConEmR02", &TAppInfoRec::MenuDataConEmR02},
    {"Database", "DefaultUser", &TAppInfoRec::DbDefaultUser},
    {"Database", "DefaultPassword", &TAppInfoRec::DbDefaultPassword},
};

// Shared by IntDefault and SetDefaultAppInfo, so a file without the key and a file without "OEM"
// give the same capacity. The member initializer in the header repeats the number and has to
// change with it.
constexpr std::int32_t kDefaultDataListCnt = 120;

// The value an integer key takes when it is missing or not a number.
std::int32_t IntDefault(IntField field) { return field == &TAppInfoRec::ZaimuDataListCnt ? kDefaultDataListCnt : 0; }

}  // namespace

// Only the folder of `executable` counts, not its file name. A bare name such as "app.exe" has an
// empty parent path, so the result is the relative "AppInfo.ini", looked up in the current
// directory.
std::filesystem::path AppInfoFile(const std::filesystem::path& executable) {
    return executable.parent_path() / "AppInfo.ini";
}

void SetDefaultAppInfo(TAppInfoRec& rec) {
    // Starting from a fresh record empties whatever gets no value below, which includes a database
    // user and password that the caller's record held before.
    rec = TAppInfoRec{};
    rec.OEM = "-";
    rec.Since = "2009-2016";
    rec.RegKey = "\\SOFTWARE\\NORVETA";
    rec.EmR = "ＥｍＲキーステーション";
    rec.EmRAlias = "ＥｍＲ";
    rec.VerMajorDiff = 0;
    rec.VerMinorDiff = 0;
    rec.VerRevDiff = 0;
    rec.VerTest = "";
    rec.SuitochoBlind = 0;
    rec.CompanyName = "株式会社ノルヴェタ";
    rec.CompanyZipCode = "000-0000";
    rec.CompanyAddr = "";
    rec.CompanyTEL = "";
    rec.CompanyFAX = "";
    rec.CompanyMail = "support@norveta.example";
    rec.CompanyURL = "https://www.norveta.example/";
    rec.ZaimuAppName = "xrzaimu";
    rec.ZaimuAppTitle = "クオーベル財務";
    rec.ZaimuAppTitle_CL = "顧問先版";
    rec.ZaimuRegKey = "QUORVELZAIMU";
    rec.ZaimuHomeDir = "norveta\\quorvelzaimu";
    rec.ZaimuShareDir = "quorvelzaimu";
    rec.ZaimuServerDir = "\\quorvelzaimu\\data";
    rec.ZaimuServerTempDir = "\\quorvelzaimu\\temp";
    rec.ZaimuDataDefFile = "xraccdef.fdb";
    rec.ZaimuDataFile = "xracc.fdb";
    rec.ZaimuDataBackupFile = "xracc.fbk";
    // The file name and the folder name in EChoboWriteDirFmt are printf-style patterns that keep
    // one integer place each. With 5 they give "acc5.gbk" and "xrz05cd", since "%.2d" pads to two
    // digits.
    rec.ZaimuDataInitFile = "acc%d.gbk";
    rec.ZaimuDataIniFile = "xracc.ini";
    rec.ZaimuDataListCnt = kDefaultDataListCnt;
    rec.EChoboAppTitle = "電子帳簿";
    rec.EChoboDataDir = "xrzview";
    rec.EChoboWriteDirFmt = "xrz%.2dcd";
    rec.VelastroAppTitle = "経営ベラストロ";
    rec.VelastroRegKey = "VELASTRO";
    rec.VelastroHomeDir = "norveta\\quorvelzaimu";
    rec.SuitochoAppTitle = "クオーベル現金出納帳";
    rec.SuitochoRegKey = "SUITOCHO";
    rec.SuitochoDataDir = "cb_data";
    rec.SuitochoDataBackupFile = "xrcashbook.fbk";
    rec.MenuDataCon = "データ通信";
    rec.MenuDataCon01 = "データ送信";
    rec.MenuDataCon02 = "データ受信";
    rec.MenuDataCon03 = "通信設定";
    rec.MenuDataConEmR01 = "ＥｍＲ保存";
    rec.MenuDataConEmR02 = "ＥｍＲ復元";
    rec.WebVelastroServer = "https://analysis.norveta.example/velastro";
}

// The whole body, path building included, sits in the try block because an exception leaving a
// noexcept function would end the program.
int ReadAppInfo(const std::filesystem::path& executable, TAppInfoRec& rec) noexcept {
    try {
        const std::filesystem::path file = AppInfoFile(executable);
        std::error_code ec;
        const auto status = std::filesystem::status(file, ec);
        // This test has to come before the one on `ec`: the library may set the error code for a
        // missing file too, and the result would then be "unreadable" instead of "missing".
        if (status.type() == std::filesystem::file_type::not_found) return kAppInfoMissing;
        // A file whose existence cannot even be asked about (a folder on the
        // way that may not be searched) is there but unreadable, not missing.
        if (ec) return kAppInfoUnreadable;

        const platform::TIniFile ini(file);
        // "OEM" decides for the whole file. When it is empty no other key is looked at, so a file
        // that sets only Company / Name still yields the built-in company name.
        if (ini.ReadString("Application", "OEM").empty()) {
            SetDefaultAppInfo(rec);
            return kAppInfoNoOem;
        }
        // Read into a copy so that a failure half-way leaves the caller's
        // record as it was.
        TAppInfoRec read = rec;
        read.OEM = ini.ReadString("Application", "OEM");
        // Each row overwrites its member with what the file gives, so the built-in texts of
        // SetDefaultAppInfo do not stand in for single missing keys.
        for (const Key& k : kKeys) {
            if (const auto* text = std::get_if<TextField>(&k.field)) {
                read.*(*text) = ini.ReadString(k.section, k.key);
            } else {
                // The variant has just two alternatives, so once the text test has failed this
                // std::get cannot throw.
                const IntField number = std::get<IntField>(k.field);
                // A missing "DataListCnt" becomes 120 here, a missing "VerMajorDiff" 0.
                read.*number = ini.ReadInteger(k.section, k.key, IntDefault(number));
            }
        }
        // Reached only after the last key has been read. Moving the strings allocates nothing, so
        // the caller sees either the old record or the complete new one.
        rec = std::move(read);
        return kAppInfoRead;
    } catch (...) {
        // Failures in building the path, opening or reading the file and allocating memory all end
        // in this one code; the exception's own text is dropped.
        return kAppInfoUnreadable;
    }
}

}  // namespace rendo::db

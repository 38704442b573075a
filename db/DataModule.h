#pragma once
// The data module TDM: every connection to the accounting product's
// databases, the components that run SQL on them, and the operations the
// framework needs on top of them (opening the system database and a company
// dataset, the operator's system definition, the dataset's basic settings,
// the data version, the per-operator settings, existence tests, the era
// table, the damage check) together with the one way database errors are
// reported: two log lines (ErrFbAccess.log appended, ErrFbAccess.txt
// rewritten in LogDir) and the operation's message with a detail block.
//
// Connection settings come from the process's system settings record
// (db/SystemDef.h). A database name is "host:folder/file" (over TCP) when
// the connection kind is not stand-alone and the host is not "127.0.0.1",
// otherwise the local path "folder/file" (the engine runs in this process).
// Every operation starts its transaction only when it is not active and
// commits or rolls back only what it started. Within an export
// (TExportReads) the read-committed transactions are held instead: the
// first operation starts one, every later one reads in it, and what an
// operation writes is committed when it ends (commit retaining), so that an
// export reads in one transaction per database plus the balance's snapshot.
//
// One data module lives per process (start-up creates it); DM() reaches it.
// Everything runs on one thread.
//
// The class's code is kept by concern: DataModule.cpp (process state,
// connections, error reports), DataModuleSysDef.cpp (the operator's system
// definition, SYSREG settings, SYSTEMINI), DataModuleAccInfo.cpp (the open
// dataset's settings, data and code types, rights, data version,
// existence tests), DataModuleDamage.cpp, DataModuleGengo.cpp (eras) and
// DataModuleServerFiles.cpp.

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <stdexcept>
#include <initializer_list>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "db/AccReg.h"
#include "db/ColumnValue.h"
#include "db/Date.h"
#include "db/MessageService.h"
#include "db/fb/EIBError.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"

namespace rendo::db {

class TDM;

// The open dataset's basic settings (ACCDEF1) and what is derived from them.
// Columns this program computes with (types, periods, dates, tax settings,
// department management) are read strictly by their meaning; every other
// column is descriptive and kept as the dataset declares it (TColumnValue).
struct TACCINF {
    // identity
    TColumnValue GROUPID;
    TColumnValue ENTTEXT;  // the data-list name
    TColumnValue SERIAL;
    TColumnValue TANTOU;   // person in charge
    TColumnValue GYOUSHU;  // industry (a code or a name)
    std::int32_t DATATYPE = 0;
    std::int32_t CODETYPE = 0;
    std::string DataTypeName;  // "法人", "個人", "医療法人"
    std::string CodeTypeName;  // "" or "一般", "不動産", "クリニック", "農業"
    TColumnValue SCODE1, SCODE2, SKANA, SHOUGOU, POST, ADD1, ADD2, TEL;
    TColumnValue AO_ADD1, AO_ADD2, AO_KANA, AO_SIMEI, AO_GYOUSHU, AO_YAGO, AO_KANYU, AO_TEL;
    TColumnValue AO_SHOKUGYO1, AO_SHOKUGYO2, MAIL;

    // periods
    TDate zzKISHU, zKISHU;   // start dates of the two previous years (0: none)
    std::int32_t NENDO = 0;  // fiscal term number
    TDate KISHU, KIMATU;     // start and end of the year
    TDate KAISI;             // first entry date
    std::int32_t SIME = 0;   // closing day, 99 = month end
    std::int32_t KAISINO = 0;
    TColumnValue GENGOU_FLG, GENGOU_HOSEI, GENGOU_NAME;
    TColumnValue YAKUMEI1, YAKUMEI2, YAKUMEI3;

    // consumption tax: rates in whole percent before / after each change date
    std::array<std::int32_t, 5> OLD_TAX_RATE{};
    std::array<std::int32_t, 5> NEW_TAX_RATE{};
    std::array<TDate, 5> CHG_DAYS{};
    std::int32_t CALCU = 0, TAXU_HASUU = 0, TAXH_HASUU = 0, TAXDEFUH = 0, TAXKANNI = 0, TAXJIGYOU = 0;

    // audit and options, only stored and handed on (columns of later data
    // versions are NULL when the dataset lacks them)
    TColumnValue KANSA_FIXDATE, KANSA_DATE;
    TColumnValue GENKAPRINT, KANSA_LOCK, TEGATADICSW;
    TColumnValue KESSAN_KIKAN, CASHFLOW_KIKAN1, CASHFLOW_KIKAN2, CASHFLOWSW;
    TColumnValue SDAI_HASUU1, SDAI_HASUU2, SDAI_HASUU3;
    TColumnValue CONVERT, SHOUHYOU, SITEN, DATALOCK;
    std::int32_t BUMON = 0;  // department management (counts departments)
    TColumnValue FUMEI_KCODE;
    TColumnValue GENKA_USE;
    std::array<TColumnValue, 6> GENKA_HWORD;  // GENKA_HWORD1..6
    TColumnValue PASWORD, WEB_HOLDER;
    TColumnValue KURIKOSI1, KURIKOSI2;

    // derived
    std::int32_t DataStartCell = 0;     // period cell of the first month with entries
    std::int32_t DataEndCell = 0;       // period cell of the last month of the year
    std::int32_t KaisiMonthIndex = 0;   // months from the year start to the first entry
    std::int32_t KimatuMonthIndex = 0;  // months from the year start to the year end
    struct TYearPeriod {
        TDate Start, End, FirstEntry;
    };
    std::array<TYearPeriod, 3> Years{};  // current, previous, the one before
    bool MedicalMode = false;
    // PLUSNAME of the total groups "5880", "5580", "5680", "5780", "5688".
    std::array<std::string, 5> TotalNames;
    struct TFixedAccount {
        std::string Name;   // the name it is found by in ACCDEF2
        std::string KCODE;  // "" when the dataset has no such account
        std::string USERCODE;
    };
    std::vector<TFixedAccount> FixedAccounts;
    std::int32_t BumonCount = 0;
    std::int32_t VerMajor = 0, VerMinor1 = 0, VerMinor2 = 0;
    std::string TusinHolder, TusinPassword;  // TUSIN_ID row 1, when the table exists

    // ACCREG group "基本設定" and friends
    std::int32_t KakoMeisaiTorikomi = 0;    // 過去明細取り込み
    std::int32_t GassanDataKubun = 0;       // 合算データ区分
    std::int32_t GassanDataSuu = 0;         // 合算データ数
    std::int32_t IkkatsuZeinuki = 0;        // 一括税抜処理
    std::int32_t KamokuCodeKeta = 0;        // 科目コード桁数
    std::int32_t HojoCodeKeta = 0;          // 補助コード桁数
    std::int32_t BumonCodeKeta = 0;         // 部門コード桁数
    std::int32_t PrintKikanUse = 0;         // 印刷用期間使用区分
    TDate PrintKikanStart, PrintKikanEnd;   // 印刷用期間（期首）/（期末）
    std::int32_t KobetsuGenkaUse = 0;       // 個別原価使用区分
    std::string KobetsuGenkaName;           // 個別原価別名
    std::int32_t KobetsuGenkaCodeKeta = 0;  // 個別原価コード桁数
    std::int32_t Teiritsu250 = 0;           // 250%定率法で償却する経過措置
    std::int32_t Teiritsu200 = 0;           // 200%定率法で償却する経過措置
    std::int32_t CloudKubun = 0;            // クラウド区分
    std::string DataPassword;               // データパスワード, trimmed
    // データパスワードV2 (data versions above 6), trimmed. It is kept as the
    // accounting product stored it (enciphered): this program never uses it.
    std::string DataPasswordV2;

    // The fixed account of that name, or nullptr.
    const TFixedAccount* FindFixedAccount(std::string_view name) const;
};

// The period fields of `a` from its dates alone (KISHU, KIMATU, KAISI,
// SIME, KAISINO, zKISHU, zzKISHU), without a database: DataStartCell is the
// cell of month KAISINO (0 outside 1..12), DataEndCell the cell of the
// year-end month, KaisiMonthIndex and KimatuMonthIndex the closing periods
// of KAISI and KIMATU counted from that of KISHU, and Years the current
// year and the two before it. A previous year ends the day before the next
// one starts; its start when zKISHU / zzKISHU is 0 is twelve months before
// the next start (a day past the month's end becomes its last day). Throws
// std::invalid_argument when a date leaves the years 1..9999.
void DeriveAccPeriods(TACCINF& a);

// The operator's system definition (SYSDEF row) and what is read with it.
struct TSysDefRec {
    std::string DataDir, PrinterName, FontName, ZenkaiDrive, SSTR;
    std::int32_t MFLeft = 0, MFTop = 0, MFWidth = 0, MFHeight = 0, LastMenu = 0;
    std::int32_t FontSize = 0, FontStyle = 0, FontCharSet = 0, FontHeight = 0;
    std::int32_t GridResize = 0, ShowHint = 0, GridMaxRow = 0, GridRsiz = 0;
    std::int32_t ClientColor = 0, ClientColor1 = 0, ClientColor2 = 0, ClientColor3 = 0;
    std::int32_t ForeColor = 0, BorderColor = 0, ActiveColor = 0, ThruBorderColor = 0;
    std::int32_t ColHeaderColor = 0, FixedTopColor = 0, RowHeaderColor = 0, FixedLeftColor = 0;
    std::int32_t TotalColor = 0, NetColor1 = 0, NetColor2 = 0, PLineColor1 = 0, PLineColor2 = 0;
    std::int32_t PreviewZOOM = 0, PanelColor = 0, PanelBackColor = 0, MenuPrintSw = 0, HojWait = 0;
    std::int32_t DicSwitch = 0, DicTekAuto = 0, DicTorAuto = 0, DicUsednt = 0, DicType = 0;
    std::int32_t DicNum1 = 0, DicNum2 = 0, DicSortType = 0;
    std::int32_t ColHeaderGradColor1 = 0, ColHeaderGradColor2 = 0, ShowDataSentaku = 0;
    std::int32_t UserPrint = 0, SwkTotal = 0, SwkLine = 0, KingakuPlus = 0, ZeroPrint = 0;
    std::int32_t SankakuPlus = 0, TEK_AUTOUP = 0, TOR_AUTOUP = 0;
    std::int32_t Reserve1 = 0, Reserve2 = 0, Reserve3 = 0, Reserve4 = 0, Reserve5 = 0;

    // Reserve2 and Reserve4 as options: index n - 1 holds bit n.
    std::array<bool, 32> Reserve2Options{};
    std::array<bool, 32> Reserve4Options{};
    // Reserve4 bits 5 and 6: 1 (bit 5), 2 (bit 6) or 0.
    std::int32_t Reserve4ThreeWay = 0;
    bool AutoShareData() const { return Reserve4Options[0]; }  // bit 1
    bool EraDisplay() const { return Reserve4Options[9]; }     // bit 10

    // SYSTEMINI row 10 (the office) and row 20.
    std::string OfficeName, OfficeAddress, OfficeTel;  // NAME, JYUSHO, TEL of SSTR
    std::int32_t OfficeReserve1 = 0, OfficeReserve2 = 0, OfficeReserve3 = 0;
    bool EveryDatasetAllowed = false;  // row 20 RESERVE1 = 1

    // The per-operator settings read with the definition, by key.
    std::map<std::string, TRegValue> Settings;
    // The integer setting of that key (0 when not read or not an integer).
    std::int32_t SettingInt(std::string_view key) const;
};

// A row of SYSTEMINI.
struct TSystemIniRec {
    std::int32_t REC = 0;
    std::int32_t RESERVE1 = 0, RESERVE2 = 0, RESERVE3 = 0, RESERVE4 = 0, RESERVE5 = 0;
    std::string SSTR;
};

// What the data list (a later part of the framework) does when a dataset
// opens and closes: write the dataset's information file and its data-list
// entry. Until that part installs its own, nothing is done.
class IDataInfoLink {
public:
    virtual ~IDataInfoLink() = default;
    // fnAccDatConnected with "write information", after the dataset opened:
    // status 2 (in use) with the operator, written in stand-alone kind.
    // May throw; the data module reports it.
    virtual void DatasetOpened(TDM& dm, const std::string& folder) = 0;
    // AccDatDisconnect before the dataset closes: status 1 (normal), written
    // when `writeInfo` (stand-alone kind); the data-list entry refreshed when
    // `updateList`. May throw; the data module reports it.
    virtual void DatasetClosing(TDM& dm, const std::string& folder, bool writeInfo, bool updateList) = 0;
};

// The damage check the shell installs (host, data folder, silent) → 1
// sound, 0 damaged. Empty until start-up fills it.
using TDataCheckHook = std::function<int(const std::string& host, const std::string& folder, bool silent)>;
TDataCheckHook& DataCheckHook();

// The fatal database error flag of the process (a lost network, an
// internal consistency failure) and what ends the program after it. The
// default handler ends the process with exit status 2 (failed); the front
// end and the tests install their own.
bool FatalDbError() noexcept;
void ResetFatalDbError() noexcept;
using TTerminateHandler = std::function<void()>;
void SetTerminateHandler(TTerminateHandler handler);  // empty restores the default

// The unsupported data or code type of a dataset (the message of algorithm H).
class EDataTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Services protocols of ValidateAccDat.
inline constexpr int kProtocolTcp = 0;
inline constexpr int kProtocolLocal = 3;

// A row of ACCTOTALNAME as an export keeps it (TDM::ExportTotalNames), its
// group without the blanks at its end.
struct TTotalNameRow {
    std::string KGROUP;
    std::string PLUSNAME, MINUSNAME;
    std::int32_t MODIFY = 0;
};
using TTotalNameRows = std::vector<TTotalNameRow>;

// A key as the database compares text: the blanks at its end do not count.
inline std::string TrimTrailingBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

class TDM {
public:
    // Becomes the process's data module when there is none yet.
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Components. Databases are declared before their transactions and
    // statements, so that those go first when the module is destroyed.
    fb::TIBDatabase IBDatabaseDEF;
    fb::TIBDatabase IBDatabaseDAT;
    fb::TIBDatabase IBDatabaseZEN;
    fb::TIBDatabase IBFileMan;
    fb::TIBTransaction IBTransactionDEF;
    fb::TIBTransaction IBTransactionDAT;
    fb::TIBTransaction IBTransactionDATSS;
    fb::TIBTransaction IBTransactionDATStable;
    fb::TIBTransaction IBTransactionDAT_Thread;
    fb::TIBTransaction IBTransactionZEN;
    fb::TIBTransaction IBTransactionZENStable;
    fb::TIBTransaction IBTransFileMan;
    fb::TIBQuery IBQSysDefGet;
    fb::TIBQuery IBQSysDefPut;
    fb::TIBQuery QueryDef;
    fb::TIBSQL IBSQLDEF;
    fb::TIBQuery IBQACC1;
    fb::TIBQuery IBQACC2;
    fb::TIBQuery IBQACC3;
    fb::TIBSQL IBStoredProcPUTEVENT;  // "EXECUTE PROCEDURE SP_SETEVENT(:EVENTNO,:OPCODE,:TXT)"
    fb::TIBSQL IBSQL1;
    fb::TIBQuery IBQueryFileMan;
    fb::TIBSQL IBSQLFileMan;

    // This program's version, written into the error log ("AppVer=").
    std::string AppVersion;

    // The open dataset's settings (fnGetAccInfo), the operator's definition
    // (fnGetSysDef) and the data version last read (fnGetDataBaseVer).
    TACCINF AccInf;
    TSysDefRec SysDefRec;
    std::string DataVersion;

    // Installs the data list's link; nullptr restores the one that does nothing.
    void SetDataInfoLink(IDataInfoLink* link);

    // The database name of a file in a folder on a host (the rule above).
    static std::string DatabaseName(std::string_view host, std::string_view folder, std::string_view file);

    // Connect the system database (LocalDataDir/xraccdef.fdb); true when
    // connected. With `reportErrors` false every failure travels to the
    // caller (fb::EIBError or another exception); with it true they are
    // reported and give false.
    bool fnAccDefConnected(std::string_view host, bool reportErrors);
    // Connect the file-management database when its file exists; false
    // silently otherwise. Never throws apart from std::bad_alloc.
    bool fnFileManConnected(std::string_view host);
    // Open the company dataset in `folder` (empty: DataPath) on `host`
    // (empty: ServerHost). Failures are reported and give false; a failure
    // other than the file being in use (EIBError::IsFileInUse) runs the
    // damage check. A path the engine here cannot name
    // (EIBError::IsFileNameNotNameable) is logged and shown in its own
    // words, with no damage check: the file was never opened.
    bool fnAccDatConnected(std::string_view host, std::string_view folder, bool writeInfo);
    // Close the company dataset; returns 1. Never throws apart from
    // std::bad_alloc (failures of the data list's link are reported).
    int AccDatDisconnect(std::string_view folder, bool writeInfo, bool updateList);
    // Whether anybody has the database file attached on its server
    // (`which` 0 system database, 1 dataset). Failures are reported, false.
    // Over a server only its administrator (SYSDBA) may ask: for any other
    // account the answer is false at once, without a message and without
    // asking, and a refusal all the same is remembered for the process.
    bool AccDatInConnection(int which, std::string_view host, bool keepConnection, std::string_view folder);
    // Drops the dataset's database file. Failures are reported, false.
    bool AccDatDropDatabase(std::string_view host, std::string_view folder);

    // The operator's system definition into SysDefRec (and DataPath, the
    // era display option). Failures are reported, false.
    bool fnGetSysDef();
    // Writes SysDefRec back. Failures are reported, false.
    bool fnPutSysDef();
    // Removes the operator's logon record. Failures are reported.
    void DeleteLogonInfo();

    // The open dataset's settings into AccInf. Failures are reported, false.
    bool fnGetAccInfo();
    // The last value of `column` of ACCTOTALNAME group `kgroup`; "" when
    // none. Only the columns PLUSNAME and MINUSNAME can be asked for.
    // Database failures are reported and give "". Throws
    // std::invalid_argument for any other column name.
    std::string fnGetAccTotalName(std::string_view kgroup, std::string_view column);
    // Names of data and code types. Throw EDataTypeError for a combination
    // this program does not handle.
    static std::string GetDataTypeName(std::int32_t dataType, std::int32_t codeType);
    static std::string GetCodeTypeName(std::int32_t dataType, std::int32_t codeType);
    // The combined name: data type, then "／" and the code type when it has one.
    static std::string GetDataCodeTypeName(std::int32_t dataType, std::int32_t codeType);
    static bool IsIryouHoujinData(std::int32_t dataType, std::int32_t codeType);
    // May the operator handle the open dataset. Failures are reported, false.
    bool HasDataRight();
    // Writes the list name and the update lock into the open dataset's
    // ACCDEF1 row 1 (ENTTEXT, DATALOCK). A name blank after TrimZen is
    // replaced by the one the dataset holds; the name is cut to 40 bytes
    // (LeftStrB, then TrimZen) and `name` becomes what was stored.
    // Failures (no dataset open included) are reported, false, and `name`
    // is then unchanged.
    bool UpdateDataInfomation(std::string& name, std::int32_t updateLock);
    // May the operator handle every dataset (the installation allows it to
    // everyone, the operator's all-data flag, job level 9): the right that
    // needs no dataset open. Never throws.
    bool HasAllDataRight() const noexcept;
    // "major.minor1.minor2" of ACCVERSION row 1; "0.0.0" without that row
    // or on a (reported) failure.
    std::string fnGetDataBaseVer();

    // Per-operator settings (SYSREG). The value of `key` read as `type`;
    // a missing key is stored with `defaultText` first. Failures are
    // reported and give the default read as `type`.
    TRegValue funcGetSysReg(std::string_view key, std::string_view type, std::int32_t opCode,
                            std::string_view defaultText);
    TRegValue funcGetSysReg(std::string_view key, std::string_view type, std::string_view defaultText);
    // Stores a setting; false on a (reported) database failure. Throws
    // ERegValueError when the value does not fit the type.
    bool funcPutSysReg(std::string_view key, std::string_view type, std::int32_t opCode, const TRegValue& value);
    bool funcPutSysReg(std::string_view key, std::string_view type, const TRegValue& value);

    // Existence of a table / column in the open dataset (names as stored,
    // upper-case). Database failures are reported and give false; other
    // exceptions travel.
    bool fnExistence_Table(std::string_view table);
    bool fnExistence_Field(std::string_view table, std::string_view field);

    // A SYSTEMINI row (rec.REC names it). A failure inside a transaction the
    // caller started travels on (fb::EIBError); otherwise it is logged,
    // rolled back and gives false.
    bool GetSysIni(TSystemIniRec& rec);
    bool SetSysIni(const TSystemIniRec& rec);

    // Repair-mode validation of a database file through the services
    // interface, with the configured database account. True when sound.
    // The dataset connection is closed for the check and reopened.
    bool ValidateAccDat(int protocol, std::string_view host, std::string_view file);
    // The damage check: 1 sound (also when the check is off or no hook is
    // installed), 0 damaged.
    int CheckDataDamage(std::string_view host, std::string_view folder, bool force, bool silent);
    // Whether the operator's settings switch the damage check on
    // (データ破損チェック区 1).
    bool DamageCheckOn() const;

    // The era table from GENGO; the built-in eras when it is empty or
    // cannot be read.
    void LoadGengo();

    // The short form of a file name on the server. Failures are reported
    // and give "".
    std::string ServerLongToShortFileName(std::string_view longName);
    // Server-side file operations: modes "FEXIST", "FCOPY", "FDEL" and
    // folder tests "DEXIST", "MKDIR", "RMDIR". In stand-alone kind they run
    // on the local file system. False on failure (database failures are
    // reported). Throw std::invalid_argument for an unknown mode.
    bool ServerFileOperation(std::string_view mode, std::string_view path1, std::string_view path2);
    bool ServerDirectoryTest(std::string_view mode, std::string_view path);

    // Within an export (TExportReads): the value `load` gives for `key`,
    // loaded by the first call and kept until the export ends or the
    // dataset connection changes; outside one, loaded on every call. For
    // tables an export reads again and again (settings, names, the chart's
    // groups): one read of the whole table or range instead of a statement
    // per key. Never kept across exports: another user may change them.
    template <typename T, typename Load>
    std::shared_ptr<const T> ExportLookup(const std::string& key, Load&& load) {
        if (exportReads_ == 0) return std::make_shared<const T>(load());
        auto found = exportLookups_.find(key);
        if (found == exportLookups_.end()) {
            auto value = std::make_shared<const T>(load());
            exportLookups_.emplace(key, value);
            return value;
        }
        return std::any_cast<std::shared_ptr<const T>>(found->second);
    }
    bool InExport() const { return exportReads_ > 0; }
    // The newest ACCVERSION (major, minor1, minor2; zeros without a row)
    // and the departments of BUMONMST (BCODE<>''), each read once per
    // export in the dataset's read-committed transaction (active).
    std::array<std::int32_t, 3> ExportNewestVersion();
    // ACCVERSION in version order: REC, MAJOR, MINOR1, MINOR2 of each row
    // (kept within an export; fnGetDataBaseVer takes row 1 from it there).
    std::shared_ptr<const std::vector<std::array<std::int32_t, 4>>> ExportVersionRows();
    std::int32_t ExportDepartmentCount();
    // The facilities of SISETUMST (SCODE<>''), the departments and the
    // journal's entries, read together once per export.
    struct TDatasetCounts {
        std::int32_t Facilities = 0;
        std::int32_t Departments = 0;
        std::int32_t Entries = 0;
    };
    TDatasetCounts ExportDatasetCounts();
    // ACCTOTALNAME of the open dataset, all of it, read once per export in
    // the dataset's read-committed transaction (which must be active).
    std::shared_ptr<const TTotalNameRows> ExportTotalNames();
    // The value kept for `key` within the export, or nullptr.
    template <typename T>
    std::shared_ptr<const T> KeptExportLookup(const std::string& key) const {
        const auto found = exportLookups_.find(key);
        if (found == exportLookups_.end()) return nullptr;
        return std::any_cast<std::shared_ptr<const T>>(found->second);
    }
    // The kept value of `key` goes (its table was written).
    void ForgetExportLookup(const std::string& key) { exportLookups_.erase(key); }

    // Reports a database error: the two log lines, the message with its
    // detail (nothing shown for an empty message), the fatal flag and, when
    // it is set, the end of the program.
    void ReportDbError(const fb::EIBError& error, std::string_view where, std::string_view message);
    // The balance engine's report: an error box and FB_ERROR.TXT / .LOG in
    // ProgramParentDir.
    void ShowIBError(const fb::EIBError& error, std::string_view caption);
    // Shows message with a detail block ("[詳細情報]"); nothing when both
    // are empty, the message alone when the detail is empty.
    static void ShowErrorDetail(std::string_view message, std::string_view detail, MsgIcon icon);

private:
    // One row's WBOOL of a server procedure called with text parameters in
    // the system database's transaction; a failure is reported and false.
    bool ServerFlag(std::string_view sql, std::initializer_list<std::pair<std::string_view, std::string_view>> params);
    bool ConnectDatabase(fb::TIBDatabase& db, std::string_view host, std::string_view folder, std::string_view file);
    void ReadSysDefRow(const fb::TIBSQL& q);
    void ReadSysDefSettings();
    void WriteSysDefSettings();
    void ReadOfficeSettings();
    void ReadAccDef1(const fb::TIBSQL& q);
    void DeriveAccInfo();
    void ReadAccRegSettings();
    std::string LogHeaderLine() const;

    friend class TExportReads;
    void EndExportReads() noexcept;
    // Detaches the dataset, a held transaction committed first.
    void CloseDataset();

    IDataInfoLink* dataInfoLink_;
    int exportReads_ = 0;
    bool defHeldBefore_ = false;  // the system database's reads held before the export
    std::map<std::string, std::any> exportLookups_;
    // The dataset attachment a check before the open left for the open
    // itself (within an export): its database name, or empty.
    std::string parkedDataset_;
    // The server refused this run the list of attachments.
    bool attachmentsRefused_ = false;
};

// One export's reads: while it lives, the system database's and the
// dataset's read-committed transactions are held (each started once and
// read in by every operation; writes are committed at once), the balance's
// snapshot reads share one snapshot, repeated
// lookups are kept (TDM::ExportLookup), and the dataset attachment made to
// check its state before it opens is the one it opens with. At its end the
// held transactions are committed and the lookups dropped.
class TExportReads {
public:
    explicit TExportReads(TDM& dm);
    ~TExportReads();
    TExportReads(const TExportReads&) = delete;
    TExportReads& operator=(const TExportReads&) = delete;

private:
    TDM& dm_;
};

// The process's data module (the first one made), or the calling thread's
// own while a TThreadDataModule lives on it. Throws std::logic_error when
// none exists.
TDM& DM();
// The same, or nullptr.
TDM* CurrentDM() noexcept;

// A worker of a group run (app/GroupExport.h): DM() on this thread gives
// `dm` from construction to destruction.
class TThreadDataModule {
public:
    explicit TThreadDataModule(TDM& dm);
    ~TThreadDataModule();
    TThreadDataModule(const TThreadDataModule&) = delete;
    TThreadDataModule& operator=(const TThreadDataModule&) = delete;

private:
    TDM* previous_;
};

}  // namespace rendo::db

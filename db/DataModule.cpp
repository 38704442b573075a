#include "db/DataModule.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <variant>

#include "db/DataModuleMessages.h"
#include "db/DateUtil.h"
#include "db/FbServices.h"
#include "db/Folders.h"
#include "db/Gengo.h"
#include "db/IscErrorText.h"
#include "db/PermissionError.h"
#include "db/ProductConstants.h"
#include "db/SjisText.h"
#include "db/SystemDef.h"
#include "db/fb/FbText.h"
#include "platform/RemotePath.h"
#include "platform/ReplaceFile.h"

namespace rendo::db {
namespace {

constexpr std::int64_t kIscIoError = 335544344;        // file missing or in use
constexpr std::int64_t kIscBadDbFormat = 335544325;    // not a database (validation gives "sound")
constexpr std::int64_t kIscNetworkError = 335544721;   // network lost: fatal
constexpr std::int64_t kIscConsistency = 335544333;    // internal consistency check: fatal
constexpr std::int64_t kIscSecondaryAttachments = 335544461;  // validation refused: in use

constexpr const char* kLocalHost = "127.0.0.1";
constexpr const char* kLocalAdmin = "SYSDBA";

TDM* g_dm = nullptr;
bool g_fatal = false;
TTerminateHandler g_terminate;

[[noreturn]] void DefaultTerminate() { std::exit(2); }

void Terminate() {
    if (g_terminate) {
        g_terminate();
    } else {
        DefaultTerminate();
    }
}

// The data list's part until it installs its own: nothing to write.
class NoDataInfoLink final : public IDataInfoLink {
public:
    void DatasetOpened(TDM&, const std::string&) override {}
    void DatasetClosing(TDM&, const std::string&, bool, bool) override {}
};
NoDataInfoLink g_noLink;

std::string Format(const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

std::string LowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string OrDefault(std::string_view value, const std::string& fallback) {
    return value.empty() ? fallback : std::string(value);
}

std::string TimeText(const TDateTime& t) {
    return Format("%04d/%02u/%02u %02d:%02d:%02d", t.date.Year(), t.date.Month(), t.date.Day(), t.hour, t.minute,
                  t.second);
}

// A log line holds one record: line breaks inside a field become blanks.
std::string OneLine(std::string_view s) {
    std::string r(s);
    std::replace(r.begin(), r.end(), '\r', ' ');
    std::replace(r.begin(), r.end(), '\n', ' ');
    return r;
}

// Appends to a log, or replaces a file whole.
bool WriteText(const std::filesystem::path& file, const std::string& text, bool append) {
    if (!append) {
        try {
            platform::ReplaceFile(file, text);
            return true;
        } catch (const platform::EReplaceFileError&) {
            return false;
        }
    }
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// The SYSDEF columns written back by fnPutSysDef, in the order of the row.
struct IntColumn {
    const char* name;
    std::int32_t TSysDefRec::*member;
};
struct TextColumn {
    const char* name;
    std::string TSysDefRec::*member;
};
const TextColumn kSysDefTextColumns[] = {
    {"DataDir", &TSysDefRec::DataDir}, {"PrinterName", &TSysDefRec::PrinterName},
    {"FontName", &TSysDefRec::FontName}, {"ZenkaiDrive", &TSysDefRec::ZenkaiDrive}, {"SSTR", &TSysDefRec::SSTR}};
const IntColumn kSysDefIntColumns[] = {
    {"MFLeft", &TSysDefRec::MFLeft}, {"MFTop", &TSysDefRec::MFTop}, {"MFWidth", &TSysDefRec::MFWidth},
    {"MFHeight", &TSysDefRec::MFHeight}, {"LastMenu", &TSysDefRec::LastMenu}, {"FontSize", &TSysDefRec::FontSize},
    {"FontStyle", &TSysDefRec::FontStyle}, {"FontCharSet", &TSysDefRec::FontCharSet},
    {"FontHeight", &TSysDefRec::FontHeight}, {"GridResize", &TSysDefRec::GridResize},
    {"ShowHint", &TSysDefRec::ShowHint}, {"GridMaxRow", &TSysDefRec::GridMaxRow},
    {"GridRsiz", &TSysDefRec::GridRsiz}, {"ClientColor", &TSysDefRec::ClientColor},
    {"ClientColor1", &TSysDefRec::ClientColor1}, {"ClientColor2", &TSysDefRec::ClientColor2},
    {"ClientColor3", &TSysDefRec::ClientColor3}, {"ForeColor", &TSysDefRec::ForeColor},
    {"BorderColor", &TSysDefRec::BorderColor}, {"ActiveColor", &TSysDefRec::ActiveColor},
    {"ThruBorderColor", &TSysDefRec::ThruBorderColor}, {"ColHeaderColor", &TSysDefRec::ColHeaderColor},
    {"FixedTopColor", &TSysDefRec::FixedTopColor}, {"RowHeaderColor", &TSysDefRec::RowHeaderColor},
    {"FixedLeftColor", &TSysDefRec::FixedLeftColor}, {"TotalColor", &TSysDefRec::TotalColor},
    {"NetColor1", &TSysDefRec::NetColor1}, {"NetColor2", &TSysDefRec::NetColor2},
    {"PLineColor1", &TSysDefRec::PLineColor1}, {"PLineColor2", &TSysDefRec::PLineColor2},
    {"PreviewZOOM", &TSysDefRec::PreviewZOOM}, {"PanelColor", &TSysDefRec::PanelColor},
    {"PanelBackColor", &TSysDefRec::PanelBackColor}, {"MenuPrintSw", &TSysDefRec::MenuPrintSw},
    {"HojWait", &TSysDefRec::HojWait}, {"DicSwitch", &TSysDefRec::DicSwitch},
    {"DicTekAuto", &TSysDefRec::DicTekAuto}, {"DicTorAuto", &TSysDefRec::DicTorAuto},
    {"DicUsednt", &TSysDefRec::DicUsednt}, {"DicType", &TSysDefRec::DicType}, {"DicNum1", &TSysDefRec::DicNum1},
    {"DicNum2", &TSysDefRec::DicNum2}, {"DicSortType", &TSysDefRec::DicSortType},
    {"ColHeaderGradColor1", &TSysDefRec::ColHeaderGradColor1},
    {"ColHeaderGradColor2", &TSysDefRec::ColHeaderGradColor2},
    {"ShowDataSentaku", &TSysDefRec::ShowDataSentaku}, {"UserPrint", &TSysDefRec::UserPrint},
    {"SwkTotal", &TSysDefRec::SwkTotal}, {"SwkLine", &TSysDefRec::SwkLine},
    {"KingakuPlus", &TSysDefRec::KingakuPlus}, {"ZeroPrint", &TSysDefRec::ZeroPrint},
    {"SankakuPlus", &TSysDefRec::SankakuPlus}, {"TEK_AUTOUP", &TSysDefRec::TEK_AUTOUP},
    {"TOR_AUTOUP", &TSysDefRec::TOR_AUTOUP}, {"Reserve1", &TSysDefRec::Reserve1},
    {"Reserve2", &TSysDefRec::Reserve2}, {"Reserve3", &TSysDefRec::Reserve3},
    {"Reserve4", &TSysDefRec::Reserve4}, {"Reserve5", &TSysDefRec::Reserve5}};

// The per-operator settings read with the system definition.
enum class SettingScope { All, OemOnly };
struct SettingItem {
    const char* key;
    std::string_view type;
    const char* def;      // default for the standard variant
    const char* oemDef;   // default for OEM variants 1 and 2
    SettingScope scope;
    bool writeBack;       // stored again by fnPutSysDef
};
const char* const kDamageCheckKey = "データ破損チェック区";
const char* const kLedgerLastBalanceKey = "元帳最終行残高出力区";
const char* const kTaxCodePrintKey = "消費税コード印刷区分";
const SettingItem kSettingItems[] = {
    {"次項目移動区分", kRegTypeInteger, "1", "1", SettingScope::OemOnly, true},
    {"科目コード桁数", kRegTypeInteger, "0", "0", SettingScope::OemOnly, true},
    {"補助コード桁数", kRegTypeInteger, "0", "0", SettingScope::OemOnly, true},
    {"部門コード桁数", kRegTypeInteger, "1", "1", SettingScope::OemOnly, true},
    {"仕訳日付フォーカス", kRegTypeInteger, "1", "1", SettingScope::OemOnly, true},
    {"元帳１行出力区分", kRegTypeInteger, "0", "0", SettingScope::OemOnly, true},
    {"元帳付箋マーク出力区", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"連想辞書抽出条件区分", kRegTypeInteger, "1", "1", SettingScope::OemOnly, true},
    {kLedgerLastBalanceKey, kRegTypeInteger, nullptr, "1", SettingScope::All, true},  // Reserve4 bit 7
    {"試算表集計出力区分", kRegTypeInteger, "0", "1", SettingScope::All, true},
    {"元帳タイトル出力区分", kRegTypeInteger, "0", "1", SettingScope::All, true},
    {"試算表ＢＳ改ページ区", kRegTypeInteger, "1", "0", SettingScope::All, true},
    {"試算表タイトル出力区", kRegTypeInteger, "0", "1", SettingScope::All, true},
    {"試算表期間出力区分", kRegTypeInteger, "0", "1", SettingScope::All, true},
    {"試算表タイトル", kRegTypeText, "試　算　表", "試　算　表", SettingScope::All, true},
    {"２期試算表タイトル", kRegTypeText, "２期比較試算表", "２期比較試算表", SettingScope::All, true},
    {"全科目ＢＳタイトル", kRegTypeText, "資産・負債・純資産", "資産・負債・純資産", SettingScope::All, true},
    {"全科目資産タイトル", kRegTypeText, "資産の部", "資産の部", SettingScope::All, true},
    {"全科目負債タイトル", kRegTypeText, "負債・純資産の部", "負債・純資産の部", SettingScope::All, true},
    {"全科目ＰＬタイトル", kRegTypeText, "損益", "損益", SettingScope::All, true},
    {"定形A4資産タイトル", kRegTypeText, "資産の部", "資産の部", SettingScope::All, true},
    {"定形A4負債タイトル", kRegTypeText, "負債・純資産の部", "負債・純資産の部", SettingScope::All, true},
    {"定形A4ＰＬタイトル", kRegTypeText, "損益", "損益", SettingScope::All, true},
    {"定形A4販売費タイトル", kRegTypeText, "販売費・一般管理費", "販売費・一般管理費", SettingScope::All, true},
    {"定形A3ＢＳタイトル", kRegTypeText, "資産・負債・純資産", "資産・負債・純資産", SettingScope::All, true},
    {"定形A3ＰＬタイトル", kRegTypeText, "損益", "損益", SettingScope::All, true},
    {kDamageCheckKey, kRegTypeInteger, "1", "1", SettingScope::All, false},  // group-wide
    {"サーバのデータの場所", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"摘要項目の編集モード", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"摘要項目の入力区分", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"取引先項目の入力区分", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"裏面の罫線印刷区分", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {kTaxCodePrintKey, kRegTypeInteger, "1", "1", SettingScope::All, true},
    {"決算書手形相殺区分", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"決算書販売費組入区分", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"試算表行数調整区分", kRegTypeInteger, "0", "0", SettingScope::All, false},
    {"連想辞書コード入力区", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"連想辞書リスト並び順", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"摘要＿辞書開く区分", kRegTypeInteger, "1", "1", SettingScope::All, true},
    {"摘要＿連想開く区分", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"摘要＿自動開く区分", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"摘要＿入力なし区分", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"取引先＿辞書開く区分", kRegTypeInteger, "1", "1", SettingScope::All, true},
    {"取引先＿連想開く区分", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"取引先＿自動開く区分", kRegTypeInteger, "0", "0", SettingScope::All, true},
    {"取引先＿入力なし区分", kRegTypeInteger, "0", "0", SettingScope::All, true},
};

// The operator's entry settings stored when the definition is first made.
struct FirstUseItem {
    const char* key;
    std::int32_t value;
};
const FirstUseItem kFirstUseItems[] = {
    {"摘要＿辞書開く区分", 1}, {"摘要＿連想開く区分", 0}, {"摘要＿自動開く区分", 1}, {"摘要＿入力なし区分", 0},
    {"取引先＿辞書開く区分", 1}, {"取引先＿連想開く区分", 0}, {"取引先＿自動開く区分", 1}, {"取引先＿入力なし区分", 0}};
const FirstUseItem kFirstUseOemItems[] = {
    {"次項目移動区分", 1}, {"科目コード桁数", 0}, {"補助コード桁数", 0}, {"部門コード桁数", 1}};

bool IsOem() { return OemVariant() == kOemAlternative || OemVariant() == kOemAlternative2; }

// The total groups whose names the dataset information carries.
const char* const kTotalGroups[5] = {"5880", "5580", "5680", "5780", "5688"};

// The accounts found by name for a dataset's data and code type.
std::vector<std::string> FixedAccountNames(std::int32_t dataType, std::int32_t codeType) {
    const bool medical = dataType == 3 && codeType == 1;
    std::vector<std::string> names = {"現金", "仮払消費税", "仮受消費税", medical ? "前期繰越利益" : "繰越利益剰余金",
                                      "諸口"};
    if (dataType == 1) names.insert(names.end(), {"受取手形", "割引手形", "裏書手形"});
    if (dataType == 2) names.insert(names.end(), {"事業主貸", "事業主借", "元入金"});
    if (medical) names.insert(names.end(), {"給料", "賞与", "賞与引当金繰入額", "退職給付費用"});
    return names;
}

}  // namespace

// ---------------------------------------------------------------------------
// Process-wide state

TDataCheckHook& DataCheckHook() {
    static TDataCheckHook hook;
    return hook;
}

bool FatalDbError() noexcept { return g_fatal; }
void ResetFatalDbError() noexcept { g_fatal = false; }
void SetTerminateHandler(TTerminateHandler handler) { g_terminate = std::move(handler); }

TDM& DM() {
    if (g_dm == nullptr) throw std::logic_error("the data module has not been created");
    return *g_dm;
}

TDM* CurrentDM() noexcept { return g_dm; }

const TACCINF::TFixedAccount* TACCINF::FindFixedAccount(std::string_view name) const {
    for (const TFixedAccount& a : FixedAccounts)
        if (a.Name == name) return &a;
    return nullptr;
}

std::int32_t TSysDefRec::SettingInt(std::string_view key) const {
    const auto it = Settings.find(std::string(key));
    if (it == Settings.end()) return 0;
    if (const auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    return 0;
}

// ---------------------------------------------------------------------------
// Construction

TDM::TDM()
    : IBTransactionDEF(IBDatabaseDEF, fb::TTransactionKind::ReadCommitted),
      IBTransactionDAT(IBDatabaseDAT, fb::TTransactionKind::ReadCommitted),
      IBTransactionDATSS(IBDatabaseDAT, fb::TTransactionKind::Snapshot),
      IBTransactionDATStable(IBDatabaseDAT, fb::TTransactionKind::TableStable),
      IBTransactionDAT_Thread(IBDatabaseDAT, fb::TTransactionKind::ReadCommitted),
      IBTransactionZEN(IBDatabaseZEN, fb::TTransactionKind::ReadCommitted),
      IBTransactionZENStable(IBDatabaseZEN, fb::TTransactionKind::TableStable),
      IBTransFileMan(IBFileMan, fb::TTransactionKind::ReadCommitted),
      IBQSysDefGet(IBDatabaseDEF, IBTransactionDEF),
      IBQSysDefPut(IBDatabaseDEF, IBTransactionDEF),
      QueryDef(IBDatabaseDEF, IBTransactionDEF),
      IBSQLDEF(IBDatabaseDEF, IBTransactionDEF),
      IBQACC1(IBDatabaseDAT, IBTransactionDAT),
      IBQACC2(IBDatabaseDAT, IBTransactionDAT),
      IBQACC3(IBDatabaseDAT, IBTransactionDAT),
      IBStoredProcPUTEVENT(IBDatabaseDEF, IBTransactionDEF),
      IBSQL1(IBDatabaseZEN, IBTransactionZEN),
      IBQueryFileMan(IBFileMan, IBTransFileMan),
      IBSQLFileMan(IBFileMan, IBTransFileMan),
      dataInfoLink_(&g_noLink) {
    IBDatabaseDEF.SetDefaultTransaction(&IBTransactionDEF);
    IBDatabaseDAT.SetDefaultTransaction(&IBTransactionDAT);
    IBDatabaseZEN.SetDefaultTransaction(&IBTransactionZEN);
    IBDatabaseZEN.Params() = {"lc_ctype=SJIS_0208"};
    IBFileMan.SetDefaultTransaction(&IBTransFileMan);
    IBStoredProcPUTEVENT.SetSQL("EXECUTE PROCEDURE SP_SETEVENT(:EVENTNO,:OPCODE,:TXT)");
    IBSQL1.SetParamCheck(false);
    if (g_dm == nullptr) g_dm = this;
}

TDM::~TDM() {
    if (g_dm == this) g_dm = nullptr;
}

void TDM::SetDataInfoLink(IDataInfoLink* link) { dataInfoLink_ = link != nullptr ? link : &g_noLink; }

// ---------------------------------------------------------------------------
// Connections

std::string TDM::DatabaseName(std::string_view host, std::string_view folder, std::string_view file) {
    const std::string path = platform::JoinRemotePath(folder, file);
    if (ConnectKind() != kConnectStandalone && host != kLocalHost) return std::string(host) + ":" + path;
    return path;
}

bool TDM::ConnectDatabase(fb::TIBDatabase& db, std::string_view host, std::string_view folder, std::string_view file) {
    const TSystemDef& sd = SystemDef();
    db.SetSQLDialect(3);
    db.Params().clear();
    db.SetDatabaseName(DatabaseName(host, folder, file));
    db.Params().push_back("user_name=" + sd.DbUser);
    db.Params().push_back("password=" + sd.DbPassword);
    db.Params().push_back("lc_ctype=SJIS_0208");
    db.Open();
    return db.Connected();
}

bool TDM::fnAccDefConnected(std::string_view host, bool reportErrors) {
    if (IBDatabaseDEF.Connected()) return true;
    const TSystemDef& sd = SystemDef();
    try {
        return ConnectDatabase(IBDatabaseDEF, OrDefault(host, sd.ServerHost), sd.LocalDataDir,
                               ProductConstants().DataDefFile);
    } catch (const fb::EIBError& e) {
        if (!reportErrors) throw;
        ReportDbError(e, msg::kWhereAccDefConnected, msg::kAccDefConnectFailed);
    } catch (const std::exception& e) {
        if (!reportErrors) throw;
        ShowErrorDetail(msg::kAccDefConnectFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

bool TDM::fnFileManConnected(std::string_view host) {
    if (IBFileMan.Connected()) return true;
    const TSystemDef& sd = SystemDef();
    const std::string file = "xrfileman.fdb";
    std::error_code ec;
    if (ConnectKind() == kConnectStandalone &&
        !std::filesystem::exists(platform::JoinRemotePath(sd.LocalDataDir, file), ec)) {
        return false;
    }
    try {
        return ConnectDatabase(IBFileMan, OrDefault(host, sd.ServerHost), sd.LocalDataDir, file);
    } catch (const std::exception&) {
        return false;
    }
}

bool TDM::fnAccDatConnected(std::string_view host, std::string_view folder, bool writeInfo) {
    const TSystemDef& sd = SystemDef();
    const std::string h = OrDefault(host, sd.ServerHost);
    const std::string f = OrDefault(folder, sd.DataPath);
    try {
        if (IBDatabaseDAT.Connected()) IBDatabaseDAT.Close();
        ConnectDatabase(IBDatabaseDAT, h, f, ProductConstants().DataFile);
        if (writeInfo) dataInfoLink_->DatasetOpened(*this, f);
        return IBDatabaseDAT.Connected();
    } catch (const fb::EIBError& e) {
        if (IsPermissionError(e)) {
            // Read-only, immutable or another user's file: the dataset is as
            // sound as before, and its state is left as it is.
            ReportDbError(e, msg::kWhereAccDatConnected,
                          std::string(msg::kAccDatNoPermission) + DatabaseName(h, f, ProductConstants().DataFile));
            return false;
        }
        ReportDbError(e, msg::kWhereAccDatConnected, msg::kAccDatConnectFailed);
        // A file in use is not damaged; after a fatal error nothing more runs.
        if (e.IBErrorCode() != kIscIoError && !FatalDbError()) CheckDataDamage(h, f, false, true);
    } catch (const std::exception& e) {
        ShowErrorDetail(msg::kAccDatConnectFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

int TDM::AccDatDisconnect(std::string_view folder, bool writeInfo, bool updateList) {
    const std::string f = OrDefault(folder, SystemDef().DataPath);
    const bool list = LaunchMode() != kLaunchByProgram1 && updateList;
    if (writeInfo || list) {
        try {
            dataInfoLink_->DatasetClosing(*this, f, writeInfo, list);
        } catch (const fb::EIBError& e) {
            ReportDbError(e, "TDM.AccDatDisconnect", "");
        } catch (const std::exception& e) {
            ShowErrorDetail(e.what(), "", MsgIcon::Error);
        }
    }
    try {
        if (IBDatabaseDAT.Connected()) IBDatabaseDAT.Close();
    } catch (const fb::EIBError& e) {
        ReportDbError(e, "TDM.AccDatDisconnect", "");
    }
    IBDatabaseDAT.Params().clear();
    return 1;
}

bool TDM::AccDatInConnection(int which, std::string_view host, bool keepConnection, std::string_view folder) {
    if (IsBlank(folder)) return false;
    const TSystemDef& sd = SystemDef();
    const std::string h = OrDefault(host, sd.ServerHost);
    const bool remote = ConnectKind() != kConnectStandalone && h != kLocalHost;
    const std::string path = platform::JoinRemotePath(
        folder, which == 0 ? ProductConstants().DataDefFile : ProductConstants().DataFile);
    fb::TIBDatabase& db = which == 0 ? IBDatabaseDEF : IBDatabaseDAT;
    bool reconnect = false;
    bool result = false;
    try {
        std::string target;
        if (remote) {
            target = LowerAscii(ServerLongToShortFileName(path));
        } else {
            std::error_code ec;
            // A file that is not there is attached by nobody.
            if (!std::filesystem::exists(path, ec)) return false;
            target = LowerAscii(ToShortPath(path));
        }
        if (!keepConnection && db.Connected()) {
            db.Close();
            reconnect = true;
        }
        // The list of attachments is for administrators only. The engine in
        // this process checks no password (the file's permissions guard the
        // data), so locally the administrator's name is used; a server needs
        // a database account with the administrator role.
        const TServiceTarget svc{remote ? h : std::string(), remote ? sd.DbUser : std::string(kLocalAdmin),
                                 sd.DbPassword};
        for (const std::string& name : AttachedDatabaseFiles(svc)) {
            if (LowerAscii(name) == target) result = true;
        }
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereAccDatInConnection, msg::kAccDatInConnectionFailed);
        result = false;
    } catch (const std::exception& e) {
        ShowErrorDetail(msg::kAccDatInConnectionFailed, e.what(), MsgIcon::Error);
        result = false;
    }
    if (reconnect) {
        try {
            db.Open();
        } catch (const fb::EIBError& e) {
            ReportDbError(e, msg::kWhereAccDatInConnection, msg::kAccDatInConnectionFailed);
        }
    }
    return result;
}

bool TDM::AccDatDropDatabase(std::string_view host, std::string_view folder) {
    const TSystemDef& sd = SystemDef();
    const std::string h = OrDefault(host, sd.ServerHost);
    const std::string path = platform::JoinRemotePath(OrDefault(folder, sd.DataPath), ProductConstants().DataFile);
    try {
        if (IBDatabaseDAT.Connected()) IBDatabaseDAT.Close();
        IBDatabaseDAT.SetSQLDialect(3);
        IBDatabaseDAT.Params() = {"user_name=" + sd.DbUser, "password=" + sd.DbPassword, "lc_ctype=SJIS_0208"};
        // Unlike every other connection, any host counts here, 127.0.0.1 too.
        IBDatabaseDAT.SetDatabaseName(ConnectKind() != kConnectStandalone ? h + ":" + path : path);
        IBDatabaseDAT.Open();
        IBDatabaseDAT.DropDatabase();
        IBDatabaseDAT.Params().clear();
        return true;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereAccDatDropDatabase, msg::kAccDatDropFailed);
    } catch (const std::exception& e) {
        ShowErrorDetail(msg::kAccDatDropFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

// ---------------------------------------------------------------------------
// The operator's system definition

void TDM::ReadSysDefRow(const fb::TIBSQL& q) {
    TSysDefRec& r = SysDefRec;
    for (const TextColumn& c : kSysDefTextColumns) r.*c.member = q.FieldByName(c.name).AsString();
    for (const IntColumn& c : kSysDefIntColumns) r.*c.member = q.FieldByName(c.name).AsInteger();
    if (r.ColHeaderGradColor1 == 0) r.ColHeaderGradColor1 = 16777215;
    if (r.ColHeaderGradColor2 == 0) r.ColHeaderGradColor2 = 12303291;
    for (unsigned n = 0; n < 32; ++n) {
        r.Reserve2Options[n] = ((static_cast<std::uint32_t>(r.Reserve2) >> n) & 1u) != 0;
        r.Reserve4Options[n] = ((static_cast<std::uint32_t>(r.Reserve4) >> n) & 1u) != 0;
    }
    r.Reserve4ThreeWay = r.Reserve4Options[4] ? 1 : (r.Reserve4Options[5] ? 2 : 0);
}

void TDM::ReadOfficeSettings() {
    TSystemIniRec office;
    office.REC = 10;
    GetSysIni(office);
    std::vector<std::string> lines;
    std::string cur;
    for (const char c : office.SSTR + "\n") {
        if (c == '\r' || c == '\n') {
            if (!cur.empty()) lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    auto valueOf = [&lines](std::string_view key) {
        for (const std::string& l : lines) {
            const auto eq = l.find('=');
            if (eq != std::string::npos && l.compare(0, eq, key) == 0) return l.substr(eq + 1);
        }
        return std::string();
    };
    SysDefRec.OfficeName = valueOf("NAME");
    SysDefRec.OfficeAddress = valueOf("JYUSHO");
    SysDefRec.OfficeTel = valueOf("TEL");
    SysDefRec.OfficeReserve1 = office.RESERVE1;
    SysDefRec.OfficeReserve2 = office.RESERVE2;
    SysDefRec.OfficeReserve3 = office.RESERVE3;

    TSystemIniRec rights;
    rights.REC = 20;
    GetSysIni(rights);
    SysDefRec.EveryDatasetAllowed = rights.RESERVE1 == 1 || OemVariant() == kOemAlternative2;
}

// All of the operator's stored settings in one statement, instead of one
// statement per setting: the logon reads dozens of them. Keys come back as
// the database compares them, without trailing blanks. Empty when the read
// fails; each setting is then read on its own, which reports the fault.
namespace {
std::map<std::string, std::string> ReadOperatorSysReg(fb::TIBDatabase& db, fb::TIBTransaction& tr,
                                                      std::int32_t opCode) {
    std::map<std::string, std::string> stored;
    try {
        fb::TIBTransactionGuard guard(tr);
        fb::TIBSQL q(db, tr);
        q.SetSQL("SELECT SCODE,STEXT FROM SYSREG WHERE OPCODE=:OPCODE");
        q.ParamByName("OPCODE").AsInteger(opCode);
        q.ExecQuery();
        for (; !q.Eof(); q.Next()) {
            std::string key = q.FieldByName("SCODE").AsString();
            key.erase(key.find_last_not_of(' ') + 1);
            stored.emplace(std::move(key), q.FieldByName("STEXT").AsString());
        }
        q.Close();
        guard.Commit();
    } catch (const fb::EIBError&) {
        stored.clear();
    }
    return stored;
}
}  // namespace

void TDM::ReadSysDefSettings() {
    const bool oem = IsOem();
    const std::int32_t groupWide = SystemDef().GroupNo * 10000 + 9999;
    const std::map<std::string, std::string> stored =
        ReadOperatorSysReg(IBDatabaseDEF, IBTransactionDEF, SystemDef().OperatorCode);
    SysDefRec.Settings.clear();
    for (const SettingItem& item : kSettingItems) {
        if (item.scope == SettingScope::OemOnly && !oem) continue;
        std::string def = oem ? item.oemDef : (item.def != nullptr ? item.def : "");
        if (item.def == nullptr && !oem) def = SysDefRec.Reserve4Options[6] ? "1" : "0";
        const std::int32_t opCode = std::string_view(item.key) == kDamageCheckKey ? groupWide : SystemDef().OperatorCode;
        const auto found = opCode == SystemDef().OperatorCode ? stored.find(item.key) : stored.end();
        // A setting not stored yet is stored with its default on the way.
        TRegValue v = found != stored.end() ? DecodeRegText(item.type, found->second, TRegStore::SysReg)
                                            : funcGetSysReg(item.key, item.type, opCode, def);
        if (std::string_view(item.key) == kTaxCodePrintKey && !oem) v = std::int32_t{1};
        SysDefRec.Settings[item.key] = std::move(v);
    }
}

void TDM::WriteSysDefSettings() {
    const bool oem = IsOem();
    for (const SettingItem& item : kSettingItems) {
        if (!item.writeBack || (item.scope == SettingScope::OemOnly && !oem)) continue;
        const auto it = SysDefRec.Settings.find(item.key);
        if (it == SysDefRec.Settings.end()) continue;
        funcPutSysReg(item.key, item.type, it->second);
    }
}

bool TDM::fnGetSysDef() {
    const TSystemDef& sd = SystemDef();
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT * FROM SYSDEF WHERE OPCODE=:OPCODE");
        q.ParamByName("OPCODE").AsInteger(sd.OperatorCode);
        q.ExecQuery();
        if (q.Eof()) {
            q.Close();
            const bool oem = IsOem();
            fb::TIBSQL ins(IBDatabaseDEF, IBTransactionDEF);
            ins.SetSQL(
                "INSERT INTO SYSDEF(OPCODE,SankakuPlus,ColHeaderColor,ColHeaderGradColor1,ColHeaderGradColor2,"
                "ClientColor,ClientColor1,ClientColor2,TotalColor,ActiveColor,NetColor1,NetColor2,PLineColor1,"
                "PLineColor2,DICSWITCH,DicTekAuto,DicTorAuto) "
                "VALUES(:OPCODE,1,:ColHeaderColor,:ColHeaderGradColor1,:ColHeaderGradColor2,:ClientColor,"
                ":ClientColor1,:ClientColor2,:TotalColor,:ActiveColor,:NetColor1,:NetColor2,:PLineColor1,"
                ":PLineColor2,:DICSWITCH,:DicTekAuto,:DicTorAuto)");
            ins.ParamByName("OPCODE").AsInteger(sd.OperatorCode);
            ins.ParamByName("ColHeaderColor").AsInteger(14408667);
            ins.ParamByName("ColHeaderGradColor1").AsInteger(16777215);
            ins.ParamByName("ColHeaderGradColor2").AsInteger(14408667);
            ins.ParamByName("ClientColor").AsInteger(16777215);
            ins.ParamByName("ClientColor1").AsInteger(16777215);
            // The alternative scheme's highlight colours.
            ins.ParamByName("ClientColor2").AsInteger(oem ? 15925230 : 14807295);
            ins.ParamByName("TotalColor").AsInteger(oem ? 14090184 : 9357311);
            ins.ParamByName("ActiveColor").AsInteger(oem ? 32768 : 2386943);
            ins.ParamByName("NetColor1").AsInteger(14155735);
            ins.ParamByName("NetColor2").AsInteger(14155735);
            ins.ParamByName("PLineColor1").AsInteger(30976);
            ins.ParamByName("PLineColor2").AsInteger(30976);
            ins.ParamByName("DICSWITCH").AsInteger(oem ? 2 : 0);
            ins.ParamByName("DicTekAuto").AsInteger(oem ? 2 : 1);
            ins.ParamByName("DicTorAuto").AsInteger(oem ? 0 : 1);
            ins.ExecQuery();
            for (const FirstUseItem& item : kFirstUseItems)
                funcPutSysReg(item.key, kRegTypeInteger, TRegValue{item.value});
            if (oem) {
                for (const FirstUseItem& item : kFirstUseOemItems)
                    funcPutSysReg(item.key, kRegTypeInteger, TRegValue{item.value});
            }
            q.ExecQuery();
        }
        ReadSysDefRow(q);
        q.Close();
        SystemDef().DataPath = SysDefRec.DataDir;
        SetEraDisplayOption(SysDefRec.EraDisplay());
        ReadOfficeSettings();
        ReadSysDefSettings();
        guard.Commit();
        return true;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereGetSysDef, msg::kGetSysDefFailed);
    } catch (const std::exception& e) {
        ShowErrorDetail(msg::kGetSysDefFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

bool TDM::fnPutSysDef() {
    TSysDefRec& r = SysDefRec;
    std::uint32_t reserve2 = 0, reserve4 = 0;
    for (unsigned n = 0; n < 32; ++n) {
        if (r.Reserve2Options[n]) reserve2 |= 1u << n;
        if (n != 4 && n != 5 && r.Reserve4Options[n]) reserve4 |= 1u << n;
    }
    if (r.Reserve4ThreeWay == 1) reserve4 |= 1u << 4;
    if (r.Reserve4ThreeWay == 2) reserve4 |= 1u << 5;
    r.Reserve2 = static_cast<std::int32_t>(reserve2);
    r.Reserve4 = static_cast<std::int32_t>(reserve4);

    // The stored Shouhyou column is left as it is: this program keeps no
    // value for it, and writing one would overwrite the product's own.
    std::string sql = "UPDATE SYSDEF SET ";
    bool first = true;
    auto add = [&](const char* name) {
        if (!first) sql += ",";
        first = false;
        sql += std::string(name) + "=:" + name;
    };
    for (const TextColumn& c : kSysDefTextColumns) add(c.name);
    for (const IntColumn& c : kSysDefIntColumns) add(c.name);
    sql += " WHERE OPCODE=:OPCODE";
    try {
        {
            fb::TIBTransactionGuard guard(IBTransactionDEF);
            fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
            q.SetSQL(sql);
            for (const TextColumn& c : kSysDefTextColumns) q.ParamByName(c.name).AsString(r.*c.member);
            for (const IntColumn& c : kSysDefIntColumns) q.ParamByName(c.name).AsInteger(r.*c.member);
            q.ParamByName("OPCODE").AsInteger(SystemDef().OperatorCode);
            q.ExecQuery();
            guard.Commit();
        }
        WriteSysDefSettings();
        return true;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWherePutSysDef, msg::kPutSysDefFailed);
    } catch (const std::exception& e) {
        ShowErrorDetail(msg::kPutSysDefFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

void TDM::DeleteLogonInfo() {
    const TSystemDef& sd = SystemDef();
    std::int32_t code = sd.OperatorCode;
    if (LaunchMode() == kLaunchByProgram1 || LaunchMode() == kLaunchByProgram2) code = sd.GroupNo * 10000 + 1;
    if (LaunchMode() == kLaunchCashBook) code = sd.GroupNo * 10000 + 2;
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("DELETE FROM LOGONUSERLIST WHERE OPCODE=:OPCODE");
        q.ParamByName("OPCODE").AsInteger(code);
        q.ExecQuery();
        guard.Commit();
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereDeleteLogonInfo, msg::kDeleteLogonInfoFailed);
    }
}

// ---------------------------------------------------------------------------
// The dataset's basic settings

namespace {

// The columns of ACCDEF1 and where each goes. A strict column is read by
// its meaning (integer, date, tax rate) and a value that does not fit stops
// the read with the column named; a descriptive one is kept as the dataset
// declares it. A required column the row lacks stops the read; one of a
// later data version (when present) is left as it was (0, date 0, NULL).
enum class Presence { Required, WhenPresent };
struct StrictInt {
    std::int32_t TACCINF::*member;
};
struct StrictDate {
    TDate TACCINF::*member;
};
struct TaxRate {  // kept with decimals; this program uses whole percents
    std::array<std::int32_t, 5> TACCINF::*member;
    std::size_t index;
};
struct ChangeDate {
    std::array<TDate, 5> TACCINF::*member;
    std::size_t index;
};
struct Descriptive {
    TColumnValue TACCINF::*member;
};
struct DescriptiveAt {
    std::array<TColumnValue, 6> TACCINF::*member;
    std::size_t index;
};
struct AccDef1Column {
    const char* name;
    Presence presence;
    std::variant<StrictInt, StrictDate, TaxRate, ChangeDate, Descriptive, DescriptiveAt> target;
};

constexpr Presence kReq = Presence::Required;
constexpr Presence kOpt = Presence::WhenPresent;
using A = TACCINF;

const AccDef1Column kAccDef1Columns[] = {
    {"GROUPID", kReq, Descriptive{&A::GROUPID}},
    {"ENTTEXT", kReq, Descriptive{&A::ENTTEXT}},
    {"SERIAL", kReq, Descriptive{&A::SERIAL}},
    {"TANTOU", kReq, Descriptive{&A::TANTOU}},
    {"GYOUSHU", kReq, Descriptive{&A::GYOUSHU}},
    {"DATATYPE", kReq, StrictInt{&A::DATATYPE}},
    {"CODETYPE", kReq, StrictInt{&A::CODETYPE}},
    {"SCODE1", kReq, Descriptive{&A::SCODE1}},
    {"SCODE2", kReq, Descriptive{&A::SCODE2}},
    {"SKANA", kReq, Descriptive{&A::SKANA}},
    {"SHOUGOU", kReq, Descriptive{&A::SHOUGOU}},
    {"POST", kReq, Descriptive{&A::POST}},
    {"ADD1", kReq, Descriptive{&A::ADD1}},
    {"ADD2", kReq, Descriptive{&A::ADD2}},
    {"TEL", kReq, Descriptive{&A::TEL}},
    {"AO_ADD1", kReq, Descriptive{&A::AO_ADD1}},
    {"AO_ADD2", kReq, Descriptive{&A::AO_ADD2}},
    {"AO_KANA", kReq, Descriptive{&A::AO_KANA}},
    {"AO_SIMEI", kReq, Descriptive{&A::AO_SIMEI}},
    {"AO_GYOUSHU", kReq, Descriptive{&A::AO_GYOUSHU}},
    {"AO_YAGO", kReq, Descriptive{&A::AO_YAGO}},
    {"AO_KANYU", kReq, Descriptive{&A::AO_KANYU}},
    {"AO_TEL", kReq, Descriptive{&A::AO_TEL}},
    {"AO_SHOKUGYO1", kReq, Descriptive{&A::AO_SHOKUGYO1}},
    {"AO_SHOKUGYO2", kReq, Descriptive{&A::AO_SHOKUGYO2}},
    {"MAIL", kReq, Descriptive{&A::MAIL}},
    {"ZZKISHU", kReq, StrictDate{&A::zzKISHU}},
    {"ZKISHU", kReq, StrictDate{&A::zKISHU}},
    {"NENDO", kReq, StrictInt{&A::NENDO}},
    {"KISHU", kReq, StrictDate{&A::KISHU}},
    {"KIMATU", kReq, StrictDate{&A::KIMATU}},
    {"KAISI", kReq, StrictDate{&A::KAISI}},
    {"SIME", kReq, StrictInt{&A::SIME}},
    {"KAISINO", kReq, StrictInt{&A::KAISINO}},
    {"GENGOU_FLG", kReq, Descriptive{&A::GENGOU_FLG}},
    {"GENGOU_HOSEI", kReq, Descriptive{&A::GENGOU_HOSEI}},
    {"GENGOU_NAME", kReq, Descriptive{&A::GENGOU_NAME}},
    {"YAKUMEI1", kReq, Descriptive{&A::YAKUMEI1}},
    {"YAKUMEI2", kReq, Descriptive{&A::YAKUMEI2}},
    {"YAKUMEI3", kReq, Descriptive{&A::YAKUMEI3}},
    {"OLD_TAX_RATE1", kReq, TaxRate{&A::OLD_TAX_RATE, 0}},
    {"OLD_TAX_RATE2", kReq, TaxRate{&A::OLD_TAX_RATE, 1}},
    {"OLD_TAX_RATE3", kReq, TaxRate{&A::OLD_TAX_RATE, 2}},
    {"OLD_TAX_RATE4", kReq, TaxRate{&A::OLD_TAX_RATE, 3}},
    {"OLD_TAX_RATE5", kReq, TaxRate{&A::OLD_TAX_RATE, 4}},
    {"NEW_TAX_RATE1", kReq, TaxRate{&A::NEW_TAX_RATE, 0}},
    {"NEW_TAX_RATE2", kReq, TaxRate{&A::NEW_TAX_RATE, 1}},
    {"NEW_TAX_RATE3", kReq, TaxRate{&A::NEW_TAX_RATE, 2}},
    {"NEW_TAX_RATE4", kReq, TaxRate{&A::NEW_TAX_RATE, 3}},
    {"NEW_TAX_RATE5", kReq, TaxRate{&A::NEW_TAX_RATE, 4}},
    {"CHG_DAYS1", kReq, ChangeDate{&A::CHG_DAYS, 0}},
    {"CHG_DAYS2", kReq, ChangeDate{&A::CHG_DAYS, 1}},
    {"CHG_DAYS3", kReq, ChangeDate{&A::CHG_DAYS, 2}},
    {"CHG_DAYS4", kReq, ChangeDate{&A::CHG_DAYS, 3}},
    {"CHG_DAYS5", kReq, ChangeDate{&A::CHG_DAYS, 4}},
    {"CALCU", kReq, StrictInt{&A::CALCU}},
    {"TAXU_HASUU", kReq, StrictInt{&A::TAXU_HASUU}},
    {"TAXH_HASUU", kReq, StrictInt{&A::TAXH_HASUU}},
    {"TAXDEFUH", kReq, StrictInt{&A::TAXDEFUH}},
    {"TAXKANNI", kReq, StrictInt{&A::TAXKANNI}},
    {"TAXJIGYOU", kReq, StrictInt{&A::TAXJIGYOU}},
    {"KANSA_FIXDATE", kReq, Descriptive{&A::KANSA_FIXDATE}},
    {"KANSA_DATE", kReq, Descriptive{&A::KANSA_DATE}},
    {"GENKAPRINT", kReq, Descriptive{&A::GENKAPRINT}},
    {"KANSA_LOCK", kReq, Descriptive{&A::KANSA_LOCK}},
    {"TEGATADICSW", kReq, Descriptive{&A::TEGATADICSW}},
    {"KESSAN_KIKAN", kOpt, Descriptive{&A::KESSAN_KIKAN}},
    {"CASHFLOW_KIKAN1", kOpt, Descriptive{&A::CASHFLOW_KIKAN1}},
    {"CASHFLOW_KIKAN2", kOpt, Descriptive{&A::CASHFLOW_KIKAN2}},
    {"CASHFLOWSW", kReq, Descriptive{&A::CASHFLOWSW}},
    {"SDAI_HASUU1", kOpt, Descriptive{&A::SDAI_HASUU1}},
    {"SDAI_HASUU2", kOpt, Descriptive{&A::SDAI_HASUU2}},
    {"SDAI_HASUU3", kOpt, Descriptive{&A::SDAI_HASUU3}},
    {"CONVERT", kReq, Descriptive{&A::CONVERT}},
    {"SHOUHYOU", kReq, Descriptive{&A::SHOUHYOU}},
    {"SITEN", kReq, Descriptive{&A::SITEN}},
    {"BUMON", kReq, StrictInt{&A::BUMON}},
    {"DATALOCK", kReq, Descriptive{&A::DATALOCK}},
    {"FUMEI_KCODE", kReq, Descriptive{&A::FUMEI_KCODE}},
    {"GENKA_USE", kReq, Descriptive{&A::GENKA_USE}},
    {"GENKA_HWORD1", kReq, DescriptiveAt{&A::GENKA_HWORD, 0}},
    {"GENKA_HWORD2", kReq, DescriptiveAt{&A::GENKA_HWORD, 1}},
    {"GENKA_HWORD3", kReq, DescriptiveAt{&A::GENKA_HWORD, 2}},
    {"GENKA_HWORD4", kReq, DescriptiveAt{&A::GENKA_HWORD, 3}},
    {"GENKA_HWORD5", kReq, DescriptiveAt{&A::GENKA_HWORD, 4}},
    {"GENKA_HWORD6", kOpt, DescriptiveAt{&A::GENKA_HWORD, 5}},
    {"PASWORD", kReq, Descriptive{&A::PASWORD}},
    {"WEB_HOLDER", kOpt, Descriptive{&A::WEB_HOLDER}},
    {"KURIKOSI1", kOpt, Descriptive{&A::KURIKOSI1}},
    {"KURIKOSI2", kOpt, Descriptive{&A::KURIKOSI2}},
};

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

void TDM::ReadAccDef1(const fb::TIBSQL& q) {
    TACCINF& a = AccInf;
    for (const AccDef1Column& c : kAccDef1Columns) {
        const fb::TIBField* f = q.FindField(c.name);
        if (f == nullptr) {
            if (c.presence == Presence::WhenPresent) continue;
            throw std::runtime_error(fb::FormatMessage(msg::kAccDef1ColumnMissing, c.name));
        }
        std::visit(Overloaded{
                       [&](StrictInt t) { a.*t.member = f->AsInteger(); },
                       [&](StrictDate t) { a.*t.member = f->AsDate(); },
                       [&](TaxRate t) {
                           (a.*t.member)[t.index] =
                               static_cast<std::int32_t>(RoundCurrency(1, f->AsCurrency()).TruncUnits());
                       },
                       [&](ChangeDate t) { (a.*t.member)[t.index] = f->AsDate(); },
                       [&](Descriptive t) { a.*t.member = TColumnValue::Of(*f); },
                       [&](DescriptiveAt t) { (a.*t.member)[t.index] = TColumnValue::Of(*f); },
                   },
                   c.target);
    }
}

void TDM::DeriveAccInfo() {
    TACCINF& a = AccInf;
    for (std::size_t n = 0; n < 5; ++n) a.TotalNames[n] = fnGetAccTotalName(kTotalGroups[n], "PLUSNAME");
    a.MedicalMode = IsIryouHoujinData(a.DATATYPE, a.CODETYPE);
    a.DataStartCell = PeriodOfMonth(a.KAISINO);
    a.DataEndCell = PeriodCell(a.SIME, false, a.KIMATU, a.KIMATU, a.KISHU);
    a.KaisiMonthIndex = MonthsBetween(a.SIME, a.KAISI, a.KISHU);
    a.KimatuMonthIndex = MonthsBetween(a.SIME, a.KIMATU, a.KISHU);

    a.Years[0] = {a.KISHU, a.KIMATU, a.KAISI};
    const TDate prevStart = a.zKISHU.IsZero() ? AddMonthsClamped(-12, a.KISHU) : a.zKISHU;
    a.Years[1] = {prevStart, TDate::FromSerial(a.KISHU.Serial() - 1), prevStart};
    const TDate prev2Start = a.zzKISHU.IsZero() ? AddMonthsClamped(-12, prevStart) : a.zzKISHU;
    a.Years[2] = {prev2Start, TDate::FromSerial(prevStart.Serial() - 1), prev2Start};

    a.FixedAccounts.clear();
    {
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT KCODE,USERCODE FROM ACCDEF2 WHERE KNAME=:KNAME");
        for (const std::string& name : FixedAccountNames(a.DATATYPE, a.CODETYPE)) {
            q.ParamByName("KNAME").AsString(name);
            q.ExecQuery();
            TACCINF::TFixedAccount acc{name, {}, {}};
            if (!q.Eof()) {
                acc.KCODE = q.FieldByName("KCODE").AsString();
                acc.USERCODE = q.FieldByName("USERCODE").AsString();
            }
            q.Close();
            a.FixedAccounts.push_back(std::move(acc));
        }
    }
    a.BumonCount = 0;
    if (a.BUMON != 0) {
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT COUNT(*) AS RECCNT FROM BUMONMST WHERE BCODE<>''");
        q.ExecQuery();
        a.BumonCount = q.FieldByName("RECCNT").AsInteger();
        q.Close();
    }
    {
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION ORDER BY MAJOR,MINOR1,MINOR2");
        q.ExecQuery();
        a.VerMajor = a.VerMinor1 = a.VerMinor2 = 0;
        while (!q.Eof()) {
            a.VerMajor = q.FieldByName("MAJOR").AsInteger();
            a.VerMinor1 = q.FieldByName("MINOR1").AsInteger();
            a.VerMinor2 = q.FieldByName("MINOR2").AsInteger();
            q.Next();
        }
        q.Close();
    }
    a.TusinHolder.clear();
    a.TusinPassword.clear();
    if (fnExistence_Table("TUSIN_ID")) {
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT REC,HOLDER,PASWORD FROM TUSIN_ID WHERE REC=:REC");
        q.ParamByName("REC").AsInteger(1);
        q.ExecQuery();
        if (!q.Eof()) {
            a.TusinHolder = q.FieldByName("HOLDER").AsString();
            a.TusinPassword = q.FieldByName("PASWORD").AsString();
        }
        q.Close();
    }
}

void TDM::ReadAccRegSettings() {
    TACCINF& a = AccInf;
    const std::string basic = "基本設定";
    auto integer = [&](const std::string& group, const char* item) {
        return std::get<std::int32_t>(GetAccReg(*this, group, item, kRegTypeInteger, "0"));
    };
    a.KakoMeisaiTorikomi = integer(basic, "過去明細取り込み");
    try {
        a.GassanDataKubun = integer(basic, "合算データ区分");
    } catch (const fb::EIBError&) {
        a.GassanDataKubun = 0;
    }
    a.GassanDataSuu = integer(basic, "合算データ数");
    a.IkkatsuZeinuki = integer(basic, "一括税抜処理");
    a.KamokuCodeKeta = integer(basic, "科目コード桁数");
    a.HojoCodeKeta = integer(basic, "補助コード桁数");
    a.BumonCodeKeta = integer(basic, "部門コード桁数");
    a.PrintKikanUse = integer(basic, "印刷用期間使用区分");
    a.PrintKikanStart = std::get<TDate>(GetAccReg(*this, basic, "印刷用期間（期首）", kRegTypeDate, "0"));
    a.PrintKikanEnd = std::get<TDate>(GetAccReg(*this, basic, "印刷用期間（期末）", kRegTypeDate, "0"));
    a.KobetsuGenkaUse = integer(basic, "個別原価使用区分");
    a.KobetsuGenkaName = std::get<std::string>(GetAccReg(*this, basic, "個別原価別名", kRegTypeText, "個別原価"));
    a.KobetsuGenkaCodeKeta = integer(basic, "個別原価コード桁数");
    a.Teiritsu250 = integer("減価償却設定", "250%定率法で償却する経過措置");
    a.Teiritsu200 = integer("減価償却設定", "200%定率法で償却する経過措置");
    a.CloudKubun = integer("通信設定", "クラウド区分");

    // The data passwords are only read: a missing one is not created.
    auto readOnly = [&](const char* item) {
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT ATYPE,ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE ");
        q.ParamByName("AGROUP").AsString(basic);
        q.ParamByName("ACODE").AsString(item);
        q.ExecQuery();
        std::string text = q.Eof() ? std::string() : q.FieldByName("ATEXT").AsString();
        q.Close();
        return TrimZen(text);
    };
    a.DataPassword = readOnly("データパスワード");
    a.DataPasswordV2 = a.VerMajor > 6 ? readOnly("データパスワードV2") : std::string();
}

bool TDM::fnGetAccInfo() {
    std::optional<fb::TIBTransactionGuard> guard;
    bool ok = false;
    try {
        guard.emplace(IBTransactionDAT);
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT * FROM ACCDEF1");
        q.ExecQuery();
        if (q.Eof()) throw std::runtime_error(msg::kAccDef1Missing);
        AccInf = TACCINF{};
        ReadAccDef1(q);
        q.Close();
        AccInf.DataTypeName = GetDataTypeName(AccInf.DATATYPE, AccInf.CODETYPE);
        AccInf.CodeTypeName = GetCodeTypeName(AccInf.DATATYPE, AccInf.CODETYPE);
        DeriveAccInfo();
        ReadAccRegSettings();
        ok = true;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereGetAccInfo, msg::kGetAccInfoFailed);
    } catch (const std::exception& e) {
        ShowErrorDetail(msg::kGetAccInfoFailed, e.what(), MsgIcon::Error);
    }
    // What was read is committed also after a failure (defaults inserted
    // into ACCREG stay).
    if (guard) {
        try {
            guard->Commit();
        } catch (const fb::EIBError& e) {
            ReportDbError(e, msg::kWhereGetAccInfo, ok ? msg::kGetAccInfoFailed : "");
            ok = false;
        }
    }
    return ok;
}

std::string TDM::fnGetAccTotalName(std::string_view kgroup, std::string_view column) {
    // The column becomes part of the SQL text, so only the known ones pass.
    static const std::string_view kColumns[] = {"PLUSNAME", "MINUSNAME"};
    if (std::find(std::begin(kColumns), std::end(kColumns), column) == std::end(kColumns)) {
        throw std::invalid_argument("fnGetAccTotalName: unknown column " + std::string(column));
    }
    std::string result;
    std::optional<fb::TIBTransactionGuard> guard;
    try {
        guard.emplace(IBTransactionDAT);
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT " + std::string(column) + " FROM ACCTOTALNAME WHERE KGROUP=:KGROUP");
        q.ParamByName("KGROUP").AsString(kgroup);
        q.ExecQuery();
        while (!q.Eof()) {
            result = q.Fields(0).AsString();
            q.Next();
        }
        q.Close();
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereGetAccTotalName, msg::kGetAccTotalNameFailed);
    }
    if (guard) {
        try {
            guard->Commit();
        } catch (const fb::EIBError& e) {
            ReportDbError(e, msg::kWhereGetAccTotalName, msg::kGetAccTotalNameFailed);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Data and code types

namespace {
void CheckTypes(std::int32_t dataType, std::int32_t codeType) {
    const bool known = dataType >= 1 && dataType <= 3;
    if (!known) throw EDataTypeError(std::string(msg::kDataTypeUnsupported) + Format(msg::kDataTypeSuffix, dataType));
    const bool allowed = dataType == 2 ? (codeType >= 1 && codeType <= 4) : codeType == 1;
    if (allowed) return;
    const char* text = dataType == 1 ? msg::kDataTypeUnsupported : msg::kCodeTypeUnsupported;
    throw EDataTypeError(std::string(text) + Format(msg::kCodeTypeSuffix, codeType));
}
}  // namespace

std::string TDM::GetDataTypeName(std::int32_t dataType, std::int32_t codeType) {
    CheckTypes(dataType, codeType);
    switch (dataType) {
        case 1: return msg::kDataTypeHoujin;
        case 2: return msg::kDataTypeKojin;
        default: return msg::kDataTypeIryou;
    }
}

std::string TDM::GetCodeTypeName(std::int32_t dataType, std::int32_t codeType) {
    CheckTypes(dataType, codeType);
    if (dataType != 2) return {};
    static const char* const kNames[] = {msg::kCodeTypeIppan, msg::kCodeTypeFudousan, msg::kCodeTypeClinic,
                                         msg::kCodeTypeNougyou};
    return kNames[codeType - 1];
}

std::string TDM::GetDataCodeTypeName(std::int32_t dataType, std::int32_t codeType) {
    std::string name = GetDataTypeName(dataType, codeType);
    const std::string code = GetCodeTypeName(dataType, codeType);
    if (!code.empty()) name += std::string(msg::kTypeNameJoin) + code;
    return name;
}

bool TDM::IsIryouHoujinData(std::int32_t dataType, std::int32_t codeType) { return dataType == 3 && codeType == 1; }

bool TDM::HasAllDataRight() const noexcept {
    const TSystemDef& sd = SystemDef();
    return SysDefRec.EveryDatasetAllowed || OemVariant() == kOemAlternative2 || sd.AllDataFlag != 0 ||
           sd.JobLevel == 9;
}

bool TDM::HasDataRight() {
    const TSystemDef& sd = SystemDef();
    if (HasAllDataRight()) return true;
    try {
        fb::TIBTransactionGuard guard(IBTransactionDAT);
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL(
            "SELECT OD.OPCODE,OD.SCODE FROM OPDEFSISETU OD INNER JOIN OPLICENSE OL ON (OD.OPCODE=OL.OPCODE) "
            "WHERE OD.OPCODE=:OPCODE");
        q.ParamByName("OPCODE").AsInteger(sd.OperatorCode);
        q.ExecQuery();
        const bool any = !q.Eof();
        q.Close();
        guard.Commit();
        return any;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereHasDataRight, msg::kHasDataRightFailed);
    }
    return false;
}

std::string TDM::fnGetDataBaseVer() {
    std::string version = "0.0.0";
    try {
        if (IBTransactionDAT.InTransaction()) IBTransactionDAT.Commit();
        IBTransactionDAT.StartTransaction();
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1");
        q.ExecQuery();
        if (!q.Eof()) {
            version = Format("%d.%d.%d", q.FieldByName("MAJOR").AsInteger(), q.FieldByName("MINOR1").AsInteger(),
                             q.FieldByName("MINOR2").AsInteger());
        }
        q.Close();
        IBTransactionDAT.Commit();
    } catch (const fb::EIBError& e) {
        version = "0.0.0";
        ReportDbError(e, msg::kWhereGetDataBaseVer, msg::kGetDataBaseVerFailed);
        try {
            if (IBTransactionDAT.InTransaction()) IBTransactionDAT.Rollback();
        } catch (const fb::EIBError&) {
            // Nothing left to undo on a connection that failed.
        }
    }
    DataVersion = version;
    return version;
}

// ---------------------------------------------------------------------------
// Per-operator settings

TRegValue TDM::funcGetSysReg(std::string_view key, std::string_view type, std::int32_t opCode,
                             std::string_view defaultText) {
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT STEXT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE ");
        q.ParamByName("OPCODE").AsInteger(opCode);
        q.ParamByName("SCODE").AsString(key);
        q.ExecQuery();
        std::string text;
        if (!q.Eof()) {
            text = q.FieldByName("STEXT").AsString();
            q.Close();
        } else {
            q.Close();
            fb::TIBSQL ins(IBDatabaseDEF, IBTransactionDEF);
            ins.SetSQL("INSERT INTO SYSREG(OPCODE,SCODE,STYPE,STEXT) VALUES(:OPCODE,:SCODE,:STYPE,:STEXT )");
            ins.ParamByName("OPCODE").AsInteger(opCode);
            ins.ParamByName("SCODE").AsString(key);
            ins.ParamByName("STYPE").AsString(type);
            ins.ParamByName("STEXT").AsString(defaultText);
            ins.ExecQuery();
            text = defaultText;
        }
        guard.Commit();
        return DecodeRegText(type, text, TRegStore::SysReg);
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereGetSysReg, msg::kGetSysRegFailed);
    }
    return DecodeRegText(type, defaultText, TRegStore::SysReg);
}

TRegValue TDM::funcGetSysReg(std::string_view key, std::string_view type, std::string_view defaultText) {
    return funcGetSysReg(key, type, SystemDef().OperatorCode, defaultText);
}

bool TDM::funcPutSysReg(std::string_view key, std::string_view type, std::int32_t opCode, const TRegValue& value) {
    const std::string text = EncodeRegValue(type, value, TRegStore::SysReg);
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT COUNT(OPCODE) AS RECCNT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE");
        q.ParamByName("OPCODE").AsInteger(opCode);
        q.ParamByName("SCODE").AsString(key);
        q.ExecQuery();
        const bool exists = q.FieldByName("RECCNT").AsInteger() > 0;
        q.Close();
        fb::TIBSQL w(IBDatabaseDEF, IBTransactionDEF);
        if (exists) {
            w.SetSQL("UPDATE SYSREG SET STEXT=:STEXT WHERE OPCODE=:OPCODE AND SCODE=:SCODE ");
        } else {
            w.SetSQL("INSERT INTO SYSREG(OPCODE,SCODE,STYPE,STEXT) VALUES(:OPCODE,:SCODE,:STYPE,:STEXT )");
            w.ParamByName("STYPE").AsString(type);
        }
        w.ParamByName("OPCODE").AsInteger(opCode);
        w.ParamByName("SCODE").AsString(key);
        w.ParamByName("STEXT").AsString(text);
        w.ExecQuery();
        guard.Commit();
        return true;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWherePutSysReg, msg::kPutSysRegFailed);
    }
    return false;
}

bool TDM::funcPutSysReg(std::string_view key, std::string_view type, const TRegValue& value) {
    return funcPutSysReg(key, type, SystemDef().OperatorCode, value);
}

// ---------------------------------------------------------------------------
// Existence tests

bool TDM::fnExistence_Table(std::string_view table) {
    try {
        fb::TIBTransactionGuard guard(IBTransactionDAT);
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT Count(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=:Table_NAME");
        q.ParamByName("Table_NAME").AsString(table);
        q.ExecQuery();
        const bool exists = q.Fields(0).AsInteger() > 0;
        q.Close();
        guard.Commit();
        return exists;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereExistenceTable, msg::kExistenceTableFailed);
    }
    return false;
}

bool TDM::fnExistence_Field(std::string_view table, std::string_view field) {
    try {
        fb::TIBTransactionGuard guard(IBTransactionDAT);
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL(
            "SELECT count(*) FROM RDB$RELATION_FIELDS WHERE (RDB$RELATION_NAME=:TABLE_NAME) AND "
            "(RDB$FIELD_NAME=:FIELD_NAME )");
        q.ParamByName("TABLE_NAME").AsString(table);
        q.ParamByName("FIELD_NAME").AsString(field);
        q.ExecQuery();
        const bool exists = q.Fields(0).AsInteger() > 0;
        q.Close();
        guard.Commit();
        return exists;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereExistenceField, msg::kExistenceFieldFailed);
    }
    return false;
}

// ---------------------------------------------------------------------------
// SYSTEMINI

bool TDM::GetSysIni(TSystemIniRec& rec) {
    const std::int32_t key = rec.REC;
    rec = TSystemIniRec{};
    rec.REC = key;
    const bool callerStarted = IBTransactionDEF.InTransaction();
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT RESERVE1,RESERVE2,RESERVE3,RESERVE4,RESERVE5,SSTR FROM SYSTEMINI WHERE REC=:REC");
        q.ParamByName("REC").AsInteger(key);
        q.ExecQuery();
        if (!q.Eof()) {
            TSystemIniRec found;
            found.REC = key;
            found.RESERVE1 = q.FieldByName("RESERVE1").AsInteger();
            found.RESERVE2 = q.FieldByName("RESERVE2").AsInteger();
            found.RESERVE3 = q.FieldByName("RESERVE3").AsInteger();
            found.RESERVE4 = q.FieldByName("RESERVE4").AsInteger();
            found.RESERVE5 = q.FieldByName("RESERVE5").AsInteger();
            found.SSTR = q.FieldByName("SSTR").AsString();
            if (!q.Next()) rec = found;  // exactly one row
        }
        q.Close();
        guard.Commit();
        return true;
    } catch (const fb::EIBError& e) {
        if (callerStarted) throw;
        ReportDbError(e, msg::kWhereGetSysIni, "");
    } catch (const std::exception& e) {
        if (callerStarted) throw;
        ShowErrorDetail(msg::kGetSysDefFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

bool TDM::SetSysIni(const TSystemIniRec& rec) {
    const bool callerStarted = IBTransactionDEF.InTransaction();
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT COUNT(REC) AS RECCNT FROM SYSTEMINI WHERE REC=:REC");
        q.ParamByName("REC").AsInteger(rec.REC);
        q.ExecQuery();
        const bool exists = q.FieldByName("RECCNT").AsInteger() > 0;
        q.Close();
        fb::TIBSQL w(IBDatabaseDEF, IBTransactionDEF);
        w.SetSQL(exists ? "UPDATE SYSTEMINI SET RESERVE1=:RESERVE1,RESERVE2=:RESERVE2,RESERVE3=:RESERVE3,"
                          "RESERVE4=:RESERVE4,RESERVE5=:RESERVE5,SSTR=:SSTR WHERE REC=:REC"
                        : "INSERT INTO SYSTEMINI(REC,RESERVE1,RESERVE2,RESERVE3,RESERVE4,RESERVE5,SSTR) "
                          "VALUES(:REC,:RESERVE1,:RESERVE2,:RESERVE3,:RESERVE4,:RESERVE5,:SSTR)");
        w.ParamByName("REC").AsInteger(rec.REC);
        w.ParamByName("RESERVE1").AsInteger(rec.RESERVE1);
        w.ParamByName("RESERVE2").AsInteger(rec.RESERVE2);
        w.ParamByName("RESERVE3").AsInteger(rec.RESERVE3);
        w.ParamByName("RESERVE4").AsInteger(rec.RESERVE4);
        w.ParamByName("RESERVE5").AsInteger(rec.RESERVE5);
        w.ParamByName("SSTR").AsString(rec.SSTR);
        w.ExecQuery();
        guard.Commit();
        return true;
    } catch (const fb::EIBError& e) {
        if (callerStarted) throw;
        ReportDbError(e, msg::kWhereSetSysIni, "");
    } catch (const std::exception& e) {
        if (callerStarted) throw;
        ShowErrorDetail(msg::kGetSysDefFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Damage check

bool TDM::ValidateAccDat(int protocol, std::string_view host, std::string_view file) {
    const TSystemDef& sd = SystemDef();
    const bool wasConnected = IBDatabaseDAT.Connected();
    bool sound = false;
    try {
        if (wasConnected) IBDatabaseDAT.Close();
        const TServiceTarget target{protocol == kProtocolTcp ? std::string(host) : std::string(), sd.DbUser,
                                    sd.DbPassword};
        const std::vector<std::string> lines = ValidateDatabaseFile(target, file);
        sound = IsValidationOutputSound(lines);
    } catch (const fb::EIBError& e) {
        // A file that cannot be reached, one that others have open, or one
        // this account may not open as validation needs has not been found
        // damaged.
        const std::int64_t code = e.IBErrorCode();
        sound = code == kIscBadDbFormat || code == kIscIoError || e.HasStatusCode(kIscSecondaryAttachments) ||
                IsPermissionError(e);
    } catch (const std::exception&) {
        sound = false;
    }
    if (wasConnected) {
        try {
            IBDatabaseDAT.Open();
        } catch (const fb::EIBError& e) {
            ReportDbError(e, msg::kWhereAccDatConnected, msg::kAccDatConnectFailed);
        }
    }
    return sound;
}

int TDM::CheckDataDamage(std::string_view host, std::string_view folder, bool force, bool silent) {
    if (!force && SysDefRec.SettingInt(kDamageCheckKey) != 1) return 1;
    const TDataCheckHook& hook = DataCheckHook();
    if (!hook) return 1;
    const TSystemDef& sd = SystemDef();
    return hook(OrDefault(host, sd.ServerHost), OrDefault(folder, sd.DataPath), silent);
}

// ---------------------------------------------------------------------------
// Eras

void TDM::LoadGengo() {
    std::vector<TGengoRec> table;
    std::optional<fb::TIBTransactionGuard> guard;
    try {
        guard.emplace(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT COUNT(*) AS RECCNT FROM GENGO");
        q.ExecQuery();
        table.reserve(static_cast<std::size_t>(std::max(0, q.FieldByName("RECCNT").AsInteger())));
        q.Close();
        q.SetSQL("SELECT GNAME,GSIGN,STARTDATE,YEAROFFSET FROM GENGO ORDER BY YEAROFFSET DESC");
        q.ExecQuery();
        while (!q.Eof()) {
            table.push_back({q.FieldByName("GNAME").AsString(), q.FieldByName("GSIGN").AsString(),
                             q.FieldByName("STARTDATE").AsDate(), q.FieldByName("YEAROFFSET").AsInteger()});
            q.Next();
        }
        q.Close();
    } catch (const std::exception&) {
        // The built-in eras serve when the table cannot be read.
    }
    if (guard) {
        try {
            guard->Commit();
        } catch (const std::exception&) {
        }
    }
    if (table.empty()) {
        SetDefaultGengo();
    } else {
        GengoTable() = std::move(table);
    }
}

// ---------------------------------------------------------------------------
// Server files

std::string TDM::ServerLongToShortFileName(std::string_view longName) {
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT SHORTNAME FROM LONGTOSHORTFILENAME(:LONGNAME)");
        q.ParamByName("LONGNAME").AsString(longName);
        q.ExecQuery();
        std::string shortName = q.Eof() ? std::string() : q.FieldByName("SHORTNAME").AsString();
        q.Close();
        guard.Commit();
        return shortName;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereLongToShort, msg::kLongToShortFailed);
    }
    return {};
}

bool TDM::ServerFileOperation(std::string_view mode, std::string_view path1, std::string_view path2) {
    if (mode != "FEXIST" && mode != "FCOPY" && mode != "FDEL") {
        throw std::invalid_argument("ServerFileOperation: unknown mode " + std::string(mode));
    }
    if (ConnectKind() == kConnectStandalone) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path p1{std::string(path1)};
        if (mode == "FEXIST") return fs::is_regular_file(p1, ec);
        if (mode == "FDEL") return fs::is_regular_file(p1, ec) && fs::remove(p1, ec);
        return fs::copy_file(p1, fs::path{std::string(path2)}, fs::copy_options::overwrite_existing, ec) && !ec;
    }
    return ServerFlag("SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)",
                      {{"MODE", mode}, {"FILEPATH1", path1}, {"FILEPATH2", path2}});
}

bool TDM::ServerDirectoryTest(std::string_view mode, std::string_view path) {
    if (mode != "DEXIST" && mode != "MKDIR" && mode != "RMDIR") {
        throw std::invalid_argument("ServerDirectoryTest: unknown mode " + std::string(mode));
    }
    if (ConnectKind() == kConnectStandalone) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path p{std::string(path)};
        if (mode == "DEXIST") return fs::is_directory(p, ec);
        if (mode == "MKDIR") {
            fs::create_directories(p, ec);
            return fs::is_directory(p, ec);
        }
        return fs::is_directory(p, ec) && fs::remove(p, ec);
    }
    return ServerFlag("SELECT WBOOL FROM DIRECTORYTEST(:MODE,:FILEPATH1)", {{"MODE", mode}, {"FILEPATH1", path}});
}

bool TDM::ServerFlag(std::string_view sql,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> params) {
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL(sql);
        for (const auto& [name, value] : params) q.ParamByName(name).AsString(value);
        q.ExecQuery();
        const bool ok = !q.Eof() && q.FieldByName("WBOOL").AsInteger() != 0;
        q.Close();
        guard.Commit();
        return ok;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereFileOperation, msg::kFileOperationFailed);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Error reports

std::string TDM::LogHeaderLine() const {
    const TSystemDef& sd = SystemDef();
    return TimeText(Now()) + "," + OneLine(sd.ComputerName) + "," + std::to_string(sd.OperatorCode) +
           ",Serial=" + OneLine(sd.SerialText) + ",AppVer=" + OneLine(AppVersion) + ",DBName=" +
           OneLine(sd.ServerHost) + ":" + OneLine(IBDatabaseDAT.DatabaseName()) + ",DataVer=" + OneLine(DataVersion);
}

void TDM::ReportDbError(const fb::EIBError& error, std::string_view where, std::string_view message) {
    if (!g_fatal) {
        const auto code = static_cast<std::int32_t>(error.IBErrorCode());
        const std::int32_t sqlCode = error.SQLCode();
        const std::string description = GetIscErrorText(code, sqlCode);
        const std::string lines = LogHeaderLine() + "\n" + "Error=" + std::string(where) + " [" +
                                  std::to_string(code) + "] (" + std::to_string(sqlCode) + ") " + description + "," +
                                  OneLine(error.Message()) + "\n";
        const std::string& logDir = SystemDef().LogDir;
        if (!logDir.empty()) {
            // A log that cannot be written is not reported on its own.
            WriteText(std::filesystem::path(logDir) / (std::string(msg::kErrLogBase) + ".log"), lines, true);
            WriteText(std::filesystem::path(logDir) / (std::string(msg::kErrLogBase) + ".txt"), lines, false);
        }

        std::string text(message);
        if (code == kIscNetworkError) {
            g_fatal = true;
            text = msg::kNetworkLost;
        } else if (code == kIscConsistency) {
            g_fatal = true;
            text = description + msg::kFatalEnding;
        }
        if (!text.empty()) {
            if (g_fatal) {
                if (ConnectKind() == kConnectStandalone) text += msg::kNoAutoStore;
                Messages().Show(text, MsgIcon::Error, MsgButtons::Ok);
            } else {
                ShowErrorDetail(text, Format(msg::kIbxErrorCode, code) + "\r" + error.Message() + "\r" + description,
                                MsgIcon::Error);
            }
        }
    }
    if (g_fatal) Terminate();
}

void TDM::ShowIBError(const fb::EIBError& error, std::string_view caption) {
    const TSystemDef& sd = SystemDef();
    const auto code = static_cast<std::int32_t>(error.IBErrorCode());
    const std::string description = GetIscErrorText(code, error.SQLCode());
    const std::string shown = std::string(caption) + "\r" + Format(msg::kShowIBErrorCodes, code, error.SQLCode()) +
                              "\r" + error.Message() + "\r\r" + description;
    Messages().Show(shown, MsgIcon::Error, MsgButtons::Ok);

    std::string text = std::string(caption) + "\n" + Format(msg::kShowIBErrorCodes, code, error.SQLCode()) + "\n" +
                       OneLine(error.Message()) + "\n\n" + description + "\n";
    text += "PG_VERSION[" + AppVersion + "]\n";
    text += "DB_VERSION[" + DataVersion + "]\n";
    text += "Serial[" + sd.SerialText + "]\n";
    text += "Server[" + sd.ServerHost + "]\n";
    text += "DatabaseName[" + IBDatabaseDAT.DatabaseName() + "]\n";
    text += TimeText(Now()) + "\n" + sd.ComputerName + "\n" + std::to_string(sd.OperatorCode) + "\n";
    // The program's parent folder is often not writable for the user here;
    // then the log folder keeps the report.
    for (const std::string& folder : {sd.ProgramParentDir, sd.LogDir}) {
        if (folder.empty()) continue;
        const std::filesystem::path dir(folder);
        if (WriteText(dir / msg::kFbErrorTxt, text, false)) {
            WriteText(dir / msg::kFbErrorLog, text, true);
            break;
        }
    }
}

void TDM::ShowErrorDetail(std::string_view message, std::string_view detail, MsgIcon icon) {
    if (message.empty() && detail.empty()) return;
    if (detail.empty()) {
        Messages().Show(message, icon, MsgButtons::Ok);
        return;
    }
    Messages().Show(std::string(message) + "\r\r" + msg::kDetailHeading, icon, MsgButtons::Ok, detail);
}

}  // namespace rendo::db

/*
 * Loads and stores the operator's system definition, which is spread over a SYSDEF row, settings
 * in SYSREG and records of SYSTEMINI. fnGetSysDef creates a missing row, copies it into SysDefRec
 * and then adds the office data and settings; fnPutSysDef packs the option bits, writes the row
 * and then the settings. The row has to be read before the settings, because one default depends
 * on a Reserve4 bit. Static tables of columns and settings drive both directions, so reading and
 * writing cover the same fields. Settings travel as text and are converted on the way in and out.
 */
#include "db/DataModule.h"

#include <map>
#include <variant>

#include "db/DataModuleInternal.h"
#include "db/DataModuleMessages.h"
#include "db/Gengo.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"

namespace rendo::db {

using detail::kDamageCheckKey;

namespace {

// The SYSDEF columns written back by fnPutSysDef, in the order of the row.
struct IntColumn {
    // Serves as column name and, in the UPDATE, also as parameter name, so it has to be valid as
    // both.
    const char* name;
    // A pointer to member lets one loop read or bind every integer column, whichever field it
    // fills.
    std::int32_t TSysDefRec::*member;
};
// The same pairing for text columns; it is a separate type because the pointer to member fixes the
// field's type.
struct TextColumn {
    const char* name;
    std::string TSysDefRec::*member;
};
const TextColumn kSysDefTextColumns[] = {{"DataDir", &TSysDefRec::DataDir},
                                         {"PrinterName", &TSysDefRec::PrinterName},
                                         {"FontName", &TSysDefRec::FontName},
                                         {"ZenkaiDrive", &TSysDefRec::ZenkaiDrive},
                                         {"SSTR", &TSysDefRec::SSTR}};
// Reserve2 and Reserve4 are in this list as packed integers. fnPutSysDef rebuilds both from the
// option arrays before it writes, so a change has to be made in the options; one made to the
// integer alone is lost.
const IntColumn kSysDefIntColumns[] = {{"MFLeft", &TSysDefRec::MFLeft},
                                       {"MFTop", &TSysDefRec::MFTop},
                                       {"MFWidth", &TSysDefRec::MFWidth},
                                       {"MFHeight", &TSysDefRec::MFHeight},
                                       {"LastMenu", &TSysDefRec::LastMenu},
                                       {"FontSize", &TSysDefRec::FontSize},
                                       {"FontStyle", &TSysDefRec::FontStyle},
                                       {"FontCharSet", &TSysDefRec::FontCharSet},
                                       {"FontHeight", &TSysDefRec::FontHeight},
                                       {"GridResize", &TSysDefRec::GridResize},
                                       {"ShowHint", &TSysDefRec::ShowHint},
                                       {"GridMaxRow", &TSysDefRec::GridMaxRow},
                                       {"GridRsiz", &TSysDefRec::GridRsiz},
                                       {"ClientColor", &TSysDefRec::ClientColor},
                                       {"ClientColor1", &TSysDefRec::ClientColor1},
                                       {"ClientColor2", &TSysDefRec::ClientColor2},
                                       {"ClientColor3", &TSysDefRec::ClientColor3},
                                       {"ForeColor", &TSysDefRec::ForeColor},
                                       {"BorderColor", &TSysDefRec::BorderColor},
                                       {"ActiveColor", &TSysDefRec::ActiveColor},
                                       {"ThruBorderColor", &TSysDefRec::ThruBorderColor},
                                       {"ColHeaderColor", &TSysDefRec::ColHeaderColor},
                                       {"FixedTopColor", &TSysDefRec::FixedTopColor},
                                       {"RowHeaderColor", &TSysDefRec::RowHeaderColor},
                                       {"FixedLeftColor", &TSysDefRec::FixedLeftColor},
                                       {"TotalColor", &TSysDefRec::TotalColor},
                                       {"NetColor1", &TSysDefRec::NetColor1},
                                       {"NetColor2", &TSysDefRec::NetColor2},
                                       {"PLineColor1", &TSysDefRec::PLineColor1},
                                       {"PLineColor2", &TSysDefRec::PLineColor2},
                                       {"PreviewZOOM", &TSysDefRec::PreviewZOOM},
                                       {"PanelColor", &TSysDefRec::PanelColor},
                                       {"PanelBackColor", &TSysDefRec::PanelBackColor},
                                       {"MenuPrintSw", &TSysDefRec::MenuPrintSw},
                                       {"HojWait", &TSysDefRec::HojWait},
                                       {"DicSwitch", &TSysDefRec::DicSwitch},
                                       {"DicTekAuto", &TSysDefRec::DicTekAuto},
                                       {"DicTorAuto", &TSysDefRec::DicTorAuto},
                                       {"DicUsednt", &TSysDefRec::DicUsednt},
                                       {"DicType", &TSysDefRec::DicType},
                                       {"DicNum1", &TSysDefRec::DicNum1},
                                       {"DicNum2", &TSysDefRec::DicNum2},
                                       {"DicSortType", &TSysDefRec::DicSortType},
                                       {"ColHeaderGradColor1", &TSysDefRec::ColHeaderGradColor1},
                                       {"ColHeaderGradColor2", &TSysDefRec::ColHeaderGradColor2},
                                       {"ShowDataSentaku", &TSysDefRec::ShowDataSentaku},
                                       {"UserPrint", &TSysDefRec::UserPrint},
                                       {"SwkTotal", &TSysDefRec::SwkTotal},
                                       {"SwkLine", &TSysDefRec::SwkLine},
                                       {"KingakuPlus", &TSysDefRec::KingakuPlus},
                                       {"ZeroPrint", &TSysDefRec::ZeroPrint},
                                       {"SankakuPlus", &TSysDefRec::SankakuPlus},
                                       {"TEK_AUTOUP", &TSysDefRec::TEK_AUTOUP},
                                       {"TOR_AUTOUP", &TSysDefRec::TOR_AUTOUP},
                                       {"Reserve1", &TSysDefRec::Reserve1},
                                       {"Reserve2", &TSysDefRec::Reserve2},
                                       {"Reserve3", &TSysDefRec::Reserve3},
                                       {"Reserve4", &TSysDefRec::Reserve4},
                                       {"Reserve5", &TSysDefRec::Reserve5}};

// The per-operator settings read with the system definition.
enum class SettingScope { All, OemOnly };
// One setting as ReadSysDefSettings and WriteSysDefSettings handle it. Defaults are kept as text
// because that is the form SYSREG stores, and the type says how the text is decoded.
struct SettingItem {
    // Both the SCODE in SYSREG and the key in SysDefRec.Settings, so renaming one cuts it off from
    // the values already stored.
    const char* key;
    std::string_view type;
    // Null means that the default is worked out from Reserve4 when the settings are read.
    const char* def;     // default for the standard variant
    const char* oemDef;  // default for OEM variants 1 and 2
    // An OemOnly item is neither read nor written in the standard variant, so SettingInt answers 0
    // for it there.
    SettingScope scope;
    bool writeBack;  // stored again by fnPutSysDef
};
const char* const kLedgerLastBalanceKey = "元帳最終行残高出力区";
// Outside the OEM variants ReadSysDefSettings sets this one to 1, whatever is stored.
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
// Two of these differ from the defaults in kSettingItems: 摘要＿自動開く区分 and 取引先＿自動開く区分 start at 1 here
// but default to 0 there. An operator whose SYSDEF row is created now gets 1, while one who has a
// row but lacks the setting gets 0.
const FirstUseItem kFirstUseItems[] = {
    {"摘要＿辞書開く区分", 1},   {"摘要＿連想開く区分", 0},   {"摘要＿自動開く区分", 1},   {"摘要＿入力なし区分", 0},
    {"取引先＿辞書開く区分", 1}, {"取引先＿連想開く区分", 0}, {"取引先＿自動開く区分", 1}, {"取引先＿入力なし区分", 0}};
// Added for the OEM variants only; the values equal the OEM defaults in kSettingItems.
const FirstUseItem kFirstUseOemItems[] = {
    {"次項目移動区分", 1}, {"科目コード桁数", 0}, {"補助コード桁数", 0}, {"部門コード桁数", 1}};

bool IsOem() { return OemVariant() == kOemAlternative || OemVariant() == kOemAlternative2; }

}  // namespace

// A missing key and a setting held as text both give 0, so the answer cannot be told apart from a
// stored 0. Callers that need the difference have to look into Settings themselves.
std::int32_t TSysDefRec::SettingInt(std::string_view key) const {
    const auto it = Settings.find(std::string(key));
    if (it == Settings.end()) return 0;
    if (const auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    return 0;
}

// ---------------------------------------------------------------------------
// The operator's system definition

void TDM::ReadSysDefRow(const fb::TIBSQL& q) {
    // The query has to stand on a row already; end of data is not tested here. fnGetSysDef sees to
    // that by inserting a missing row and running the query again.
    TSysDefRec& r = SysDefRec;
    for (const TextColumn& c : kSysDefTextColumns) r.*c.member = q.FieldByName(c.name).AsString();
    for (const IntColumn& c : kSysDefIntColumns) r.*c.member = q.FieldByName(c.name).AsInteger();
    // A gradient colour of 0 is taken as not set and replaced, so black cannot be kept for these
    // two. The replacement goes into the record and is therefore stored by the next fnPutSysDef.
    // 12303291 is 0xBBBBBB, a mid grey.
    if (r.ColHeaderGradColor1 == 0) r.ColHeaderGradColor1 = 16777215;
    if (r.ColHeaderGradColor2 == 0) r.ColHeaderGradColor2 = 12303291;
    // Unpacks bit n into option n: a Reserve2 of 5 sets options 0 and 2. The cast to unsigned
    // keeps the shift free of sign extension when bit 31 makes the stored integer negative.
    for (unsigned n = 0; n < 32; ++n) {
        r.Reserve2Options[n] = ((static_cast<std::uint32_t>(r.Reserve2) >> n) & 1u) != 0;
        r.Reserve4Options[n] = ((static_cast<std::uint32_t>(r.Reserve4) >> n) & 1u) != 0;
    }
    // Bits 4 and 5 form one choice of three, and bit 4 wins when both are set. A Reserve4 of 16
    // gives 1, 32 gives 2, 48 gives 1 and 0 gives 0.
    r.Reserve4ThreeWay = r.Reserve4Options[4] ? 1 : (r.Reserve4Options[5] ? 2 : 0);
}

// Takes the office data from SYSTEMINI record 10 and the dataset right from record 20. The results
// of GetSysIni are not looked at, since it resets the record before reading; if a transaction was
// already active, its errors pass through here to the caller.
void TDM::ReadOfficeSettings() {
    TSystemIniRec office;
    office.REC = 10;
    GetSysIni(office);
    std::vector<std::string> lines;
    std::string cur;
    // The added line feed flushes the last line, which may have no ending of its own. Empty lines
    // are dropped, so a CR LF pair does not produce one: "NAME=A\r\nTEL=1" gives the two lines
    // "NAME=A" and "TEL=1".
    for (const char c : office.SSTR + "\n") {
        if (c == '\r' || c == '\n') {
            if (!cur.empty()) lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The key has to equal all the text before the first "=", in the same case, and the first
    // matching line wins. Later "=" signs belong to the value: "TEL=1=2" gives "1=2". A key that
    // is not found gives an empty text.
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
    // Only a RESERVE1 of exactly 1 grants this, except in the kOemAlternative2 variant, where it
    // is granted whatever the record says.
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
            // For a key of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so
            // the whole key is erased. Without the trimming, a padded key would miss the lookup by
            // the unpadded keys of kSettingItems.
            key.erase(key.find_last_not_of(' ') + 1);
            stored.emplace(std::move(key), q.FieldByName("STEXT").AsString());
        }
        q.Close();
        guard.Commit();
    } catch (const fb::EIBError&) {
        // Rows read before the error are dropped as well, so the caller never works from half a
        // set.
        stored.clear();
    }
    return stored;
}
}  // namespace

// Fills SysDefRec.Settings from one bulk read and falls back to funcGetSysReg for what that read
// did not bring. Needs Reserve4Options, so ReadSysDefRow has to run first.
void TDM::ReadSysDefSettings() {
    const bool oem = IsOem();
    // The code under which the damage check is kept for a whole group: GroupNo 3 gives 39999.
    const std::int32_t groupWide = SystemDef().GroupNo * 10000 + 9999;
    const std::map<std::string, std::string> stored =
        ReadOperatorSysReg(IBDatabaseDEF, IBTransactionDEF, SystemDef().OperatorCode);
    // Keys loaded earlier, perhaps for another operator, must not outlive this read.
    SysDefRec.Settings.clear();
    for (const SettingItem& item : kSettingItems) {
        if (item.scope == SettingScope::OemOnly && !oem) continue;
        // The null test comes first because a std::string must not be built from a null pointer;
        // the empty text is replaced on the next line.
        std::string def = oem ? item.oemDef : (item.def != nullptr ? item.def : "");
        // Option 6 counts from zero, so it is the seventh bit, worth 64: a Reserve4 of 64 gives
        // "1", and 63 gives "0".
        if (item.def == nullptr && !oem) def = SysDefRec.Reserve4Options[6] ? "1" : "0";
        const std::int32_t opCode =
            std::string_view(item.key) == kDamageCheckKey ? groupWide : SystemDef().OperatorCode;
        // The bulk read covers the operator's own code only. A group-wide key under another code
        // is sent to funcGetSysReg by way of end(), otherwise an entry of the same name under the
        // operator could be taken for it.
        const auto found = opCode == SystemDef().OperatorCode ? stored.find(item.key) : stored.end();
        // A setting not stored yet is stored with its default on the way.
        TRegValue v = found != stored.end() ? DecodeRegText(item.type, found->second, TRegStore::SysReg)
                                            : funcGetSysReg(item.key, item.type, opCode, def);
        // This changes only the value in memory, but the item is marked writeBack, so the next
        // fnPutSysDef stores the 1.
        if (std::string_view(item.key) == kTaxCodePrintKey && !oem) v = std::int32_t{1};
        SysDefRec.Settings[item.key] = std::move(v);
    }
}

// Writes under the operator's own code. That is why the group-wide damage check is marked as not
// written back: it would end up as a private entry of the operator. A database error is reported
// by funcPutSysReg and the loop goes on with the next setting.
void TDM::WriteSysDefSettings() {
    const bool oem = IsOem();
    for (const SettingItem& item : kSettingItems) {
        if (!item.writeBack || (item.scope == SettingScope::OemOnly && !oem)) continue;
        const auto it = SysDefRec.Settings.find(item.key);
        // A setting that was not loaded keeps its stored value instead of being overwritten with a
        // blank.
        if (it == SysDefRec.Settings.end()) continue;
        funcPutSysReg(item.key, item.type, it->second);
    }
}

// Makes the operator's definition ready for use, creating it on first use. SysDefRec is filled
// step by step, so after a false it may hold only part of the new definition.
bool TDM::fnGetSysDef() {
    const TSystemDef& sd = SystemDef();
    try {
        // Spans the whole load: the helpers called below open guards of their own on this same
        // IBTransactionDEF.
        fb::TIBTransactionGuard guard(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT * FROM SYSDEF WHERE OPCODE=:OPCODE");
        q.ParamByName("OPCODE").AsInteger(sd.OperatorCode);
        q.ExecQuery();
        if (q.Eof()) {
            // Closed here because the same query object is run again after the insert.
            q.Close();
            const bool oem = IsOem();
            // Only the columns with a starting value are named; the others are left to the
            // database.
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
            // Stored before ReadSysDefSettings runs, so that its bulk read finds them and does not
            // fall back to the defaults of kSettingItems.
            for (const FirstUseItem& item : kFirstUseItems)
                funcPutSysReg(item.key, kRegTypeInteger, TRegValue{item.value});
            if (oem) {
                for (const FirstUseItem& item : kFirstUseOemItems)
                    funcPutSysReg(item.key, kRegTypeInteger, TRegValue{item.value});
            }
            // The SQL and the bound OPCODE are still in place; this time the query finds the row
            // just inserted in the same transaction.
            q.ExecQuery();
        }
        ReadSysDefRow(q);
        q.Close();
        // From here on the stored folder is the session's data path, which CheckDataDamage also
        // uses when it is given no folder.
        SystemDef().DataPath = SysDefRec.DataDir;
        SetEraDisplayOption(SysDefRec.EraDisplay());
        ReadOfficeSettings();
        // Has to follow ReadSysDefRow, whose Reserve4Options supply the default of 元帳最終行残高出力区.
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

// Packs the options back into their integers, updates the SYSDEF row and then stores the settings.
// It updates only, so the row has to exist already, as it does after a successful fnGetSysDef.
bool TDM::fnPutSysDef() {
    TSysDefRec& r = SysDefRec;
    std::uint32_t reserve2 = 0, reserve4 = 0;
    for (unsigned n = 0; n < 32; ++n) {
        if (r.Reserve2Options[n]) reserve2 |= 1u << n;
        // Options 4 and 5 are skipped because Reserve4ThreeWay speaks for them; changing those two
        // array entries has no effect on what is stored.
        if (n != 4 && n != 5 && r.Reserve4Options[n]) reserve4 |= 1u << n;
    }
    // A value other than 1 or 2 leaves both bits clear, which reads back as 0. With options 0 and
    // 3 set and a choice of 2, Reserve4 becomes 1 + 8 + 32 = 41.
    if (r.Reserve4ThreeWay == 1) reserve4 |= 1u << 4;
    if (r.Reserve4ThreeWay == 2) reserve4 |= 1u << 5;
    r.Reserve2 = static_cast<std::int32_t>(reserve2);
    r.Reserve4 = static_cast<std::int32_t>(reserve4);

    // The stored Shouhyou column is left as it is: this program keeps no
    // value for it, and writing one would overwrite the product's own.
    std::string sql = "UPDATE SYSDEF SET ";
    bool first = true;
    // Appends "name=:name", with a comma before all but the first, giving
    // "DataDir=:DataDir,PrinterName=:PrinterName" and so on. Only names from the fixed tables
    // enter the SQL; the values are bound as parameters.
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
            // The inner block ends this guard, after its commit, before the settings are written.
            // Each setting then runs under a guard of its own, and one that fails does not undo
            // the row.
            fb::TIBTransactionGuard guard(IBTransactionDEF, fb::TGuardOnFailure::Rollback, fb::TGuardStart::Write);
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

// Removes this session's entry from the list of logged-on users. The code deleted depends on how
// the program was launched, and a transaction held open for the run is released here too.
void TDM::DeleteLogonInfo() {
    const TSystemDef& sd = SystemDef();
    std::int32_t code = sd.OperatorCode;
    // Launched by another program, the session goes by a fixed code of its group instead of the
    // operator's: group 2 gives 20001 here and 20002 for the cash book.
    if (LaunchMode() == kLaunchByProgram1 || LaunchMode() == kLaunchByProgram2) code = sd.GroupNo * 10000 + 1;
    if (LaunchMode() == kLaunchCashBook) code = sd.GroupNo * 10000 + 2;
    try {
        // The last of the logon: a transaction held for the run's reads
        // ends with it, committed.
        const bool endsHeld = IBTransactionDEF.Held();
        // The held state is read before this call clears it; the order matters, because the commit
        // at the end depends on the old state.
        IBTransactionDEF.SetHeld(false);
        fb::TIBTransactionGuard guard(IBTransactionDEF);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("DELETE FROM LOGONUSERLIST WHERE OPCODE=:OPCODE");
        q.ParamByName("OPCODE").AsInteger(code);
        q.ExecQuery();
        guard.Commit();
        // Needed only when the guard's own commit has left the formerly held transaction open.
        if (endsHeld && IBTransactionDEF.InTransaction()) IBTransactionDEF.Commit();
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereDeleteLogonInfo, msg::kDeleteLogonInfoFailed);
    }
}

// ---------------------------------------------------------------------------
// Per-operator settings

TRegValue TDM::funcGetSysReg(std::string_view key, std::string_view type, std::int32_t opCode,
                             std::string_view defaultText) {
    // This read can write: a setting with no row is inserted with its default, so later reads find
    // it stored. After a database error the default is returned, and the caller cannot tell it
    // from a stored value.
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
            // The insert asks for a write start, which the plain guard of the read above does not.
            fb::TIBTransactionGuard write(IBTransactionDEF, fb::TGuardOnFailure::Rollback, fb::TGuardStart::Write);
            fb::TIBSQL ins(IBDatabaseDEF, IBTransactionDEF);
            ins.SetSQL("INSERT INTO SYSREG(OPCODE,SCODE,STYPE,STEXT) VALUES(:OPCODE,:SCODE,:STYPE,:STEXT )");
            ins.ParamByName("OPCODE").AsInteger(opCode);
            ins.ParamByName("SCODE").AsString(key);
            ins.ParamByName("STYPE").AsString(type);
            ins.ParamByName("STEXT").AsString(defaultText);
            ins.ExecQuery();
            write.Commit();
            // The default goes through the same decoding as stored text, so the first read and
            // later ones give the same value.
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
    // Encoded outside the try block, so an error in the conversion reaches the caller and is not
    // reported as a database fault.
    const std::string text = EncodeRegValue(type, value, TRegStore::SysReg);
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF, fb::TGuardOnFailure::Rollback, fb::TGuardStart::Write);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT COUNT(OPCODE) AS RECCNT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE");
        q.ParamByName("OPCODE").AsInteger(opCode);
        q.ParamByName("SCODE").AsString(key);
        q.ExecQuery();
        // COUNT without grouping returns one row even when nothing matches, so no test for end of
        // data is needed.
        const bool exists = q.FieldByName("RECCNT").AsInteger() > 0;
        q.Close();
        fb::TIBSQL w(IBDatabaseDEF, IBTransactionDEF);
        if (exists) {
            // Leaves STYPE as it was first stored; a different type passed here affects only how
            // the text is encoded.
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
// SYSTEMINI

bool TDM::GetSysIni(TSystemIniRec& rec) {
    const std::int32_t key = rec.REC;
    rec = TSystemIniRec{};
    rec.REC = key;
    // Has to be noted before the guard is made, which may itself start the transaction.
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
            // A false from Next means there was no second row; only then is the record handed
            // over.
            if (!q.Next()) rec = found;  // exactly one row
        }
        q.Close();
        guard.Commit();
        return true;
    } catch (const fb::EIBError& e) {
        // Inside a caller's transaction the error belongs to the caller, who can abandon the whole
        // unit of work and report it once. fnGetSysDef relies on this when it reads the office
        // data.
        if (callerStarted) throw;
        ReportDbError(e, msg::kWhereGetSysIni, "");
    } catch (const std::exception& e) {
        if (callerStarted) throw;
        ShowErrorDetail(msg::kGetSysDefFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

// Updates the record named by rec.REC or inserts it when there is none. All five reserve values
// and the text are written together, so a caller changing one field should first fill the rest
// with GetSysIni.
bool TDM::SetSysIni(const TSystemIniRec& rec) {
    const bool callerStarted = IBTransactionDEF.InTransaction();
    try {
        fb::TIBTransactionGuard guard(IBTransactionDEF, fb::TGuardOnFailure::Rollback, fb::TGuardStart::Write);
        fb::TIBSQL q(IBDatabaseDEF, IBTransactionDEF);
        q.SetSQL("SELECT COUNT(REC) AS RECCNT FROM SYSTEMINI WHERE REC=:REC");
        q.ParamByName("REC").AsInteger(rec.REC);
        q.ExecQuery();
        const bool exists = q.FieldByName("RECCNT").AsInteger() > 0;
        q.Close();
        fb::TIBSQL w(IBDatabaseDEF, IBTransactionDEF);
        // Both statements use the same parameter names, so one set of bindings below serves
        // either.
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
        // As in GetSysIni, an error inside a caller's transaction is passed up instead of being
        // reported here.
        if (callerStarted) throw;
        ReportDbError(e, msg::kWhereSetSysIni, "");
    } catch (const std::exception& e) {
        if (callerStarted) throw;
        ShowErrorDetail(msg::kGetSysDefFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

}  // namespace rendo::db

/*
 * Loads the settings of an accounting dataset into the shared AccInf record and answers questions
 * about its version, names, rights and tables. fnGetAccInfo drives the load: it reads ACCDEF1,
 * then derives periods, fixed accounts and versions, then reads the ACCREG settings, and each step
 * uses values set by the one before. Several look-ups have two paths: during an export they go
 * through ExportLookup with rows read for the whole export, otherwise they run a query of their
 * own. Database errors in the public look-ups are mostly reported through ReportDbError and turned
 * into a fallback value.
 */
#include "db/DataModule.h"

#include <algorithm>
#include <variant>

#include "db/Currency.h"
#include "db/DataModuleInternal.h"
#include "db/DataModuleMessages.h"
#include "db/DateUtil.h"
#include "db/SjisText.h"
#include "db/SystemDef.h"
#include "db/fb/FbText.h"
#include "platform/Text.h"
#include "platform/SjisText.h"

namespace rendo::db {
namespace {

// isc_dsql_relation_err: a statement names a table the database does not have.
constexpr std::int64_t kTableUnknownStatus = 335544580;

// The total groups whose names the dataset information carries.
const char* const kTotalGroups[5] = {"5880", "5580", "5680", "5780", "5688"};

// The accounts found by name for a dataset's data and code type.
std::vector<std::string> FixedAccountNames(std::int32_t dataType, std::int32_t codeType) {
    // This is the same test as TDM::IsIryouHoujinData, so the two must change together. It swaps
    // one of the five common names and adds four: data type 3 with code type 1 gives 9 names, data
    // types 1 and 2 give 8 each.
    const bool medical = dataType == 3 && codeType == 1;
    std::vector<std::string> names = {"現金", "仮払消費税", "仮受消費税", medical ? "前期繰越利益" : "繰越利益剰余金",
                                      "諸口"};
    if (dataType == 1) names.insert(names.end(), {"受取手形", "割引手形", "裏書手形"});
    if (dataType == 2) names.insert(names.end(), {"事業主貸", "事業主借", "元入金"});
    if (medical) names.insert(names.end(), {"給料", "賞与", "賞与引当金繰入額", "退職給付費用"});
    return names;
}

}  // namespace

using detail::Format;

// Compares names exactly, without trimming, so the caller must use the spelling from
// FixedAccountNames. A name that belongs to the list but has no row in ACCDEF2 is still found,
// with empty codes; null means the name is not in the list for this data type. The pointer goes
// into the FixedAccounts vector and is invalid once DeriveAccInfo rebuilds it.
const TACCINF::TFixedAccount* TACCINF::FindFixedAccount(std::string_view name) const {
    for (const TFixedAccount& a : FixedAccounts)
        if (a.Name == name) return &a;
    return nullptr;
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
// Each target kind is a type of its own, even where two hold the same sort of pointer, because the
// visitor in ReadAccDef1 picks the conversion by type alone.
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
// The index counts from 0 while the column names count from 1: CHG_DAYS1 goes to element 0 and
// CHG_DAYS5 to element 4.
struct ChangeDate {
    std::array<TDate, 5> TACCINF::*member;
    std::size_t index;
};
struct Descriptive {
    TColumnValue TACCINF::*member;
};
// The array length is part of the member pointer's type, so this kind fits six-element arrays
// only. The sixth element comes from a WhenPresent column and keeps its initial value in a dataset
// without it.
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

// Supporting a further column takes a member in TACCINF and a row here; the read loop needs no
// change. Marking a column kReq makes every dataset without it fail to load, so one that only some
// datasets have must be kOpt.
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

// Joins several lambdas into one callable with an overload for each, as std::visit needs. A target
// kind added to the variant without a matching lambda then fails to compile instead of being
// ignored at run time.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// Expects the query to stand on a row already and does not move it. The members are filled in
// table order, so when a column throws, those before it have already been overwritten.
void TDM::ReadAccDef1(const fb::TIBSQL& q) {
    TACCINF& a = AccInf;
    for (const AccDef1Column& c : kAccDef1Columns) {
        // A null field means the result has no such column, which differs from a column holding
        // NULL. Since the query selects *, the result follows whatever columns this dataset's
        // ACCDEF1 has.
        const fb::TIBField* f = q.FindField(c.name);
        if (f == nullptr) {
            if (c.presence == Presence::WhenPresent) continue;
            throw std::runtime_error(fb::FormatMessage(msg::kAccDef1ColumnMissing, c.name));
        }
        // The rate is rounded before it is cut to whole units; cutting alone would turn 7.8 into
        // 7, while rounding first gives 8. Halves go away from zero, so 7.5 also becomes 8.
        std::visit(Overloaded{
                       [&](StrictInt t) { a.*t.member = f->AsInteger(); },
                       [&](StrictDate t) { a.*t.member = f->AsDate(); },
                       [&](TaxRate t) {
                           (a.*t.member)[t.index] = static_cast<std::int32_t>(
                               RoundCurrency(Rounding::HalfAwayFromZero, f->AsCurrency()).TruncUnits());
                       },
                       [&](ChangeDate t) { (a.*t.member)[t.index] = f->AsDate(); },
                       [&](Descriptive t) { a.*t.member = TColumnValue::Of(*f); },
                       [&](DescriptiveAt t) { (a.*t.member)[t.index] = TColumnValue::Of(*f); },
                   },
                   c.target);
    }
}

// Works only from the dates and month settings in the record, so ReadAccDef1 must have filled them
// first. Both month indexes are measured against KISHU, the start of the current year, using the
// closing setting SIME.
void DeriveAccPeriods(TACCINF& a) {
    a.DataStartCell = PeriodOfMonth(a.KAISINO);
    a.DataEndCell = PeriodCell(a.SIME, false, a.KIMATU, a.KIMATU, a.KISHU);
    a.KaisiMonthIndex = MonthsBetween(a.SIME, a.KAISI, a.KISHU);
    a.KimatuMonthIndex = MonthsBetween(a.SIME, a.KIMATU, a.KISHU);

    // Index 0 is the current year, 1 the year before and 2 the one before that. The third value is
    // KAISI for the current year; earlier years have no such date of their own and repeat their
    // start.
    a.Years[0] = {a.KISHU, a.KIMATU, a.KAISI};
    // A zero date means no stored start, and a year of twelve months is assumed. With KISHU
    // 2024-04-01 and zKISHU zero, the previous year runs from 2023-04-01 to 2024-03-31. The end is
    // always the day before the next start, so the years join without gap or overlap even when a
    // stored start makes one of them short.
    const TDate prevStart = a.zKISHU.IsZero() ? AddMonthsClamped(-12, a.KISHU) : a.zKISHU;
    a.Years[1] = {prevStart, TDate::FromSerial(a.KISHU.Serial() - 1), prevStart};
    // Counts back from the previous year's start, not from KISHU. If zKISHU is 2023-10-01 and
    // zzKISHU is zero, this year runs from 2022-10-01 to 2023-09-30.
    const TDate prev2Start = a.zzKISHU.IsZero() ? AddMonthsClamped(-12, prevStart) : a.zzKISHU;
    a.Years[2] = {prev2Start, TDate::FromSerial(prevStart.Serial() - 1), prev2Start};
}

// Needs the ACCDEF1 values in AccInf: the data and code types choose the fixed accounts, and BUMON
// decides whether departments are counted. It must also run before ReadAccRegSettings, which tests
// the VerMajor set here.
void TDM::DeriveAccInfo() {
    TACCINF& a = AccInf;
    // TotalNames keeps the order of kTotalGroups, so reordering that list changes what each index
    // means to the readers of TotalNames. A group without a row gives an empty name.
    for (std::size_t n = 0; n < 5; ++n) a.TotalNames[n] = fnGetAccTotalName(kTotalGroups[n], "PLUSNAME");
    a.MedicalMode = IsIryouHoujinData(a.DATATYPE, a.CODETYPE);
    DeriveAccPeriods(a);

    a.FixedAccounts.clear();
    if (InExport()) {
        // ACCDEF2 read once for the export: the first row of each name.
        using TByName = std::map<std::string, std::pair<std::string, std::string>>;
        // Names are stripped of trailing blanks both when stored and when looked up, so padding in
        // the column cannot hide a match. emplace ignores a name that is already there, which
        // keeps the first row and agrees with the other branch, where only the first row of the
        // result is read.
        const std::shared_ptr<const TByName> accounts = ExportLookup<TByName>("ACCDEF2", [&] {
            TByName byName;
            fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
            q.SetSQL("SELECT KNAME,KCODE,USERCODE FROM ACCDEF2");
            for (q.ExecQuery(); !q.Eof(); q.Next())
                byName.emplace(TrimTrailingBlanks(q.Fields(0).AsString()), std::make_pair(q.Fields(1).AsString(), q.Fields(2).AsString()));
            q.Close();
            return byName;
        });
        // Every expected name gets an entry, also when ACCDEF2 lacks it; its KCODE and USERCODE
        // then stay empty. Readers must therefore test the codes and not only whether the entry
        // exists.
        for (const std::string& name : FixedAccountNames(a.DATATYPE, a.CODETYPE)) {
            TACCINF::TFixedAccount acc{name, {}, {}};
            if (const auto found = accounts->find(TrimTrailingBlanks(name)); found != accounts->end()) {
                acc.KCODE = found->second.first;
                acc.USERCODE = found->second.second;
            }
            a.FixedAccounts.push_back(std::move(acc));
        }
    } else {
        // One statement serves all names: the text is set once and only the parameter changes. The
        // query is closed at the end of each round so that it can be executed again with the next
        // name.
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
    // A dataset with BUMON 0 reports no departments, even if BUMONMST holds rows, and the count
    // query is not asked for here.
    a.BumonCount = a.BUMON != 0 ? ExportDepartmentCount() : 0;
    const std::array<std::int32_t, 3> version = ExportNewestVersion();
    a.VerMajor = version[0];
    a.VerMinor1 = version[1];
    a.VerMinor2 = version[2];
    a.TusinHolder.clear();
    a.TusinPassword.clear();
    // Read where the dataset has the table (older ones do not): the engine
    // refuses the statement on a table it does not know when it prepares it,
    // which answers in the same turn what a look into the system tables
    // (fnExistence_Table) would have asked first.
    try {
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT REC,HOLDER,PASWORD FROM TUSIN_ID WHERE REC=:REC");
        q.ParamByName("REC").AsInteger(1);
        q.ExecQuery();
        if (!q.Eof()) {
            a.TusinHolder = q.FieldByName("HOLDER").AsString();
            a.TusinPassword = q.FieldByName("PASWORD").AsString();
        }
        q.Close();
    } catch (const fb::EIBError& e) {
        // Only the unknown-table error is accepted, and both values then stay empty because they
        // were cleared beforehand. Any other database error goes on to fnGetAccInfo and fails the
        // whole load.
        if (!e.HasStatusCode(kTableUnknownStatus)) throw;
    }
}

// Runs inside the transaction of fnGetAccInfo and after DeriveAccInfo. The calls to GetAccReg pass
// the default for a missing item as text, also for integers and dates.
void TDM::ReadAccRegSettings() {
    TACCINF& a = AccInf;
    const std::string basic = "基本設定";
    auto integer = [&](const std::string& group, const char* item) {
        // std::get throws when the variant holds another type, so the type constant passed to
        // GetAccReg and the type taken out here must agree. The same holds for the date and text
        // items below.
        return std::get<std::int32_t>(GetAccReg(*this, group, item, kRegTypeInteger, "0"));
    };
    a.KakoMeisaiTorikomi = integer(basic, "過去明細取り込み");
    // This is the one item whose database error is tolerated: it counts as 0 and the load goes on.
    // An error in any of the others ends the load.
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
        // Both paths give an empty string for a missing item and trim the result in the same way,
        // so a password compares equal whether or not it was read during an export.
        if (InExport()) return platform::TrimZen(ExportAccRegText(*this, basic, item).value_or(std::string()));
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT ATYPE,ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE ");
        q.ParamByName("AGROUP").AsString(basic);
        q.ParamByName("ACODE").AsString(item);
        q.ExecQuery();
        std::string text = q.Eof() ? std::string() : q.FieldByName("ATEXT").AsString();
        q.Close();
        return platform::TrimZen(text);
    };
    a.DataPassword = readOnly("データパスワード");
    // The second password is looked for from major version 7 on. For version 6 and below it is set
    // to empty without a query.
    a.DataPasswordV2 = a.VerMajor > 6 ? readOnly("データパスワードV2") : std::string();
}

// Returns true only after the commit. On a false result the user has already been shown the error,
// and AccInf may be partly filled, so its contents must not be used.
bool TDM::fnGetAccInfo() {
    try {
        // What was read is committed also after a failure (defaults
        // inserted into ACCREG stay).
        fb::TIBTransactionGuard guard(IBTransactionDAT, fb::TGuardOnFailure::Commit);
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT * FROM ACCDEF1");
        q.ExecQuery();
        if (q.Eof()) throw std::runtime_error(msg::kAccDef1Missing);
        // The reset comes after the test for a row, so a dataset without one leaves the previous
        // AccInf untouched. It must come before ReadAccDef1, which skips absent optional columns;
        // without it their values would carry over from the dataset loaded before.
        AccInf = TACCINF{};
        ReadAccDef1(q);
        q.Close();
        // Both name functions throw for a type combination that CheckTypes does not accept, which
        // ends the load before anything is derived from the types.
        AccInf.DataTypeName = GetDataTypeName(AccInf.DATATYPE, AccInf.CODETYPE);
        AccInf.CodeTypeName = GetCodeTypeName(AccInf.DATATYPE, AccInf.CODETYPE);
        DeriveAccInfo();
        ReadAccRegSettings();
        guard.Commit();
        return true;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereGetAccInfo, msg::kGetAccInfoFailed);
    } catch (const std::exception& e) {
        ShowErrorDetail(msg::kGetAccInfoFailed, e.what(), MsgIcon::Error);
    }
    return false;
}

namespace {
// ACCVERSION in version order: the row number and the version of each row.
using TVersionRows = std::vector<std::array<std::int32_t, 4>>;
}  // namespace

// Gives the highest version in the table, whichever row holds it, while fnGetDataBaseVer reports
// row 1. With row 1 at 6.2.0 and row 2 at 7.0.1 this returns 7, 0, 1 and the other gives "6.2.0".
// An empty table gives 0, 0, 0.
std::array<std::int32_t, 3> TDM::ExportNewestVersion() {
    const auto rows = ExportVersionRows();
    if (rows->empty()) return {};
    const auto& newest = rows->back();
    return {newest[1], newest[2], newest[3]};
}

std::shared_ptr<const std::vector<std::array<std::int32_t, 4>>> TDM::ExportVersionRows() {
    // One read for the newest version and for row 1's (the data version).
    return ExportLookup<TVersionRows>("ACCVERSION", [&] {
        TVersionRows rows;
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT REC,MAJOR,MINOR1,MINOR2 FROM ACCVERSION ORDER BY MAJOR,MINOR1,MINOR2");
        for (q.ExecQuery(); !q.Eof(); q.Next())
            rows.push_back({q.FieldByName("REC").AsInteger(), q.FieldByName("MAJOR").AsInteger(),
                            q.FieldByName("MINOR1").AsInteger(), q.FieldByName("MINOR2").AsInteger()});
        q.Close();
        return rows;
    });
}

std::int32_t TDM::ExportDepartmentCount() { return ExportDatasetCounts().Departments; }

// The three counts come from one statement and are kept together, so asking for a single one, as
// ExportDepartmentCount does, fetches them all.
TDM::TDatasetCounts TDM::ExportDatasetCounts() {
    return *ExportLookup<TDatasetCounts>("SISETUMST BUMONMST SIWAKE counts", [&] {
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        // RDB$DATABASE is a Firebird system table with exactly one row, so the three subqueries
        // come back as one row and no end test is needed. Rows with an empty code are left out of
        // the first two counts, while SIWAKE is counted in full. The values are read by position
        // and must keep this order.
        q.SetSQL(
            "SELECT (SELECT COUNT(*) FROM SISETUMST WHERE SCODE<>'') AS CNT,"
            "(SELECT COUNT(*) FROM BUMONMST WHERE BCODE<>'') AS RECCNT,"
            "(SELECT COUNT(*) FROM SIWAKE) AS SIWAKECNT FROM RDB$DATABASE");
        q.ExecQuery();
        const TDatasetCounts counts{static_cast<std::int32_t>(q.Fields(0).AsInt64()),
                                    static_cast<std::int32_t>(q.Fields(1).AsInt64()),
                                    static_cast<std::int32_t>(q.Fields(2).AsInt64())};
        q.Close();
        return counts;
    });
}

// Keeps the rows in the order they were fetched, because fnGetAccTotalName lets a later row of the
// same group replace an earlier one. The group is trimmed here so that it can be compared with a
// trimmed argument.
std::shared_ptr<const TTotalNameRows> TDM::ExportTotalNames() {
    return ExportLookup<TTotalNameRows>("ACCTOTALNAME", [&] {
        TTotalNameRows rows;
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT KGROUP,PLUSNAME,MINUSNAME,MODIFY FROM ACCTOTALNAME");
        for (q.ExecQuery(); !q.Eof(); q.Next()) {
            rows.push_back({TrimTrailingBlanks(q.Fields(0).AsString()), q.Fields(1).AsString(), q.Fields(2).AsString(),
                            q.Fields(3).AsInteger()});
        }
        q.Close();
        return rows;
    });
}

// Returns an empty string when the group has no row, so a caller cannot tell that from a stored
// empty name. An unknown column is an error in the calling code and throws before any transaction
// is opened; a database error is reported and not passed on.
std::string TDM::fnGetAccTotalName(std::string_view kgroup, std::string_view column) {
    // The column becomes part of the SQL text, so only the known ones pass.
    static const std::string_view kColumns[] = {"PLUSNAME", "MINUSNAME"};
    if (std::find(std::begin(kColumns), std::end(kColumns), column) == std::end(kColumns)) {
        throw std::invalid_argument("fnGetAccTotalName: unknown column " + std::string(column));
    }
    std::string result;
    try {
        fb::TIBTransactionGuard guard(IBTransactionDAT, fb::TGuardOnFailure::Commit);
        if (InExport()) {
            // ACCTOTALNAME read once for the export; the last row of a group
            // wins, as with the look-up by group.
            const std::shared_ptr<const TTotalNameRows> rows = ExportTotalNames();
            // There is no break on a match because the last row of the group has to win. The loop
            // over the query below overwrites its result in the same way.
            for (const TTotalNameRow& r : *rows)
                if (r.KGROUP == TrimTrailingBlanks(kgroup)) result = column == "PLUSNAME" ? r.PLUSNAME : r.MINUSNAME;
            guard.Commit();
            return result;
        }
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT " + std::string(column) + " FROM ACCTOTALNAME WHERE KGROUP=:KGROUP");
        q.ParamByName("KGROUP").AsString(kgroup);
        q.ExecQuery();
        while (!q.Eof()) {
            result = q.Fields(0).AsString();
            q.Next();
        }
        q.Close();
        guard.Commit();
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereGetAccTotalName, msg::kGetAccTotalNameFailed);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Data and code types

namespace {
// Accepts data type 1 or 3 with code type 1, and data type 2 with code types 1 to 4; anything else
// throws. The message depends on the data type: 1 with code 2 is called an unsupported data type,
// 3 with code 2 an unsupported code type, and both name the code. A data type outside 1 to 3 is
// named itself.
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
        // CheckTypes has let through only 1, 2 and 3, so the default branch stands for 3. A
        // further data type needs its own case here as well as in CheckTypes.
        default: return msg::kDataTypeIryou;
    }
}

std::string TDM::GetCodeTypeName(std::int32_t dataType, std::int32_t codeType) {
    CheckTypes(dataType, codeType);
    // Only data type 2 has code types with names. The others return an empty string, which
    // GetDataCodeTypeName takes as the sign to leave out the joining text.
    if (dataType != 2) return {};
    static const char* const kNames[] = {msg::kCodeTypeIppan, msg::kCodeTypeFudousan, msg::kCodeTypeClinic,
                                         msg::kCodeTypeNougyou};
    // CheckTypes limits the code type to 1 to 4 for this data type, so the index stays within 0 to
    // 3. Allowing a fifth code there needs a fifth name here.
    return kNames[codeType - 1];
}

std::string TDM::GetDataCodeTypeName(std::int32_t dataType, std::int32_t codeType) {
    std::string name = GetDataTypeName(dataType, codeType);
    const std::string code = GetCodeTypeName(dataType, codeType);
    if (!code.empty()) name += std::string(msg::kTypeNameJoin) + code;
    return name;
}

bool TDM::IsIryouHoujinData(std::int32_t dataType, std::int32_t codeType) { return dataType == 3 && codeType == 1; }

// Any one of the four conditions is enough, and none of them queries the dataset. HasDataRight
// asks this first and goes to the database only when all four fail.
bool TDM::HasAllDataRight() const noexcept {
    const TSystemDef& sd = SystemDef();
    return SysDefRec.EveryDatasetAllowed || OemVariant() == kOemAlternative2 || sd.AllDataFlag != 0 || sd.JobLevel == 9;
}

bool TDM::HasDataRight() {
    const TSystemDef& sd = SystemDef();
    if (HasAllDataRight()) return true;
    try {
        fb::TIBTransactionGuard guard(IBTransactionDAT);
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        // The inner join drops entries of operators who have no row in OPLICENSE, so an entry in
        // OPDEFSISETU alone gives no right. One remaining row is enough; which SCODE it names is
        // not looked at.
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
    // A failed query counts as having no right.
    return false;
}

// The name works both ways: the caller passes the wanted text and gets back what was stored. A
// blank name means keeping the present ENTTEXT, so the lock can be changed alone. The argument is
// replaced only after the commit and keeps its old value on failure.
bool TDM::UpdateDataInfomation(std::string& name, std::int32_t updateLock) {
    try {
        fb::TIBTransactionGuard guard(IBTransactionDAT, fb::TGuardOnFailure::Rollback, fb::TGuardStart::Write);
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        std::string stored = name;
        if (platform::TrimZen(stored).empty()) {
            q.SetSQL("SELECT ENTTEXT FROM ACCDEF1 WHERE REC=1");
            q.ExecQuery();
            if (!q.Eof()) stored = q.FieldByName("ENTTEXT").AsString();
            q.Close();
        }
        // The trim comes after the cut to 40, since cutting can leave a blank at the new end. The
        // result can therefore be shorter than 40.
        stored = platform::TrimZen(platform::LeftStrB(stored, 40));
        q.SetSQL("UPDATE ACCDEF1 SET ENTTEXT=:ENTTEXT,DATALOCK=:DATALOCK WHERE REC=1");
        q.ParamByName("ENTTEXT").AsString(stored);
        q.ParamByName("DATALOCK").AsInteger(updateLock);
        q.ExecQuery();
        guard.Commit();
        name = std::move(stored);
        return true;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereUpdateDataInfomation, msg::kUpdateDataInfomationFailed);
        return false;
    }
}

// Besides returning the text it stores it in DataVersion, on the failure path too. "0.0.0" stands
// both for a missing row 1 and for a database error; only the error is reported.
std::string TDM::fnGetDataBaseVer() {
    std::string version = "0.0.0";
    try {
        // A fresh transaction (a held one is read in as it is).
        fb::TIBTransactionGuard guard(IBTransactionDAT, fb::TGuardOnFailure::Rollback, fb::TGuardStart::Fresh);
        if (InExport()) {
            // Row 1 of the version table the export read.
            for (const auto& row : *ExportVersionRows()) {
                if (row[0] == 1) {
                    version = Format("%d.%d.%d", row[1], row[2], row[3]);
                    break;
                }
            }
            guard.Commit();
            DataVersion = version;
            return version;
        }
        fb::TIBSQL q(IBDatabaseDAT, IBTransactionDAT);
        q.SetSQL("SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1");
        q.ExecQuery();
        if (!q.Eof()) {
            version = Format("%d.%d.%d", q.FieldByName("MAJOR").AsInteger(), q.FieldByName("MINOR1").AsInteger(),
                             q.FieldByName("MINOR2").AsInteger());
        }
        q.Close();
        guard.Commit();
    } catch (const fb::EIBError& e) {
        // The version may already hold the value read when a later step such as the commit fails,
        // so it is set back to keep a failed read from looking like a good one.
        version = "0.0.0";
        ReportDbError(e, msg::kWhereGetDataBaseVer, msg::kGetDataBaseVerFailed);
    }
    DataVersion = version;
    return version;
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

// The same test narrowed to one column, with the same need for upper-case names. False does not
// tell a missing column from a missing table or a failed query.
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
        // COUNT without grouping returns one row even when nothing matches, so the field can be
        // read without an end test.
        const bool exists = q.Fields(0).AsInteger() > 0;
        q.Close();
        guard.Commit();
        return exists;
    } catch (const fb::EIBError& e) {
        ReportDbError(e, msg::kWhereExistenceField, msg::kExistenceFieldFailed);
    }
    return false;
}

}  // namespace rendo::db

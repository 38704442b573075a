#pragma once
// What the balance engine reads from a dataset, as plain values.
//
// The database side of the engine only reads: it runs the statements,
// copies each record into one of the row structs below and hands them over.
// Everything after that (placing rows, merging, sorting, computing) works on
// these values alone, so it can be checked with rows built by hand.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/Currency.h"
#include "db/Date.h"

namespace rendo::balance {

using db::Currency;

// The dataset's basic information as the engine uses it (from ACCDEF1, the
// fixed accounts found by name, and two settings).
struct TBalanceDataInfo {
    std::int32_t DATATYPE = 1;  // 1 法人, 2 個人, 3 医療法人
    std::int32_t CODETYPE = 1;  // for 個人: 1 一般, 2 不動産, 3 クリニック, 4 農業
    std::int32_t KAISINO = 1;   // month ordinal 1..12 at which data entry of the year began
    bool MedicalMode = false;   // DATATYPE 3 with CODETYPE 1
    std::string GENKA_HWORD3, GENKA_HWORD4, GENKA_HWORD5, GENKA_HWORD6;
    // Account codes of the accounts named "受取手形", "割引手形", "裏書手形"
    // (corporation data only; empty when the chart has none).
    std::string NotesReceivableCode;
    std::string DiscountedNotesCode;
    std::string EndorsedNotesCode;
    // Account code of "繰越利益剰余金" (the medical computation's target of
    // the balance-sheet difference).
    std::string RetainedEarningsCode;
    // The fiscal year and its closing day (99 = month end).
    db::TDate KISHU;
    db::TDate KIMATU;
    std::int32_t SIME = 99;
    // Setting "決算書手形相殺区分": 1 folds discounted and endorsed notes
    // into notes receivable on the statements.
    std::int32_t TegataSousai = 0;
    // The operator's option KingakuPlus: 1 appends "金額" to profit-line names.
    std::int32_t KingakuPlus = 0;
    // Setting "法人概要"/"基金" is "有": the medical corporation has a fund.
    bool KikinFlag = false;
};

// One record of ACCTOTALNAME: a summary row of the layout.
struct TTotalNameRow {
    std::int32_t ARRAYNUM = 0;  // the row of the balance table
    std::string KGROUP;
    std::string PLUSNAME;
    std::string MINUSNAME;
    std::int32_t KESSAN_USE = 0;
    std::string KESSAN_TEXT;
    std::int32_t KESKUBUN = 0;
    std::int32_t MODIFY = 0;
    std::int32_t MB_JIGYOU = 0;
};

// The naming columns of a summary group, looked up for the profit lines.
struct TTotalNameRecord {
    std::string PLUSNAME;
    std::string MINUSNAME;
    std::int32_t MODIFY = 0;
};

// One record of SP_SISANHYO_KESSAN: a statement item of the general layout.
struct TKessanRow {
    std::int32_t MSTREC = 0;
    std::int32_t SUBREC = 0;
    std::string KNAME;
    std::string GROUPM1;
    std::string GROUPM2;
    std::string BSPL;
    std::int32_t TAISHAKU = 0;
    std::string USERCODE;
    std::string KCODE;
    Currency KAISIZAN;
    Currency KISHU0;
    std::array<Currency, 16> KAR{};   // KAR01..KAR16: KAR[k - 1] is period k
    std::array<Currency, 16> KAS{};   // KAS01..KAS16
    std::array<Currency, 15> ZANP{};  // ZANP01..ZANP15: ZANP[k - 1] is period k
};

// One record of SP_SISETUHIKAKU_SISANHYO: a statement item of the medical
// layout (all facilities together).
struct TMbKessanRow {
    std::int32_t MSTREC = 0;
    std::int32_t SUBREC = 0;
    std::string KNAME;
    std::string GROUPM3;
    std::string BSPL;
    std::int32_t TAISHAKU = 0;
    std::string USERCODE;
    std::string KCODE;
    Currency KAISIZAN;
    std::array<Currency, 16> KAR{};
    std::array<Currency, 16> KAS{};
};

// Everything the general load reads, from one snapshot of the dataset.
struct TTrialBalanceRows {
    std::vector<TTotalNameRow> TotalNames;  // ORDER BY KGROUP
    std::vector<TKessanRow> Items;          // in the order the procedure returns them
    // EXT1_KS of the notes accounts that KAMOKUMST holds in use (USE>0), by
    // account code; read only for corporation data with notes folding on.
    std::map<std::string, std::int32_t> NotesAccounts;
};

// Facility business kinds of the medical layout, with the summary row each
// one shows or hides.
inline constexpr std::array<std::int32_t, 4> kMbJigyouKinds = {8, 4, 2, 1};
inline constexpr std::array<std::int32_t, 4> kMbJigyouRows = {26, 28, 30, 31};

// Everything the medical load reads, from one snapshot of the dataset.
struct TMbTrialBalanceRows {
    std::vector<TTotalNameRow> TotalNames;  // those of business kind 16, ORDER BY KGROUP
    // Facilities per business kind of kMbJigyouKinds (SISETUMST.MB_JIGYOU).
    std::array<std::int64_t, 4> FacilityCounts{};
    std::vector<TMbKessanRow> Items;
};

// Names of summary groups for the profit lines, looked up while computing.
// Implementations may hold a transaction open between the lookups; Finish
// ends it after the last one, and an object destroyed without Finish
// releases what it holds without committing.
class ITotalNameLookup {
public:
    virtual ~ITotalNameLookup() = default;
    // The record of ACCTOTALNAME for the group, if any. Throws whatever the
    // underlying store throws.
    virtual std::optional<TTotalNameRecord> Find(const std::string& group) = 0;
    // The same among the records of the business kind `mask` (medical layout).
    virtual std::optional<TTotalNameRecord> FindMb(const std::string& group, std::int32_t mask) = 0;
    virtual void Finish() = 0;
};

// The dataset as the engine sees it.
class IZaimuDataSource {
public:
    virtual ~IZaimuDataSource() = default;
    virtual const TBalanceDataInfo& DataInfo() const = 0;
    // TaxMode 1 reads tax-exclusive amounts, 0 tax-inclusive.
    virtual TTrialBalanceRows ReadTrialBalanceRows(std::int32_t taxMode) = 0;
    virtual TMbTrialBalanceRows ReadMbTrialBalanceRows(std::int32_t taxMode) = 0;
    virtual std::unique_ptr<ITotalNameLookup> OpenTotalNames() = 0;
};

}  // namespace rendo::balance

#pragma once
// The statement of profit appropriation (利益処分（案）) or loss disposal
// (損失金処理（案）) of a medical corporation, with the dates of the members'
// meeting and of the audit and the names of the directors and auditors.
//
// Nothing here is computed from the books except the unappropriated profit
// of the period: the lines are what the user entered in the accounting
// product, kept as facility-statement settings (SISETREG) and statement
// settings (ACCREG) of the dataset.
//
//   Appropriation = MakeAppropriation(dm, Balances);   // DataType 3 only
//   ...
//   WriteAppropriation(doc, data, Appropriation);

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "balance/Balance.h"
#include "db/Currency.h"
#include "db/Date.h"
#include "export/XMLSaveDoc.h"

namespace rendo::db {
class TDM;
}

namespace rendo::corptax {

// One line of a list. Amount is the "#" text (whole number, "" for zero).
// Only line 0's Present matters: it says whether the list is written.
struct TRiekiSyobunItemValue {
    bool Present = false;
    std::string Label;
    std::string Amount;
};

// One officer.
struct TYakuinItemValue {
    std::string Title;
    std::string Name;
};

struct TRiekiSyobunKeisansyoItemValue {
    std::string StatementTitle;  // "利益" or "損失"
    std::string ApprovalDate;    // always empty
    TRiekiSyobunItemValue Unappropriated;
    std::array<TRiekiSyobunItemValue, 8> DeficitList;          // 0: total, 1..7 lines
    std::array<TRiekiSyobunItemValue, 4> ReserveReversalList;  // 0: total, 1..3 lines
    std::array<TRiekiSyobunItemValue, 8> AppropriationList;    // 0: total, 1..7 lines
    std::string MeetingDate;                                   // "yyyy-mm-dd" or ""
    std::array<TYakuinItemValue, 7> Directors;                 // 0..5 read, 6 stays empty
    std::string AuditDate;                                     // "yyyy-mm-dd" or ""
    std::array<TYakuinItemValue, 2> Auditors;
};

// The unappropriated profit of the period: the closing balance of the
// medical layout's summary row 19 (SumRowM19). The general layout has no
// such row, and a table that does not reach the row has nothing in it:
// both give 0. Never throws.
db::Currency UnappropriatedProfit(const std::vector<balance::TBALANCE>& balances);

// A date kept as three settings (year in the Heisei era, month, day, each
// as text): the date when each is a whole number and together they make a
// valid date of at most two digits each, else date 0. A component that is
// blank or not a number gives no date rather than a made-up one.
// Never throws.
db::TDate SettingsDate(std::string_view year, std::string_view month, std::string_view day);

// Collects the statement: the settings (created with their defaults where
// missing), the officer titles of the dataset's basic settings (dm.AccInf,
// YAKUMEI1..3, read when the dataset was opened) and `unappropriated`.
// Runs in the dataset's default transaction, started here when it is not
// active and then committed, also when a step fails (the defaults written
// so far stay).
// Throws db::fb::EIBError from the setting stores.
TRiekiSyobunKeisansyoItemValue MakeAppropriation(db::TDM& dm, db::Currency unappropriated);
// The same with the amount taken from the balance table.
TRiekiSyobunKeisansyoItemValue MakeAppropriation(db::TDM& dm, const std::vector<balance::TBALANCE>& balances);

// Writes StatementAppropriationRetainedEarnings under `data` and returns it.
// Throws exp::EXmlSaveDocError.
exp::TXmlNode WriteAppropriation(exp::TXmlSaveDoc& doc, const exp::TXmlNode& data,
                                 const TRiekiSyobunKeisansyoItemValue& value);

}  // namespace rendo::corptax

#pragma once
// The books of a sample company: a chart of accounts with its statement
// entries and summary rows, opening balances and a year's journal, made up
// deterministically from a seed, and written into a company dataset together
// with the totals tables that the statement procedures read.
//
// Every journal line is one debit and one credit of the same amount, so the
// books balance by construction in both tax views: the tax inside a line
// belongs to its taxed account (KAMOKUMST.ZEIKUBUN), which keeps it apart in
// the totals, and the tax-exclusive view hands it to the provisional
// consumption-tax account instead.

#include <cstdint>
#include <string>
#include <vector>

#include "db/Date.h"
#include "sample/SampleBooks.h"

namespace rendo::db::fb {
class TIBDatabase;
class TIBTransaction;
}  // namespace rendo::db::fb

namespace rendo::sample {

// The period number (1..16) of the month with ordinal 1..12 of the fiscal
// year: the period cells skip the closing-adjustment cells 3, 7, 11 and 15.
constexpr std::int32_t PeriodOfMonthOrdinal(std::int32_t month) { return month + (month - 1) / 3; }

// The period number of a year's closing: directly after its last month (16 in
// a year of twelve months).
constexpr std::int32_t ClosingPeriod(std::int32_t fiscalMonths) { return PeriodOfMonthOrdinal(fiscalMonths) + 1; }

// Last day of the fiscal year that starts on `kishu` and lasts `months`.
db::TDate FiscalYearEnd(db::TDate kishu, std::int32_t months);

// Statement items (print entries with an account in the trial balance, the
// compound-entry account's group 9900 left out) that a size of books holds.
// Large books fill the balance table of their layout: 449 general items,
// 638 medical ones.
std::int32_t StatementItemCount(CompanyKind kind, BooksSize size);

// Writes the books of `kind` into the open dataset within `tr`: the chart
// (KAMOKUMST, EXTERKS, ACCDEF2), ACCTOTALNAME, the journal (SIWAKE), the
// totals tables (KAMOKU_SZ, KAMOKU_MS, KAMOKU_PZ), the facilities and, for
// the corporation, the equity change records. The options choose the size,
// seed, start of data entry and length of the year (validated by the
// caller). Throws rendo::db::fb::EIBError.
void FillLedger(db::fb::TIBDatabase& db, db::fb::TIBTransaction& tr, CompanyKind kind, const SampleOptions& options);

}  // namespace rendo::sample

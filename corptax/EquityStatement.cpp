#include "corptax/EquityStatement.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "balance/AccountConstants.h"
#include "corptax/EquityMessages.h"
#include "corptax/EquityTargets.h"
#include "platform/Text.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/fb/EIBError.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"

namespace rendo::corptax {
namespace {

namespace fb = db::fb;
using db::Currency;

// The group whose change records also carry the period's net income, and
// the change reason (by REC) that stands for it.
constexpr std::string_view kRetainedEarningsGroup = "3340";
constexpr std::string_view kNetIncomeReasonKey = "4";

Currency ParseAmountText(const std::string& text) {
    if (text.empty()) return Currency{};
    const auto value = Currency::Parse(text);
    if (!value) throw std::invalid_argument("not an amount: " + text);
    return *value;
}

bool IsZeroText(const std::string& text) { return ParseAmountText(text).IsZero(); }

fb::TIBTransaction& DatasetTransaction(db::TDM& dm) {
    fb::TIBTransaction* tr = dm.IBDatabaseDAT.DefaultTransaction();
    return tr ? *tr : dm.IBTransactionDAT;
}

const THojinZeiWariateItem* FindByKey(const std::vector<THojinZeiWariateItem>& rows, std::string_view key) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.Key == key; });
    return it == rows.end() ? nullptr : &*it;
}

THojinZeiHendouJiyuuItemValue& ChangeFor(THojinZeiKabunusiSisanItemValue& line, std::string_view reason) {
    const auto it =
        std::find_if(line.Changes.begin(), line.Changes.end(), [&](const auto& c) { return c.Reason == reason; });
    if (it != line.Changes.end()) return *it;
    line.Changes.emplace_back();
    line.Changes.back().Reason = std::string(reason);
    return line.Changes.back();
}

// The named entry of `group` that a balance row at `ordinal` (from 1)
// belongs to: the n-th balance row of a group is the n-th named entry.
const THojinZeiWariateItem* EntryOf(const THojinZeiKabunusiSihonHendouKeisansyo& lists, const std::string& group,
                                    std::int32_t ordinal) {
    const std::string groupKey = group + std::to_string(ordinal);
    const auto it =
        std::find_if(lists.Kamoku.begin(), lists.Kamoku.end(), [&](const auto& k) { return k.GroupKey == groupKey; });
    return it == lists.Kamoku.end() ? nullptr : &*it;
}

// The target account an entry is carried into; none when it is not assigned.
std::optional<std::string_view> AssignedAccount(const THojinZeiWariateItem& entry) {
    const std::int32_t t = entry.WariateIndex;
    if (t < 0 || t == kAccountNotAssigned || static_cast<std::size_t>(t) >= TargetAccounts.size()) return std::nullopt;
    return TargetAccounts[static_cast<std::size_t>(t)];
}

// The line of a target account: the first one, appended when there is none.
THojinZeiKabunusiSisanItemValue& LineFor(std::vector<THojinZeiKabunusiSisanItemValue>& equityItems,
                                         std::string_view account) {
    auto it =
        std::find_if(equityItems.begin(), equityItems.end(), [&](const auto& l) { return l.AccountName == account; });
    if (it == equityItems.end()) {
        it = equityItems.emplace(equityItems.end());
        it->AccountName = std::string(account);
    }
    return *it;
}

// A line without change reasons shows its balances' difference as its
// change; it is written once any of its amounts is not zero.
void FinishLine(THojinZeiKabunusiSisanItemValue& line) {
    if (line.Changes.empty()) {
        line.TotalChange = db::FormatCurrency(
            ParseAmountText(line.CurrentBalance) - ParseAmountText(line.PreviousBalance), db::AmountForm::BlankZero);
    }
    if (!IsZeroText(line.PreviousBalance) || !IsZeroText(line.TotalChange) || !IsZeroText(line.CurrentBalance)) {
        line.Used = true;
    }
}

}  // namespace

std::string AddAmountText(const std::string& text, Currency value) {
    return db::FormatCurrency(ParseAmountText(text) + value, db::AmountForm::BlankZero);
}

void AddChangeReasons(db::TDM& dm, const THojinZeiKabunusiSihonHendouKeisansyo& lists,
                      THojinZeiKabunusiSisanItemValue& line, const std::string& group, std::int32_t subrec) {
    // The target product books free accounts without a movement analysis.
    if (IsFreeAccount(line.AccountName)) return;

    // Which entries of the equity groups have accounts, and the change
    // records of every entry of them, each read once per export for all its
    // entries (the groups of the equity list, 3000 to 3999); an entry of
    // another group is read by itself.
    using TEntry = std::pair<std::string, std::int32_t>;
    struct TChange {
        std::int32_t Rec = 0;
        Currency Amount;
    };
    const TEntry entry{db::TrimTrailingBlanks(group), subrec};
    const bool equityGroup = entry.first >= "3000" && entry.first < "4000";
    const std::string suffix = equityGroup ? "" : "\n" + entry.first + "\n" + std::to_string(subrec);
    const auto bind = [&](fb::TIBQuery& q, const char* groupParam) {
        if (equityGroup) return;
        q.ParamByName(groupParam).AsString(group);
        q.ParamByName("SUBREC").AsInteger(subrec);
    };
    const auto withAccounts = dm.ExportLookup<std::set<TEntry>>("equity entries with accounts" + suffix, [&] {
        std::set<TEntry> entries;
        if (equityGroup) {
            // The entries whose accounts' smallest code is not null: those
            // with an account that has a code, from the range's accounts.
            const auto accounts = EquityRangeAccounts(dm);
            for (const TEquityRangeAccount& a : *accounts)
                if (a.HasCode) entries.emplace(a.Group, a.SubRec);
            return entries;
        }
        fb::TIBQuery q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
        q.AddSQL("SELECT K3.KGROUP,K3.SUBREC,MIN(K.KCODE) AS KCODE FROM EXTERKS K3");
        q.AddSQL("INNER JOIN KAMOKUMST K ON (K3.REC=K.EXT1_KS)");
        q.AddSQL("WHERE (K3.KGROUP=:KGROUP) AND (K3.SUBREC=:SUBREC)");
        q.AddSQL("GROUP BY K3.KGROUP,K3.SUBREC");
        bind(q, "KGROUP");
        for (q.Open(); !q.Eof(); q.Next()) {
            if (!q.FieldByName("KCODE").IsNull())
                entries.emplace(db::TrimTrailingBlanks(q.FieldByName("KGROUP").AsString()),
                                q.FieldByName("SUBREC").AsInteger());
        }
        q.Close();
        return entries;
    });
    if (withAccounts->count(entry) == 0) return;

    const auto changes = dm.ExportLookup<std::map<TEntry, std::vector<TChange>>>("equity changes" + suffix, [&] {
        std::map<TEntry, std::vector<TChange>> byEntry;
        fb::TIBQuery q(dm.IBDatabaseDAT, dm.IBTransactionDAT);
        q.AddSQL("SELECT H1.REC, H2.GROUPM1, H2.SUBREC, H2.KINGAKU FROM KES_HENDOUKEISAN H1");
        q.AddSQL("INNER JOIN KES_HENDOUKAMOKU H2 ON (H1.REC=H2.REC)");
        q.AddSQL(equityGroup ? "WHERE (H2.GROUPM1>='3000' AND H2.GROUPM1<'4000')"
                             : "WHERE H2.GROUPM1=:GROUPM1 AND H2.SUBREC=:SUBREC");
        q.AddSQL("ORDER BY H1.REC");
        bind(q, "GROUPM1");
        for (q.Open(); !q.Eof(); q.Next()) {
            byEntry[{db::TrimTrailingBlanks(q.FieldByName("GROUPM1").AsString()), q.FieldByName("SUBREC").AsInteger()}]
                .push_back({q.FieldByName("REC").AsInteger(), q.FieldByName("KINGAKU").AsCurrency()});
        }
        q.Close();
        return byEntry;
    });

    Currency sum;
    if (const auto found = changes->find(entry); found != changes->end()) {
        for (const TChange& c : found->second) {
            // A reason with an empty text is not in the list and is passed over.
            const THojinZeiWariateItem* reason = FindByKey(lists.Jiyuu, std::to_string(c.Rec));
            if (reason) {
                THojinZeiHendouJiyuuItemValue& change = ChangeFor(line, TargetReasonName(reason->WariateIndex));
                change.SourceReason = reason->Name;
                change.Amount = AddAmountText(change.Amount, c.Amount);
                sum += c.Amount;
            }
        }
    }
    line.TotalChange = AddAmountText(line.TotalChange, sum);
}

void AddEquityLine(db::TDM& dm, const THojinZeiKabunusiSihonHendouKeisansyo& lists, const balance::TBALANCE& row,
                   std::int32_t ordinal, std::vector<THojinZeiKabunusiSisanItemValue>& equityItems) {
    const THojinZeiWariateItem* entry = EntryOf(lists, row.KMK.GROUPM1, ordinal);
    if (!entry) return;
    const std::optional<std::string_view> account = AssignedAccount(*entry);
    if (!account) return;

    THojinZeiKabunusiSisanItemValue& line = LineFor(equityItems, *account);
    line.SourceName = entry->Name;
    line.PreviousBalance = AddAmountText(line.PreviousBalance, row.BroughtForward);
    AddChangeReasons(dm, lists, line, row.KMK.GROUPM1, entry->SubRec);
    line.CurrentBalance = AddAmountText(line.CurrentBalance, row.ClosingBalance);
    FinishLine(line);
}

void AddRetainedEarnings(db::TDM& dm, const THojinZeiKabunusiSihonHendouKeisansyo& lists,
                         const std::vector<TRetainedEarningsRow>& rows, Currency netIncome,
                         std::vector<THojinZeiKabunusiSisanItemValue>& equityItems) {
    const std::string group(kRetainedEarningsGroup);
    // The group's named entries in statement order, with their targets.
    struct Entry {
        const THojinZeiWariateItem* Item;
        std::optional<std::string_view> Account;
    };
    std::vector<Entry> entries;
    for (const TRetainedEarningsRow& r : rows) {
        if (const THojinZeiWariateItem* item = EntryOf(lists, group, r.Ordinal)) {
            entries.push_back({item, AssignedAccount(*item)});
        }
    }

    const THojinZeiWariateItem* netIncomeReason = FindByKey(lists.Jiyuu, kNetIncomeReasonKey);
    const std::string_view netIncomeReasonName =
        netIncomeReason ? TargetReasonName(netIncomeReason->WariateIndex) : std::string_view{};
    const auto first = [&](const auto& takes) -> const Entry* {
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const Entry& e) { return e.Account && takes(*e.Account); });
        return it == entries.end() ? nullptr : &*it;
    };
    const Entry* carrier = first([&](std::string_view account) {
        return !IsFreeAccount(account) && netIncomeReason && IsValidReason(account, netIncomeReasonName);
    });
    if (!carrier) carrier = first([](std::string_view account) { return !IsFreeAccount(account); });
    if (!carrier) carrier = first([](std::string_view) { return true; });
    if (!carrier) return;  // no entry of the group is carried into the statement

    THojinZeiKabunusiSisanItemValue& line = LineFor(equityItems, *carrier->Account);
    for (const Entry& e : entries) {
        if (e.Account == carrier->Account) line.SourceName = e.Item->Name;
    }
    for (const TRetainedEarningsRow& r : rows) {
        line.PreviousBalance = AddAmountText(line.PreviousBalance, r.Row->BroughtForward);
        line.CurrentBalance = AddAmountText(line.CurrentBalance, r.Row->ClosingBalance);
    }
    for (const Entry& e : entries) AddChangeReasons(dm, lists, line, group, e.Item->SubRec);
    // The books keep no change record for the period's own result: it is the
    // net income of the statements, booked once under the reason with REC 4
    // (its SourceReason stays as it is).
    if (netIncomeReason && !IsFreeAccount(line.AccountName)) {
        THojinZeiHendouJiyuuItemValue& change = ChangeFor(line, netIncomeReasonName);
        change.Amount = AddAmountText(change.Amount, netIncome);
        line.TotalChange = AddAmountText(line.TotalChange, netIncome);
    }
    FinishLine(line);
}

std::int32_t MakeEquityStatement(db::TDM& dm, const balance::TZaimuDataLoad& data,
                                 const std::filesystem::path& settingsFile, std::int32_t& sakuseiKubun,
                                 std::vector<THojinZeiKabunusiSisanItemValue>& equityItems) {
    // The export sees the page's choices only through the file the wizard
    // wrote; a list that fails to load has been reported already and the
    // statement is made from what was read.
    THojinZeiKabunusiSihonHendouKeisansyo lists;
    lists.LoadKamokuList(dm);
    lists.LoadJiyuuList(dm);
    lists.ReadAssignments(settingsFile);
    sakuseiKubun = lists.SakuseiKubun;
    if (sakuseiKubun == 0) return kEquityDone;

    const std::int32_t sumRow = balance::AccountConstants().SumRow45;
    Currency netIncome;
    if (sumRow > 0 && static_cast<std::size_t>(sumRow) < data.Balances.size()) {
        netIncome = data.Balances[static_cast<std::size_t>(sumRow)].ClosingBalance;
    }

    // The rows of each group in statement order, numbered from 1 within
    // their group; the retained earnings group is folded in as a whole where
    // its first row stands.
    std::vector<std::pair<const balance::TBALANCE*, std::int32_t>> equityRows;
    std::vector<TRetainedEarningsRow> retainedRows;
    {
        std::array<std::int32_t, std::size(kEquityGroups)> ordinals;
        ordinals.fill(1);
        for (const balance::TQSORT& entry : data.SortList) {
            if (entry.RowNo < 0 || static_cast<std::size_t>(entry.RowNo) >= data.Balances.size()) continue;
            const balance::TBALANCE& row = data.Balances[static_cast<std::size_t>(entry.RowNo)];
            const auto group = std::find(std::begin(kEquityGroups), std::end(kEquityGroups), row.KMK.GROUPM1);
            if (group == std::end(kEquityGroups)) continue;
            std::int32_t& ordinal = ordinals[static_cast<std::size_t>(group - std::begin(kEquityGroups))];
            equityRows.emplace_back(&row, ordinal);
            if (row.KMK.GROUPM1 == kRetainedEarningsGroup) retainedRows.push_back({&row, ordinal});
            ++ordinal;
        }
    }

    // What was read is committed also after a failure; the export reports
    // the failure that ended the reading.
    fb::TIBTransactionGuard guard(DatasetTransaction(dm), fb::TGuardOnFailure::Commit);
    equityItems.clear();
    for (const auto& [row, ordinal] : equityRows) {
        if (row->KMK.GROUPM1 != kRetainedEarningsGroup) {
            AddEquityLine(dm, lists, *row, ordinal, equityItems);
        } else if (row == retainedRows.front().Row) {
            AddRetainedEarnings(dm, lists, retainedRows, netIncome, equityItems);
        }
    }
    guard.Commit();

    const auto failure = FindInvalidPair(equityItems);
    if (!failure) return kEquityDone;
    db::Messages().Show(EquityPairWarning(*failure->Line, *failure->Change), db::MsgIcon::Warning, db::MsgButtons::Ok);
    return kEquityCheckFailed;
}

std::optional<TEquityPairFailure> FindInvalidPair(const std::vector<THojinZeiKabunusiSisanItemValue>& equityItems) {
    for (const THojinZeiKabunusiSisanItemValue& line : equityItems) {
        if (!line.Used) continue;
        for (const THojinZeiHendouJiyuuItemValue& change : line.Changes) {
            if (!IsValidReason(line.AccountName, change.Reason)) return TEquityPairFailure{&line, &change};
        }
    }
    return std::nullopt;
}

std::string EquityPairWarning(const THojinZeiKabunusiSisanItemValue& line,
                              const THojinZeiHendouJiyuuItemValue& change) {
    namespace m = equitymsg;
    std::string text(m::kPairWarning);
    text += m::kPairAccount;
    text += line.SourceName;
    text += m::kPairArrow;
    text += line.AccountName;
    text += "\r";
    text += m::kPairReason;
    text += change.SourceReason;
    text += m::kPairArrow;
    text += change.Reason;
    text += "\r";
    text += m::kPairAmount;
    // Read by a person: the amount with its digits grouped ("-300,000 円").
    text += platform::GroupThousands(change.Amount);
    text += m::kPairYen;
    return text;
}

void WriteEquityStatement(exp::TXmlSaveDoc& doc, const exp::TXmlNode& data,
                          const std::vector<THojinZeiKabunusiSisanItemValue>& equityItems) {
    // A nil parent would put the statement under the root, beside DATA.
    if (data.IsNil()) throw std::invalid_argument("WriteEquityStatement: no DATA element");
    const exp::TXmlNode statement = doc.AddElement(data, "StatementChangesNetAssets");
    doc.AddTextElement(statement, "Select", "1");
    for (const THojinZeiKabunusiSisanItemValue& line : equityItems) {
        if (!line.Used) continue;
        const exp::TXmlNode item = doc.AddElement(statement, "ChangesNetAssetsItem");
        doc.AddTextElement(item, "AccountList", line.AccountName);
        doc.AddTextElement(item, "BalanceEndPreviousPeriod", line.PreviousBalance);
        const exp::TXmlNode changes = doc.AddElement(item, "ChangesItemsDuringPeriod");
        doc.AddTextElement(changes, "TotalChangesItemsDuringPeriod", line.TotalChange);
        for (const THojinZeiHendouJiyuuItemValue& change : line.Changes) {
            const exp::TXmlNode c = doc.AddElement(changes, "ChangesItem");
            doc.AddTextElement(c, "Reason", change.Reason);
            doc.AddTextElement(c, "Amount", change.Amount);
        }
        doc.AddTextElement(item, "BalanceEndCurrentPeriod", line.CurrentBalance);
    }
}

}  // namespace rendo::corptax

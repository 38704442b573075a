/*
 * Builds the profit appropriation or deficit statement from the closing balance of one balance row
 * and the stored settings, then writes it as XML. MakeAppropriation opens a transaction and lets
 * Fill read titles, amounts, labels, dates and officers through TSettings into a value object;
 * WriteAppropriation turns that object into elements without reading any setting. In the deficit,
 * reserve and appropriation lists entry 0 is the total with its Present flag and the entries from
 * 1 on are the lines. Amounts are already text by then, and an empty text stands for zero.
 */
#include "corptax/RiekiSyobunKeisansyo.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <system_error>
#include <variant>

#include "balance/AccountConstants.h"
#include "corptax/RiekiSyobunKeisansyoTexts.h"
#include "db/AccReg.h"
#include "db/DataModule.h"
#include "db/DateUtil.h"
#include "db/fb/IBTransaction.h"
#include "export/SisetReg.h"
#include "platform/SjisText.h"

namespace rendo::corptax {

namespace {

namespace t = riekisyobun;
using db::Currency;
using db::TDate;
using db::TRegValue;

// The key a format text stands for with facility index 0.
std::string SisetKey(std::string_view format) {
    // Only the first "%d" is replaced: a format "A%dB" becomes "A0B", and one without it is used
    // as it stands.
    const std::size_t at = format.find("%d");
    if (at == std::string_view::npos) return std::string(format);
    std::string key(format.substr(0, at));
    key += '0';
    key += format.substr(at + 2);
    return key;
}

// A setting that holds another type than text reads as empty rather than throwing, as std::get
// would; AmountOf does the same with zero.
std::string TextOf(const TRegValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr ? *text : std::string();
}

Currency AmountOf(const TRegValue& value) {
    const auto* amount = std::get_if<Currency>(&value);
    return amount != nullptr ? *amount : Currency{};
}

std::string AmountText(Currency value) { return db::FormatCurrency(value, db::AmountForm::BlankZero); }

// A whole number as the product's integer conversion reads it: optional
// blanks around, an optional sign, decimal digits.
std::optional<int> WholeNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus sign, so a plus is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use; comparing its end with the end of the
    // text rejects input such as 12a, which would otherwise read as 12.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string IsoDateText(TDate date) {
    // A serial of zero or below counts as no date and gives an empty text instead of a formatted
    // one.
    if (date.Serial() <= 0) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", date.Year(), date.Month(), date.Day());
    return buf;
}

// Wraps the two setting stores so that Fill gets plain text, amounts and dates. Reading can also
// create a missing default in the store, so the calls belong inside the transaction that
// MakeAppropriation holds. It keeps a reference, so dm must outlive it.
class TSettings {
public:
    explicit TSettings(db::TDM& dm) : dm_(dm) {}
    const db::TACCINF& Info() const { return dm_.AccInf; }
    std::string SisetText(std::string_view key, std::string_view def) {
        return TextOf(exp::GetSisetReg(dm_, t::kSisetCode, t::kSisetGroup, SisetKey(key), t::kTypeText,
                                       TRegValue(std::string(def))));
    }
    Currency SisetAmount(std::string_view key) {
        return AmountOf(
            exp::GetSisetReg(dm_, t::kSisetCode, t::kSisetGroup, SisetKey(key), t::kTypeAmount, TRegValue(Currency{})));
    }
    std::string AccRegText(std::string_view item, std::string_view def) {
        return TextOf(db::GetAccReg(dm_, t::kAccRegGroup, item, t::kTypeText, def));
    }
    std::string DateText(std::string_view yearKey, std::string_view monthKey, std::string_view dayKey) {
        const std::string year = AccRegText(yearKey, t::kDateDefault);
        const std::string month = AccRegText(monthKey, t::kDateDefault);
        const std::string day = AccRegText(dayKey, t::kDateDefault);
        return IsoDateText(SettingsDate(year, month, day));
    }

private:
    db::TDM& dm_;
};

// The sign picks which stored title and kind are read, with zero counted as a profit; the words in
// those stored texts then decide the printed title and the list to fill. A stored text that
// differs from its default can therefore lead to the deficit list for a positive amount.
void Fill(TSettings& settings, TRiekiSyobunKeisansyoItemValue& v, Currency unappropriated) {
    const bool profit = !unappropriated.IsNegative();
    const std::string title = profit ? settings.SisetText(t::kTitleProfitKey, t::kTitleProfitDefault)
                                     : settings.SisetText(t::kTitleLossKey, t::kTitleLossDefault);
    const std::string kind = profit ? settings.SisetText(t::kKindProfitKey, t::kKindProfitDefault)
                                    : settings.SisetText(t::kKindLossKey, t::kKindLossDefault);

    v.StatementTitle = std::string(title.find(t::kProfitWord) != std::string::npos ? t::kTitleProfit : t::kTitleLoss);
    v.ApprovalDate.clear();
    v.Unappropriated = {true, std::string(t::kLabelUnappropriated), AmountText(unappropriated)};

    Currency reserveTotal;
    bool reservePresent = false;
    for (std::size_t k = 1; k <= t::kReserveAmountKeys.size(); ++k) {
        const Currency amount = settings.SisetAmount(t::kReserveAmountKeys[k - 1]);
        const std::string label = settings.SisetText(t::kReserveLabelKeys[k - 1], "");
        // Line k sits at index k because index 0 is the total, hence k - 1 for the key tables. The
        // lines keep Present false; WriteList looks at their Amount instead.
        v.ReserveReversalList[k] = {false, label, AmountText(amount)};
        reserveTotal += amount;
        // Presence follows the lines, not the sum: amounts of 100 and -100 total zero and give an
        // empty total, yet the list must still be written because it has two items.
        if (!amount.IsZero()) reservePresent = true;
    }
    v.ReserveReversalList[0] = {reservePresent, std::string(t::kLabelReserveReversal), AmountText(reserveTotal)};

    // Both lists start with a blank total that is not present. Only the one chosen by kind is
    // filled below, so WriteList skips the other.
    v.DeficitList[0] = {false, std::string(t::kLabelDeficit), AmountText(Currency{})};
    v.AppropriationList[0] = {false, std::string(t::kLabelAppropriation), AmountText(Currency{})};
    auto& list = kind.find(t::kProfitWord) == std::string::npos ? v.DeficitList : v.AppropriationList;
    Currency total;
    bool present = false;
    for (std::size_t k = 1; k <= t::kLineAmountKeys.size(); ++k) {
        const Currency amount = settings.SisetAmount(t::kLineAmountKeys[k - 1]);
        const std::string label = settings.SisetText(t::kLineLabelKeys[k - 1], "");
        list[k] = {false, label, AmountText(amount)};
        total += amount;
        if (!amount.IsZero()) present = true;
    }
    list[0].Amount = AmountText(total);
    list[0].Present = present;

    v.MeetingDate = settings.DateText(t::kMeetingYear, t::kMeetingMonth, t::kMeetingDay);

    // The first director carries the chair's title, the others the
    // members' title; the seventh entry has no setting and stays empty.
    const db::TACCINF& info = settings.Info();
    for (std::size_t i = 0; i < t::kDirectorKeys.size(); ++i) {
        const db::TColumnValue& title = i == 0 ? info.YAKUMEI1 : info.YAKUMEI2;
        v.Directors[i] = {title.Text(), settings.AccRegText(t::kDirectorKeys[i], "")};
    }
    v.Directors[6] = {};

    v.AuditDate = settings.DateText(t::kAuditYear, t::kAuditMonth, t::kAuditDay);

    for (std::size_t i = 0; i < t::kAuditorKeys.size(); ++i) {
        v.Auditors[i] = {info.YAKUMEI3.Text(), settings.AccRegText(t::kAuditorKeys[i], "")};
    }
}

bool HasName(const TYakuinItemValue& officer) { return !platform::DeleteBlanks(officer.Name).empty(); }

// A list element with its total, and an Item for every line with an amount.
template <std::size_t N>
void WriteList(exp::TXmlSaveDoc& doc, const exp::TXmlNode& parent, std::string_view name,
               const std::array<TRiekiSyobunItemValue, N>& list) {
    // Entry 0 decides for the whole list: without its Present flag neither the element nor the
    // lines are written.
    if (!list[0].Present) return;
    const exp::TXmlNode node = doc.AddElementAttrs(
        parent, name, {{std::string(t::kAttrLabel), list[0].Label}, {std::string(t::kAttrAmount), list[0].Amount}});
    for (std::size_t k = 1; k < N; ++k) {
        if (list[k].Amount.empty()) continue;  // "#" leaves a zero amount empty
        doc.AddTextElement(node, t::kElItem, list[k].Amount, t::kAttrLabel, list[k].Label);
    }
}

}  // namespace

db::Currency UnappropriatedProfit(const std::vector<balance::TBALANCE>& balances) {
    const std::int32_t row = balance::AccountConstants().SumRowM19;
    // Row 0 or below and a row beyond the table both give a zero amount, which Fill then treats as
    // a profit of zero.
    if (row <= 0 || static_cast<std::size_t>(row) >= balances.size()) return Currency{};
    return balances[static_cast<std::size_t>(row)].ClosingBalance;
}

db::TDate SettingsDate(std::string_view year, std::string_view month, std::string_view day) {
    const std::optional<int> y = WholeNumber(year);
    const std::optional<int> m = WholeNumber(month);
    const std::optional<int> d = WholeNumber(day);
    if (!y || !m || !d) return TDate{};
    // The three go into one six-digit text yymmdd: a component that needs
    // more than two digits (or a sign) makes it no date at all.
    if (*y < 0 || *y > 99 || *m < 0 || *m > 99 || *d < 0 || *d > 99) return TDate{};
    // The range check above limits each part to two digits, so six characters and the terminator
    // fit. Year 5, month 4, day 1 becomes 050401.
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d%02d", *y, *m, *d);
    return db::ParseYYMMDD(text, t::kEraBaseYear);
}

TRiekiSyobunKeisansyoItemValue MakeAppropriation(db::TDM& dm, Currency unappropriated) {
    TRiekiSyobunKeisansyoItemValue value;
    // The defaults created before a failure are kept: the store would
    // create them again on the next run anyway.
    db::fb::TIBTransactionGuard guard(dm.IBTransactionDAT, db::fb::TGuardOnFailure::Commit);
    TSettings settings(dm);
    Fill(settings, value, unappropriated);
    // Fill reads settings, and so may create defaults, almost to its last line; the commit has to
    // come after it to cover them all.
    guard.Commit();
    return value;
}

TRiekiSyobunKeisansyoItemValue MakeAppropriation(db::TDM& dm, const std::vector<balance::TBALANCE>& balances) {
    return MakeAppropriation(dm, UnappropriatedProfit(balances));
}

exp::TXmlNode WriteAppropriation(exp::TXmlSaveDoc& doc, const exp::TXmlNode& data,
                                 const TRiekiSyobunKeisansyoItemValue& value) {
    const exp::TXmlNode statement = doc.AddElement(data, t::kElStatement);
    doc.AddTextElement(statement, t::kElTitle, value.StatementTitle);
    doc.AddTextElement(statement, t::kElApprovalDate, value.ApprovalDate);

    const exp::TXmlNode abstract = doc.AddElement(statement, t::kElAbstract);
    const exp::TXmlNode unappropriated =
        doc.AddElementAttrs(abstract, t::kElUnappropriated,
                            {{std::string(t::kAttrLabel), std::string(t::kLabelUnappropriated)},
                             {std::string(t::kAttrAmount), value.Unappropriated.Amount}});
    // The same amount appears twice, as the attribute of the section and as its single Item.
    // Unlike the lists below, this section is written even when the amount is blank.
    doc.AddTextElement(unappropriated, t::kElItem, value.Unappropriated.Amount, t::kAttrLabel, t::kLabelUnappropriated);
    WriteList(doc, abstract, t::kElDeficit, value.DeficitList);
    WriteList(doc, abstract, t::kElReserveReversal, value.ReserveReversalList);
    WriteList(doc, abstract, t::kElAppropriations, value.AppropriationList);

    const exp::TXmlNode notes = doc.AddElement(statement, t::kElNotes);
    const exp::TXmlNode directors = doc.AddElement(notes, t::kElDirectorsReport);
    doc.AddTextElement(directors, t::kElDirectorsDate, value.MeetingDate);
    for (const TYakuinItemValue& director : value.Directors) {
        // Unnamed directors are skipped before their element is created, so the empty seventh
        // entry leaves no trace.
        if (!HasName(director)) continue;
        const exp::TXmlNode node = doc.AddElement(directors, t::kElDirectors);
        doc.AddTextElement(node, t::kElDirectorTitle, director.Title);
        doc.AddTextElement(node, t::kElDirectorName, director.Name);
    }
    const exp::TXmlNode auditors = doc.AddElement(notes, t::kElAuditorsReport);
    doc.AddTextElement(auditors, t::kElAuditorsDate, value.AuditDate);
    for (const TYakuinItemValue& auditor : value.Auditors) {
        const exp::TXmlNode node = doc.AddElement(auditors, t::kElAuditors);
        if (!HasName(auditor)) continue;
        doc.AddTextElement(node, t::kElAuditorTitle, auditor.Title);
        doc.AddTextElement(node, t::kElAuditorName, auditor.Name);
    }
    return statement;
}

}  // namespace rendo::corptax

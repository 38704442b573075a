/*
 * Generates an invented year of bookkeeping for one kind of company and writes it to the database
 * through prepared inserts. ChartFor builds a Chart of print entries and accounts, FillLedger
 * draws opening balances that balance, and MakeJournal posts a year of lines to a Journal, which
 * keeps running balances so that later postings can depend on earlier ones. FillLedger then splits
 * the lines at the month data entry began: earlier ones become balance movements, later ones
 * journal rows with monthly totals. The steps must keep this order, because Journal copies the
 * openings when it is built and refers to accounts by their index in the chart. One Rng feeds the
 * openings and the postings, so adding, dropping or moving a draw changes the numbers that follow
 * it.
 */
#include "sample/SampleLedger.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <optional>
#include <utility>
#include <vector>

#include "db/Currency.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "sample/SampleInsert.h"
#include "sample/SampleTexts.h"

namespace rendo::sample {

namespace fb = rendo::db::fb;
namespace t = texts;
using db::Currency;
using db::TDate;

namespace {

// splitmix64: the same numbers on every platform and library, which the
// standard distributions do not promise.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    // Steps the state by a fixed odd constant and scrambles a copy of it with shifts and
    // multiplications. The arithmetic relies on unsigned 64-bit wrap-around, so the types must
    // stay unsigned.
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // lo..hi inclusive.
    std::int64_t Between(std::int64_t lo, std::int64_t hi) {
        // The remainder gives an offset from lo: Between(1, 28) takes Next() modulo 28, which is 0
        // to 27, and adds 1. The caller must pass hi not below lo, since hi equal to lo - 1 would
        // divide by zero; this is why the pickers in MakeJournal test for an empty list before
        // they draw from it.
        return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    }

private:
    std::uint64_t state_;
};

// What the generator does with an account.
enum class Role {
    Passive,          // moved only as the counterpart of others (bank, sundry ...)
    Cash,             // refilled from the bank
    Deposit,          // paid in from the bank
    Receivable,       // debited by sales, collected into the bank
    NotesReceivable,  // received against receivables, settled by discounting
    NotesDiscounted,  // credited when notes are discounted
    NotesEndorsed,    // credited when notes are passed on to suppliers
    Asset,            // bought from the bank, partly recovered
    Stock,            // inventory, swapped at the closing against its stock accounts
    Contra,           // allowance or accumulated depreciation, charged at adjustments
    TaxPaid,          // provisional consumption tax paid
    TaxReceived,      // provisional consumption tax received
    TaxPayable,       // consumption tax payable, credited by the settlement
    Payable,          // credited by purchases, paid from the bank
    Liability,        // credited from the bank, partly paid back
    Provision,        // charged at adjustments, partly used
    CorpTaxPayable,   // credited by the corporate taxes, last year's paid
    Equity,           // moved by the equity change records only
    Retained,         // takes the difference of the opening balances
    Drawings,         // owner's withdrawals
    Contributions,    // owner's payments into the business
    Sales,            // credited against receivables
    SalesReturn,      // debited against receivables
    Purchase,         // debited against payables
    PurchaseReturn,   // credited against payables
    OpeningStock,     // the stock brought in at the closing
    ClosingStock,     // the stock carried out at the closing
    Expense,          // paid from the bank
    Charge,           // the expense of a contra account or provision
    Income,           // received into the bank
    CorporateTax,     // charged at the closing
    TaxAdjustment,    // deferred tax at the closing
};

// One account of the chart. The role decides which postings MakeJournal makes for it, while dac
// and zei decide how an amount changes its balance and whether it carries consumption tax. Some
// postings find their account by name, so a name can be a key as well as a label.
struct Account {
    std::string kcode, usercode, name, group;
    // The values 1 and 4 mark accounts that grow on the debit side, 2 and 3 those that grow on the
    // credit side. In the asset groups 2 is used for deductions such as accumulated depreciation,
    // and in equity 4 is used for treasury shares.
    std::int32_t dac = 1;
    // 0 carries no consumption tax, 1 belongs with the tax received and 2 with the tax paid.
    // Journal::Post tests it against zero, and FillLedger uses the value to choose the provisional
    // tax account.
    std::int32_t zei = 0;
    Role role = Role::Passive;
    std::string fixed;       // ACCDEF2 name
    std::string charge;      // Contra / Provision: the name of their charge account
    std::int32_t stock = 0;  // 1 goods, 2 materials, 3 work in process
    // The index into Chart::entries, not the REC of the print entry; FillLedger translates it when
    // it writes the account.
    std::size_t entry = 0;
    std::int64_t opening = 0;  // at the start of the year, in the balance nature
    bool DebitNatured() const { return dac == 1 || dac == 4; }
    // Compares the codes as text, which orders them like numbers because the group codes used here
    // have four digits. The sundry group 9900 therefore falls on the profit-and-loss side, and
    // code that adds up profit or writes the balance-sheet flag has to exclude it by itself.
    bool Bs() const { return group < "4000"; }
};

// One printed line of the statements, to which one or more accounts belong. An empty kname1 is
// what Single leaves when the line is to be printed under the name of its only account.
struct Entry {
    std::int32_t rec = 0;
    std::string group;
    std::int32_t subrec = 0;
    std::string kname1;
};

// Collects the print entries and accounts of one company and hands out their numbers. Both lists
// only grow, so the indexes that accounts, journal lines and equity changes hold stay valid. The
// order of the calls fixes the account codes and also the order in which random amounts are drawn
// later.
class Chart {
public:
    explicit Chart(std::int32_t firstRec = 1) : nextRec_(firstRec) {}

    // A new print entry; REC and SUBREC are the next free ones unless given.
    std::size_t AddEntry(std::string_view group, std::string_view kname1 = "", std::int32_t rec = 0,
                         std::int32_t subrec = 0) {
        // Automatic numbers step over those given explicitly. An explicit REC leaves the counter
        // where it is, which lets IndividualChart number its profit-and-loss entries from 1 while
        // the balance-sheet entries count on from 201.
        if (rec == 0) {
            while (recs_.count(nextRec_) != 0) ++nextRec_;
            rec = nextRec_++;
        }
        // The set insert does the duplicate check as well: it reports false when the number is
        // already taken. An explicit REC that collides with an earlier one thus stops the build
        // instead of producing two entries with one key.
        if (!recs_.insert(rec).second) throw std::logic_error("sample chart: REC used twice");
        std::set<std::int32_t>& used = subrecs_[std::string(group)];
        if (subrec == 0) {
            // Takes the smallest free number of the group, so gaps left by explicit numbers are
            // filled later. With 1 to 16 and 24 in use, the next entries get 17 to 23 and then 25.
            // An entry that needs a fixed place has to be added before automatic numbering reaches
            // that place, otherwise the check below throws.
            subrec = 1;
            while (used.count(subrec) != 0) ++subrec;
        }
        if (!used.insert(subrec).second) throw std::logic_error("sample chart: SUBREC used twice");
        entries.push_back({rec, std::string(group), subrec, std::string(kname1)});
        return entries.size() - 1;
    }
    // How many of the 99 places of a group are left; a group not used yet has all 99. AddEntry
    // does not enforce this limit itself, so code that adds entries in bulk has to ask here first,
    // as Grow does.
    std::int32_t FreeSubrecs(std::string_view group) {
        const auto it = subrecs_.find(std::string(group));
        return 99 - (it == subrecs_.end() ? 0 : static_cast<std::int32_t>(it->second.size()));
    }

    // The returned reference points into the accounts vector and is valid until the next account
    // is added, because the vector may then move its elements. Fixed, Charged and OfStock use it
    // at once, within the same expression; do not keep it longer.
    Account& AddAccount(std::size_t entry, std::string_view name, std::int32_t dac, std::int32_t zei, Role role) {
        Account a;
        // Codes follow the position in the chart: the first account gets KCODE 10001 and USERCODE
        // 101. Inserting an account in the middle of a chart therefore shifts the codes of those
        // after it.
        const std::size_t n = accounts.size() + 1;
        a.kcode = std::to_string(10000 + n);
        a.usercode = std::to_string(100 + n);
        a.name = std::string(name);
        // Copied from the entry rather than passed in, so that an account and its print entry
        // cannot disagree about the group.
        a.group = entries[entry].group;
        a.dac = dac;
        a.zei = zei;
        a.role = role;
        a.entry = entry;
        accounts.push_back(std::move(a));
        return accounts.back();
    }

    // One entry printed under the name of its only account.
    Account& Single(std::string_view group, std::string_view name, std::int32_t dac, std::int32_t zei, Role role,
                    std::int32_t rec = 0, std::int32_t subrec = 0) {
        return AddAccount(AddEntry(group, "", rec, subrec), name, dac, zei, role);
    }

    std::vector<Account> accounts;
    std::vector<Entry> entries;

private:
    // The next REC to try when none is given; it may already be taken by an explicit number, which
    // AddEntry checks before using it.
    std::int32_t nextRec_;
    std::set<std::int32_t> recs_;
    std::map<std::string, std::set<std::int32_t>> subrecs_;
};

// ---- charts ----------------------------------------------------------------

Account& Fixed(Account& a, std::string_view fixedName) {
    // These three helpers set one optional field and return the same account, so that a chart can
    // wrap them around Single or AddAccount in one statement.
    a.fixed = std::string(fixedName);
    return a;
}
Account& Charged(Account& a, std::string_view charge) {
    // The charge account is stored by name because it usually joins the chart later than the
    // account it belongs to. Journal::Named resolves it once the chart is complete, and an account
    // whose charge name is not found gets no charges, so the spelling has to match exactly.
    a.charge = std::string(charge);
    return a;
}
Account& OfStock(Account& a, std::int32_t stock) {
    a.stock = stock;
    return a;
}

// Current assets and liabilities shared by the corporation and the medical
// corporation.
void CommonCurrent(Chart& c, bool medical) {
    // One entry with several accounts, so the statements print them as a single line. The ordinary
    // deposit among them is Passive because it is the counterpart of nearly every payment and
    // receipt; Journal::Bank looks it up by its name, which must not change here alone.
    const std::size_t cash = c.AddEntry("1100", "現金及び預金");
    Fixed(c.AddAccount(cash, t::kCash, 1, 0, Role::Cash), t::kCash);
    c.AddAccount(cash, "小口現金", 1, 0, Role::Cash);
    c.AddAccount(cash, "当座預金", 1, 0, Role::Deposit);
    c.AddAccount(cash, "普通預金", 1, 0, Role::Passive);
    c.AddAccount(cash, "定期預金", 1, 0, Role::Deposit);
    if (!medical) {
        // The notes accounts form a set: the discounted and endorsed ones are credit-natured
        // deductions in the same group as the notes they reduce. MakeJournal subtracts both
        // balances from the notes to learn what is still held.
        Fixed(c.Single("1110", t::kNotesReceivable, 1, 0, Role::NotesReceivable), t::kNotesReceivable);
        Fixed(c.Single("1110", t::kNotesDiscounted, 2, 0, Role::NotesDiscounted), t::kNotesDiscounted);
        Fixed(c.Single("1110", t::kNotesEndorsed, 2, 0, Role::NotesEndorsed), t::kNotesEndorsed);
    }
    // The first Receivable account of a chart has a part of its own: MakeJournal charges sales
    // returns against it and turns part of it into notes. Keep the main trade receivable ahead of
    // any other.
    c.Single("1130", medical ? "医業未収金" : "売掛金", 1, 0, Role::Receivable);
    if (medical) c.Single("1130", "未収金", 1, 0, Role::Receivable);
    c.Single("1140", "有価証券", 1, 0, Role::Asset);
    // The stock number ties an inventory account to the opening and closing stock accounts with
    // the same number. The medical chart has no such accounts, so its inventory gets no closing
    // swap and keeps its opening balance.
    OfStock(c.Single("1150", medical ? "医薬品" : "商品", 1, 0, Role::Stock), 1);
    if (!medical) {
        OfStock(c.Single("1150", "原材料", 1, 0, Role::Stock), 2);
        OfStock(c.Single("1150", "仕掛品", 1, 0, Role::Stock), 3);
    }
    c.Single("1160", "前払費用", 1, 0, Role::Asset);
    c.Single("1160", "短期貸付金", 1, 0, Role::Asset);
    c.Single("1160", "立替金", 1, 0, Role::Asset);
    Fixed(c.Single("1165", t::kProvisionalTaxPaid, 1, 0, Role::TaxPaid), t::kProvisionalTaxPaid);
    Charged(c.Single("1170", "貸倒引当金", 2, 0, Role::Contra), "貸倒引当金繰入額");

    // Fixed assets with zei 2 carry tax paid when they are bought, while land and the financial
    // assets below carry none.
    c.Single("1400", "建物", 1, 2, Role::Asset);
    c.Single("1400", "建物附属設備", 1, 2, Role::Asset);
    c.Single("1410", "構築物", 1, 2, Role::Asset);
    c.Single("1420", medical ? "医療用器械備品" : "機械装置", 1, 2, Role::Asset);
    c.Single("1430", "車両運搬具", 1, 2, Role::Asset);
    c.Single("1440", "工具器具備品", 1, 2, Role::Asset);
    c.Single("1450", "土地", 1, 0, Role::Passive);
    c.Single("1460", "建設仮勘定", 1, 0, Role::Asset);
    Charged(c.Single("1500", "減価償却累計額", 2, 0, Role::Contra), "減価償却費");
    c.Single("1600", "ソフトウェア", 1, 2, Role::Asset);
    c.Single("1610", "電話加入権", 1, 0, Role::Passive);
    c.Single("1700", "投資有価証券", 1, 0, Role::Asset);
    c.Single("1710", "出資金", 1, 0, Role::Passive);
    c.Single("1720", "長期貸付金", 1, 0, Role::Asset);
    c.Single("1730", "差入保証金", 1, 0, Role::Passive);
    c.Single("1740", "保険積立金", 1, 0, Role::Asset);
    c.Single("1750", "繰延税金資産", 1, 0, Role::Passive);
    c.Single("1800", "創立費", 1, 0, Role::Passive);
    c.Single("1810", "開業費", 1, 0, Role::Passive);

    c.Single("2100", "支払手形", 3, 0, Role::Liability);
    c.Single("2110", "買掛金", 3, 0, Role::Payable);
    c.Single("2120", "短期借入金", 3, 0, Role::Liability);
    c.Single("2130", "未払金", 3, 0, Role::Liability);
    c.Single("2130", "未払費用", 3, 0, Role::Liability);
    c.Single("2140", "未払法人税等", 3, 0, Role::CorpTaxPayable);
    c.Single("2140", "未払消費税等", 3, 0, Role::TaxPayable);
    c.Single("2150", "前受金", 3, 0, Role::Liability);
    c.Single("2150", "預り金", 3, 0, Role::Liability);
    // The dividend posting of a corporation uses this account without testing whether it exists,
    // so it has to stay in the corporation's chart under this exact name.
    if (!medical) c.Single("2150", "未払配当金", 3, 0, Role::Passive);
    Fixed(c.Single("2165", t::kProvisionalTaxReceived, 3, 0, Role::TaxReceived), t::kProvisionalTaxReceived);
    Charged(c.Single("2170", "賞与引当金", 3, 0, Role::Provision), t::kBonusProvision);
    c.Single("2200", "長期借入金", 3, 0, Role::Liability);
    Charged(c.Single("2210", "退職給付引当金", 3, 0, Role::Provision), t::kRetirementCost);
    if (!medical) c.Single("2300", "特別修繕準備金", 3, 0, Role::Passive);
}

// Builds the general layout of a corporation. MakeJournal dereferences several of these accounts
// by name without a check (capital, legal and general reserves, treasury shares, warrants,
// dividends payable, investment securities), so renaming or removing one here has to be matched
// there.
Chart CorporationChart() {
    Chart c;
    CommonCurrent(c, false);
    c.Single("3100", t::kCapital, 3, 0, Role::Equity);
    c.Single("3150", "新株式申込証拠金", 3, 0, Role::Equity);
    c.Single("3200", "資本準備金", 3, 0, Role::Equity);
    c.Single("3220", "その他資本剰余金", 3, 0, Role::Equity);
    c.Single("3300", "利益準備金", 3, 0, Role::Equity);
    c.Single("3320", "別途積立金", 3, 0, Role::Equity);
    const std::size_t retained = c.AddEntry("3340", t::kRetainedEarnings);
    Fixed(c.AddAccount(retained, t::kRetainedEarnings, 3, 0, Role::Retained), t::kRetainedEarnings);
    // Treasury shares reduce equity, so they are debit-natured among credit-natured neighbours;
    // with 4 here, buying shares increases the account's own balance.
    c.Single("3400", "自己株式", 4, 0, Role::Equity);
    c.Single("3500", "その他有価証券評価差額金", 3, 0, Role::Equity);
    c.Single("3600", "新株予約権", 3, 0, Role::Equity);

    c.Single("4100", "売上高", 3, 1, Role::Sales);
    // Taxed like sales but debit-natured, so the tax inside a return reduces the tax received
    // instead of adding to the tax paid.
    c.Single("4110", "売上値引戻り高", 4, 1, Role::SalesReturn);
    OfStock(c.Single("5100", "期首商品棚卸高", 1, 0, Role::OpeningStock), 1);
    c.Single("5200", "仕入高", 1, 2, Role::Purchase);
    c.Single("5210", "仕入値引戻し高", 2, 2, Role::PurchaseReturn);
    OfStock(c.Single("5300", "期末商品棚卸高", 2, 0, Role::ClosingStock), 1);
    // Cost report.
    OfStock(c.Single("5500", "期首材料棚卸高", 1, 0, Role::OpeningStock), 2);
    c.Single("5510", "材料仕入高", 1, 2, Role::Purchase);
    OfStock(c.Single("5530", "期末材料棚卸高", 2, 0, Role::ClosingStock), 2);
    c.Single("5600", "賃金", 1, 0, Role::Expense);
    c.Single("5600", "法定福利費（製造）", 1, 0, Role::Expense);
    c.Single("5685", "外注加工費", 1, 2, Role::Expense);
    c.Single("5700", "電力費", 1, 2, Role::Expense);
    c.Single("5700", "修繕費（製造）", 1, 2, Role::Expense);
    c.Single("5700", "消耗品費（製造）", 1, 2, Role::Expense);
    OfStock(c.Single("5810", "期首仕掛品棚卸高", 1, 0, Role::OpeningStock), 3);
    OfStock(c.Single("5820", "期末仕掛品棚卸高", 2, 0, Role::ClosingStock), 3);
    // Selling, general and administrative expenses.
    for (const auto& [name, zei] : std::initializer_list<std::pair<std::string_view, std::int32_t>>{{"役員報酬", 0},
                                                                                                    {"給料手当", 0},
                                                                                                    {"賞与", 0},
                                                                                                    {"法定福利費", 0},
                                                                                                    {"福利厚生費", 2},
                                                                                                    {"旅費交通費", 2},
                                                                                                    {"通信費", 2},
                                                                                                    {"広告宣伝費", 2},
                                                                                                    {"接待交際費", 2},
                                                                                                    {"消耗品費", 2},
                                                                                                    {"水道光熱費", 2},
                                                                                                    {"地代家賃", 2},
                                                                                                    {"保険料", 0},
                                                                                                    {"租税公課", 0},
                                                                                                    {"支払手数料", 2},
                                                                                                    {"雑費", 2}})
        c.Single("6100", name, 1, zei, Role::Expense);
    // These four take the Charge role, so the monthly payments pass over them. They move when the
    // allowance, depreciation or provision account that names them is charged, and their names
    // must equal the ones given to Charged above.
    c.Single("6100", "減価償却費", 1, 0, Role::Charge);
    c.Single("6100", "貸倒引当金繰入額", 1, 0, Role::Charge);
    c.Single("6100", t::kBonusProvision, 1, 0, Role::Charge);
    c.Single("6100", t::kRetirementCost, 1, 0, Role::Charge);
    c.Single("7100", "受取利息", 3, 0, Role::Income);
    c.Single("7100", "受取配当金", 3, 0, Role::Income);
    c.Single("7100", "雑収入", 3, 1, Role::Income);
    c.Single("7200", "支払利息", 1, 0, Role::Expense);
    c.Single("7200", "雑損失", 1, 0, Role::Expense);
    c.Single("8100", "固定資産売却益", 3, 0, Role::Income);
    c.Single("8200", "固定資産除却損", 1, 0, Role::Expense);
    c.Single("8300", "法人税、住民税及び事業税", 1, 0, Role::CorporateTax);
    // Credit-natured although it stands beside the corporate taxes: the closing credits it against
    // the deferred tax asset, which raises the profit after taxes.
    c.Single("8300", "法人税等調整額", 2, 0, Role::TaxAdjustment);
    Fixed(c.Single("9900", t::kSundry, 1, 0, Role::Passive), t::kSundry);
    return c;
}

// Builds the medical layout, with the accumulated profit either at 3340 or, for books with
// reserves, at 3465. The chart has to go with the summary rows chosen in FillLedger, because a row
// gathers the groups up to its own code.
Chart MedicalChart(bool reserves) {
    Chart c;
    CommonCurrent(c, true);
    // With the fund setting on, the capital item is shown as the fund.
    c.Single("3110", t::kCapital, 3, 0, Role::Equity);
    c.Single("3200", "資本剰余金", 3, 0, Role::Equity);
    c.Single("3300", "代替基金", 3, 0, Role::Equity);
    c.Single("3310", "積立金", 3, 0, Role::Equity);
    // With reserves, group 3400 falls under the reserve row ending at 3460 and 3465 under the
    // unappropriated profit row ending at 3470, as MedicalReserveTotals defines them. Moving
    // either group means checking those bounds.
    if (reserves) {
        c.Single("3400", "特定目的積立金", 3, 0, Role::Equity);
        Fixed(c.Single("3465", t::kPriorRetainedProfit, 3, 0, Role::Retained), t::kPriorRetainedProfit);
    } else {
        Fixed(c.Single("3340", t::kPriorRetainedProfit, 3, 0, Role::Retained), t::kPriorRetainedProfit);
    }
    c.Single("3500", "その他有価証券評価差額金", 3, 0, Role::Equity);

    c.Single("4100", "入院診療収益", 3, 0, Role::Sales);
    c.Single("4110", "外来診療収益", 3, 0, Role::Sales);
    c.Single("4160", "その他の医業収益", 3, 1, Role::Sales);
    c.Single("4160", "保険等査定減", 4, 0, Role::SalesReturn);
    c.Single("4200", "介護保険事業収益", 3, 0, Role::Sales);
    c.Single("4260", "その他の介護事業収益", 3, 1, Role::Sales);
    c.Single("4300", "附帯事業収益", 3, 1, Role::Sales);
    c.Single("4400", "その他の事業収益", 3, 1, Role::Sales);
    c.Single("5100", "医薬品費", 1, 2, Role::Purchase);
    c.Single("5110", "診療材料費", 1, 2, Role::Purchase);
    Fixed(c.Single("6100", t::kSalaries, 1, 0, Role::Expense), t::kSalaries);
    Fixed(c.Single("6100", t::kBonuses, 1, 0, Role::Expense), t::kBonuses);
    Fixed(c.Single("6100", t::kBonusProvision, 1, 0, Role::Charge), t::kBonusProvision);
    Fixed(c.Single("6100", t::kRetirementCost, 1, 0, Role::Charge), t::kRetirementCost);
    c.Single("6100", "法定福利費", 1, 0, Role::Expense);
    c.Single("6200", "委託費", 1, 2, Role::Expense);
    c.Single("6300", "減価償却費", 1, 0, Role::Charge);
    c.Single("6300", "修繕費", 1, 2, Role::Expense);
    c.Single("6300", "賃借料", 1, 2, Role::Expense);
    c.Single("6400", "研究研修費", 1, 2, Role::Expense);
    for (std::string_view name : {"福利厚生費", "旅費交通費", "通信費", "消耗品費", "水道光熱費", "保険料", "租税公課",
                                  "貸倒引当金繰入額", "雑費"})
        c.Single("6500", name, 1, name == "保険料" || name == "租税公課" ? 0 : 2,
                 name == "貸倒引当金繰入額" ? Role::Charge : Role::Expense);
    c.Single("6600", "介護事業費用", 1, 2, Role::Expense);
    c.Single("6800", "その他の事業費用", 1, 2, Role::Expense);
    c.Single("7100", "受取利息", 3, 0, Role::Income);
    c.Single("7100", "雑収入", 3, 1, Role::Income);
    c.Single("7200", "支払利息", 1, 0, Role::Expense);
    c.Single("8100", "固定資産売却益", 3, 0, Role::Income);
    c.Single("8200", "固定資産除却損", 1, 0, Role::Expense);
    c.Single("9100", "法人税、住民税及び事業税", 1, 0, Role::CorporateTax);
    Fixed(c.Single("9900", t::kSundry, 1, 0, Role::Passive), t::kSundry);
    return c;
}

// Individuals keep their whole balance sheet in two groups, assets in 1100
// and liabilities and capital in 2100, with the owner's accounts at fixed
// places (1100/24, 2100/22, 2100/23). Their profit-and-loss entries are
// numbered from 1 so that the code type's rules of print-entry numbers
// (income or expense moved to the non-operating groups above a number) find
// them where the product keeps them; the balance-sheet entries follow at 201.
Chart IndividualChart(CompanyKind kind) {
    // Automatic numbering starts at 201, well clear of the explicit numbers: the highest of those
    // is limit + 4, at most 101.
    Chart c(201);
    // Above this entry number a 4100 or 6100 entry counts as non-operating.
    const std::int32_t limit = kind == CompanyKind::IndividualRealEstate    ? 63
                               : kind == CompanyKind::IndividualAgriculture ? 78
                                                                            : 97;
    std::int32_t rec = 0;
    const auto pl = [&](std::string_view group, std::string_view name, std::int32_t dac, std::int32_t zei, Role role) {
        // Returned through std::ref because a lambda with a deduced return type would hand back a
        // copy of the account, and OfStock has to mark the one inside the chart.
        return std::ref(c.Single(group, name, dac, zei, role, ++rec));
    };
    std::vector<std::pair<std::string_view, std::int32_t>> income, expenses;
    switch (kind) {
        case CompanyKind::IndividualRealEstate:
            income = {{"賃貸料", 1}, {"礼金・権利金・更新料", 1}, {"名義書換料・その他", 1}};
            expenses = {{"租税公課", 0}, {"損害保険料", 0}, {"修繕費", 2}, {"借入金利子", 0},
                        {"地代家賃", 2}, {"給料賃金", 0},   {"管理費", 2}, {"雑費", 2}};
            break;
        case CompanyKind::IndividualAgriculture:
            income = {{"販売金額", 1}, {"家事消費・事業消費金額", 1}, {"価格安定等補填金", 0}};
            expenses = {{"種苗費", 2},     {"素畜費", 2},       {"肥料費", 2},       {"飼料費", 2},
                        {"農具費", 2},     {"農薬・衛生費", 2}, {"諸材料費", 2},     {"修繕費", 2},
                        {"動力光熱費", 2}, {"作業用衣料費", 2}, {"農業共済掛金", 0}, {"荷造運賃手数料", 2},
                        {"雇人費", 0},     {"利子割引料", 0},   {"地代・賃借料", 2}, {"土地改良費", 2},
                        {"雑費", 2}};
            break;
        default:
            income = {{"売上（収入）金額", 1}, {"家事消費", 1}};
            expenses = {{"租税公課", 0},   {"荷造運賃", 2},   {"水道光熱費", 2}, {"旅費交通費", 2}, {"通信費", 2},
                        {"広告宣伝費", 2}, {"接待交際費", 2}, {"損害保険料", 0}, {"修繕費", 2},     {"消耗品費", 2},
                        {"福利厚生費", 2}, {"給料賃金", 0},   {"外注工賃", 2},   {"利子割引料", 0}, {"地代家賃", 2},
                        {"貸倒金", 0},     {"雑費", 2}};
            break;
    }
    // Numbers run on from one block to the next and must stay below the limit. A general business
    // uses 2 for income, 3 for stock and purchases, 17 for expenses and 1 for depreciation, 23 in
    // all against a limit of 97.
    for (const auto& [name, zei] : income) pl("4100", name, 3, zei, Role::Sales);
    // Real estate has neither purchases nor stock accounts in its profit and loss, so the closing
    // swap finds no partner for its inventory and the purchase loop does nothing.
    if (kind != CompanyKind::IndividualRealEstate) {
        OfStock(pl("5100", "期首商品（製品）棚卸高", 1, 0, Role::OpeningStock), 1);
        pl("5200", "仕入金額（製品製造原価）", 1, 2, Role::Purchase);
        OfStock(pl("5300", "期末商品（製品）棚卸高", 2, 0, Role::ClosingStock), 1);
    }
    for (const auto& [name, zei] : expenses) pl("6100", name, 1, zei, Role::Expense);
    pl("6100", "減価償却費", 1, 0, Role::Charge);
    // Past the limit: these count below the operating result.
    c.Single("6100", "専従者給与", 1, 0, Role::Expense, limit + 1);
    // The explicit number puts this entry above the limit. For real estate, with a limit of 63,
    // the family salary gets 64 and this charge 65.
    c.Single("6100", "貸倒引当金繰入額", 1, 0, Role::Charge, limit + 2);
    if (kind != CompanyKind::IndividualRealEstate) {
        c.Single("4100", "雑収入", 3, 1, Role::Income, limit + 3);
        c.Single("7100", "貸倒引当金戻入額", 3, 0, Role::Income, limit + 4);
    }

    Fixed(c.Single("1100", t::kCash, 1, 0, Role::Cash), t::kCash);
    c.Single("1100", "当座預金", 1, 0, Role::Deposit);
    c.Single("1100", "定期預金", 1, 0, Role::Deposit);
    c.Single("1100", "普通預金", 1, 0, Role::Passive);
    c.Single("1100", "売掛金", 1, 0, Role::Receivable);
    c.Single("1100", "有価証券", 1, 0, Role::Asset);
    OfStock(c.Single("1100", "棚卸資産", 1, 0, Role::Stock), 1);
    c.Single("1100", "前払金", 1, 0, Role::Asset);
    c.Single("1100", "貸付金", 1, 0, Role::Asset);
    c.Single("1100", "建物", 1, 2, Role::Asset);
    c.Single("1100", "建物附属設備", 1, 2, Role::Asset);
    c.Single("1100", "車両運搬具", 1, 2, Role::Asset);
    c.Single("1100", "工具器具備品", 1, 2, Role::Asset);
    c.Single("1100", "土地", 1, 0, Role::Passive);
    Charged(c.Single("1100", "減価償却累計額", 2, 0, Role::Contra), "減価償却費");
    Fixed(c.Single("1100", t::kProvisionalTaxPaid, 1, 0, Role::TaxPaid), t::kProvisionalTaxPaid);
    // Asks for place 24 while the automatic numbers of this group have reached 16. Entries that
    // Grow adds later fill 17 to 23 and then go on at 25, so the owner's account keeps its place
    // in large books too.
    Fixed(c.Single("1100", t::kOwnerDrawings, 1, 0, Role::Drawings, 0, 24), t::kOwnerDrawings);
    c.Single("2100", "支払手形", 3, 0, Role::Liability);
    c.Single("2100", "買掛金", 3, 0, Role::Payable);
    c.Single("2100", "借入金", 3, 0, Role::Liability);
    c.Single("2100", "未払金", 3, 0, Role::Liability);
    c.Single("2100", "前受金", 3, 0, Role::Liability);
    c.Single("2100", "預り金", 3, 0, Role::Liability);
    c.Single("2100", "未払消費税", 3, 0, Role::TaxPayable);
    Fixed(c.Single("2100", t::kProvisionalTaxReceived, 3, 0, Role::TaxReceived), t::kProvisionalTaxReceived);
    Charged(c.Single("2100", "貸倒引当金", 3, 0, Role::Provision), "貸倒引当金繰入額");
    Fixed(c.Single("2100", t::kOwnerContributions, 3, 0, Role::Contributions, 0, 22), t::kOwnerContributions);
    // The owner's capital takes the Retained role, so it absorbs the difference of the opening
    // balances as retained earnings do in the other charts. FillLedger throws if a chart has no
    // account with this role.
    Fixed(c.Single("2100", t::kOwnerCapital, 3, 0, Role::Retained, 0, 23), t::kOwnerCapital);
    Fixed(c.Single("9900", t::kSundry, 1, 0, Role::Passive), t::kSundry);
    return c;
}

// Large books: further entries of the kinds a big chart grows, spread over
// the groups of a pool (at most 99 entries a group) until the layout is full.
struct Pool {
    // The groups are tried in the order listed; a later one is used once those before it have no
    // free place left.
    std::vector<std::string_view> groups;
    std::vector<std::string_view> stems;
    // Owned strings, unlike the stems, because many qualifiers are put together at run time and
    // have no literal to refer to.
    std::vector<std::string> qualifiers;
    std::int32_t dac;
    std::int32_t zei;
    Role role;
};

// Adds one entry per pool in turn, so the new entries spread over the kinds of account instead of
// exhausting the first pool. It stops at exactly the target number of statement items, or throws
// when names or places run out before that.
void Grow(Chart& c, const std::vector<Pool>& pools, std::int32_t target) {
    // Counts as StatementItemCount does, leaving out the sundry group, so that target and chart
    // measure the same thing.
    const auto items = [&] {
        std::int32_t n = 0;
        for (const Entry& e : c.entries) n += e.group != "9900" ? 1 : 0;
        return n;
    };
    std::vector<std::size_t> next(pools.size(), 0);
    // A whole round that adds nothing means that no pool can supply an entry any more. Without
    // this flag the loop would run forever when the target cannot be reached.
    for (bool grown = true; grown && items() < target;) {
        grown = false;
        for (std::size_t p = 0; p < pools.size() && items() < target; ++p) {
            const Pool& pool = pools[p];
            const std::size_t combos = pool.stems.size() * pool.qualifiers.size();
            while (next[p] < combos) {
                // The counter walks through the combinations with the stem changing fastest. With
                // 3 stems, k = 4 gives stem 4 % 3 = 1 and qualifier 4 / 3 = 1, the second of each,
                // so no combination of a pool comes twice.
                const std::size_t k = next[p]++;
                // The bracketed qualifier keeps a generated name distinct from the plain names of
                // the basic chart, which Journal uses as lookup keys.
                const std::string name = std::string(pool.stems[k % pool.stems.size()]) + "（" +
                                         std::string(pool.qualifiers[k / pool.stems.size()]) + "）";
                const auto group = std::find_if(pool.groups.begin(), pool.groups.end(),
                                                [&](std::string_view g) { return c.FreeSubrecs(g) > 0; });
                if (group == pool.groups.end()) break;
                c.Single(*group, name, pool.dac, pool.zei, pool.role);
                grown = true;
                break;
            }
        }
    }
    // Also catches a basic chart that already has more items than the target, in which case the
    // loop above never ran.
    if (items() != target)
        throw std::logic_error("sample chart: the large books reach " + std::to_string(items()) + " of " +
                               std::to_string(target) + " statement items");
}

const std::vector<std::string_view> kPlaces = {"本社",         "東京支店",   "大阪支店",   "名古屋支店", "福岡支店",
                                               "札幌支店",     "仙台支店",   "広島支店",   "第一工場",   "第二工場",
                                               "物流センター", "研究所",     "横浜営業所", "京都営業所", "神戸営業所",
                                               "千葉営業所",   "埼玉営業所", "静岡営業所"};

// Names built from parts, so that a large chart never runs out of them.
std::vector<std::string> Combine(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
    // The first list varies fastest, so all first parts appear with the first ending before the
    // second ending is used. The 12 bank names with 3 branches give 36 results, the 26 partner
    // names with 4 endings give 104.
    std::vector<std::string> out;
    for (std::string_view y : b)
        for (std::string_view x : a) out.push_back(std::string(x) + std::string(y));
    return out;
}
const std::vector<std::string> kBanks =
    Combine({"みなと銀行", "さくら信金", "中央銀行", "青葉銀行", "北斗銀行", "南海銀行", "東西信組", "第一銀行",
             "山手銀行", "海岸銀行", "丘陵信金", "平野銀行"},
            {"本店", "駅前支店", "中央支店"});
const std::vector<std::string> kPartners =
    Combine({"あおば", "いろは", "うみべ",   "えにし",   "おおぞら", "かがやき", "きらり",   "くすのき", "けやき",
             "こだま", "さかえ", "しらかば", "すずらん", "せせらぎ", "そよかぜ", "たちばな", "ちとせ",   "つばさ",
             "ときわ", "なぎさ", "にじ",     "ぬくもり", "ねむのき", "のぞみ",   "はるか",   "ひかり"},
            {"商事", "工業", "産業", "物産"});
const std::vector<std::string_view> kDepartments = {"内科",
                                                    "外科",
                                                    "整形外科",
                                                    "小児科",
                                                    "産婦人科",
                                                    "眼科",
                                                    "耳鼻咽喉科",
                                                    "皮膚科",
                                                    "泌尿器科",
                                                    "精神科",
                                                    "放射線科",
                                                    "麻酔科",
                                                    "リハビリテーション科",
                                                    "歯科",
                                                    "検査科",
                                                    "薬剤科",
                                                    "栄養科",
                                                    "看護部",
                                                    "事務部",
                                                    "医事課",
                                                    "総務課",
                                                    "経理課",
                                                    "施設課",
                                                    "地域連携室",
                                                    "健診センター",
                                                    "透析センター",
                                                    "救急外来",
                                                    "手術室",
                                                    "集中治療室",
                                                    "老健"};

std::vector<std::string> Strings(const std::vector<std::string_view>& v) { return {v.begin(), v.end()}; }

// The 14 stems and 18 places of the first pool can give 252 names, more than two groups of 99
// hold, hence its list of groups. Some names, such as repairs at the head office, occur in both
// the administrative and the manufacturing pool; Journal's name index keeps the first of them.
std::vector<Pool> GeneralPools() {
    return {
        {{"6110", "6120", "6130", "6140", "6150", "6160"},
         {"旅費交通費", "通信費", "消耗品費", "水道光熱費", "地代家賃", "広告宣伝費", "接待交際費", "支払手数料",
          "修繕費", "車両費", "会議費", "新聞図書費", "研修費", "雑費"},
         Strings(kPlaces),
         1,
         2,
         Role::Expense},
        {{"5700", "5710", "5720", "5730", "5740"},
         {"電力費", "修繕費", "消耗品費", "運賃", "保険料", "賃借料", "雑費"},
         Strings(kPlaces),
         1,
         2,
         Role::Expense},
        {{"1100"}, {"普通預金", "当座預金", "定期預金"}, kBanks, 1, 0, Role::Deposit},
        {{"1700", "1710", "1720"}, {"投資有価証券", "長期貸付金", "差入保証金"}, kPartners, 1, 0, Role::Asset},
        {{"2120", "2200"}, {"借入金"}, kBanks, 3, 0, Role::Liability},
        {{"1130"}, {"売掛金"}, kPartners, 1, 0, Role::Receivable},
        {{"2110"}, {"買掛金"}, kPartners, 3, 0, Role::Payable},
    };
}

// The balance-sheet pools stay in groups 1100 and 2100, because individuals have no others.
// Deposits and receivables compete for the same 99 places of 1100; once these are gone, the
// remaining pools supply the rest.
std::vector<Pool> IndividualPools() {
    return {
        {{"1100"}, {"普通預金", "定期預金"}, kBanks, 1, 0, Role::Deposit},
        {{"1100"}, {"売掛金"}, kPartners, 1, 0, Role::Receivable},
        {{"2100"}, {"借入金", "買掛金"}, kPartners, 3, 0, Role::Liability},
        {{"5200"}, {"仕入高", "外注費"}, kPartners, 1, 2, Role::Purchase},
        {{"7100"}, {"雑収入", "受取利息"}, kPartners, 3, 0, Role::Income},
        {{"7200"}, {"雑損失", "支払利息"}, kBanks, 1, 0, Role::Expense},
    };
}

std::vector<Pool> MedicalPools() {
    const std::vector<std::string> departments = Strings(kDepartments);
    const std::vector<std::string> jobs = Strings({"医師", "看護師", "准看護師", "看護補助者", "医療技術員", "事務員",
                                                   "技能労務員", "介護職員", "管理栄養士", "薬剤師"});
    return {
        {{"6500", "6510", "6520", "6530", "6540", "6550"},
         {"福利厚生費", "旅費交通費", "通信費", "消耗品費", "消耗器具備品費", "水道光熱費", "保険料", "交際費",
          "諸会費", "車両費", "雑費"},
         departments,
         1,
         2,
         Role::Expense},
        {{"6100", "6110", "6120"}, {"給料", "賞与", "法定福利費"}, jobs, 1, 0, Role::Expense},
        {{"6200", "6210"},
         {"検査委託費", "給食委託費", "寝具委託費", "清掃委託費", "医事委託費", "保守委託費"},
         departments,
         1,
         2,
         Role::Expense},
        {{"6300", "6310"},
         {"器機賃借料", "地代家賃", "修繕費", "固定資産税等", "器機保守料"},
         departments,
         1,
         2,
         Role::Expense},
        {{"5100", "5110", "5120"},
         {"医薬品費", "診療材料費", "医療消耗器具備品費", "給食用材料費"},
         kPartners,
         1,
         2,
         Role::Purchase},
        {{"1100"}, {"普通預金", "当座預金", "定期預金"}, kBanks, 1, 0, Role::Deposit},
        {{"2120", "2200"}, {"借入金"}, kBanks, 3, 0, Role::Liability},
    };
}

// Builds the complete chart for a kind and size. The kinds that are neither corporation nor
// medical corporation go to IndividualChart, which tells them apart itself.
Chart ChartFor(CompanyKind kind, BooksSize size, bool medicalReserves = false) {
    Chart c = kind == CompanyKind::Corporation          ? CorporationChart()
              : kind == CompanyKind::MedicalCorporation ? MedicalChart(medicalReserves)
                                                        : IndividualChart(kind);
    // StatementItemCount returns a fixed number for large books without building a chart. It has
    // to stay that way, since for smaller books it calls back into this function.
    if (size == BooksSize::Large) {
        Grow(c,
             kind == CompanyKind::Corporation          ? GeneralPools()
             : kind == CompanyKind::MedicalCorporation ? MedicalPools()
                                                       : IndividualPools(),
             StatementItemCount(kind, size));
    }
    return c;
}

// ---- summary rows --------------------------------------------------------

struct TotalName {
    // The row number is written as ARRAYNUM. An empty minus name means that the row has one name
    // whatever its sign, which FillLedger turns into the MODIFY flag.
    std::int32_t row;
    std::string_view group, plus, minus;
    std::string_view kessanText = {};  // a name chosen for the statements
};

// The summary rows of the general layout: row, group code (the upper bound
// of the codes the row gathers) and names.
// clang-format off
constexpr TotalName kGeneralTotals[] = {
    {1, "1120", "当座資産合計", ""},          {2, "1180", "棚卸資産合計", ""},
    {3, "1280", "その他の流動資産合計", ""},  {4, "1380", "流動資産その他合計", ""},
    {5, "1390", "流動資産合計", "", "流動資産"}, {6, "1580", "有形固定資産合計", "", "有形固定資産"},
    {7, "1680", "無形固定資産合計", ""},      {8, "1780", "投資その他の資産合計", ""},
    {9, "1790", "固定資産合計", "", "固定資産"}, {10, "1880", "繰延資産合計", ""},
    {11, "1900", "資産の部合計", ""},         {12, "2180", "流動負債合計", "", "流動負債"},
    {13, "2280", "固定負債合計", ""},         {14, "2380", "特別法上の準備金合計", ""},
    {15, "2800", "負債の部合計", ""},         {16, "3180", "資本金合計", ""},
    {17, "3210", "資本準備金合計", ""},       {18, "3270", "その他資本剰余金合計", ""},
    {19, "3280", "資本剰余金合計", "", "資本剰余金"}, {20, "3310", "利益準備金合計", ""},
    {21, "3330", "その他利益剰余金合計", ""}, {22, "3380", "利益剰余金合計", "", "利益剰余金"},
    {23, "3480", "株主資本合計", ""},         {24, "3580", "評価・換算差額等合計", ""},
    {25, "3680", "新株予約権合計", ""},       {26, "3800", "純資産の部合計", ""},
    {27, "3900", "負債及び純資産の部合計", ""}, {28, "4800", "売上高合計", ""},
    {29, "5250", "当期製品製造原価", ""},     {30, "5400", "売上原価", ""},
    {31, "5580", "材料費", ""},               {32, "5680", "労務費", ""},
    {33, "5780", "経費", ""},                 {34, "5830", "仕掛品棚卸高増減", ""},
    {35, "5880", "当期製品製造原価", ""},     {36, "5900", "売上総利益", "売上総損失"},
    {37, "6180", "販売費及び一般管理費合計", ""}, {38, "6200", "営業利益", "営業損失"},
    {39, "7180", "営業外収益合計", ""},       {40, "7280", "営業外費用合計", ""},
    {41, "7300", "経常利益", "経常損失"},     {42, "8180", "特別利益合計", ""},
    {43, "8280", "特別損失合計", ""},         {44, "8290", "税引前当期純利益", "税引前当期純損失"},
    {45, "8400", "当期純利益", "当期純損失"}, {46, "5688", "外注費", ""},
};
// clang-format on

// The summary rows of the medical layout, in ascending group order by row
// (the medical computation gathers by them).
// clang-format off
constexpr TotalName kMedicalTotals[] = {
    {1, "1120", "当座資産合計", ""},         {2, "1180", "棚卸資産合計", ""},
    {3, "1280", "その他の流動資産合計", ""}, {4, "1380", "流動資産その他合計", ""},
    {5, "1390", "流動資産合計", ""},         {6, "1580", "有形固定資産合計", ""},
    {7, "1680", "無形固定資産合計", ""},     {8, "1780", "その他の資産合計", ""},
    {9, "1790", "固定資産合計", ""},         {10, "1880", "繰延資産合計", ""},
    {11, "1900", "資産合計", ""},            {12, "2180", "流動負債合計", ""},
    {13, "2280", "固定負債合計", ""},        {14, "2800", "負債合計", ""},
    {15, "3180", "出資金合計", ""},          {16, "3280", "資本剰余金合計", ""},
    {17, "3380", "利益剰余金合計", ""},      {18, "3460", "その他の剰余金合計", ""},
    {19, "3480", "当期純利益", "当期純損失"}, {20, "3485", "当期純利益（再掲）", ""},
    {21, "3490", "剰余金合計", ""},          {22, "3580", "評価・換算差額等合計", ""},
    {23, "3800", "純資産合計", ""},          {24, "3900", "負債純資産合計", ""},
    {25, "4150", "診療収益計", ""},          {26, "4180", "医業収益合計", ""},
    {27, "4250", "介護保険収益計", ""},      {28, "4280", "介護事業収益合計", ""},
    {29, "4350", "附帯事業収益計", ""},      {30, "4380", "附帯事業収益合計", ""},
    {31, "4480", "その他の事業収益合計", ""}, {32, "4800", "事業収益合計", ""},
    {33, "5400", "材料費合計", ""},          {34, "6180", "給与費合計", ""},
    {35, "6280", "委託費合計", ""},          {36, "6380", "設備関係費合計", ""},
    {37, "6480", "研究研修費合計", ""},      {38, "6580", "経費合計", ""},
    {39, "6680", "介護事業費用合計", ""},    {40, "6880", "その他の事業費用合計", ""},
    {41, "6900", "事業費用合計", ""},        {42, "6950", "事業利益", "事業損失"},
    {43, "7180", "事業外収益合計", ""},      {44, "7280", "事業外費用合計", ""},
    {45, "7300", "経常利益", "経常損失"},    {46, "8180", "特別利益合計", ""},
    {47, "8280", "特別損失合計", ""},        {48, "8300", "税引前当期純利益", "税引前当期純損失"},
    {49, "9280", "当期純利益", "当期純損失"}, {50, "9380", "当期末処分利益", "当期末処理損失"},
    {51, "9480", "積立金取崩額合計", ""},    {52, "9580", "利益処分額合計", ""},
    {53, "9600", "次期繰越利益", "次期繰越損失"}, {54, "9700", "当期純利益（法人税等控除前）", ""},
};
// clang-format on

// The medical layout of books with reserves (SampleOptions::medicalReserves):
// rows 17 to 21 as the reserves and the unappropriated profit need them,
// the others as above.
std::vector<TotalName> MedicalReserveTotals() {
    // Works on a copy, because the constant table also serves books without reserves. The
    // replacement codes 3380, 3460, 3470, 3475 and 3480 keep the rows ascending between 3280
    // before them and 3580 after them.
    std::vector<TotalName> rows(std::begin(kMedicalTotals), std::end(kMedicalTotals));
    for (TotalName& row : rows) {
        switch (row.row) {
            case 17: row = {17, "3380", "代替基金合計", ""}; break;
            case 18: row = {18, "3460", "積立金合計", ""}; break;
            case 19: row = {19, "3470", "当期未処分利益", "当期未処理損失"}; break;
            case 20: row = {20, "3475", "当期純利益", "当期純損失"}; break;
            case 21: row = {21, "3480", "利益剰余金合計", ""}; break;
            default: break;
        }
    }
    return rows;
}

// Business kinds of a medical corporation's revenue: the medical layout's
// summary rows cover every kind and the medical bit.
constexpr std::int32_t kMedicalAllKinds = 16 | 8 | 4 | 2 | 1;

// ---- journal ---------------------------------------------------------------

struct Line {
    std::int32_t period = 0;
    TDate date;
    // Indexes into Chart::accounts; the database codes are looked up when the line is written.
    std::size_t dr = 0, cr = 0;
    std::int64_t amount = 0;   // the whole amount, tax included
    std::int64_t tax = 0;      // carried by the taxed side
    std::int32_t taxSide = 0;  // 0 none, 1 debit, 2 credit
    // A view, not a copy: the text must outlive the journal, as the constants from texts do. The
    // two codes below are owned strings because they are put together for each posting.
    std::string_view text;
    std::string scode;
    std::string bcode;
};

// A record beside the journal line, for the statement of changes in equity. MakeJournal writes one
// whenever it posts to an equity account, since the statement is built from these records and not
// from the lines.
struct EquityChange {
    std::int32_t reason;
    std::size_t account;
    std::int64_t amount;  // the change in equity
};

// Holds the posted lines and the balances that result from them, so that the generator can limit a
// payment to what an account holds at that moment. It keeps references to the chart and the Rng,
// and both must outlive it.
class Journal {
public:
    // Copies the openings into both running balances, so the chart's opening balances have to be
    // final by now; a later change to Account::opening would not reach the journal.
    Journal(const Chart& chart, Rng& rng, TDate kishu) : chart_(chart), rng_(rng), kishu_(kishu) {
        balance_.assign(chart.accounts.size(), 0);
        net_.assign(chart.accounts.size(), 0);
        for (std::size_t i = 0; i < chart.accounts.size(); ++i) {
            balance_[i] = chart.accounts[i].opening;
            net_[i] = chart.accounts[i].opening;
            // Accounts of a role stay in chart order, which makes front() the first one declared.
            // MakeJournal relies on that for its main receivable and payable.
            byRole_[chart.accounts[i].role].push_back(i);
        }
        // emplace leaves an existing key alone, so when two accounts share a name, the lookup
        // returns the one that stands earlier in the chart.
        for (std::size_t i = 0; i < chart.accounts.size(); ++i) byName_.emplace(chart.accounts[i].name, i);
    }

    // The accounts of a role (empty when the chart has none).
    const std::vector<std::size_t>& Of(Role role) const {
        // Static, so that the reference returned for a role without accounts stays valid after the
        // call. Loops over a missing role simply do nothing, which is how one generator serves all
        // the charts.
        static const std::vector<std::size_t> none;
        const auto it = byRole_.find(role);
        return it == byRole_.end() ? none : it->second;
    }
    // Throws when the chart has no ordinary deposit; unlike Named, it treats the account as
    // indispensable.
    std::size_t Bank() const { return byName_.at("普通預金"); }
    std::optional<std::size_t> Named(std::string_view name) const {
        const auto it = byName_.find(std::string(name));
        if (it == byName_.end()) return std::nullopt;
        return it->second;
    }
    // Positive means a balance on the account's natural side, for a loan as well as for cash.
    std::int64_t Balance(std::size_t a) const { return balance_[a]; }
    // The balance without the consumption tax inside its lines, as the
    // tax-exclusive view shows it.
    std::int64_t NetBalance(std::size_t a) const { return net_[a]; }
    const Account& Acc(std::size_t a) const { return chart_.accounts[a]; }
    std::size_t Count() const { return chart_.accounts.size(); }

    // Appends one line and updates both accounts. The amount includes the tax, and the tax side is
    // found from the accounts rather than passed in.
    void Post(std::int32_t period, TDate date, std::size_t dr, std::size_t cr, std::int64_t amount,
              std::string_view text, std::string scode = {}, std::string bcode = {}) {
        // Drops postings of nothing without an error. Callers count on this: they cap an amount by
        // a balance and post it without testing whether the cap came out at zero or below.
        if (amount <= 0 || dr == cr) return;
        Line l{period, date, dr, cr, amount, 0, 0, text, std::move(scode), std::move(bcode)};
        const Account& d = chart_.accounts[dr];
        const Account& c = chart_.accounts[cr];
        // A line has room for one tax amount and one side, so two taxed accounts cannot face each
        // other. A new posting rule between, say, a taxed asset and a taxed expense would end
        // here.
        if (d.zei != 0 && c.zei != 0) throw std::logic_error("sample journal: both sides taxed");
        if (d.zei != 0 || c.zei != 0) {
            // Takes the ten percent tax out of a tax-inclusive amount, rounding down: 110,000
            // contains 10,000 and 1,000 contains 90. MakeJournal repeats this formula in its net
            // helper, and the two have to agree.
            l.tax = amount * 10 / 110;
            l.taxSide = d.zei != 0 ? 1 : 2;
        }
        Move(dr, amount, l.taxSide == 1 ? l.tax : 0, true);
        Move(cr, amount, l.taxSide == 2 ? l.tax : 0, false);
        lines.push_back(std::move(l));
    }

    Rng& R() { return rng_; }
    TDate kishu() const { return kishu_; }

    std::vector<Line> lines;
    std::vector<EquityChange> changes;

private:
    void Move(std::size_t a, std::int64_t amount, std::int64_t tax, bool debit) {
        // A movement on the natural side adds, the other side subtracts. Crediting accumulated
        // depreciation, which is not debit-natured, compares false with false and gives +1; paying
        // off a loan compares false with true and gives -1.
        const std::int64_t sign = chart_.accounts[a].DebitNatured() == debit ? 1 : -1;
        balance_[a] += sign * amount;
        // The tax removed here is not added to a provisional tax account. The net balances serve
        // to add up the profit, where those accounts take no part.
        net_[a] += sign * (amount - tax);
    }

    const Chart& chart_;
    Rng& rng_;
    TDate kishu_;
    std::vector<std::int64_t> balance_;
    std::vector<std::int64_t> net_;
    std::map<Role, std::vector<std::size_t>> byRole_;
    std::map<std::string, std::size_t> byName_;
};

TDate AddMonths(TDate d, std::int32_t months, unsigned day) {
    // Works with months counted from zero so that division yields the years. Starting in April, 9
    // months on gives 3 + 9 = 12, which is January of the next year. The day is used as given and
    // must exist in the resulting month, hence the callers' 1 and 1 to 28.
    const std::int32_t m = static_cast<std::int32_t>(d.Month()) - 1 + months;
    return TDate(d.Year() + m / 12, static_cast<unsigned>(m % 12 + 1), day);
}

TDate MonthEnd(TDate kishu, std::int32_t ordinal) {
    // Goes to the first day of the month after and steps back one day, so month lengths and leap
    // years need no table. For a year starting in April, ordinal 1 yields 30 April.
    const TDate next = AddMonths(kishu, ordinal, 1);
    return TDate::FromSerial(next.Serial() - 1);
}

// Draws the opening balance in the account's own nature. Roles without a case, among them the
// provisional taxes and the retained earnings, start at zero and use up no random number.
std::int64_t OpeningOf(const Account& a, Rng& r) {
    switch (a.role) {
        case Role::Cash: return r.Between(100'000, 500'000);
        case Role::Deposit: return r.Between(2'000'000, 9'000'000);
        case Role::Receivable: return r.Between(3'000'000, 9'000'000);
        // The least amount of notes, 1,000,000, equals the highest discounted and endorsed amounts
        // together, 600,000 and 400,000. The year therefore never opens with more notes passed on
        // than held.
        case Role::NotesReceivable: return r.Between(1'000'000, 3'000'000);
        case Role::NotesDiscounted: return r.Between(200'000, 600'000);
        case Role::NotesEndorsed: return r.Between(100'000, 400'000);
        case Role::Asset: return r.Between(500'000, 12'000'000);
        case Role::Stock: return r.Between(1'000'000, 5'000'000);
        case Role::Contra:
            return a.charge == "減価償却費" ? r.Between(8'000'000, 15'000'000) : r.Between(100'000, 300'000);
        case Role::TaxPayable: return r.Between(300'000, 900'000);
        case Role::Payable: return r.Between(2'000'000, 6'000'000);
        case Role::Liability: return r.Between(500'000, 15'000'000);
        case Role::Provision: return r.Between(1'000'000, 4'000'000);
        case Role::CorpTaxPayable: return r.Between(800'000, 2'000'000);
        case Role::Equity: return r.Between(1'000'000, 10'000'000);
        case Role::Passive:
            // The bank carries the business; land and the rest of the passive
            // balance-sheet accounts hold what they held.
            if (a.name == "普通預金") return r.Between(30'000'000, 40'000'000);
            if (a.name == "土地") return r.Between(20'000'000, 40'000'000);
            // Sundry and dividends payable start empty: the first is a pass-through account, and
            // the second is filled and paid within the year by the dividend postings.
            return a.Bs() && a.group != "9900" && a.name != "未払配当金" ? r.Between(100'000, 2'000'000) : 0;
        default: return 0;
    }
}

// The months of the year, the quarterly adjustments within it and the
// closing, with their dates.
struct Calendar {
    std::vector<std::pair<std::int32_t, std::int32_t>> months;  // (period, month ordinal)
    std::vector<std::pair<std::int32_t, std::int32_t>> adjustments;
    std::int32_t closing = 16;
};

// Puts an adjustment period directly after each third month except the last month, whose
// adjustment belongs to the closing. Twelve months give adjustments after months 3, 6 and 9; a
// year of seven months gives them after 3 and 6.
Calendar CalendarOf(std::int32_t fiscalMonths) {
    Calendar c;
    for (std::int32_t m = 1; m <= fiscalMonths; ++m) {
        c.months.push_back({PeriodOfMonthOrdinal(m), m});
        if (m % 3 == 0 && m < fiscalMonths) c.adjustments.push_back({PeriodOfMonthOrdinal(m) + 1, m});
    }
    c.closing = ClosingPeriod(fiscalMonths);
    return c;
}

// Posts the year in three passes: the months, then the quarterly adjustments, then the closing.
// The lines are thus not in date order, and balances read during the months do not yet contain the
// adjustments. Within a month the order counts as well, since collections and payments take shares
// of balances that sales and purchases have just built up.
void MakeJournal(Journal& j, CompanyKind kind, BooksSize size, std::int32_t fiscalMonths,
                 const std::vector<std::string>& facilities) {
    Rng& r = j.R();
    const std::size_t bank = j.Bank();
    const std::optional<std::size_t> sundry = j.Named(t::kSundry);
    const std::int32_t perMonth = size == BooksSize::Large ? 2 : 1;
    const bool corporation = kind == CompanyKind::Corporation;
    const bool medical = kind == CompanyKind::MedicalCorporation;
    const Calendar cal = CalendarOf(fiscalMonths);
    // Returns nothing for a role the chart lacks and draws no number in that case; the callers
    // fall back to the main account.
    const auto pick = [&](Role role) -> std::optional<std::size_t> {
        const auto& v = j.Of(role);
        if (v.empty()) return std::nullopt;
        return v[static_cast<std::size_t>(r.Between(0, static_cast<std::int64_t>(v.size()) - 1))];
    };
    const auto facility = [&]() -> std::string {
        if (facilities.empty()) return {};
        return facilities[static_cast<std::size_t>(r.Between(0, static_cast<std::int64_t>(facilities.size()) - 1))];
    };
    const auto department = [&]() -> std::string {
        if (!corporation) return {};
        return r.Between(0, 1) == 0 ? "001" : "002";
    };
    const auto dayIn = [&](std::int32_t month) {
        // Days stop at 28 so that the date exists in every month, February included.
        return AddMonths(j.kishu(), month - 1, static_cast<unsigned>(r.Between(1, 28)));
    };
    const std::size_t receivable = j.Of(Role::Receivable).empty() ? bank : j.Of(Role::Receivable).front();
    const std::size_t payable = j.Of(Role::Payable).empty() ? bank : j.Of(Role::Payable).front();
    // What a line costs or earns without its consumption tax.
    const auto net = [&](std::size_t a, std::int64_t amount) {
        return j.Acc(a).zei != 0 ? amount - amount * 10 / 110 : amount;
    };
    // The business prices its sales at a markup over what it spends, the
    // depreciation and provisions of the year included, so that it earns a
    // few percent of its sales before taxes.
    const std::int64_t markupPerMille = 1'050 + r.Between(0, 60);
    std::int64_t chargedAccounts = 0;
    for (const Role role : {Role::Contra, Role::Provision})
        for (std::size_t a : j.Of(role)) chargedAccounts += j.Named(j.Acc(a).charge) ? 1 : 0;
    // An adjustment part averages 550,000 / 4 = 137,500 per account, and the closing counts as two
    // parts. Four charged accounts in a twelve-month year with three adjustments give 4 * 137,500
    // * 5 / 12 = 229,166 a month. If the range or the divisor in the charge helper changes, this
    // estimate must follow.
    const std::int64_t chargesPerMonth =
        chargedAccounts * 137'500 * static_cast<std::int64_t>(cal.adjustments.size() + 2) / fiscalMonths;
    // Borrowed when the bank runs low at a month's end.
    const std::optional<std::size_t> credit = [&]() -> std::optional<std::size_t> {
        if (const auto a = j.Named("短期借入金")) return a;
        if (const auto a = j.Named("借入金")) return a;
        return std::nullopt;
    }();
    // Read before the months begin, because the second month pays the opening tax off and would
    // leave nothing to halve. The result is rounded down to hundreds: 345,670 gives 172,800.
    const std::int64_t interimConsumptionTax = [&] {
        const auto due = j.Of(Role::TaxPayable);
        return due.empty() ? 0 : j.Balance(due.front()) / 2 / 100 * 100;
    }();

    for (const auto& [period, month] : cal.months) {
        for (std::int32_t n = 0; n < perMonth; ++n) {
            // Starts from the share of the year-end charges that falls on this round, so that the
            // sales also cover depreciation and provisions that are not posted until later.
            std::int64_t costs = chargesPerMonth / perMonth;
            for (std::size_t a : j.Of(Role::Purchase)) {
                const std::int64_t amount = r.Between(300'000, 1'200'000);
                costs += net(a, amount);
                j.Post(period, dayIn(month), a, pick(Role::Payable).value_or(payable), amount, t::kTextPurchase,
                       facility(), department());
            }
            std::size_t k = 0;
            for (std::size_t a : j.Of(Role::Expense)) {
                const std::int64_t amount = r.Between(20'000, 400'000);
                costs += net(a, amount);
                const TDate d = dayIn(month);
                // Every fifth expense comes through a compound entry.
                if (sundry && (k++ % 5) == 0) {
                    // Both lines carry the same date and amount, so the sundry account returns to
                    // zero. The tax, the facility and the department go with the first line, where
                    // the expense is.
                    j.Post(period, d, a, *sundry, amount, t::kTextCompound, facility(), department());
                    j.Post(period, d, *sundry, bank, amount, t::kTextCompound);
                } else {
                    j.Post(period, d, a, bank, amount, t::kTextPayment, facility(), department());
                }
            }
            const auto& sales = j.Of(Role::Sales);
            std::vector<std::int64_t> weights;
            std::int64_t weightSum = 0;
            // emplace_back returns the new element, so drawing a weight and adding it to the sum
            // is one step. Weights are at least 50, and the sum can be zero only when there are no
            // sales accounts and the division below is not reached.
            for (std::size_t i = 0; i < sales.size(); ++i) weightSum += weights.emplace_back(r.Between(50, 150));
            // Costs of 10,000,000 with a markup of 1,080 and a variation of -5 give sales of
            // 10,750,000 before tax.
            const std::int64_t earned = costs * (markupPerMille + r.Between(-15, 15)) / 1'000;
            for (std::size_t i = 0; i < sales.size(); ++i) {
                const std::size_t a = sales[i];
                const std::int64_t share = earned * weights[i] / weightSum;
                // The share is net, while Post expects the tax inside the amount: a taxed share of
                // 100,000 is posted as 110,000, from which Post takes 10,000 out again. Untaxed
                // revenue goes in as it is.
                j.Post(period, dayIn(month), pick(Role::Receivable).value_or(receivable), a,
                       j.Acc(a).zei != 0 ? share * 110 / 100 : share, t::kTextSales,
                       medical ? facility() : std::string());
            }
            for (std::size_t a : j.Of(Role::Drawings))
                j.Post(period, dayIn(month), a, bank, r.Between(150'000, 300'000), t::kTextPayment);
            for (std::size_t a : j.Of(Role::Contributions))
                j.Post(period, dayIn(month), bank, a, r.Between(30'000, 120'000), t::kTextReceipt);
        }
        for (std::size_t a : j.Of(Role::SalesReturn))
            j.Post(period, dayIn(month), a, receivable, std::min(r.Between(10'000, 60'000), j.Balance(receivable)),
                   t::kTextSales);
        for (std::size_t a : j.Of(Role::PurchaseReturn))
            j.Post(period, dayIn(month), payable, a, std::min(r.Between(5'000, 40'000), j.Balance(payable)),
                   t::kTextPurchase);
        for (std::size_t a : j.Of(Role::Income))
            j.Post(period, dayIn(month), bank, a, r.Between(2'000, 80'000), t::kTextReceipt);
        for (std::size_t a : j.Of(Role::Cash))
            j.Post(period, dayIn(month), a, bank, r.Between(50'000, 200'000), t::kTextTransfer);
        // Money moves between the bank and the other deposits both ways, never
        // more than a deposit holds.
        for (std::size_t a : j.Of(Role::Deposit)) {
            // Paying in comes first, so the withdrawal is capped by a balance that already
            // includes it.
            j.Post(period, dayIn(month), a, bank, r.Between(100'000, 500'000), t::kTextTransfer);
            j.Post(period, dayIn(month), bank, a, std::min(r.Between(80'000, 500'000), j.Balance(a)), t::kTextTransfer);
        }
        // Assets are bought now and then and partly recovered.
        for (std::size_t a : j.Of(Role::Asset)) {
            if (r.Between(0, 3) == 0)
                j.Post(period, dayIn(month), a, bank, r.Between(50'000, 800'000), t::kTextPayment);
            // In even months at most a quarter of the asset comes back, so repeated recoveries
            // shrink the balance but do not empty it.
            if (month % 2 == 0)
                j.Post(period, dayIn(month), bank, a, std::min(r.Between(10'000, 200'000), j.Balance(a) / 4),
                       t::kTextReceipt);
        }
        for (std::size_t a : j.Of(Role::Liability)) {
            // Borrowing comes before repayment, and the repayment is capped by what is then owed,
            // so a liability does not turn into a claim.
            j.Post(period, dayIn(month), bank, a, r.Between(50'000, 600'000), t::kTextReceipt);
            j.Post(period, dayIn(month), a, bank, std::min(r.Between(30'000, 600'000), j.Balance(a)), t::kTextPayment);
        }
        for (std::size_t a : j.Of(Role::Receivable))
            j.Post(period, dayIn(month), bank, a, j.Balance(a) * 8 / 10, t::kTextReceipt);
        // Notes received against receivables are discounted, passed on to
        // suppliers or held to maturity; the discounted and endorsed ones
        // leave the notes when they fall due, so both stay within the notes
        // held.
        for (std::size_t a : j.Of(Role::NotesReceivable)) {
            // A twentieth of what the collection just above left open becomes notes. Moving this
            // ahead of the collection would make the notes about five times as large.
            j.Post(period, dayIn(month), a, receivable, j.Balance(receivable) / 20, t::kTextTransfer);
            // Evaluated afresh at each use, because every posting below changes one of the
            // balances it reads. It gives the notes neither discounted nor endorsed, and never
            // less than zero.
            const auto held = [&] {
                std::int64_t free = j.Balance(a);
                for (const Role role : {Role::NotesDiscounted, Role::NotesEndorsed})
                    for (std::size_t x : j.Of(role)) free -= j.Balance(x);
                return std::max<std::int64_t>(free, 0);
            };
            for (std::size_t d : j.Of(Role::NotesDiscounted)) {
                j.Post(period, dayIn(month), bank, d, held() / 4, t::kTextReceipt);
                // Half of the discounted notes fall due: both the discounted amount and the notes
                // go down by the same sum, so what is held stays unchanged. The endorsed notes
                // below work in the same way.
                j.Post(period, dayIn(month), d, a, j.Balance(d) / 2, t::kTextTransfer);
            }
            for (std::size_t e : j.Of(Role::NotesEndorsed)) {
                // Passing notes on pays a supplier, so the amount is limited both by the notes
                // still held and by a quarter of the payable, whichever is less, besides the
                // random amount.
                j.Post(period, dayIn(month), payable, e,
                       std::min({r.Between(100'000, 300'000), held() / 3, j.Balance(payable) / 4}), t::kTextTransfer);
                j.Post(period, dayIn(month), e, a, j.Balance(e) / 2, t::kTextTransfer);
            }
            j.Post(period, dayIn(month), bank, a, held() / 3, t::kTextReceipt);
        }
        for (std::size_t a : j.Of(Role::Payable))
            j.Post(period, dayIn(month), a, bank, j.Balance(a) * 8 / 10, t::kTextPayment);
        // Last year's corporate and consumption taxes are paid in full. Nothing has been credited
        // to these accounts since the opening, so the balance is exactly what last year left.
        if (month == 2) {
            for (std::size_t a : j.Of(Role::CorpTaxPayable))
                j.Post(period, dayIn(month), a, bank, j.Balance(a), t::kTextPayment);
            for (std::size_t a : j.Of(Role::TaxPayable))
                j.Post(period, dayIn(month), a, bank, j.Balance(a), t::kTextPayment);
        }
        // The interim consumption tax, half of last year's, stays with the
        // tax paid until the return is made after the year.
        if (month == 8)
            for (std::size_t a : j.Of(Role::TaxPaid))
                j.Post(period, dayIn(month), a, bank, interimConsumptionTax, t::kTextPayment);
        if (month == 6 || month == 12) {
            for (std::size_t a : j.Of(Role::Provision))
                j.Post(period, dayIn(month), a, bank, j.Balance(a) / 2, t::kTextPayment);
        }
        // The shareholders' meeting after the year-end, in the third month.
        if (corporation && month == std::min(3, fiscalMonths)) {
            const auto retained = j.Named(t::kRetainedEarnings);
            const auto dividendDue = j.Named("未払配当金");
            const auto legal = j.Named("利益準備金");
            const auto general = j.Named("別途積立金");
            const std::int64_t dividend = 1'000'000 + r.Between(0, 10) * 100'000;
            // The dividend passes through the payable account and is paid at once, which leaves
            // that account at zero. The lookups are dereferenced unchecked because the
            // corporation's chart always has these accounts.
            j.Post(period, dayIn(month), *retained, *dividendDue, dividend, t::kTextDividend);
            j.changes.push_back({2, *retained, -dividend});
            j.Post(period, dayIn(month), *dividendDue, bank, dividend, t::kTextPayment);
            // A tenth of the dividend goes to the legal reserve: 1,300,000 moves 130,000. This and
            // the transfer to the general reserve stay within equity, so each is recorded twice
            // with opposite signs and adds nothing to the total.
            j.Post(period, dayIn(month), *retained, *legal, dividend / 10, t::kTextTransfer);
            j.changes.push_back({6, *retained, -(dividend / 10)});
            j.changes.push_back({6, *legal, dividend / 10});
            j.Post(period, dayIn(month), *retained, *general, 500'000, t::kTextTransfer);
            j.changes.push_back({7, *retained, -500'000});
            j.changes.push_back({7, *general, 500'000});
        }
        if (corporation && month == std::min(7, fiscalMonths)) {
            // The same amount goes once to capital and once to the capital reserve, so the bank
            // receives 4,000,000 and each account gets its own change record under reason 1.
            const std::int64_t shares = 2'000'000;
            j.Post(period, dayIn(month), bank, *j.Named(t::kCapital), shares, t::kTextReceipt);
            j.changes.push_back({1, *j.Named(t::kCapital), shares});
            j.Post(period, dayIn(month), bank, *j.Named("資本準備金"), shares, t::kTextReceipt);
            j.changes.push_back({1, *j.Named("資本準備金"), shares});
            j.Post(period, dayIn(month), bank, *j.Named("新株予約権"), 300'000, t::kTextReceipt);
            j.changes.push_back({9, *j.Named("新株予約権"), 300'000});
        }
        if (corporation && month == std::min(9, fiscalMonths)) {
            const std::int64_t bought = 400'000;
            j.Post(period, dayIn(month), *j.Named("自己株式"), bank, bought, t::kTextPayment);
            // In the account's own direction, as every change record: the
            // treasury shares grow.
            j.changes.push_back({3, *j.Named("自己株式"), bought});
        }
        if (credit && j.Balance(bank) < 3'000'000) {
            // Rounds the shortfall up past the next million, so the bank ends at or above
            // 3,000,000. A balance of 1,400,000 is short by 1,600,000, borrows 2,000,000 and ends
            // at 3,400,000. The bank may run lower within the month, since the test comes after
            // the month's other postings.
            const std::int64_t loan = (3'000'000 - j.Balance(bank)) / 1'000'000 * 1'000'000 + 1'000'000;
            j.Post(period, MonthEnd(j.kishu(), month), bank, *credit, loan, t::kTextReceipt);
        }
    }

    // Depreciation, allowances and provisions at each quarter's adjustment
    // and at the closing; the closing also swaps the stock, settles the
    // consumption tax and charges the corporate taxes.
    const auto charge = [&](std::int32_t period, TDate date, std::int64_t parts) {
        for (const Role role : {Role::Contra, Role::Provision}) {
            for (std::size_t a : j.Of(role)) {
                const auto expense = j.Named(j.Acc(a).charge);
                if (!expense) continue;
                // parts is the weight of the period in quarters: 1 at an adjustment and 2 at the
                // closing, so a draw of 600,000 becomes 150,000 or 300,000.
                j.Post(period, date, *expense, a, r.Between(200'000, 900'000) * parts / 4, t::kTextAdjustment,
                       facility(), department());
            }
        }
        for (std::size_t a : j.Of(Role::Expense)) {
            // About one in four untaxed expenses gets an accrual. The tax test stands first, so
            // taxed expenses use up no random number.
            if (j.Acc(a).zei != 0 || r.Between(0, 3) != 0) continue;
            if (const auto accrued = j.Named("未払費用"))
                j.Post(period, date, a, *accrued, r.Between(10'000, 90'000), t::kTextAdjustment, facility(),
                       department());
        }
    };
    for (const auto& [period, month] : cal.adjustments) charge(period, MonthEnd(j.kishu(), month), 1);

    const std::int32_t closing = cal.closing;
    const TDate end = MonthEnd(j.kishu(), fiscalMonths);
    charge(closing, end, 2);
    for (std::size_t s : j.Of(Role::Stock)) {
        const std::int32_t kindOfStock = j.Acc(s).stock;
        // The stock at the year's end lies near the stock it began with.
        const std::int64_t counted = j.Balance(s) * r.Between(900, 1'100) / 1'000;
        for (std::size_t o : j.Of(Role::OpeningStock))
            if (j.Acc(o).stock == kindOfStock) j.Post(closing, end, o, s, j.Balance(s), t::kTextInventory);
        for (std::size_t c : j.Of(Role::ClosingStock))
            if (j.Acc(c).stock == kindOfStock) j.Post(closing, end, s, c, counted, t::kTextInventory);
    }
    if (corporation) {
        if (const auto valuation = j.Named("その他有価証券評価差額金")) {
            const std::int64_t gain = r.Between(50'000, 400'000);
            j.Post(closing, end, *j.Named("投資有価証券"), *valuation, gain, t::kTextAdjustment);
            j.changes.push_back({8, *valuation, gain});
        }
    }
    // The consumption tax of the year is left in the provisional accounts:
    // it is settled with the return after the year, so both accounts keep
    // their own side in either tax view.
    //
    // The corporate taxes follow the profit before them, in the tax-exclusive
    // view; a loss still pays the flat per-capita part.
    for (std::size_t a : j.Of(Role::CorporateTax)) {
        // Adds up the profit from the net balances, so it must run after the adjustments, the
        // stock swap and the other closing entries. The tax account itself is still zero here, and
        // the deferred tax follows afterwards, so neither affects its own basis.
        std::int64_t profit = 0;
        for (std::size_t i = 0; i < j.Count(); ++i) {
            const Account& acc = j.Acc(i);
            if (acc.Bs() || acc.group == "9900") continue;
            profit += acc.DebitNatured() ? -j.NetBalance(i) : j.NetBalance(i);
        }
        // Thirty percent, rounded down to hundreds: a profit of 5,432,100 gives 1,629,630 and then
        // 1,629,600. A loss gives a negative figure, which the minimum replaces with 70,000.
        const std::int64_t taxes = std::max<std::int64_t>(profit * 30 / 100 / 100 * 100, 70'000);
        if (const auto due = j.Of(Role::CorpTaxPayable); !due.empty())
            j.Post(closing, end, a, due.front(), taxes, t::kTextCorporateTax);
    }
    for (std::size_t a : j.Of(Role::TaxAdjustment)) {
        if (const auto deferred = j.Named("繰延税金資産"))
            j.Post(closing, end, *deferred, a, r.Between(10'000, 60'000), t::kTextCorporateTax);
    }
}

struct Facility {
    std::string_view scode, name;
    // A single bit out of kMedicalAllKinds, written to the facility's MB_JIGYOU column.
    std::int32_t kind;
};

// A hospital, a care facility and a clinic: three business kinds, so the
// revenue rows of the fourth kind stay hidden.
// clang-format off
constexpr Facility kFacilities[] = {
    {"001", "サンプル病院", 8},
    {"002", "介護老人保健施設サンプル苑", 4},
    {"003", "サンプル健診クリニック", 1},
};
// clang-format on

struct Totals {
    // The debit and credit sums exclude tax, which is added up beside them, so the two fields of a
    // side together give the tax-inclusive movement.
    std::int64_t dr = 0, drTax = 0, cr = 0, crTax = 0;
};

}  // namespace

TDate FiscalYearEnd(TDate kishu, std::int32_t months) { return MonthEnd(kishu, months); }

std::int32_t StatementItemCount(CompanyKind kind, BooksSize size) {
    if (size == BooksSize::None) return 0;
    // Fixed sizes that Grow has to hit exactly; a change here needs pools with enough names and
    // places behind it. They are returned before any chart is built because ChartFor itself asks
    // for them when the books are large.
    if (size == BooksSize::Large) return kind == CompanyKind::MedicalCorporation ? 638 : 449;
    const Chart c = ChartFor(kind, size);
    std::int32_t n = 0;
    for (const Entry& e : c.entries) n += e.group != "9900" ? 1 : 0;
    return n;
}

// Builds the books in memory first and writes them afterwards, so an inconsistent chart or posting
// throws before the first insert. The rows go into the caller's transaction, and no commit is made
// here.
void FillLedger(fb::TIBDatabase& db, fb::TIBTransaction& tr, CompanyKind kind, const SampleOptions& options) {
    // Mixing the kind into the seed gives each kind of company its own sequence under the same
    // seed. The product may wrap around, which is well defined for unsigned numbers.
    Rng rng(options.seed * 0x100000001B3ULL + static_cast<std::uint64_t>(kind));
    Chart chart = ChartFor(kind, options.books, options.medicalReserves);
    const bool medical = kind == CompanyKind::MedicalCorporation;

    // Opening balances; the retained earnings (or the owner's capital) take
    // what makes them balance.
    std::int64_t difference = 0;
    std::size_t retained = chart.accounts.size();
    for (std::size_t i = 0; i < chart.accounts.size(); ++i) {
        Account& a = chart.accounts[i];
        if (a.role == Role::Retained) retained = i;
        a.opening = a.Bs() ? OpeningOf(a, rng) : 0;
        // Adds up debits less credits. The Retained account has an opening of zero at this point,
        // so the sum is exactly what it has to take on the credit side.
        difference += a.DebitNatured() ? a.opening : -a.opening;
    }
    if (retained == chart.accounts.size()) throw std::logic_error("sample chart: no retained earnings");
    // A large chart's many loans can outweigh its assets; the bank then holds
    // more, so that the business does not open the year insolvent.
    constexpr std::int64_t kLeastRetained = 10'000'000;
    // The bank and the retained earnings rise by the same amount, which keeps the opening in
    // balance. With a difference of 4,000,000, the bank gets 6,000,000 more and the retained
    // earnings open at 10,000,000.
    if (difference < kLeastRetained) {
        for (Account& a : chart.accounts)
            if (a.name == "普通預金") a.opening += kLeastRetained - difference;
        difference = kLeastRetained;
    }
    chart.accounts[retained].opening = difference;

    std::vector<std::string> facilities;
    if (medical)
        for (const Facility& f : kFacilities) facilities.emplace_back(f.scode);
    const TDate kishu = ProfileOf(kind, options).kishu;
    Journal journal(chart, rng, kishu);
    MakeJournal(journal, kind, options.books, options.fiscalMonths, facilities);

    // Months before data entry began are kept as balance movements.
    const std::int32_t lastBeforeEntry = PeriodOfMonthOrdinal(options.kaisiNo) - 1;
    const std::size_t n = chart.accounts.size();
    // One map per account, keyed by period, so rows are written in period order and only for
    // periods in which the account moved.
    std::vector<std::map<std::int32_t, Totals>> ms(n);
    std::vector<std::map<std::int32_t, std::int64_t>> pz(n);
    std::optional<std::size_t> taxReceived, taxPaid;
    for (std::size_t i = 0; i < n; ++i) {
        if (chart.accounts[i].role == Role::TaxReceived) taxReceived = i;
        if (chart.accounts[i].role == Role::TaxPaid) taxPaid = i;
    }
    // Turns an amount on a given side into a signed change in the account's own nature, the same
    // rule as Journal::Move.
    const auto natural = [&](std::size_t a, std::int64_t amount, bool debit) {
        return chart.accounts[a].DebitNatured() == debit ? amount : -amount;
    };
    for (const Line& l : journal.lines) {
        if (l.period > lastBeforeEntry) {
            Totals& d = ms[l.dr][l.period];
            Totals& c = ms[l.cr][l.period];
            d.dr += l.amount - (l.taxSide == 1 ? l.tax : 0);
            d.drTax += l.taxSide == 1 ? l.tax : 0;
            c.cr += l.amount - (l.taxSide == 2 ? l.tax : 0);
            c.crTax += l.taxSide == 2 ? l.tax : 0;
            continue;
        }
        // The balances entered for those months are tax-exclusive: the tax
        // sits in the provisional account.
        std::int64_t drAmount = l.amount, crAmount = l.amount;
        // A purchase of 110,000 from before data entry becomes 100,000 on the purchase, 10,000 on
        // the tax paid and 110,000 on the payable. A sales return has its tax on the debit side
        // and therefore lowers the tax received. Without a provisional account the amount stays
        // whole, so the entry balances either way.
        if (l.taxSide != 0) {
            const std::size_t taxed = l.taxSide == 1 ? l.dr : l.cr;
            const std::optional<std::size_t> provisional = chart.accounts[taxed].zei == 1 ? taxReceived : taxPaid;
            if (provisional) {
                (l.taxSide == 1 ? drAmount : crAmount) -= l.tax;
                pz[*provisional][l.period] += natural(*provisional, l.tax, l.taxSide == 1);
            }
        }
        pz[l.dr][l.period] += natural(l.dr, drAmount, true);
        pz[l.cr][l.period] += natural(l.cr, crAmount, false);
    }

    Insert entry(db, tr, "INSERT INTO EXTERKS (REC, KGROUP, SUBREC, KNAME1) VALUES (:REC, :KGROUP, :SUBREC, :KNAME1)");
    for (const Entry& e : chart.entries) {
        entry["REC"].AsInteger(e.rec);
        entry["KGROUP"].AsString(e.group);
        entry["SUBREC"].AsInteger(e.subrec);
        entry["KNAME1"].AsString(e.kname1);
        entry.Run();
    }
    Insert account(db, tr,
                   "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, EXT1_KS, USE, GROUPM1, GROUPM2, GROUPM3, BPFLG, "
                   "DAC, ZEIKUBUN) VALUES (:KCODE, :USERCODE, :KNAME, :EXT1_KS, 1, :G, :G, :G, :BPFLG, :DAC, :ZEI)");
    Insert fixed(db, tr, "INSERT INTO ACCDEF2 (KNAME, KCODE, USERCODE) VALUES (:KNAME, :KCODE, :USERCODE)");
    Insert sz(db, tr, "INSERT INTO KAMOKU_SZ (KCODE, KAISIZAN, KISHU0) VALUES (:KCODE, :KAISIZAN, :KISHU0)");
    Insert msRow(db, tr,
                 "INSERT INTO KAMOKU_MS (KCODE, MNUM, KARI_KINGAKU, KARI_ZEIGAKU, KASI_KINGAKU, KASI_ZEIGAKU) "
                 "VALUES (:KCODE, :MNUM, :KARI_KINGAKU, :KARI_ZEIGAKU, :KASI_KINGAKU, :KASI_ZEIGAKU)");
    Insert pzRow(db, tr, "INSERT INTO KAMOKU_PZ (KCODE, MNUM, NUKIZAN, ZEIGAKU) VALUES (:KCODE, :MNUM, :NUKIZAN, 0)");
    for (std::size_t i = 0; i < n; ++i) {
        const Account& a = chart.accounts[i];
        account["KCODE"].AsString(a.kcode);
        account["USERCODE"].AsString(a.usercode);
        account["KNAME"].AsString(a.name);
        // Stores the REC of the print entry, which links the account to its EXTERKS row; the index
        // itself means nothing in the database.
        account["EXT1_KS"].AsInteger(chart.entries[a.entry].rec);
        account["G"].AsString(a.group);
        account["BPFLG"].AsString(a.group == "9900" ? "" : a.Bs() ? "B" : "P");
        account["DAC"].AsInteger(a.dac);
        account["ZEI"].AsInteger(a.zei);
        account.Run();
        if (!a.fixed.empty()) {
            fixed["KNAME"].AsString(a.fixed);
            fixed["KCODE"].AsString(a.kcode);
            fixed["USERCODE"].AsString(a.usercode);
            fixed.Run();
        }
        std::int64_t beforeEntry = 0;
        for (const auto& [period, movement] : pz[i]) {
            // The rows hold the movement of each period, while this running sum is needed once,
            // for the balance at the start of data entry below.
            beforeEntry += movement;
            pzRow["KCODE"].AsString(a.kcode);
            pzRow["MNUM"].AsInteger(period);
            pzRow["NUKIZAN"].AsCurrency(Currency::FromUnits(movement));
            pzRow.Run();
        }
        sz["KCODE"].AsString(a.kcode);
        // Two balances are kept: KAISIZAN where data entry starts and KISHU0 at the start of the
        // year. With an opening of 5,000,000 and earlier movements of 800,000 they are 5,800,000
        // and 5,000,000; without earlier months they are equal.
        sz["KAISIZAN"].AsCurrency(Currency::FromUnits(a.opening + beforeEntry));
        sz["KISHU0"].AsCurrency(Currency::FromUnits(a.opening));
        sz.Run();
        for (const auto& [period, totals] : ms[i]) {
            msRow["KCODE"].AsString(a.kcode);
            msRow["MNUM"].AsInteger(period);
            msRow["KARI_KINGAKU"].AsCurrency(Currency::FromUnits(totals.dr));
            msRow["KARI_ZEIGAKU"].AsCurrency(Currency::FromUnits(totals.drTax));
            msRow["KASI_KINGAKU"].AsCurrency(Currency::FromUnits(totals.cr));
            msRow["KASI_ZEIGAKU"].AsCurrency(Currency::FromUnits(totals.crTax));
            msRow.Run();
        }
    }

    Insert line(db, tr,
                "INSERT INTO SIWAKE (REC, DENDATE, MNUM, DENNO, KARI_KCODE, KASI_KCODE, KINGAKU, ZEIGAKU, TEKIYOU, "
                "BCODE, SCODE, ZEISIDE, UPDFLG) VALUES (:REC, :DENDATE, :MNUM, :DENNO, :KARI_KCODE, :KASI_KCODE, "
                ":KINGAKU, :ZEIGAKU, :TEKIYOU, :BCODE, :SCODE, :ZEISIDE, 0)");
    std::int32_t rec = 0;
    for (const Line& l : journal.lines) {
        // Earlier lines are already contained in KAMOKU_PZ and KAISIZAN, so writing them here too
        // would count them twice. They are skipped before the counter moves, which keeps REC and
        // DENNO without gaps.
        if (l.period <= lastBeforeEntry) continue;
        ++rec;
        line["REC"].AsInteger(rec);
        line["DENDATE"].AsDate(l.date);
        line["MNUM"].AsInteger(l.period);
        line["DENNO"].AsInteger(rec);
        line["KARI_KCODE"].AsString(chart.accounts[l.dr].kcode);
        line["KASI_KCODE"].AsString(chart.accounts[l.cr].kcode);
        // The journal row keeps the tax-inclusive amount with the tax beside it, unlike KAMOKU_MS,
        // whose amounts exclude the tax.
        line["KINGAKU"].AsCurrency(Currency::FromUnits(l.amount));
        line["ZEIGAKU"].AsCurrency(Currency::FromUnits(l.tax));
        line["TEKIYOU"].AsString(l.text);
        line["BCODE"].AsString(l.bcode);
        line["SCODE"].AsString(l.scode);
        line["ZEISIDE"].AsInteger(l.taxSide);
        line.Run();
    }

    Insert total(db, tr,
                 "INSERT INTO ACCTOTALNAME (KGROUP, MB_JIGYOU, ARRAYNUM, PLUSNAME, MINUSNAME, MODIFY, KESSAN_USE, "
                 "KESSAN_TEXT, KESKUBUN) VALUES (:KGROUP, :MB_JIGYOU, :ARRAYNUM, :PLUSNAME, :MINUSNAME, :MODIFY, "
                 ":KESSAN_USE, :KESSAN_TEXT, 0)");
    // Generic in the rows so that it accepts both the constant arrays and the vector built for
    // books with reserves.
    const auto writeTotals = [&](const auto& rows, std::int32_t kinds) {
        for (const TotalName& row : rows) {
            total["KGROUP"].AsString(row.group);
            total["MB_JIGYOU"].AsInteger(kinds);
            total["ARRAYNUM"].AsInteger(row.row);
            total["PLUSNAME"].AsString(row.plus);
            // A row without a separate name for losses repeats its plus name and gets MODIFY 0; a
            // pair such as operating profit and operating loss gets MODIFY 1.
            total["MINUSNAME"].AsString(row.minus.empty() ? row.plus : row.minus);
            total["MODIFY"].AsInteger(row.minus.empty() ? 0 : 1);
            total["KESSAN_USE"].AsInteger(row.kessanText.empty() ? 0 : 1);
            total["KESSAN_TEXT"].AsString(row.kessanText);
            total.Run();
        }
    };
    if (medical && options.medicalReserves)
        writeTotals(MedicalReserveTotals(), kMedicalAllKinds);
    else if (medical)
        writeTotals(kMedicalTotals, kMedicalAllKinds);
    else
        writeTotals(kGeneralTotals, 0);

    if (medical) {
        Insert facility(db, tr, "INSERT INTO SISETUMST (SCODE, SNAME, MB_JIGYOU) VALUES (:SCODE, :SNAME, :MB_JIGYOU)");
        for (const Facility& f : kFacilities) {
            // These codes are the ones the journal lines carry in SCODE, since both come from
            // kFacilities.
            facility["SCODE"].AsString(f.scode);
            facility["SNAME"].AsString(f.name);
            facility["MB_JIGYOU"].AsInteger(f.kind);
            facility.Run();
        }
    }

    if (kind == CompanyKind::Corporation) {
        Insert reason(db, tr, "INSERT INTO KES_HENDOUKEISAN (REC, SORTKEY, JIYUU) VALUES (:REC, :SORTKEY, :JIYUU)");
        // clang-format off
        const std::pair<std::int32_t, std::string_view> reasons[] = {
            {1, t::kReasonNewShares},     {2, t::kReasonDividend},       {3, t::kReasonTreasuryShares},
            {4, t::kReasonNetIncome},     {5, ""},                       {6, t::kReasonLegalReserve},
            {7, t::kReasonGeneralReserve}, {8, t::kReasonValuation},     {9, t::kReasonWarrants},
        };
        // clang-format on
        for (const auto& [r, text] : reasons) {
            // The number must match EquityChange::reason as MakeJournal sets it. Reasons 4 and 5
            // get a row here although no change record uses them. Sort keys go in steps of ten.
            reason["REC"].AsInteger(r);
            reason["SORTKEY"].AsInteger(r * 10);
            reason["JIYUU"].AsString(text);
            reason.Run();
        }
        std::map<std::tuple<std::int32_t, std::string, std::int32_t>, std::int64_t> amounts;
        for (const EquityChange& c : journal.changes) {
            const Entry& e = chart.entries[chart.accounts[c.account].entry];
            // Changes are summed per reason and print entry, not per account, so several records
            // for one printed line become one row. The key order also fixes the order of the
            // inserts.
            amounts[{c.reason, e.group, e.subrec}] += c.amount;
        }
        Insert amount(db, tr,
                      "INSERT INTO KES_HENDOUKAMOKU (REC, GROUPM1, SUBREC, KINGAKU) VALUES (:REC, :GROUPM1, :SUBREC, "
                      ":KINGAKU)");
        for (const auto& [key, value] : amounts) {
            amount["REC"].AsInteger(std::get<0>(key));
            amount["GROUPM1"].AsString(std::get<1>(key));
            amount["SUBREC"].AsInteger(std::get<2>(key));
            amount["KINGAKU"].AsCurrency(Currency::FromUnits(value));
            amount.Run();
        }
    }
}

}  // namespace rendo::sample

// ctest-labels: db
// The generated books balance, and the statement procedures answer them the
// way the balance load reads them.
#include "sample/SampleLedger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/Currency.h"
#include "db/Date.h"
#include "db/fb/EIBError.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "sample/SampleBooks.h"

namespace rendo::sample {
namespace {

namespace fb = rendo::db::fb;
using db::Currency;
using db::TDate;

// The operator password is fixed and small books are the default. Tests set the start month, the
// length of the year or the seed on the returned copy.
SampleOptions Options(BooksSize size = BooksSize::Small) {
    SampleOptions o;
    o.operatorPassword = "ledger-test";
    o.books = size;
    return o;
}

// The process id separates runs at the same time. Nothing is created here; the path is only put
// together.
std::filesystem::path Folder(std::string_view name) {
    return std::filesystem::path(RENDO_TEST_TMP) / ("ledger-" + std::to_string(::getpid())) / name;
}

// One open database with one running transaction. A statement from Sql is bound to both, so it
// must not outlive the Db that made it.
class Db {
public:
    explicit Db(const std::filesystem::path& file) {
        db_.SetDatabaseName(file.string());
        db_.Params() = {"user_name=QUORVEL", "lc_ctype=SJIS_0208"};
        db_.Open();
        // The transaction needs the opened database, so it is created in the constructor's body
        // and held by pointer.
        tr_ = std::make_unique<fb::TIBTransaction>(db_, fb::TTransactionKind::ReadCommitted);
        tr_->StartTransaction();
    }
    // Sets the text without running it, so that the caller can fill in parameters before
    // ExecQuery.
    std::unique_ptr<fb::TIBSQL> Sql(std::string_view text) {
        auto q = std::make_unique<fb::TIBSQL>(db_, *tr_);
        q->SetSQL(text);
        return q;
    }
    // The first column of the first row as an integer.
    std::int64_t Int(std::string_view text) {
        auto q = Sql(text);
        q->ExecQuery();
        // A query without rows counts as 0. The COUNT queries without GROUP BY that most checks
        // use return one row in any case.
        return q->Eof() ? 0 : q->Fields(0).AsInt64();
    }
    // The statement is a temporary and is gone at the end of this line, so this suits only
    // commands whose result is not read.
    void Exec(std::string_view text) { Sql(text)->ExecQuery(); }
    void Commit() {
        // A new transaction starts at once, so later statements on this Db find one running.
        tr_->Commit();
        tr_->StartTransaction();
    }

private:
    // Members are destroyed in reverse order: the transaction goes before the database it works
    // on, so these two must keep their order.
    fb::TIBDatabase db_;
    std::unique_ptr<fb::TIBTransaction> tr_;
};

// The number always has at least two digits, as in the column names: KAR and 3 give KAR03, ZANM
// and 0 give ZANM00.
std::string Col(const char* prefix, int k) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%2.2d", prefix, k);
    return name;
}

// One record of a statement procedure.
struct Item {
    std::int32_t mstrec = 0, subrec = 0, taishaku = 0;
    std::string kname, groupm1, groupm2, groupm3, bspl, usercode, kcode;
    Currency kaisizan, kishu0;
    // Periods run from 1 to 16, so element 0 stays unused and the index is the period itself.
    std::array<Currency, 17> kar{}, kas{};  // index = period
    // Element 0 is unused here; month number 0 is held by zanm.
    std::array<Currency, 16> zanp{};        // index = month number 1..15
    // The sign is dropped for the index: month number -1 is element 1. Element 0 is used, for
    // month number 0.
    std::array<Currency, 16> zanm{};        // index = -month number 0..15
    // TAISHAKU 1 and 4 count as debit accounts and every other value as a credit account; the
    // hand-made accounts below, for instance, have DAC 3.
    bool DebitNatured() const { return taishaku == 1 || taishaku == 4; }
};

// Columns are fetched by name, so both statement procedures can share this reader. The query must
// return every column named here; the records keep the order of the server.
std::vector<Item> ReadItems(Db& db, std::string_view sql) {
    auto q = db.Sql(sql);
    q->ExecQuery();
    std::vector<Item> items;
    for (; !q->Eof(); q->Next()) {
        Item it;
        it.mstrec = q->FieldByName("MSTREC").AsInteger();
        it.subrec = q->FieldByName("SUBREC").AsInteger();
        it.taishaku = q->FieldByName("TAISHAKU").AsInteger();
        it.kname = q->FieldByName("KNAME").AsString();
        it.groupm1 = q->FieldByName("GROUPM1").AsString();
        it.groupm2 = q->FieldByName("GROUPM2").AsString();
        it.groupm3 = q->FieldByName("GROUPM3").AsString();
        it.bspl = q->FieldByName("BSPL").AsString();
        it.usercode = q->FieldByName("USERCODE").AsString();
        it.kcode = q->FieldByName("KCODE").AsString();
        it.kaisizan = q->FieldByName("KAISIZAN").AsCurrency();
        it.kishu0 = q->FieldByName("KISHU0").AsCurrency();
        for (int k = 1; k <= 16; ++k) {
            it.kar[k] = q->FieldByName(Col("KAR", k)).AsCurrency();
            it.kas[k] = q->FieldByName(Col("KAS", k)).AsCurrency();
        }
        for (int k = 1; k <= 15; ++k) it.zanp[k] = q->FieldByName(Col("ZANP", k)).AsCurrency();
        // Unlike the loop above, this one starts at 0, because ZANM00 exists and ZANP00 does not.
        for (int k = 0; k <= 15; ++k) it.zanm[k] = q->FieldByName(Col("ZANM", k)).AsCurrency();
        items.push_back(std::move(it));
    }
    return items;
}

// A tax of 0 gives amounts with the tax included, 1 gives them without it. The second argument is
// -1 throughout these tests.
std::vector<Item> Kessan(Db& db, int tax) {
    return ReadItems(db, "SELECT * FROM SP_SISANHYO_KESSAN( " + std::to_string(tax) + " , -1 ) ");
}

// Turns an amount in the account's own direction into a debit-positive one. A debit account of 100
// and a credit account of 100 become 100 and -100, so balanced books add up to zero.
Currency Signed(const Item& it, Currency v) { return it.DebitNatured() ? v : -v; }

// ---- books of every kind, built once ----------------------------------------

struct Variant {
    // Also the folder name of the dataset, so it must differ between variants.
    const char* name;
    CompanyKind kind;
    std::int32_t kaisiNo;
    std::int32_t months;
};

// Later tests pick variants by index, such as 5, 7 and 8 for the late starts of data entry. Append
// new ones at the end, or those indexes point to other books.
constexpr Variant kVariants[] = {
    {"corp", CompanyKind::Corporation, 1, 12},
    {"medical", CompanyKind::MedicalCorporation, 1, 12},
    {"individual", CompanyKind::Individual, 1, 12},
    {"realestate", CompanyKind::IndividualRealEstate, 1, 12},
    {"agriculture", CompanyKind::IndividualAgriculture, 1, 12},
    {"corp-kaisino7", CompanyKind::Corporation, 7, 12},
    {"corp-6months", CompanyKind::Corporation, 1, 6},
    {"individual-kaisino4", CompanyKind::Individual, 4, 12},
    {"medical-kaisino2-9months", CompanyKind::MedicalCorporation, 2, 9},
};

// The databases are built once and shared by all tests of the suite. The tests therefore only read
// them; a change made by one would reach the others.
class SampleLedgerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Leftovers must go before the builds, so that every company is created in a fresh folder.
        std::filesystem::remove_all(Folder(""));
        for (const Variant& v : kVariants) {
            SampleOptions o = Options();
            o.kaisiNo = v.kaisiNo;
            o.fiscalMonths = v.months;
            BuildSampleCompany(Folder(v.name), v.kind, o);
        }
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Folder("")); }
    static std::filesystem::path File(const Variant& v) { return Folder(v.name) / kCompanyDatabaseFile; }
};

TEST_F(SampleLedgerTest, EveryDatasetBalancesInBothTaxViews) {
    for (const Variant& v : kVariants) {
        Db db(File(v));
        for (int tax : {0, 1}) {
            const std::vector<Item> items = Kessan(db, tax);
            // Guards against an empty result, whose sums would all be zero and would pass as
            // balanced.
            ASSERT_GT(items.size(), 30u) << v.name;
            Currency opening, yearStart;
            std::array<Currency, 17> dr{}, cr{};
            std::array<Currency, 16> beforeEntry{};
            for (const Item& it : items) {
                // Opening balances and movements before data entry are in the account's own
                // direction and need Signed. The period totals below have separate debit and
                // credit columns and are added as they are.
                opening += Signed(it, it.kaisizan);
                yearStart += Signed(it, it.kishu0);
                for (int k = 1; k <= 16; ++k) {
                    dr[k] += it.kar[k];
                    cr[k] += it.kas[k];
                }
                for (int k = 1; k <= 15; ++k) beforeEntry[k] += Signed(it, it.zanp[k]);
            }
            EXPECT_EQ(opening, Currency()) << v.name << " tax " << tax;
            EXPECT_EQ(yearStart, Currency()) << v.name << " tax " << tax;
            // Compared period by period, so that an error in one period cannot be hidden by an
            // opposite one in another.
            for (int k = 1; k <= 16; ++k) EXPECT_EQ(dr[k], cr[k]) << v.name << " tax " << tax << " period " << k;
            for (int k = 1; k <= 15; ++k) EXPECT_EQ(beforeEntry[k], Currency()) << v.name << " period " << k;
        }
    }
}

// Column names and their order, read from the server's catalogue.
std::vector<std::string> Parameters(Db& db, std::string_view procedure, int type) {
    auto q = db.Sql(
        "SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME=:P AND "
        "RDB$PARAMETER_TYPE=:T ORDER BY RDB$PARAMETER_NUMBER");
    // The catalogue query serves both directions: type 0 lists the input parameters, type 1 the
    // output columns. TRIM removes the padding of the catalogue's fixed-width names, which would
    // spoil the comparison.
    q->ParamByName("P").AsString(procedure);
    q->ParamByName("T").AsInteger(type);
    q->ExecQuery();
    std::vector<std::string> names;
    for (; !q->Eof(); q->Next()) names.push_back(q->Fields(0).AsString());
    return names;
}

TEST_F(SampleLedgerTest, ProcedureColumnsFollowTheContract) {
    std::vector<std::string> expected = {"MSTREC", "SUBREC",   "KNAME",    "GROUPM1", "GROUPM2", "GROUPM3",
                                         "BSPL",   "TAISHAKU", "USERCODE", "KCODE",   "KAISIZAN"};
    for (int k = 1; k <= 16; ++k) expected.push_back(Col("KAR", k));
    for (int k = 1; k <= 16; ++k) expected.push_back(Col("KAS", k));
    // ZANM counts down and ZANP counts up, so the month numbers run without a break from -15
    // through 0 to 15.
    for (int k = 15; k >= 0; --k) expected.push_back(Col("ZANM", k));
    for (int k = 1; k <= 15; ++k) expected.push_back(Col("ZANP", k));
    expected.push_back("KISHU0");
    // The procedures are looked at in the first dataset only.
    Db db(File(kVariants[0]));
    EXPECT_EQ(Parameters(db, "SP_SISANHYO_KESSAN", 0), (std::vector<std::string>{"TAX", "ZENTAX"}));
    EXPECT_EQ(Parameters(db, "SP_SISANHYO_KESSAN", 1), expected);
    EXPECT_EQ(Parameters(db, "SP_SISETUHIKAKU_SISANHYO", 0),
              (std::vector<std::string>{"SCODE1", "SCODE2", "TAX", "ZENTAX", "KUBUN"}));
    // The comparison by facility takes other parameters but must return the same columns in the
    // same order, which lets ReadItems read both.
    EXPECT_EQ(Parameters(db, "SP_SISETUHIKAKU_SISANHYO", 1), expected);
}

// Every record against the chart it comes from: the order of the entries,
// the names and codes chosen by the number of accounts, the group columns
// of the last account and the sums of its accounts' totals.
TEST_F(SampleLedgerTest, RecordsFollowTheEntriesAndTheirAccounts) {
    for (const Variant& v : kVariants) {
        Db db(File(v));
        // One account of the chart, with the columns that the procedure passes on to its record.
        struct Acc {
            std::string kcode, usercode, kname, g1, g2, g3, bp;
            std::int32_t dac;
        };
        struct Ent {
            std::string group, kname1;
            std::int32_t subrec;
            std::vector<Acc> accounts;  // those with a KAMOKU_SZ row, by KCODE
        };
        // Keyed by EXTERKS.REC, the number that accounts refer to in EXT1_KS and that records
        // carry as MSTREC.
        std::map<std::int32_t, Ent> entries;
        auto e = db.Sql("SELECT REC, KGROUP, SUBREC, KNAME1 FROM EXTERKS");
        e->ExecQuery();
        // The fields are given in the order of the struct, not of the SELECT: group, name, then
        // SUBREC from column 2.
        for (; !e->Eof(); e->Next())
            entries[e->Fields(0).AsInteger()] = {
                e->Fields(1).AsString(), e->Fields(3).AsString(), e->Fields(2).AsInteger(), {}};
        auto a = db.Sql(
            "SELECT K.EXT1_KS, K.KCODE, K.USERCODE, K.KNAME, K.GROUPM1, K.GROUPM2, K.GROUPM3, K.BPFLG, K.DAC "
            "FROM KAMOKUMST K INNER JOIN KAMOKU_SZ S ON (S.KCODE = K.KCODE) ORDER BY K.KCODE");
        a->ExecQuery();
        // The rows arrive by KCODE, so front() is the account with the lowest code of its entry
        // and back() the one with the highest. The checks below rely on that.
        for (; !a->Eof(); a->Next())
            entries[a->Fields(0).AsInteger()].accounts.push_back(
                {a->Fields(1).AsString(), a->Fields(2).AsString(), a->Fields(3).AsString(), a->Fields(4).AsString(),
                 a->Fields(5).AsString(), a->Fields(6).AsString(), a->Fields(7).AsString(), a->Fields(8).AsInteger()});

        const std::vector<Item> items = Kessan(db, 0);
        std::size_t withAccounts = 0;
        // An entry without accounts, or with none that has an opening row, gives no record, so
        // only the others are counted.
        for (const auto& [rec, ent] : entries) withAccounts += ent.accounts.empty() ? 0 : 1;
        ASSERT_EQ(items.size(), withAccounts) << v.name;
        std::pair<std::string, std::int32_t> last{"", 0};
        bool sawCompound = false, sawNamed = false;
        for (const Item& it : items) {
            const Ent& ent = entries.at(it.mstrec);
            const std::pair<std::string, std::int32_t> key{ent.group, ent.subrec};
            // Strictly ascending by group, then by SUBREC. This also rules out two records with
            // the same pair.
            EXPECT_LT(last, key) << v.name << " " << it.kname;
            last = key;
            EXPECT_EQ(it.subrec, ent.subrec);
            // The group columns, BSPL and TAISHAKU come from the last account, while a missing
            // entry name is taken from the first.
            const Acc& lastAcc = ent.accounts.back();
            EXPECT_EQ(it.groupm1, lastAcc.g1);
            EXPECT_EQ(it.groupm2, lastAcc.g2);
            EXPECT_EQ(it.groupm3, lastAcc.g3);
            EXPECT_EQ(it.bspl, lastAcc.bp);
            EXPECT_EQ(it.taishaku, lastAcc.dac);
            EXPECT_EQ(it.kname, ent.kname1.empty() ? ent.accounts.front().kname : ent.kname1);
            // A record shows its account's codes only if it stands for that account alone: one
            // account, and an entry name that is empty or equal to the account's. One account
            // under a different entry name still gets "-".
            const bool single =
                ent.accounts.size() == 1 && (ent.kname1.empty() || ent.kname1 == ent.accounts.front().kname);
            EXPECT_EQ(it.kcode, single ? ent.accounts.front().kcode : "-") << it.kname;
            EXPECT_EQ(it.usercode, single ? ent.accounts.front().usercode : "-") << it.kname;
            // These two flags record that both cases really occurred, since the loop would also
            // pass on books that lack them.
            sawCompound = sawCompound || ent.accounts.size() > 1;
            sawNamed = sawNamed || (single && !ent.kname1.empty());
        }
        // The books hold an entry of several accounts (cash and deposits)
        // and one printed under its account's own name; individuals print
        // every account by itself.
        if (v.kind == CompanyKind::Corporation || v.kind == CompanyKind::MedicalCorporation) {
            EXPECT_TRUE(sawCompound) << v.name;
        }
        if (v.kind == CompanyKind::Corporation) {
            EXPECT_TRUE(sawNamed) << v.name;
        }
    }
}

// The totals tables are the journal's sums.
TEST_F(SampleLedgerTest, TotalsAreTheJournalsSums) {
    for (const Variant& v : kVariants) {
        Db db(File(v));
        // (account, month number) -> debit, debit tax, credit, credit tax
        using Sums = std::array<Currency, 4>;
        // Both maps have the same key and the same order of the four sums, so they can be compared
        // as a whole.
        std::map<std::pair<std::string, std::int32_t>, Sums> journal, totals;
        auto j = db.Sql("SELECT KARI_KCODE, KASI_KCODE, MNUM, KINGAKU, ZEIGAKU, ZEISIDE FROM SIWAKE");
        j->ExecQuery();
        for (; !j->Eof(); j->Next()) {
            const std::int32_t mnum = j->Fields(2).AsInteger();
            const Currency amount = j->Fields(3).AsCurrency(), tax = j->Fields(4).AsCurrency();
            const std::int32_t side = j->Fields(5).AsInteger();
            // Both references stay valid together, because adding a key to a std::map does not
            // move its other elements.
            Sums& d = journal[{j->Fields(0).AsString(), mnum}];
            Sums& c = journal[{j->Fields(1).AsString(), mnum}];
            // The tax is split off only on the side that ZEISIDE names. With an amount of 1100, a
            // tax of 100 and side 1, the debit account gets 1000 and 100, the credit account 1100
            // and 0.
            d[0] += side == 1 ? amount - tax : amount;
            d[1] += side == 1 ? tax : Currency();
            c[2] += side == 2 ? amount - tax : amount;
            c[3] += side == 2 ? tax : Currency();
        }
        auto m = db.Sql("SELECT KCODE, MNUM, KARI_KINGAKU, KARI_ZEIGAKU, KASI_KINGAKU, KASI_ZEIGAKU FROM KAMOKU_MS");
        m->ExecQuery();
        for (; !m->Eof(); m->Next())
            totals[{m->Fields(0).AsString(), m->Fields(1).AsInteger()}] = {
                m->Fields(2).AsCurrency(), m->Fields(3).AsCurrency(), m->Fields(4).AsCurrency(),
                m->Fields(5).AsCurrency()};
        EXPECT_FALSE(totals.empty()) << v.name;
        // Whole maps are compared, so a missing row, a surplus row and even a surplus row of zeros
        // all fail.
        EXPECT_TRUE(totals == journal) << v.name;
        // Makes sure there are taxed entries, without which the next check would have nothing to
        // look at.
        EXPECT_GT(db.Int("SELECT COUNT(*) FROM SIWAKE WHERE ZEISIDE <> 0"), 0) << v.name;
        // A tax sits on the side of the account that has a tax class.
        EXPECT_EQ(db.Int("SELECT COUNT(*) FROM SIWAKE S INNER JOIN KAMOKUMST K ON (K.KCODE = "
                         "IIF(S.ZEISIDE = 1, S.KARI_KCODE, S.KASI_KCODE)) WHERE S.ZEISIDE <> 0 AND K.ZEIKUBUN = 0"),
                  0)
            << v.name;
    }
}

// Puts the two tax views side by side. What the taxed entries lose without tax must appear on the
// provisional accounts, in the same period and to the same amount.
TEST_F(SampleLedgerTest, TaxExclusiveDiffersExactlyByTheProvisionalAccounts) {
    for (const Variant& v : kVariants) {
        Db db(File(v));
        const std::vector<Item> incl = Kessan(db, 0);
        const std::vector<Item> excl = Kessan(db, 1);
        // The records are paired by index below, so both views must have the same number of them
        // in the same order.
        ASSERT_EQ(incl.size(), excl.size());
        // Entries of the provisional accounts and of taxed accounts.
        std::set<std::string> provisional;
        auto p = db.Sql("SELECT KCODE FROM ACCDEF2 WHERE KNAME IN ('仮受消費税', '仮払消費税')");
        p->ExecQuery();
        for (; !p->Eof(); p->Next()) provisional.insert(p->Fields(0).AsString());
        ASSERT_EQ(provisional.size(), 2u) << v.name;
        // Collected by entry, not by account: one taxed account is enough to make the whole entry
        // a taxed one.
        std::set<std::int32_t> taxed;
        auto z = db.Sql("SELECT DISTINCT EXT1_KS FROM KAMOKUMST WHERE ZEIKUBUN <> 0");
        z->ExecQuery();
        for (; !z->Eof(); z->Next()) taxed.insert(z->Fields(0).AsInteger());

        std::array<Currency, 17> added{}, removed{};
        for (std::size_t i = 0; i < incl.size(); ++i) {
            const Item& a = incl[i];
            const Item& b = excl[i];
            ASSERT_EQ(a.mstrec, b.mstrec);
            EXPECT_EQ(a.kaisizan, b.kaisizan);
            // Found by the record's account code, which works only while each provisional account
            // stands alone in its entry; a record of several accounts has "-" here.
            const bool isProvisional = provisional.count(a.kcode) != 0;
            for (int k = 1; k <= 16; ++k) {
                const Currency dd = b.kar[k] - a.kar[k];
                const Currency dc = b.kas[k] - a.kas[k];
                if (isProvisional) {
                    EXPECT_GE(dd, Currency());
                    EXPECT_GE(dc, Currency());
                    // Debit and credit taxes are added together. A sale of 1100 with a tax of 100
                    // shows 1000 in the second view: its entry loses 100 here and the provisional
                    // account gains 100.
                    added[k] += dd + dc;
                } else if (taxed.count(a.mstrec) != 0) {
                    EXPECT_LE(dd, Currency());
                    EXPECT_LE(dc, Currency());
                    // Both differences are zero or negative, so subtracting them makes removed a
                    // positive sum that can be compared with added.
                    removed[k] -= dd + dc;
                } else {
                    EXPECT_EQ(dd, Currency()) << v.name << " " << a.kname << " period " << k;
                    EXPECT_EQ(dc, Currency()) << v.name << " " << a.kname << " period " << k;
                }
            }
        }
        Currency total;
        for (int k = 1; k <= 16; ++k) {
            EXPECT_EQ(added[k], removed[k]) << v.name << " period " << k;
            total += added[k];
        }
        // Without any tax both sums would be zero and would agree for nothing.
        EXPECT_GT(total, Currency()) << v.name;
    }
}

// Data entry from a later month: the months before it are balance
// movements, the journal starts with the month of entry, and the opening
// balance is the one at the start of data entry.
TEST_F(SampleLedgerTest, DataEntryFromALaterMonth) {
    struct Case {
        std::size_t variant;
        // The last month number before data entry, which is not simply kaisiNo - 1. The figures
        // fit a numbering with a closing number after every three months: month 7 has number 9, so
        // 8 comes before it; month 4 has number 5; month 2 has number 2.
        std::int32_t kaisiNo, lastBeforeEntry;
    };
    for (const Case& c : {Case{5, 7, 8}, Case{7, 4, 4}, Case{8, 2, 1}, Case{0, 1, 0}}) {
        const Variant& v = kVariants[c.variant];
        Db db(File(v));
        EXPECT_EQ(db.Int("SELECT KAISINO FROM ACCDEF1"), c.kaisiNo) << v.name;
        const std::string before = std::to_string(c.lastBeforeEntry);
        EXPECT_EQ(db.Int("SELECT COUNT(*) FROM SIWAKE WHERE MNUM <= " + before), 0) << v.name;
        EXPECT_EQ(db.Int("SELECT COUNT(*) FROM KAMOKU_MS WHERE MNUM <= " + before), 0) << v.name;
        // Balance movements may lie only between 1 and the last number before entry. For the books
        // that start in month 1 that range is empty, so any row at all would fail.
        EXPECT_EQ(db.Int("SELECT COUNT(*) FROM KAMOKU_PZ WHERE MNUM > " + before + " OR MNUM < 1"), 0) << v.name;
        // Compares two truth values: movements exist exactly if there are months before the start
        // of entry.
        EXPECT_EQ(db.Int("SELECT COUNT(*) FROM KAMOKU_PZ") > 0, c.lastBeforeEntry > 0) << v.name;
        // The journal begins right after those months, with no gap.
        EXPECT_EQ(db.Int("SELECT MIN(MNUM) FROM SIWAKE"), c.lastBeforeEntry + 1) << v.name;
        for (const Item& it : Kessan(db, 1)) {
            Currency z;
            for (int k = 1; k <= 15; ++k) z += it.zanp[k];
            // No sign change is needed, as all three amounts are in the account's own direction.
            EXPECT_EQ(it.kaisizan, it.kishu0 + z) << v.name << " " << it.kname;
            // Profit and loss accounts start the year at zero, so their opening balance consists
            // of the movements before entry alone.
            if (it.bspl == "P") {
                EXPECT_EQ(it.kishu0, Currency()) << it.kname;
            }
        }
    }
}

TEST_F(SampleLedgerTest, ShortYearsCloseInThePeriodAfterTheirLastMonth) {
    struct Case {
        std::size_t variant;
        TDate kimatu;
        std::int32_t closing;
    };
    // With a closing number after every three months, 6 months close in 6 + 2 = 8, 9 months in 9 +
    // 3 = 12 and 12 months in 12 + 4 = 16.
    for (const Case& c :
         {Case{6, TDate(2023, 9, 30), 8}, Case{8, TDate(2023, 12, 31), 12}, Case{0, TDate(2024, 3, 31), 16}}) {
        const Variant& v = kVariants[c.variant];
        Db db(File(v));
        auto q = db.Sql("SELECT KIMATU FROM ACCDEF1");
        q->ExecQuery();
        EXPECT_EQ(q->Fields(0).AsDate(), c.kimatu) << v.name;
        EXPECT_EQ(db.Int("SELECT MAX(MNUM) FROM SIWAKE"), c.closing) << v.name;
        // The year's depreciation is charged in its closing period.
        auto settle = db.Sql("SELECT COUNT(*) FROM SIWAKE WHERE TEKIYOU=:T AND MNUM=:M");
        // This text must match the TEKIYOU that the generator writes, or the count is zero.
        settle->ParamByName("T").AsString("決算整理");
        settle->ParamByName("M").AsInteger(c.closing);
        settle->ExecQuery();
        EXPECT_GT(settle->Fields(0).AsInteger(), 0) << v.name;
        EXPECT_EQ(c.closing, ClosingPeriod(v.months));
    }
    // Checks the date calculation by itself: a year that ends in September, and one that crosses
    // the new year and ends on the leap day of February 2024.
    EXPECT_EQ(FiscalYearEnd(TDate(2023, 4, 1), 6), TDate(2023, 9, 30));
    EXPECT_EQ(FiscalYearEnd(TDate(2023, 12, 1), 3), TDate(2024, 2, 29));
}

// What an accountant sees first: every balance-sheet account on its own side
// at the year's end in both tax views, the provisional consumption-tax
// accounts included, and a profit before taxes of a few percent of sales.
TEST_F(SampleLedgerTest, BooksLookLikeABusinessInBothTaxViews) {
    for (const Variant& v : kVariants) {
        Db db(File(v));
        for (const int tax : {0, 1}) {
            Currency sales, profit;
            for (const Item& it : Kessan(db, tax)) {
                Currency closing = it.kaisizan;
                // The opening balance is already in the account's own direction, so only the
                // movement needs Signed. A credit account with 100 at the start, debits of 30 and
                // credits of 50 closes at 120.
                for (int k = 1; k <= 16; ++k) closing += Signed(it, it.kar[k] - it.kas[k]);
                if (it.bspl == "B") {
                    EXPECT_GE(closing, Currency()) << v.name << " tax view " << tax << ": " << it.kname;
                } else if (it.bspl == "P") {
                    // Puts income and expenses on one scale, credit positive, so that adding them
                    // up gives the profit.
                    const Currency credit = it.DebitNatured() ? -closing : closing;
                    // Group codes are compared as texts, which gives the order of the numbers
                    // because they all have four digits.
                    if (it.groupm1 < "5000") sales += credit;
                    // Groups 8300 and 9100 are left out, to leave the profit before taxes.
                    if (it.groupm1 != "8300" && it.groupm1 != "9100") profit += credit;
                }
            }
            EXPECT_GT(sales, Currency()) << v.name;
            // Multiplied out instead of divided, so no rounding comes in. With sales of 1000 the
            // profit must lie between 20 and 150.
            EXPECT_GE(profit.TruncUnits() * 100, sales.TruncUnits() * 2) << v.name << " tax view " << tax;
            EXPECT_LE(profit.TruncUnits() * 100, sales.TruncUnits() * 15) << v.name << " tax view " << tax;
        }
    }
}

TEST_F(SampleLedgerTest, EquityChangeRecordsExplainTheEquityMovements) {
    Db db(File(kVariants[0]));
    std::map<std::pair<std::string, std::int32_t>, Currency> changes;
    // Several change records may belong to one item, so they are added up by group and SUBREC, the
    // pair that a statement record also carries.
    auto c = db.Sql("SELECT GROUPM1, SUBREC, SUM(KINGAKU) FROM KES_HENDOUKAMOKU GROUP BY GROUPM1, SUBREC");
    c->ExecQuery();
    for (; !c->Eof(); c->Next())
        changes[{c->Fields(0).AsString(), c->Fields(1).AsInteger()}] = c->Fields(2).AsCurrency();
    std::set<std::string> groups;
    for (const Item& it : Kessan(db, 0)) {
        // Only groups from 3000 up to, but not including, 4000 are compared.
        if (it.groupm1 < "3000" || it.groupm1 >= "4000") continue;
        groups.insert(it.groupm1);
        Currency movement;
        for (int k = 1; k <= 16; ++k) movement += it.DebitNatured() ? it.kar[k] - it.kas[k] : it.kas[k] - it.kar[k];
        // Treasury shares too are recorded in their own direction: buying
        // them is a positive change.
        const auto found = changes.find({it.groupm1, it.subrec});
        // An item without change records counts as zero. It passes if its account did not move,
        // and a movement that nobody recorded fails.
        EXPECT_EQ(found == changes.end() ? Currency() : found->second, movement) << it.kname;
    }
    // Proves that the loop met every one of these groups; a missing one would otherwise go
    // unnoticed.
    EXPECT_EQ(groups,
              (std::set<std::string>{"3100", "3150", "3200", "3220", "3300", "3320", "3340", "3400", "3500", "3600"}));
    EXPECT_EQ(db.Int("SELECT COUNT(*) FROM KES_HENDOUKAMOKU WHERE GROUPM1='3340'"), 3);
    EXPECT_EQ(db.Int("SELECT COUNT(*) FROM KES_HENDOUKEISAN WHERE JIYUU<>''"), 8);
    // Corporate taxes and the notes-receivable accounts are there too.
    EXPECT_EQ(db.Int("SELECT COUNT(*) FROM SP_SISANHYO_KESSAN(0,-1) WHERE GROUPM1='8300' AND KAR16 > 0"), 1);
    EXPECT_EQ(db.Int("SELECT COUNT(*) FROM ACCDEF2 D INNER JOIN KAMOKUMST K ON (K.KCODE=D.KCODE) WHERE D.KNAME IN "
                     "('受取手形','割引手形','裏書手形')"),
              3);
}

TEST_F(SampleLedgerTest, SummaryRowsOfBothLayouts) {
    // 46 different numbers between 1 and 46 mean that every row number is there.
    Db corp(File(kVariants[0]));
    EXPECT_EQ(corp.Int("SELECT COUNT(DISTINCT ARRAYNUM) FROM ACCTOTALNAME WHERE MB_JIGYOU=0 AND ARRAYNUM BETWEEN 1 "
                       "AND 46"),
              46);
    EXPECT_EQ(corp.Int("SELECT COUNT(*) FROM ACCTOTALNAME WHERE MODIFY=1 AND KGROUP IN "
                       "('5900','6200','7300','8290','8400')"),
              5);
    Db medical(File(kVariants[1]));
    // MB_JIGYOU is tested as a set of bits here, so a row that has other bits besides 16 counts
    // too.
    EXPECT_EQ(medical.Int("SELECT COUNT(*) FROM ACCTOTALNAME WHERE 16=BIN_AND(MB_JIGYOU,16)"), 54);
    // The medical computation gathers items by the rows' own codes: they
    // ascend with the row number.
    auto q = medical.Sql("SELECT KGROUP FROM ACCTOTALNAME WHERE 16=BIN_AND(MB_JIGYOU,16) ORDER BY ARRAYNUM");
    q->ExecQuery();
    std::string last;
    for (; !q->Eof(); q->Next()) {
        const std::string g = q->Fields(0).AsString();
        // Strictly ascending, so a code that appears twice fails as well.
        EXPECT_LT(last, g);
        last = g;
    }
}

TEST_F(SampleLedgerTest, MedicalCorporationFacilitiesFundAndComparison) {
    Db db(File(kVariants[1]));
    // Each pair is an MB_JIGYOU value and the number of facilities expected for it; value 2 must
    // have none.
    for (const auto& [kind, count] : std::initializer_list<std::pair<int, int>>{{8, 1}, {4, 1}, {2, 0}, {1, 1}})
        EXPECT_EQ(db.Int("SELECT COUNT(*) FROM SISETUMST WHERE MB_JIGYOU=" + std::to_string(kind)), count) << kind;
    auto fund = db.Sql("SELECT ATEXT FROM ACCREG WHERE AGROUP=:G AND ACODE=:C");
    fund->ParamByName("G").AsString("法人概要");
    fund->ParamByName("C").AsString("基金");
    fund->ExecQuery();
    ASSERT_FALSE(fund->Eof());
    EXPECT_EQ(fund->Fields(0).AsString(), "有");
    // More than one facility code in the journal, so the books really are divided among
    // facilities.
    EXPECT_GT(db.Int("SELECT COUNT(DISTINCT SCODE) FROM SIWAKE WHERE SCODE<>''"), 1);

    for (int tax : {0, 1}) {
        const std::vector<Item> all = Kessan(db, tax);
        const std::vector<Item> mb =
            ReadItems(db, "SELECT * FROM SP_SISETUHIKAKU_SISANHYO( '','' ," + std::to_string(tax) + " , 0, 0)");
        // Stops before the loop, which reads both lists with the same index.
        ASSERT_EQ(mb.size(), all.size());
        for (std::size_t i = 0; i < mb.size(); ++i) {
            EXPECT_EQ(mb[i].mstrec, all[i].mstrec);
            EXPECT_EQ(mb[i].groupm3, all[i].groupm3);
            EXPECT_EQ(mb[i].kar, all[i].kar);
            EXPECT_EQ(mb[i].kas, all[i].kas);
            EXPECT_EQ(mb[i].kaisizan, all[i].kaisizan);
        }
    }
    // A facility range is refused, not answered with the whole corporation.
    auto one = db.Sql("SELECT * FROM SP_SISETUHIKAKU_SISANHYO( '001','001' , 0 , 0, 0)");
    // The refusal comes when the statement runs, as a database error; preparing the object and its
    // text lies outside the check.
    EXPECT_THROW(one->ExecQuery(), fb::EIBError);
}

// Individuals keep the owner's accounts where the statements look for
// them, and entries past their code type's number limit.
TEST_F(SampleLedgerTest, IndividualsByCodeType) {
    struct Case {
        std::size_t variant;
        // The code type that ACCDEF1 must hold, and the highest EXTERKS.REC within that type's
        // number limit.
        std::int32_t codeType, limit;
    };
    for (const Case& c : {Case{2, 1, 97}, Case{3, 2, 63}, Case{4, 4, 78}}) {
        const Variant& v = kVariants[c.variant];
        Db db(File(v));
        EXPECT_EQ(db.Int("SELECT CODETYPE FROM ACCDEF1"), c.codeType);
        for (const auto& [name, group, subrec] :
             {std::tuple{"事業主貸", "1100", 24}, std::tuple{"事業主借", "2100", 22},
              std::tuple{"元入金", "2100", 23}}) {
            // Follows the name through three tables: ACCDEF2 gives the account code, KAMOKUMST its
            // entry number and EXTERKS the group and position in the statement.
            auto q = db.Sql(
                "SELECT E.KGROUP, E.SUBREC FROM ACCDEF2 D INNER JOIN KAMOKUMST K ON (K.KCODE=D.KCODE) "
                "INNER JOIN EXTERKS E ON (E.REC=K.EXT1_KS) WHERE D.KNAME=:N");
            q->ParamByName("N").AsString(name);
            q->ExecQuery();
            // Ends the test if the account is missing, before fields of a row that is not there
            // are read.
            ASSERT_FALSE(q->Eof()) << name;
            EXPECT_EQ(q->Fields(0).AsString(), group) << name;
            EXPECT_EQ(q->Fields(1).AsInteger(), subrec) << name;
        }
        const std::string limit = std::to_string(c.limit);
        // Group 6100 must have entries on both sides of the limit, so that both cases occur in the
        // books. For group 4100 only entries within the limit are asked for.
        EXPECT_GT(db.Int("SELECT COUNT(*) FROM EXTERKS WHERE KGROUP='6100' AND REC > " + limit), 0) << v.name;
        EXPECT_GT(db.Int("SELECT COUNT(*) FROM EXTERKS WHERE KGROUP='6100' AND REC <= " + limit), 0) << v.name;
        EXPECT_GT(db.Int("SELECT COUNT(*) FROM EXTERKS WHERE KGROUP='4100' AND REC <= " + limit), 0) << v.name;
    }
}

// ---- the contract on a hand-made fixture --------------------------------

// One taxed sales account, the provisional account, and an entry of two
// accounts of which one has no opening row: the columns come out as the
// contract says, for both tax views.
TEST(SampleLedgerContract, ColumnsOfAHandMadeFixture) {
    const std::filesystem::path folder = Folder("contract");
    std::filesystem::remove_all(folder);
    // A company without generated books, so the amounts checked below come from the rows inserted
    // here.
    SampleOptions o = Options(BooksSize::None);
    BuildSampleCompany(folder, CompanyKind::Corporation, o);
    Db db(folder / kCompanyDatabaseFile);
    // The bare corporation has 仮受消費税 = 2190 (entry 3) and cash 1110.
    for (const char* sql : {
             "INSERT INTO EXTERKS (REC, KGROUP, SUBREC, KNAME1) VALUES (900, '4100', 1, '')",
             "INSERT INTO EXTERKS (REC, KGROUP, SUBREC, KNAME1) VALUES (901, '4100', 2, '売上高計')",
             "INSERT INTO EXTERKS (REC, KGROUP, SUBREC, KNAME1) VALUES (902, '4100', 3, '')",
             "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, EXT1_KS, GROUPM1, GROUPM2, GROUPM3, BPFLG, DAC, ZEIKUBUN) "
             "VALUES ('4101', '401', '売上高', 900, '4100', '4100', '4100', 'P', 3, 1)",
             "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, EXT1_KS, GROUPM1, GROUPM2, GROUPM3, BPFLG, DAC) "
             "VALUES ('4102', '402', '雑収入', 901, '4100', '4110', '4120', 'P', 3)",
             "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, EXT1_KS, GROUPM1, GROUPM2, GROUPM3, BPFLG, DAC) "
             "VALUES ('4103', '403', '受取利息', 901, '7100', '7100', '7100', 'P', 3)",
             "INSERT INTO KAMOKUMST (KCODE, USERCODE, KNAME, EXT1_KS, GROUPM1, GROUPM2, GROUPM3, BPFLG, DAC) "
             "VALUES ('4104', '404', '休眠科目', 902, '4100', '4100', '4100', 'P', 3)",
             "INSERT INTO KAMOKU_SZ (KCODE, KAISIZAN, KISHU0) VALUES ('4101', 0, 0)",
             "INSERT INTO KAMOKU_SZ (KCODE, KAISIZAN, KISHU0) VALUES ('4102', 7, 3)",
             "INSERT INTO KAMOKU_SZ (KCODE, KAISIZAN, KISHU0) VALUES ('4103', 5, 2)",
             "INSERT INTO KAMOKU_SZ (KCODE, KAISIZAN, KISHU0) VALUES ('2190', 0, 0)",
             "INSERT INTO KAMOKU_MS VALUES ('4101', 3, 10, 1, 1000, 100)",
             "INSERT INTO KAMOKU_MS VALUES ('4101', 16, 0, 0, 2000, 200)",
             "INSERT INTO KAMOKU_MS VALUES ('2190', 16, 300, 0, 0, 0)",
             "INSERT INTO KAMOKU_MS VALUES ('4102', 3, 0, 0, 40, 0)",
             "INSERT INTO KAMOKU_MS VALUES ('4103', 3, 0, 0, 2, 0)",
             "INSERT INTO KAMOKU_MS VALUES ('4104', 3, 0, 0, 999, 0)",
             "INSERT INTO KAMOKU_PZ VALUES ('4101', 2, 500, 50)",
             "INSERT INTO KAMOKU_PZ VALUES ('4101', -1, 70, 7)",
             "INSERT INTO KAMOKU_PZ VALUES ('2190', 2, 0, 50)",
             "INSERT INTO KAMOKU_PZ VALUES ('2190', 0, 4, 6)",
         })
        db.Exec(sql);
    // All rows go in within one transaction. The inserts into KAMOKU_MS and KAMOKU_PZ name no
    // columns, so their values depend on the column order of those tables.
    db.Commit();

    // Returns a pointer into the given vector, valid only while that vector lives, or null if the
    // entry has no record.
    const auto find = [](const std::vector<Item>& items, std::int32_t mstrec) -> const Item* {
        for (const Item& it : items)
            if (it.mstrec == mstrec) return &it;
        return nullptr;
    };
    const auto u = [](std::int64_t v) { return Currency::FromUnits(v); };
    for (int tax : {0, 1}) {
        const std::vector<Item> items = Kessan(db, tax);
        // Account 4104 has a movement of 999, but without a KAMOKU_SZ row entry 902 does not
        // appear at all.
        EXPECT_EQ(find(items, 902), nullptr);  // its only account has no opening row
        const Item* sales = find(items, 900);
        const Item* both = find(items, 901);
        const Item* provisional = find(items, 3);
        // Ends the test before a null pointer is used.
        ASSERT_TRUE(sales && both && provisional);
        EXPECT_EQ(sales->kname, "売上高");
        EXPECT_EQ(sales->kcode, "4101");
        EXPECT_EQ(sales->usercode, "401");
        EXPECT_EQ(both->kname, "売上高計");
        EXPECT_EQ(both->kcode, "-");
        EXPECT_EQ(both->usercode, "-");
        EXPECT_EQ(both->groupm1, "7100");  // of the last account, by KCODE
        // Sums over accounts 4102 and 4103: openings 7 + 5 = 12, year start 3 + 2 = 5, credits of
        // period 3 40 + 2 = 42. Neither has tax, so both views agree.
        EXPECT_EQ(both->kaisizan, u(12));
        EXPECT_EQ(both->kishu0, u(5));
        EXPECT_EQ(both->kas[3], u(42));
        if (tax == 0) {
            // Net and tax are added: 10 + 1 on the debit side, 1000 + 100 and 2000 + 200 on the
            // credit side, 500 + 50 and 70 + 7 for the balance movements.
            EXPECT_EQ(sales->kar[3], u(11));
            EXPECT_EQ(sales->kas[3], u(1100));
            EXPECT_EQ(sales->kas[16], u(2200));
            EXPECT_EQ(sales->zanp[2], u(550));
            // The row with month number -1 ends up in element 1.
            EXPECT_EQ(sales->zanm[1], u(77));
            EXPECT_EQ(provisional->kar[3], u(0));
            EXPECT_EQ(provisional->kas[3], u(0));
            // With tax included, the provisional account shows only its own posting of 300 and
            // none of the sales account's taxes.
            EXPECT_EQ(provisional->kar[16], u(300));
            EXPECT_EQ(provisional->kas[16], u(0));
        } else {
            // Only the net parts remain; the taxes 1, 100 and 200 move to the provisional account
            // below.
            EXPECT_EQ(sales->kar[3], u(10));
            EXPECT_EQ(sales->kas[3], u(1000));
            EXPECT_EQ(sales->kas[16], u(2000));
            EXPECT_EQ(sales->zanp[2], u(500));
            EXPECT_EQ(sales->zanm[1], u(70));
            // The taxes of the taxed sales account, added by SP_ZEIGAKU_ADD.
            EXPECT_EQ(provisional->kar[3], u(1));
            EXPECT_EQ(provisional->kas[3], u(100));
            // Its own 300 stays, as the sales account has no debit tax in period 16. The credit
            // tax of 200 is added on the other side.
            EXPECT_EQ(provisional->kar[16], u(300));
            EXPECT_EQ(provisional->kas[16], u(200));
        }
        // The provisional account keeps the tax part of its balance
        // movements in both views.
        EXPECT_EQ(provisional->zanp[2], u(50));
        // Month number 0 holds 4 and a tax part of 6, which give 10.
        EXPECT_EQ(provisional->zanm[0], u(10));
    }
}

TEST(SampleLedgerSeed, TheSameSeedGivesTheSameBooks) {
    // Builds a company from the given seed and boils its journal down to four figures. Weighting
    // the amounts by MNUM catches an amount that moved to another month, which the plain sum would
    // miss.
    const auto fingerprint = [](const std::filesystem::path& folder, std::uint64_t seed) {
        SampleOptions o = Options();
        o.seed = seed;
        // Starts from an empty place, so a repeated run does not meet an existing company.
        std::filesystem::remove_all(folder);
        BuildSampleCompany(folder, CompanyKind::Corporation, o);
        Db db(folder / kCompanyDatabaseFile);
        auto q = db.Sql("SELECT COUNT(*), SUM(KINGAKU), SUM(KINGAKU * MNUM), SUM(ZEIGAKU) FROM SIWAKE");
        q->ExecQuery();
        return std::tuple{q->Fields(0).AsInt64(), q->Fields(1).AsCurrency(), q->Fields(2).AsCurrency(),
                          q->Fields(3).AsCurrency()};
    };
    const auto a = fingerprint(Folder("seed-a"), 7);
    EXPECT_EQ(fingerprint(Folder("seed-b"), 7), a);
    // A different seed must change at least one of the four figures, which shows that the seed is
    // used.
    EXPECT_NE(fingerprint(Folder("seed-c"), 8), a);
}

TEST(SampleLedgerOptions, RefusesAStartOfEntryOutsideTheYear) {
    SampleOptions o = Options();
    o.fiscalMonths = 6;
    // Month 7 is the first one outside a year of 6 months, so this tests the edge of the range.
    o.kaisiNo = 7;
    EXPECT_THROW(BuildSampleCompany(Folder("refused"), CompanyKind::Corporation, o), std::invalid_argument);
    // Back to a valid start month, so that the second refusal can only come from the length of 13
    // months.
    o.kaisiNo = 1;
    o.fiscalMonths = 13;
    EXPECT_THROW(BuildSampleCompany(Folder("refused"), CompanyKind::Corporation, o), std::invalid_argument);
}

}  // namespace
}  // namespace rendo::sample

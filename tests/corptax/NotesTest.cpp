// ctest-labels: db
// The notes table read from a corporation's sample books and written under
// DATA, on the embedded engine. Each test stores its own notes records.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "corptax/z5ChukihyoRendo.h"
#include "db/DataModule.h"
#include "db/Date.h"
#include "db/fb/EIBError.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "export/XMLSaveDoc.h"
#include "sample/SampleBooks.h"

namespace rendo::corptax {
namespace {

namespace fs = std::filesystem;
using db::fb::TIBSQL;
using db::fb::TIBTransaction;
using db::fb::TTransactionKind;

// One folder per process: CTest may run the cases of this file side by side.
fs::path Folder() { return fs::path(RENDO_TEST_TMP) / ("corptax-notes-" + std::to_string(getpid())); }

// An element as one line: Name[attr=value](children) or Name="text", with
// CR and LF shown as \r and \n.
std::string Render(const pugi::xml_node& node) {
    std::string s = node.name();
    for (const pugi::xml_attribute& a : node.attributes()) {
        s += std::string("[") + a.name() + "=" + a.value() + "]";
    }
    std::string children;
    for (const pugi::xml_node& c : node.children()) {
        // Text and comment nodes are skipped here. An element holding both text and child elements
        // therefore renders with its children alone, because the text is read further down and
        // only when no child element was found.
        if (c.type() != pugi::node_element) continue;
        children += (children.empty() ? "" : " ") + Render(c);
    }
    if (!children.empty()) return s + "(" + children + ")";
    const std::string text = node.text().get();
    // An element with empty text renders as its bare name, just like an element with no content.
    // Expected strings such as "ListNotesNonConsolidated" cannot tell the two apart.
    if (text.empty()) return s;
    std::string shown;
    for (const char ch : text) {
        shown += ch == '\r' ? std::string("\\r") : ch == '\n' ? std::string("\\n") : std::string(1, ch);
    }
    return s + "=\"" + shown + "\"";
}

// A rowNo of 0 means "number me in sequence", so a record cannot be stored with row number 0
// through Store. The rendoId of 1 is the set the export path reads; a record of set 2 must stay
// out of the output.
struct Stored {
    std::string key;
    std::string value;
    int rowNo = 0;
    int rendoId = 1;
};

class NotesTest : public ::testing::Test {
protected:
    // The company is built once for the suite and shared by the cases that run in one process.
    // What a test changes outside the notes table stays changed for the next one, so such a test
    // has to put it back itself.
    static void SetUpTestSuite() {
        fs::remove_all(Folder());
        sample::SampleOptions options;
        options.operatorPassword = "sample";
        sample::BuildSampleCompany(Folder(), sample::CompanyKind::Corporation, options);
    }
    static void TearDownTestSuite() { fs::remove_all(Folder()); }

    void SetUp() override {
        dm_ = std::make_unique<db::TDM>();
        db::fb::TIBDatabase& d = dm_->IBDatabaseDAT;
        d.SetDatabaseName((Folder() / sample::kCompanyDatabaseFile).string());
        d.Params() = {"user_name=QUORVEL", "password=unused", "lc_ctype=SJIS_0208"};
        d.SetSQLDialect(3);
        d.Open();
        // The sample books come with notes of their own. Emptying the table here lets a test state
        // its expected output from its own records alone, and it needs the table to exist when
        // SetUp runs.
        Exec("DELETE FROM KESSAN_CHUKIHYO_RENDO");
    }
    // The data module goes away after each test, before TearDownTestSuite deletes the folder that
    // holds its database file.
    void TearDown() override { dm_.reset(); }

    // Runs one statement in a transaction of its own and commits it. It stays off
    // IBTransactionDAT, because several tests check whether that transaction is open after a read,
    // and the commit makes the change visible to the reads that follow.
    void Exec(std::string_view sql, const std::function<void(TIBSQL&)>& bind = {}) {
        TIBTransaction tr(dm_->IBDatabaseDAT, TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        {
            // The inner block ends the query's life before the commit, so no statement object is
            // left on the transaction when it closes.
            TIBSQL q(dm_->IBDatabaseDAT, tr);
            q.SetSQL(sql);
            if (bind) bind(q);
            q.ExecQuery();
            q.Close();
        }
        tr.Commit();
    }

    void Store(const std::vector<Stored>& records) {
        int row = 0;
        for (const Stored& r : records) {
            // FTYPE is stored empty in every record. A value that comes out rounded, or as a date
            // or ratio, must therefore get its type from the key's catalogue entry and not from
            // the table.
            Exec(
                "INSERT INTO KESSAN_CHUKIHYO_RENDO (FRENDO_ID, FXBRL_KEY, FROW_NO, FTYPE, FVALUE) "
                "VALUES (:ID, :KEY, :ROWNO, '', :VALUE)",
                [&](TIBSQL& q) {
                    q.ParamByName("ID").AsInteger(r.rendoId);
                    q.ParamByName("KEY").AsString(r.key);
                    // The counter moves only for records without a row number of their own: three
                    // plain records get 1, 2 and 3. It starts again at 1 with each call of Store,
                    // so a second call in one test would repeat numbers.
                    q.ParamByName("ROWNO").AsInteger(r.rowNo != 0 ? r.rowNo : ++row);
                    q.ParamByName("VALUE").AsString(r.value);
                });
        }
    }

    // The notes as the export writes them: the template read, the rows
    // loaded and ListNotesNonConsolidated written under DATA. "" when the
    // template does not ask for them.
    std::string Written() {
        TChukihyoRendoIO io(*dm_);
        // This one call reads the template setting and, if it is the linked one, also fills io
        // with the rows. WriteNotes below depends on that, so the order cannot be turned round.
        const std::string tmpl = LoadNotesSettings(*dm_, io);
        if (!IsNotesTemplateLinked(tmpl)) return "";
        exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
        doc.CreateRoot("REPORT", "");
        // An empty node as parent puts DATA under the document's root, which is why it is looked
        // up below REPORT afterwards.
        const exp::TXmlNode data = doc.AddElement(exp::TXmlNode{}, "DATA");
        WriteNotes(doc, data, io);
        const pugi::xml_node dataNode = doc.Document().child("REPORT").child("DATA");
        // Only the first child is rendered, so a second element written under DATA by mistake
        // would go unseen without this count.
        EXPECT_EQ(std::distance(dataNode.children().begin(), dataNode.children().end()), 1);
        return Render(dataNode.first_child());
    }

    std::unique_ptr<db::TDM> dm_;
};

TEST_F(NotesTest, LinkedTemplateWithoutStoredNotesWritesAnEmptyElement) {
    EXPECT_EQ(Written(), "ListNotesNonConsolidated");
    // The read ends the transaction it started itself; the case of one started by the caller is
    // tested at the end.
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
}

TEST_F(NotesTest, OtherOrMissingTemplateLoadsNothing) {
    // A record is stored so that the empty results below prove the rows were not read, rather than
    // that there were none.
    Store({{"NotesGoingConcernAssumption", "x"}});
    const auto setTemplate = [&](std::string_view text) {
        Exec("UPDATE ACCREG SET ATEXT=:T WHERE AGROUP=:G AND ACODE=:C", [&](TIBSQL& q) {
            q.ParamByName("T").AsString(text);
            q.ParamByName("G").AsString(chukihyo::kSettingsGroup);
            q.ParamByName("C").AsString(chukihyo::kTemplateItem);
        });
    };
    // The second text differs from the linked one by a trailing blank alone: the comparison is
    // exact and does not trim.
    for (const std::string_view stored : {"通常", "ミラトス連動 ", ""}) {
        setTemplate(stored);
        TChukihyoRendoIO io(*dm_);
        EXPECT_FALSE(IsNotesTemplateLinked(LoadNotesSettings(*dm_, io))) << stored;
        EXPECT_EQ(io.Count(), 0u);
        EXPECT_EQ(Written(), "");
    }
    // A dataset that never stored the setting gets it, empty.
    Exec("DELETE FROM ACCREG WHERE AGROUP=:G",
         [&](TIBSQL& q) { q.ParamByName("G").AsString(chukihyo::kSettingsGroup); });
    TChukihyoRendoIO io(*dm_);
    EXPECT_EQ(LoadNotesSettings(*dm_, io), " ");  // the store reads an empty text as one blank
    EXPECT_EQ(io.Count(), 0u);
    // This is an UPDATE, so it works only because LoadNotesSettings has just created the missing
    // setting; with no row to change, Written would return "". It also leaves the linked template
    // in place for later tests in the same process.
    setTemplate(chukihyo::kTemplateLinked);
    EXPECT_EQ(Written(), "ListNotesNonConsolidated(NotesGoingConcernAssumption(Line=\"x\"))");
}

TEST_F(NotesTest, ValuesOfEveryTypeAsTheFileCarriesThem) {
    const std::int32_t march31 = db::TDate(2024, 3, 31).Serial();
    struct Case {
        std::string key, stored, line;
    };
    // Halves round away from zero: -2.5 gives -3, and 10000.5 gives 10001 where rounding to even
    // would give 10000. A text that is no number counts as 0. The ".75" added to the date serial
    // is a time of day and drops out.
    const Case cases[] = {
        // amounts and share counts: nearest whole number, no separators
        {"DepreciationTangibleAssets", "1234567.6", "1234568\r\n"},
        {"AmountGuaranties", "1234567.5", "1234568\r\n"},
        {"AmountNotesReceivableDiscounted", "-2.5", "-3\r\n"},
        {"AmountNotesReceivableEndorsed", "1234567.4", "1234567\r\n"},
        {"DishonoredNotesNotesPayable", "1.5E3", "1500\r\n"},
        {"ParentCompanySecuritiesMarketableSecurities", "abc", "0\r\n"},
        {"NetAssetsPerShare", "0", "0\r\n"},
        {"NumberSharesIssuanceNewOrdinaryShares", "10000.5", "10001\r\n"},
        // dates: the day of a date-time value
        {"RecordDateCashDividend", std::to_string(march31), "2024-03-31\r\n"},
        {"EffectiveDateCashDividend", std::to_string(march31) + ".75", "2024-03-31\r\n"},
        // ratios: the shortest general form
        {"RatioVotingRightsOwnedCompanyTotalVotingRightsOwnedAllShareholdersRelatedParty", "33.50", "33.5\r\n"},
        {"RatioVotingRightsOwnedRelatedPartyTotalVotingRightsOwnedAllShareholdersCompany", "0.00001", "1E-5\r\n"},
    };
    std::vector<Stored> records;
    for (const Case& c : cases) records.push_back({c.key, c.stored});
    Store(records);

    TChukihyoRendoIO io(*dm_);
    ASSERT_TRUE(IsNotesTemplateLinked(LoadNotesSettings(*dm_, io)));
    for (const Case& c : cases) {
        bool found = false;
        for (const TChukihyoRendoRec& row : io.Rows()) {
            if (row.XbrlKey != c.key) continue;
            found = true;
            EXPECT_EQ(row.Value, c.stored);
            // FormatValue returns the text without a line break. The CR LF is added when the
            // element is written, for amounts, share counts, dates and ratios, but not for plain
            // text lines.
            EXPECT_EQ(io.FormatValue(row) + "\r\n", c.line) << c.key;
        }
        EXPECT_TRUE(found) << c.key;
    }
    const std::string written = Written();
    EXPECT_NE(written.find("DepreciationTangibleAssets(Line=\"1234568\\r\\n\")"), std::string::npos) << written;
    EXPECT_NE(written.find("RecordDateCashDividend(Line=\"2024-03-31\\r\\n\")"), std::string::npos) << written;
    EXPECT_NE(written.find("AmountNotesReceivableDiscounted(Line=\"-3\\r\\n\")"), std::string::npos) << written;
}

TEST_F(NotesTest, DisplayModesAddSeparatorsAndUnits) {
    Store({{"DepreciationTangibleAssets", "1234567.6"},
           {"NumberSharesIssuanceNewOrdinaryShares", "10000"},
           {"RatioVotingRightsOwnedCompanyTotalVotingRightsOwnedAllShareholdersRelatedParty", "12.5"},
           {"NotesGoingConcernAssumption", "該当なし"},
           {"RecordDateCashDividend", std::to_string(db::TDate(2024, 3, 31).Serial())}});
    TChukihyoRendoIO io(*dm_);
    // With mode 0 the load lists the catalogue's items whether or not a record exists, 179 less
    // the root, while mode 2 used elsewhere keeps to stored items and their headings.
    ASSERT_TRUE(io.Load(1, 0));
    EXPECT_EQ(io.Count(), 178u);  // every item but the root
    std::vector<std::string> texts;
    for (const TChukihyoRendoRec& row : io.Rows()) {
        if (!row.Value.empty()) texts.push_back(io.FormatValue(row));
    }
    // The texts come in catalogue order, not in the order stored: the going concern note was
    // stored fourth and is first here.
    EXPECT_EQ(texts, (std::vector<std::string>{"該当なし", "1,234,568円", "10,000株", "2024年 3月 31日", "12.5％"}));
}

TEST_F(NotesTest, TextOfThreeLinesBecomesThreeLineElements) {
    // The value mixes CR LF, a lone LF and a closing CR, and the last adds no fourth line. The
    // output follows the row numbers, so the first record stays ahead of the going concern note
    // although that is item ID-0-1.
    Store({{"NotesMaterialSubsequentEvents", "一行目\r\n二行目\n三行目\r"},
           {"NotesGoingConcernAssumption", "該当事項はありません。"}});
    EXPECT_EQ(Written(),
              "ListNotesNonConsolidated("
              "NotesMaterialSubsequentEvents(Line=\"一行目\" Line=\"二行目\" Line=\"三行目\") "
              "NotesGoingConcernAssumption(Line=\"該当事項はありません。\"))");
}

TEST_F(NotesTest, FirstRecordOfAKeyWinsAndUnknownKeysAndOtherSetsAreIgnored) {
    // Rows are read by row number, not by insertion: row 2 comes before row 5, so its value is
    // kept and the later one dropped. Row 1 belongs to set 2 and would be first if sets were not
    // told apart.
    Store({{"NotesGoingConcernAssumption", "後", 5},
           {"NotesGoingConcernAssumption", "先", 2},
           {"NoSuchNoteItem", "x", 3},
           {"NotesMaterialSubsequentEvents", "別の組", 1, 2}});
    EXPECT_EQ(Written(), "ListNotesNonConsolidated(NotesGoingConcernAssumption(Line=\"先\"))");
}

TEST_F(NotesTest, LevelOneItemWithoutStoredParentGoesDirectlyUnderTheList) {
    // This item is ID-0-3-2-1, three steps down the tree but at output level 1. The output level
    // decides the nesting, so no heading is brought in for it.
    Store({{"AllowanceDoubtfulAccountsDeductedDirectlyCurrentAssets", "5000"}});
    EXPECT_EQ(Written(),
              "ListNotesNonConsolidated(AllowanceDoubtfulAccountsDeductedDirectlyCurrentAssets(Line=\"5000\\r\\n\"))");
}

TEST_F(NotesTest, DetailLinesGoUnderTheirHeading) {
    // The example of the product: a name of one line and a text of two.
    Store({{"OthersNotesBalanceSheetItemName", "保証債務"},
           {"OthersNotesBalanceSheetDescription", "取引先の借入金に対する保証\r\n保証額　1,000,000円"}});
    EXPECT_EQ(Written(),
              "ListNotesNonConsolidated(OthersNotesBalanceSheet("
              "OthersNotesBalanceSheetItemName(Line=\"保証債務\") "
              "OthersNotesBalanceSheetDescription(Line=\"取引先の借入金に対する保証\" Line=\"保証額　1,000,000円\")))");
}

// The share counts sit two headings deep (新株予約権の内訳 → 新株予約権の
// 目的となる株式の数): they must not land under the item written before.
TEST_F(NotesTest, ShareCountsUnderSubscriptionRightsBreakdown) {
    Store({{"NotesGoingConcernAssumption", "該当なし"},
           {"NumberSharesEndPreviousPeriodSubscriptionRightsShares-P", "1000"},
           {"NumberSharesEndPreviousPeriodSubscriptionRightsShares", "1200"}});
    // The share counts and their nearer heading are siblings under the breakdown: nesting stops
    // one output level up, not at the parent id. Two details share these headings, yet each
    // heading is written once.
    EXPECT_EQ(Written(),
              "ListNotesNonConsolidated(NotesGoingConcernAssumption(Line=\"該当なし\") "
              "BreakdownSubscriptionRightsShares("
              "NumberSharesPurposeSubscriptionRightsShares "
              "NumberSharesEndPreviousPeriodSubscriptionRightsShares-P(Line=\"1000\\r\\n\") "
              "NumberSharesEndPreviousPeriodSubscriptionRightsShares(Line=\"1200\\r\\n\")))");
    TChukihyoRendoIO io(*dm_);
    ASSERT_TRUE(io.Load(1, 2));
    std::vector<std::string> ids;
    for (const TChukihyoRendoRec& row : io.Rows()) ids.push_back(row.Id);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"ID-0-1", "ID-0-5-3-1", "ID-0-5-3-1-2", "ID-0-5-3-1-2-1", "ID-0-5-3-1-2-4"}));
    // Row numbers count from 0 here, so 1 is the heading ID-0-5-3-1, and 5 is one past the last of
    // the five rows.
    ASSERT_TRUE(io.GetRow(1).has_value());
    EXPECT_TRUE(io.GetRow(1)->Value.empty());  // headings carry no value
    EXPECT_FALSE(io.GetRow(5).has_value());
}

// The transaction rows are three levels deep: their heading 取引内訳 and the
// two headings above it come along.
TEST_F(NotesTest, TransactionRowsUnderTransactionAmountByType) {
    Store({{"NotesPerShareInformation", "1株当たり情報"},
           {"TransactionType", "営業取引"},
           {"TransactionAmount", "500000"},
           {"NameRelatedParty", "株式会社サンプル"}});
    // TransactionType and TransactionAmount are at level 3 and go inside ItemsTransactions.
    // NameRelatedParty is back at level 2, so it closes that group and joins the breakdown itself.
    EXPECT_EQ(Written(),
              "ListNotesNonConsolidated(NotesPerShareInformation(Line=\"1株当たり情報\") "
              "BreakdownRelatedPartyTransactions("
              "TransactionAmountTransactionType "
              "ItemsTransactions(TransactionType(Line=\"営業取引\") TransactionAmount(Line=\"500000\\r\\n\")) "
              "NameRelatedParty(Line=\"株式会社サンプル\")))");
}

// A heading that came along with a detail read earlier still gets the
// value of its own record.
TEST_F(NotesTest, HeadingStoredAfterItsDetailKeepsItsValue) {
    // The first record brings the heading in without a value, the second fills it in at the place
    // it already has, and the third is dropped because the key now has its record.
    Store({{"TransactionType", "営業取引"},
           {"TransactionAmountTransactionType", "下記のとおり"},
           {"TransactionAmountTransactionType", "二つ目は捨てる"}});
    EXPECT_EQ(Written(),
              "ListNotesNonConsolidated(BreakdownRelatedPartyTransactions("
              "TransactionAmountTransactionType(Line=\"下記のとおり\") "
              "ItemsTransactions(TransactionType(Line=\"営業取引\"))))");
}

// Records stored out of catalogue order: a detail read after another item
// still joins its own heading.
TEST_F(NotesTest, DetailReadAfterAnotherItemStillJoinsItsHeading) {
    Store({{"OthersNotesBalanceSheetItemName", "保証債務"},
           {"NotesTaxEffectAccounting", "該当なし"},
           {"OthersNotesBalanceSheetDescription", "保証額"}});
    // The group keeps the place of its first detail. The description, read third, goes back into
    // it ahead of the tax effect note read second.
    EXPECT_EQ(Written(),
              "ListNotesNonConsolidated(OthersNotesBalanceSheet("
              "OthersNotesBalanceSheetItemName(Line=\"保証債務\") "
              "OthersNotesBalanceSheetDescription(Line=\"保証額\")) "
              "NotesTaxEffectAccounting(Line=\"該当なし\"))");
}

TEST_F(NotesTest, StoredRootAndHeadingValuesAddNothing) {
    Store({{"ListNotesNonConsolidated", "x"}, {"BreakdownRelatedPartyTransactions", "y"}});
    // The heading's record makes its element appear, but the value "y" is not written; the root's
    // record adds neither a value nor a second list.
    EXPECT_EQ(Written(), "ListNotesNonConsolidated(BreakdownRelatedPartyTransactions)");
}

TEST_F(NotesTest, SampleNotesOfTheCorporation) {
    // The notes the sample books are built with (stored again here).
    const std::int32_t kimatu = sample::ProfileOf(sample::CompanyKind::Corporation).kimatu.Serial();
    Store({{"NotesGoingConcernAssumption", "該当事項はありません。"},
           {"DepreciationTangibleAssets", "1234567.6"},
           {"OthersNotesBalanceSheetItemName", "保証債務"},
           {"OthersNotesBalanceSheetDescription", "取引先の借入金に対する保証\r\n保証額　1,000,000円"},
           {"RecordDateCashDividend", std::to_string(kimatu)}});
    EXPECT_EQ(Written(),
              "ListNotesNonConsolidated("
              "NotesGoingConcernAssumption(Line=\"該当事項はありません。\") "
              "DepreciationTangibleAssets(Line=\"1234568\\r\\n\") "
              "OthersNotesBalanceSheet(OthersNotesBalanceSheetItemName(Line=\"保証債務\") "
              "OthersNotesBalanceSheetDescription(Line=\"取引先の借入金に対する保証\" Line=\"保証額　1,000,000円\")) "
              "RecordDateCashDividend(Line=\"2024-03-31\\r\\n\"))");
}

// A failed read must stop the export: a file with part of the notes
// silently missing would be taken for the whole table.
TEST_F(NotesTest, FailedReadIsThrownNotSwallowed) {
    Store({{"NotesGoingConcernAssumption", "x"}});
    Exec("DROP TABLE KESSAN_CHUKIHYO_RENDO");
    TChukihyoRendoIO io(*dm_);
    // Load reports the failure by its result and LastError, whereas LoadNotesSettings turns it
    // into an exception. Both must leave no transaction open behind them.
    EXPECT_FALSE(io.Load(1, 2));
    EXPECT_TRUE(io.LastError());
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    EXPECT_THROW(LoadNotesSettings(*dm_, io), db::fb::EIBError);
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    // The table is put back because the next test's SetUp deletes from it and would fail
    // otherwise. The checks above are EXPECTs, not ASSERTs, so a failed one does not skip this
    // step.
    Exec(
        "CREATE TABLE KESSAN_CHUKIHYO_RENDO (FRENDO_ID INTEGER NOT NULL, FXBRL_KEY VARCHAR(120) NOT NULL, "
        "FROW_NO INTEGER DEFAULT 0 NOT NULL, FTYPE VARCHAR(10) DEFAULT '', FVALUE BLOB SUB_TYPE TEXT)");
}

// The caller's transaction is the caller's: the read leaves it open.
TEST_F(NotesTest, TransactionStartedByTheCallerStaysOpen) {
    Store({{"NotesGoingConcernAssumption", "x"}});
    dm_->IBTransactionDAT.StartTransaction();
    TChukihyoRendoIO io(*dm_);
    EXPECT_TRUE(io.Load(1, 2));
    // A level 1 item needs no heading, so one record gives one row.
    EXPECT_EQ(io.Count(), 1u);
    EXPECT_TRUE(dm_->IBTransactionDAT.InTransaction());
    dm_->IBTransactionDAT.Commit();
}

}  // namespace
}  // namespace rendo::corptax

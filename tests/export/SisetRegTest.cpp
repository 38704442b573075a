// ctest-labels: db
// The facility settings (SISETREG) of a company dataset built from the
// sample books, on the embedded engine.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "db/DataModule.h"
#include "db/fb/EIBError.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "export/SisetReg.h"
#include "sample/SampleBooks.h"

namespace rendo::exp {
namespace {

namespace fs = std::filesystem;
using db::Currency;
using db::TDate;
using db::TRegValue;
using db::fb::TIBDatabase;
using db::fb::TIBSQL;
using db::fb::TIBTransaction;
using db::fb::TTransactionKind;

// Exercises a settings lookup that returns the stored value of a key or, when the key is missing,
// inserts the caller's default and returns that. The suite builds one company dataset on disk, and
// each test opens its own connection and transaction on it. What was really committed is read back
// over a second connection. Rows committed by one test stay for the following ones, so a new test
// needs setting codes that no other test uses.
constexpr const char* kGroup = "施設別決算書";

// The process id in the name keeps test processes that run at the same time away from each other's
// database.
fs::path Folder() { return fs::path(RENDO_TEST_TMP) / ("export-sisetreg-" + std::to_string(::getpid())); }
fs::path DatabaseFile() { return Folder() / sample::kCompanyDatabaseFile; }

void Connect(TIBDatabase& db) {
    // Only fills in the connection settings; opening the database is left to the caller.
    db.SetDatabaseName(DatabaseFile().string());
    db.Params() = {"user_name=QUORVEL", "password=unused", "lc_ctype=SJIS_0208"};
    db.SetSQLDialect(3);
}

class SisetRegTest : public ::testing::Test {
protected:
    // Runs once for the suite. The folder is removed first because an interrupted process with the
    // same id may have left one behind.
    static void SetUpTestSuite() {
        fs::remove_all(Folder());
        sample::SampleOptions options;
        options.operatorPassword = "sample";
        sample::BuildSampleCompany(Folder(), sample::CompanyKind::Corporation, options);
    }
    static void TearDownTestSuite() { fs::remove_all(Folder()); }

    void SetUp() override {
        Connect(db_);
        db_.Open();
        tr_ = std::make_unique<TIBTransaction>(db_, TTransactionKind::ReadCommitted);
        db_.SetDefaultTransaction(tr_.get());
    }
    void TearDown() override {
        // The transaction was built on db_, so it is destroyed while the connection is still open.
        tr_.reset();
        db_.Close();
    }

    TRegValue Get(const std::string& code, const char* type, const TRegValue& def, const std::string& scode = "") {
        return GetSisetReg(db_, *tr_, scode, kGroup, code, type, def);
    }

    // Rows of a key, read in a transaction of their own on a second
    // connection: only what was committed counts.
    struct Row {
        // Counts rows instead of noting that one exists, so a double insert shows as 2. The type
        // and text are those of the last row read.
        int count = 0;
        std::string type, text;
    };
    // Each call opens a new connection. Under read committed it cannot see rows that another
    // transaction has not yet committed, so a count of 0 can also mean that an insert is still
    // pending.
    static Row Stored(const std::string& code, const std::string& scode = "") {
        TIBDatabase other;
        Connect(other);
        other.Open();
        TIBTransaction tr(other, TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        TIBSQL q(other, tr);
        q.SetSQL("SELECT RTYPE, RTEXT FROM SISETREG WHERE SCODE=:S AND RGROUP=:G AND RCODE=:C");
        q.ParamByName("S").AsString(scode);
        q.ParamByName("G").AsString(kGroup);
        q.ParamByName("C").AsString(code);
        q.ExecQuery();
        Row row;
        while (!q.Eof()) {
            ++row.count;
            row.type = q.FieldByName("RTYPE").AsString();
            row.text = q.FieldByName("RTEXT").AsString();
            q.Next();
        }
        q.Close();
        tr.Commit();
        other.Close();
        return row;
    }

    // Writes the row directly, so a test can store texts that the lookup would not produce itself,
    // such as "tRuE". It starts and commits tr_ and so must not be called while that transaction
    // is active. The facility code is always empty, which matches the default of Get.
    void Store(const std::string& code, const std::string& type, const std::string& text) {
        tr_->StartTransaction();
        TIBSQL q(db_, *tr_);
        q.SetSQL("INSERT INTO SISETREG(SCODE,RGROUP,RCODE,RTYPE,RTEXT) VALUES('',:G,:C,:T,:X)");
        q.ParamByName("G").AsString(kGroup);
        q.ParamByName("C").AsString(code);
        q.ParamByName("T").AsString(type);
        q.ParamByName("X").AsString(text);
        q.ExecQuery();
        tr_->Commit();
    }

    TIBDatabase db_;
    std::unique_ptr<TIBTransaction> tr_;
};

TEST_F(SisetRegTest, MissingKeyInsertsExactlyOneRowAndReturnsTheDefault) {
    // Makes sure the key is really missing; otherwise the insert would not be tested.
    ASSERT_EQ(Stored("タイトル＋(1)").count, 0);
    EXPECT_EQ(Get("タイトル＋(1)", "文字", std::string("貸借対照表①")), TRegValue(std::string("貸借対照表①")));
    const Row row = Stored("タイトル＋(1)");
    EXPECT_EQ(row.count, 1);
    EXPECT_EQ(row.type, "文字");
    EXPECT_EQ(row.text, "貸借対照表①");
    // The call found no active transaction, started one and also ended it.
    EXPECT_FALSE(tr_->InTransaction());

    // The next call reads the stored row; its own default is not used.
    EXPECT_EQ(Get("タイトル＋(1)", "文字", std::string("別の既定値")), TRegValue(std::string("貸借対照表①")));
    EXPECT_EQ(Stored("タイトル＋(1)").count, 1);
}

TEST_F(SisetRegTest, StoredTextIsConvertedByTheCallersType) {
    EXPECT_EQ(Get("積立金取崩１￥(1)", "金額", Currency::FromUnits(1500000)), TRegValue(Currency::FromUnits(1500000)));
    const Row row = Stored("積立金取崩１￥(1)");
    EXPECT_EQ(row.type, "金額");
    EXPECT_EQ(row.text, "1500000");

    // The same stored text, "1500000", is read under five other types. The type passed by the
    // caller decides the conversion, not the stored RTYPE.
    EXPECT_EQ(Get("積立金取崩１￥(1)", "文字", std::string()), TRegValue(std::string("1500000")));
    EXPECT_EQ(Get("積立金取崩１￥(1)", "整数", std::int32_t{0}), TRegValue(std::int32_t{1500000}));
    // The default is true but the result is false: the row exists and its text is not TRUE, so the
    // default plays no part.
    EXPECT_EQ(Get("積立金取崩１￥(1)", "論理", true), TRegValue(false));
    EXPECT_EQ(Get("積立金取崩１￥(1)", "日付", TDate()), TRegValue(TDate()));
    // An unknown type name raises no error. The caller gets this text as the value and has to be
    // ready for a string.
    EXPECT_EQ(Get("積立金取崩１￥(1)", "実数", 0.0), TRegValue(std::string("Data Type Error")));
    // Reading with another type changes nothing that is stored.
    EXPECT_EQ(Stored("積立金取崩１￥(1)").type, "金額");
    EXPECT_EQ(Stored("積立金取崩１￥(1)").count, 1);
}

TEST_F(SisetRegTest, LogicalIsTrueForTrueInAnyLetterCase) {
    const std::pair<const char*, bool> cases[] = {{"TRUE", true}, {"true", true},   {"True", true},
                                                  {"tRuE", true}, {"FALSE", false}, {"TRUE ", false},
                                                  {"1", false},   {"", false},      {"はい", false}};
    int n = 0;
    for (const auto& [text, expected] : cases) {
        // A number is added to the code so that each text has a row of its own, from 論理1 to 論理9.
        const std::string code = "論理" + std::to_string(++n);
        Store(code, "論理", text);
        // The default is the opposite of the expected value, so an answer taken from the default
        // instead of the row would fail.
        EXPECT_EQ(Get(code, "論理", !expected), TRegValue(expected)) << '"' << text << '"';
    }
}

// Each default must survive the way to text and back. The raw currency value counts
// ten-thousandths, so -5000 is stored as "-0.5" and read back as the same amount.
TEST_F(SisetRegTest, DefaultsOfEveryKindAreStoredAsText) {
    const struct {
        const char* code;
        const char* type;
        TRegValue def;
        const char* text;
    } cases[] = {
        {"日付既定", "日付", TDate(2024, 3, 31), "2024/03/31"},
        {"論理既定", "論理", true, "TRUE"},
        {"整数既定", "整数", std::int32_t{-12}, "-12"},
        {"金額既定", "金額", Currency::FromRaw(-5000), "-0.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Get(c.code, c.type, c.def), c.def) << c.code;
        EXPECT_EQ(Stored(c.code).text, c.text) << c.code;
        // The row exists by now, so the value comes from its text. The default is a string on
        // purpose, even where the type is a date or a number, and must not be returned.
        EXPECT_EQ(Get(c.code, c.type, std::string("unused")), c.def) << c.code;
    }
}

// Keys travel as parameters: quotes and SQL words are part of the key.
TEST_F(SisetRegTest, KeysAreValuesNotSql) {
    // Spliced into the statement, this code would make the condition true for every row. The
    // lookup of "x" below would then find this row and return "a" instead of inserting "b".
    const std::string code = "x' OR '1'='1";
    EXPECT_EQ(Get(code, "文字", std::string("a")), TRegValue(std::string("a")));
    EXPECT_EQ(Stored(code).count, 1);
    EXPECT_EQ(Get("x", "文字", std::string("b")), TRegValue(std::string("b")));
    // Facility codes keep settings apart.
    EXPECT_EQ(Get("x", "文字", std::string("c"), "001"), TRegValue(std::string("c")));
    EXPECT_EQ(Stored("x").text, "b");
    EXPECT_EQ(Stored("x", "001").text, "c");
}

// A transaction the caller started stays the caller's: nothing is
// committed until the caller commits, and a rollback undoes the insert.
TEST_F(SisetRegTest, CallersTransactionIsLeftToTheCaller) {
    // With a transaction already active, the lookup must neither commit nor roll back. The
    // returned 5 comes from an insert that the second connection cannot see yet, hence the count
    // of 0.
    tr_->StartTransaction();
    EXPECT_EQ(Get("呼出側", "整数", std::int32_t{5}), TRegValue(std::int32_t{5}));
    EXPECT_TRUE(tr_->InTransaction());
    EXPECT_EQ(Stored("呼出側").count, 0);
    tr_->Rollback();
    EXPECT_EQ(Stored("呼出側").count, 0);
}

// A failing insert (a default longer than the text column) is rolled back
// and the error reaches the caller; no row and no open transaction stay
// behind.
TEST_F(SisetRegTest, FailureRollsBackWhatTheCallStartedAndTravels) {
    EXPECT_THROW(Get("長すぎる既定値", "文字", std::string(3000, 'x')), db::fb::EIBError);
    // The failed call has ended the transaction it started, so tr_ can be used again.
    EXPECT_FALSE(tr_->InTransaction());
    EXPECT_EQ(Stored("長すぎる既定値").count, 0);

    // This database was never given a name or opened, so the call fails without a usable
    // connection, and the caller must get the same error type.
    TIBDatabase closed;
    TIBTransaction tr(closed, TTransactionKind::ReadCommitted);
    EXPECT_THROW(GetSisetReg(closed, tr, "", kGroup, "x", "文字", std::string()), db::fb::EIBError);
}

// Through the data module the settings live on the dataset connection and
// its default transaction.
TEST_F(SisetRegTest, DataModuleRunsOnTheDatasetConnection) {
    // Creating the data module makes it the current one. The short form of GetSisetReg, which
    // takes no module, depends on that, so it is asserted first.
    db::TDM dm;
    ASSERT_EQ(db::CurrentDM(), &dm);
    Connect(dm.IBDatabaseDAT);
    dm.IBDatabaseDAT.Open();

    EXPECT_EQ(GetSisetReg("", kGroup, "データモジュール", "整数", std::int32_t{9}), TRegValue(std::int32_t{9}));
    EXPECT_FALSE(dm.IBTransactionDAT.InTransaction());
    EXPECT_EQ(Stored("データモジュール").count, 1);

    // The rule about the caller's transaction also holds for the form that takes the module: the
    // row becomes visible to others only after the Commit below.
    dm.IBTransactionDAT.StartTransaction();
    EXPECT_EQ(GetSisetReg(dm, "", kGroup, "データモジュール２", "文字", std::string("v")), TRegValue(std::string("v")));
    EXPECT_TRUE(dm.IBTransactionDAT.InTransaction());
    EXPECT_EQ(Stored("データモジュール２").count, 0);
    dm.IBTransactionDAT.Commit();
    EXPECT_EQ(Stored("データモジュール２").count, 1);
    dm.IBDatabaseDAT.Close();
}

}  // namespace
}  // namespace rendo::exp

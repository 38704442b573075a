// ctest-labels: db
// The typed setting stores of the company dataset.
#include "db/AccReg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DbFixture.h"
#include "db/SystemDef.h"
#include "platform/PrivateTemp.h"

namespace rendo::db::testing {
namespace {

using sample::CompanyKind;
using Rows = std::vector<std::vector<std::string>>;

// Decoding does not throw for a bad text: it falls back to the type's zero or empty value, or to
// an error text. The two stores differ for some texts, so each case names both results.
TEST(RegText, StoredTextsReadByTypeInBothStores) {
    struct Case {
        std::string_view type;
        const char* text;
        TRegValue accReg;
        TRegValue sysReg;
    };
    // An empty text reads as one blank. "true" counts as true in AccReg but not in SysReg. An
    // integer too large for 32 bits gives 0, and the impossible 30 February an empty date.
    // Currency rounds halves away from zero here, so "-2.5" becomes -3. SysReg knows no float type
    // and answers with the error text.
    const Case cases[] = {
        {kRegTypeText, "", std::string(" "), std::string(" ")},
        {kRegTypeText, "abc ", std::string("abc "), std::string("abc ")},
        {kRegTypeBool, "true", true, false},
        {kRegTypeBool, "TRUE", true, true},
        {kRegTypeBool, "yes", false, false},
        {kRegTypeInteger, "abc", std::int32_t{0}, std::int32_t{0}},
        {kRegTypeInteger, "", std::int32_t{0}, std::int32_t{0}},
        {kRegTypeInteger, " -12", std::int32_t{-12}, std::int32_t{-12}},
        {kRegTypeInteger, "99999999999", std::int32_t{0}, std::int32_t{0}},
        {kRegTypeDate, "2023/04/01", TDate(2023, 4, 1), TDate(2023, 4, 1)},
        {kRegTypeDate, "2023/02/30", TDate{}, TDate{}},
        {kRegTypeCurrency, "-2.5", Currency::FromUnits(-3), Currency::FromUnits(-3)},
        {kRegTypeCurrency, "x", Currency{}, Currency{}},
        {kRegTypeFloat, "0.125", 0.125, std::string(kRegDataTypeError)},
        {kRegTypeFloat, "1e", 0.0, std::string(kRegDataTypeError)},
        {"画像", "x", std::string(kRegDataTypeError), std::string(kRegDataTypeError)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeRegText(c.type, c.text, TRegStore::AccReg), c.accReg) << c.type << " " << c.text;
        EXPECT_EQ(DecodeRegText(c.type, c.text, TRegStore::SysReg), c.sysReg) << c.type << " " << c.text;
    }
}

// Encoding is strict where decoding is lenient: a value that does not fit its type, or an unknown
// type, throws.
TEST(RegText, ValuesEncodeToTheStoredTextsAndBack) {
    struct Case {
        std::string_view type;
        TRegValue value;
        const char* text;
    };
    // Currency is stored in whole units, so raw 15000 becomes "2". An empty date becomes an empty
    // text, while a zero amount is written as "0".
    const Case cases[] = {
        {kRegTypeBool, false, "FALSE"},
        {kRegTypeDate, TDate(2024, 3, 31), "2024/03/31"},
        {kRegTypeDate, TDate{}, ""},
        {kRegTypeInteger, std::int32_t{-7}, "-7"},
        {kRegTypeCurrency, Currency::FromRaw(15000), "2"},
        {kRegTypeCurrency, Currency{}, "0"},
        {kRegTypeFloat, 0.1, "0.1"},
        {kRegTypeText, std::string("①㈱"), "①㈱"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeRegValue(c.type, c.value, TRegStore::AccReg), c.text);
        // Currency cannot make the round trip, because the fraction is lost: raw 15000 is written
        // as "2" and would read back as two whole units.
        if (c.type != kRegTypeCurrency && c.type != kRegTypeDate && std::string_view(c.text).size() > 0) {
            EXPECT_EQ(DecodeRegText(c.type, c.text, TRegStore::AccReg), c.value) << c.text;
        }
    }
    // The kind of the value must match the type. The string "1" is refused for an integer although
    // its text could be read as one.
    EXPECT_THROW(EncodeRegValue(kRegTypeInteger, TRegValue{std::string("1")}, TRegStore::AccReg), ERegValueError);
    EXPECT_THROW(EncodeRegValue("メモ", TRegValue{std::string("1")}, TRegStore::AccReg), ERegValueError);
}

// Starts each test with one company's books and an open connection to them, but with no
// transaction, so the tests can see whether a call leaves one behind.
class AccRegTest : public DbFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, then the books, then the connection, which needs the books
        // to exist.
        DbFixture::SetUp();
        SetUpBooks({CompanyKind::Corporation}, FixtureTarget{});
        ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
    }
};

TEST_F(AccRegTest, MissingItemIsInsertedWithItsDefaultAndLaterReadAsStored) {
    // Reading has a side effect: a missing item is written to ACCREG with the given type and
    // default, and the default is returned decoded.
    EXPECT_EQ(GetAccReg(*dm_, "グループ", "項目", kRegTypeInteger, "12"), TRegValue{std::int32_t{12}});
    EXPECT_EQ(QueryCompany("SELECT ATYPE,ATEXT FROM ACCREG WHERE AGROUP='グループ' AND ACODE='項目'"),
              (Rows{{"整数", "12"}}));
    // The item now exists, so the new default of 99 is ignored and the stored 12 comes back.
    EXPECT_EQ(GetAccReg(*dm_, "グループ", "項目", kRegTypeInteger, "99"), TRegValue{std::int32_t{12}});
    // The caller's type decides, not the stored one.
    EXPECT_EQ(GetAccReg(*dm_, "グループ", "項目", kRegTypeText, "99"), TRegValue{std::string("12")});
    // A call that finds no open transaction ends the one it starts before it returns.
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
}

TEST_F(AccRegTest, PutUpdatesTheTextAndKeepsTheFirstTypeThenDeleteRemoves) {
    PutAccReg(*dm_, "G", "論理", kRegTypeBool, TRegValue{true});
    // The second put changes ATEXT alone; ATYPE keeps the type from the first.
    PutAccReg(*dm_, "G", "論理", kRegTypeText, TRegValue{std::string("true")});
    EXPECT_EQ(QueryCompany("SELECT ATYPE,ATEXT FROM ACCREG WHERE AGROUP='G'"), (Rows{{"論理", "true"}}));
    // The lower-case "true" written as text still reads as true, by the AccReg rule for that type.
    EXPECT_EQ(GetAccReg(*dm_, "G", "論理", kRegTypeBool, "FALSE"), TRegValue{true});
    EXPECT_THROW(PutAccReg(*dm_, "G", "論理", kRegTypeBool, TRegValue{std::int32_t{1}}), ERegValueError);
    DeleteAccReg(*dm_, "G", "論理");
    // Deleting an item that is no longer there is not an error.
    DeleteAccReg(*dm_, "G", "論理");
    EXPECT_TRUE(QueryCompany("SELECT ATEXT FROM ACCREG WHERE AGROUP='G'").empty());
}

// A put that finds a transaction already open joins it and neither commits nor rolls back.
TEST_F(AccRegTest, WorkInsideTheCallersTransactionIsLeftToTheCaller) {
    dm_->IBTransactionDAT.StartTransaction();
    PutAccReg(*dm_, "G", "x", kRegTypeInteger, TRegValue{std::int32_t{5}});
    EXPECT_TRUE(dm_->IBTransactionDAT.InTransaction());
    // Had the put committed on its own, the row would survive this rollback and the next check
    // would fail.
    dm_->IBTransactionDAT.Rollback();
    EXPECT_TRUE(QueryCompany("SELECT ATEXT FROM ACCREG WHERE AGROUP='G'").empty());
}

TEST_F(AccRegTest, FailuresTravelAndRollBackWhatTheyStarted) {
    dm_->AccDatDisconnect("", false, false);
    // Without a connection the read throws; it does not fall back to the default "0".
    EXPECT_THROW(GetAccReg(*dm_, "G", "x", kRegTypeInteger, "0"), fb::EIBError);
    // The second half needs a working connection again, so that the failure comes from the
    // statement itself.
    ASSERT_TRUE(dm_->fnAccDatConnected("", "", false));
    // A group name longer than the column fails inside the statement.
    EXPECT_THROW(PutAccReg(*dm_, std::string(300, 'g'), "x", kRegTypeInteger, TRegValue{std::int32_t{1}}),
                 fb::EIBError);
    // The put started this transaction itself, so it must also end it when the statement fails.
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    EXPECT_TRUE(messages_.shown.empty());  // the stores do not report
}

// Within an export the settings are read once, as a whole table: a change
// another user makes meanwhile shows in the next export, not in this one;
// an item missing is stored with its default once; blanks at the end of a
// key do not count, as in the database's comparison.
TEST_F(AccRegTest, AnExportReadsTheSettingsOnceAndKeepsThemForItselfOnly) {
    // The row has to be there before the export begins, since the table is read once.
    ExecCompany("INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) VALUES('グループ','桁数','整数','3')");
    {
        // The remembered settings last as long as this object; the inner block sets where the
        // export ends.
        const TExportReads reads(*dm_);
        EXPECT_EQ(GetAccReg(*dm_, "グループ", "桁数", kRegTypeInteger, "0"), TRegValue{std::int32_t{3}});
        EXPECT_EQ(GetAccReg(*dm_, "グループ ", "桁数  ", kRegTypeInteger, "0"), TRegValue{std::int32_t{3}});
        ExecCompany("UPDATE ACCREG SET ATEXT='5' WHERE AGROUP='グループ' AND ACODE='桁数'");
        // The table says 5 by now, but the export still answers with the 3 it read at the start.
        EXPECT_EQ(GetAccReg(*dm_, "グループ", "桁数", kRegTypeInteger, "0"), TRegValue{std::int32_t{3}});
        EXPECT_EQ(GetAccReg(*dm_, "グループ", "無い項目", kRegTypeInteger, "7"), TRegValue{std::int32_t{7}});
        // The first call stored 7 and remembered it, so the different default of 8 has no effect.
        EXPECT_EQ(GetAccReg(*dm_, "グループ", "無い項目", kRegTypeInteger, "8"), TRegValue{std::int32_t{7}});
        // Stored at once, in the export's own transaction kept open.
        EXPECT_EQ(QueryCompany("SELECT ATEXT FROM ACCREG WHERE AGROUP='グループ' AND ACODE='無い項目'"), (Rows{{"7"}}));
        EXPECT_TRUE(dm_->IBTransactionDAT.InTransaction());
        // The export's own writes are not hidden from it: after this put, reads give 6 and no
        // longer the remembered 3.
        PutAccReg(*dm_, "グループ", "桁数", kRegTypeInteger, TRegValue{std::int32_t{6}});
        EXPECT_EQ(GetAccReg(*dm_, "グループ", "桁数", kRegTypeInteger, "0"), TRegValue{std::int32_t{6}});
    }
    // The end of the export also ends the transaction it kept open.
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    ExecCompany("UPDATE ACCREG SET ATEXT='9' WHERE AGROUP='グループ' AND ACODE='桁数'");
    // A new export reads the table afresh. Values kept from the first one would give 6 here
    // instead of 9.
    const TExportReads next(*dm_);
    EXPECT_EQ(GetAccReg(*dm_, "グループ", "桁数", kRegTypeInteger, "0"), TRegValue{std::int32_t{9}});
    EXPECT_TRUE(messages_.shown.empty());
}

// An export writes back the equity settings it read; a value it writes as
// it read it is not written again (the row is left as it was), another one
// is.
TEST_F(AccRegTest, WithinAnExportAValueWrittenBackUnchangedIsLeftAsItWas) {
    PutAccRegBlob(*dm_, "設定", "メモ", "メモ", "一行目\r\n二行目①\n");
    // RDB$RECORD_VERSION is Firebird's own column that changes when another transaction writes the
    // row. It shows a rewrite even if the content stays the same, which comparing the text could
    // not.
    const auto version = [&] {
        return QueryCompany("SELECT RDB$RECORD_VERSION FROM ACCREG_BLOB_BINARY WHERE FKEY='メモ'");
    };
    // Taken after the first put and before the export, so a write inside the export shows as a
    // difference.
    const Rows before = version();
    const TExportReads reads(*dm_);
    std::string value;
    // The read has to come first: the put that follows is measured against the value the export
    // has read.
    ASSERT_TRUE(GetAccRegBlob(*dm_, "設定", "メモ", value));
    PutAccRegBlob(*dm_, "設定", "メモ", "メモ", value);
    EXPECT_EQ(version(), before);
    PutAccRegBlob(*dm_, "設定", "メモ", "メモ", value + "\n三行目");
    EXPECT_NE(version(), before);
    ASSERT_TRUE(GetAccRegBlob(*dm_, "設定", "メモ", value));
    // A memo comes back with plain line feeds and without the final line end, so the value read
    // was "一行目\n二行目①" and the added text makes a third line.
    EXPECT_EQ(value, "一行目\n二行目①\n三行目");
}

TEST_F(AccRegTest, PictureGoesToAPrivateTempFileAndMemoComesBackAsLines) {
    const std::filesystem::path picture = Folder() / "logo.jpg";
    // The length is given because the bytes contain a zero; without it the string would end after
    // the first two.
    const std::string bytes("\xFF\xD8\x00\x01\x02\xFF\xD9", 7);
    // The temporary stream is closed at the end of this statement, so the picture is complete on
    // disk before it is read.
    std::ofstream(picture, std::ios::binary) << bytes;
    // What the last argument means depends on the type: for JPG it is the path of a file whose
    // content is stored, for メモ it is the text itself, and for 文字 it is dropped and the row is
    // kept with a null value.
    PutAccRegBlob(*dm_, "画像", "ロゴ", "JPG", picture.string());
    PutAccRegBlob(*dm_, "画像", "メモ", "メモ", "一行目\r\n二行目①\n");
    PutAccRegBlob(*dm_, "画像", "他", "文字", "ignored");

    std::string value = "unchanged";
    // A missing item returns false and leaves the caller's string untouched.
    EXPECT_FALSE(GetAccRegBlob(*dm_, "画像", "無い", value));
    EXPECT_EQ(value, "unchanged");

    ASSERT_TRUE(GetAccRegBlob(*dm_, "画像", "ロゴ", value));
    const std::filesystem::path file(value);
    EXPECT_EQ(file.parent_path(), platform::PrivateTempFolder());
    EXPECT_EQ(file.extension(), ".jpg");
    // Finding the prefix at position 0 is a test for "starts with"; the rest of the name differs
    // from read to read.
    EXPECT_EQ(file.filename().string().rfind("accreg-", 0), 0u);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    std::string second;
    ASSERT_TRUE(GetAccRegBlob(*dm_, "画像", "ロゴ", second));
    EXPECT_NE(second, value);  // a second read never overwrites the first file
    in.close();  // Windows removes no file that is still open
    // The files outlive the calls that made them, so the reader has to remove them.
    std::filesystem::remove(file);
    std::filesystem::remove(second);

    ASSERT_TRUE(GetAccRegBlob(*dm_, "画像", "メモ", value));
    EXPECT_EQ(value, "一行目\n二行目①");
    // A row with a null value still counts as found: the call returns true and empties the string,
    // which held the memo before.
    ASSERT_TRUE(GetAccRegBlob(*dm_, "画像", "他", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(QueryCompany("SELECT FTYPE FROM ACCREG_BLOB_BINARY WHERE FKEY='他' AND FVALUE IS NULL"),
              (Rows{{"文字"}}));
    // A picture that cannot be read from disk fails with the file system's exception and not with
    // a database error.
    EXPECT_THROW(PutAccRegBlob(*dm_, "画像", "x", "BMP", (Folder() / "none.bmp").string()),
                 std::filesystem::filesystem_error);
}

TEST_F(AccRegTest, ReportTextDefaultsToOneBlankAndStoredTextWins) {
    // With no default given, one blank is returned and also stored, as the query below shows for
    // code A.
    EXPECT_EQ(GetMsdHoukoku(*dm_, "報告", "A", "文字", nullptr), " ");
    const std::string def = "既定";
    EXPECT_EQ(GetMsdHoukoku(*dm_, "報告", "B", "文字", &def), "既定");
    EXPECT_EQ(QueryCompany("SELECT MDCODE,MDTYPE,MDTEXT1 FROM MSD_HOUKOKU ORDER BY MDCODE"),
              (Rows{{"A", "文字", " "}, {"B", "文字", "既定"}}));
    ExecCompany("UPDATE MSD_HOUKOKU SET MDTEXT1='' WHERE MDCODE='B'");
    // An empty stored text counts as not set, so the default wins again.
    EXPECT_EQ(GetMsdHoukoku(*dm_, "報告", "B", "文字", &def), "既定");
    ExecCompany("UPDATE MSD_HOUKOKU SET MDTEXT1='保存' WHERE MDCODE='B'");
    EXPECT_EQ(GetMsdHoukoku(*dm_, "報告", "B", "文字", &def), "保存");
}

// The selector picks the database, and the flag picks the transaction for the company dataset:
// true gives IBTransactionDATSS, false IBTransactionDAT.
TEST_F(AccRegTest, QueryFactoriesBindTheSelectedDatabase) {
    auto def = CreateAccQuery(kSelectorAccDef, true);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->Database(), &dm_->IBDatabaseDEF);
    EXPECT_EQ(def->Transaction(), &dm_->IBTransactionDEF);
    auto snap = CreateAccSQL(kSelectorAccDat, true);
    EXPECT_EQ(snap->Database(), &dm_->IBDatabaseDAT);
    EXPECT_EQ(snap->Transaction(), &dm_->IBTransactionDATSS);
    // A selector that is not known falls back to the company dataset.
    auto plain = CreateAccQuery("anything", false);
    EXPECT_EQ(plain->Transaction(), &dm_->IBTransactionDAT);
    EXPECT_TRUE(plain->SQL().empty());

    // The factory binds the transaction without starting it, so the caller starts it before
    // running the statement and commits it afterwards.
    dm_->IBTransactionDATSS.StartTransaction();
    snap->SetSQL("SELECT COUNT(*) FROM ACCDEF1");
    snap->ExecQuery();
    EXPECT_EQ(snap->Fields(0).AsInteger(), 1);
    snap->Close();
    dm_->IBTransactionDATSS.Commit();

    // The queries point to the database and transactions inside the data module, so they are
    // released before it.
    def.reset();
    snap.reset();
    plain.reset();
    dm_.reset();
    // Without a data module there is nothing to bind to, and the factory returns nullptr instead
    // of throwing.
    EXPECT_EQ(CreateAccQuery(kSelectorAccDat, false), nullptr);
}

}  // namespace
}  // namespace rendo::db::testing

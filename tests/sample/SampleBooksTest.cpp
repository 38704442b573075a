// ctest-labels: db
// The sample books answer the statements the program sends, as written:
// the SQL texts below are the program's own.
#include "sample/SampleBooks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "db/Currency.h"
#include "db/Date.h"
#include "db/fb/EIBError.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"

namespace rendo::sample {
namespace {

namespace fb = rendo::db::fb;
using db::Currency;
using db::TDate;

// The test password of the sample operator; the library has none.
constexpr std::string_view kTestPassword = "sample-pw-7";

// Sets the password and leaves every other option at its default. The builders refuse options
// without a password, so tests that vary one setting start from this and change only that.
SampleOptions TestOptions() {
    SampleOptions o;
    o.operatorPassword = std::string(kTestPassword);
    return o;
}

// Gives each process its own tree: for process 4711, "books" becomes
// RENDO_TEST_TMP/sample-4711/books. An empty name gives the common folder, which the cleanup at
// the end removes.
std::filesystem::path TestFolder(std::string_view name) {
    return std::filesystem::path(RENDO_TEST_TMP) / ("sample-" + std::to_string(::getpid())) / name;
}

// One database opened as the program opens it, with a read-committed
// transaction the statements run in.
class Db {
public:
    // The name is a plain file path without a server, and only a user name is passed, no password.
    // The order matters: the transaction is made on the open database and started here, so that a
    // test can run statements at once.
    explicit Db(const std::filesystem::path& file, const std::string& user = "QUORVEL") {
        db_.SetDatabaseName(file.string());
        db_.Params() = {"user_name=" + user, "lc_ctype=SJIS_0208"};
        db_.Open();
        tr_ = std::make_unique<fb::TIBTransaction>(db_, fb::TTransactionKind::ReadCommitted);
        tr_->StartTransaction();
    }
    // Every query made here runs in the one transaction of this object, so statements of a test
    // see each other's uncommitted changes. The caller sets the parameters and executes; the query
    // refers to this object's database and must not outlive it.
    std::unique_ptr<fb::TIBSQL> Sql(std::string_view text) {
        auto q = std::make_unique<fb::TIBSQL>(db_, *tr_);
        q->SetSQL(text);
        return q;
    }
    fb::TIBTransaction& Tr() { return *tr_; }

private:
    fb::TIBDatabase db_;
    // Declared after db_ and therefore destroyed before it: the transaction must be gone before
    // its database is.
    std::unique_ptr<fb::TIBTransaction> tr_;
};

// Every database of this process lives below one folder, removed at the end.
class SampleFolderCleanup : public ::testing::Environment {
public:
    void TearDown() override { std::filesystem::remove_all(TestFolder("")); }
};
// GoogleTest takes ownership of the environment and deletes it. Registering it from a static
// initializer puts it in place before the tests run; the variable exists only to make that call
// happen.
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new SampleFolderCleanup);

class SampleBooksTest : public ::testing::Test {
protected:
    // Builds the books once for all tests of this fixture, as building is the expensive part. The
    // tests share them, so a test that writes has to roll back. The order of the kinds fixes the
    // indexes: 0 is the corporation, 1 the medical corporation, 2 the individual.
    static void SetUpTestSuite() {
        const std::filesystem::path folder = TestFolder("books");
        std::filesystem::remove_all(folder);
        books_ = new SampleBooks(BuildSampleBooks(
            folder, {CompanyKind::Corporation, CompanyKind::MedicalCorporation, CompanyKind::Individual},
            TestOptions()));
    }
    static void TearDownTestSuite() {
        delete books_;
        books_ = nullptr;
        std::filesystem::remove_all(TestFolder("books"));
    }
    static std::filesystem::path SystemFile() { return books_->systemFolder / kSystemDatabaseFile; }
    // A wrong index throws from at() and so fails the test instead of reading past the datasets.
    static std::filesystem::path CompanyFile(std::size_t i) {
        return books_->datasets.at(i).folder / kCompanyDatabaseFile;
    }
    static SampleBooks* books_;
};

SampleBooks* SampleBooksTest::books_ = nullptr;

// ---- system database ----------------------------------------------------

struct LogonCase {
    const char* pc;
    std::int32_t code;
    const char* password;
    // `num` is the procedure's answer: 0 for a new logon, 1 for a repeated one from the same
    // computer, -1 for a wrong code or password, -3 when the operator is logged on at another
    // computer. In the refused cases loginCode and jobLevel are 0.
    std::int32_t num, loginCode, jobLevel;
};

// The steps build on each other: the fourth logs the operator on, and only because of that does
// the fifth answer 1 and the sixth -3. The test has a system database of its own, since a logon
// leaves a row that would disturb tests on the shared books.
TEST(SampleLogon, LogonUserTestAnswersAsTheLogonDialogExpects) {
    const std::filesystem::path folder = TestFolder("logon");
    std::filesystem::remove_all(folder);
    BuildSampleSystem(folder, TestOptions());
    Db sys(folder / kSystemDatabaseFile);

    // clang-format off
    const LogonCase steps[] = {
        {"PC-A", 10, "wrong", -1, 0, 0},           // wrong password
        {"PC-A", 11, "sample-pw-7", -1, 0, 0},     // no such operator
        {"PC-A", 10, "", -1, 0, 0},                // empty is not the password
        {"PC-A", 10, "sample-pw-7", 0, 10, 9},     // logged on
        {"PC-A", 10, "sample-pw-7", 1, 10, 9},     // again from the same computer
        {"PC-B", 10, "sample-pw-7", -3, 0, 0},     // still logged on at PC-A
    };
    // clang-format on
    auto q = sys.Sql("SELECT NUM,LOGINCODE,JOBLEVEL FROM LOGONUSERTEST(:PCNAME,:GROUPID,:OPCODE,:APPVERSION,:PASWORD)");
    // One prepared query serves all the steps; it is closed at the end of each so that it can be
    // executed again.
    for (const LogonCase& c : steps) {
        q->ParamByName("PCNAME").AsString(c.pc);
        q->ParamByName("GROUPID").AsInteger(10000);
        q->ParamByName("OPCODE").AsInteger(c.code);
        q->ParamByName("APPVERSION").AsInteger(2);
        q->ParamByName("PASWORD").AsString(c.password);
        q->ExecQuery();
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->FieldByName("NUM").AsInteger(), c.num) << c.pc << " " << c.code << " " << c.password;
        EXPECT_EQ(q->FieldByName("LOGINCODE").AsInteger(), c.loginCode);
        EXPECT_EQ(q->FieldByName("JOBLEVEL").AsInteger(), c.jobLevel);
        q->Close();
    }

    // The logon left its row under group * 10000 + code; the program's own
    // statement removes it, and the operator can log on elsewhere.
    auto rows = sys.Sql("SELECT PCNAME FROM LOGONUSERLIST WHERE OPCODE=100000010");
    rows->ExecQuery();
    ASSERT_FALSE(rows->Eof());
    EXPECT_EQ(rows->FieldByName("PCNAME").AsString(), "PC-A");
    rows->Close();
    auto del = sys.Sql("DELETE FROM LOGONUSERLIST WHERE OPCODE=:OPCODE");
    // Group 10000 and code 10 give 10000 * 10000 + 10 = 100000010.
    del->ParamByName("OPCODE").AsInteger(100000010);
    del->ExecQuery();
    EXPECT_EQ(del->RowsAffected(), 1);
    // A host name may be 64 characters long.
    const std::string longName = "PC-B-" + std::string(59, 'x');
    // "PC-B-" has 5 characters and 59 follow, 64 in all. Only the computer's name is set anew; the
    // other parameters keep the values of the last step, code 10 with the right password. That
    // step was answered with -3; now that the row is deleted, the answer is 0.
    q->ParamByName("PCNAME").AsString(longName);
    q->ExecQuery();
    EXPECT_EQ(q->FieldByName("NUM").AsInteger(), 0);
    q->Close();
    auto holder = sys.Sql("SELECT PCNAME FROM LOGONUSERLIST WHERE OPCODE=100000010");
    holder->ExecQuery();
    ASSERT_FALSE(holder->Eof());
    // The whole name has to come back, not one cut to a shorter column.
    EXPECT_EQ(holder->FieldByName("PCNAME").AsString(), longName);
}

// Reads the stored column directly and checks its form: a part before "$" and 64 characters after
// it, with the password itself nowhere inside.
TEST_F(SampleBooksTest, OperatorPasswordIsNotStoredReadably) {
    Db sys(SystemFile());
    auto q = sys.Sql("SELECT PASWORD FROM OPERATOR WHERE GROUPID=10000 AND OPCODE=10");
    q->ExecQuery();
    ASSERT_FALSE(q->Eof());
    const std::string stored = q->FieldByName("PASWORD").AsString();
    EXPECT_EQ(stored.find(kTestPassword), std::string::npos);
    // salt "$" 64 hex digits
    const auto dollar = stored.find('$');
    ASSERT_NE(dollar, std::string::npos);
    // Counts what follows the "$". With a "$" at index 16 in a text of 81 characters, that is 81 -
    // 16 - 1 = 64.
    EXPECT_EQ(stored.size() - dollar - 1, 64u);
}

// Two lookups of the program on the same operator row, by group and code. The statements keep the
// program's line breaks and brackets, because the test is about these very texts being accepted.
TEST_F(SampleBooksTest, OperatorAnswersTheLogonLookups) {
    Db sys(SystemFile());
    auto q = sys.Sql("SELECT OPNAME,JIMUSHO,OKINIIRI FROM OPERATOR\nWHERE GROUPID=:GROUPID\nAND OPCODE=:OPCODE");
    q->ParamByName("GROUPID").AsInteger(10000);
    q->ParamByName("OPCODE").AsInteger(10);
    q->ExecQuery();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("OPNAME").AsString(), "管理者");
    EXPECT_EQ(q->FieldByName("JIMUSHO").AsInteger(), 0);
    q->Close();
    auto adm = sys.Sql("SELECT MYNUMBER_ADM FROM OPERATOR\nWHERE (GROUPID=:GROUPID) AND (OPCODE=:OPCODE)");
    adm->ParamByName("GROUPID").AsInteger(10000);
    adm->ParamByName("OPCODE").AsInteger(10);
    adm->ExecQuery();
    ASSERT_FALSE(adm->Eof());
    EXPECT_EQ(adm->FieldByName("MYNUMBER_ADM").AsInteger(), 0);
}

// Every column the system definition reads and writes back exists: the
// write-back statement names them all.
TEST_F(SampleBooksTest, SysdefTakesTheDefaultsAndTheWriteBack) {
    Db sys(SystemFile());
    auto none = sys.Sql("SELECT * FROM SYSDEF WHERE OPCODE=:OPCODE");
    none->ParamByName("OPCODE").AsInteger(100000010);
    none->ExecQuery();
    // A new system database has no settings row for the operator; the program finds none and
    // inserts the defaults, as the next statement does.
    EXPECT_TRUE(none->Eof());
    none->Close();

    auto ins = sys.Sql(
        "INSERT INTO SYSDEF(OPCODE,SankakuPlus,ColHeaderColor,ColHeaderGradColor1,ColHeaderGradColor2,"
        "ClientColor,ClientColor1,ClientColor2,TotalColor,ActiveColor,NetColor1,NetColor2,PLineColor1,PLineColor2,"
        "DICSWITCH,DicTekAuto,DicTorAuto)"
        "VALUES(:OPCODE,1,:ColHeaderColor,:ColHeaderGradColor1,:ColHeaderGradColor2,:ClientColor,:ClientColor1,"
        ":ClientColor2,:TotalColor,:ActiveColor,:NetColor1,:NetColor2,:PLineColor1,:PLineColor2,0,1,1)");
    ins->ParamByName("OPCODE").AsInteger(100000010);
    // Twelve colours are parameters, while the switches are literals in the statement. 16777215 is
    // 0xFFFFFF, the largest 24-bit value, so each column has to hold at least that.
    for (const char* colour :
         {"ColHeaderColor", "ColHeaderGradColor1", "ColHeaderGradColor2", "ClientColor", "ClientColor1", "ClientColor2",
          "TotalColor", "ActiveColor", "NetColor1", "NetColor2", "PLineColor1", "PLineColor2"})
        ins->ParamByName(colour).AsInteger(16777215);
    ins->ExecQuery();

    // clang-format off
    const char* columns[] = {
        "DataDir", "PrinterName", "MFLeft", "MFTop", "MFWidth", "MFHeight", "LastMenu", "FontName", "FontSize",
        "FontStyle", "FontCharSet", "FontHeight", "GridResize", "ShowHint", "GridMaxRow", "GridRsiz",
        "ClientColor", "ClientColor1", "ClientColor2", "ClientColor3", "ForeColor", "BorderColor", "ActiveColor",
        "ThruBorderColor", "ColHeaderColor", "FixedTopColor", "RowHeaderColor", "FixedLeftColor", "TotalColor",
        "NetColor1", "NetColor2", "PLineColor1", "PLineColor2", "PreviewZOOM", "PanelColor", "PanelBackColor",
        "MenuPrintSw", "HojWait", "DicSwitch", "DicTekAuto", "DicTorAuto", "DicUsednt", "DicType", "DicNum1",
        "DicNum2", "DicSortType", "ColHeaderGradColor1", "ColHeaderGradColor2", "ShowDataSentaku", "ZenkaiDrive",
        "UserPrint", "SwkTotal", "SwkLine", "KingakuPlus", "ZeroPrint", "SankakuPlus", "Shouhyou", "TEK_AUTOUP",
        "TOR_AUTOUP", "Reserve1", "Reserve2", "Reserve3", "Reserve4", "Reserve5", "SSTR"};
    // Makes one "column=:column" pair for each name, so the text starts "UPDATE SYSDEF SET
    // DataDir=:DataDir,PrinterName=:PrinterName,". A column missing from the table makes the
    // statement fail as a whole.
    std::string update = "UPDATE SYSDEF SET ";
    for (const char* c : columns) update += std::string(c) + "=:" + c + ",";
    // Turns the comma after the last pair into the space needed before WHERE: "SSTR=:SSTR,"
    // becomes "SSTR=:SSTR ".
    update.back() = ' ';
    update += "WHERE OPCODE=:OPCODE";
    auto upd = sys.Sql(update);
    // Each parameter gets a value first, so that none is left unset; the lines below then replace
    // a few of them. In the other order the zeros would overwrite the texts.
    for (const char* c : columns) upd->ParamByName(c).AsInteger(0);
    upd->ParamByName("DataDir").AsString("/data/0001");
    upd->ParamByName("FontName").AsString("ＭＳ ゴシック");
    upd->ParamByName("SSTR").AsString("");
    // Bits 0 and 9 together are 1 + 512 = 513, the number read back below.
    upd->ParamByName("Reserve4").AsInteger(1 | (1 << 9));
    upd->ParamByName("OPCODE").AsInteger(100000010);
    upd->ExecQuery();
    EXPECT_EQ(upd->RowsAffected(), 1);

    auto back = sys.Sql("SELECT * FROM SYSDEF WHERE OPCODE=:OPCODE");
    back->ParamByName("OPCODE").AsInteger(100000010);
    back->ExecQuery();
    ASSERT_FALSE(back->Eof());
    EXPECT_EQ(back->FieldByName("DATADIR").AsString(), "/data/0001");
    EXPECT_EQ(back->FieldByName("FONTNAME").AsString(), "ＭＳ ゴシック");
    EXPECT_EQ(back->FieldByName("RESERVE4").AsInteger(), 513);
    // Takes the inserted row away again, so the shared books still have no settings row for this
    // operator.
    sys.Tr().Rollback();
}

// Follows the program's way of storing a setting: count, insert when there is none, update, read.
// The value is kept as text, with the name of its type in STYPE beside it.
TEST_F(SampleBooksTest, SysregStoresTypedSettingsPerOperator) {
    Db sys(SystemFile());
    auto count = sys.Sql("SELECT COUNT(OPCODE) AS RECCNT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE");
    // By the same rule as for operators this is group 10000 with code 9999, not the sample
    // operator's own number.
    count->ParamByName("OPCODE").AsInteger(100009999);
    count->ParamByName("SCODE").AsString("データ破損チェック区");
    count->ExecQuery();
    EXPECT_EQ(count->FieldByName("RECCNT").AsInteger(), 0);
    count->Close();
    auto ins = sys.Sql("INSERT INTO SYSREG(OPCODE,SCODE,STYPE,STEXT) VALUES(:OPCODE,:SCODE,:STYPE,:STEXT )");
    ins->ParamByName("OPCODE").AsInteger(100009999);
    ins->ParamByName("SCODE").AsString("データ破損チェック区");
    ins->ParamByName("STYPE").AsString("整数");
    ins->ParamByName("STEXT").AsString("1");
    ins->ExecQuery();
    auto upd = sys.Sql("UPDATE SYSREG SET STEXT=:STEXT WHERE OPCODE=:OPCODE AND SCODE=:SCODE ");
    upd->ParamByName("OPCODE").AsInteger(100009999);
    upd->ParamByName("SCODE").AsString("データ破損チェック区");
    upd->ParamByName("STEXT").AsString("0");
    upd->ExecQuery();
    EXPECT_EQ(upd->RowsAffected(), 1);
    auto get = sys.Sql("SELECT STEXT FROM SYSREG WHERE OPCODE=:OPCODE AND SCODE=:SCODE ");
    get->ParamByName("OPCODE").AsInteger(100009999);
    get->ParamByName("SCODE").AsString("データ破損チェック区");
    get->ExecQuery();
    ASSERT_FALSE(get->Eof());
    EXPECT_EQ(get->FieldByName("STEXT").AsString(), "0");
    sys.Tr().Rollback();
}

// SYSTEMINI keeps unlike settings in rows told apart by REC: row 10 carries the office's name as
// text, row 20 a number in RESERVE1. The query is closed between the two, then executed again with
// the other key.
TEST_F(SampleBooksTest, SystemIniHoldsTheOfficeRow) {
    Db sys(SystemFile());
    auto q = sys.Sql("SELECT RESERVE1,RESERVE2,RESERVE3,RESERVE4,RESERVE5,SSTR FROM SYSTEMINI\nWHERE REC=:REC");
    q->ParamByName("REC").AsInteger(10);
    q->ExecQuery();
    ASSERT_FALSE(q->Eof());
    // rfind with position 0 tests the beginning only: the text has to start with the NAME line,
    // ended by a carriage return and a line feed, and more may follow.
    EXPECT_EQ(q->FieldByName("SSTR").AsString().rfind("NAME=サンプル会計事務所\r\n", 0), 0u);
    q->Close();
    q->ParamByName("REC").AsInteger(20);
    q->ExecQuery();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("RESERVE1").AsInteger(), 0);  // rights per operator
}

// Sorting by YEAROFFSET from the highest down puts the newest era first. For the top row the
// offset equals the year of its start date, 2019.
TEST_F(SampleBooksTest, GengoListsTheErasNewestFirst) {
    Db sys(SystemFile());
    auto count = sys.Sql("SELECT COUNT(*) AS RECCNT FROM GENGO");
    count->ExecQuery();
    EXPECT_EQ(count->FieldByName("RECCNT").AsInteger(), 5);
    count->Close();
    auto q = sys.Sql("SELECT GNAME,GSIGN,STARTDATE,YEAROFFSET FROM GENGO\nORDER BY YEAROFFSET DESC");
    q->ExecQuery();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("GNAME").AsString(), "令和");
    EXPECT_EQ(q->FieldByName("GSIGN").AsString(), "R");
    EXPECT_EQ(q->FieldByName("STARTDATE").AsDate(), TDate(2019, 5, 1));
    EXPECT_EQ(q->FieldByName("YEAROFFSET").AsInteger(), 2019);
    ASSERT_TRUE(q->Next());
    EXPECT_EQ(q->FieldByName("GNAME").AsString(), "平成");
    EXPECT_EQ(q->FieldByName("STARTDATE").AsDate(), TDate(1989, 1, 8));
}

// Without the option the table still exists, or the count would fail; it merely has no rows.
TEST(SampleOptionsTest, GengoCanBeLeftEmptyForTheBuiltInEras) {
    const std::filesystem::path folder = TestFolder("nogengo");
    std::filesystem::remove_all(folder);
    SampleOptions o = TestOptions();
    o.withGengo = false;
    BuildSampleSystem(folder, o);
    Db sys(folder / kSystemDatabaseFile);
    auto count = sys.Sql("SELECT COUNT(*) AS RECCNT FROM GENGO");
    count->ExecQuery();
    EXPECT_EQ(count->FieldByName("RECCNT").AsInteger(), 0);
}

// Checks the list against the datasets the builder returned: each row's REC leads to its dataset,
// and the expected texts and dates come from that kind's profile. Rows with an empty ENTTEXT are
// free entries to these statements and do not count.
TEST_F(SampleBooksTest, DataListHoldsOneEntryPerDataset) {
    Db sys(SystemFile());
    auto count = sys.Sql("SELECT COUNT(REC) AS RECCNT FROM DATALIST\nWHERE (GROUPID=:GROUPID) AND (ENTTEXT<>'')");
    count->ParamByName("GROUPID").AsInteger(10000);
    count->ExecQuery();
    EXPECT_EQ(count->FieldByName("RECCNT").AsInteger(), 3);
    count->Close();

    auto q = sys.Sql(
        "SELECT REC,ENTTEXT,SHOUGOU,PASNAME,NETDRIVE,DATATYPE,CODETYPE,NENDO,KISHU,KIMATU,DATALOCK,KYOYULOCK,"
        "TANTOU,VER_MAJOR,VER_MINOR1,VER_MINOR2,VER_TEXT,UPDATE_LOCK,GASSAN,DATACODE,DATA_STATUS,YOBI1,YOBI2,YOBI3"
        "\nFROM DATALIST\nWHERE (GROUPID=:GROUPID)\nAND (ENTTEXT<>'')\nORDER BY ENTTEXT,NENDO DESC,REC");
    q->ParamByName("GROUPID").AsInteger(10000);
    q->ExecQuery();
    int rows = 0;
    for (; !q->Eof(); q->Next()) {
        const std::int32_t rec = q->FieldByName("REC").AsInteger();
        // REC counts from 1 and the datasets from 0, so REC 2 is datasets[1]. A REC of 0 would
        // turn into a huge index after the subtraction and the cast, so the test stops first.
        ASSERT_GE(rec, 1);
        const SampleDataListEntry& entry = books_->datasets.at(static_cast<std::size_t>(rec - 1));
        const CompanyProfile p = ProfileOf(entry.kind);
        EXPECT_EQ(q->FieldByName("PASNAME").AsString(), entry.folder.string());
        EXPECT_EQ(q->FieldByName("SHOUGOU").AsString(), p.shougou);
        EXPECT_EQ(q->FieldByName("DATATYPE").AsInteger(), p.dataType);
        EXPECT_EQ(q->FieldByName("KISHU").AsDate(), p.kishu);
        EXPECT_EQ(q->FieldByName("VER_TEXT").AsString(), "9.1.0");
        EXPECT_EQ(q->FieldByName("GASSAN").AsInteger(), 0);
        ++rows;
    }
    EXPECT_EQ(rows, 3);
    q->Close();

    // The entry's write-back touches exactly its row.
    auto upd = sys.Sql("UPDATE DATALIST SET DATA_STATUS=1\nWHERE REC=:REC");
    upd->ParamByName("REC").AsInteger(2);
    upd->ExecQuery();
    // The condition names one REC, so any other count would mean a missing or doubled entry.
    EXPECT_EQ(upd->RowsAffected(), 1);
    sys.Tr().Rollback();
}

// The sample database answers the short-name question with the long name unchanged. SP_SETEVENT
// gives nothing to compare; it is enough that the call with these three arguments runs without an
// exception.
TEST_F(SampleBooksTest, ServerSideHelpersOfTheSystemDatabase) {
    Db sys(SystemFile());
    auto shortName = sys.Sql("SELECT SHORTNAME FROM LONGTOSHORTFILENAME(:LONGNAME)");
    shortName->ParamByName("LONGNAME").AsString("/srv/quorvelzaimu/data/0001/xracc.fdb");
    shortName->ExecQuery();
    ASSERT_FALSE(shortName->Eof());
    EXPECT_EQ(shortName->FieldByName("SHORTNAME").AsString(), "/srv/quorvelzaimu/data/0001/xracc.fdb");
    shortName->Close();

    auto event = sys.Sql("EXECUTE PROCEDURE SP_SETEVENT(:EVENTNO, :OPCODE, :TXT)");
    event->ParamByName("EVENTNO").AsInteger(1);
    event->ParamByName("OPCODE").AsInteger(100000010);
    event->ParamByName("TXT").AsString("ログイン");
    event->ExecQuery();

    sys.Tr().Rollback();
}

// The server's file tests answer from the files the builder put there: the
// system database and each dataset's database file and folder, by the
// server's names.
bool ServerFileExists(Db& sys, const std::filesystem::path& file) {
    // FILEOPERATION takes two paths for all its modes; the existence test needs only the first,
    // and the second is passed empty.
    auto q = sys.Sql("SELECT WBOOL FROM FILEOPERATION(:MODE,:FILEPATH1,:FILEPATH2)");
    q->ParamByName("MODE").AsString("FEXIST");
    q->ParamByName("FILEPATH1").AsString(file.string());
    q->ParamByName("FILEPATH2").AsString("");
    q->ExecQuery();
    // No row at all counts as "not there", the same as any answer other than 1.
    return !q->Eof() && q->FieldByName("WBOOL").AsInteger() == 1;
}

// The folder counterpart of ServerFileExists: another procedure with a single path, and the same
// rule that only a row with 1 means yes.
bool ServerFolderExists(Db& sys, const std::filesystem::path& folder) {
    auto q = sys.Sql("SELECT WBOOL FROM DIRECTORYTEST(:MODE,:FILEPATH1)");
    q->ParamByName("MODE").AsString("DEXIST");
    q->ParamByName("FILEPATH1").AsString(folder.string());
    q->ExecQuery();
    return !q->Eof() && q->FieldByName("WBOOL").AsInteger() == 1;
}

// Used for the built books and for a copy alike. The questions about folder 0099, which is in
// neither, keep a procedure that always says yes from passing.
void ExpectServerFilesOf(Db& sys, const SampleBooks& books) {
    EXPECT_TRUE(ServerFileExists(sys, books.systemFolder / kSystemDatabaseFile));
    EXPECT_TRUE(ServerFolderExists(sys, books.systemFolder));
    for (const SampleDataListEntry& d : books.datasets) {
        EXPECT_TRUE(ServerFileExists(sys, d.folder / kCompanyDatabaseFile)) << d.folder;
        EXPECT_TRUE(ServerFolderExists(sys, d.folder)) << d.folder;
        EXPECT_FALSE(ServerFileExists(sys, d.folder)) << d.folder;  // a folder is not a file
    }
    EXPECT_FALSE(ServerFileExists(sys, books.systemFolder / "0099" / kCompanyDatabaseFile));
    EXPECT_FALSE(ServerFolderExists(sys, books.systemFolder / "0099"));
}

TEST_F(SampleBooksTest, ServerFileTestsKnowTheBuiltFiles) {
    Db sys(SystemFile());
    ExpectServerFilesOf(sys, *books_);
    sys.Tr().Rollback();
}

TEST_F(SampleBooksTest, CopiedBooksListTheirOwnDatasets) {
    // The copy's folders are absolute (on Windows the test folder's "/…" is
    // relative to the current drive).
    const std::filesystem::path folder = std::filesystem::absolute(TestFolder("copy"));
    // Cleared first, because copying onto existing books throws, as the end of this test shows.
    std::filesystem::remove_all(folder);
    const SampleBooks copy = CopySampleBooks(*books_, folder, TestOptions());
    ASSERT_EQ(copy.datasets.size(), 3u);
    EXPECT_EQ(copy.systemFolder, folder / "data");
    EXPECT_EQ(copy.datasets[1].folder, folder / "data" / "0002");

    Db sys(copy.systemFolder / kSystemDatabaseFile);
    ExpectServerFilesOf(sys, copy);
    // This file does exist on the disk, but the copy's system database must not know it: its
    // answers have to have moved to the new folders along with the files.
    EXPECT_FALSE(ServerFileExists(sys, books_->datasets[0].folder / kCompanyDatabaseFile));  // the source's
    auto q = sys.Sql("SELECT REC,PASNAME FROM DATALIST WHERE GROUPID=10000 ORDER BY REC");
    q->ExecQuery();
    // Sorted by REC, the rows come in the order of the datasets, so both can be walked side by
    // side. Each PASNAME has to name the copy's folder, not the source's.
    for (const SampleDataListEntry& d : copy.datasets) {
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->FieldByName("PASNAME").AsString(), d.folder.string());
        q->Next();
    }
    // Opens a copied dataset to show that the file is a working database with its contents: index
    // 1 is the medical corporation.
    Db acc(copy.datasets[1].folder / kCompanyDatabaseFile);
    auto name = acc.Sql("SELECT SHOUGOU FROM ACCDEF1");
    name->ExecQuery();
    EXPECT_EQ(name->FieldByName("SHOUGOU").AsString(), "医療法人社団サンプル会");

    // Copying onto books that exist overwrites nothing.
    EXPECT_THROW(CopySampleBooks(*books_, folder, TestOptions()), std::filesystem::filesystem_error);
}

// ---- company datasets ---------------------------------------------------

// Every ACCDEF1 column the basic settings record reads.
TEST_F(SampleBooksTest, Accdef1HasOneRowWithEveryBasicColumn) {
    Db acc(CompanyFile(0));
    auto q = acc.Sql("SELECT * FROM ACCDEF1");
    q->ExecQuery();
    ASSERT_FALSE(q->Eof());
    const char* columns[] = {
        "GROUPID", "ENTTEXT", "SERIAL", "TANTOU", "GYOUSHU", "DATATYPE", "CODETYPE", "SCODE1", "SCODE2", "SKANA",
        "SHOUGOU", "POST", "ADD1", "ADD2", "TEL", "AO_ADD1", "AO_ADD2", "AO_KANA", "AO_SIMEI", "AO_GYOUSHU",
        "AO_YAGO", "AO_KANYU", "AO_TEL", "AO_SHOKUGYO1", "AO_SHOKUGYO2", "MAIL", "ZZKISHU", "ZKISHU", "NENDO",
        "KISHU", "KIMATU", "KAISI", "SIME", "KAISINO", "GENGOU_FLG", "GENGOU_HOSEI", "GENGOU_NAME", "YAKUMEI1",
        "YAKUMEI2", "YAKUMEI3", "OLD_TAX_RATE1", "OLD_TAX_RATE2", "OLD_TAX_RATE3", "OLD_TAX_RATE4",
        "OLD_TAX_RATE5", "NEW_TAX_RATE1", "NEW_TAX_RATE2", "NEW_TAX_RATE3", "NEW_TAX_RATE4", "NEW_TAX_RATE5",
        "CHG_DAYS1", "CHG_DAYS2", "CHG_DAYS3", "CHG_DAYS4", "CHG_DAYS5", "CALCU", "TAXU_HASUU", "TAXH_HASUU",
        "TAXDEFUH", "TAXKANNI", "TAXJIGYOU", "KANSA_FIXDATE", "KANSA_DATE", "GENKAPRINT", "KANSA_LOCK",
        "TEGATADICSW", "KESSAN_KIKAN", "CASHFLOW_KIKAN1", "CASHFLOW_KIKAN2", "CASHFLOWSW", "SDAI_HASUU1",
        "SDAI_HASUU2", "SDAI_HASUU3", "CONVERT", "SHOUHYOU", "SITEN", "BUMON", "DATALOCK", "FUMEI_KCODE",
        "GENKA_USE", "GENKA_HWORD1", "GENKA_HWORD2", "GENKA_HWORD3", "GENKA_HWORD4", "GENKA_HWORD5",
        "GENKA_HWORD6", "PASWORD", "WEB_HOLDER", "KURIKOSI1", "KURIKOSI2"};
    // FindField gives null for a column that is not there, and EXPECT goes on after a failure, so
    // one run names every missing column and not just the first.
    for (const char* c : columns) EXPECT_NE(q->FindField(c), nullptr) << c;
    EXPECT_EQ(q->FieldByName("SHOUGOU").AsString(), "株式会社サンプル商事");
    EXPECT_EQ(q->FieldByName("KISHU").AsDate(), TDate(2023, 4, 1));
    EXPECT_EQ(q->FieldByName("KIMATU").AsDate(), TDate(2024, 3, 31));
    EXPECT_EQ(q->FieldByName("SIME").AsInteger(), 99);
    EXPECT_EQ(q->FieldByName("NEW_TAX_RATE1").AsCurrency(), Currency::FromUnits(10));
    // No second row: the table holds exactly one record for the company.
    EXPECT_FALSE(q->Next());
}

struct KindCase {
    // The index into the shared books' datasets, in the order in which the suite built them.
    std::size_t dataset;
    std::int32_t dataType, codeType;
    const char* shougou;
    std::int32_t facilitiesOfKind1;
};

// Opens each of the three datasets in turn and compares its types, its name and its number of
// facilities with the table. Only the medical corporation has a facility with MB_JIGYOU 1.
TEST_F(SampleBooksTest, EachKindHasItsTypesAndFacilities) {
    const KindCase cases[] = {
        {0, 1, 1, "株式会社サンプル商事", 0},
        {1, 3, 1, "医療法人社団サンプル会", 1},
        {2, 2, 1, "サンプル商店", 0},
    };
    // clang-format on
    for (const KindCase& c : cases) {
        Db acc(CompanyFile(c.dataset));
        auto info = acc.Sql(
            "SELECT ENTTEXT,DATATYPE,CODETYPE,SCODE1,SKANA,SHOUGOU,TANTOU,NENDO,KISHU,KIMATU,SITEN,BUMON,DATALOCK "
            "FROM ACCDEF1\nWHERE REC=1");
        info->ExecQuery();
        ASSERT_FALSE(info->Eof());
        EXPECT_EQ(info->FieldByName("DATATYPE").AsInteger(), c.dataType) << c.shougou;
        EXPECT_EQ(info->FieldByName("CODETYPE").AsInteger(), c.codeType) << c.shougou;
        EXPECT_EQ(info->FieldByName("SHOUGOU").AsString(), c.shougou);
        info->Close();
        auto facilities = acc.Sql("SELECT COUNT(*) FROM SISETUMST WHERE MB_JIGYOU=1");
        facilities->ExecQuery();
        // The count has no name in this statement, so it is read by position.
        EXPECT_EQ(facilities->Fields(0).AsInteger(), c.facilitiesOfKind1) << c.shougou;
        facilities->Close();
        // The whole-company facility row that older settings live in.
        auto legacy = acc.Sql("SELECT XSTR7 FROM SISETUMST\nWHERE SCODE=' '");
        legacy->ExecQuery();
        ASSERT_FALSE(legacy->Eof()) << c.shougou;
        // The row has to be there, but its XSTR7 is null: no older setting is stored in it.
        EXPECT_TRUE(legacy->FieldByName("XSTR7").IsNull());
    }
}

TEST_F(SampleBooksTest, VersionIsRowOneAndTheNewest) {
    Db acc(CompanyFile(0));
    auto q = acc.Sql("SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1");
    q->ExecQuery();
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("MAJOR").AsInteger(), 9);
    EXPECT_EQ(q->FieldByName("MINOR1").AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("MINOR2").AsInteger(), 0);
    q->Close();
    auto all = acc.Sql("SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION\nORDER BY MAJOR,MINOR1,MINOR2");
    all->ExecQuery();
    std::int32_t lastMajor = 0;
    // The rows are sorted upwards, so the value left after the loop belongs to the newest version.
    // An empty table would leave 0 and fail the check.
    for (; !all->Eof(); all->Next()) lastMajor = all->FieldByName("MAJOR").AsInteger();
    EXPECT_EQ(lastMajor, 9);
}

// First reads settings the builder put in, then takes one that is missing through the program's
// whole cycle. ATYPE names the type in words and ATEXT holds the value as text, so the number 3
// comes back as "3".
TEST_F(SampleBooksTest, AccregAnswersTheSettingStore) {
    Db acc(CompanyFile(0));
    auto get = acc.Sql("SELECT ATYPE,ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE ");
    get->ParamByName("AGROUP").AsString("基本設定");
    get->ParamByName("ACODE").AsString("科目コード桁数");
    get->ExecQuery();
    ASSERT_FALSE(get->Eof());
    EXPECT_EQ(get->FieldByName("ATYPE").AsString(), "整数");
    EXPECT_EQ(get->FieldByName("ATEXT").AsString(), "3");
    get->Close();
    // Only the item changes; the group parameter keeps its value from the first reading.
    get->ParamByName("ACODE").AsString("個別原価別名");
    get->ExecQuery();
    ASSERT_FALSE(get->Eof());
    EXPECT_EQ(get->FieldByName("ATEXT").AsString(), "個別原価");
    get->Close();

    // A missing item: count, insert the default, update it.
    auto count = acc.Sql("SELECT COUNT(AGROUP) AS RECCNT FROM ACCREG\nWHERE (AGROUP=:AGROUP) AND (ACODE=:ACODE)");
    count->ParamByName("AGROUP").AsString("決算書");
    count->ParamByName("ACODE").AsString("総会年");
    count->ExecQuery();
    EXPECT_EQ(count->FieldByName("RECCNT").AsInteger(), 0);
    count->Close();
    auto ins = acc.Sql("INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT)");
    ins->ParamByName("AGROUP").AsString("決算書");
    ins->ParamByName("ACODE").AsString("総会年");
    ins->ParamByName("ATYPE").AsString("文字");
    ins->ParamByName("ATEXT").AsString("0");
    ins->ExecQuery();
    auto upd = acc.Sql("UPDATE ACCREG SET ATEXT=:ATEXT\nWHERE AGROUP=:AGROUP AND ACODE=:ACODE");
    upd->ParamByName("AGROUP").AsString("決算書");
    upd->ParamByName("ACODE").AsString("総会年");
    upd->ParamByName("ATEXT").AsString("21");
    upd->ExecQuery();
    EXPECT_EQ(upd->RowsAffected(), 1);
    auto del = acc.Sql("DELETE FROM ACCREG\nWHERE (AGROUP=:AGROUP) AND (ACODE=:ACODE)");
    del->ParamByName("AGROUP").AsString("決算書");
    del->ParamByName("ACODE").AsString("総会年");
    del->ExecQuery();
    EXPECT_EQ(del->RowsAffected(), 1);
    // The item was already deleted above; the rollback makes sure that the shared dataset is
    // untouched even so.
    acc.Tr().Rollback();
}

// Three stores for values of different sorts: raw bytes, a report text and a setting per facility.
// Each value is written and then read back in the same transaction, which is rolled back at the
// end.
TEST_F(SampleBooksTest, BlobAndReportStoresKeepTheirValues) {
    Db acc(CompanyFile(0));
    // The length is given because the bytes contain a zero, where a plain C string would end after
    // "BM". The count is 2 + 4 + 3 = 9. The bytes FF and 80 would also be damaged by any
    // conversion between character sets.
    const std::string bytes("BM\x00\x01\xff\x80ini", 9);
    auto ins =
        acc.Sql("INSERT INTO ACCREG_BLOB_BINARY(FGROUP,FKEY,FTYPE,FVALUE)\nVALUES(:FGROUP,:FKEY,:FTYPE,:FVALUE)");
    ins->ParamByName("FGROUP").AsString("ミラトス連動");
    ins->ParamByName("FKEY").AsString("設定情報");
    ins->ParamByName("FTYPE").AsString("BMP");
    ins->ParamByName("FVALUE").AsBlob(bytes);
    ins->ExecQuery();
    auto get = acc.Sql("SELECT FGROUP,FKEY,FTYPE,FVALUE FROM ACCREG_BLOB_BINARY\nWHERE FGROUP=:FGROUP AND FKEY=:FKEY");
    get->ParamByName("FGROUP").AsString("ミラトス連動");
    get->ParamByName("FKEY").AsString("設定情報");
    get->ExecQuery();
    ASSERT_FALSE(get->Eof());
    EXPECT_EQ(get->FieldByName("FVALUE").AsBlob(), bytes);
    get->Close();

    auto report =
        acc.Sql("INSERT INTO MSD_HOUKOKU(MDGROUP,MDCODE,MDTYPE,MDTEXT1) VALUES(:MDGROUP,:MDCODE,:MDTYPE,:MDTEXT1)");
    report->ParamByName("MDGROUP").AsString("報告");
    report->ParamByName("MDCODE").AsString("所見");
    report->ParamByName("MDTYPE").AsString("文字");
    // Vendor characters, IBM extensions included, come back as written.
    report->ParamByName("MDTEXT1").AsString("①売上は前期比㈱増、髙﨑店");
    report->ExecQuery();
    auto text = acc.Sql("SELECT MDTEXT1 FROM MSD_HOUKOKU WHERE MDGROUP=:MDGROUP AND MDCODE=:MDCODE ");
    text->ParamByName("MDGROUP").AsString("報告");
    text->ParamByName("MDCODE").AsString("所見");
    text->ExecQuery();
    ASSERT_FALSE(text->Eof());
    EXPECT_EQ(text->FieldByName("MDTEXT1").AsString(), "①売上は前期比㈱増、髙﨑店");

    auto siset =
        acc.Sql("INSERT INTO SISETREG(SCODE,RGROUP,RCODE,RTYPE,RTEXT)\nVALUES(:SCODE,:RGROUP,:RCODE,:RTYPE,:RTEXT)");
    siset->ParamByName("SCODE").AsString("");
    siset->ParamByName("RGROUP").AsString("施設別決算書");
    siset->ParamByName("RCODE").AsString("タイトル＋(0)");
    siset->ParamByName("RTYPE").AsString("文字");
    siset->ParamByName("RTEXT").AsString("利益処分（案）");
    siset->ExecQuery();
    auto rtext = acc.Sql("SELECT RTEXT FROM SISETREG\nWHERE SCODE=:SCODE AND RGROUP=:RGROUP AND RCODE=:RCODE");
    rtext->ParamByName("SCODE").AsString("");
    rtext->ParamByName("RGROUP").AsString("施設別決算書");
    rtext->ParamByName("RCODE").AsString("タイトル＋(0)");
    rtext->ExecQuery();
    ASSERT_FALSE(rtext->Eof());
    EXPECT_EQ(rtext->FieldByName("RTEXT").AsString(), "利益処分（案）");
    acc.Tr().Rollback();
}

// Looks up each fixed account in two steps: its name gives the code in ACCDEF2, and that code must
// be an account of the chart in KAMOKUMST with USE above 0. A fixed account pointing at a missing
// or unused one fails under its name.
TEST_F(SampleBooksTest, FixedAccountsAndDepartments) {
    Db acc(CompanyFile(0));
    auto fixed = acc.Sql("SELECT KCODE,USERCODE FROM ACCDEF2 WHERE KNAME=:KNAME");
    for (const char* name :
         {"現金", "仮払消費税", "仮受消費税", "繰越利益剰余金", "諸口", "受取手形", "割引手形", "裏書手形"}) {
        fixed->ParamByName("KNAME").AsString(name);
        fixed->ExecQuery();
        ASSERT_FALSE(fixed->Eof()) << name;
        const std::string kcode = fixed->FieldByName("KCODE").AsString();
        // Closed before the loop comes round, as the same query is executed again for the next
        // name.
        fixed->Close();
        // The fixed account is an account of the chart, in use.
        auto account = acc.Sql("SELECT EXT1_KS FROM KAMOKUMST WHERE KCODE=:TOKUTEI AND USE>0 ");
        account->ParamByName("TOKUTEI").AsString(kcode);
        account->ExecQuery();
        EXPECT_FALSE(account->Eof()) << name;
    }
    auto departments = acc.Sql("SELECT COUNT(*) AS N FROM BUMONMST WHERE BCODE<>''");
    departments->ExecQuery();
    // Rows with an empty code are left out by the condition; two real departments remain.
    EXPECT_EQ(departments->FieldByName("N").AsInteger(), 2);
}

// The inner join gives a row only if the operator is in both tables. 100000010 is group 10000 with
// code 10, the sample operator; 100000011 would be code 11, which does not exist, and shows that
// the condition really selects.
TEST_F(SampleBooksTest, OperatorHoldsTheDataRight) {
    Db acc(CompanyFile(0));
    auto q = acc.Sql(
        "SELECT OD.OPCODE,OD.SCODE FROM OPDEFSISETU OD\nINNER JOIN OPLICENSE OL ON (OD.OPCODE=OL.OPCODE)\n"
        "WHERE OD.OPCODE=:OPCODE");
    q->ParamByName("OPCODE").AsInteger(100000010);
    q->ExecQuery();
    EXPECT_FALSE(q->Eof());
    q->Close();
    q->ParamByName("OPCODE").AsInteger(100000011);
    q->ExecQuery();
    EXPECT_TRUE(q->Eof());
}

// Follows the equity statement's questions one after another: which groups have accounts in use,
// an account's name for a group, the reasons for changes in order, a group's first account code,
// and the changes booked on a group.
TEST_F(SampleBooksTest, EquityGroupsAndChangeReasons) {
    Db acc(CompanyFile(0));
    auto groups = acc.Sql(
        "SELECT DISTINCT KS.KGROUP,KS.SUBREC,KS.KNAME1 FROM KAMOKUMST K\nINNER JOIN EXTERKS KS ON (K.EXT1_KS = "
        "KS.REC)\n"
        "WHERE (KS.KGROUP>='3000' AND KS.KGROUP<'4000') AND (K.USE=1)\nORDER BY KS.KGROUP,KS.SUBREC");
    // KGROUP is text and is compared as text, so the range from '3000' to below '4000' takes codes
    // such as "3100" and "3340". DISTINCT gives one row for a group even when several of its
    // accounts are in use.
    groups->ExecQuery();
    ASSERT_FALSE(groups->Eof());
    EXPECT_EQ(groups->FieldByName("KGROUP").AsString(), "3100");
    EXPECT_EQ(groups->FieldByName("KNAME1").AsString(), "");  // printed under the account's name
    ASSERT_TRUE(groups->Next());
    EXPECT_EQ(groups->FieldByName("KGROUP").AsString(), "3340");
    EXPECT_EQ(groups->FieldByName("SUBREC").AsInteger(), 1);
    EXPECT_EQ(groups->FieldByName("KNAME1").AsString(), "繰越利益剰余金");
    // Just two groups are in use; a third would add a column to the equity grid.
    EXPECT_FALSE(groups->Next());
    groups->Close();

    auto name = acc.Sql(
        "SELECT K.KNAME FROM KAMOKUMST K\nINNER JOIN EXTERKS KS ON (K.EXT1_KS = KS.REC)\n"
        "WHERE (KS.KGROUP=:KGROUP AND KS.SUBREC=:SUBREC)");
    name->ParamByName("KGROUP").AsString("3100");
    name->ParamByName("SUBREC").AsInteger(1);
    name->ExecQuery();
    ASSERT_FALSE(name->Eof());
    EXPECT_EQ(name->FieldByName("KNAME").AsString(), "資本金");

    auto count = acc.Sql("SELECT COUNT(REC) AS RECCNT FROM KES_HENDOUKEISAN\nWHERE (JIYUU<>'')");
    count->ExecQuery();
    EXPECT_EQ(count->FieldByName("RECCNT").AsInteger(), 4);
    count->Close();
    auto reasons = acc.Sql("SELECT REC,SORTKEY,JIYUU FROM KES_HENDOUKEISAN\nWHERE (JIYUU<>'')\nORDER BY SORTKEY");
    reasons->ExecQuery();
    std::vector<std::string> texts;
    for (; !reasons->Eof(); reasons->Next()) texts.push_back(reasons->FieldByName("JIYUU").AsString());
    // The order is part of the check: the reasons come by SORTKEY, not by their record number.
    EXPECT_EQ(texts, (std::vector<std::string>{"新株の発行", "剰余金の配当", "自己株式の取得", "当期純利益"}));

    auto kcode = acc.Sql(
        "SELECT MIN(K.KCODE) AS KCODE FROM EXTERKS K3\nINNER JOIN KAMOKUMST K ON (K3.REC=K.EXT1_KS)\n"
        "WHERE (K3.KGROUP=:KGROUP) AND (K3.SUBREC=:SUBREC)");
    kcode->ParamByName("KGROUP").AsString("3340");
    kcode->ParamByName("SUBREC").AsInteger(1);
    kcode->ExecQuery();
    // MIN always gives one row, even when nothing matches, so it is the value that has to be
    // checked here, not Eof.
    EXPECT_EQ(kcode->FieldByName("KCODE").AsString(), "3340");
    kcode->Close();

    auto changes = acc.Sql(
        "SELECT H1.REC, H2.GROUPM1, H2.KINGAKU FROM KES_HENDOUKEISAN H1\n"
        "INNER JOIN KES_HENDOUKAMOKU H2 ON (H1.REC=H2.REC)\n"
        "WHERE H2.GROUPM1=:GROUPM1 AND H2.SUBREC=:SUBREC\nORDER BY H1.REC");
    changes->ParamByName("GROUPM1").AsString("3340");
    changes->ParamByName("SUBREC").AsInteger(1);
    changes->ExecQuery();
    ASSERT_FALSE(changes->Eof());
    EXPECT_EQ(changes->FieldByName("REC").AsInteger(), 2);
    // The amount is signed: this change lowers the group by 200. The check after it shows that no
    // other change touches the group.
    EXPECT_EQ(changes->FieldByName("KINGAKU").AsCurrency(), Currency::FromUnits(-200));
    EXPECT_FALSE(changes->Next());
}

// Reads the template's name from the settings first, then the notes stored under link number 1.
// Each note is a row with a key and a text value, so the loop collects the keys and picks out two
// values by name.
TEST_F(SampleBooksTest, NotesAreStoredForTheLinkedTemplate) {
    Db acc(CompanyFile(0));
    auto tmpl = acc.Sql("SELECT ATYPE,ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE ");
    tmpl->ParamByName("AGROUP").AsString("法人決算書");
    tmpl->ParamByName("ACODE").AsString("個別注記表テンプレート");
    tmpl->ExecQuery();
    ASSERT_FALSE(tmpl->Eof());
    EXPECT_EQ(tmpl->FieldByName("ATEXT").AsString(), "ミラトス連動");

    auto q = acc.Sql(
        "SELECT FRENDO_ID,FXBRL_KEY,FROW_NO,FTYPE,FVALUE\nFROM KESSAN_CHUKIHYO_RENDO\n"
        "WHERE FRENDO_ID=:FRENDO_ID\nORDER BY FROW_NO,FXBRL_KEY");
    q->ParamByName("FRENDO_ID").AsInteger(1);
    q->ExecQuery();
    std::vector<std::string> keys;
    std::string description, recordDate;
    for (; !q->Eof(); q->Next()) {
        const std::string key = q->FieldByName("FXBRL_KEY").AsString();
        keys.push_back(key);
        if (key == "OthersNotesBalanceSheetDescription") description = q->FieldByName("FVALUE").AsString();
        if (key == "RecordDateCashDividend") recordDate = q->FieldByName("FVALUE").AsString();
    }
    EXPECT_EQ(keys.size(), 5u);
    // The line break inside the note has to survive as a carriage return and a line feed.
    EXPECT_EQ(description, "取引先の借入金に対する保証\r\n保証額　1,000,000円");
    // Dates are kept in this table as the text of their serial number, so the expected value is
    // calculated from the date and not written out.
    EXPECT_EQ(recordDate, std::to_string(TDate(2024, 3, 31).Serial()));
}

// RDB$RELATION_FIELDS is Firebird's own table with one row for each column of each table. A count
// above 0 therefore means that the table exists, and with a field name added, that the column
// does.
TEST_F(SampleBooksTest, ExistenceTestsSeeTheLaterColumns) {
    Db acc(CompanyFile(0));
    auto table = acc.Sql("SELECT Count(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=:Table_NAME");
    table->ParamByName("Table_NAME").AsString("TUSIN_ID");
    table->ExecQuery();
    EXPECT_GT(table->Fields(0).AsInteger(), 0);
    table->Close();
    auto field = acc.Sql(
        "SELECT count(*) FROM RDB$RELATION_FIELDS WHERE (RDB$RELATION_NAME=:TABLE_NAME) AND "
        "(RDB$FIELD_NAME=:FIELD_NAME )");
    field->ParamByName("TABLE_NAME").AsString("ACCDEF1");
    field->ParamByName("FIELD_NAME").AsString("KURIKOSI2");
    field->ExecQuery();
    EXPECT_GT(field->Fields(0).AsInteger(), 0);
    field->Close();
    auto tusin = acc.Sql("SELECT REC,HOLDER,PASWORD FROM TUSIN_ID\nWHERE REC=:REC");
    tusin->ParamByName("REC").AsInteger(1);
    tusin->ExecQuery();
    EXPECT_FALSE(tusin->Eof());
}

// Builds a dataset of the older form and asks the same existence questions as the test above, this
// time expecting the later columns and the TUSIN_ID table to be absent.
TEST(SampleOptionsTest, OlderDataVersionLacksTheLaterColumns) {
    const std::filesystem::path folder = TestFolder("older");
    std::filesystem::remove_all(folder);
    SampleOptions o = TestOptions();
    o.olderDataVersion = true;
    BuildSampleCompany(folder, CompanyKind::Corporation, o);
    Db acc(folder / kCompanyDatabaseFile);
    auto field = acc.Sql(
        "SELECT count(*) FROM RDB$RELATION_FIELDS WHERE (RDB$RELATION_NAME=:TABLE_NAME) AND "
        "(RDB$FIELD_NAME=:FIELD_NAME )");
    for (const char* column :
         {"KESSAN_KIKAN", "CASHFLOW_KIKAN1", "SDAI_HASUU3", "GENKA_HWORD6", "WEB_HOLDER", "KURIKOSI2", "SHOUGOU"}) {
        field->ParamByName("TABLE_NAME").AsString("ACCDEF1");
        field->ParamByName("FIELD_NAME").AsString(column);
        field->ExecQuery();
        // Both sides are truth values: the column exists exactly when it is SHOUGOU. That one
        // column is in the older form too, and shows that the zeros for the others do not come
        // from a question that never finds anything.
        EXPECT_EQ(field->Fields(0).AsInteger() > 0, std::string_view(column) == "SHOUGOU") << column;
        field->Close();
    }
    auto table = acc.Sql("SELECT Count(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=:Table_NAME");
    table->ParamByName("Table_NAME").AsString("TUSIN_ID");
    table->ExecQuery();
    EXPECT_EQ(table->Fields(0).AsInteger(), 0);
    table->Close();
    auto version = acc.Sql("SELECT MAJOR,MINOR1,MINOR2 FROM ACCVERSION WHERE REC=1");
    version->ExecQuery();
    // The version row agrees with the older form: major version 6, where the current books have 9.
    EXPECT_EQ(version->FieldByName("MAJOR").AsInteger(), 6);
}

// Two kinds of refusal: bad options raise std::invalid_argument, while a database that is already
// there raises the database's own error, EIBError.
TEST(SampleOptionsTest, RefusesWhatItCannotBuildSoundly) {
    const std::filesystem::path folder = TestFolder("refused");
    std::filesystem::remove_all(folder);
    SampleOptions noPassword;
    // Default options have no operator password, and a system database is not built without one.
    EXPECT_THROW(BuildSampleSystem(folder, noPassword), std::invalid_argument);
    SampleOptions badCode = TestOptions();
    // An operator code of 0 is refused, for a company dataset as well as for the system.
    badCode.operatorCode = 0;
    EXPECT_THROW(BuildSampleCompany(folder, CompanyKind::Corporation, badCode), std::invalid_argument);
    // An existing database is never overwritten, and a failed run of the
    // whole books leaves none of its datasets behind.
    // The books' system database goes into their system folder, data/.
    BuildSampleSystem(folder / "data", TestOptions());
    EXPECT_THROW(BuildSampleSystem(folder / "data", TestOptions()), fb::EIBError);
    // The system database from above is in the way, so the whole build fails, and neither of the
    // two datasets may be left.
    EXPECT_THROW(BuildSampleBooks(folder, {CompanyKind::Corporation, CompanyKind::Individual}, TestOptions()),
                 fb::EIBError);
    EXPECT_FALSE(std::filesystem::exists(folder / "data" / "0001" / kCompanyDatabaseFile));
    EXPECT_FALSE(std::filesystem::exists(folder / "data" / "0002" / kCompanyDatabaseFile));
    Db sys(folder / "data" / kSystemDatabaseFile);
    auto ops = sys.Sql("SELECT COUNT(*) FROM OPERATOR");
    ops->ExecQuery();
    // Still the one operator of the first build: the refused runs neither replaced the database
    // nor added to it.
    EXPECT_EQ(ops->Fields(0).AsInteger(), 1);
}

// Here the failure comes from the data: a name of 100 characters does not fit its column, so the
// database refuses the row after the file was created. The builder has to pass the error on and
// still remove the file, because a leftover would block the next build in that folder.
TEST(SampleOptionsTest, AHalfBuiltDatabaseIsDroppedAgain) {
    const std::filesystem::path folder = TestFolder("halfbuilt");
    std::filesystem::remove_all(folder);
    SampleOptions o = TestOptions();
    o.operatorName = std::string(100, 'x');  // longer than OPERATOR.OPNAME holds
    EXPECT_THROW(BuildSampleSystem(folder, o), fb::EIBError);
    EXPECT_FALSE(std::filesystem::exists(folder / kSystemDatabaseFile));
}

}  // namespace
}  // namespace rendo::sample

// ctest-labels: db
// The corporate-tax export driver on sample books (embedded engine): the
// balances come from procedure rows built by hand, loaded and computed by
// the balance engine; the equity statement and the notes read the sample
// dataset. What DATA holds per kind of data, and how each failure reaches
// the wizard.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "balance/AccountConstants.h"
#include "balance/BalanceFixture.h"
#include "corptax/hj21.h"
#include "db/AppInfo.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "export/DataExportError.h"
#include "export/XMLSaveDoc.h"
#include "sample/SampleBooks.h"

namespace rendo::corptax {
namespace {

namespace fs = std::filesystem;
using balance::test::Y;
using sample::CompanyKind;

// The process id in the name keeps test programs running at the same time out of each other's
// files. SetUpTestSuite and TearDownTestSuite delete the whole folder, so nothing that must
// outlast the run belongs under it.
fs::path ProcessFolder() { return fs::path(RENDO_TEST_TMP) / ("hj21-" + std::to_string(::getpid())); }
// One built dataset per company kind. Open copies the database out of it and works on the copy, so
// an update such as the one in SetNotesTemplate does not reach the next test.
fs::path TemplateOf(CompanyKind kind) {
    return ProcessFolder() / "template" / std::string(sample::CompanyKindName(kind));
}

// Stands in for the message boxes: answers Ok at once and keeps the text and the icon of a message
// at the same index of the two lists. The buttons and the last argument are dropped, so a test
// cannot check them.
class Recorder final : public db::IMessageService {
public:
    db::MsgAnswer Show(std::string_view text, db::MsgIcon icon, db::MsgButtons, std::string_view) override {
        shown.push_back(std::string(text));
        icons.push_back(icon);
        return db::MsgAnswer::Ok;
    }
    std::vector<std::string> shown;
    std::vector<db::MsgIcon> icons;
};

// An element as one line: Name[attr=value](children) or Name="text".
std::string Render(const pugi::xml_node& node) {
    std::string s = node.name();
    for (const pugi::xml_attribute& a : node.attributes()) s += std::string("[") + a.name() + "=" + a.value() + "]";
    std::string children;
    for (const pugi::xml_node& c : node.children()) {
        // pugixml keeps an element's text as a child node of its own; skipped here, it is read
        // through text() below.
        if (c.type() != pugi::node_element) continue;
        children += (children.empty() ? "" : " ") + Render(c);
    }
    // Child elements win over text: text standing beside them is not shown. An element with
    // neither renders as its bare name with its attributes, which is how the tests recognise a
    // section without an amount.
    if (!children.empty()) return s + "(" + children + ")";
    const std::string text = node.text().get();
    return text.empty() ? s : s + "=\"" + text + "\"";
}

// The names of DATA's children, in order.
std::vector<std::string> DataChildren(const exp::TXmlSaveDoc& doc) {
    std::vector<std::string> names;
    // A missing REPORT or DATA gives a null node without children, so the result is then an empty
    // list and the comparison fails instead of the test crashing.
    for (const pugi::xml_node& c : doc.Document().child("REPORT").child("DATA").children()) names.push_back(c.name());
    return names;
}

// The print name is set apart from the codes because the export depends on it: an empty one stops
// the export with code 2. Profit and loss rows have to pass "P" for `bspl`.
balance::TKessanRow Row(const std::string& group, std::int32_t sub, std::int32_t taishaku, const std::string& name,
                        std::int64_t opening, const std::string& bspl = "B") {
    balance::TKessanRow r = balance::test::Item(group, sub, taishaku, opening, bspl);
    r.KNAME = name;
    return r;
}

// A corporation's books: cash 1,000 brought forward plus 300 of sales in
// the first period, capital 1,000, retained earnings 5,000 that grow by a
// credit of 800.
balance::test::TMemorySource CorporationSource() {
    balance::test::TMemorySource s;
    s.Info.DATATYPE = 1;
    s.Info.CODETYPE = 1;
    s.Info.KISHU = db::TDate(2024, 4, 1);
    s.Info.KIMATU = db::TDate(2025, 3, 31);
    s.General.TotalNames = balance::test::GeneralTotals();
    // The name holds a full-width space, while the expected balance sheet has 現金 without one, so
    // this row also covers the clean-up of print names.
    balance::TKessanRow cash = Row("1110", 1, 1, "現　金", 1000);
    cash.KAR[0] = Y(300);
    // Both amounts are there to be ignored: a balance sheet that took this row's own balance would
    // show 5,000 + 800 = 5,800 where the first test expects 300.
    balance::TKessanRow retained = Row("3340", 1, 3, "繰越利益剰余金", 5000);
    retained.KAS[0] = Y(800);
    balance::TKessanRow sales = Row("4100", 1, 3, "売上高", 0, "P");
    sales.KAS[0] = Y(300);
    s.General.Items = {cash, Row("3100", 1, 3, "資本金", 1000), retained, sales};
    return s;
}

// Builds one dataset per company kind for the whole suite and gives each test its own folder,
// environment and message recorder. A test calls Open first, since SetNotesTemplate needs the open
// database and the exporter exists only from then on; then it sets the choices and runs
// SetDataNode. WriteAssignments needs only the folder made by SetUp, but has to come before the
// export that reads it.
class Hj21DataExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // An earlier run that was stopped may have had the same process id and left its folder
        // behind.
        fs::remove_all(ProcessFolder());
        sample::SampleOptions options;
        options.operatorPassword = "hj21-test";
        for (const CompanyKind kind :
             {CompanyKind::Corporation, CompanyKind::MedicalCorporation, CompanyKind::Individual}) {
            sample::BuildSampleCompany(TemplateOf(kind), kind, options);
        }
    }
    static void TearDownTestSuite() { fs::remove_all(ProcessFolder()); }

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = ProcessFolder() / info->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "appdata");
        // WriteAssignments writes into this folder, and an ofstream creates no directories.
        fs::create_directories(folder_ / "temp");
        ::chmod((folder_ / "temp").c_str(), 0700);
        // The work folder: TEMP here, TMP first on Windows.
        setenv("TEMP", (folder_ / "temp").c_str(), 1);
        setenv("TMP", (folder_ / "temp").c_str(), 1);
        setenv("RENDO_COMMON_APPDATA", (folder_ / "appdata").c_str(), 1);
        db::SetDefaultAppInfo(appInfo_);
        // Registered by address: the recorder is a member of the fixture, so TearDown has to take
        // it out again before the fixture is destroyed.
        db::SetMessageService(&messages_);
    }
    void TearDown() override {
        // The exporter goes before the data module so that it never outlives it, and both go
        // before the folder with their database file is deleted.
        exporter_.reset();
        dm_.reset();
        db::SetMessageService(nullptr);
        unsetenv("TEMP");
        unsetenv("TMP");
        unsetenv("RENDO_COMMON_APPDATA");
        // The account constants are shared by the whole process and Open sets them per kind.
        // Without this, the medical layout set by one test would still be in force after it.
        balance::SetupAccountConstants(false);
        fs::remove_all(folder_);
    }

    // Opens a copy of the sample dataset of `kind` and prepares the
    // exporter as the wizard leaves it, reading `source`.
    void Open(CompanyKind kind, const balance::test::TMemorySource& source) {
        // copy_file throws when the target exists, so a second Open in one test needs the first
        // copy removed beforehand, as NamelessRowStopsWithCode2AndNoData does.
        fs::copy_file(TemplateOf(kind) / sample::kCompanyDatabaseFile, folder_ / sample::kCompanyDatabaseFile);
        // Has to match the kind of the books: with the constants of the other layout the load
        // fails with code 1, as the end of LoadFailureIsCode1WithTheFixedMessage shows.
        balance::SetupAccountConstants(kind == CompanyKind::MedicalCorporation);
        dm_ = std::make_unique<db::TDM>();
        dm_->IBDatabaseDAT.SetDatabaseName((folder_ / sample::kCompanyDatabaseFile).string());
        dm_->IBDatabaseDAT.Params() = {"user_name=QUORVEL", "password=unused", "lc_ctype=SJIS_0208"};
        dm_->IBDatabaseDAT.Open();

        exporter_ = std::make_unique<THojinZeiDataExport>(appInfo_, "rendo", (folder_ / "out.xml").string(), 0);
        // SetDataNode throws std::logic_error without this object, and the tests set their choice
        // of SakuseiKubun on it.
        exporter_->CreateEquityStatement();
        exporter_->DataType = sample::ProfileOf(kind).dataType;
        exporter_->CalcStart = 0;
        exporter_->CalcEnd = 15;
        exporter_->LastCell = 15;
        // The source is captured by value, because the factory is called after Open has returned,
        // and each call hands out a fresh copy. A change a test makes to its own source after Open
        // therefore has no effect on the export.
        exporter_->BalanceSource = [source](db::TDM&) -> std::unique_ptr<balance::IZaimuDataSource> {
            return std::make_unique<balance::test::TMemorySource>(source);
        };
    }

    // Writes the section heading and replaces what an earlier call wrote. The file is opened in
    // binary mode, so `lines` has to bring its own \r\n after each entry.
    void WriteAssignments(const std::string& lines) {
        std::ofstream(folder_ / "temp" / "MiratosRendo.ini", std::ios::binary) << "[HJ_株主資本等変動計算書]\r\n"
                                                                               << lines;
    }

    // The dataset's notes template setting.
    void SetNotesTemplate(std::string_view text) {
        // The change has a transaction of its own, committed before the test starts the export, so
        // the export finds the new setting.
        db::fb::TIBTransaction tr(dm_->IBDatabaseDAT, db::fb::TTransactionKind::ReadCommitted);
        tr.StartTransaction();
        {
            // The inner block ends the query's life before the commit.
            db::fb::TIBSQL q(dm_->IBDatabaseDAT, tr);
            // An UPDATE changes only a row that is already there. On a dataset without this
            // setting it would change nothing and report no error, so the sample dataset has to
            // hold the row.
            q.SetSQL("UPDATE ACCREG SET ATEXT=:T WHERE AGROUP=:G AND ACODE=:C");
            q.ParamByName("T").AsString(text);
            q.ParamByName("G").AsString(chukihyo::kSettingsGroup);
            q.ParamByName("C").AsString(chukihyo::kTemplateItem);
            q.ExecQuery();
            q.Close();
        }
        tr.Commit();
    }

    // A document with REPORT, as the base class has it when SetDataNode runs.
    static exp::TXmlSaveDoc NewDoc() {
        // DATA is left out on purpose: the failure tests check that REPORT is still empty after an
        // export that stopped.
        exp::TXmlSaveDoc doc("1.0", "Shift_JIS", "");
        doc.CreateRoot("REPORT", "");
        return doc;
    }

    // Runs the export and returns a copy of its error for the caller to check. Only
    // EDataExportError is caught: an exception of another type leaves the helper and fails the
    // test, so a failure the exporter does not translate is noticed.
    exp::EDataExportError ExportFails(exp::TXmlSaveDoc& doc) {
        try {
            exporter_->SetDataNode(doc);
        } catch (const exp::EDataExportError& e) {
            return e;
        }
        ADD_FAILURE() << "the export did not fail";
        // Reached only after the failure has been recorded; the blank error merely lets the
        // caller's remaining checks run.
        return exp::EDataExportError("", "", 0);
    }

    fs::path folder_;
    db::TAppInfoRec appInfo_;
    Recorder messages_;
    std::unique_ptr<db::TDM> dm_;
    std::unique_ptr<THojinZeiDataExport> exporter_;
};

TEST_F(Hj21DataExportTest, CorporationWithoutEquityStatementOrNotes) {
    Open(CompanyKind::Corporation, CorporationSource());
    // With a value other than kTemplateLinked the list of notes is not written.
    SetNotesTemplate("通常");
    exporter_->EquityStatement->SakuseiKubun = 0;
    exp::TXmlSaveDoc doc = NewDoc();
    exporter_->SetDataNode(doc);
    EXPECT_EQ(DataChildren(doc),
              (std::vector<std::string>{"BalanceSheet", "IncomeStatement", "ScheduleCostGoodsManufactured"}));
    const pugi::xml_node data = doc.Document().child("REPORT").child("DATA");
    // Amounts checked by hand: cash 1,000 + 300, the only current asset;
    // capital 1,000; the retained earnings row of the balance sheet is the
    // period's net income (the engine leaves its own balances out), the
    // sales of 300; the equity total (summary row 23) 1,000 + 300. Every
    // section is written, also those without an amount.
    EXPECT_EQ(Render(data.child("BalanceSheet")),
              "BalanceSheet("
              "Assets[Label=資産の部]("
              "CurrentAssets[Label=流動資産][Amount=1300](Item[Label=現金]=\"1300\") "
              "NoncurrentAssets[Label=固定資産](PropertyPlantAndEquipment[Label=有形固定資産] "
              "IntangibleAssets[Label=無形固定資産] InvestmentsAndOtherAssets[Label=投資その他の資産]) "
              "DeferredAssets[Label=繰延資産]) "
              "Liabilities[Label=負債の部](CurrentLiabilities[Label=流動負債] NoncurrentLiabilities[Label=固定負債] "
              "ReservesUnderTheSpecialLaws2[Label=特別法上の引当金]) "
              "NetAssets[Label=純資産の部](Item[Label=資本金]=\"1000\" Item[Label=繰越利益剰余金]=\"300\" "
              "Item[Label=total23]=\"1300\"))");
    const std::string pl = Render(data.child("IncomeStatement"));
    // rfind with position 0 matches at the start only, so this fixes the first section of the
    // income statement and leaves the rest open.
    EXPECT_EQ(pl.rfind("IncomeStatement(NetSales[Label=売上高][Amount=300](Item[Label=売上高]=\"300\")", 0), 0u) << pl;
    // The export must not leave its reading transaction open, neither here nor for medical data.
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(Hj21DataExportTest, CorporationWithEquityStatementAndLinkedNotes) {
    Open(CompanyKind::Corporation, CorporationSource());
    // An account's key ends in its group and sub code run together: the capital row, group 3100
    // and sub 1, is 31001, and retained earnings, 3340 and 1, is 33401. The row codes in
    // CorporationSource and these keys have to be changed together.
    WriteAssignments(
        "SakuseiKubun=1\r\n"
        "HJ21_Kamoku_31001=資本金\r\n"
        "HJ21_Kamoku_33401=繰越利益剰余金\r\n"
        "HJ21_Jiyuu_2=剰余金の配当\r\n"
        "HJ21_Jiyuu_4=当期純利益\r\n");
    SetNotesTemplate(chukihyo::kTemplateLinked);
    // Both places have to say 1, this field and the stored SakuseiKubun above;
    // StoredChoiceDecidesTheEquityStatement covers a stored 0.
    exporter_->EquityStatement->SakuseiKubun = 1;
    exp::TXmlSaveDoc doc = NewDoc();
    exporter_->SetDataNode(doc);
    // Only the names and their order are checked here: the equity statement follows the cost
    // report and the notes come last.
    EXPECT_EQ(DataChildren(doc),
              (std::vector<std::string>{"BalanceSheet", "IncomeStatement", "ScheduleCostGoodsManufactured",
                                        "StatementChangesNetAssets", "ListNotesNonConsolidated"}));
    EXPECT_TRUE(messages_.shown.empty());
}

// The exporter's choice only opens the way: the statement is left out
// when the stored assignments say so.
TEST_F(Hj21DataExportTest, StoredChoiceDecidesTheEquityStatement) {
    Open(CompanyKind::Corporation, CorporationSource());
    SetNotesTemplate("通常");
    WriteAssignments("SakuseiKubun=0\r\n");
    exporter_->EquityStatement->SakuseiKubun = 1;
    exp::TXmlSaveDoc doc = NewDoc();
    exporter_->SetDataNode(doc);
    EXPECT_EQ(DataChildren(doc),
              (std::vector<std::string>{"BalanceSheet", "IncomeStatement", "ScheduleCostGoodsManufactured"}));
}

TEST_F(Hj21DataExportTest, IndividualDataGivesThreeEmptyStatements) {
    // The books are those of the corporation tests, amounts included, so the empty statements come
    // from the kind of data and not from empty books.
    balance::test::TMemorySource source = CorporationSource();
    source.Info.DATATYPE = 2;
    Open(CompanyKind::Individual, source);
    // Asked for on purpose: individual data gets no equity statement even then.
    exporter_->EquityStatement->SakuseiKubun = 1;
    exp::TXmlSaveDoc doc = NewDoc();
    exporter_->SetDataNode(doc);
    EXPECT_EQ(Render(doc.Document().child("REPORT").child("DATA")),
              "DATA(BalanceSheet IncomeStatement ScheduleCostGoodsManufactured)");
}

// Medical data: the cost report stays empty (also with cost rows in the
// books) and the appropriation statement follows it.
TEST_F(Hj21DataExportTest, MedicalDataWritesTheAppropriationAfterTheEmptyCostReport) {
    balance::test::TMemorySource source;
    source.Info.DATATYPE = 3;
    source.Info.CODETYPE = 1;
    source.Info.MedicalMode = true;
    source.Info.KISHU = db::TDate(2024, 4, 1);
    source.Info.KIMATU = db::TDate(2025, 3, 31);
    // Every summary row of the layout named, as a dataset has them.
    const std::pair<std::int32_t, const char*> totals[] = {
        {1, "1100"},  {2, "1180"},  {3, "1280"},  {4, "1380"},  {5, "1390"},  {6, "1580"},  {7, "1680"},  {8, "1780"},
        {9, "1790"},  {10, "1880"}, {11, "1900"}, {12, "2180"}, {13, "2280"}, {14, "2800"}, {15, "3180"}, {16, "3280"},
        {17, "3330"}, {21, "3480"}, {22, "3580"}, {23, "3800"}, {24, "3900"}, {18, "3455"}, {39, "5600"}, {32, "4790"},
        {33, "5000"}, {42, "6850"}, {43, "6900"}, {44, "6950"}, {45, "7000"}, {46, "7100"}, {47, "7200"}, {48, "7300"},
    };
    // Each pair is a summary row and its group code. The name is made from the row number, so row
    // 5 becomes 合計5 and a total that reaches the file can be traced back to its row.
    for (const auto& [row, group] : totals) {
        source.Medical.TotalNames.push_back(balance::test::Total(row, group, "合計" + std::to_string(row)));
    }
    balance::TMbKessanRow cash = balance::test::MbItem("1110", 1, 1, 800);
    cash.KNAME = "現金";
    // A cost row with an amount of 40: the bare cost report expected below would prove little if
    // the books had no costs.
    balance::TMbKessanRow material = balance::test::MbItem("5500", 1, 1, 0, "P");
    material.KNAME = "材料費";
    material.KAR[0] = Y(40);
    source.Medical.Items = {cash, material};
    Open(CompanyKind::MedicalCorporation, source);
    exp::TXmlSaveDoc doc = NewDoc();
    exporter_->SetDataNode(doc);
    EXPECT_EQ(DataChildren(doc),
              (std::vector<std::string>{"BalanceSheet", "IncomeStatement", "ScheduleCostGoodsManufactured",
                                        "StatementAppropriationRetainedEarnings"}));
    const pugi::xml_node data = doc.Document().child("REPORT").child("DATA");
    // The bare name means no attributes, no text and no child elements, so the 40 of the material
    // row has not reached the report.
    EXPECT_EQ(Render(data.child("ScheduleCostGoodsManufactured")), "ScheduleCostGoodsManufactured");
    // The medical id format and layout reach the file: the current assets
    // (summary row 5) with the cash row under them.
    const std::string bs = Render(data.child("BalanceSheet"));
    EXPECT_NE(bs.find("CurrentAssets[Label=流動資産][Amount=800](Item[Label=現金]=\"800\")"), std::string::npos) << bs;
    EXPECT_FALSE(dm_->IBTransactionDAT.InTransaction());
}

// The equity statement refuses a pair: the user has seen the warning, the
// export stops with code 6 and DATA is not there at all.
TEST_F(Hj21DataExportTest, EquityMismatchStopsWithCode6AndNoData) {
    Open(CompanyKind::Corporation, CorporationSource());
    // Unlike the assignments of the test that succeeds, these have neither the capital account
    // (31001) nor HJ21_Jiyuu_2; retained earnings and net income are the same.
    WriteAssignments("SakuseiKubun=1\r\nHJ21_Kamoku_33401=繰越利益剰余金\r\nHJ21_Jiyuu_4=当期純利益\r\n");
    exporter_->EquityStatement->SakuseiKubun = 1;
    exp::TXmlSaveDoc doc = NewDoc();
    const exp::EDataExportError e = ExportFails(doc);
    EXPECT_EQ(e.Code(), 6);
    EXPECT_EQ(e.Where(), "");
    EXPECT_EQ(e.Message(),
              "株主資本等変動計算書に項目の不整合がありました。\r"
              "ウィザード画面の[戻る]ボタンで設定ページに戻り、不整合項目を見直して下さい。\r\r"
              "見直さずに終了するには、ウィザード画面の[キャンセル]ボタンを押してください。");
    EXPECT_TRUE(e.IsInformation());
    // Exactly one message: the warning about the pair. The error itself is only thrown, and
    // showing it is left to the caller.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.icons[0], db::MsgIcon::Warning);
    EXPECT_EQ(Render(doc.Document().child("REPORT")), "REPORT");
}

TEST_F(Hj21DataExportTest, NamelessRowStopsWithCode2AndNoData) {
    balance::test::TMemorySource source = CorporationSource();
    source.General.Items.push_back(Row("1120", 2, 1, "", 50));
    // Individual data is included although its statements are written empty: the empty name stops
    // that export as well.
    for (const CompanyKind kind : {CompanyKind::Corporation, CompanyKind::Individual}) {
        SCOPED_TRACE(std::string(sample::CompanyKindName(kind)));
        // Set before Open, which copies the source; the row and its missing name stay the same for
        // both kinds.
        source.Info.DATATYPE = sample::ProfileOf(kind).dataType;
        Open(kind, source);
        exp::TXmlSaveDoc doc = NewDoc();
        const exp::EDataExportError e = ExportFails(doc);
        EXPECT_EQ(e.Code(), 2);
        EXPECT_EQ(e.Message(), "決算書項目で空の印刷名称が存在します。");
        EXPECT_EQ(Render(doc.Document().child("REPORT")), "REPORT");
        // The second round opens another dataset under the same file name, so the objects using
        // the first copy are released before it is removed.
        exporter_.reset();
        dm_.reset();
        fs::remove(folder_ / sample::kCompanyDatabaseFile);
    }
}

// Whatever stops the load, the user is told the same thing.
TEST_F(Hj21DataExportTest, LoadFailureIsCode1WithTheFixedMessage) {
    // Fails while the rows are being read, with an exception that is no EDataExportError.
    // ExportFails would let it through, so the test passes only if the exporter turns it into code
    // 1.
    struct ThrowingSource : balance::test::TMemorySource {
        balance::TTrialBalanceRows ReadTrialBalanceRows(std::int32_t) override {
            throw std::runtime_error("connection lost");
        }
    };
    Open(CompanyKind::Corporation, CorporationSource());
    // Three ways to have no balances: a source that throws while reading, an empty std::function,
    // and a factory that returns null. The empty function has to be noticed before it is called,
    // or std::bad_function_call would result.
    const std::vector<std::pair<const char*, TBalanceSourceFactory>> factories = {
        {"the source fails",
         [](db::TDM&) -> std::unique_ptr<balance::IZaimuDataSource> { return std::make_unique<ThrowingSource>(); }},
        {"no source", TBalanceSourceFactory{}},
        {"the source cannot be opened", [](db::TDM&) -> std::unique_ptr<balance::IZaimuDataSource> { return nullptr; }},
    };
    for (const auto& [what, factory] : factories) {
        SCOPED_TRACE(what);
        // The same exporter runs each case, so a failed load must leave it able to start again.
        exporter_->BalanceSource = factory;
        exp::TXmlSaveDoc doc = NewDoc();
        const exp::EDataExportError e = ExportFails(doc);
        EXPECT_EQ(e.Code(), 1);
        EXPECT_EQ(e.Message(), "決算書の集計処理に失敗しました。");
        EXPECT_EQ(e.Where(), "");
        EXPECT_EQ(Render(doc.Document().child("REPORT")), "REPORT");
    }
    // The constants of the other layout are a failed load as well.
    balance::SetupAccountConstants(true);
    // A source that works is put back, so that only the constants set just above can be the cause
    // of the failure. TearDown sets them back to the corporation layout.
    exporter_->BalanceSource = [](db::TDM&) -> std::unique_ptr<balance::IZaimuDataSource> {
        return std::make_unique<balance::test::TMemorySource>(CorporationSource());
    };
    exp::TXmlSaveDoc doc = NewDoc();
    EXPECT_EQ(ExportFails(doc).Code(), 1);
}

TEST_F(Hj21DataExportTest, EquityStatementObjectIsCreatedOnceAndFreed) {
    Open(CompanyKind::Corporation, CorporationSource());
    THojinZeiKabunusiSihonHendouKeisansyo* first = exporter_->EquityStatement.get();
    ASSERT_NE(first, nullptr);
    first->SakuseiKubun = 1;
    // A second call has to keep the existing object; a new one would lose the choice made on the
    // first.
    exporter_->CreateEquityStatement();
    EXPECT_EQ(exporter_->EquityStatement.get(), first);
    exporter_->FreeEquityStatement();
    EXPECT_EQ(exporter_->EquityStatement, nullptr);
    exp::TXmlSaveDoc doc = NewDoc();
    // A missing object is a mistake in the calling code and not something to tell the user, hence
    // std::logic_error and no EDataExportError with a code.
    EXPECT_THROW(exporter_->SetDataNode(doc), std::logic_error);
}

// The whole road of one file: header, then DATA, saved.
TEST_F(Hj21DataExportTest, WriteExportFileCarriesData) {
    Open(CompanyKind::Corporation, CorporationSource());
    SetNotesTemplate("通常");
    exporter_->EquityStatement->SakuseiKubun = 0;
    // The same period as in CorporationSource. The other tests start from NewDoc and call
    // SetDataNode directly; here WriteExportFile builds the document itself, header included.
    exporter_->Kishu = db::TDate(2024, 4, 1);
    exporter_->Kimatu = db::TDate(2025, 3, 31);
    exporter_->WriteExportFile(folder_ / "out.xml");
    std::ifstream in(folder_ / "out.xml", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is searched as raw bytes, which works because element names are plain ASCII and
    // read the same in Shift_JIS. Both searches also fix the layout: no white space between the
    // elements, and a line end of \r\n after REPORT.
    EXPECT_NE(bytes.find("<DATA><BalanceSheet><Assets"), std::string::npos);
    EXPECT_NE(bytes.find("</ScheduleCostGoodsManufactured></DATA></REPORT>\r\n"), std::string::npos);
}

}  // namespace
}  // namespace rendo::corptax

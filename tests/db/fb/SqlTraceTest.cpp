// ctest-labels: db
// The statement trace on the embedded engine: what RENDO_SQL_TRACE writes,
// read back and executed again with the same values and types; secrets
// left out; a file that cannot be written.
#include "db/fb/SqlTrace.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FbCoreCases.h"
#include "platform/EnvGuard.h"

namespace rendo::db::fb::testing {

// The core cases run in the layer's own programs; this one uses only their
// helpers.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FbCoreTest);

namespace {

const TRoad kEmbedded{"embedded", "", "RENDO", "unused"};

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SqlTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path_ = TestFolder() + "/trace-" + name + ".fdb";
        trace_ = std::filesystem::path(TestFolder()) / ("trace-" + name + ".txt");
        std::filesystem::remove(path_);
        std::filesystem::remove(trace_);
        Connect(db_, kEmbedded, path_);
        db_.CreateDatabase();
        tr_.SetDefaultDatabase(&db_);
        tr_.Params() = TIBTransaction::ParamsOf(TTransactionKind::ReadCommitted);
        tr_.StartTransaction();
        db_.ExecuteImmediate(tr_,
                             "CREATE TABLE T (ID INTEGER, S VARCHAR(40), N BIGINT, M NUMERIC(18,4), F DOUBLE "
                             "PRECISION, D DATE, TS TIMESTAMP, B BLOB SUB_TYPE 0)");
        tr_.Commit();
    }
    void TearDown() override {
        if (tr_.InTransaction()) tr_.Rollback();
        db_.DropDatabase();
    }
    // Every row of T, each column as text, in the order of ID.
    std::vector<std::vector<std::string>> Rows() {
        tr_.StartTransaction();
        TIBSQL q(db_, tr_);
        q.SetSQL("SELECT * FROM T ORDER BY ID");
        std::vector<std::vector<std::string>> rows;
        for (q.ExecQuery(); !q.Eof(); q.Next()) {
            rows.emplace_back();
            for (std::size_t i = 0; i < q.FieldCount(); ++i)
                rows.back().push_back(q.Fields(i).IsNull() ? "<null>" : q.Fields(i).AsString());
        }
        q.Close();
        tr_.Commit();
        return rows;
    }

    TIBDatabase db_;
    TIBTransaction tr_;
    std::string path_;
    std::filesystem::path trace_;
    test::EnvGuard env_;
};

// Two inserts whose values cover every kind a parameter takes, a select and a
// failing statement, traced; the trace read back gives the statements in
// order, and the inserts executed again store the same rows.
TEST_F(SqlTraceTest, StatementsAndTypedParametersAreWrittenInOrderAndReplayTheSameRows) {
    env_.Set(kSqlTraceVariable, trace_.string());
    tr_.StartTransaction();
    TIBSQL ins(db_, tr_);
    ins.SetSQL("INSERT INTO T (ID, S, N, M, F, D, TS, B) VALUES (:ID, :S, :N, :M, :F, :D, :TS, :B)");
    ins.ParamByName("ID").AsInteger(1);
    ins.ParamByName("S").AsString("株式会社\tタブ\n改行\\");
    ins.ParamByName("N").AsInt64(-9000000000000LL);
    ins.ParamByName("M").AsCurrency(Currency::FromRaw(-12345678));
    ins.ParamByName("F").AsDouble(0.1);
    ins.ParamByName("D").AsDate(TDate::FromSerial(45000));
    ins.ParamByName("TS").AsDateTime(TDateTime{TDate::FromSerial(45001), 23, 59, 58, 1234});
    ins.ParamByName("B").AsBlob(std::string("\x00\xff\x82\xa0", 4));
    ins.ExecQuery();
    ins.ParamByName("ID").AsInteger(2);
    for (const char* name : {"S", "N", "M", "F", "D", "TS", "B"}) ins.ParamByName(name).Clear();
    ins.ExecQuery();
    TIBSQL sel(db_, tr_);
    sel.SetSQL("SELECT COUNT(*) FROM T WHERE ID >= :LOW AND ID <= :LOW + 5");
    sel.ParamByName("LOW").AsInteger(1);
    sel.ExecQuery();
    EXPECT_EQ(sel.Fields(0).AsInteger(), 2);
    sel.Close();
    TIBSQL bad(db_, tr_);
    bad.SetSQL("SELECT * FROM NO_SUCH_TABLE");
    const EIBError missing = Raised([&] { bad.ExecQuery(); });
    tr_.Commit();
    env_.Set(kSqlTraceVariable, std::nullopt);
    const auto before = Rows();  // not traced: the variable is gone

    const std::string text = FileText(trace_);
    EXPECT_NE(text.find("\ttext:株式会社\\tタブ\\n改行\\\\\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\tint64:-9000000000000\tcurrency:-12345678\tdouble:0.1\tdate:45000\t"
                        "timestamp:45001:23:59:58:1234\tbytes:00ff82a0\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\tint32:2\tnull\tnull\tnull\tnull\tnull\tnull\tnull\n"), std::string::npos) << text;

    const std::vector<TTracedStatement> traced = ReadSqlTrace(trace_);
    ASSERT_EQ(traced.size(), 4u);
    const std::string insertText = "INSERT INTO T (ID, S, N, M, F, D, TS, B) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    struct Expected {
        std::string text;
        std::size_t params;
        bool failed;
    };
    const std::vector<Expected> expected = {{insertText, 8, false},
                                            {insertText, 8, false},
                                            {"SELECT COUNT(*) FROM T WHERE ID >= ? AND ID <= ? + 5", 2, false},
                                            {"SELECT * FROM NO_SUCH_TABLE", 0, true}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(traced[i].Immediate);
        EXPECT_EQ(traced[i].Database, path_);
        EXPECT_EQ(traced[i].Transaction, TIBTransaction::ParamsOf(TTransactionKind::ReadCommitted));
        EXPECT_EQ(traced[i].Text, expected[i].text);
        EXPECT_EQ(traced[i].Params.size(), expected[i].params);
        EXPECT_EQ(traced[i].Failed, expected[i].failed);
    }
    EXPECT_EQ(traced[3].ErrorCode, missing.IBErrorCode());

    tr_.StartTransaction();
    db_.ExecuteImmediate(tr_, "DELETE FROM T");
    for (std::size_t i = 0; i < 2; ++i) {
        TIBSQL again(db_, tr_);
        LoadTracedStatement(again, traced[i], "");
        again.ExecQuery();
    }
    tr_.Commit();
    EXPECT_EQ(Rows(), before);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0][1], "株式会社\tタブ\n改行\\");
    EXPECT_EQ(before[0][3], "-1234.5678");
}

// Script lines are written as run, with their transaction's words; a
// parameter set as a secret is written without its value, and the replay
// binds the value it is given in its place.
TEST_F(SqlTraceTest, ImmediateStatementsAndSecretsAreWrittenWithoutValues) {
    env_.Set(kSqlTraceVariable, trace_.string());
    TIBTransaction snapshot(db_, TTransactionKind::Snapshot);
    snapshot.StartTransaction();
    db_.ExecuteImmediate(snapshot, "INSERT INTO T (ID, S) VALUES (7, 'script')");
    TIBSQL q(db_, snapshot);
    q.SetSQL("UPDATE T SET S = :PASWORD WHERE ID = 7");
    q.ParamByName("PASWORD").AsSecretString("s3cret-Pw");
    q.ExecQuery();
    snapshot.Commit();
    env_.Set(kSqlTraceVariable, std::nullopt);

    const std::string text = FileText(trace_);
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    const std::vector<TTracedStatement> traced = ReadSqlTrace(trace_);
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_TRUE(traced[0].Immediate);
    EXPECT_EQ(traced[0].Text, "INSERT INTO T (ID, S) VALUES (7, 'script')");
    EXPECT_EQ(traced[0].Transaction, TIBTransaction::ParamsOf(TTransactionKind::Snapshot));
    ASSERT_EQ(traced[1].Params.size(), 1u);
    EXPECT_TRUE(traced[1].Params[0].IsSecret());

    tr_.StartTransaction();
    TIBSQL again(db_, tr_);
    LoadTracedStatement(again, traced[1], "given");
    again.ExecQuery();
    tr_.Commit();
    EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{
                          {"7", "given", "<null>", "<null>", "<null>", "<null>", "<null>", "<null>"}}));
}

// A trace file that cannot be created stops the statement with an error
// naming the file, and nothing runs untraced; without the variable the same
// statement runs.
TEST_F(SqlTraceTest, UnwritableTraceFileStopsTheStatement) {
    const std::string unwritable = (std::filesystem::path(TestFolder()) / "no-such-folder" / "trace.txt").string();
    env_.Set(kSqlTraceVariable, unwritable);
    tr_.StartTransaction();
    TIBSQL ins(db_, tr_);
    ins.SetSQL("INSERT INTO T (ID) VALUES (1)");
    const EIBError e = Raised([&] { ins.ExecQuery(); });
    EXPECT_EQ(e.IBErrorCode(), static_cast<int>(TIBClientError::SqlTraceFailed));
    EXPECT_NE(e.Message().find(unwritable), std::string::npos) << e.Message();
    const EIBError script = Raised([&] { db_.ExecuteImmediate(tr_, "DELETE FROM T"); });
    EXPECT_EQ(script.IBErrorCode(), static_cast<int>(TIBClientError::SqlTraceFailed));
    tr_.Commit();
    env_.Set(kSqlTraceVariable, std::nullopt);
    EXPECT_TRUE(Rows().empty());
    tr_.StartTransaction();
    ins.ExecQuery();
    tr_.Commit();
    EXPECT_EQ(Rows().size(), 1u);
}

// Lines that are not statements are refused with the file and line named.
TEST_F(SqlTraceTest, MalformedTraceIsRefusedWithItsLine) {
    const std::vector<std::string> lines = {
        "sql\tok\tdb\t\tSELECT 1 FROM RDB$DATABASE\tint32:x",   "sql\tmaybe\tdb\t\tSELECT 1 FROM RDB$DATABASE",
        "sql\tok\tdb\t\tSELECT 1 FROM RDB$DATABASE\tbytes:abc", "immediate\tok\tdb\t\tDELETE FROM T\tint32:1",
        "sql\tok\tdb\t\tSELECT '\\q' FROM RDB$DATABASE",        "select\tok\tdb\t\tSELECT 1 FROM RDB$DATABASE",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::ofstream(trace_, std::ios::binary | std::ios::trunc)
            << "rendo-sql-trace\t1\nsql\tok\tdb\t\tSELECT 1 FROM RDB$DATABASE\n"
            << line << "\n";
        const EIBError e = Raised([&] { ReadSqlTrace(trace_); });
        EXPECT_EQ(e.IBErrorCode(), static_cast<int>(TIBClientError::SqlTraceFailed));
        EXPECT_NE(e.Message().find(" 3 "), std::string::npos) << e.Message();
    }
}

}  // namespace
}  // namespace rendo::db::fb::testing

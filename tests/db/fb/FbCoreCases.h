#pragma once
// The core operations of the Firebird access layer, written once and run
// over both roads: FbLayerTest instantiates them on the embedded engine,
// FbServerTest over TCP against the private test server.
//
// Each test gets a database of its own, created for it and dropped after
// it, so that the tests can run in parallel.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "db/fb/EIBError.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "platform/Cp932.h"
#include "platform/OsCalls.h"
#include "ServerFolder.h"

namespace rendo::db::fb::testing {

// Where a test's databases live and how to reach them.
struct TRoad {
    std::string label;   // "embedded" / "server"
    std::string prefix;  // "" or "localhost/3050:"
    std::string user;
    std::string password;
};

inline void PrintTo(const TRoad& road, std::ostream* os) { *os << road.label; }

inline std::string TestFolder() {
    const std::filesystem::path dir = std::filesystem::path(RENDO_TEST_TMP) / "fb";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A server is handed the file by its own name of the folder
// (tests/ServerFolder.h).
inline void Connect(TIBDatabase& db, const TRoad& road, const std::string& path) {
    const std::string name =
        road.prefix.empty() ? path
                            : platform::Utf8FromPath(rendo::testing::ServerFolderOf(platform::PathFromUtf8(path)));
    db.SetDatabaseName(road.prefix + name);
    db.Params().clear();
    db.Params().push_back("user_name=" + road.user);
    db.Params().push_back("password=" + road.password);
    db.Params().push_back("lc_ctype=SJIS_0208");
    db.SetSQLDialect(3);
}

// Expects `body` to throw EIBError and hands it back.
template <typename F>
EIBError Raised(F&& body) {
    try {
        body();
    } catch (const EIBError& e) {
        return e;
    }
    ADD_FAILURE() << "no EIBError was thrown";
    return EIBError(TIBClientError::None, "");
}

class FbCoreTest : public ::testing::TestWithParam<TRoad> {
protected:
    void SetUp() override {
        if (Road().label.empty()) GTEST_SKIP() << skipReason;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = TestFolder() + "/" + Road().label + "-" + name + ".fdb";
        std::filesystem::remove(path_);
        Connect(db, Road(), path_);
        db.CreateDatabase();
        tr.SetDefaultDatabase(&db);
        tr.Params() = TIBTransaction::ParamsOf(TTransactionKind::ReadCommitted);
        db.SetDefaultTransaction(&tr);
    }

    void TearDown() override {
        if (!db.Connected()) return;
        if (tr.InTransaction()) tr.Rollback();
        db.DropDatabase();
    }

    const TRoad& Road() const { return GetParam(); }
    const std::string& Path() const { return path_; }

    // Runs script statements (DDL, PSQL, rows) each in a transaction of its
    // own: a table is usable only once its creation is committed.
    void Script(std::initializer_list<const char*> statements) {
        TIBTransaction ddl(db, TTransactionKind::ReadCommitted);
        for (const char* s : statements) {
            ddl.StartTransaction();
            db.ExecuteImmediate(ddl, s);
            ddl.Commit();
        }
    }

    // The single value of a one-row query, as text.
    std::string Scalar(const std::string& sql) {
        TIBTransactionGuard g(tr);
        TIBSQL q(db, tr);
        q.SetSQL(sql);
        q.ExecQuery();
        EXPECT_FALSE(q.Eof()) << sql;
        std::string v = q.Eof() ? std::string() : q.Fields(0).AsString();
        q.Close();
        g.Commit();
        return v;
    }

    TIBDatabase db;
    TIBTransaction tr;

public:
    // Why a road without a label is skipped (the server could not start).
    static inline std::string skipReason;

private:
    std::string path_;
};

// ---------------------------------------------------------------------------

TEST_P(FbCoreTest, NamedParameterRepeatsAndMarkersInLiteralsOrCommentsAreText) {
    tr.StartTransaction();
    TIBSQL q(db, tr);
    q.SetSQL(
        "SELECT CAST(:A AS INTEGER) + CAST(:a AS INTEGER) AS TWICE, ':B' AS LIT, 'it''s :C' AS ESC,\n"
        "  q'{:D'}' AS QLIT, /* :E */ \"RDB$RELATION_ID\" AS \"x:F\"\n"
        "FROM RDB$DATABASE -- :G\n"
        "WHERE CAST(:A AS INTEGER) = 21");
    EXPECT_EQ(q.ParamCount(), 1u);
    q.ParamByName("A").AsInteger(21);
    q.ExecQuery();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("TWICE").AsInt64(), 42);
    EXPECT_EQ(q.FieldByName("LIT").AsString(), ":B");
    EXPECT_EQ(q.FieldByName("ESC").AsString(), "it's :C");
    EXPECT_EQ(q.FieldByName("QLIT").AsString(), ":D'");
    EXPECT_TRUE(q.FindField("x:F"));
    EXPECT_FALSE(q.Next());
    EXPECT_TRUE(q.Eof());
    for (const char* notAParam : {"B", "C", "D", "E", "F", "G"})
        EXPECT_EQ(Raised([&] { q.ParamByName(notAParam); }).IBErrorCode(),
                  static_cast<int>(TIBClientError::UnknownParameter))
            << notAParam;
    tr.Commit();
}

TEST_P(FbCoreTest, EveryColumnTypeReadsBackWhatWasWrittenAndNullsStayNull) {
    Script(
        {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, B BIGINT, "
         "N152 NUMERIC(15,2), D DOUBLE PRECISION, DT DATE, TS TIMESTAMP, C CHAR(10), V VARCHAR(40), "
         "TB BLOB SUB_TYPE 1, BB BLOB SUB_TYPE 0)"});
    const std::string binary = [] {
        std::string s;
        for (int i = 0; i < 100000; ++i) s += static_cast<char>((i * 7) & 0xFF);
        return s;
    }();
    std::string longText;
    for (int i = 0; i < 5000; ++i) longText += "髙橋①～";
    const TDateTime stamp{TDate(2024, 3, 31), 23, 59, 58, 1234};
    {
        TIBTransactionGuard g(tr);
        TIBSQL ins(db, tr);
        ins.SetSQL("INSERT INTO T VALUES (:ID, :S, :I, :B, :N, :D, :DT, :TS, :C, :V, :TB, :BB)");
        ins.ParamByName("ID").AsInteger(1);
        ins.ParamByName("S").AsInteger(-32768);
        ins.ParamByName("I").AsInteger(2147483647);
        ins.ParamByName("B").AsInt64(-9223372036854775807LL);
        ins.ParamByName("N").AsCurrency(Currency::FromRaw(-12345678901234500));  // -1,234,567,890,123.45
        ins.ParamByName("D").AsDouble(0.1);
        ins.ParamByName("DT").AsDate(TDate(1899, 12, 30));
        ins.ParamByName("TS").AsDateTime(stamp);
        ins.ParamByName("C").AsString("ab");
        ins.ParamByName("V").AsString("  x  ");
        ins.ParamByName("TB").AsString(longText);
        ins.ParamByName("BB").AsBlob(binary);
        ins.ExecQuery();
        EXPECT_EQ(ins.RowsAffected(), 1);
        for (std::size_t i = 1; i < ins.ParamCount(); ++i) ins.Params(i).Clear();
        ins.ParamByName("ID").AsInteger(2);
        ins.ExecQuery();
        g.Commit();
    }
    TIBTransactionGuard g(tr);
    TIBQuery q(db, tr);
    q.SetSQL("SELECT * FROM T ORDER BY ID");
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("S").AsInteger(), -32768);
    EXPECT_EQ(q.FieldByName("I").AsInteger(), 2147483647);
    EXPECT_EQ(q.FieldByName("B").AsInt64(), -9223372036854775807LL);
    EXPECT_EQ(q.FieldByName("N152").AsCurrency(), Currency::FromRaw(-12345678901234500));
    EXPECT_EQ(q.FieldByName("N152").AsString(), "-1234567890123.45");
    EXPECT_DOUBLE_EQ(q.FieldByName("D").AsDouble(), 0.1);
    EXPECT_EQ(q.FieldByName("D").AsCurrency(), Currency::FromRaw(1000));
    EXPECT_EQ(q.FieldByName("DT").AsDate(), TDate(1899, 12, 30));
    EXPECT_EQ(q.FieldByName("DT").AsString(), "1899/12/30");
    EXPECT_EQ(q.FieldByName("TS").AsDateTime(), stamp);
    EXPECT_EQ(q.FieldByName("TS").AsDate(), TDate(2024, 3, 31));
    EXPECT_EQ(q.FieldByName("TS").AsString(), "2024/03/31 23:59:58");
    EXPECT_EQ(q.FieldByName("C").AsString(), "ab");
    EXPECT_EQ(q.FieldByName("V").AsString(), "  x  ");
    EXPECT_EQ(q.FieldByName("TB").AsString(), longText);
    EXPECT_EQ(q.FieldByName("BB").AsBlob(), binary);
    for (std::size_t i = 0; i < q.FieldCount(); ++i) EXPECT_FALSE(q.Fields(i).IsNull()) << q.Fields(i).Name();

    ASSERT_TRUE(q.Next());
    for (std::size_t i = 1; i < q.FieldCount(); ++i) EXPECT_TRUE(q.Fields(i).IsNull()) << q.Fields(i).Name();
    EXPECT_EQ(q.FieldByName("I").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("N152").AsCurrency(), Currency{});
    EXPECT_EQ(q.FieldByName("DT").AsDate(), TDate{});
    EXPECT_EQ(q.FieldByName("V").AsString(), "");
    EXPECT_EQ(q.FieldByName("TB").AsString(), "");
    EXPECT_FALSE(q.Next());
    q.Close();
    g.Commit();
}

// NUMERIC columns of every storage width come back exact, and finer
// scales round half away from zero at the fourth decimal.
TEST_P(FbCoreTest, NumericScalesReadExactlyAsCurrency) {
    Script(
        {"CREATE TABLE N (ID INTEGER, A NUMERIC(15,2), B NUMERIC(18,4), C NUMERIC(9,2), D NUMERIC(4,2), "
         "E NUMERIC(18,6), F DOUBLE PRECISION)"});
    struct Case {
        const char* values;             // literal SQL values for A..F
        std::int64_t a, b, c, d, e, f;  // expected raw amounts (× 10,000)
    };
    const Case cases[] = {
        {"9999999999999.99, 99999999999999.9999, 9999999.99, 99.99, 12.345650, 1.00005", 99999999999999900,
         999999999999999999, 99999999900, 999900, 123457, 10001},
        {"-9999999999999.99, -99999999999999.9999, -9999999.99, -99.99, -12.345650, -2.00005", -99999999999999900,
         -999999999999999999, -99999999900, -999900, -123457, -20001},
        {"0.01, 0.0001, -0.01, 0.01, 12.345649, 0.12344999", 100, 1, -100, 100, 123456, 1234},
        {"0, 0, 0, 0, 0.000049, -0.00004999", 0, 0, 0, 0, 0, 0},
    };
    {
        TIBTransactionGuard g(tr);
        int id = 0;
        for (const Case& c : cases) {
            TIBSQL ins(db, tr);
            ins.SetSQL("INSERT INTO N VALUES (" + std::to_string(++id) + ", " + c.values + ")");
            ins.ExecQuery();
        }
        g.Commit();
    }
    TIBTransactionGuard g(tr);
    TIBSQL q(db, tr);
    q.SetSQL("SELECT A, B, C, D, E, F FROM N ORDER BY ID");
    q.ExecQuery();
    for (const Case& c : cases) {
        ASSERT_FALSE(q.Eof());
        SCOPED_TRACE(c.values);
        EXPECT_EQ(q.FieldByName("A").AsCurrency().Raw(), c.a);
        EXPECT_EQ(q.FieldByName("B").AsCurrency().Raw(), c.b);
        EXPECT_EQ(q.FieldByName("C").AsCurrency().Raw(), c.c);
        EXPECT_EQ(q.FieldByName("D").AsCurrency().Raw(), c.d);
        EXPECT_EQ(q.FieldByName("E").AsCurrency().Raw(), c.e);
        EXPECT_EQ(q.FieldByName("F").AsCurrency().Raw(), c.f);
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    q.Close();
    g.Commit();
}

// An amount written to a column of coarser scale is rounded by the server
// (half away from zero); one too large for the column is an error, not a
// wrapped number.
TEST_P(FbCoreTest, CurrencyParametersRoundToTheColumnScaleAndOverflowIsAnError) {
    Script({"CREATE TABLE M (ID INTEGER, A NUMERIC(15,2), D NUMERIC(4,2))"});
    TIBTransactionGuard g(tr);
    TIBSQL ins(db, tr);
    ins.SetSQL("INSERT INTO M (ID, A) VALUES (:ID, :A)");
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {10050, 10100}, {-10050, -10100}, {10049, 10000}, {1234567890123456789, 1234567890123456800}};
    int id = 0;
    for (const auto& [in, out] : cases) {
        ins.ParamByName("ID").AsInteger(++id);
        ins.ParamByName("A").AsCurrency(Currency::FromRaw(in));
        ins.ExecQuery();
    }
    TIBSQL q(db, tr);
    q.SetSQL("SELECT A FROM M ORDER BY ID");
    q.ExecQuery();
    for (const auto& [in, out] : cases) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.Fields(0).AsCurrency().Raw(), out) << in;
        q.Next();
    }
    q.Close();
    TIBSQL over(db, tr);
    over.SetSQL("INSERT INTO M (ID, D) VALUES (9, :D)");
    // NUMERIC(4,2) is a SMALLINT: the server refuses what 16 bits cannot hold.
    over.ParamByName("D").AsCurrency(Currency::FromUnits(1000));
    const EIBError e = Raised([&] { over.ExecQuery(); });
    EXPECT_EQ(e.IBErrorCode(), 335544569) << e.Message();  // Dynamic SQL Error
    EXPECT_EQ(e.SQLCode(), -303);
    EXPECT_TRUE(e.HasStatusCode(335544321)) << e.StatusText();  // numeric overflow
    g.Rollback();
}

// The vendor characters of code page 932 survive the trip through the
// server as their own bytes, in every text type, and compare equal there.
TEST_P(FbCoreTest, VendorCharactersRoundTripAsTheirCp932Bytes) {
    Script({"CREATE TABLE K (ID INTEGER, C CHAR(20), V VARCHAR(40), B BLOB SUB_TYPE 1)"});
    const std::string text = "①㈱Ⅰ№髙﨑～－";
    const std::string bytes = "\x87\x40\x87\x8A\x87\x54\x87\x82\xFB\xFC\xFA\xB1\x81\x60\x81\x7C";
    TIBTransactionGuard g(tr);
    TIBSQL ins(db, tr);
    ins.SetSQL("INSERT INTO K VALUES (1, :T, :T, :T)");
    ins.ParamByName("T").AsString(text);
    ins.ExecQuery();
    TIBSQL q(db, tr);
    q.SetSQL("SELECT C, V, B, CAST(V AS VARCHAR(40) CHARACTER SET OCTETS) AS RAW FROM K WHERE V = :T");
    q.ParamByName("T").AsString(text);
    q.ExecQuery();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("C").AsString(), text);
    EXPECT_EQ(q.FieldByName("V").AsString(), text);
    EXPECT_EQ(q.FieldByName("B").AsString(), text);
    EXPECT_EQ(q.FieldByName("V").AsBlob(), bytes);
    EXPECT_EQ(q.FieldByName("RAW").AsString(), bytes);
    q.Close();
    g.Commit();
}

// Bytes that are not CP932 arrive as U+FFFD with a warning; a character
// that CP932 cannot hold is refused before anything is written.
TEST_P(FbCoreTest, UndecodableBytesWarnAndUnencodableTextIsRefused) {
    static std::atomic<std::size_t> warned{0};
    warned = 0;
    platform::SetDecodeWarningSink([](std::string_view, std::size_t n) { warned += n; });
    tr.StartTransaction();
    TIBSQL q(db, tr);
    q.SetSQL("SELECT CAST(x'FF41' AS VARCHAR(4) CHARACTER SET NONE) AS V FROM RDB$DATABASE");
    q.ExecQuery();
    EXPECT_EQ(q.FieldByName("V").AsString(),
              "\xEF\xBF\xBD"
              "A");
    EXPECT_EQ(warned.load(), 1u);
    platform::SetDecodeWarningSink(nullptr);

    TIBSQL p(db, tr);
    p.SetSQL("SELECT CAST(:T AS VARCHAR(10)) FROM RDB$DATABASE");
    p.ParamByName("T").AsString("a\xF0\x9F\x98\x80");  // an emoji
    EXPECT_EQ(Raised([&] { p.ExecQuery(); }).IBErrorCode(), static_cast<int>(TIBClientError::TextNotEncodable));
    q.Close();
    tr.Rollback();
}

TEST_P(FbCoreTest, CharLosesOnlyItsPadBlanks) {
    Script({"CREATE TABLE P (ID INTEGER, C CHAR(6), V VARCHAR(6))"});
    const char* values[] = {"ab", "  ab", "髙", "", "全角　"};
    const char* charReads[] = {"ab", "  ab", "髙", "", "全角　"};
    TIBTransactionGuard g(tr);
    TIBSQL ins(db, tr);
    ins.SetSQL("INSERT INTO P VALUES (:ID, :V, :V)");
    int id = 0;
    for (const char* v : values) {
        ins.ParamByName("ID").AsInteger(++id);
        ins.ParamByName("V").AsString(v);
        ins.ExecQuery();
    }
    TIBSQL q(db, tr);
    q.SetSQL("SELECT C, V, CHAR_LENGTH(C) AS N FROM P ORDER BY ID");
    q.ExecQuery();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldByName("C").AsString(), charReads[i]);
        EXPECT_EQ(q.FieldByName("V").AsString(), values[i]);
        EXPECT_EQ(q.FieldByName("N").AsInteger(), 6);  // the server pads; only the reader trims
        q.Next();
    }
    q.Close();
    g.Commit();
}

// A guard inside an operation whose caller already started the
// transaction neither commits nor rolls back the caller's work.
TEST_P(FbCoreTest, NestedGuardLeavesTheOuterTransactionAlone) {
    Script({"CREATE TABLE G (ID INTEGER)"});
    auto insert = [&](int id) {
        TIBTransactionGuard inner(tr);
        EXPECT_FALSE(inner.Started());
        TIBSQL ins(db, tr);
        ins.SetSQL("INSERT INTO G VALUES (:ID)");
        ins.ParamByName("ID").AsInteger(id);
        ins.ExecQuery();
        inner.Commit();
    };
    {
        TIBTransactionGuard outer(tr);
        EXPECT_TRUE(outer.Started());
        insert(1);
        EXPECT_TRUE(tr.InTransaction());
    }  // not committed: rolled back
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM G"), "0");
    {
        TIBTransactionGuard outer(tr);
        insert(2);
        outer.Commit();
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM G"), "1");
    {
        // A guard that started nothing has nothing to roll back either.
        tr.StartTransaction();
        { TIBTransactionGuard inner(tr); }
        EXPECT_TRUE(tr.InTransaction());
        tr.Rollback();
    }
}

// A guard that commits also on failure keeps what was done before the
// failure, and still leaves a caller's transaction to the caller.
TEST_P(FbCoreTest, GuardCommittingOnFailureKeepsTheWorkBeforeTheFailure) {
    Script({"CREATE TABLE K (ID INTEGER)"});
    auto insertThenFail = [&](int id) {
        TIBTransactionGuard g(tr, TGuardOnFailure::Commit);
        TIBSQL ins(db, tr);
        ins.SetSQL("INSERT INTO K VALUES (:ID)");
        ins.ParamByName("ID").AsInteger(id);
        ins.ExecQuery();
        throw std::runtime_error("after the insert");
    };
    EXPECT_THROW(insertThenFail(1), std::runtime_error);
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM K"), "1");

    tr.StartTransaction();
    EXPECT_THROW(insertThenFail(2), std::runtime_error);
    EXPECT_TRUE(tr.InTransaction());  // the caller's: neither committed nor ended
    tr.Rollback();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM K"), "1");
}

// A fresh guard commits a transaction left active and then works in its
// own, which it alone ends.
TEST_P(FbCoreTest, FreshGuardCommitsWhatWasLeftActiveAndStartsItsOwn) {
    Script({"CREATE TABLE F (ID INTEGER)"});
    auto insert = [&](int id) {
        TIBSQL ins(db, tr);
        ins.SetSQL("INSERT INTO F VALUES (:ID)");
        ins.ParamByName("ID").AsInteger(id);
        ins.ExecQuery();
    };
    tr.StartTransaction();
    insert(1);
    {
        TIBTransactionGuard g(tr, TGuardOnFailure::Rollback, TGuardStart::Fresh);
        EXPECT_TRUE(g.Started());
        insert(2);
    }  // left without a commit: only its own insert goes
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_EQ(Scalar("SELECT LIST(ID) FROM F"), "1");
    {
        // With nothing left active it simply starts one.
        TIBTransactionGuard g(tr, TGuardOnFailure::Rollback, TGuardStart::Fresh);
        EXPECT_TRUE(g.Started());
        insert(3);
        g.Commit();
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM F"), "2");
}

// A held transaction is started by the first guard and read in by every
// guard after it; a write guard commits what it wrote at once (another
// attachment sees it) and keeps the transaction; a failing one undoes its
// own work and ends the transaction, which the next guard starts again.
TEST_P(FbCoreTest, HeldTransactionServesEveryGuardAndWritesLandAtOnce) {
    Script({"CREATE TABLE H (ID INTEGER)"});
    TIBDatabase other;
    Connect(other, Road(), Path());
    other.Open();
    TIBTransaction otherTr(other, TTransactionKind::ReadCommitted);
    const auto seenByOther = [&] {
        otherTr.StartTransaction();
        TIBSQL q(other, otherTr);
        q.SetSQL("SELECT COUNT(*) FROM H");
        q.ExecQuery();
        const std::string n = q.Fields(0).AsString();
        q.Close();
        otherTr.Commit();
        return n;
    };
    const auto insert = [&](int id, TGuardStart start, bool fail) {
        TIBTransactionGuard g(tr, TGuardOnFailure::Rollback, start);
        TIBSQL ins(db, tr);
        ins.SetSQL("INSERT INTO H VALUES (:ID)");
        ins.ParamByName("ID").AsInteger(id);
        ins.ExecQuery();
        if (fail) throw std::runtime_error("after the insert");
        g.Commit();
    };

    tr.SetHeld(true);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM H"), "0");
    ASSERT_TRUE(tr.InTransaction());  // kept for the reads after it
    const std::string id = Scalar("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE");
    EXPECT_EQ(Scalar("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"), id);
    {
        // A fresh guard reads in the held one too.
        TIBTransactionGuard g(tr, TGuardOnFailure::Rollback, TGuardStart::Fresh);
        g.Commit();
    }
    EXPECT_EQ(Scalar("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"), id);

    insert(1, TGuardStart::Write, false);
    EXPECT_TRUE(tr.InTransaction());
    EXPECT_EQ(seenByOther(), "1");  // committed at once

    EXPECT_THROW(insert(2, TGuardStart::Write, true), std::runtime_error);
    EXPECT_FALSE(tr.InTransaction());  // rolled back: the failed write is gone
    EXPECT_EQ(Scalar("SELECT LIST(ID) FROM H"), "1");
    EXPECT_TRUE(tr.InTransaction());  // started again by the next guard

    // Any guard commits what a statement wrote once it ends, and a failing
    // one undoes what it did.
    insert(3, TGuardStart::JoinOrStart, false);
    EXPECT_EQ(seenByOther(), "2");
    EXPECT_THROW(insert(4, TGuardStart::JoinOrStart, true), std::runtime_error);
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_EQ(Scalar("SELECT LIST(ID) FROM H"), "1,3");

    // Inside an operation's guard the operations it calls commit nothing:
    // its failure undoes them with its own work.
    const auto operation = [&](bool fail) {
        TIBTransactionGuard outer(tr);
        insert(5, TGuardStart::Write, false);
        EXPECT_EQ(seenByOther(), "2");
        insert(6, TGuardStart::JoinOrStart, false);
        if (fail) throw std::runtime_error("after the inserts");
        outer.Commit();
    };
    EXPECT_THROW(operation(true), std::runtime_error);
    EXPECT_EQ(seenByOther(), "2");
    operation(false);
    EXPECT_EQ(seenByOther(), "4");
    EXPECT_TRUE(tr.InTransaction());
    {
        TIBTransactionGuard g(tr);
        TIBSQL del(db, tr);
        del.SetSQL("DELETE FROM H WHERE ID > 3");
        del.ExecQuery();
        g.Commit();
    }
    EXPECT_EQ(seenByOther(), "2");

    tr.SetHeld(false);
    tr.Commit();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM H"), "2");
    EXPECT_FALSE(tr.InTransaction());  // no longer held: each guard ends its own
    other.Close();
}

TEST_P(FbCoreTest, SecondNoWaitWriterOfARowGetsAnUpdateConflict) {
    Script({"CREATE TABLE U (ID INTEGER, V INTEGER)", "INSERT INTO U VALUES (1, 0)"});
    TIBDatabase other;
    Connect(other, Road(), Path());
    other.Open();
    TIBTransaction tr2(other, TTransactionKind::ReadCommitted);
    tr.StartTransaction();
    tr2.StartTransaction();
    TIBSQL first(db, tr), second(other, tr2);
    first.SetSQL("UPDATE U SET V = 1 WHERE ID = 1");
    second.SetSQL("UPDATE U SET V = 2 WHERE ID = 1");
    first.ExecQuery();
    EXPECT_EQ(first.RowsAffected(), 1);
    const EIBError e = Raised([&] { second.ExecQuery(); });
    EXPECT_EQ(e.IBErrorCode(), 335544336) << e.StatusText();
    EXPECT_EQ(e.SQLCode(), -913);
    EXPECT_TRUE(e.HasStatusCode(335544878)) << e.StatusText();
    EXPECT_FALSE(e.Message().empty());
    tr2.Rollback();
    tr.Commit();
    other.Close();
}

TEST_P(FbCoreTest, SelectableProcedureRunsWithItsBodyUntouched) {
    // Inside the body :I and :N are the procedure's own variables.
    Script(
        {"CREATE PROCEDURE SP_RANGE (N INTEGER) RETURNS (I INTEGER, NAME VARCHAR(20) CHARACTER SET SJIS_0208)\n"
         "AS\nBEGIN\n  I = 1;\n  WHILE (:I <= :N) DO\n  BEGIN\n    NAME = '行' || :I;\n    SUSPEND;\n"
         "    I = :I + 1;\n  END\nEND"});
    TIBTransactionGuard g(tr);
    TIBSQL q(db, tr);
    q.SetSQL("SELECT I, NAME FROM SP_RANGE(:N) WHERE I > :FROM_I");
    q.ParamByName("N").AsInteger(4);
    q.ParamByName("FROM_I").AsInteger(1);
    q.ExecQuery();
    std::vector<std::string> names;
    for (; !q.Eof(); q.Next()) names.push_back(q.FieldByName("NAME").AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"行2", "行3", "行4"}));
    EXPECT_EQ(q.RowsAffected(), 3);

    TIBSQL block(db, tr);
    block.SetSQL("EXECUTE BLOCK RETURNS (S INTEGER) AS DECLARE X INTEGER = 5; BEGIN S = :X * 2; SUSPEND; END");
    EXPECT_EQ(block.ParamCount(), 0u);
    block.ExecQuery();
    EXPECT_EQ(block.Fields(0).AsInteger(), 10);

    TIBSQL exec(db, tr);
    exec.SetSQL("EXECUTE PROCEDURE SP_RANGE(:N)");
    exec.ParamByName("N").AsInteger(3);
    exec.ExecQuery();  // a procedure run by EXECUTE gives its first output row
    ASSERT_FALSE(exec.Eof());
    EXPECT_EQ(exec.FieldByName("NAME").AsString(), "行1");
    EXPECT_FALSE(exec.Next());
    g.Commit();
}

TEST_P(FbCoreTest, MissingDatabaseKeepsTheWholeStatus) {
    TIBDatabase missing;
    Connect(missing, Road(), TestFolder() + "/no-such-folder/" + Road().label + ".fdb");
    const EIBError e = Raised([&] { missing.Open(); });
    EXPECT_EQ(e.IBErrorCode(), 335544344) << e.StatusText();
    EXPECT_EQ(e.SQLCode(), -902);
    EXPECT_FALSE(e.IsClientError());
    EXPECT_GE(e.StatusCodes().size(), 2u) << e.StatusText();
    EXPECT_NE(e.Message().find("no-such-folder"), std::string::npos) << e.Message();
    EXPECT_FALSE(missing.Connected());
}

// File names are UTF-8 all the way to the file system.
TEST_P(FbCoreTest, DatabaseInAFolderWithAJapaneseNameOpensAgain) {
#ifdef _WIN32
    // The engine names its files in the system's ANSI code page there: a
    // Japanese folder opens on a Japanese system (code page 932) only, and
    // is refused elsewhere (FbEmbeddedTest.FoldersTheEngineCannotNameAre…).
    if (::GetACP() != 932) GTEST_SKIP() << "the system's code page is " << ::GetACP() << ", not 932 (Japanese)";
#endif
    const std::filesystem::path dir = platform::PathFromUtf8(TestFolder()) / platform::PathFromUtf8("会社データ①");
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / (Road().label + ".fdb");
    const std::string path = platform::Utf8FromPath(file);
    std::filesystem::remove(file);
    {
        TIBDatabase created;
        Connect(created, Road(), path);
        created.CreateDatabase();
        created.Close();
    }
    EXPECT_TRUE(std::filesystem::exists(file));
    TIBDatabase again;
    Connect(again, Road(), path);
    again.Open();
    EXPECT_TRUE(again.Connected());
    again.DropDatabase();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_P(FbCoreTest, ServerErrorsCarryTheFirstCodeAndTheSqlCode) {
    tr.StartTransaction();
    TIBSQL q(db, tr);
    q.SetSQL("SELEKT 1 FROM RDB$DATABASE");
    const EIBError syntax = Raised([&] { q.ExecQuery(); });
    EXPECT_EQ(syntax.IBErrorCode(), 335544569);
    EXPECT_EQ(syntax.SQLCode(), -104);
    EXPECT_NE(syntax.Message().find("Token unknown"), std::string::npos) << syntax.Message();
    EXPECT_NE(syntax.Message().find('\r'), std::string::npos);  // one line per message

    q.SetSQL("SELECT * FROM NO_SUCH_TABLE");
    const EIBError unknown = Raised([&] { q.ExecQuery(); });
    EXPECT_EQ(unknown.SQLCode(), -204);
    EXPECT_NE(unknown.Message().find("NO_SUCH_TABLE"), std::string::npos) << unknown.Message();
    tr.Rollback();
}

// Reading a column as a type it cannot give is an error that names the
// column, never a guess.
TEST_P(FbCoreTest, GettersThatDoNotFitTheColumnAreErrors) {
    tr.StartTransaction();
    TIBSQL q(db, tr);
    q.SetSQL(
        "SELECT 12 AS I, CAST(12.5 AS NUMERIC(9,2)) AS N, CAST(5000000000 AS BIGINT) AS B, "
        "CAST('2024-01-02' AS DATE) AS D, 'abc' AS T, CAST('123' AS VARCHAR(5)) AS NT, "
        "CAST(12.00 AS NUMERIC(9,2)) AS W FROM RDB$DATABASE");
    q.ExecQuery();
    const int conversion = static_cast<int>(TIBClientError::ConversionError);
    EXPECT_EQ(Raised([&] { q.FieldByName("I").AsDate(); }).IBErrorCode(), conversion);
    EXPECT_EQ(Raised([&] { q.FieldByName("N").AsInteger(); }).IBErrorCode(), conversion);
    EXPECT_EQ(Raised([&] { q.FieldByName("B").AsInteger(); }).IBErrorCode(), conversion);
    EXPECT_EQ(Raised([&] { q.FieldByName("D").AsCurrency(); }).IBErrorCode(), conversion);
    EXPECT_EQ(Raised([&] { q.FieldByName("T").AsInteger(); }).IBErrorCode(), conversion);
    EXPECT_NE(Raised([&] { q.FieldByName("D").AsInteger(); }).Message().find("項目 D (DATE)"), std::string::npos);
    EXPECT_EQ(Raised([&] { q.FieldByName("NOPE"); }).IBErrorCode(), static_cast<int>(TIBClientError::UnknownField));
    EXPECT_EQ(q.FieldByName("B").AsInt64(), 5000000000);
    EXPECT_EQ(q.FieldByName("NT").AsInteger(), 123);
    EXPECT_EQ(q.FieldByName("W").AsInteger(), 12);
    EXPECT_EQ(q.FieldByName("N").AsString(), "12.50");
    EXPECT_EQ(q.FieldByName("i").AsInteger(), 12);  // names are case-insensitive
    q.Close();
    tr.Rollback();
}

TEST_P(FbCoreTest, StatementsNeedAnActiveTransactionAndCloseWithIt) {
    Script({"CREATE TABLE R (ID INTEGER)", "INSERT INTO R VALUES (1)", "INSERT INTO R VALUES (2)"});
    TIBSQL q(db, tr);
    q.SetSQL("SELECT ID FROM R ORDER BY ID");
    EXPECT_EQ(Raised([&] { q.ExecQuery(); }).IBErrorCode(), static_cast<int>(TIBClientError::NotInTransaction));
    tr.StartTransaction();
    q.ExecQuery();
    EXPECT_TRUE(q.Active());
    tr.Commit();
    EXPECT_FALSE(q.Active());
    EXPECT_TRUE(q.Eof());
    // Prepared once, the statement runs again in the next transaction and
    // after the connection was closed and opened again.
    tr.StartTransaction();
    q.ExecQuery();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
    db.Close();
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_FALSE(q.Prepared());
    db.Open();
    tr.StartTransaction();
    q.ExecQuery();
    q.Next();
    EXPECT_EQ(q.Fields(0).AsInteger(), 2);
    tr.Commit();
}

TEST_P(FbCoreTest, RowsAffectedCountsWhatAnUpdateTouched) {
    Script({"CREATE TABLE A (ID INTEGER, V INTEGER)", "INSERT INTO A VALUES (1, 0)", "INSERT INTO A VALUES (2, 0)",
            "INSERT INTO A VALUES (3, 5)"});
    TIBTransactionGuard g(tr);
    TIBSQL u(db, tr);
    u.SetSQL("UPDATE A SET V = :V WHERE V = :OLD");
    u.ParamByName("V").AsInteger(7);
    u.ParamByName("OLD").AsInteger(0);
    u.ExecQuery();
    EXPECT_EQ(u.RowsAffected(), 2);
    u.ParamByName("OLD").AsInteger(99);
    u.ExecQuery();
    EXPECT_EQ(u.RowsAffected(), 0);
    // The query component's Open is for statements that return rows.
    EXPECT_EQ(Raised([&] { u.Open(); }).IBErrorCode(), static_cast<int>(TIBClientError::NotOpen));
    g.Commit();
}

// A statement let go is kept for its text: the same text later runs with its
// new parameters in any transaction, and a schema change (which a kept
// statement would hold up or answer with the old columns) finds none kept.
TEST_P(FbCoreTest, KeptStatementsServeTheSameTextAndNeverOutliveASchemaChange) {
    Script({"CREATE TABLE T (ID INTEGER, N VARCHAR(10))", "INSERT INTO T VALUES (1, 'one')",
            "INSERT INTO T VALUES (2, 'two')"});
    const auto nameOf = [&](int id) {
        TIBTransactionGuard g(tr);
        TIBSQL q(db, tr);
        q.SetSQL("SELECT N FROM T WHERE ID=:ID");
        q.ParamByName("ID").AsInteger(id);
        q.ExecQuery();
        std::string n = q.Eof() ? std::string("(none)") : q.Fields(0).AsString();
        q.Close();
        g.Commit();
        return n;
    };
    EXPECT_EQ(nameOf(1), "one");
    EXPECT_EQ(nameOf(2), "two");
    EXPECT_EQ(nameOf(3), "(none)");
    {
        // A changed row is seen through a kept statement in a new transaction.
        TIBTransactionGuard g(tr);
        TIBSQL u(db, tr);
        u.SetSQL("UPDATE T SET N=:N WHERE ID=:ID");
        u.ParamByName("N").AsString("uno");
        u.ParamByName("ID").AsInteger(1);
        u.ExecQuery();
        g.Commit();
    }
    EXPECT_EQ(nameOf(1), "uno");

    // Two texts taking turns on one statement object keep both prepared.
    {
        TIBTransactionGuard g(tr);
        TIBSQL q(db, tr);
        for (int round = 0; round < 3; ++round) {
            q.SetSQL("SELECT COUNT(*) FROM T");
            q.ExecQuery();
            EXPECT_EQ(q.Fields(0).AsInteger(), 2);
            q.SetSQL("SELECT MAX(ID) FROM T");
            q.ExecQuery();
            EXPECT_EQ(q.Fields(0).AsInteger(), 2);
        }
        q.Close();
        g.Commit();
    }

    const auto columnsOfT = [&] {
        TIBTransactionGuard g(tr);
        TIBSQL q(db, tr);
        q.SetSQL("SELECT * FROM T");
        q.ExecQuery();
        const std::size_t n = q.FieldCount();
        q.Close();
        g.Commit();
        return n;
    };
    EXPECT_EQ(columnsOfT(), 2u);
    Script({"ALTER TABLE T ADD X INTEGER"});
    EXPECT_EQ(columnsOfT(), 3u);
    {
        // The same kind of change made through a statement.
        TIBTransactionGuard g(tr);
        TIBSQL q(db, tr);
        q.SetSQL("ALTER TABLE T ADD Y INTEGER");
        q.ExecQuery();
        g.Commit();
    }
    EXPECT_EQ(columnsOfT(), 4u);
    EXPECT_EQ(nameOf(2), "two");

    // A table read through a kept statement can still be dropped.
    Script({"CREATE TABLE U (ID INTEGER)", "INSERT INTO U VALUES (7)"});
    EXPECT_EQ(Scalar("SELECT ID FROM U"), "7");
    Script({"DROP TABLE U"});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='U'"), "0");
}

}  // namespace rendo::db::fb::testing

// ctest-labels: db
// The Firebird access layer on the embedded engine: the core operations
// shared with the client/server suite, and what only a local path shows.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FbCoreCases.h"
#include "db/fb/ClientEnvironment.h"
#include "platform/Text.h"

namespace rendo::db::fb::testing {
namespace {

// Runs the shared FbCoreTest cases against local database files, then adds tests that manage their
// own TIBDatabase without that fixture. A test that needs a file deletes any leftover under its
// fixed name, connects through kEmbedded, whose empty prefix leaves the path bare, and creates the
// database. It normally ends its transactions before dropping the database; the lifetime test lets
// the database object go first and deletes the file by path. The last two tests open no connection
// and check only how transaction words become bytes and how names are classified.
const TRoad kEmbedded{"embedded", "", "RENDO", "unused"};

// The name generator ignores its argument, which works only while there is one road: a second
// value would produce a duplicate test name, which GoogleTest rejects. The suffix also ends up in
// the file name, where SetUp turns the slash into an underscore, as in
// "embedded-CharLosesOnlyItsPadBlanks_Embedded.fdb".
INSTANTIATE_TEST_SUITE_P(Embedded, FbCoreTest, ::testing::Values(kEmbedded),
                         [](const auto&) { return std::string("Embedded"); });

// Columns declared without a character set keep the connection's CP932
// bytes as they are (the vendor characters need it).
TEST(FbEmbeddedTest, CreatedDatabaseHasNoDefaultCharacterSet) {
    const std::string path = TestFolder() + "/embedded-charset.fdb";
    // A run that stopped before DropDatabase leaves its file behind; remove does nothing when
    // there is none.
    std::filesystem::remove(path);
    TIBDatabase db;
    Connect(db, kEmbedded, path);
    db.CreateDatabase();
    TIBTransaction tr(db, TTransactionKind::ReadCommitted);
    tr.StartTransaction();
    TIBSQL q(db, tr);
    q.SetSQL("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE");
    q.ExecQuery();
    // ExecQuery already stands on the first row, so the field is read without a call to Next.
    EXPECT_EQ(q.Fields(0).AsString(), "NONE");
    q.Close();
    tr.Commit();
    db.DropDatabase();
}

// Why created databases default to NONE: in a CHAR column of SJIS_0208
// the server refuses to read ① back and silently stores 髙 as blanks.
TEST(FbEmbeddedTest, VendorCharactersDoNotSurviveSjisCharColumns) {
    const std::string path = TestFolder() + "/embedded-sjis-columns.fdb";
    std::filesystem::remove(path);
    TIBDatabase db;
    Connect(db, kEmbedded, path);
    // SJIS_0208 becomes the database default here, and column C below takes it because it names no
    // character set of its own.
    db.CreateDatabase(8192, "SJIS_0208");
    TIBTransaction tr(db, TTransactionKind::ReadCommitted);
    tr.StartTransaction();
    db.ExecuteImmediate(tr, "CREATE TABLE S (ID INTEGER, C CHAR(6))");
    tr.Commit();
    tr.StartTransaction();
    TIBSQL ins(db, tr);
    ins.SetSQL("INSERT INTO S VALUES (:ID, :C)");
    ins.ParamByName("ID").AsInteger(1);
    ins.ParamByName("C").AsString("①");
    // Both inserts succeed; the trouble shows only on reading. Each row has its own ID so that the
    // error on row 1 cannot hide the result of row 2.
    ins.ExecQuery();
    ins.ParamByName("ID").AsInteger(2);
    ins.ParamByName("C").AsString("髙");
    ins.ExecQuery();
    TIBSQL q(db, tr);
    q.SetSQL("SELECT C FROM S WHERE ID = 1");
    // The error comes out of ExecQuery itself, before any field is asked for, because it fetches
    // the first row.
    const EIBError e = Raised([&] { q.ExecQuery(); });
    EXPECT_EQ(e.IBErrorCode(), 335544321) << e.StatusText();
    EXPECT_TRUE(e.HasStatusCode(335544565)) << e.StatusText();  // cannot transliterate
    q.SetSQL("SELECT C FROM S WHERE ID = 2");
    q.ExecQuery();
    // The stored blanks are trimmed as CHAR padding, so the lost character reads as an empty
    // string and raises no error.
    EXPECT_EQ(q.Fields(0).AsString(), "");
    q.Close();
    tr.Rollback();
    db.DropDatabase();
}

// With ParamCheck off the text goes to the server as written: nothing in
// it is a parameter.
TEST(FbEmbeddedTest, ParamCheckOffSendsTheTextAsWritten) {
    const std::string path = TestFolder() + "/embedded-paramcheck.fdb";
    std::filesystem::remove(path);
    TIBDatabase db;
    Connect(db, kEmbedded, path);
    db.CreateDatabase();
    TIBTransaction tr(db, TTransactionKind::ReadCommitted);
    tr.StartTransaction();
    TIBSQL q(db, tr);
    q.SetSQL("SELECT 'a:B' AS V FROM RDB$DATABASE WHERE 1 = :ONE");
    // Only :ONE counts; the :B inside the quotes is literal text.
    EXPECT_EQ(q.ParamCount(), 1u);
    // The switch is set before the next text is assigned, and ParamCount is asked right after
    // SetSQL, before anything is executed.
    q.SetParamCheck(false);
    q.SetSQL("SELECT 'a:B' AS V FROM RDB$DATABASE /* :C */");
    EXPECT_EQ(q.ParamCount(), 0u);
    EXPECT_EQ(Raised([&] { q.ParamByName("B"); }).IBErrorCode(), static_cast<int>(TIBClientError::UnknownParameter));
    q.ExecQuery();
    EXPECT_EQ(q.FieldByName("V").AsString(), "a:B");
    q.Close();
    tr.Commit();
    db.DropDatabase();
}

TEST(FbEmbeddedTest, UnknownConnectionParameterIsRefusedWithoutShowingItsValue) {
    TIBDatabase db;
    Connect(db, kEmbedded, TestFolder() + "/never-made.fdb");
    db.Params().push_back("pasword=secret-value");
    // No such database file is made, so the client's own error code, not an engine status, shows
    // that the parameter names are checked before connecting.
    const EIBError e = Raised([&] { db.Open(); });
    EXPECT_EQ(e.IBErrorCode(), static_cast<int>(TIBClientError::UnknownDatabaseParameter));
    EXPECT_NE(e.Message().find("pasword"), std::string::npos);
    // A mistyped password key may still carry a real password, so the message names the key but
    // must leave out its value.
    EXPECT_EQ(e.Message().find("secret-value"), std::string::npos);
}

TEST(FbEmbeddedTest, UnknownTransactionWordIsRefused) {
    const std::string path = TestFolder() + "/embedded-tpb.fdb";
    std::filesystem::remove(path);
    TIBDatabase db;
    Connect(db, kEmbedded, path);
    db.CreateDatabase();
    TIBTransaction tr(&db);
    tr.Params() = {"read_commited"};
    // The misspelt word is accepted when assigned to Params and refused only when the transaction
    // starts.
    EXPECT_EQ(Raised([&] { tr.StartTransaction(); }).IBErrorCode(),
              static_cast<int>(TIBClientError::UnknownTransactionParameter));
    EXPECT_FALSE(tr.InTransaction());
    db.DropDatabase();
}

// A table-stable transaction locks what it read: a no-wait writer fails.
TEST(FbEmbeddedTest, ConsistencyTransactionLocksTheTablesItRead) {
    const std::string path = TestFolder() + "/embedded-consistency.fdb";
    std::filesystem::remove(path);
    TIBDatabase db;
    Connect(db, kEmbedded, path);
    db.CreateDatabase();
    {
        TIBTransaction ddl(db, TTransactionKind::ReadCommitted);
        ddl.StartTransaction();
        db.ExecuteImmediate(ddl, "CREATE TABLE L (ID INTEGER)");
        ddl.Commit();
    }
    TIBTransaction stable(db, TTransactionKind::TableStable);
    // This kind does not wait for locks. A waiting writer would block the very thread that has to
    // commit `stable` further down, and the test would hang.
    TIBTransaction writer(db, TTransactionKind::ReadCommitted);
    stable.StartTransaction();
    writer.StartTransaction();
    TIBSQL read(db, stable), write(db, writer);
    read.SetSQL("SELECT COUNT(*) FROM L");
    // The read takes the table lock, so it must run before the insert; the lock lasts until
    // `stable` ends, not just until the query is done.
    read.ExecQuery();
    write.SetSQL("INSERT INTO L VALUES (1)");
    const EIBError e = Raised([&] { write.ExecQuery(); });
    EXPECT_TRUE(e.HasStatusCode(335544345)) << e.StatusText();  // lock conflict
    writer.Rollback();
    stable.Commit();
    db.DropDatabase();
}

// Objects may go in any order: a statement or transaction that outlives
// its database is simply unbound.
TEST(FbEmbeddedTest, ComponentsOutlivingTheirDatabaseAreSafe) {
    const std::string path = TestFolder() + "/embedded-lifetime.fdb";
    std::filesystem::remove(path);
    auto q = std::make_unique<TIBSQL>();
    auto tr = std::make_unique<TIBTransaction>();
    {
        TIBDatabase db;
        Connect(db, kEmbedded, path);
        db.CreateDatabase();
        tr->SetDefaultDatabase(&db);
        tr->Params() = TIBTransaction::ParamsOf(TTransactionKind::ReadCommitted);
        q->SetDatabase(&db);
        // The statement gets a plain pointer, so ownership of the transaction stays with `tr`.
        q->SetTransaction(tr.get());
        tr->StartTransaction();
        q->SetSQL("SELECT 1 FROM RDB$DATABASE");
        q->ExecQuery();
    }  // closes with the transaction active and the cursor open
    EXPECT_FALSE(tr->InTransaction());
    EXPECT_EQ(q->Database(), nullptr);
    // The transaction is inactive too, yet the missing database is what gets reported.
    EXPECT_EQ(Raised([&] { q->ExecQuery(); }).IBErrorCode(), static_cast<int>(TIBClientError::NoDatabase));
    // The transaction goes first, so the statement that was given its pointer is destroyed after
    // it.
    tr.reset();
    q.reset();
    // The database object closed without dropping, so the file is still there and has to be
    // deleted by path.
    std::filesystem::remove(path);
}

TEST(FbTransactionTest, KindsGiveTheirParameterBlocks) {
    using Bytes = std::vector<unsigned char>;
    struct Case {
        std::vector<std::string> params;
        Bytes tpb;
    };
    // Hand-written words are taken in order with nothing added: three words give the leading 3
    // plus one byte each. Case, surrounding blanks and an isc_tpb_ prefix make no difference, as "
    // READ " shows. An empty list still yields a full default block, not an empty one.
    const Case cases[] = {
        {TIBTransaction::ParamsOf(TTransactionKind::ReadCommitted), Bytes{3, 9, 15, 17, 7}},
        {TIBTransaction::ParamsOf(TTransactionKind::Snapshot), Bytes{3, 9, 2, 7}},
        {TIBTransaction::ParamsOf(TTransactionKind::TableStable), Bytes{3, 9, 1}},
        {{"read_committed", "rec_version", "nowait"}, Bytes{3, 15, 17, 7}},
        {{" READ ", "isc_tpb_concurrency", "Wait"}, Bytes{3, 8, 2, 6}},
        {{}, Bytes{3, 9, 2, 6}},
    };
    for (const Case& c : cases) {
        // The transaction is bound to no database; the bytes come from the words alone.
        TIBTransaction tr;
        tr.Params() = c.params;
        EXPECT_EQ(tr.TpbBytes(), c.tpb);
    }
}

// A database in a folder whose name the engine here cannot name on this
// system (the engine fails on it with its generic "Cannot transliterate
// character between character sets", and a look-alike would name another
// file) is refused before the engine is asked, in the system's words, with
// the file named as far as it can be shown; nothing is made there. A name
// the engine can take opens. The system decides: on POSIX the name must be
// UTF-8; on Windows each character must be one of the ANSI code page's own.
TEST(FbEmbeddedTest, FoldersTheEngineCannotNameAreRefusedBeforeItIsAsked) {
    struct Case {
        const char* label;
        std::string folder;  // the folder's name, as the path's bytes
        const char* shown;   // a part of the refusal; null: the folder opens
    };
#ifdef _WIN32
    const unsigned codePage = ::GetACP();
    std::vector<Case> cases;
    if (codePage == 932) {
        cases = {
            {"Japanese with a vendor character", "会社データ①髙﨑", nullptr},
            {"full-width letters", "ＡＢＣ商事", nullptr},
            {"a character outside code page 932", "𠮷野家", "「𠮷」"},
            {"a Latin letter code page 932 has only as a look-alike", "Café", "「é」"},
        };
    } else if (codePage == 1252) {
        // Under Wine in the C locale too.
        cases = {
            {"Latin letters", "Café Müller", nullptr},
            {"Japanese", "会社データ①", "「会」「社」「デ」「ー」「タ」など"},
            {"full-width letters, which code page 1252 has only as look-alikes", "Ｄａｔａ", "「Ｄ」「ａ」「ｔ」"},
            {"a character outside every code page but UTF-8", "𠮷野家", "「𠮷」「野」「家」"},
        };
    } else {
        GTEST_SKIP() << "the cases are written for code pages 932 and 1252; this system's is " << codePage;
    }
    const std::string codePageText = "コードページ " + std::to_string(codePage);
#else
    const std::vector<Case> cases = {
        {"Japanese with a vendor character", "会社データ①髙﨑", nullptr},
        {"a character outside code page 932", "𠮷野家", nullptr},
        {"code page 932 bytes", "\x89\xEF\x8E\xD0", "/\\x89\\xEF\\x8E\\xD0/"},
        {"a byte that starts no character", "books-\xFF", "/books-\\xFF/"},
        {"a character cut short", "books-\xE3\x80", "/books-\\xE3\\x80/"},
    };
#endif
    const std::filesystem::path base = platform::PathFromUtf8(TestFolder()) / "names";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Made under a plain name, then the folder renamed.
        const std::filesystem::path plain = base / "plain";
        std::filesystem::create_directories(plain);
        {
            TIBDatabase made;
            Connect(made, kEmbedded, platform::Utf8FromPath(plain / "books.fdb"));
            made.CreateDatabase();
            made.Close();
        }
        const std::filesystem::path named = base / platform::PathFromUtf8(c.folder);
        std::filesystem::rename(plain, named);
        const std::string file = platform::Utf8FromPath(named / "books.fdb");
        TIBDatabase db;
        Connect(db, kEmbedded, file);
        if (!c.shown) {
            db.Open();
            EXPECT_TRUE(db.Connected());
            db.DropDatabase();
        } else {
            const EIBError e = Raised([&] { db.Open(); });
            EXPECT_TRUE(e.IsFileNameNotNameable()) << e.StatusText() << " " << e.Message();
            EXPECT_FALSE(db.Connected());
            EXPECT_NE(e.Message().find(c.shown), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("フォルダ名を、このシステムで使える文字に変更"), std::string::npos) << e.Message();
            EXPECT_TRUE(platform::IsValidUtf8(e.Message())) << platform::EscapeInvalidUtf8(e.Message());
#ifdef _WIN32
            EXPECT_NE(e.Message().find(codePageText), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.folder), std::string::npos) << e.Message();
#endif
            TIBDatabase created;
            Connect(created, kEmbedded, platform::Utf8FromPath(named / "new.fdb"));
            EXPECT_TRUE(Raised([&] { created.CreateDatabase(); }).IsFileNameNotNameable());
            EXPECT_FALSE(std::filesystem::exists(named / "new.fdb"));
            // The file is as it was: under a plain name again it opens.
            std::filesystem::rename(named, plain);
            TIBDatabase again;
            Connect(again, kEmbedded, platform::Utf8FromPath(plain / "books.fdb"));
            again.Open();
            again.DropDatabase();
        }
        std::filesystem::remove_all(base / platform::PathFromUtf8(c.folder));
        std::filesystem::remove_all(plain);
    }
}

// A server names its own files: nothing is refused on this side. (Port 1 of
// this machine has no Firebird server: the error is the network's.)
TEST(FbEmbeddedTest, FolderNamesOverAServerAreTheServersToName) {
    TIBDatabase db;
#ifdef _WIN32
    Connect(db, TRoad{"server", "127.0.0.1/1:", "RENDO", "unused"}, "C:\\𠮷野家\\books.fdb");
#else
    Connect(db, TRoad{"server", "127.0.0.1/1:", "RENDO", "unused"}, "/srv/\x89\xEF\x8E\xD0/books.fdb");
#endif
    db.SetConnectTimeout(3);
    const EIBError e = Raised([&] { db.Open(); });
    EXPECT_FALSE(e.IsClientError()) << e.Message();
    EXPECT_FALSE(e.IsFileNameNotNameable());
}

#ifdef _WIN32
// What each code page names, whatever this system's own is (the engine's
// test above takes GetACP()): a character only as itself, never as the
// default character nor as a look-alike.
TEST(FbNameTest, CodePagesNameOnlyTheCharactersTheyHoldAsThemselves) {
    struct Case {
        const char* path;
        unsigned codePage;
        const char* shown;  // the characters named; "" when the page names the path
    };
    const Case cases[] = {
        {"C:\\会計\\会社データ①髙﨑\\xracc.fdb", 932, ""},
        {"C:\\会計\\ＡＢＣ商事\\xracc.fdb", 932, ""},
        {"C:\\会計\\𠮷野家\\xracc.fdb", 932, "「𠮷」"},
        {"C:\\Café\\xracc.fdb", 932, "「é」"},
        {"C:\\Café Müller\\xracc.fdb", 1252, ""},
        {"C:\\Ｄａｔａ\\xracc.fdb", 1252, "「Ｄ」「ａ」「ｔ」"},
        {"C:\\会社データ①\\xracc.fdb", 1252, "「会」「社」「デ」「ー」「タ」など"},
        {"C:\\会社データ①\\𠮷\\xracc.fdb", 65001, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.codePage));
        const std::string problem = FileNameProblemInCodePage(c.path, c.codePage);
        if (!*c.shown) {
            EXPECT_EQ(problem, "");
            continue;
        }
        EXPECT_NE(problem.find("コードページ " + std::to_string(c.codePage) + "）で表せない文字" + c.shown + "が"),
                  std::string::npos)
            << problem;
        EXPECT_NE(problem.find(std::string("DBファイル: ") + c.path), std::string::npos) << problem;
    }
    // Bytes that are no UTF-8 are named so on every code page.
    EXPECT_NE(FileNameProblemInCodePage("C:\\\x89\xEF\\xracc.fdb", 65001).find("C:\\\\x89\\xEF\\xracc.fdb"),
              std::string::npos);
}
#endif

TEST(FbNameTest, RemoteNamesAreToldFromLocalPaths) {
    struct Case {
        const char* name;
        bool remote;
    };
    // A colon alone does not make a name remote. One letter before it is a drive, and a name that
    // begins with a slash or "./" stays local even with a colon later on. "localhost/3051:" is
    // remote although a slash precedes its colon, and in "server:C:\\Data" the first colon ends
    // the host while the second belongs to the drive.
    const Case cases[] = {
        {"/var/data/xracc.fdb", false},
        {"relative/xracc.fdb", false},
        {"employee", false},
        {"C:\\Data\\xracc.fdb", false},
        {"/odd:folder/xracc.fdb", false},
        {"./x:y.fdb", false},
        {"server:/var/data/xracc.fdb", true},
        {"server:C:\\Data\\xracc.fdb", true},
        {"192.168.1.10:D:\\QUORVEL\\DATA\\xraccdef.fdb", true},
        {"localhost/3051:/tmp/x.fdb", true},
        {"inet://server/xracc", true},
    };
    for (const Case& c : cases) EXPECT_EQ(TIBDatabase::IsRemoteName(c.name), c.remote) << c.name;
}

}  // namespace
}  // namespace rendo::db::fb::testing

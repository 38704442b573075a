/*
 * Gives each test a folder and a data module of its own, with sample books on the embedded engine
 * or on a server. SetUp empties the folder and resets process-wide state, and must run before
 * SetUpBooks, which relies on the folder it names. SetUpBooks replaces the module, provides the
 * books and writes their places and account into the system settings. The query helpers then open
 * separate connections to those books, so they see committed data and not the module's open
 * transactions. TearDown takes back the hooks that point into the fixture.
 */
#include "DbFixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "db/Gengo.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "ServerFolder.h"
#include "support/ProcessFolder.h"

namespace rendo::db::testing {
namespace {

// Every folder of this process goes at the end.
const rendo::testkit::TProcessFolder kProcess("tdm");
std::filesystem::path ProcessFolder() { return kProcess.Path(); }

// Identifies a set of books that can share one template. With the era data and the current data
// version the key starts "gc", without the first and with older data "no"; each kind then adds its
// name and "-". The same kinds in another order give another key, and no kinds at all leave just
// the two letters.
std::string KeyOf(const std::vector<sample::CompanyKind>& kinds, bool withGengo, bool older) {
    std::string key = withGengo ? "g" : "n";
    key += older ? "o" : "c";
    for (const auto k : kinds) key += std::string(sample::CompanyKindName(k)) + "-";
    return key;
}

}  // namespace

// An empty server name counts as no server, but user and password need only be set and may be
// empty.
std::optional<FixtureTarget> TestServer() {
    const char* server = std::getenv("RENDO_FB_SERVER");
    const char* user = std::getenv("RENDO_FB_USER");
    const char* password = std::getenv("RENDO_FB_PASSWORD");
    if (server == nullptr || *server == '\0' || user == nullptr || password == nullptr) return std::nullopt;
    return FixtureTarget{server, user, password};
}

void DbFixture::SetUp() {
    dm_.reset();
    folder_ = ProcessFolder() / rendo::testkit::CurrentTestFolderName();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "log");
    std::filesystem::create_directories(folder_ / "prog");

    ResetSystemDef();
    ResetProductConstants();
    ResetFatalDbError();
    // The handler holds this fixture's address, as the message service below does, so both must be
    // taken back before the fixture goes.
    SetTerminateHandler([this] { ++terminations_; });
    SetMessageService(&messages_);
    DataCheckHook() = nullptr;
    SetDefaultGengo();
    dm_ = std::make_unique<TDM>();
}

void DbFixture::TearDown() {
    // The module goes first, while the recorder and the handler are still in place for anything
    // its end might show or ask for.
    dm_.reset();
    SetMessageService(nullptr);
    SetTerminateHandler(nullptr);
    DataCheckHook() = nullptr;
    ResetFatalDbError();
    ResetSystemDef();
}

void DbFixture::SetUpBooks(const std::vector<sample::CompanyKind>& kinds, const FixtureTarget& target, bool withGengo,
                           bool olderDataVersion) {
    target_ = target;
    // Assigning straight away would construct the new module while the old one still lived, and
    // destroy the old one afterwards.
    dm_.reset();  // the new module must become the process's one
    dm_ = std::make_unique<TDM>();
    std::filesystem::remove_all(folder_ / "books");
    sample::SampleOptions options;
    options.operatorPassword = std::string(kOperatorPassword);
    options.groupId = kGroupNo;
    options.operatorCode = kOperatorLoginCode;
    options.withGengo = withGengo;
    options.olderDataVersion = olderDataVersion;
    if (!target.server.empty()) {
        options.server = target.server;
        options.user = target.user;
        options.password = target.password;
        // The server creates the files, not the folders.
        for (std::size_t n = 1; n <= kinds.size(); ++n) {
            char sub[8];
            // Four digits with leading zeros, counted from 1: the first company gets "0001", the
            // twelfth "0012".
            std::snprintf(sub, sizeof sub, "%.4zu", n);
            std::filesystem::create_directories(folder_ / "books" / "data" / sub);
        }
        books_ = sample::BuildSampleBooks(rendo::testing::ServerFolderOf(folder_ / "books"), kinds, options);
    } else {
        // Building takes a while; the books of one kind are built once per
        // process and copied for each test.
        static std::map<std::string, sample::SampleBooks> built;
        const std::string key = KeyOf(kinds, withGengo, olderDataVersion);
        // Entries are never removed, so the count gives each new key an unused folder: template-0,
        // then template-1. For a known key the name goes unused.
        const std::filesystem::path templ = ProcessFolder() / ("template-" + std::to_string(built.size()));
        auto it = built.find(key);
        if (it == built.end()) {
            it = built.emplace(key, sample::BuildSampleBooks(templ, kinds, options)).first;
        }
        // The test works on a copy, so its changes do not reach the template that later tests
        // copy.
        books_ = sample::CopySampleBooks(it->second, folder_ / "books", options);
    }

    TSystemDef& sd = SystemDef();
    sd.GroupNo = kGroupNo;
    sd.LocalDataDir = books_.systemFolder.string();
    // Books without any company have no dataset, and the path stays empty.
    sd.DataPath = books_.datasets.empty() ? std::string() : books_.datasets.front().folder.string();
    sd.ServerHost = target.server;
    sd.DbUser = target.server.empty() ? "QUORVEL" : target.user;
    sd.DbPassword = target.server.empty() ? "embedded" : target.password;
    sd.LogDir = (folder_ / "log").string();
    sd.ProgramParentDir = (folder_ / "prog").string();
    sd.ComputerName = "TESTPC";
    sd.OperatorCode = kOperatorCode;
    sd.OperatorName = "テスト担当";
    SetConnectKind(target.server.empty() ? kConnectStandalone : kConnectClientServer);
}

// An index past the last dataset throws std::out_of_range.
std::string DbFixture::DataFolder(std::size_t n) const { return books_.datasets.at(n).folder.string(); }
std::string DbFixture::SystemFolder() const { return books_.systemFolder.string(); }

std::string DbFixture::ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// On a server "host/3050" the file a.fdb in /b becomes "host/3050:/b/a.fdb"; for the embedded
// engine it is plain "/b/a.fdb".
std::string DbFixture::DatabaseOf(const std::string& folder, std::string_view file) const {
    const std::string path = folder + "/" + std::string(file);
    return target_.server.empty() ? path : target_.server + ":" + path;
}

// Runs one statement on a connection of its own and commits it. With `exec` no row is fetched and
// the result is empty; otherwise each field comes back as text.
std::vector<std::vector<std::string>> DbFixture::Query(const std::string& database, std::string_view sql, bool exec) {
    fb::TIBDatabase db;
    db.SetDatabaseName(database);
    db.Params() = {"user_name=" + (target_.server.empty() ? std::string("QUORVEL") : target_.user),
                   "password=" + target_.password, "lc_ctype=SJIS_0208"};
    db.Open();
    fb::TIBTransaction tr(db, fb::TTransactionKind::ReadCommitted);
    tr.StartTransaction();
    fb::TIBSQL q(db, tr);
    q.SetSQL(sql);
    q.ExecQuery();
    std::vector<std::vector<std::string>> rows;
    if (!exec) {
        while (!q.Eof()) {
            std::vector<std::string> row;
            for (std::size_t i = 0; i < q.FieldCount(); ++i) row.push_back(q.Fields(i).AsString());
            rows.push_back(std::move(row));
            q.Next();
        }
    }
    q.Close();
    tr.Commit();
    db.Close();
    return rows;
}

std::vector<std::vector<std::string>> DbFixture::QuerySystem(std::string_view sql) {
    return Query(DatabaseOf(SystemFolder(), sample::kSystemDatabaseFile), sql, false);
}
std::vector<std::vector<std::string>> DbFixture::QueryCompany(std::string_view sql, std::size_t n) {
    return Query(DatabaseOf(DataFolder(n), sample::kCompanyDatabaseFile), sql, false);
}
void DbFixture::ExecSystem(std::string_view sql) {
    Query(DatabaseOf(SystemFolder(), sample::kSystemDatabaseFile), sql, true);
}
void DbFixture::ExecCompany(std::string_view sql, std::size_t n) {
    Query(DatabaseOf(DataFolder(n), sample::kCompanyDatabaseFile), sql, true);
}

}  // namespace rendo::db::testing

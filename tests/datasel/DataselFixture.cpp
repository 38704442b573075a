/*
 * Gives each data list test its own copy of sample books and points the process-wide database
 * settings at it. The books are built on first use and then copied, so a test can change or damage
 * its files without affecting the next one. Setting up copies the books first, then resets and
 * fills the global settings, and only then creates the data module with its links; tearing down
 * undoes this in reverse. Test statements run over a separate, short-lived connection, so they see
 * and leave only committed data.
 */
#include "DataselFixture.h"

#include <fstream>
#include <optional>

#include "datasel/DataCheck.h"
#include "datasel/DataInfoLink.h"
#include "db/Gengo.h"
#include "db/ProductConstants.h"
#include "db/SystemDef.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "support/ProcessFolder.h"

namespace rendo::datasel::testing {
namespace {

const rendo::testkit::TProcessFolder kProcess("datasel");
std::filesystem::path ProcessFolder() { return kProcess.Path(); }

// Building the template and copying it use the same options, so the copies keep the group and
// operator that the settings below name.
sample::SampleOptions Options() {
    sample::SampleOptions options;
    options.operatorPassword = std::string("datasel-test-pw");
    options.groupId = kGroupNo;
    options.operatorCode = kOperatorLoginCode;
    return options;
}

// A corporation and a medical corporation, built once per program.
const sample::SampleBooks& Template() {
    // If the build throws, the optional stays empty and the next test tries again instead of
    // copying half-built books.
    static std::optional<sample::SampleBooks> built;
    if (!built) {
        built = sample::BuildSampleBooks(ProcessFolder() / "template",
                                         {sample::CompanyKind::Corporation, sample::CompanyKind::MedicalCorporation},
                                         Options());
    }
    return *built;
}

}  // namespace

// Only composes the path; the caller creates the folder and clears what an earlier run of the same
// test left.
std::filesystem::path TestFolder() { return ProcessFolder() / rendo::testkit::CurrentTestFolderName(); }

std::unique_ptr<db::TDM> ConfigureForBooks(const std::filesystem::path& systemFolder, const std::string& dataPath,
                                           const std::filesystem::path& folder, RecordingMessages& messages) {
    std::filesystem::create_directories(folder / "log");
    // The resets come before any assignment, since they would wipe the new settings, and they keep
    // one test's state out of the next.
    db::ResetSystemDef();
    db::ResetProductConstants();
    db::ResetFatalDbError();
    db::SetTerminateHandler([] { ADD_FAILURE() << "the program was asked to end"; });
    // Only the address is handed over, so the recorder must outlive its registration; TearDown
    // withdraws it before the fixture's member is destroyed.
    db::SetMessageService(&messages);
    db::SetDefaultGengo();
    ResetDamagedDataFlag();

    db::TSystemDef& sd = db::SystemDef();
    sd.GroupNo = kGroupNo;
    sd.LocalDataDir = systemFolder.string();
    sd.DataPath = dataPath;
    sd.ServerHost = "";
    sd.DbUser = "QUORVEL";
    sd.DbPassword = "embedded";
    sd.LogDir = (folder / "log").string();
    sd.ProgramParentDir = folder.string();
    sd.ComputerName = "TESTPC";
    sd.OperatorCode = kOperatorCode;
    sd.OperatorName = std::string(kOperatorName);
    db::SetConnectKind(db::kConnectStandalone);

    auto dm = std::make_unique<db::TDM>();
    InstallDataListLinks(*dm);
    return dm;
}

void DataselFixture::SetUp() {
    folder_ = TestFolder();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    books_ = sample::CopySampleBooks(Template(), folder_ / "books", Options());
    dm_ = ConfigureForBooks(books_.systemFolder, DataFolder(0), folder_, messages_);
}

void DataselFixture::TearDown() {
    // The module is missing if SetUp failed early. Its links have to go while it still exists.
    if (dm_) RemoveDataListLinks(*dm_);
    dm_.reset();
    db::SetMessageService(nullptr);
    db::SetTerminateHandler(nullptr);
    db::ResetFatalDbError();
    db::ResetSystemDef();
}

std::vector<std::vector<std::string>> DataselFixture::Run(const std::string& database, std::string_view sql,
                                                          bool exec) {
    db::fb::TIBDatabase database_;
    database_.SetDatabaseName(database);
    database_.Params() = {"user_name=QUORVEL", "password=embedded", "lc_ctype=SJIS_0208"};
    database_.Open();
    db::fb::TIBTransaction tr(database_, db::fb::TTransactionKind::ReadCommitted);
    tr.StartTransaction();
    db::fb::TIBSQL q(database_, tr);
    q.SetSQL(sql);
    q.ExecQuery();
    std::vector<std::vector<std::string>> rows;
    // Statements run for their effect skip the fetch loop and return no rows.
    if (!exec) {
        for (; !q.Eof(); q.Next()) {
            std::vector<std::string> row;
            for (std::size_t i = 0; i < q.FieldCount(); ++i) row.push_back(q.Fields(i).AsString());
            rows.push_back(std::move(row));
        }
    }
    q.Close();
    tr.Commit();
    database_.Close();
    return rows;
}

std::vector<std::vector<std::string>> DataselFixture::QuerySystem(std::string_view sql) {
    return Run(SystemFolder() + "/xraccdef.fdb", sql, false);
}
void DataselFixture::ExecSystem(std::string_view sql) { Run(SystemFolder() + "/xraccdef.fdb", sql, true); }
std::vector<std::vector<std::string>> DataselFixture::QueryCompany(std::string_view sql, std::size_t n) {
    return Run(DataFolder(n) + "/xracc.fdb", sql, false);
}
void DataselFixture::ExecCompany(std::string_view sql, std::size_t n) { Run(DataFolder(n) + "/xracc.fdb", sql, true); }

void DataselFixture::DamageDataset(std::size_t n) {
    const std::string file = DataFolder(n) + "/xracc.fdb";
    const auto size = std::filesystem::file_size(file);
    // Opening for reading as well as writing keeps the existing content; output mode alone would
    // truncate the file.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // Rounds the middle down to a multiple of 8192: a file of 100000 bytes gives 50000, then
    // 49152, so the junk covers one whole block and not parts of two.
    f.seekp(static_cast<std::streamoff>(size / 2 / 8192 * 8192));
    const std::string junk(8192, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

}  // namespace rendo::datasel::testing

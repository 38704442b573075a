// ctest-labels: db
// The sample data lists: the generator of many rows, and neither list ever
// overwriting what a folder holds.
#include "sample/SampleDataList.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/fb/EIBError.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"

namespace rendo::sample {
namespace {

namespace fb = rendo::db::fb;
namespace fs = std::filesystem;

// Sets the password alone. The other fields keep the defaults of SampleOptions, and a test that
// needs more, such as a server name, changes its own copy.
SampleOptions TestOptions() {
    SampleOptions o;
    o.operatorPassword = std::string("list-pw");
    return o;
}

// The process id in the path keeps two runs of this program at the same time out of each other's
// folders.
fs::path TestFolder(std::string_view name) {
    return fs::path(RENDO_TEST_TMP) / ("samplelist-" + std::to_string(::getpid())) / name;
}

class FolderCleanup : public ::testing::Environment {
public:
    // Runs once, after the last test of the program. The error_code overload keeps a failed
    // removal from throwing.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(TestFolder(""), ec);
    }
};
// The initialiser registers the environment before main starts, early enough for RUN_ALL_TESTS to
// see it. The test framework takes ownership of the object and deletes it.
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new FolderCleanup);

// The first row of `sql` on the database file, as texts.
std::vector<std::string> FirstRow(const fs::path& database, std::string_view sql) {
    fb::TIBDatabase db;
    db.SetDatabaseName(database.string());
    db.Params() = {"user_name=QUORVEL", "lc_ctype=SJIS_0208"};
    db.Open();
    fb::TIBTransaction tr(db, fb::TTransactionKind::ReadCommitted);
    tr.StartTransaction();
    fb::TIBSQL q(db, tr);
    q.SetSQL(sql);
    q.ExecQuery();
    std::vector<std::string> row;
    // Eof is tested before the field count, so a query without rows gives an empty vector. The
    // index moves over the columns; there is no step to a second row.
    for (std::size_t i = 0; !q.Eof() && i < q.FieldCount(); ++i) row.push_back(q.Fields(i).AsString());
    q.Close();
    tr.Commit();
    db.Close();
    return row;
}

// Read in binary mode so that comparisons see the exact bytes. A file that cannot be opened reads
// as an empty text.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SampleListEntries, WritesTheRowsAndRefusesAnExistingDatabase) {
    const fs::path folder = TestFolder("entries") / "data";
    constexpr std::int32_t kCount = 10000;
    BuildListEntries(folder, kCount, TestOptions());
    const fs::path database = folder / "xraccdef.fdb";
    const char* const counts =
        "SELECT COUNT(*), COUNT(DISTINCT REC), MIN(REC), MAX(REC), COUNT(DISTINCT CASE WHEN SHOUGOU<>'' THEN DATATYPE "
        "END), "
        "COUNT(DISTINCT PASNAME) FROM DATALIST WHERE GROUPID=10000";
    // In the order of the SELECT. 10000 different REC values between 1 and 10000 prove that the
    // numbers have no gap; the 3 counts the DATATYPE values of rows with a SHOUGOU.
    const std::vector<std::string> written = {"10000", "10000", "1", "10000", "3", "10000"};
    EXPECT_EQ(FirstRow(database, counts), written);
    // Named rows have codes of their own; free slots are there too.
    EXPECT_EQ(FirstRow(database, "SELECT COUNT(DISTINCT DATACODE) FROM DATALIST WHERE SHOUGOU<>''"),
              FirstRow(database, "SELECT COUNT(*) FROM DATALIST WHERE SHOUGOU<>''"));
    EXPECT_NE(FirstRow(database, "SELECT COUNT(*) FROM DATALIST WHERE ENTTEXT='空き領域'"),
              std::vector<std::string>{"0"});
    // Only rows: no dataset folder is made.
    EXPECT_FALSE(fs::exists(folder / "0001"));

    // The second call asks for 5 rows, so the unchanged counts below show that the 10000 rows
    // survived.
    EXPECT_THROW(BuildListEntries(folder, 5, TestOptions()), fb::EIBError);
    EXPECT_EQ(FirstRow(database, counts), written);
    // A count of zero is an argument error, raised before a database file appears.
    EXPECT_THROW(BuildListEntries(TestFolder("none") / "data", 0, TestOptions()), std::invalid_argument);
    EXPECT_FALSE(fs::exists(TestFolder("none") / "data" / "xraccdef.fdb"));
}

TEST(SampleRealisticList, AnExistingListIsRefusedAndLeftAsItWas) {
    const fs::path folder = TestFolder("realistic");
    const RealisticList list = BuildRealisticList(folder, TestOptions());
    ASSERT_FALSE(list.databases.empty());
    const fs::path firstDb = list.databases.front().folder / "xracc.fdb";
    const fs::path firstIni = list.databases.front().folder / "xracc.ini";
    const fs::path lastIni = list.databases.back().folder / "xracc.ini";
    // The ini files of the first and last folder stand for both ends of the list.
    const std::string before = Bytes(firstIni) + Bytes(lastIni);
    const auto size = fs::file_size(firstDb);

    EXPECT_THROW(BuildRealisticList(folder, TestOptions()), fb::EIBError);
    EXPECT_EQ(Bytes(firstIni) + Bytes(lastIni), before);
    EXPECT_EQ(fs::file_size(firstDb), size);
    EXPECT_EQ(FirstRow(list.systemFolder / "xraccdef.fdb", "SELECT COUNT(*) FROM DATALIST WHERE GROUPID=10000"),
              std::vector<std::string>{std::to_string(list.entryCount)});

    // Naming a server makes the call fail as an argument error, not as the database error of an
    // existing list.
    SampleOptions server = TestOptions();
    server.server = "localhost";
    EXPECT_THROW(BuildRealisticList(TestFolder("remote"), server), std::invalid_argument);
}

}  // namespace
}  // namespace rendo::sample

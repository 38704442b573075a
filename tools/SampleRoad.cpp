/*
 * Builds sample books once per process, gives each run a fresh copy with its own folders and
 * environment, and drives a shell over that copy. PrepareSampleRoad comes first, because
 * WalkToEquityPage logs on against the copied system folder. CalculationChoices then reads the
 * dataset the walk selected, so it needs a walk that returned an empty string.
 */
#include "tools/SampleRoad.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/Shell.h"
#include "db/LogonCheck.h"
#include "db/SystemDef.h"

namespace rendo::tools {
namespace fs = std::filesystem;
namespace {

constexpr const char* kPassword = "sample-road-pw";
constexpr std::int32_t kOperator = 10;

sample::SampleOptions Options() {
    sample::SampleOptions o;
    o.operatorPassword = kPassword;
    o.operatorCode = kOperator;
    o.books = sample::BooksSize::Small;
    return o;
}

// create_directories takes no mode, so on POSIX the umask would decide; the chmod after it leaves
// the folder to its owner alone.
void PrivateFolder(const fs::path& folder) {
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
}

}  // namespace

TSampleRoad PrepareSampleRoad(const fs::path& folder) {
    static std::optional<sample::SampleBooks> built;
    static fs::path builtIn;
    if (!built) {
        // A sibling of the first run's folder: "x/road" gives "x/road-template", which emptying
        // "x/road" spares. Later calls copy from here whatever folder they name, so it must
        // outlast them.
        builtIn = folder.parent_path() / (folder.filename().string() + "-template");
        fs::remove_all(builtIn);
        built = sample::BuildSampleBooks(
            builtIn, {sample::CompanyKind::Corporation, sample::CompanyKind::MedicalCorporation}, Options());
    }
    TSampleRoad road;
    road.Folder = folder;
    fs::remove_all(folder);
    fs::create_directories(road.Documents());
    PrivateFolder(folder / "temp");
    PrivateFolder(folder / "run");
    fs::create_directories(folder / "appdata");
    // Binary mode keeps each \r\n as written; text mode on Windows would turn it into \r\r\n.
    std::ofstream(folder / "appdata" / "registry.ini", std::ios::binary)
        << "[SOFTWARE\\NORVETA\\QUORVELZAIMU09]\r\nProduct=クオーベル財務\r\nVersion=9.1.0\r\n";
    road.Books = sample::CopySampleBooks(*built, folder / "books", Options());
    ::setenv("RENDO_COMMON_APPDATA", (folder / "appdata").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", road.Documents().c_str(), 1);
    ::setenv("TEMP", (folder / "temp").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    return road;
}

std::string WalkToEquityPage(app::TRendoShell& shell, const TSampleRoad& road, std::size_t n,
                             const fs::path& executable) {
    if (!shell.FormCreate(executable)) return "FormCreate";
    if (!shell.InitApplication()) return "InitApplication";
    db::TLogonRequest request;
    request.OpCodeText = std::to_string(kOperator);
    request.Password = kPassword;
    db::SystemDef().ServerIniOverride = db::TServerSettingsOverride{std::nullopt, road.Books.systemFolder.string()};
    const db::TLogonResult logon = shell.Logon(request);
    // Reset before the result is looked at, so a refused logon does not leave the shared override
    // set.
    db::SystemDef().ServerIniOverride.reset();
    if (logon != db::TLogonResult::LoggedOn) return "Logon";
    if (shell.SelectData(road.Dataset(n)) != 1) return "SelectData";
    if (!shell.LoadRendoSettings()) return "LoadRendoSettings";
    if (!shell.LeaveDataPage()) return "LeaveDataPage";
    return {};
}

app::TSummaryChoices CalculationChoices(app::TRendoShell& shell) {
    const db::TACCINF& a = shell.DataModule->AccInf;
    // Local copies go through the period rules; LastCell below still takes the dataset's own end.
    std::int32_t stno = a.DataStartCell;
    std::int32_t edno = a.DataEndCell;
    shell.LeavePeriodPage(stno, edno);
    app::TSummaryChoices c;
    c.Stno = stno;
    c.Edno = edno;
    c.LastCell = a.DataEndCell;
    c.TaxIncluded = a.TAXDEFUH != 1;
    return c;
}

}  // namespace rendo::tools

// bench-datalist: what the data list costs over the bare reading of its
// rows, what the selection dialog takes to show, and the list refresh.
//
//   bench-datalist [--runs N] [--refresh-runs M]
//
// In one process, on the embedded engine, it builds into a temporary folder
// (removed at the end) a system database with 10,000 data-list entries, one
// with 1,000 entries, and one whose 100 entries name real dataset folders
// (copies of one sample corporation). Then it times, with the median taken:
//   (a) N times: the SELECT of the list's columns on the 10,000 entries and
//       of their members, every row fetched and dropped, on the attachment
//       and transaction the list object uses;
//   (b) N times: the same list read as the dialog reads it: every row
//       fetched by TDataSentakuListCtl::Execute (sort by entry number), the
//       wizard's conditions (corporations of major version 9) applied as the
//       rows come, the entries kept read whole and put into the dialog's
//       table model, unpainted;
//   (c) N times: the dialog on the 1,000 entries constructed, prepared and
//       shown until its grid's first paint is done (offscreen platform);
//   (d) M times (default 3): the refresh of the 100 datasets
//       (RefreshDataList), reported per dataset, the first refresh (which
//       meets datasets nobody has opened yet) also on its own;
// and prints each, and, last, "ratio b/a" (goal below 1.5; (c) goal below
// 300 ms).

#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchCommandLine.h"
#include "bench/BenchTiming.h"
#include "datasel/DataInfoLink.h"
#include "datasel/DataListMaintenance.h"
#include "datasel/DataSentakuListCtl.h"
#include "datasel/DataSentakuRules.h"
#include "datasel/ui/DataSentakuBox.h"
#include "db/DataModule.h"
#include "db/Gengo.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "sample/SampleBooks.h"
#include "sample/SampleDataList.h"

namespace {

using rendo::bench::Median;
using rendo::bench::Seconds;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kGroupNo = 10000;
constexpr std::int32_t kOperatorLoginCode = 10;
constexpr int kListEntries = 10000;
constexpr int kDialogEntries = 1000;
constexpr int kRefreshDatasets = 100;

// The conditions the wizard passes to the dialog.
const std::vector<std::string> kWizardParams = {"SyoriType=3", "JyokenSet=1", "DataType=-13", "CodeType=0",
                                                "DataVerMajor=9"};

// Any message the list code shows is counted, never shown: a run that
// showed one did not measure what it should.
class CountingMessages final : public rendo::db::IMessageService {
public:
    rendo::db::MsgAnswer Show(std::string_view text, rendo::db::MsgIcon, rendo::db::MsgButtons,
                              std::string_view detail) override {
        std::cerr << "bench-datalist: message: " << text << (detail.empty() ? "" : " / ") << detail << "\n";
        ++shown;
        return rendo::db::MsgAnswer::Ok;
    }
    int shown = 0;
};

rendo::sample::SampleOptions Options() {
    rendo::sample::SampleOptions options;
    options.operatorPassword = "bench-operator";
    options.groupId = kGroupNo;
    options.operatorCode = kOperatorLoginCode;
    return options;
}

// The process's settings as logon leaves them, for a system folder.
void PointAt(const fs::path& systemFolder, const fs::path& root) {
    rendo::db::TSystemDef& sd = rendo::db::SystemDef();
    sd.GroupNo = kGroupNo;
    sd.LocalDataDir = systemFolder.string();
    sd.DataPath = "";
    sd.ServerHost = "";
    sd.DbUser = "QUORVEL";
    sd.DbPassword = "embedded";
    sd.LogDir = (root / "log").string();
    sd.ProgramParentDir = root.string();
    sd.ComputerName = "BENCHPC";
    sd.OperatorCode = kGroupNo * 10000 + kOperatorLoginCode;
    sd.OperatorName = "ベンチ担当";
}

// A data module on the system database of `systemFolder`, with the data
// list's links as start-up installs them.
std::unique_ptr<rendo::db::TDM> Attach(const fs::path& systemFolder, const fs::path& root) {
    PointAt(systemFolder, root);
    auto dm = std::make_unique<rendo::db::TDM>();
    rendo::datasel::InstallDataListLinks(*dm);
    if (!dm->fnAccDefConnected("", true) || !dm->fnGetSysDef())
        throw std::runtime_error("the system database of " + systemFolder.string() + " could not be opened");
    return dm;
}

void Detach(std::unique_ptr<rendo::db::TDM>& dm) {
    rendo::datasel::RemoveDataListLinks(*dm);
    dm.reset();
}

// (a): the list's rows and members fetched and dropped. Returns the rows.
std::size_t BareFetch(rendo::db::TDM& dm) {
    using rendo::db::fb::TIBSQL;
    rendo::db::fb::TIBTransactionGuard guard(dm.IBTransactionDEF);
    TIBSQL q(dm.IBDatabaseDEF, dm.IBTransactionDEF);
    std::size_t rows = 0;
    for (const std::string& sql : {"SELECT REC,0 AS ROWNO," + std::string(rendo::datasel::kDataListColumns) +
                                       " FROM DATALIST WHERE (GROUPID=:GROUPID) ORDER BY REC",
                                   "SELECT REC,ROWNO," + std::string(rendo::datasel::kDataListColumns) +
                                       " FROM CHILD_DATALIST WHERE (GROUPID=:GROUPID) ORDER BY REC,PASNAME"}) {
        q.SetSQL(sql);
        q.ParamByName("GROUPID").AsInteger(kGroupNo);
        for (q.ExecQuery(); !q.Eof(); q.Next()) ++rows;
        q.Close();
    }
    guard.Commit();
    return rows;
}

rendo::datasel::TDataListConditions WizardConditions() {
    rendo::datasel::TDataListConditions conditions;
    rendo::datasel::ApplyCallerConditions(rendo::datasel::ParseSentakuParams(kWizardParams), conditions);
    conditions.GroupId = kGroupNo;
    conditions.ListKind = rendo::datasel::TListKind::All;
    return conditions;
}

// (b): read, filtered and in the model. Returns the rows the model holds.
std::size_t ListIntoModel(rendo::db::TDM& dm, const rendo::datasel::TDataListConditions& conditions) {
    rendo::datasel::ui::TDataListModel model(rendo::db::ConnectKind(), 9, rendo::db::SystemDef().DataRootDir);
    rendo::datasel::TDataSentakuRecArray all = rendo::datasel::ui::ListObjectSource(dm)(0, 1, false, conditions);
    model.SetRows(rendo::datasel::SelectDataList(std::move(all), conditions, 0, false));
    return static_cast<std::size_t>(model.rowCount());
}

// Notes when a watched widget has been sent its first paint.
class PaintWatch final : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// (c): constructed, prepared, shown and painted. Returns the rows shown.
std::size_t FirstPaint(rendo::db::TDM& dm, double& seconds) {
    const auto start = Clock::now();
    rendo::datasel::ui::TDataSentakuBox box(dm, rendo::datasel::ParseSentakuParams(kWizardParams));
    box.Prepare(rendo::datasel::ui::ListObjectSource(dm));
    PaintWatch watch;
    box.Grid()->viewport()->installEventFilter(&watch);
    box.show();
    // The paint the filter saw is done when the event processing that
    // delivered it returns.
    while (!watch.painted) {
        if (Clock::now() - start > std::chrono::seconds(60)) throw std::runtime_error("the grid was never painted");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::size_t rows = static_cast<std::size_t>(box.Model()->rowCount());
    box.Grid()->viewport()->removeEventFilter(&watch);
    box.hide();
    return rows;
}

// (d): every row of the list refreshed from its dataset.
std::size_t Refresh(rendo::db::TDM& dm) {
    rendo::datasel::TDataSentakuListCtl list(dm);
    if (!list.Execute(0, 1, "", false)) throw std::runtime_error("the refresh's list could not be read");
    rendo::datasel::TDataSentakuRecArray rows = list.Parents();
    if (!rendo::datasel::RefreshDataList(dm, list, rows, nullptr))
        throw std::runtime_error("the refresh stopped early");
    return rows.size();
}

// The refresh's system database: entries 1..100, each a copy of one sample
// corporation in its own folder.
fs::path BuildRefreshList(const fs::path& root) {
    const rendo::sample::SampleBooks books =
        rendo::sample::BuildSampleBooks(root / "template", {rendo::sample::CompanyKind::Corporation}, Options());
    const fs::path dataset = books.datasets.at(0).folder;
    const fs::path system = root / "refresh" / "data";
    std::vector<rendo::sample::SampleDataListEntry> entries;
    for (int rec = 1; rec <= kRefreshDatasets; ++rec) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d", rec);
        const fs::path folder = system / name;
        fs::create_directories(folder);
        for (const fs::directory_entry& file : fs::directory_iterator(dataset)) {
            if (file.is_regular_file()) fs::copy_file(file.path(), folder / file.path().filename());
        }
        entries.push_back({rec, folder, rendo::sample::CompanyKind::Corporation});
    }
    rendo::sample::BuildSampleSystem(system, Options(), entries);
    return system;
}

class TempFolder {
public:
    TempFolder() : path_(fs::temp_directory_path() / ("bench-datalist-" + std::to_string(::getpid()))) {
        fs::create_directories(path_ / "log");
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

int main(int argc, char** argv) {
    rendo::bench::TBenchCommandLine line(
        "bench-datalist",
        "Times the data list's read into the selection dialog's model against the bare fetch of its rows, the "
        "dialog's first paint and the list refresh.",
        15);
    int refreshRuns = 3;
    line.App.add_option("--refresh-runs", refreshRuns, "how often the refresh of 100 datasets is timed (default: 3)")
        ->type_name("M")
        ->check(CLI::Range(1, 1000).description(""));
    if (const std::optional<int> status = line.Parse(argc, argv)) return *status;
    const int runs = line.Runs;

    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    CountingMessages messages;
    rendo::db::SetMessageService(&messages);
    rendo::db::SetTerminateHandler([] { throw std::runtime_error("the program was asked to end"); });
    rendo::db::SetDefaultGengo();
    rendo::db::SetConnectKind(rendo::db::kConnectStandalone);
    try {
        const TempFolder temp;
        const fs::path& root = temp.path();
        std::cerr << "bench-datalist: building the lists in " << root << "\n";
        const fs::path large = root / "large" / "data";
        const fs::path dialog = root / "dialog" / "data";
        rendo::sample::BuildListEntries(large, kListEntries, Options());
        rendo::sample::BuildListEntries(dialog, kDialogEntries, Options());
        const fs::path refresh = BuildRefreshList(root);

        // (a) and (b), one of each first so that every timed run finds the
        // same page cache and prepared metadata.
        auto dm = Attach(large, root);
        const rendo::datasel::TDataListConditions conditions = WizardConditions();
        const std::size_t fetched = BareFetch(*dm);
        const std::size_t shown = ListIntoModel(*dm, conditions);
        if (fetched != static_cast<std::size_t>(kListEntries)) {
            std::cerr << "bench-datalist: the bare fetch read " << fetched << " rows, not " << kListEntries << "\n";
            return 1;
        }
        if (shown == 0 || shown >= fetched) {
            std::cerr << "bench-datalist: the wizard's conditions kept " << shown << " of " << fetched << " entries\n";
            return 1;
        }
        std::vector<double> a, b;
        for (int i = 0; i < runs; ++i) {
            a.push_back(Seconds([&] { BareFetch(*dm); }));
            b.push_back(Seconds([&] { ListIntoModel(*dm, conditions); }));
        }
        Detach(dm);

        // (c)
        dm = Attach(dialog, root);
        double seconds = 0;
        const std::size_t dialogRows = FirstPaint(*dm, seconds);
        std::vector<double> c;
        for (int i = 0; i < runs; ++i) {
            FirstPaint(*dm, seconds);
            c.push_back(seconds);
        }
        Detach(dm);

        // (d)
        dm = Attach(refresh, root);
        std::size_t refreshed = 0;
        std::vector<double> d;
        for (int i = 0; i < refreshRuns; ++i) d.push_back(Seconds([&] { refreshed = Refresh(*dm); }));
        Detach(dm);
        if (refreshed != static_cast<std::size_t>(kRefreshDatasets)) {
            std::cerr << "bench-datalist: the refresh went over " << refreshed << " rows, not " << kRefreshDatasets
                      << "\n";
            return 1;
        }
        if (messages.shown > 0) {
            std::cerr << "bench-datalist: the list code showed " << messages.shown << " message(s)\n";
            return 1;
        }

        const double ma = Median(a), mb = Median(b), mc = Median(c), md = Median(d);
        std::printf("list: %d entries (%zu shown by the wizard's conditions); dialog: %zu of %d entries shown\n",
                    kListEntries, shown, dialogRows, kDialogEntries);
        std::printf("(a) bare fetch %.2f ms, (b) list read, filtered and in the model %.2f ms, median of %d\n",
                    ma * 1000, mb * 1000, runs);
        std::printf("(c) dialog's first paint with %d entries %.1f ms (goal < 300 ms), median of %d\n", kDialogEntries,
                    mc * 1000, runs);
        // The first refresh describes datasets nobody has opened yet and
        // rewrites every entry; the later ones find them as it left them.
        std::printf(
            "(d) refresh of %d datasets: first %.2f s (%.1f ms per dataset); median of %d %.2f s (%.1f ms per "
            "dataset)\n",
            kRefreshDatasets, d.front(), d.front() * 1000 / kRefreshDatasets, refreshRuns, md,
            md * 1000 / kRefreshDatasets);
        std::printf("ratio b/a %.3f (goal < 1.5)\n", mb / ma);
        rendo::db::SetMessageService(nullptr);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "bench-datalist: " << e.what() << "\n";
        rendo::db::SetMessageService(nullptr);
        return 1;
    }
}

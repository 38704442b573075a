// bench-balance: how much the balance engine's load costs over the bare
// reading of what it reads, on the large sample corporation (449 statement
// items, every period filled).
//
//   bench-balance [--runs N]
//
// In one process, on one attachment of the dataset, it times N times
// (default 15) with the median taken:
//   (a) fetching every row of the statement procedure and of ACCTOTALNAME
//       in a snapshot, doing nothing else with them;
//   (b) LoadZaimuData for the whole year on the same books, through the
//       data module as the export runs it;
// and prints both, the peak resident memory of the process and, last,
// "ratio <b/a>".
//
// The books are built into the build tree on the first run
// (build/bench-balance/) and reused afterwards.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "balance/ComRendo.h"
#include "balance/DatasetBalanceSource.h"
#include "bench/BenchCommandLine.h"
#include "bench/BenchTiming.h"
#include "db/DataModule.h"
#include "db/fb/IBDatabase.h"
#include "db/fb/IBSQL.h"
#include "db/fb/IBTransaction.h"
#include "sample/SampleBooks.h"

namespace {

using rendo::bench::Median;
using rendo::bench::Seconds;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kProcedure = "SELECT * FROM SP_SISANHYO_KESSAN( :TAX , :ZENTAX ) ";
constexpr std::string_view kTotalNames = "SELECT * FROM ACCTOTALNAME ORDER BY KGROUP ";

fs::path EnsureBooks(const fs::path& root) {
    const fs::path folder = root / "books";
    if (fs::exists(folder / rendo::sample::kCompanyDatabaseFile)) return folder;
    fs::create_directories(folder);
    rendo::sample::SampleOptions options;
    options.operatorPassword = "bench-operator";
    options.books = rendo::sample::BooksSize::Large;
    std::cerr << "bench-balance: building the large sample corporation in " << folder << "\n";
    try {
        rendo::sample::BuildSampleCompany(folder, rendo::sample::CompanyKind::Corporation, options);
    } catch (...) {
        // A half-built dataset would be taken for a finished one next time.
        std::error_code ec;
        fs::remove_all(folder, ec);
        throw;
    }
    return folder;
}

// (a): every row of both reads, fetched and dropped. Returns the rows.
std::size_t Fetch(rendo::db::TDM& dm) {
    rendo::db::fb::TIBTransaction tr(dm.IBDatabaseDAT, rendo::db::fb::TTransactionKind::Snapshot);
    tr.StartTransaction();
    std::size_t rows = 0;
    {
        rendo::db::fb::TIBSQL q(dm.IBDatabaseDAT, tr);
        q.SetSQL(kTotalNames);
        for (q.ExecQuery(); !q.Eof(); q.Next()) ++rows;
        q.Close();
        q.SetSQL(kProcedure);
        q.ParamByName("TAX").AsInteger(0);
        q.ParamByName("ZENTAX").AsInteger(-1);
        for (q.ExecQuery(); !q.Eof(); q.Next()) ++rows;
        q.Close();
    }
    tr.Commit();
    return rows;
}

// (b): the engine's whole load and computation. Returns the statement items
// loaded.
std::size_t Load(rendo::balance::IZaimuDataSource& source) {
    rendo::balance::TZaimuDataLoad data;
    data.StartNo = 0;
    data.EndNo = 15;
    data.LastNo = 15;
    data.TaxMode = 0;
    data.LoadZaimuData(source);
    std::size_t items = 0;
    for (std::size_t i = rendo::balance::FirstDetailRow; i < data.Balances.size(); ++i) {
        items += data.Balances[i].KMK.GROUPM2.empty() ? 0 : 1;
    }
    return items;
}

}  // namespace

int main(int argc, char** argv) {
    rendo::bench::TBenchCommandLine line(
        "bench-balance", "Times the balance engine's load against the bare reading of what it reads.", 15);
    if (const std::optional<int> status = line.Parse(argc, argv)) return *status;
    const int runs = line.Runs;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    try {
        const fs::path books = EnsureBooks(self.parent_path().parent_path() / "bench-balance");

        rendo::db::TDM dm;
        rendo::db::fb::TIBDatabase& d = dm.IBDatabaseDAT;
        d.SetDatabaseName((books / rendo::sample::kCompanyDatabaseFile).string());
        d.Params() = {"user_name=QUORVEL", "lc_ctype=SJIS_0208"};
        d.SetSQLDialect(3);
        d.Open();
        if (!dm.fnGetAccInfo()) {
            std::cerr << "bench-balance: the dataset information could not be read\n";
            return 1;
        }
        rendo::balance::SetupAccountConstants(dm.AccInf.MedicalMode);
        rendo::balance::TDatasetBalanceSource source(dm);

        // One of each first: the page cache and the prepared metadata are
        // then the same for every timed run.
        const std::size_t fetched = Fetch(dm);
        const std::size_t items = Load(source);
        if (items != 449) {
            std::cerr << "bench-balance: the load placed " << items << " statement items, not 449\n";
            return 1;
        }

        std::vector<double> a, b;
        for (int i = 0; i < runs; ++i) {
            a.push_back(Seconds([&] { Fetch(dm); }));
            b.push_back(Seconds([&] { Load(source); }));
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const double ma = Median(a), mb = Median(b);
        std::printf("books: %s (%zu rows fetched, %zu statement items)\n", books.c_str(), fetched, items);
        std::printf("(a) fetch only %.2f ms, (b) LoadZaimuData %.2f ms, median of %d\n", ma * 1000, mb * 1000, runs);
        std::printf("peak RSS %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
        std::printf("ratio %.3f\n", mb / ma);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "bench-balance: " << e.what() << "\n";
        return 1;
    }
}

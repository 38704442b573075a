// ctest-labels: e2e db steps
// rendo-export stopped at any step: what a killed run (kill -9) leaves
// behind is removed by the next run, whatever the names, and a request to
// stop that comes at any moment ends the run with a status of the
// program's own (0 written, 2 stopped), the output whole or as it was, no
// temporary left and the dataset's state back to normal.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ExportFixture.h"
#include "platform/OsCalls.h"

namespace rendo::app::testing {
namespace {

namespace fs = std::filesystem;

// The name part of a temporary of `name` as the program makes it (a name
// longer than 64 bytes is cut at a character's start; not on Windows, whose
// names are limited in characters, not bytes, and hold the whole name).
std::string TemporaryOf(const std::string& name, const char* hex = "0123456789abcdef") {
    std::string base = name;
#ifndef _WIN32
    if (base.size() > 64) {
        std::size_t cut = 64;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
        base.resize(cut);
    }
#endif
    return "." + base + "." + hex + ".tmp";
}

class ExportStopsTest : public ExportFixture {
protected:
    fs::path InfoFile(std::size_t n) const { return fs::path(Dataset(n)) / "xracc.ini"; }
    std::set<std::string> Names(const fs::path& folder) const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    }
    // The temporaries of ours in `folder`.
    std::vector<std::string> Temporaries(const fs::path& folder) const {
        std::vector<std::string> left;
        for (const std::string& n : Names(folder))
            if (n.starts_with(".") && n.ends_with(".tmp")) left.push_back(n);
        return left;
    }
};

// Every temporary a killed run can leave, named as the program names them,
// is removed by the next run: beside an output of a long name, the equity
// work file's in the private work folder, the remembered settings', the
// information file's beside the books, and the report's. Files of that
// look that are not ours stay.
TEST_F(ExportStopsTest, TemporariesOfAKilledRunAreRemovedByTheNextWhateverTheirNames) {
    std::string company;
    for (int i = 0; i < 30; ++i) company += "漢";
    const fs::path output = Output().parent_path() / platform::PathFromUtf8(company + ".xml");  // 94 bytes
    const std::vector<std::pair<fs::path, std::string>> left = {
        {output.parent_path(), TemporaryOf(output.filename().string())},
        {WorkFolder(), TemporaryOf("MiratosRendo.ini")},
        {IniDir(), TemporaryOf("Miratos.ini")},
        {Dataset(kCorporation), TemporaryOf("xracc.ini")},
    };
    for (const auto& [folder, name] : left) {
        fs::create_directories(folder);
        WriteFile(folder / platform::PathFromUtf8(name), "half");
    }
    WriteFile(output.parent_path() / ".other.xml.0123456789abcdef.tmp", "another file's");
    const TRunResult r = Export(kCorporation, {"--no-equity", "--output", output.string()});
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    for (const auto& [folder, name] : left)
        EXPECT_FALSE(fs::exists(folder / platform::PathFromUtf8(name))) << platform::Utf8FromPath(folder) << " " << name;
    EXPECT_EQ(Names(output.parent_path()),
              (std::set<std::string>{".other.xml.0123456789abcdef.tmp", output.filename().string()}));

    // The report of a group run, and the equity work files of a killed
    // group run's workers, whatever --jobs that run had.
    const fs::path report = Folder() / "report.csv";
    WriteFile(Folder() / TemporaryOf("report.csv"), "half");
    fs::create_directories(WorkFolder() / "job-7");
    WriteFile(WorkFolder() / "job-7" / TemporaryOf("MiratosRendo.ini"), "half");
    fs::create_directories(Folder() / "group");
    WriteFile(Folder() / "datasets.txt", Dataset(kMedical) + "\n");
    const TRunResult group = Run({"--datasets", (Folder() / "datasets.txt").string(), "--operator",
                                  std::to_string(kOperatorCode), "--system-dir", SystemFolder(), "--output-dir",
                                  (Folder() / "group").string(), "--report", report.string()});
    ASSERT_EQ(group.ExitStatus, 0) << group.Stderr;
    EXPECT_FALSE(fs::exists(Folder() / TemporaryOf("report.csv")));
    EXPECT_FALSE(fs::exists(WorkFolder() / "job-7" / TemporaryOf("MiratosRendo.ini")));
    EXPECT_TRUE(fs::exists(report));
}

// A request to stop at any moment of a run, from its first to its last: the
// status is always the program's own, the output is the run's whole file
// (0) or the one from before (2), nothing temporary is left and the
// dataset is not left in use. Single runs at moments spread over a run, and
// a group run.
TEST_F(ExportStopsTest, StopAtAnyMomentEndsWithTheProgramsOwnStatus) {
    WriteFile(Output(), "previous");
    WriteFile(InfoFile(kCorporation), "[DATASTS]\r\nSTATUS=1\r\n");
    std::set<int> statuses;
    for (const int ms : {0, 1, 2, 4, 8, 15, 30, 60, 100, 150, 200, 300, 450, 700, 1000}) {
        SCOPED_TRACE(ms);
        std::chrono::steady_clock::time_point held{};
        bool sent = false;
        const std::vector<std::string> args = {
            "--dataset",  Dataset(kCorporation), "--operator",   std::to_string(kOperatorCode),
            "--output",   Output().string(),     "--system-dir", SystemFolder(),
            "--no-equity"};
        const TRunResult r = RunProgramWatched(program_, args, env_, 60, [&](const std::string&, int pid) {
            if (held == std::chrono::steady_clock::time_point{}) {
                // Busy until the program holds the signals, then the delay.
                for (int i = 0; i < 200000 && !StopsWatched(pid); ++i) {
                }
                held = std::chrono::steady_clock::now();
            }
            std::this_thread::sleep_until(held + std::chrono::milliseconds(ms));
            sent = SendStop(pid, SIGTERM);
            return true;
        });
        ASSERT_TRUE(r.ExitStatus == 0 || r.ExitStatus == 2) << r.ExitStatus << "\n" << r.Stderr;
        statuses.insert(r.ExitStatus);
        const std::string out = ReadFile(Output());
        if (r.ExitStatus == 0) {
            EXPECT_EQ(out.rfind("<?xml", 0), 0u);
            EXPECT_NE(out.find("</REPORT>"), std::string::npos);
            EXPECT_EQ(r.Stderr.find("中間ファイルの作成を中止しました"), std::string::npos) << r.Stderr;
        } else {
            EXPECT_TRUE(sent);
            EXPECT_TRUE(out == "previous" || out.find("</REPORT>") != std::string::npos);
        }
        EXPECT_TRUE(Temporaries(Output().parent_path()).empty());
        EXPECT_TRUE(Temporaries(WorkFolder()).empty());
        EXPECT_TRUE(Temporaries(Dataset(kCorporation)).empty());
        EXPECT_EQ(ReadFile(InfoFile(kCorporation)).find("STATUS=2"), std::string::npos);
        if (r.ExitStatus == 0) WriteFile(Output(), "previous");
    }
    // The moments spread over the run: some stopped it.
    EXPECT_TRUE(statuses.contains(2));

    // A group: a stop between two datasets or within one.
    fs::create_directories(Folder() / "group");
    WriteFile(Folder() / "datasets.txt", Dataset(kCorporation) + "\n" + Dataset(kMedical) + "\n");
    for (const int ms : {0, 50, 200, 400, 800}) {
        SCOPED_TRACE(ms);
        std::chrono::steady_clock::time_point held{};
        const std::vector<std::string> args = {"--datasets",   (Folder() / "datasets.txt").string(),
                                               "--operator",   std::to_string(kOperatorCode),
                                               "--system-dir", SystemFolder(),
                                               "--output-dir", (Folder() / "group").string(),
                                               "--no-equity"};
        const TRunResult r = RunProgramWatched(program_, args, env_, 120, [&](const std::string&, int pid) {
            if (held == std::chrono::steady_clock::time_point{}) {
                for (int i = 0; i < 200000 && !StopsWatched(pid); ++i) {
                }
                held = std::chrono::steady_clock::now();
            }
            std::this_thread::sleep_until(held + std::chrono::milliseconds(ms));
            SendStop(pid, SIGTERM);
            return true;
        });
        ASSERT_TRUE(r.ExitStatus == 0 || r.ExitStatus == 2) << r.ExitStatus << "\n" << r.Stderr;
        EXPECT_TRUE(Temporaries(Folder() / "group").empty());
        for (const std::size_t n : {kCorporation, kMedical})
            EXPECT_EQ(ReadFile(InfoFile(n)).find("STATUS=2"), std::string::npos);
    }
}

// A group exported by four workers at once, stopped at any moment: every
// file in the output folder is whole and the one a single run writes, no
// temporary is left beside the files, in the private work folder or any
// worker's folder in it, or beside any dataset's books, and every dataset
// is back to normal.
TEST_F(ExportStopsTest, StopOfSeveralWorkersLeavesEveryFileWholeAndEveryStateNormal) {
    const TRunResult stored = Export(kCorporation, {"--quiet", "--assignments", GoodAssignments().string()});
    ASSERT_EQ(stored.ExitStatus, 0) << stored.Stderr;
    const std::map<std::size_t, std::string> single = [&] {
        std::map<std::size_t, std::string> bytes;
        for (const std::size_t n : {kCorporation, kMedical}) {
            const TRunResult r = Export(n, {"--quiet"});
            EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
            bytes[n] = ReadFile(Output());
        }
        return bytes;
    }();
    // Copies of both, so that the workers open different folders of both layouts.
    std::vector<fs::path> folders;
    std::string list;
    for (int i = 0; i < 8; ++i) {
        const std::size_t n = i % 2 == 0 ? kCorporation : kMedical;
        const fs::path copy = Folder() / ("copy" + std::to_string(i));
        fs::copy(Dataset(n), copy, fs::copy_options::recursive);
        folders.push_back(copy);
        list += copy.string() + "\n";
    }
    WriteFile(Folder() / "datasets.txt", list);
    const fs::path out = Folder() / "group";
    fs::create_directories(out);
    std::set<int> statuses;
    for (const int ms : {0, 30, 100, 200, 350, 500, 800, 1200}) {
        SCOPED_TRACE(ms);
        for (const auto& e : fs::directory_iterator(out)) fs::remove(e.path());
        std::chrono::steady_clock::time_point held{};
        const std::vector<std::string> args = {"--datasets",   (Folder() / "datasets.txt").string(),
                                               "--operator",   std::to_string(kOperatorCode),
                                               "--system-dir", SystemFolder(),
                                               "--output-dir", out.string(),
                                               "--jobs",       "4"};
        const TRunResult r = RunProgramWatched(program_, args, env_, 120, [&](const std::string&, int pid) {
            if (held == std::chrono::steady_clock::time_point{}) {
                for (int i = 0; i < 200000 && !StopsWatched(pid); ++i) {
                }
                held = std::chrono::steady_clock::now();
            }
            std::this_thread::sleep_until(held + std::chrono::milliseconds(ms));
            SendStop(pid, SIGTERM);
            return true;
        });
        ASSERT_TRUE(r.ExitStatus == 0 || r.ExitStatus == 2) << r.ExitStatus << "\n" << r.Stderr;
        statuses.insert(r.ExitStatus);
        for (const std::string& f : Names(out)) {
            ASSERT_TRUE(f.ends_with(".xml") && !f.starts_with(".")) << f;
            const std::string bytes = ReadFile(out / f);
            EXPECT_TRUE(bytes == single.at(kCorporation) || bytes == single.at(kMedical)) << f;
        }
        EXPECT_TRUE(Temporaries(WorkFolder()).empty());
        for (const auto& e : fs::directory_iterator(WorkFolder())) {
            if (e.is_directory()) {
                EXPECT_TRUE(Temporaries(e.path()).empty()) << e.path();
            }
        }
        for (const fs::path& f : folders) {
            EXPECT_TRUE(Temporaries(f).empty()) << f;
            EXPECT_EQ(ReadFile(f / "xracc.ini").find("STATUS=2"), std::string::npos) << f;
        }
    }
    // Some moments stopped the run.
    EXPECT_TRUE(statuses.contains(2));
}

}  // namespace
}  // namespace rendo::app::testing

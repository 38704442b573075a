#pragma once
// The benchmarks' command line: --runs N and --help from one table, to
// which a benchmark may add options of its own before Parse.

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>

namespace rendo::bench {

class TBenchCommandLine {
public:
    TBenchCommandLine(const std::string& name, const std::string& description, int runs)
        : App(description, name), Runs(runs) {
        App.add_option(
               "--runs", Runs,
               "how often each measurement is taken; the median is reported (default: " + std::to_string(runs) + ")")
            ->type_name("N")
            ->check(CLI::Range(1, 100000).description(""));
    }

    // nullopt to go on measuring; otherwise the exit status: 0 after the
    // help, 64 after a usage error (both printed).
    std::optional<int> Parse(int argc, char** argv) {
        try {
            App.parse(argc, argv);
            return std::nullopt;
        } catch (const CLI::CallForHelp&) {
            std::cout << App.help();
            return 0;
        } catch (const CLI::ParseError& e) {
            std::cerr << App.get_name() << ": " << e.what() << "\n";
            return 64;
        }
    }

    CLI::App App;
    int Runs;
};

}  // namespace rendo::bench

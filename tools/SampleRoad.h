#pragma once
// A run of the wizard's road on sample books inside this process, for the
// widget tests and the screenshots: the folders of a run (machine-wide data
// with the installed-product record, documents, private work and lock
// folders) under one folder, the environment pointed at them, the books of
// a corporation and a medical corporation, and the road walked up to the
// equity page as the user would (logon, the dataset chosen, the data page
// left).

#include <cstddef>
#include <filesystem>
#include <string>

#include "app/Summary.h"
#include "sample/SampleBooks.h"

namespace rendo::app {
class TRendoShell;
}

namespace rendo::tools {

inline constexpr std::size_t kSampleCorporation = 0;
inline constexpr std::size_t kSampleMedical = 1;

struct TSampleRoad {
    std::filesystem::path Folder;
    sample::SampleBooks Books;
    std::filesystem::path Documents() const { return Folder / "documents"; }
    std::string Dataset(std::size_t n) const { return Books.datasets.at(n).folder.string(); }
};

// The books (built once per process and copied) and the folders of a run
// under `folder`, which is emptied first; the environment of this process
// points at them. Throws on failure.
TSampleRoad PrepareSampleRoad(const std::filesystem::path& folder);

// Start-up, logon and dataset `n` chosen, the data page left, with the
// shell created by the caller on the road's environment. The name of the
// first step that failed, empty when all passed.
std::string WalkToEquityPage(app::TRendoShell& shell, const TSampleRoad& road, std::size_t n,
                             const std::filesystem::path& executable);

// The calculation page left as it opens on the dataset: its whole period
// through the shell's period rules, the dataset's tax treatment.
app::TSummaryChoices CalculationChoices(app::TRendoShell& shell);

}  // namespace rendo::tools

#pragma once
// The equity-statement assignments as they travel between a file and the
// dataset's settings: only what the statement reads from them, and never
// a file of any size.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace rendo::corptax {

class THojinZeiKabunusiSihonHendouKeisansyo;

// The largest assignments file taken. A full set is one line per equity
// group and change reason of a dataset (a few hundred lines of under a
// hundred bytes: tens of kilobytes); a megabyte leaves that room tenfold
// and keeps anything that is not an assignments file out of the dataset,
// where every later export would read it whole again.
inline constexpr std::uintmax_t kMaxAssignmentsFileBytes = 1024 * 1024;

// A file above kMaxAssignmentsFileBytes; what() is the system's message.
class EAssignmentsFileTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws EAssignmentsFileTooLarge when `file` is larger than the limit (its
// size is read from the file system; the file is not opened). A missing
// file passes.
void CheckAssignmentsFileSize(const std::filesystem::path& file);

// The text to store for the assignments file `file`: its section
// "HJ_株主資本等変動計算書" with "SakuseiKubun" and the "HJ21_Kamoku_" and
// "HJ21_Jiyuu_" keys whose value is one of the target names; with
// `statement` (its lists loaded), only the keys of its entries. Every other
// section, key and line is left out. Lines end with CR LF. A missing file,
// or one with nothing to keep, gives an empty text. Throws platform::EIniFileError when the file cannot
// be read.
std::string KnownAssignmentsText(const std::filesystem::path& file,
                                 const THojinZeiKabunusiSihonHendouKeisansyo* statement);

}  // namespace rendo::corptax

#pragma once
// Which data-list row describes a dataset folder.

#include <cstdint>
#include <string>
#include <string_view>

namespace rendo::db {
class TDM;
}

namespace rendo::datasel {

// The REC and ROWNO texts of a dataset folder: the two segments after the
// first segment that is "DATA" or "CB_DATA" in any case ("" when missing).
// Segments are separated by '/' or '\'.
struct TDataPathKeyText {
    std::string RecText;
    std::string RowNoText;
};
TDataPathKeyText SplitLocalDataPath(std::string_view path);

// The data-list row of a folder: REC and ROWNO (0 for a top-level entry).
struct TDataListKey {
    std::int32_t REC = 0;
    std::int32_t ROWNO = 0;
};

// The REC of the current group's DATALIST row registered under `folder`
// (compared with ASCII letters upper-cased; the last such row), 0 when none,
// read in the system database's transaction. Throws db::fb::EIBError.
std::int32_t RegisteredRec(db::TDM& dm, std::string_view folder);

// Blank folder: (0, 0). Stand-alone kind: the numbers of the folder's
// segments (SplitLocalDataPath; a segment that is not a number gives 0).
// Server kinds: the REC of the current group's DATALIST row registered
// under that folder (compared with ASCII letters upper-cased; the last such
// row), ROWNO 0, read in the system database's transaction.
// Database errors are swallowed (the result is what was read until then);
// never throws apart from std::bad_alloc.
TDataListKey FindDataListKey(db::TDM& dm, std::string_view folder);

}  // namespace rendo::datasel

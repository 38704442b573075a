#pragma once
// The checks the data selection dialog makes on the folder of the chosen
// row before it hands the folder to its caller: the dataset's state in its
// information file (a busy state is told in the list message box) and the
// database file itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datasel/DataInfomation.h"

namespace rendo::db {
class TDM;
}

namespace rendo::datasel {

// The lines of the state box: the folder, the operator the state belongs to
// (number without the group; with `blankNoOperator` a number of 0 or below
// shows nothing) and the operator's name.
std::vector<std::string> StateBoxLines(std::string_view folder, const TDataInfomationRec& info, bool blankNoOperator);

// The state of the dataset in `folder`: 0 without a database file (told as
// a warning with `fileMessage`; without it 1, the caller's own file test
// then finds no data), else STATUS of its information. A state that is
// neither 0, 10 nor acceptable (1; in the server kinds also 2) is told in
// the list message box when `stateBox` is set, for state 2 with the hint to
// clear it in the details dialog. With `stateBox`, stand-alone, an "in use"
// that a run of this program on this computer left behind (its process
// gone) is cleared instead (datasel/LeftState.h, with a notice) and counts
// as 1; a refused clear has told why and the state is returned. Throws what
// reading the information throws (platform::EIniFileError).
std::int32_t CheckDataState(db::TDM& dm, std::string_view folder, bool fileMessage, bool stateBox);

enum class TFolderCheck : std::uint8_t { Accepted, NoData, Rejected, Blank, Damaged };

// The folder of a chosen row: blank after trimming → Blank; stand-alone
// state 1, client/server and terminal kinds states 1 and 2 are acceptable,
// and then the folder must hold the database file (stand-alone: NoData
// without it; server kinds: told, Rejected). Not acceptable: Damaged when
// the damage check ran during the check and found damage, else Rejected.
// An exception while checking runs the damage check (TDM::CheckDataDamage,
// under the installation's setting, not forced): sound or not checked →
// Rejected, damaged → Damaged. Any other connection kind is told and Rejected.
// Never throws apart from std::bad_alloc.
TFolderCheck CheckDataFolder(db::TDM& dm, std::string_view folder);

}  // namespace rendo::datasel

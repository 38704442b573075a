#pragma once
// The state check the data selection makes before it hands a dataset
// folder to the wizard: the folder must hold a dataset, and its information
// file must not say that it is busy (in use by another operator, locked,
// being saved, damaged ...).
//
// A state left behind by an abnormal end (the program killed, the power
// lost) is cleared as the details dialog clears it, on the same rights:
// by the operator it belongs to, or by one with the right to every
// dataset. It is cleared without being asked only when it is provably
// left behind: set by a run of this program on this computer whose process
// has ended. Any other state is cleared only when the operator asks for it.
// In both cases the database file must open here first: the engine opens
// a file for one process at a time, so nobody else has it open then.

#include <string_view>

namespace rendo::db {
class TDM;
}

namespace rendo::app {

struct TStateClearing {
    bool Requested = false;      // the operator asked to clear a state left behind
    std::string_view InUseHint;  // what the "in use" refusal tells the operator to do
};

// True when the dataset in `folder` may be opened: its database file exists
// (asked of the server in the server kinds) and, stand-alone, its state is
// normal (1), or was a state left behind and has been cleared (with a
// notice); client/server, its state is normal or in use (several users may
// open a dataset on a server). A refusal is
// shown: a folder without a dataset as a warning, a busy dataset with the
// state's name, the folder and the operator the state belongs to.
// Throws only std::bad_alloc.
bool CheckDatasetState(db::TDM& dm, std::string_view host, std::string_view folder, const TStateClearing& clearing);

}  // namespace rendo::app

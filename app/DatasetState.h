#pragma once
// The state check the data selection makes before it hands a dataset
// folder to the wizard: the folder must hold a dataset, and its information
// file must not say that it is busy (in use by another operator, locked,
// being saved, damaged ...).

#include <string_view>

namespace rendo::db {
class TDM;
}

namespace rendo::app {

// True when the dataset in `folder` may be opened: its database file exists
// (asked of the server in the server kinds) and its state is normal (1), or,
// in the server kinds, in use (several users may open a dataset on a
// server). A
// refusal is shown: a folder without a dataset as a warning, a busy dataset
// with the state's name, the folder and the operator the state belongs to.
// Throws only std::bad_alloc.
bool CheckDatasetState(db::TDM& dm, std::string_view host, std::string_view folder);

}  // namespace rendo::app

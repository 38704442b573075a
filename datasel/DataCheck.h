#pragma once
// The damage check of a dataset that the data module runs through
// db::DataCheckHook: the engine's validation of the database file, and for
// a damaged one the marks in the data list and in the information file.

#include <string>

namespace rendo::db {
class TDM;
}

namespace rendo::datasel {

// Validates the dataset file in `folder` (db::TDM::ValidateAccDat): over TCP
// on `host` in the client/server kinds unless the host is empty or
// "127.0.0.1", otherwise by the engine in this process. A damaged dataset
// sets the damaged-data flag, is told to the user (error, OK) unless
// `silent`, gets DATA_STATUS 1 in its data-list entry (or member) and
// status 10 in its information file (stand-alone kind). Failures of the
// marking are logged, never shown: the user has been told already.
// Returns 1 sound, 0 damaged. Never throws apart from std::bad_alloc.
int DataCheck(db::TDM& dm, const std::string& host, const std::string& folder, bool silent);

// The damaged-data flag: set by the last check that found damage, reset by
// the start of every check. Storing a shared dataset back refuses while it
// is set.
bool DamagedDataFlag() noexcept;
void ResetDamagedDataFlag() noexcept;

}  // namespace rendo::datasel

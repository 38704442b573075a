#pragma once
// A state that an abnormal end left in a dataset's information file (the
// program killed, the power lost), set back to normal as the details
// dialog's "clear the state" sets it, on the same rights: by the operator
// the state belongs to, or by one with the right to every dataset. The
// database file must open here first: the engine opens a file for one
// process at a time, so nobody else has it open then.

#include <cstdint>
#include <string>
#include <string_view>

#include "datasel/DataInfomation.h"

namespace rendo::db {
class TDM;
}

namespace rendo::datasel {

// The states an abnormal end can leave behind: in use, locked, and the
// states of the product's own long operations (saving ... creating). A
// damaged dataset stays marked until it is mended.
bool IsClearableState(std::int32_t status) noexcept;

// The state box's detail: the heading, the folder, the operator the state
// belongs to and the operator's name (StateBoxLines), "\r"-joined.
std::string StateBoxDetail(std::string_view folder, const TDataInfomationRec& rec);

// Clears the state `rec` read from `folder`'s information file. Shown: a
// notice with the state box when cleared (information), the reason when
// not (error): the state is another operator's, or the file is open
// elsewhere, or the information file cannot be written. True when
// cleared. Throws only std::bad_alloc.
bool ClearLeftState(db::TDM& dm, std::string_view host, std::string_view folder, const TDataInfomationRec& rec);

}  // namespace rendo::datasel

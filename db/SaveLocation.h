#pragma once
// Guards against saving into the root of the system drive. Where the
// operating system keeps ordinary users out of that root (user account
// control), the user is asked whether to save into the documents folder
// instead. There is no such control here, so UacEnabled() is false and the
// guards pass every folder unchanged; the rule itself is kept, in
// IsProtectedSaveFolder, so that the folder dialog of the wizard and these
// guards decide alike wherever the control exists.

#include <optional>
#include <string>
#include <string_view>

namespace rendo::db {

// Whether user account control is on. False on this platform unless a test
// has switched it on with OverrideUacEnabled.
bool UacEnabled() noexcept;
// Makes UacEnabled() answer `value`; std::nullopt returns to the platform's
// answer.
void OverrideUacEnabled(std::optional<bool> value) noexcept;

// The system drive's root, "/".
std::string SystemDriveRoot();

// True when saving into `folder` needs the question: user account control is
// on and the folder is the system drive's root.
bool IsProtectedSaveFolder(std::string_view folder);

// Asks, for a protected folder, "この場所に保存するアクセス許可がありません。..."
// (warning, Yes/No) through Messages(): Yes replaces `folder` by the
// documents folder and gives true, No gives false. Any other folder gives
// true and stays as it is.
// Throws platform::EPlatformError when the documents folder is needed and
// cannot be determined.
bool CheckSaveFolder(std::string& folder);

// The same for the folder of `file`; on Yes the file keeps its name and
// moves into the documents folder.
// Throws as CheckSaveFolder.
bool CheckSaveFile(std::string& file);

}  // namespace rendo::db

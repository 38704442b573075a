#pragma once
// The procedure hooks the shell installs into the framework at start-up and
// clears at the end. The damage check (db::DataCheckHook) is installed with
// the data list's links (datasel/DataInfoLink.h); the process launcher and
// its registry come with the window.

#include <functional>
#include <string>

namespace rendo::app {

// (command, argument) → result: asks the shell about other open processes
// and its menu window. Empty until the shell installs its answer.
using TProcessQueryHook = std::function<int(int command, const std::string& argument)>;
TProcessQueryHook& ProcessQueryHook();

// The shell's answer: always 0, since this program opens no other
// processes and has no menu window.
int ShellProcessQuery(int command, const std::string& argument) noexcept;

}  // namespace rendo::app

#pragma once
// The procedure hooks the shell installs into the framework at start-up and
// clears at the end. The damage check (db::DataCheckHook) is installed with
// the data list's links (datasel/DataInfoLink.h); the process launcher and
// its registry live here, the processes themselves come with the windows.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rendo::exp {
class TComDataExport;
}

namespace rendo::app {

// (command, argument) → result: asks the shell about other open processes
// and its menu window. Empty until the shell installs its answer.
using TProcessQueryHook = std::function<int(int command, const std::string& argument)>;
TProcessQueryHook& ProcessQueryHook();

// The shell's answer: always 0, since this program opens no other
// processes and has no menu window.
int ShellProcessQuery(int command, const std::string& argument) noexcept;

// A process the shell can launch by name: first its parameters (one
// "key=value" per entry), then the run; the result is the process's own
// (the data selection: 1 when the user confirmed a dataset).
class IProcess {
public:
    virtual ~IProcess() = default;
    virtual int RunProcess(bool modal) = 0;
    virtual void SetProcessParams(const std::vector<std::string>& params) = 0;
};
using TProcessFactory = std::function<std::unique_ptr<IProcess>()>;

// The data selection dialog's registered name.
inline constexpr std::string_view kDataSelectionProcess = "NvDataSenkaku";

// The process registry: units register their processes by name. A name
// already registered keeps its first factory (false). Unregistering removes
// the name (false when it was not there).
bool RegisterProcess(const std::string& name, TProcessFactory factory);
bool UnregisterProcess(const std::string& name);

// (process name, modal: 1 modal, parameters: "key=value" lines joined by
// "\r") → result. Empty until the shell installs its launcher.
using TProcessLaunchHook = std::function<int(const std::string& name, int modal, const std::string& parameters)>;
TProcessLaunchHook& ProcessLaunchHook();

// The shell's launcher: -1 for an empty name, while another launch runs,
// and for a name no process is registered under (the error is shown:
// the process interface is missing); otherwise the parameters with
// "FormStyle=2" (modal) or "FormStyle=0" appended go to the process, and
// its result is returned. Throws what the process throws.
int ShellProcessLaunch(const std::string& name, int modal, const std::string& parameters);

// The parameter text of the data selection by the export's selection mode
// (which data types it lists and the major data version it requires).
std::string DataSelectionParameters(const exp::TComDataExport& exporter);

// The lines of a "\r"-joined parameter text (a CR LF counts as one break).
std::vector<std::string> ParameterLines(const std::string& text);

}  // namespace rendo::app

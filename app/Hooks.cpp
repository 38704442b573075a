/*
 * Keeps the hooks and the table of named processes as statics inside functions, and launches a
 * process by name from that table. A launch finds the factory, builds the process, splits the
 * parameter text into lines for it and only then runs it. DataSelectionParameters builds text in
 * the same "\r"-joined form that ParameterLines takes apart.
 */
#include "app/Hooks.h"

#include <map>

#include "app/AppMessages.h"
#include "db/MessageService.h"
#include "export/ComDataExp.h"

namespace rendo::app {

TProcessQueryHook& ProcessQueryHook() {
    static TProcessQueryHook hook;
    return hook;
}

int ShellProcessQuery(int, const std::string&) noexcept { return 0; }

namespace {

std::map<std::string, TProcessFactory>& Registry() {
    // Built on first use, so a unit may register a process during static initialization, in
    // whatever order the units start.
    static std::map<std::string, TProcessFactory> registry;
    return registry;
}

}  // namespace

// The lines of a "\r"-joined parameter text (a CR LF counts as one break).
std::vector<std::string> ParameterLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    // Text after the last break counts only when there is some: "a\r" gives one line, while
    // "a\r\rb" gives three, the middle one empty.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

bool RegisterProcess(const std::string& name, TProcessFactory factory) {
    return Registry().emplace(name, std::move(factory)).second;
}

bool UnregisterProcess(const std::string& name) { return Registry().erase(name) > 0; }

TProcessLaunchHook& ProcessLaunchHook() {
    static TProcessLaunchHook hook;
    return hook;
}

int ShellProcessLaunch(const std::string& name, int modal, const std::string& parameters) {
    static bool launching = false;
    if (name.empty() || launching) return -1;
    launching = true;
    // Declared after the refusal above, so a nested launch that is turned away leaves the outer
    // launch's flag set; an exception from the process still clears it.
    struct TReset {
        ~TReset() { launching = false; }
    } reset;
    const auto found = Registry().find(name);
    // A name registered with an empty factory, or whose factory gives null, ends in the same error
    // as an unknown name.
    std::unique_ptr<IProcess> process = found != Registry().end() && found->second ? found->second() : nullptr;
    if (!process) {
        db::Messages().Show(msg::kNoProcessInterface, db::MsgIcon::Error, db::MsgButtons::Ok);
        return -1;
    }
    std::vector<std::string> params = ParameterLines(parameters);
    params.push_back("FormStyle=" + std::to_string(modal == 1 ? 2 : 0));
    process->SetProcessParams(params);
    return process->RunProcess(modal == 1);
}

std::string DataSelectionParameters(const exp::TComDataExport& exporter) {
    std::string text = "SyoriType=3\rJyokenSet=1\r";
    if (exporter.SelectMode == 1) text += "DataType=-13\rCodeType=0\r";
    if (exporter.SelectMode == 2) text += "DataType=2\rCodeType=0\r";
    text += "DataVerMajor=" + exporter.DataVerMajor;
    return text;
}

}  // namespace rendo::app

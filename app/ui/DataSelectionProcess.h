#pragma once
// The data selection dialog as the wizard launches it: the process
// "NvDataSenkaku" (processing type 3, selection for another program) on the
// shell's data module.

#include <functional>
#include <string>
#include <vector>

#include "app/Hooks.h"
#include "datasel/DataSentakuRules.h"

namespace rendo::db {
class TDM;
}

namespace rendo::ui {

// The process "NvDataSenkaku": the dialog on the data module `dataModule`
// gives (nullptr: the form cannot be initialised).
class TDataSentakuProcess final : public app::IProcess {
public:
    explicit TDataSentakuProcess(std::function<db::TDM*()> dataModule);
    // Modal: refused (-1, told) while another process is open or the form
    // cannot be made; otherwise 1 after a choice, 2 when cancelled. Not
    // modal: the dialog shown and 1.
    int RunProcess(bool modal) override;
    // Throws std::out_of_range for a processing type above 5.
    void SetProcessParams(const std::vector<std::string>& params) override;

private:
    std::function<db::TDM*()> dataModule_;
    datasel::TDataSentakuParams params_;
};

// Enters the process under "NvDataSenkaku" (false when the name was taken).
bool RegisterDataSentakuProcess(std::function<db::TDM*()> dataModule);

}  // namespace rendo::ui

/*
 * Winds the wizard up after a termination signal. The dataset's state is reset first, then the
 * reason goes to stderr, then the caller is told; an exception skips the steps still to come but
 * leaves the returned status the same.
 */
#include "app/ui/WizardTermination.h"

#include <cstdio>
#include <string>

#include "app/AppMessages.h"
#include "app/Shell.h"
#include "app/TextFormat.h"
#include "datasel/StateOwner.h"
#include "platform/OsCalls.h"

namespace rendo::ui {

int EndWizardOnSignal(int signal, const std::function<void(std::int32_t)>& tellCaller) noexcept {
    try {
        const bool reset = datasel::ResetMarkedStateAndHold();
        std::string text = app::FillFields(app::msg::kWizardInterrupted, {platform::SignalName(signal)});
        if (reset) text += std::string(" ") + std::string(app::msg::kInterruptedStateReset);
        std::fprintf(stderr, "rendo: %s\n", text.c_str());
        std::fflush(stderr);
        if (tellCaller) tellCaller(app::kResultFailed);
    } catch (...) {
        // Ends with its status all the same.
    }
    return app::kResultFailed;
}

}  // namespace rendo::ui

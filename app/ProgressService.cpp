/*
 * Keeps a progress notice on one terminal line, or shows none at all.
 */
#include "app/ProgressService.h"

namespace rendo::app {
namespace {

class TSilentProgress final : public IProgressService {
public:
    void Show(std::string_view, std::string_view) noexcept override {}
    void Hide() noexcept override {}
};

}  // namespace

void TTerminalProgress::Show(std::string_view, std::string_view text) noexcept {
    // The precision bounds the text, since a string_view need not end in a null; without a newline
    // the line needs the flush.
    std::fprintf(out_, "\r\033[K%.*s", static_cast<int>(text.size()), text.data());
    std::fflush(out_);
    shown_ = true;
}

void TTerminalProgress::Hide() noexcept {
    // Without a notice no control sequence reaches the stream.
    if (!shown_) return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    shown_ = false;
}

IProgressService& SilentProgress() noexcept {
    static TSilentProgress silent;
    return silent;
}

}  // namespace rendo::app

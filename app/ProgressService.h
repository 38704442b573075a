#pragma once
// The progress notice the wizard shows while it connects to a dataset and
// while it writes the file (a modeless dialog with a caption, a text and an
// animation). The window implements it with its dialog, rendo-export with a
// line on a terminal, the tests with nothing.

#include <cstdio>
#include <string_view>

namespace rendo::app {

class IProgressService {
public:
    virtual ~IProgressService() = default;
    // Shows the notice (or replaces the one shown). Never throws.
    virtual void Show(std::string_view caption, std::string_view text) noexcept = 0;
    // Hides it; nothing when none is shown. Never throws.
    virtual void Hide() noexcept = 0;
};

// A service that shows nothing.
IProgressService& SilentProgress() noexcept;

// The notice as one line on a terminal (rendo-export's, on stderr): each
// text replaces the line shown, which is cleared first so that nothing of a
// longer text before stays; Hide clears it for the next line written.
class TTerminalProgress final : public IProgressService {
public:
    explicit TTerminalProgress(std::FILE* out) noexcept : out_(out) {}
    void Show(std::string_view caption, std::string_view text) noexcept override;
    void Hide() noexcept override;

private:
    std::FILE* out_;
    bool shown_ = false;
};

// Shows a notice for the life of the object and hides it however the scope
// is left.
class TProgressScope {
public:
    TProgressScope(IProgressService& service, std::string_view caption, std::string_view text) noexcept
        : service_(service) {
        service_.Show(caption, text);
    }
    ~TProgressScope() { service_.Hide(); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

private:
    IProgressService& service_;
};

}  // namespace rendo::app

/*
 * Supplies one shared progress service whose calls do nothing, for callers that must pass a
 * service but show no notice.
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

IProgressService& SilentProgress() noexcept {
    static TSilentProgress silent;
    return silent;
}

}  // namespace rendo::app

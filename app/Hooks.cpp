#include "app/Hooks.h"

namespace rendo::app {

TProcessQueryHook& ProcessQueryHook() {
    static TProcessQueryHook hook;
    return hook;
}

int ShellProcessQuery(int, const std::string&) noexcept { return 0; }

}  // namespace rendo::app

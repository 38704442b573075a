#include "app/InstanceGuard.h"

#include <exception>

#include "app/AppMessages.h"
#include "db/MessageService.h"

namespace rendo::app {

std::optional<platform::TInstanceLock> AcquireInstanceGuard() {
    try {
        if (platform::TInstanceLock::IsHeldByOther(kAccountingLock)) {
            db::Messages().Show(msg::kAccountingRunning, db::MsgIcon::Information, db::MsgButtons::Ok);
            return std::nullopt;
        }
        if (platform::TInstanceLock::IsHeldByOther(kAccountingToolsLock)) {
            db::Messages().Show(msg::kAccountingToolsRunning, db::MsgIcon::Information, db::MsgButtons::Ok);
            return std::nullopt;
        }
        // Taking the lock is the test: checking first and taking afterwards
        // would let two copies started together both pass.
        std::optional<platform::TInstanceLock> own = platform::TInstanceLock::TryAcquire(kOwnLock);
        if (!own) db::Messages().Show(msg::kAlreadyRunning, db::MsgIcon::Information, db::MsgButtons::Ok);
        return own;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // A lock that cannot be checked may be held: starting anyway could
        // run beside the accounting product.
        db::Messages().Show(msg::kStartInfoFailed, db::MsgIcon::Error, db::MsgButtons::Ok, e.what());
        return std::nullopt;
    }
}

}  // namespace rendo::app

/*
 * Makes the data selection dialog available as a registered process. The registered factory builds
 * a process around a data module getter; parameters are parsed into it first, and running it then
 * builds the dialog from both.
 */
#include "app/ui/DataSelectionProcess.h"

#include <QApplication>
#include <memory>

#include "datasel/DataselMessages.h"
#include "datasel/ui/DataSentakuBox.h"
#include "db/DataModule.h"
#include "db/MessageService.h"
#include "db/SystemDef.h"

namespace rendo::ui {

TDataSentakuProcess::TDataSentakuProcess(std::function<db::TDM*()> dataModule) : dataModule_(std::move(dataModule)) {}

void TDataSentakuProcess::SetProcessParams(const std::vector<std::string>& params) {
    params_ = datasel::ParseSentakuParams(params);
}

// Override cursors stack, so the loop pops until none is left; a single restore could leave an
// hourglass over the dialog.
int TDataSentakuProcess::RunProcess(bool modal) {
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
    // Fetched at each run, not at registration, so the module may be created in between.
    db::TDM* dm = dataModule_ ? dataModule_() : nullptr;
    if (modal) {
        const app::TProcessQueryHook& query = app::ProcessQueryHook();
        // With no hook installed the check is skipped and the dialog opens.
        if (query && query(10, "") > 0) {
            db::Messages().Show(datasel::msg::kOtherProcessOpen, db::MsgIcon::Warning, db::MsgButtons::Yes);
            return -1;
        }
    }
    const std::string_view caption =
        db::ConnectKind() == db::kConnectClientServer ? datasel::kSentakuCaptionServer : datasel::kSentakuCaption;
    if (dm == nullptr) {
        db::Messages().Show(std::string(caption) + std::string(datasel::msg::kFormInitFailed), db::MsgIcon::Error,
                            db::MsgButtons::Yes);
        return -1;
    }
    auto box = std::make_unique<datasel::ui::TDataSentakuBox>(*dm, params_, QApplication::activeWindow());
    box->Prepare(datasel::ui::ListObjectSource(*dm));
    if (!modal) {
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Ownership passes to Qt, which deletes the box on close; kept in the unique_ptr, it would
        // be destroyed on return.
        box.release()->show();
        return 1;
    }
    return box->exec() == QDialog::Accepted ? 1 : 2;
}

bool RegisterDataSentakuProcess(std::function<db::TDM*()> dataModule) {
    return app::RegisterProcess(std::string(app::kDataSelectionProcess),
                                [dataModule] { return std::make_unique<TDataSentakuProcess>(dataModule); });
}

}  // namespace rendo::ui

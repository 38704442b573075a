/*
 * Puts a progress dialog and a wait cursor up and takes them down together. Show may run again
 * while the dialog is up: it changes the caption and the text and keeps the one cursor object
 * until Hide.
 */
#include "app/ui/QtProgressService.h"

#include "app/ui/BusyCursor.h"
#include "controls/ui/QtText.h"

#include <QString>
#include <QWidget>
#include <cstdio>
#include <exception>

namespace rendo::ui {
namespace {}  // namespace

TQtProgressService::TQtProgressService(QWidget* owner) : owner_(owner) { dialog_.SetCancelBtnShow(false); }

// Defined here because the header only declares TBusyCursor, and unique_ptr needs the complete
// type to delete it.
TQtProgressService::~TQtProgressService() = default;

void TQtProgressService::Show(std::string_view caption, std::string_view text) noexcept {
    try {
        if (!busy_) busy_ = std::make_unique<TBusyCursor>();
        dialog_.SetCaption(controls::FromUtf8(caption));
        dialog_.SetInfoLabel(controls::FromUtf8(text));
        dialog_.ShowProgress(owner_.data());
    } catch (const std::exception& e) {
        // A notice that cannot be shown must not stop the work it announces.
        std::fprintf(stderr, "rendo: the progress window could not be shown: %s\n", e.what());
    }
}

void TQtProgressService::Hide() noexcept {
    // The cursor goes first, outside the try, so it is given back even when closing the dialog
    // throws.
    busy_.reset();
    try {
        dialog_.HideProgress();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rendo: the progress window could not be closed: %s\n", e.what());
    }
}

}  // namespace rendo::ui

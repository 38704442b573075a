/*
 * Shows a small progress window with an animation, a text and, if wanted, a Cancel button while
 * the caller works on the same thread. ShowProgress builds the window and disables the owner's
 * window; HideProgress undoes both, and form_ is set just between the two. A caption or text given
 * earlier is stored for the next showing. The window lives on the events processed here, which
 * SetInfoLabel does at each call, so long work should call it regularly. Cancel stops nothing by
 * itself: it sets a flag and emits a signal.
 */
#include "controls/ui/TxAnimeProgressDialog.h"
#include "controls/ui/Dpi.h"
#include "controls/ui/Placement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

// The resources of a static library are registered by hand.
static void InitControlsResources() { Q_INIT_RESOURCE(rendo_controls); }

namespace rendo::controls {
namespace {

// The window is 380 x 100 at 96 dpi (the product line's 9 pt, 12 pixels),
// scaled to the owner's screen as every window is.
constexpr int kWidth = 380;
constexpr int kHeight = 100;
constexpr int kAnimeSize = 32;
constexpr int kMarginLeft = 20;
constexpr int kMarginTop = 16;
constexpr int kMargin = 11;

}  // namespace

TxAnimeProgressDialog::TxAnimeProgressDialog(QObject* parent)
    : QObject(parent), animeFile_(QString::fromUtf8(kProgressAnimation)) {
    InitControlsResources();
}

// Destroying the object while the window is up also enables the owner again, which would otherwise
// stay disabled.
TxAnimeProgressDialog::~TxAnimeProgressDialog() { HideProgress(); }

void TxAnimeProgressDialog::SetCaption(const QString& value) {
    caption_ = value;
    if (form_) form_->setWindowTitle(value);
}

void TxAnimeProgressDialog::SetInfoLabel(const QString& value) {
    info_ = value;
    if (!form_) return;
    label_->setText(value);
    FitText();
    form_->repaint();
    // Comes last because a handler run in here, such as one for Cancel, may call HideProgress and
    // leave form_ and label_ null.
    Pump();
}

bool TxAnimeProgressDialog::AnimeActive() const { return movie_ != nullptr && movie_->state() == QMovie::Running; }

void TxAnimeProgressDialog::SetAnimeActive(bool value) {
    if (movie_ == nullptr) return;
    if (value) {
        if (movie_->state() == QMovie::Paused) {
            movie_->setPaused(false);
        } else {
            movie_->start();
        }
    } else if (movie_->state() == QMovie::Running) {
        // Paused, not stopped, so that switching on again continues from the same frame.
        movie_->setPaused(true);
    }
}

void TxAnimeProgressDialog::SetAnimeRunning(bool value) {
    if (!form_) return;
    SetAnimeActive(value);
    form_->repaint();
}

void TxAnimeProgressDialog::FitText() {
    // Never smaller than its base size, wider when the text needs it.
    // The nested layouts keep their sizes until told that the text changed.
    for (QLayout* layout : form_->findChildren<QLayout*>()) layout->invalidate();
    // The larger of each side counts: a layout minimum of 450 x 80 over a base of 380 x 100 gives
    // 450 x 100. Set anew for each text, so a shorter one lets the window shrink again.
    form_->setMinimumSize(form_->layout()->minimumSize().expandedTo(baseSize_));
    form_->adjustSize();
}

void TxAnimeProgressDialog::Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TxAnimeProgressDialog::ShowProgress(QWidget* owner) {
    // A second call while the window is up refreshes caption and text only; the owner passed is
    // ignored and cancelled_ keeps its value.
    if (form_) {
        form_->setWindowTitle(caption_);
        SetInfoLabel(info_);
        return;
    }
    QWidget* ownerWindow = owner != nullptr ? owner->window() : nullptr;
    cancelled_ = false;

    // A window of its own, not a child of the owner: the owner is disabled
    // while this one must still take the Cancel click.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // Without an owner there is no transient parent to keep this window above the others.
    if (ownerWindow == nullptr) flags |= Qt::WindowStaysOnTopHint;
    form_ = std::make_unique<QDialog>(nullptr, flags);
    form_->setObjectName(QStringLiteral("xProgressForm"));
    form_->setWindowTitle(caption_);
    form_->setModal(false);
    if (ownerWindow != nullptr) form_->setFont(ownerWindow->font());

    const double scale = DpiScale(ownerWindow);
    baseSize_ = QSize(Scaled(kWidth, scale), Scaled(kHeight, scale));

    anime_ = new QLabel(form_.get());
    anime_->setObjectName(QStringLiteral("Animate"));
    anime_->setFixedSize(kAnimeSize, kAnimeSize);
    anime_->setAlignment(Qt::AlignCenter);
    if (!animeFile_.isEmpty()) {
        movie_ = new QMovie(animeFile_, QByteArray(), anime_);
        if (movie_->isValid()) {
            anime_->setMovie(movie_);
        } else {
            // An unreadable animation leaves movie_ null, which the other methods take as nothing
            // to play; the empty label keeps its place.
            delete movie_;
            movie_ = nullptr;
        }
    }
    label_ = new QLabel(info_, form_.get());
    label_->setObjectName(QStringLiteral("InfoLabel"));

    QBoxLayout* content = labelPosition_ == TxLabelPosition::xlpRight ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                                      : static_cast<QBoxLayout*>(new QVBoxLayout);
    content->setSpacing(kMargin);
    content->addWidget(anime_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    content->addWidget(label_, 1, Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(form_.get());
    layout->setContentsMargins(kMarginLeft, kMarginTop, kMarginLeft, kMargin);
    if (cancelBtnShow_) {
        layout->addLayout(content);
        layout->addStretch(1);
        auto* cancel = new QPushButton(QString::fromUtf8(kProgressCancelCap), form_.get());
        cancel->setObjectName(QStringLiteral("CancelBtn"));
        cancel->setDefault(true);
        connect(cancel, &QPushButton::clicked, this, [this] {
            // Set before the signal, so it is already true while the slots run; the window stays
            // until HideProgress.
            cancelled_ = true;
            emit cancelClicked();
        });
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(cancel);
        layout->addLayout(row);
    } else {
        // Without a button the animation and the text sit in the middle.
        layout->setContentsMargins(kMarginLeft, kMargin, kMarginLeft, kMargin);
        layout->addStretch(1);
        layout->addLayout(content);
        layout->addStretch(1);
    }
    FitText();

    if (ownerWindow != nullptr) {
        // Forces the native window into being: until then windowHandle() is null and the transient
        // parent could not be set.
        form_->winId();
        if (QWindow* handle = form_->windowHandle(); handle != nullptr) {
            handle->setTransientParent(ownerWindow->windowHandle());
        }
        CentreOver(*form_, *ownerWindow);
        ownerWindow->setEnabled(false);
        owner_ = ownerWindow;
    } else {
        CentreOnScreen(*form_, QGuiApplication::primaryScreen());
    }
    if (movie_ != nullptr) movie_->start();
    form_->show();
    form_->repaint();
    // Let the window appear before the work starts.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void TxAnimeProgressDialog::HideProgress() {
    if (!form_) return;
    if (owner_) owner_->setEnabled(true);
    owner_.clear();
    // These three belong to the form through their Qt parents, so they are only forgotten here and
    // freed by the reset below.
    movie_ = nullptr;
    label_ = nullptr;
    anime_ = nullptr;
    form_.reset();
}

}  // namespace rendo::controls

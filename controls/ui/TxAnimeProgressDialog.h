#pragma once
// The progress window of long steps: a small modeless window with an
// animation and one line of text (optionally a Cancel button), centred over
// its owner, whose window is disabled while it shows. The work runs on the
// user-interface thread: every text change repaints the window and lets the
// event loop run, so the animation keeps moving between the steps.

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>

class QDialog;
class QLabel;
class QMovie;
class QPushButton;
class QWidget;

namespace rendo::controls {

// The animation shipped with rendo (a sheet being filled with rows).
inline constexpr const char* kProgressAnimation = ":/rendo/controls/progress.gif";
inline constexpr const char* kProgressCancelCap = "キャンセル";

enum class TxLabelPosition { xlpRight, xlpBottom };

class TxAnimeProgressDialog : public QObject {
    Q_OBJECT

public:
    explicit TxAnimeProgressDialog(QObject* parent = nullptr);
    ~TxAnimeProgressDialog() override;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);
    QString InfoLabel() const { return info_; }
    // While shown, the new text is painted at once.
    void SetInfoLabel(const QString& value);
    TxLabelPosition LabelPosition() const { return labelPosition_; }
    void SetLabelPosition(TxLabelPosition value) { labelPosition_ = value; }
    // The animation: a GIF file or resource; empty or unreadable, the window
    // shows only its text.
    QString AnimeFile() const { return animeFile_; }
    void SetAnimeFile(const QString& value) { animeFile_ = value; }
    bool CancelBtnShow() const { return cancelBtnShow_; }
    void SetCancelBtnShow(bool value) { cancelBtnShow_ = value; }
    // Whether the animation plays.
    bool AnimeActive() const;
    void SetAnimeActive(bool value);

    // Shows the window over `owner` (nullptr: on top, centred on the screen)
    // and disables the owner's window. Shown already: only the texts change.
    void ShowProgress(QWidget* owner);
    // Closes the window and enables the owner again; nothing when hidden.
    void HideProgress();
    // Starts or stops the animation of the window shown.
    void SetAnimeRunning(bool value);

    bool Showing() const { return form_ != nullptr; }
    // The window while it is shown, else nullptr.
    QDialog* Handle() const { return form_.get(); }
    // True once Cancel was pressed since the window was shown.
    bool Cancelled() const { return cancelled_; }

signals:
    void cancelClicked();

private:
    void Pump();
    void FitText();

    QString caption_;
    QString info_;
    QString animeFile_;
    TxLabelPosition labelPosition_ = TxLabelPosition::xlpRight;
    bool cancelBtnShow_ = true;
    bool cancelled_ = false;
    std::unique_ptr<QDialog> form_;
    QLabel* label_ = nullptr;
    QLabel* anime_ = nullptr;
    QMovie* movie_ = nullptr;
    QPointer<QWidget> owner_;
    QSize baseSize_;
};

}  // namespace rendo::controls

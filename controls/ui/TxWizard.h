#pragma once
// The wizard notebook: a header band (the page's title in bold and one line
// of explanation), the pages, and the button row Back / Next / Cancel on the
// right. Next asks the form before a page is left (it may refuse), moves to
// the next page, and on the last page reads "完了(&F)" and reports the
// finish instead of moving. Back moves without asking. Cancel and Esc ask
// the cancel question through the message service. The navigation itself
// is TWizardSteps's.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "controls/WizardSteps.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace rendo::controls {

// The buttons' captions of the product line.
inline constexpr const char* kNextButtonCap = "次へ(&N) >";
inline constexpr const char* kNextButtonFinCap = "完了(&F)";
inline constexpr const char* kBackButtonCap = "< 戻る(&B)";
inline constexpr const char* kCancelButtonCap = "ｷｬﾝｾﾙ";

class TxWizard : public QWidget {
    Q_OBJECT

public:
    explicit TxWizard(QWidget* parent = nullptr);

    // Adds a page at the end, named by `name` (the form finds and removes
    // pages by it), with its line of the header and of the explanation.
    // Returns its index. The wizard owns the page.
    int AddPage(QWidget* page, const QString& name, const QString& header, const QString& info);
    // Removes and deletes the page named `name`; false when there is none.
    bool RemovePage(const QString& name);
    // The index of the page named `name`, -1 when there is none.
    int IndexOf(const QString& name) const;
    int PageCount() const { return static_cast<int>(names_.size()); }
    int ActivePage() const { return steps_.PageIndex(); }
    QString ActivePageName() const;
    QWidget* Page(int index) const;
    // Shows page `index` (no question asked). Throws std::out_of_range.
    void SetActivePage(int index);

    QString NextButtonCap() const { return nextCap_; }
    void SetNextButtonCap(const QString& value);
    QString NextButtonFinCap() const { return nextFinCap_; }
    void SetNextButtonFinCap(const QString& value);
    QString BackButtonCap() const { return backCap_; }
    void SetBackButtonCap(const QString& value);

    QPushButton* NextButton() const { return next_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* CancelButton() const { return cancel_; }
    QLabel* LblHeader() const { return header_; }
    QLabel* LblInfo() const { return info_; }

    // Asked before the shown page is left by Next (on the last page too, as
    // the finish); false keeps the page. Unset: every change is allowed.
    void SetOnNextClicking(std::function<bool(int page)> handler) { onNextClicking_ = std::move(handler); }
    // The question Cancel and Esc ask (information, Yes/No); empty: no
    // question, Cancel is confirmed at once.
    void SetCancelQuestion(const QString& text) { cancelQuestion_ = text; }

public slots:
    void ClickNext();
    void ClickBack();
    void ClickCancel();

signals:
    // After Next: `finalState` true on the last page (the finish).
    void nextClick(bool finalState);
    void backClick();
    // A page became the shown one (by Next, Back or SetActivePage).
    void pageShown(int index);
    // Cancel or Esc, and the question answered Yes.
    void cancelConfirmed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowStep();
    void FocusFirstField();

    TWizardSteps steps_;
    std::vector<QString> names_;
    QStringList headerCaption_;
    QStringList infoCaption_;
    QString nextCap_;
    QString nextFinCap_;
    QString backCap_;
    QString cancelQuestion_;
    std::function<bool(int)> onNextClicking_;
    QLabel* header_ = nullptr;
    QLabel* info_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace rendo::controls

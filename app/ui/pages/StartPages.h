#pragma once
// The wizard's first pages: the welcome ("page1"), the choice of the
// company dataset ("page2") and the calculation conditions ("page3").

#include <QString>

#include "app/Summary.h"
#include "app/ui/WizardPage.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace rendo::app {
class TRendoShell;
}
namespace rendo::controls {
class TxKikanPanel16;
}

namespace rendo::ui {

// The welcome memos: what is made from which product, and how to start.
class TWelcomePage : public TWizardPage {
    Q_OBJECT

public:
    explicit TWelcomePage(const app::TRendoShell& shell, QWidget* parent = nullptr);
    QString Name() const override { return QStringLiteral("page1"); }
    QString Header() const override;
    QString Info() const override;

    QPlainTextEdit* Memo1a() const { return memo1a_; }
    QPlainTextEdit* Memo1b() const { return memo1b_; }

private:
    QPlainTextEdit* memo1a_ = nullptr;
    QPlainTextEdit* memo1b_ = nullptr;
};

// The dataset: the button that opens the data selection (a process
// launched through the shell's launcher), the open dataset's information.
class TDataPage : public TWizardPage {
    Q_OBJECT

public:
    explicit TDataPage(app::TRendoShell& shell, QWidget* parent = nullptr);
    QString Name() const override { return QStringLiteral("page2"); }
    QString Header() const override;
    QString Info() const override;
    void Enter() override;
    bool Leave() override;

    QPushButton* DataButton() const { return btnDataSentaku_; }
    QTableWidget* DataInfo() const { return listDataInfo_; }

public slots:
    void OpenDataSelection();

private:
    void FillDataInfo();

    app::TRendoShell& shell_;
    QPushButton* btnDataSentaku_ = nullptr;
    QTableWidget* listDataInfo_ = nullptr;
};

// The calculation conditions: the period on the period panel, the
// consumption-tax treatment.
class TPeriodPage : public TWizardPage {
    Q_OBJECT

public:
    // `choices` receives the page's choices when it is left.
    TPeriodPage(app::TRendoShell& shell, app::TSummaryChoices& choices, QWidget* parent = nullptr);
    QString Name() const override { return QStringLiteral("page3"); }
    QString Header() const override;
    QString Info() const override;
    void Enter() override;
    bool Leave() override;

    controls::TxKikanPanel16* Panel() const { return panel_; }
    QRadioButton* TaxIncluded() const { return radio3a_; }
    QRadioButton* TaxExcluded() const { return radio3b_; }
    QLabel* KikanComment() const { return lblKikanComment_; }

    // The data page was left with a dataset: the panel gets its period
    // (from its first cell to its last), the tax choice its setting.
    void TakeDataset();

private:
    void PanelChosen();

    app::TRendoShell& shell_;
    app::TSummaryChoices& choices_;
    controls::TxKikanPanel16* panel_ = nullptr;
    QLabel* lblKikanComment_ = nullptr;
    QGroupBox* group3b_ = nullptr;
    QGroupBox* group3c_ = nullptr;
    QGroupBox* groupSyotoku_ = nullptr;
    QRadioButton* radio3a_ = nullptr;
    QRadioButton* radio3b_ = nullptr;
};

}  // namespace rendo::ui

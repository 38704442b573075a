#pragma once
// The wizard's equity page ("page9"): whether the shareholders' equity
// change statement is produced, and the assignment of the company's equity
// groups and change reasons to the target product's names in two grids. A
// double click (or Enter) on a row opens the choice dialog, Delete removes
// the row's assignment; every edit goes straight into the export object's
// equity statement. Next hands the check box to the shell, which checks
// that every row carries an assignment. Medical corporations see only a
// notice (the statement is not produced for them).
#include <QAbstractTableModel>
#include <memory>

#include "app/EquityPageModel.h"
#include "app/ui/WizardPage.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTableView;

namespace rendo::app {
class TRendoShell;
}

namespace rendo::ui {

// One grid's rows over the page model.
class TEquityGridModel final : public QAbstractTableModel {
public:
    TEquityGridModel(app::TEquityList list, QObject* parent);
    void SetPageModel(app::TEquityPageModel* model);
    // Row `row` changed in the page model.
    void RowChanged(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    app::TEquityList list_;
    app::TEquityPageModel* model_ = nullptr;
};

class TEquityPage final : public TWizardPage {
public:
    explicit TEquityPage(app::TRendoShell& shell, QWidget* parent = nullptr);
    ~TEquityPage() override;

    QString Name() const override { return QStringLiteral("page9"); }
    QString Header() const override;
    QString Info() const override;
    void Enter() override;
    bool Leave() override;

    QCheckBox* SakuseiCheck() const { return sakusei_; }
    QTableView* Grid(app::TEquityList list) const { return list == app::TEquityList::Kamoku ? kamoku_ : jiyuu_; }
    QWidget* Notice() const { return notice_; }

    // Double click on a grid row: the choice dialog for it.
    void Choose(app::TEquityList list, int row);
    // Delete on a grid row: its assignment removed.
    void Unassign(app::TEquityList list, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SakuseiChanged();
    QTableView* MakeGrid(TEquityGridModel* model);

    app::TRendoShell& shell_;
    std::unique_ptr<app::TEquityPageModel> model_;
    QCheckBox* sakusei_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* notice_ = nullptr;
    QLabel* closing_ = nullptr;
    QTableView* kamoku_ = nullptr;
    QTableView* jiyuu_ = nullptr;
    TEquityGridModel* kamokuModel_ = nullptr;
    TEquityGridModel* jiyuuModel_ = nullptr;
};

}  // namespace rendo::ui

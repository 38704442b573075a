#pragma once
// The data selection dialog "データ選択": the data list in a grid restricted
// by the caller's conditions, the state check of the chosen dataset, and
// the chosen folder left in DataPath. The wizard launches it as the process
// "NvDataSenkaku" with processing type 3 (selection for another program).

#include <QAbstractTableModel>
#include <QDialog>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ui/FunctionKeyRow.h"
#include "datasel/DataSentakuRules.h"
#include "datasel/SentakuSession.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace rendo::db {
class TDM;
}
namespace rendo::datasel {
class TDataSentakuListCtl;
struct TDataSentakuRec;
}  // namespace rendo::datasel

namespace rendo::datasel::ui {

// The display list as a table: the texts of columns 0..6, the lock and
// sharing icons of columns 7 and 8, red and grey fonts.
class TDataListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    TDataListModel(std::uint8_t connectKind, std::int32_t requiredMajor, std::string dataRootDir,
                   QObject* parent = nullptr);
    void SetRows(datasel::TDataListArray rows);
    const datasel::TDataListArray& Rows() const { return rows_; }
    // The entry shown in a row (nullptr outside the list).
    const datasel::TDataListRec* RecAt(int row) const {
        return row >= 0 && row < static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(row)] : nullptr;
    }
    const datasel::TDataListRec* RecAt(const QModelIndex& index) const {
        return index.isValid() ? RecAt(index.row()) : nullptr;
    }
    // Marks a row damaged (DATA_STATUS 1) and redraws it.
    void MarkDamaged(int row);
    // The row takes `rec` (what the list maintenance wrote) and is redrawn.
    void SetRow(int row, const datasel::TDataListRec& rec);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    datasel::TDataListArray rows_;
    std::uint8_t connectKind_;
    std::int32_t requiredMajor_;
    std::string dataRootDir_;
};

// Where the dialog's entries come from: (data place, sort kind, descending,
// the display conditions) → the top-level entries of the current group. A
// source may leave out the entries the conditions do not show; the dialog
// applies them either way. The dialog's own reads the list object
// (TDataSentakuListCtl::Execute) and hands on what it read.
using TDataListSource = std::function<datasel::TDataSentakuRecArray(std::int32_t place, int sortKind, bool descending,
                                                                    const datasel::TDataListConditions& shown)>;
TDataListSource ListObjectSource(db::TDM& dm);

class TDataSentakuBox final : public QDialog {
    Q_OBJECT
public:
    TDataSentakuBox(db::TDM& dm, datasel::TDataSentakuParams params, QWidget* parent = nullptr);
    ~TDataSentakuBox() override;

    // Algorithm of the start: the data place, the conditions (the caller's
    // replace the remembered ones when passed), the remembered sort, the
    // list read and filtered, the automatic option.
    void Prepare(TDataListSource source);

    // Choosing the current row (F12, Enter, double click): the shared-copy
    // rule, the folder and state check, and on success DataPath,
    // SelectedListPath and the dialog accepted.
    void Choose();
    void EscClick();

    // For tests and screenshots.
    QTableView* Grid() const { return grid_; }
    TDataListModel* Model() const { return model_; }
    QPushButton* FunctionKey(std::size_t key) const { return keys_->Button(key); }
    QCheckBox* AutoShareBox() const { return cboxKyoyuDataAuto_; }
    QPushButton* ToolButton(const QString& objectName) const;
    const datasel::TDataListConditions& Conditions() const { return conditions_; }
    // The row whose folder was the DataPath on showing (-1: none).
    int OpeningRow() const { return openingRow_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void BuildWidgets();
    void ReadList();
    void RefreshKeys();
    void SortByColumn(int column);
    void IncrementalSearch(const QString& typed);
    void CloseQuery();
    void FormClose();
    const datasel::TDataListRec* CurrentRec() const;
    int CurrentRow() const;
    // The tool buttons whose work the details and maintenance side adds.
    void DataInfoClick();
    void ListUpdateClick();
    void KyoyuDataDownClick();
    void KyoyuDataUpClick();
    // The maintenance buttons refuse while the grid does not answer.
    bool GridReady();
    // The current row's entry with its members, as the list object keeps it.
    datasel::TDataSentakuRec CurrentEntry(datasel::TDataSentakuListCtl& list) const;
    // The row refreshed from its dataset folder and redrawn.
    void RefreshRow(datasel::TDataSentakuListCtl& list, int row, datasel::TDataSentakuRec& entry);

    db::TDM& dm_;
    datasel::TDataSentakuParams params_;
    std::uint8_t connectKind_;
    // The dialog's work on the books; the dialog shows what it answers.
    datasel::TSentakuSession session_;
    datasel::TDataListConditions conditions_;
    datasel::TDataListConditions searchConditions_;  // the remembered ones, without the caller's
    int sortColumn_ = 0;
    bool descending_ = false;
    std::int32_t dataPlace_ = 0;
    TDataListSource source_;
    std::string openingPath_;
    int openingRow_ = -1;
    bool closing_ = false;

    TDataListModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QPlainTextEdit* hintArea_ = nullptr;
    QCheckBox* cboxKyoyuDataAuto_ = nullptr;
    QWidget* pnlDataMan_ = nullptr;
    QComboBox* cmbDataMan_ = nullptr;
    std::unique_ptr<controls::TFunctionKeyRow> keys_;
    QString incSearch_;
    QTimer incSearchTimer_;
};

}  // namespace rendo::datasel::ui

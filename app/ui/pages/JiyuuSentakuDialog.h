#pragma once
// The choice dialog of the equity page: the target product's names for one
// account group or change reason, one to pick. OK ("確定") or a double click
// takes the selected name; OK with nothing selected asks whether to close.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>

#include "app/EquityPageModel.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace rendo::ui {

class TJiyuuSentakuDialog : public QDialog {
public:
    // The names, texts and preselection of `choices`; centred on `owner`.
    TJiyuuSentakuDialog(QWidget* owner, const app::TEquityChoices& choices);

    // After OK: the chosen name and its index in the target names.
    const std::string& SelectedName() const { return selectedName_; }
    std::int32_t SelectedIndex() const { return selectedIndex_; }

    QTreeWidget* List() const { return list_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // OK: takes the selection, or asks when there is none.
    void Confirm();

private:
    app::TEquityChoices choices_;
    QLabel* label_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::string selectedName_;
    std::int32_t selectedIndex_ = -1;
};

}  // namespace rendo::ui

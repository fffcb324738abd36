#pragma once
// The starting-label dialog of label sheets: the row and column of the
// first label on the first page, each checked against the sheet when its
// edit is left and again before the dialog closes.
#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <memory>

#include "QorFocusExit.h"

namespace Ui {
class TQorStartingLabelForm;
}

// A number edit whose check runs as its focus leaves; a failed check keeps
// the focus.
class TQorStartingLabelEdit : public QLineEdit, public IQorFocusExitControl {
    Q_OBJECT
public:
    explicit TQorStartingLabelEdit(QWidget* parent = nullptr);
    std::function<void()> OnExit;
    void QorFocusEnter(Qt::FocusReason reason) override;
    void QorFocusExit() override;

private:
    bool visiting_ = false;
};

class TQorStartingLabelForm : public QDialog {
    Q_OBJECT
public:
    TQorStartingLabelForm(int maxRows, int maxColumns, QWidget* parent = nullptr);
    ~TQorStartingLabelForm() override;

    // The checks of the two edits: a number below one becomes "1", one above
    // the sheet's largest becomes that; the message is raised after the
    // correction. A text that is not a number raises the conversion error.
    void edtRowNbrExit();
    void edtColumnNbrExit();
    int Row() const;
    int Column() const;
    // Both checks; a failing one keeps the dialog open and shows its message.
    void done(int result) override;

private:
    std::unique_ptr<Ui::TQorStartingLabelForm> ui_;
    int maxRows_;
    int maxColumns_;
};

namespace qor::reports {

// Shows the dialog; Row and Column are read from its edits afterwards, also
// when it failed.
void RunStartingLabelDialog(int maxRows, int maxColumns, int& row, int& column);

}  // namespace qor::reports

// The starting-label dialog: row and column checked against the sheet on
// leaving each edit and before closing; the position read afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "QorExceptions.h"
#include "QorScriptedDialogPresenter.h"
#include "QorStartingLabelForm.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Drives the starting-label dialog through a scripted presenter, which runs the queued handler
// when the dialog is opened. The handler finds the edits by object name, enters bad positions,
// presses OK and checks the message and the corrected text. It then enters a good position, and
// the caller reads it from the row and column variables.
QLineEdit* startingLabelEdit(QDialog& dialog, const char* name)
{
    return dialog.findChild<QLineEdit*>(name);
}

TEST(StartingLabelFormTest, PositionsOutsideTheSheetAreCorrectedAndKeepTheDialogOpen)
{
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    // Neither value is a valid position, so the final checks prove that the dialog stored its
    // result; the edits nevertheless start at 1.
    int row = -1, column = -1;
    presenter.QueueDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Starting Label");
        QLineEdit* rowEdit = startingLabelEdit(dialog, "edtRowNbr");
        QLineEdit* columnEdit = startingLabelEdit(dialog, "edtColumnNbr");
        EXPECT_EQ(rowEdit->text(), "1");
        EXPECT_EQ(columnEdit->text(), "1");
        dialog.show();
        qortest::saveScreenshot(dialog, "report_starting_label");

        const struct {
            const char* row;
            const char* column;
            const char* message;
            const char* rowAfter;
            const char* columnAfter;
        } cases[] = {
            {"0", "1", "Row Number may not be less than one", "1", "1"},
            {"11", "2", "Row Number may not be greater than 10", "10", "2"},
            {"3", "-2", "Column Number may not be less than one", "3", "1"},
            {"3", "4", "Column Number may not be greater than 3", "3", "3"},
        };
        // The sheet has 10 rows and 3 columns, and a bad value moves to the nearest limit: row 11
        // becomes 10, column -2 becomes 1. Messages are cleared first, so the count of one belongs
        // to this case alone.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.message);
            presenter.Messages.clear();
            rowEdit->setText(c.row);
            columnEdit->setText(c.column);
            QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            ASSERT_EQ(presenter.Messages.size(), 1u);
            EXPECT_EQ(presenter.Messages[0].Text, c.message);
            EXPECT_EQ(rowEdit->text(), c.rowAfter);
            EXPECT_EQ(columnEdit->text(), c.columnAfter);
            EXPECT_TRUE(dialog.isVisible());  // still open
        }
        auto& form = dynamic_cast<TQorStartingLabelForm&>(dialog);
        rowEdit->setText("x");
        // Text that is no number raises an error here instead of being corrected like a number out
        // of range.
        EXPECT_THROW(form.edtRowNbrExit(), qor::EConvertError);
        // The blanks are accepted. The column still holds the 3 left by the last case, which gives
        // the final position 4, 3.
        rowEdit->setText(" 4 ");
        presenter.Messages.clear();
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        EXPECT_TRUE(presenter.Messages.empty());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    // The handler queued above runs inside this call.
    RunStartingLabelDialog(10, 3, row, column);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(column, 3);
}

}  // namespace

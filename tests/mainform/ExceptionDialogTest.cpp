// The exception dialog (heights, Details, Show All Errors and its user
// option) and its Yes/No warning descendant.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "FormTestSupport.h"
#include "QORExceptionDialogFrm.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorScriptedDialogPresenter.h"
#include "QorWarningDialogFrm.h"
#include "TestSupport.h"

namespace {

// Looks up the dialog's widgets by object name. findChild gives null when no child has that name,
// so a renamed widget leaves a null pointer here. The widgets belong to the dialog, so the struct
// must not be used after the dialog is gone. The warning dialog is read through it too, as it has
// the same parts.
struct ExceptionDialogParts {
    QLabel* label;
    QPlainTextEdit* memo;
    QPushButton* ok;
    QPushButton* showDetails;
    QPushButton* hideDetails;
    QCheckBox* allErrors;

    explicit ExceptionDialogParts(QDialog& d)
        : label(d.findChild<QLabel*>(QStringLiteral("lblUserError"))),
          memo(d.findChild<QPlainTextEdit*>(QStringLiteral("memSystemError"))),
          ok(d.findChild<QPushButton*>(QStringLiteral("btnOK"))),
          showDetails(d.findChild<QPushButton*>(QStringLiteral("btnShowDetails"))),
          hideDetails(d.findChild<QPushButton*>(QStringLiteral("btnHideDetails"))),
          allErrors(d.findChild<QCheckBox*>(QStringLiteral("ckbAllowMult")))
    {
    }
};

}  // namespace

TEST(ExceptionDialog, DetailsOpenAndCloseBetweenTheTwoHeights)
{
    TQORExceptionDialogForm dialog;
    ExceptionDialogParts parts(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(dialog.DetailHeight(), 290);
    EXPECT_EQ(dialog.NoDetailHeight(), 182);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblVelnor"))->text(), QStringLiteral("Cash Receipts"));
    dialog.ShowUserMessage("The receipt could not be saved because the deposit is closed.");
    dialog.SetSystemError("violation of FOREIGN KEY constraint \"FK_CR_RCPT_DEPOSIT\" on table \"CR_RECEIPTS\"");
    // A child widget reports itself visible only once its window is shown, so every visibility
    // check has to come after this call.
    qortest::showActiveWindow(dialog);
    EXPECT_EQ(dialog.height(), 182);
    EXPECT_TRUE(parts.showDetails->isVisible());
    EXPECT_FALSE(parts.memo->isVisible());
    // The switch stays hidden because this dialog was not asked to show it.
    EXPECT_FALSE(parts.allErrors->isVisible());
    qortest::saveScreenshot(dialog, "exception_dialog");

    // Opening the details swaps the two buttons, so only one of them can be seen at a time, and
    // the height goes from 182 to 290 and back again.
    parts.showDetails->click();
    EXPECT_EQ(dialog.height(), 290);
    EXPECT_TRUE(parts.memo->isVisible());
    EXPECT_TRUE(parts.hideDetails->isVisible());
    EXPECT_FALSE(parts.showDetails->isVisible());
    qortest::saveScreenshot(dialog, "exception_dialog_details");
    parts.hideDetails->click();
    EXPECT_EQ(dialog.height(), 182);
    EXPECT_FALSE(parts.memo->isVisible());

    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    // The click on OK is queued first because ExecModal runs the dialog and returns its result.
    presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "btnOK"); });
    EXPECT_EQ(DialogPresenter().ExecModal(dialog), mrOk);
}

// The footer bar with the program's name stays whole below the message,
// whatever the message's length and with or without the details: the
// dialog grows past its designed height when the message needs it.
TEST(ExceptionDialog, TheFooterBarStaysWholeForEveryMessage)
{
    // Four lines of text, some of them long enough to wrap, so the message needs more room than
    // the designed height gives.
    const std::string longMessage =
        "The receipt could not be saved.\r\nThe department's next receipt number is already used by receipt "
        "T0000006, and the number after it by receipt T0000007.\r\nOpen the department in the Departments window, "
        "set its Next Receipt Number past the last receipt, and save the receipt again.\r\nIf this keeps "
        "happening, ask your system administrator to check the receipt numbers of the department.";
    struct Case {
        const char* name;
        std::string message;
        bool details;
    };
    // Both messages are tried with closed and open details. Each case builds its own dialog, so a
    // height that grew for one message cannot carry over to the next.
    for (const Case& c : {Case{"short", "Fund is required.", false}, Case{"short with details", "Fund is required.", true},
                          Case{"long", longMessage, false}, Case{"long with details", longMessage, true}}) {
        // Adds the case's name to every failure reported inside the loop.
        SCOPED_TRACE(c.name);
        TQORExceptionDialogForm dialog;
        dialog.ShowUserMessage(c.message);
        dialog.SetSystemError("violation of FOREIGN KEY constraint \"FK_CR_RCPT_DEPOSIT\" on table \"CR_RECEIPTS\"");
        dialog.SetShowDetailOnError(c.details);
        qortest::showActiveWindow(dialog);
        const auto* footer = dialog.findChild<QWidget*>(QStringLiteral("pnlFooter"));
        const auto* name = dialog.findChild<QLabel*>(QStringLiteral("lblVelnor"));
        const auto* message = dialog.findChild<QLabel*>(QStringLiteral("lblUserError"));
        ASSERT_TRUE(footer && name && message);
        // Both sides use QRect's bottom, which is the last row inside the rectangle: 181 for a
        // height of 182. The footer may therefore end exactly at the dialog's edge, but not below
        // it.
        EXPECT_LE(footer->geometry().bottom(), dialog.rect().bottom());
        // Lying inside the dialog is not enough, since a squeezed footer would pass that check.
        // The bar and its label must also have at least the height they ask for.
        EXPECT_GE(footer->height(), footer->sizeHint().height());
        EXPECT_GE(name->height(), name->sizeHint().height());
        // The message is not cut either.
        EXPECT_GE(message->height(), message->heightForWidth(message->width()));
        // A short message keeps the designed heights.
        if (c.message.size() < 40) {
            // "Fund is required." has 17 characters and falls under the limit of 40. The long
            // message does not, and its dialog may be taller than 182 or 290.
            EXPECT_EQ(dialog.height(), c.details ? 290 : 182);
        }
        // The length and the details flag together give each of the four cases its own picture
        // name, from "exception_dialog_short" to "exception_dialog_long_details".
        qortest::saveScreenshot(dialog, std::string("exception_dialog_") + (c.message.size() < 40 ? "short" : "long") +
                                            (c.details ? "_details" : ""));
    }
}

TEST(ExceptionDialog, WithoutAFriendlyTextTheTechnicalTextIsTheMessage)
{
    TQORExceptionDialogForm dialog;
    ExceptionDialogParts parts(dialog);
    // A text of blanks alone counts as no message, so the technical text takes its place in the
    // label.
    dialog.ShowUserMessage("   ");
    dialog.SetSystemError("I/O error during \"open\" operation for file \"/data/cr.fdb\"");
    qortest::showActiveWindow(dialog);
    EXPECT_EQ(parts.label->text(), QStringLiteral("I/O error during \"open\" operation for file \"/data/cr.fdb\""));
    // Neither details button is offered, because the technical text is already the message and
    // there is nothing more to open.
    EXPECT_FALSE(parts.showDetails->isVisible());
    EXPECT_FALSE(parts.hideDetails->isVisible());
    EXPECT_TRUE(parts.ok->isVisible());
}

TEST(ExceptionDialog, ShowDetailOnErrorOpensAtTheDetailHeight)
{
    TQORExceptionDialogForm dialog;
    dialog.ShowUserMessage("The database could not be opened.");
    dialog.SetSystemError("unavailable database");
    // Set before the dialog is shown, so it opens at 290 with the memo visible and without a click
    // on Show Details.
    dialog.SetShowDetailOnError(true);
    qortest::showActiveWindow(dialog);
    EXPECT_EQ(dialog.height(), 290);
    EXPECT_TRUE(ExceptionDialogParts(dialog).memo->isVisible());
}

TEST(ExceptionDialog, ShowAllErrorsSwitchesTheListAndStoresTheOptionAtOnce)
{
    // The click on the switch stores a user option, so the test works with option files of its
    // own.
    qortest::ScopedFormOptionFiles options;
    // The setting belongs to the class, not to one dialog, so a value left by another test would
    // carry over. It is set here to give a known start.
    EQorSimpleOrDetailException::SetMultipleErrorsAllowed(false);
    TQORExceptionDialogForm dialog;
    ExceptionDialogParts parts(dialog);
    const std::string all = "Please correct these errors:\r\nAmount must not be zero.\r\nFund is required.";
    dialog.ShowUserMessage(all);
    dialog.SetSystemError("Amount must not be zero.\r\nFund is required.");
    // The dialog holds both texts: this one is shown while the switch is off, the full list when
    // it is on.
    dialog.SingleErrorText = "Amount must not be zero.";
    dialog.ShowAllErrorsVisible = true;
    qortest::showActiveWindow(dialog);
    // Off: the first error alone, no details.
    EXPECT_TRUE(parts.allErrors->isVisible());
    EXPECT_FALSE(parts.allErrors->isChecked());
    EXPECT_EQ(parts.label->text(), QStringLiteral("Amount must not be zero."));
    EXPECT_FALSE(parts.showDetails->isVisible());
    // With the switch off the memo is empty although a technical text was set, so the errors left
    // out of the label do not appear in the details either.
    EXPECT_TRUE(parts.memo->toPlainText().isEmpty());
    EXPECT_EQ(dialog.height(), 182);

    // One click changes three things: the shared setting, the label, which now has the full list,
    // and the details, which open and bring the height to 290.
    parts.allErrors->click();
    EXPECT_TRUE(EQorSimpleOrDetailException::MultipleErrorsAllowed());
    EXPECT_EQ(parts.label->text().toStdString(), all);
    EXPECT_TRUE(parts.memo->isVisible());
    EXPECT_EQ(dialog.height(), 290);

    // The choice is kept whatever closes the dialog, and the next dialog starts with it.
    dialog.close();
    // The second dialog gets no setting of its own. It starts with the switch checked because it
    // reads the shared value the first one left.
    TQORExceptionDialogForm next;
    next.ShowUserMessage(all);
    next.SingleErrorText = "Amount must not be zero.";
    next.ShowAllErrorsVisible = true;
    qortest::showActiveWindow(next);
    ExceptionDialogParts nextParts(next);
    EXPECT_TRUE(nextParts.allErrors->isChecked());
    EXPECT_EQ(nextParts.label->text().toStdString(), all);
    // Checks the way back as well, and leaves the setting switched off, as it was at the start of
    // the test.
    nextParts.allErrors->click();
    EXPECT_FALSE(EQorSimpleOrDetailException::MultipleErrorsAllowed());
}

TEST(ExceptionDialog, WithoutASingleErrorTheSwitchIsHidden)
{
    TQORExceptionDialogForm dialog;
    dialog.ShowUserMessage("Fund is required.");
    // Asking for the switch is not enough: without a SingleErrorText there is no shorter text to
    // change to, so it stays hidden.
    dialog.ShowAllErrorsVisible = true;
    qortest::showActiveWindow(dialog);
    EXPECT_FALSE(ExceptionDialogParts(dialog).allErrors->isVisible());
}

TEST(WarningDialog, YesNoWithNoAsTheWayOut)
{
    TQORWarningDialogForm dialog;
    ExceptionDialogParts parts(dialog);
    auto* yes = dialog.findChild<QPushButton*>(QStringLiteral("btnYes"));
    auto* no = dialog.findChild<QPushButton*>(QStringLiteral("btnNo"));
    ASSERT_TRUE(yes && no);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Warning"));
    dialog.ShowUserMessage("The deposit date lies in a closed period. Do you want to post it anyway?");
    dialog.SetDetailText("Deposit 1042 dated 06/30/2026; period closed 06/30/2026.");
    qortest::showActiveWindow(dialog);
    // The inherited OK button gives way to Yes and No, so the dialog cannot be closed without one
    // of these two answers.
    EXPECT_FALSE(parts.ok->isVisible());
    EXPECT_TRUE(yes->isDefault());
    EXPECT_FALSE(no->isDefault());
    qortest::saveScreenshot(dialog, "warning_dialog");

    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    // With escape set, the button name is not used and stays empty.
    struct Case {
        int defaultAnswer;
        bool escape;
        const char* button;
        int result;
    };
    // Default answer 0 puts the default on Yes and 1 puts it on No. Escape is tried with both and
    // gives mrNo each time, so leaving the dialog never counts as a Yes, even while Yes is the
    // default button.
    for (const Case c : {Case{0, false, "btnYes", mrYes}, Case{0, false, "btnNo", mrNo}, Case{0, true, "", mrNo},
                         Case{1, true, "", mrNo}}) {
        // One dialog serves all the cases, so the default is set anew each time, and both buttons
        // are checked because the old default must be taken away.
        dialog.SetDefaultAnswer(c.defaultAnswer);
        EXPECT_EQ(no->isDefault(), c.defaultAnswer == 1);
        EXPECT_EQ(yes->isDefault(), c.defaultAnswer == 0);
        dialog.show();
        // The case is captured by value, so the queued step has its own copy when it runs inside
        // ExecModal.
        presenter.QueueDialog([c](QDialog& d) {
            if (c.escape)
                TQorScriptedDialogPresenter::PressEscape(d);
            else
                TQorScriptedDialogPresenter::ClickButton(d, c.button);
        });
        EXPECT_EQ(DialogPresenter().ExecModal(dialog), c.result) << c.defaultAnswer << c.button;
    }
}

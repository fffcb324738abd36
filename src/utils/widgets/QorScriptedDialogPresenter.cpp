/*
 * Stands in for a person at the program's dialogs: each call takes the front entry of a queue, so
 * entries must be queued before the code that opens the dialog runs. Messages and prepared dialogs
 * have separate queues, and both count into Unanswered when theirs is empty. The static helpers
 * act on the dialog a script is given.
 */
#include "QorScriptedDialogPresenter.h"

#include "QorModalBracket.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "QorAnsi.h"
#include "QorExceptions.h"

void TQorScriptedDialogPresenter::QueueAnswer(int modalResult, bool doNotShowAgain)
{
    answers_.push_back({modalResult, doNotShowAgain});
}

void TQorScriptedDialogPresenter::QueueDialog(DialogScript script)
{
    scripts_.push_back(std::move(script));
}

TMsgDlgAnswer TQorScriptedDialogPresenter::ShowMessage(const TMsgDlgRequest& request)
{
    TQorModalDialogBracket bracket;
    Messages.push_back(request);
    if (answers_.empty()) {
        ++Unanswered;
        return {mrCancel, false};
    }
    const TMsgDlgAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

int TQorScriptedDialogPresenter::ExecModal(QDialog& dialog)
{
    TQorModalDialogBracket bracket;
    Dialogs.push_back(dialog.objectName().toStdString());
    // A script that neither closes the dialog nor sets a result leaves mrNone, not a result from
    // an earlier run.
    dialog.setResult(mrNone);
    // As QDialog::exec(): a dialog that deletes itself on close only hides
    // while it runs, and is deleted when its modal run ends.
    QPointer<QDialog> alive(&dialog);
    const bool deleteOnClose = dialog.testAttribute(Qt::WA_DeleteOnClose);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    if (scripts_.empty()) {
        ++Unanswered;
    } else {
        // The script leaves the queue before it runs, so a dialog it opens in turn takes the next
        // entry.
        const DialogScript script = std::move(scripts_.front());
        scripts_.pop_front();
        script(dialog);
    }
    // The script may have deleted the dialog; the QPointer is then null and the reference must not
    // be touched.
    if (!alive) return QDialog::Rejected;
    const int result = dialog.result();
    if (deleteOnClose) delete alive.data();
    return result;
}

void TQorScriptedDialogPresenter::TypeText(QDialog& dialog, const std::string& text)
{
    auto* edit = dialog.findChild<QLineEdit*>();
    if (!edit) throw qor::Exception("The dialog has no edit box");
    edit->setText(qor::ansiToQString(text));
}

void TQorScriptedDialogPresenter::ClickButton(QDialog& dialog, const std::string& buttonName)
{
    auto* button = dialog.findChild<QAbstractButton*>(QString::fromStdString(buttonName));
    if (!button) throw qor::Exception("The dialog has no button " + buttonName);
    button->click();
}

void TQorScriptedDialogPresenter::PressEscape(QDialog& dialog)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &press);
}

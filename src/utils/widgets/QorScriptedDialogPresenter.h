#pragma once
// A dialog presenter that answers without a person: it records every
// message it is asked and answers from a queue, and runs a scripted action
// on every prepared dialog (typing, pressing a button). Tests, and any run
// without a screen, install it with TScopedDialogPresenter.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "QorDialogs.h"

class TQorScriptedDialogPresenter : public IQorDialogPresenter {
public:
    using DialogScript = std::function<void(QDialog&)>;

    // Answers of the next message dialogs, in order.
    void QueueAnswer(int modalResult, bool doNotShowAgain = false);
    // Actions on the next prepared dialogs, in order; the modal result is
    // what the dialog holds after the action (mrNone when it stayed open).
    // A dialog that deletes itself on close is deleted afterwards, as
    // QDialog::exec() deletes it.
    void QueueDialog(DialogScript script);

    TMsgDlgAnswer ShowMessage(const TMsgDlgRequest& request) override;
    int ExecModal(QDialog& dialog) override;

    // What was asked, in order.
    std::vector<TMsgDlgRequest> Messages;
    // Object names of the dialogs shown.
    std::vector<std::string> Dialogs;
    // Calls that found nothing queued (answered mrCancel, or left open).
    int Unanswered = 0;

    // Helpers for scripts: the dialog's first line edit gets the text; the
    // button of that object name is clicked; Escape is pressed.
    static void TypeText(QDialog& dialog, const std::string& text);
    static void ClickButton(QDialog& dialog, const std::string& buttonName);
    static void PressEscape(QDialog& dialog);

private:
    std::deque<TMsgDlgAnswer> answers_;
    std::deque<DialogScript> scripts_;
};

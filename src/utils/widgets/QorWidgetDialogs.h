#pragma once
// The program's dialogs on Qt Widgets: the presenter that shows the real
// message boxes, and the two small text-entry dialogs (shown through the
// presenter in force, so that a scripted presenter answers them in tests).
#include <string>
#include <string_view>

#include "QorDialogs.h"

// The real dialogs on Qt Widgets.
class TQorWidgetDialogPresenter : public IQorDialogPresenter {
public:
    TMsgDlgAnswer ShowMessage(const TMsgDlgRequest& request) override;
    int ExecModal(QDialog& dialog) override;
};

// A dialog with the prompt, an empty edit box (255 characters) and one
// button per member of the set; the typed text when it was closed with OK,
// Yes, All or YesToAll, else the empty text. centring "Y" centres it on the
// main window, anything else on the screen.
std::string AskTextDialog(std::string_view caption, std::string_view prompt, TMsgDlgButtons buttons,
                          std::string_view centring);
// The prompt with an edit box holding `text` and OK and Cancel; on OK the
// text takes the typed value and the answer is true.
bool QueryText(std::string_view caption, std::string_view prompt, std::string& text);

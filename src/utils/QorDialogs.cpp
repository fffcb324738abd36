/*
 * Builds message requests, hands them to whichever presenter is in force and turns the answers
 * into modal results or refused lists. Two process-wide slots hold the presenters, and a stream
 * writer steps in while both are empty. A message list is sorted by line kind first: errors are
 * only reported, while warnings become one yes/no question whose refusal fills the caller's
 * result. Optional warnings also pass through the user's option file, read before showing and
 * written after the answer.
 */
#include "QorDialogs.h"

#include <QCoreApplication>
#include <cstdio>

#include "QorAnsi.h"
#include "QorDebug.h"
#include "QorFileUtils.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "StringList.h"
#include "VelnorIniFiles.h"

namespace {

// Returns the slot by reference, so the setters and the scope guard assign straight through it.
// Null means nothing is installed and the default slot decides.
IQorDialogPresenter*& installedPresenter()
{
    static IQorDialogPresenter* presenter = nullptr;
    return presenter;
}

IQorDialogPresenter*& defaultPresenter()
{
    static IQorDialogPresenter* presenter = nullptr;
    return presenter;
}

// Without windows nobody can answer: the message goes to the standard error
// stream (the program's log has its own entries) and counts as cancelled.
class TQorUnattendedDialogPresenter : public IQorDialogPresenter {
public:
    TMsgDlgAnswer ShowMessage(const TMsgDlgRequest& request) override
    {
        const std::string caption = request.Caption.empty() ? MsgDlgCaption(request.Type) : request.Caption;
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), MsgDlgDisplayText(request.Text).c_str());
        return {mrCancel, false};
    }
    int ExecModal(QDialog&) override { return mrCancel; }
};

const char* kDoYouWishToProceed = "Do you wish to proceed?";

}  // namespace

// --- Names and captions -------------------------------------------------

const char* MsgDlgButtonName(TMsgDlgBtn button)
{
    // Indexed by the enum's value, so the order must follow TMsgDlgBtn: mbYesToAll is 9 and gives
    // "YesToAll".
    static const char* const names[] = {"Yes",    "No",  "OK",      "Cancel",   "Abort", "Retry",
                                        "Ignore", "All", "NoToAll", "YesToAll", "Help"};
    return names[static_cast<int>(button)];
}

int MsgDlgButtonResult(TMsgDlgBtn button)
{
    // Same order as TMsgDlgBtn, not the order of the result numbers: mbYes is 0 but gives mrYes,
    // which is 6.
    static const int results[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                  mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
    return results[static_cast<int>(button)];
}

std::string MsgDlgCaption(TMsgDlgType type)
{
    switch (type) {
        case TMsgDlgType::mtWarning:
            return "Warning";
        case TMsgDlgType::mtError:
            return "Error";
        case TMsgDlgType::mtInformation:
            return "Information";
        case TMsgDlgType::mtConfirmation:
            return "Confirm";
        case TMsgDlgType::mtCustom:
            break;
    }
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? ProgramBaseName() : qor::qStringToAnsi(name);
}

std::string MsgDlgDisplayText(std::string_view labelText, int* accelerator)
{
    std::string shown;
    shown.reserve(labelText.size());
    int key = -1;
    // "Save && E&xit" becomes "Save & Exit" with accelerator 8: the index is taken before the
    // character is appended, so it counts shown characters, not label characters. Only the first
    // single "&" sets it, and an "&" at the very end has nothing to mark and is kept.
    for (size_t i = 0; i < labelText.size(); ++i) {
        if (labelText[i] == '&' && i + 1 < labelText.size()) {
            ++i;
            if (labelText[i] != '&' && key < 0) key = static_cast<int>(shown.size());
        }
        shown += labelText[i];
    }
    if (accelerator) *accelerator = key;
    return shown;
}

// --- Presenters ---------------------------------------------------------

IQorDialogPresenter& DialogPresenter()
{
    static TQorUnattendedDialogPresenter unattended;
    if (IQorDialogPresenter* installed = installedPresenter()) return *installed;
    if (IQorDialogPresenter* program = defaultPresenter()) return *program;
    return unattended;
}

void SetDefaultDialogPresenter(IQorDialogPresenter* presenter)
{
    defaultPresenter() = presenter;
}

void SetDialogPresenter(IQorDialogPresenter* presenter)
{
    installedPresenter() = presenter;
}

// The old slot value is saved before the body overwrites it. Nested scopes must end in reverse
// order, and the presenter must outlive the scope because only its address is kept.
TScopedDialogPresenter::TScopedDialogPresenter(IQorDialogPresenter& presenter) : saved_(installedPresenter())
{
    installedPresenter() = &presenter;
}

TScopedDialogPresenter::~TScopedDialogPresenter()
{
    installedPresenter() = saved_;
}

// --- Message dialogs ----------------------------------------------------

int ShowMsgDialog(std::string_view message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    return ShowMsgDialogAt(message, type, buttons, helpContext, -1, -1, {});
}

int ShowMsgDialogAt(std::string_view message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext, int left,
                    int top, std::string_view helpFile)
{
    TMsgDlgRequest request;
    // Undone by MsgDlgDisplayText: "R&D" travels as "R&&D" and reads as "R&D" again.
    request.Text = DoubleAmpersands(message);
    request.Type = type;
    request.Buttons = buttons;
    request.HelpContext = helpContext;
    request.HelpFile = std::string(helpFile);
    request.Left = left;
    request.Top = top;
    return DialogPresenter().ShowMessage(request).ModalResult;
}

// --- Message lists ------------------------------------------------------

void ConfirmMessageList(std::string_view list, std::string& result)
{
    // Cleared before the list is read, so the list must not view the result's own text.
    result.clear();
    qor::StringList lines;
    lines.setText(list);
    std::string errors;
    int plain = 0, optional = 0, errorCount = 0;
    qor::StringList warnings;
    for (int i = 0; i < lines.count(); ++i) {
        const std::string name = lines.nameAt(i);
        // A line with an empty name counts as an error too. One error is enough to keep all the
        // warnings from being asked.
        if (name.empty() || name[0] != '?') {
            ++errorCount;
            const size_t eq = lines[i].find('=');
            const std::string message = eq == std::string::npos ? std::string() : lines[i].substr(eq + 1);
            if (errorCount > 1) errors += "\r\n";
            errors += message;
            continue;
        }
        if (name.find("@@") != std::string::npos)
            ++optional;
        else
            ++plain;
        // The "?" has done its work once the line is sorted, so a refused warning list comes back
        // without it.
        warnings.add(lines[i].substr(1));
    }
    // An empty list takes this branch as well and returns with an empty result, since there is no
    // line to ask about.
    if (errorCount == 0 && optional == 0) {
        ConfirmWarningList(warnings.text(), result);
    } else if (errorCount == 0 && plain == 0) {
        ConfirmOptionalWarningList(warnings.text(), result);
    } else if (errorCount == 0) {
        // Plain and optional warnings together: the plain ones cannot be
        // switched off, so the whole list is asked as plain warnings.
        ConfirmWarningList(warnings.text(), result);
    } else {
        ShowMsgDialog(errors, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        result = std::string(list);
    }
}

namespace {

// The question of a warning list; empty when the list has no line.
std::string warningQuestion(std::string_view list)
{
    std::string question = qor::Trimmed(JoinedValuesOfText(list));
    // Trimming comes first so that trailing blanks cannot hide a final "?". "Stock is low" gets
    // the standard question after a blank line; "Sell anyway?" is shown as it is.
    if (question.empty() || question.back() != '?') {
        question += "\r\n\r\n";
        question += kDoYouWishToProceed;
    }
    return question;
}

bool hasLines(std::string_view list)
{
    qor::StringList lines;
    lines.setText(list);
    return !lines.empty();
}

}  // namespace

void ConfirmWarningList(std::string_view list, std::string& result)
{
    result.clear();
    if (!hasLines(list)) return;
    const int answer =
        ShowMsgDialog(warningQuestion(list), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
    if (answer == mrNo) result = std::string(list);
}

void ConfirmOptionalWarningList(std::string_view list, std::string& result)
{
    result.clear();
    if (!hasLines(list)) return;
    // Every line shares the switch of the first one.
    std::string id;
    const size_t at = list.find("@@");
    if (at != std::string_view::npos) {
        const size_t eq = list.find('=');
        const size_t end = eq == std::string_view::npos || eq < at ? list.size() : eq;
        // In "Price@@LowPrice=Text" the "@@" is at 5 and the "=" at 15, so 8 characters from 7 on
        // give "LowPrice".
        id = std::string(list.substr(at + 2, end - at - 2));
    }
    // A message that is switched off answers mrNone, which is not mrNo, so the list is accepted
    // without a question.
    const int answer = ShowSkippableMessage(warningQuestion(list), TMsgDlgType::mtWarning,
                                            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0, mrNone, id);
    if (answer == mrNo) result = std::string(list);
}

// --- Optional messages --------------------------------------------------

bool OptionalMessageEnabled(std::string_view messageId)
{
    TVelnorIniFile* options = UserOptions();
    // Without an option file the message counts as enabled.
    return !options || options->ReadBool(kOptionalMessagesSection, messageId, true);
}

int ShowSkippableMessage(std::string_view message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                         int defaultResult, std::string_view messageId)
{
    if (!OptionalMessageEnabled(messageId)) return defaultResult;
    TMsgDlgRequest request;
    request.Text = std::string(message);
    request.Type = type;
    request.Buttons = buttons;
    request.HelpContext = helpContext;
    request.DoNotShowAgainBox = true;
    const TMsgDlgAnswer answer = DialogPresenter().ShowMessage(request);
    // The stored value means "show it", hence the negation: a ticked box writes false. It is
    // written whichever button closed the dialog.
    if (TVelnorIniFile* options = UserOptions())
        options->WriteBool(kOptionalMessagesSection, messageId, !answer.DoNotShowAgain);
    return answer.ModalResult;
}

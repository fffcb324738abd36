#pragma once
// The message dialog of the whole program, the two small text-entry
// dialogs, the warnings a user may switch off, and the rule by which a
// message list from the business rules is shown: errors are reported,
// warnings are asked about, optional warnings can be switched off per user.
//
// Every modal question goes through one presenter (IQorDialogPresenter).
// The program's presenter (QorWidgetDialogs.h, installed by
// InstallWidgetHooks) shows the real Qt dialogs; a test installs a scripted
// presenter (QorScriptedDialogPresenter.h) that records what was asked and
// answers without a person. Until either is there, messages go to the
// standard error stream and count as cancelled.
//
// A message list is a text of name=message lines. A name that does not
// begin with "?" marks an error; "?" + property marks a warning about that
// property; "?" + property + "@@" + message id marks an optional warning
// whose message id names the user's switch for it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class QDialog;

// Type of a message dialog: its icon and caption.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message dialog, in the order they are shown.
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons) bits_ |= bit(b);
    }
    constexpr bool contains(TMsgDlgBtn b) const { return (bits_ & bit(b)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr TMsgDlgButtons& operator<<(TMsgDlgBtn b)
    {
        bits_ |= bit(b);
        return *this;
    }
    constexpr bool operator==(const TMsgDlgButtons&) const = default;

private:
    static constexpr uint16_t bit(TMsgDlgBtn b) { return static_cast<uint16_t>(1u << static_cast<unsigned>(b)); }
    uint16_t bits_ = 0;
};

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrAll = 8;
constexpr int mrNoToAll = 9;
constexpr int mrYesToAll = 10;

// Name (and caption) of a button: "Yes", "No", "OK", "Cancel", "Abort",
// "Retry", "Ignore", "All", "NoToAll", "YesToAll", "Help".
const char* MsgDlgButtonName(TMsgDlgBtn button);
// The modal result a button closes a dialog with (Help: none).
int MsgDlgButtonResult(TMsgDlgBtn button);
// Caption of a message dialog of the type ("Warning", "Error",
// "Information", "Confirm"; the program's name for a custom one).
std::string MsgDlgCaption(TMsgDlgType type);

// One message dialog as the presenter gets it.
struct TMsgDlgRequest {
    // The dialog's caption; empty gives the caption of the type.
    std::string Caption;
    // The text in label form: "&&" shows one "&", a single "&" underlines
    // the character after it (see MsgDlgDisplayText).
    std::string Text;
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    TMsgDlgButtons Buttons;
    int HelpContext = 0;
    std::string HelpFile;
    // 0 or more places the dialog there; both negative centres it on the
    // main window (on the screen while there is none).
    int Left = -1;
    int Top = -1;
    // Set for a skippable message: the dialog carries the check box
    // "chkDoNotShowAgain" captioned "Do not show this message again".
    bool DoNotShowAgainBox = false;
};

struct TMsgDlgAnswer {
    int ModalResult = mrNone;
    bool DoNotShowAgain = false;  // the check box was ticked
};

// Every modal dialog of the program is shown through the current presenter.
class IQorDialogPresenter {
public:
    virtual ~IQorDialogPresenter() = default;
    // Shows a message dialog modally and answers how it was closed (a dialog
    // closed without a button gives mrCancel).
    virtual TMsgDlgAnswer ShowMessage(const TMsgDlgRequest& request) = 0;
    // Shows a prepared dialog modally and answers its modal result
    // (QDialog::result()). The caller owns and frees the dialog.
    virtual int ExecModal(QDialog& dialog) = 0;
};

// The presenter in force: the one installed, else the program's default
// (real dialogs), else one that writes to the standard error stream and
// answers mrCancel. Main thread only.
IQorDialogPresenter& DialogPresenter();
// Installs a presenter (not owned); nullptr puts the default back.
void SetDialogPresenter(IQorDialogPresenter* presenter);
// The program's default presenter (not owned); nullptr leaves none.
void SetDefaultDialogPresenter(IQorDialogPresenter* presenter);

// Installs a presenter for a scope and puts the previous one back after it.
class TScopedDialogPresenter {
public:
    explicit TScopedDialogPresenter(IQorDialogPresenter& presenter);
    ~TScopedDialogPresenter();
    TScopedDialogPresenter(const TScopedDialogPresenter&) = delete;
    TScopedDialogPresenter& operator=(const TScopedDialogPresenter&) = delete;

private:
    IQorDialogPresenter* saved_;
};

// --- Message dialogs ----------------------------------------------------
int ShowMsgDialog(std::string_view message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
// Every "&" of the message is doubled so that it shows as itself.
int ShowMsgDialogAt(std::string_view message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext, int left,
                    int top, std::string_view helpFile);

// --- Message lists ------------------------------------------------------
// The result is empty when the caller may go on, otherwise a message list
// that the caller treats as refused.
void ConfirmMessageList(std::string_view list, std::string& result);
void ConfirmWarningList(std::string_view list, std::string& result);
void ConfirmOptionalWarningList(std::string_view list, std::string& result);

// --- Optional messages --------------------------------------------------
// Section of the user option file with one Boolean key per message id.
inline constexpr const char* kOptionalMessagesSection = "SHOW_OPTIONAL_MESSAGES";
inline constexpr const char* kDoNotShowAgainCaption = "Do not show this message again";

// The message (text shown as given: "&" marks an accelerator) with a check
// box "Do not show this message again"; the user's answer is stored per
// message id after every showing. A message the user switched off is not
// shown and gives `defaultResult`.
int ShowSkippableMessage(std::string_view message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                         int defaultResult, std::string_view messageId);
// The user's switch of the message (user option file); true when unset.
bool OptionalMessageEnabled(std::string_view messageId);

// --- Helpers of the dialogs ---------------------------------------------
// Label text as the user reads it: "&&" gives "&", "&x" gives x (the
// accelerator); `accelerator` receives the index of the accelerator in the
// result, or -1.
std::string MsgDlgDisplayText(std::string_view labelText, int* accelerator = nullptr);

/*
 * Collects a user, a group or a new password through forms that each put a generated client layout
 * into the client area of a common dialog base. ShowUserDialog and ShowGroupDialog fill their
 * form, run it modally and write to the caller's strings only after mrOk. The input checks for OK
 * sit in each form's CloseQuery, while trimming and the defaults for blank names are applied
 * afterwards in the Show functions. The password form has no closing check; it compares its two
 * fields on each change and enables OK from that.
 */
#include "QorIbxAuthDialogsFrm.h"

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorFileUtils.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"
#include "ui_QorCustomDialogFrm.h"
#include "ui_QorIbxAuthGroupFrm.h"
#include "ui_QorIbxAuthPasswordDialogFrm.h"
#include "ui_QorIbxAuthUserFrm.h"

namespace {

// The field keeps its text in one case as the user types.
void authDialogForceCase(QLineEdit* edit, bool upper)
{
    // textEdited fires for the user's edits but not for setText, so the correction below does not
    // call itself, and text set by the program keeps its case. setText moves the cursor to the
    // end, hence the saved position: typing "b" inside "AC" gives "ABC" with the cursor still at
    // 2, after the B.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& text) {
        const QString wanted = upper ? text.toUpper() : text.toLower();
        if (wanted == text) return;
        const int at = edit->cursorPosition();
        edit->setText(wanted);
        edit->setCursorPosition(at);
    });
}

// A read-only key field: button-face coloured and out of the tab order.
void authDialogLockKeyField(QLineEdit* edit)
{
    // NoFocus keeps mouse clicks out as well as Tab. The text stays readable, so the checks and
    // the results still take the key from this field.
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edit->setPalette(palette);
    edit->setFocusPolicy(Qt::NoFocus);
}

// A check's message: information with OK, then the field gets the focus.
bool authDialogRefuse(const std::string& message, QLineEdit* focus)
{
    // The answer is constantly false, so that a CloseQuery can show the message and refuse the
    // close in one return statement.
    ShowMsgDialog(message, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    focus->setFocus();
    return false;
}

std::string authDialogText(const QLineEdit* edit)
{
    return qor::qStringToAnsi(edit->text());
}

// The zero timer runs only once the event loop turns, which lets callers ask for the focus before
// ExecModal. The dialog is the timer's context: if it is destroyed first, the call is dropped and
// the field pointer is not used.
void authDialogFocusWhenShown(QWidget* dialog, QLineEdit* field)
{
    QTimer::singleShot(0, dialog, [field] { field->setFocus(); });
}

}  // namespace

// Follows the name of the running program's file, so renaming the program changes the prefix
// demanded of group codes.
std::string AuthApplicationCode()
{
    return qor::LowerAscii(FileBaseName(qor::programFilePath()));
}

// --- User dialog ------------------------------------------------------------

TQorIbxAuthUserForm::TQorIbxAuthUserForm(QWidget* parent)
    : TQorCustomDialogForm(parent), client_(std::make_unique<Ui::QorIbxAuthUserClient>())
{
    setObjectName(QStringLiteral("QorIbxAuthUserForm"));
    setWindowTitle(QStringLiteral("User Configuration"));
    SetSectionCaption(QStringLiteral("Change User Information"));
    auto* client = new QWidget(ClientArea());
    client_->setupUi(client);
    ClientArea()->layout()->addWidget(client);
    authDialogForceCase(client_->UserNameEditBox, true);
    authDialogForceCase(client_->PasswordEditBox, false);
    authDialogForceCase(client_->ConfirmPasswordEditBox, false);
    resize(380, 300);
}

// Defaulted here and not in the header, where the Ui class is only forward declared: the
// unique_ptr needs the complete type to delete it. The other two forms do the same.
TQorIbxAuthUserForm::~TQorIbxAuthUserForm() = default;

QLineEdit* TQorIbxAuthUserForm::UserNameEditBox() const
{
    return client_->UserNameEditBox;
}
QLineEdit* TQorIbxAuthUserForm::PasswordEditBox() const
{
    return client_->PasswordEditBox;
}
QLineEdit* TQorIbxAuthUserForm::ConfirmPasswordEditBox() const
{
    return client_->ConfirmPasswordEditBox;
}
QLineEdit* TQorIbxAuthUserForm::FirstNameEditBox() const
{
    return client_->FirstNameEditBox;
}
QLineEdit* TQorIbxAuthUserForm::LastNameEditBox() const
{
    return client_->LastNameEditBox;
}

// Anything but OK closes unchecked. The checks stop at the first failure, and apart from the
// duplicate test they also run when a user is modified.
bool TQorIbxAuthUserForm::CloseQuery(int modalResult)
{
    if (modalResult != mrOk) return true;
    const std::string name = authDialogText(UserNameEditBox());
    const std::string trimmed = qor::Trimmed(name);
    if (trimmed.empty()) return authDialogRefuse("User Name cannot be blank. Please try again", UserNameEditBox());
    // Trimmed is not empty, so a last non-space character exists. The part before it is searched,
    // which lets trailing spaces pass: "AB " searches "A" and is accepted, while "A B" searches "A
    // " and " AB" searches " A", both refused.
    const size_t last = name.find_last_not_of(' ');
    if (name.substr(0, last).find(' ') != std::string::npos)
        return authDialogRefuse("User Name may not have a space in it.  Please try again.", UserNameEditBox());
    if (PasswordEditBox()->text() != ConfirmPasswordEditBox()->text()) {
        // Clearing both fields also removes the placeholder in modify mode, so from here a
        // password has to be typed or the dialog cancelled.
        PasswordEditBox()->clear();
        ConfirmPasswordEditBox()->clear();
        return authDialogRefuse("Password and Confirm passwords do not match. Please try again", PasswordEditBox());
    }
    if (PasswordEditBox()->text().isEmpty() || ConfirmPasswordEditBox()->text().isEmpty())
        return authDialogRefuse("Password cannot be blank. Please try again", PasswordEditBox());
    // Only for a new user, since a modified one would find its own record. Both sides are trimmed
    // and upper-cased, so a stored "bob " blocks a new "BOB".
    if (AddMode && UserTable) {
        for (const TAuthUserRecord& r : UserTable->Rows())
            if (qor::UpperAscii(qor::Trimmed(r.USER_CODE)) == qor::UpperAscii(trimmed))
                return authDialogRefuse("User " + trimmed + " already exists.  Please try again.", UserNameEditBox());
    }
    return true;
}

bool ShowUserDialog(bool addMode, std::string& userCode, std::string& firstName, const TAuthUsers* userTable,
                    std::string& password, std::string& lastName)
{
    TQorIbxAuthUserForm dialog;
    dialog.AddMode = addMode;
    dialog.UserTable = userTable;
    if (addMode) {
        dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" (Add User)"));
        authDialogFocusWhenShown(&dialog, dialog.UserNameEditBox());
    } else {
        dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" (Modify User)"));
        authDialogLockKeyField(dialog.UserNameEditBox());
        // The placeholder contains capitals and survives because setText does not trigger the case
        // forcing. The first edit that leaves a capital in the field turns the whole text to lower
        // case, so typed text does not match the placeholder by accident.
        dialog.PasswordEditBox()->setText(QString::fromLatin1(kUnchangedPasswordText));
        dialog.ConfirmPasswordEditBox()->setText(QString::fromLatin1(kUnchangedPasswordText));
        dialog.UserNameEditBox()->setText(qor::ansiToQString(userCode));
        dialog.FirstNameEditBox()->setText(qor::ansiToQString(firstName));
        dialog.LastNameEditBox()->setText(qor::ansiToQString(lastName));
        authDialogFocusWhenShown(&dialog, dialog.PasswordEditBox());
    }
    if (DialogPresenter().ExecModal(dialog) != mrOk) return false;
    // Must be set before the names, which fall back to it. With user "BOB", a first name of spaces
    // becomes "BOB", but " Ann" is returned with its space, as only the blank test trims.
    userCode = qor::Trimmed(authDialogText(dialog.UserNameEditBox()));
    const std::string first = authDialogText(dialog.FirstNameEditBox());
    const std::string last = authDialogText(dialog.LastNameEditBox());
    firstName = qor::Trimmed(first).empty() ? userCode : first;
    lastName = qor::Trimmed(last).empty() ? userCode : last;
    const std::string typed = authDialogText(dialog.PasswordEditBox());
    // An empty result is free to mean "unchanged", because CloseQuery refuses an empty password
    // field.
    password = typed == kUnchangedPasswordText ? std::string() : typed;
    return true;
}

// --- Group dialog -----------------------------------------------------------

TQorIbxAuthGroupForm::TQorIbxAuthGroupForm(QWidget* parent)
    : TQorCustomDialogForm(parent),
      AppCode(AuthApplicationCode()),
      client_(std::make_unique<Ui::QorIbxAuthGroupClient>())
{
    setObjectName(QStringLiteral("QorIbxAuthGroupForm"));
    setWindowTitle(QStringLiteral("Group Configuration"));
    SetSectionCaption(QStringLiteral("Change Group Information"));
    auto* client = new QWidget(ClientArea());
    client_->setupUi(client);
    ClientArea()->layout()->addWidget(client);
    authDialogForceCase(client_->GroupCodeEditBox, true);
    resize(380, 180);
}

TQorIbxAuthGroupForm::~TQorIbxAuthGroupForm() = default;

QLineEdit* TQorIbxAuthGroupForm::GroupCodeEditBox() const
{
    return client_->GroupCodeEditBox;
}
QLineEdit* TQorIbxAuthGroupForm::GroupNameEditBox() const
{
    return client_->GroupNameEditBox;
}

// Works on the trimmed code, the same form ShowGroupDialog returns. The prefix and character
// checks apply to an existing group too; only the duplicate test is limited to adding.
bool TQorIbxAuthGroupForm::CloseQuery(int modalResult)
{
    if (modalResult != mrOk) return true;
    const std::string code = qor::Trimmed(authDialogText(GroupCodeEditBox()));
    if (code.empty()) return authDialogRefuse("Group Code cannot be blank.  Please try again.", GroupCodeEditBox());
    // Only the first two characters are compared, ignoring case, although the message names the
    // whole AppCode. With AppCode "demo", "DE_SALES" passes and "SALES" is refused; a
    // one-character code fails because "d" differs from "de".
    const std::string app = qor::LowerAscii(AppCode).substr(0, 2);
    if (qor::LowerAscii(code).substr(0, 2) != app)
        return authDialogRefuse("New group codes must start with " + qor::LowerAscii(AppCode) + ".  Please try again.",
                                GroupCodeEditBox());
    if (!TQorIbxAuthDataModule::IsValidCodeText(code))
        return authDialogRefuse("Group Codes may only contain underscores, letters and numbers.  Please try again.",
                                GroupCodeEditBox());
    if (AddMode && GroupTable) {
        for (const TAuthGroupRecord& r : GroupTable->Rows())
            if (qor::UpperAscii(qor::Trimmed(r.Group_Code)) == qor::UpperAscii(code))
                return authDialogRefuse("Group Code " + code + " already exists.  Please try again.",
                                        GroupCodeEditBox());
    }
    return true;
}

bool ShowGroupDialog(bool addMode, std::string& groupCode, std::string& groupName, const TAuthGroups* groupTable)
{
    TQorIbxAuthGroupForm dialog;
    dialog.AddMode = addMode;
    dialog.GroupTable = groupTable;
    if (addMode) {
        dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" (Add Group)"));
        authDialogFocusWhenShown(&dialog, dialog.GroupCodeEditBox());
    } else {
        dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" (Modify Group)"));
        authDialogLockKeyField(dialog.GroupCodeEditBox());
        dialog.GroupCodeEditBox()->setText(qor::ansiToQString(groupCode));
        dialog.GroupNameEditBox()->setText(qor::ansiToQString(groupName));
        authDialogFocusWhenShown(&dialog, dialog.GroupNameEditBox());
    }
    // On cancel the caller's code and name stay as they were.
    if (DialogPresenter().ExecModal(dialog) != mrOk) return false;
    groupCode = qor::Trimmed(authDialogText(dialog.GroupCodeEditBox()));
    const std::string name = authDialogText(dialog.GroupNameEditBox());
    groupName = qor::Trimmed(name).empty() ? groupCode : name;
    return true;
}

// --- Password dialog ----------------------------------------------------------

TQorIbxAuthPasswordDialogForm::TQorIbxAuthPasswordDialogForm(QWidget* parent)
    : TQorCustomDialogForm(parent), client_(std::make_unique<Ui::QorIbxAuthPasswordClient>())
{
    setObjectName(QStringLiteral("QorIbxAuthPasswordDialogForm"));
    setWindowTitle(QStringLiteral("Password"));
    SetSectionCaption(QStringLiteral("Change Password"));
    auto* client = new QWidget(ClientArea());
    client_->setupUi(client);
    ClientArea()->layout()->addWidget(client);
    // Two different texts: OK starts disabled.
    client_->Edit1->setText(QStringLiteral("1"));
    client_->Edit2->setText(QStringLiteral("2"));
    // textChanged, unlike textEdited, also reports text set by the program. The connections come
    // after the starting texts are set, so the constructor has to call UpdateUI itself to give OK
    // its first state.
    for (QLineEdit* edit : {client_->Edit1, client_->Edit2})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateUI(); });
    resize(340, 150);
    UpdateUI();
}

TQorIbxAuthPasswordDialogForm::~TQorIbxAuthPasswordDialogForm() = default;

QLineEdit* TQorIbxAuthPasswordDialogForm::Edit1() const
{
    return client_->Edit1;
}
QLineEdit* TQorIbxAuthPasswordDialogForm::Edit2() const
{
    return client_->Edit2;
}

void TQorIbxAuthPasswordDialogForm::FormUpdateUIActionExecute()
{
    // The comparison is exact, including case and spaces. Two empty fields count as equal and
    // enable OK.
    ui_->OkButton->setEnabled(client_->Edit1->text() == client_->Edit2->text());
}

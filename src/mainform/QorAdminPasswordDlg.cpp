/*
 * Builds a small password question on the stack, runs it through the dialog presenter and hands
 * the typed text back after an OK.
 */
#include "QorAdminPasswordDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QorDialogs.h"

bool AskAdministratorPassword(std::string& password)
{
    QDialog dialog;
    dialog.setObjectName("QorAdminPasswordDlg");
    dialog.setWindowTitle(AdminPasswordCaption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(AdminPasswordPrompt, &dialog);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName("edtPassword");
    edit->setEchoMode(QLineEdit::Password);
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("CancelButton");
    // Both buttons end the dialog with mr codes, since the result is compared with mrOk below.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(mrOk); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(mrCancel); });
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // On a refusal the caller's string is left untouched. An empty entry confirmed with OK still
    // returns true, so the caller has to deal with an empty password.
    if (DialogPresenter().ExecModal(dialog) != mrOk) return false;
    password = edit->text().toStdString();
    return true;
}

/*
 * Edits one string in a modal window: it goes into the memo as a QString and comes back as ANSI
 * only when the dialog ends as Accepted, so a cancelled run leaves the caller's string untouched.
 */
#include "QorGridMemoEditFrm.h"

#include <QTextCursor>

#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorText.h"
#include "ui_QorGridMemoEditFrm.h"

TQorGridMemoEditForm::TQorGridMemoEditForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::TQorGridMemoEditForm>())
{
    ui_->setupUi(this);
    connect(ui_->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defaulted here, where the ui header is included, because the unique_ptr needs the complete Ui
// type to delete it.
TQorGridMemoEditForm::~TQorGridMemoEditForm() = default;

QPlainTextEdit* TQorGridMemoEditForm::Memo() const
{
    return ui_->Memo;
}

bool ShowGridMemoForm(const std::string& caption, std::string& text)
{
    TQorGridMemoEditForm form;
    if (!qor::TrimmedView(caption).empty()) form.setWindowTitle(qor::ansiToQString(caption));
    form.Memo()->setPlainText(qor::ansiToQString(text));
    form.Memo()->moveCursor(QTextCursor::End);
    if (DialogPresenter().ExecModal(form) != QDialog::Accepted) return false;
    text = qor::qStringToAnsi(form.Memo()->toPlainText());
    return true;
}

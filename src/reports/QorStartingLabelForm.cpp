/*
 * Asks for the row and column of the first label and holds both between one and the sheet's
 * largest. An edit's OnExit runs its check as the focus leaves, and done() runs both checks again
 * before the dialog may close. A number out of range is corrected in the edit before the message
 * is thrown, so the next attempt starts from a valid one. RunStartingLabelDialog reads the result
 * from the edits once the dialog has ended.
 */
#include "QorStartingLabelForm.h"

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorText.h"
#include "ui_QorStartingLabelForm.h"

namespace {

// Takes one optional sign and one to nine digits after trimming; the limit of nine keeps the value
// within an int, so std::stoi cannot overflow. " +12 " gives 12, while "+", "1.5" and a number of
// ten digits raise the conversion error.
int startingLabelNumber(const QLineEdit& edit)
{
    const std::string text = qor::qStringToAnsi(edit.text());
    const std::string trimmed = qor::Trimmed(text);
    const size_t start = !trimmed.empty() && (trimmed[0] == '+' || trimmed[0] == '-') ? 1 : 0;
    if (start >= trimmed.size() || trimmed.size() - start > 9 ||
        trimmed.find_first_not_of("0123456789", start) != std::string::npos)
        throw qor::EConvertError("'" + text + "' is not a valid integer value");
    return std::stoi(trimmed);
}

// With `largest` 10, "12" becomes "10" and "0" becomes "1"; text that is not a number throws
// earlier and stays in the edit as typed.
void startingLabelCheck(QLineEdit& edit, int largest, const char* what)
{
    const int value = startingLabelNumber(edit);
    if (value <= 0) {
        edit.setText(QStringLiteral("1"));
        throw qor::Exception(std::string(what) + " may not be less than one");
    }
    if (value > largest) {
        edit.setText(QString::number(largest));
        throw qor::Exception(std::string(what) + " may not be greater than " + std::to_string(largest));
    }
}

}  // namespace

TQorStartingLabelEdit::TQorStartingLabelEdit(QWidget* parent) : QLineEdit(parent)
{
    TQorFocusExit::Install();
}

void TQorStartingLabelEdit::QorFocusEnter(Qt::FocusReason)
{
    visiting_ = true;
}

void TQorStartingLabelEdit::QorFocusExit()
{
    if (!visiting_) return;
    if (OnExit) OnExit();
    // Reached only when OnExit returns: a check that throws leaves the visit open, so the next
    // attempt to leave is checked again.
    visiting_ = false;
}

TQorStartingLabelForm::TQorStartingLabelForm(int maxRows, int maxColumns, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TQorStartingLabelForm>()), maxRows_(maxRows), maxColumns_(maxColumns)
{
    ui_->setupUi(this);
    ui_->edtRowNbr->OnExit = [this] { edtRowNbrExit(); };
    ui_->edtColumnNbr->OnExit = [this] { edtColumnNbrExit(); };
    connect(ui_->btnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    ui_->edtRowNbr->setFocus();
}

TQorStartingLabelForm::~TQorStartingLabelForm() = default;

void TQorStartingLabelForm::edtRowNbrExit()
{
    startingLabelCheck(*ui_->edtRowNbr, maxRows_, "Row Number");
}

void TQorStartingLabelForm::edtColumnNbrExit()
{
    startingLabelCheck(*ui_->edtColumnNbr, maxColumns_, "Column Number");
}

int TQorStartingLabelForm::Row() const
{
    return startingLabelNumber(*ui_->edtRowNbr);
}

int TQorStartingLabelForm::Column() const
{
    return startingLabelNumber(*ui_->edtColumnNbr);
}

void TQorStartingLabelForm::done(int result)
{
    if (!qor::CallGuarded([this] {
            edtRowNbrExit();
            edtColumnNbrExit();
        }))
        return;
    QDialog::done(result);
}

namespace qor::reports {

void RunStartingLabelDialog(int maxRows, int maxColumns, int& row, int& column)
{
    TQorStartingLabelForm form(maxRows, maxColumns);
    try {
        DialogPresenter().ExecModal(form);
    } catch (...) {
        // Already failing: keep what the edits hold where it is a number.
        bool ok = false;
        // Each value is replaced only when its own text converts; otherwise the caller's number
        // stays.
        if (const int r = form.findChild<QLineEdit*>("edtRowNbr")->text().trimmed().toInt(&ok); ok) row = r;
        if (const int c = form.findChild<QLineEdit*>("edtColumnNbr")->text().trimmed().toInt(&ok); ok) column = c;
        throw;
    }
    row = form.Row();
    column = form.Column();
}

}  // namespace qor::reports

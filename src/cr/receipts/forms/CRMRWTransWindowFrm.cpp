/*
 * Puts a transaction frame into a dialog with OK and Cancel. The form forwards the receipt, bank
 * account, detail line and read-only state to the frame, which holds the rows. OK posts and checks
 * the rows in CloseQuery but does not store them: SaveRows is a separate call for the owner.
 */
#include "CRMRWTransWindowFrm.h"

#include <QPushButton>

#include "CRMRWTransWindowFrme.h"
#include "CRReceiptBusinessRules.h"
#include "QorDialogs.h"
#include "QorText.h"
#include "ui_CRMRWTransWindowFrm.h"

TCRMRWTransWindowForm::TCRMRWTransWindowForm(QWidget* owner, TCRReceipt* receipt)
    : TCRCustomForm(owner), ui_(std::make_unique<Ui::CRMRWTransWindowForm>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("CRMRWTransWindowForm"));
    SetButtonModalResult(ui_->btnOK, mrOk);
    SetButtonModalResult(ui_->btnCancel, mrCancel);
    SetCancelButton(ui_->btnCancel);
    ui_->frameTransWindow->SetReceipt(receipt);
    ui_->frameTransWindow->LoadCombos();
    ui_->frameTransWindow->SetFocusAfterGrid(ui_->btnOK);
    if (receipt && receipt->CurrentStatus() == TCrReceiptStatusEnum::esReturned)
        setWindowTitle(windowTitle() + QStringLiteral(" - for returning an item"));
}

TCRMRWTransWindowForm::~TCRMRWTransWindowForm() = default;

TCRMRWTransWindowFrame* TCRMRWTransWindowForm::frameTransWindow() const
{
    return ui_->frameTransWindow;
}
QPushButton* TCRMRWTransWindowForm::btnOK() const
{
    return ui_->btnOK;
}
QPushButton* TCRMRWTransWindowForm::btnCancel() const
{
    return ui_->btnCancel;
}

void TCRMRWTransWindowForm::SetBankAccountCode(const std::string& code)
{
    bankAccountCode_ = code;
    // A blank code is remembered here but not passed on, so the frame keeps its account and lists.
    if (qor::TrimmedView(code).empty()) return;
    ui_->frameTransWindow->SetBankAccountCode(code);
    // The lists were first loaded in the constructor, before this code was known, so they are
    // loaded again.
    ui_->frameTransWindow->LoadCombos();
}

void TCRMRWTransWindowForm::SetDetailLine(TCrReceiptDetailEntry* line)
{
    ui_->frameTransWindow->SetDetailLine(line);
    // Rows are loaded after the line is set, so that they come from the new line.
    ui_->frameTransWindow->LoadRows();
}

void TCRMRWTransWindowForm::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    ui_->frameTransWindow->SetReadOnly(readOnly);
    // With OK disabled, a read-only window is left through Cancel.
    ui_->btnOK->setEnabled(!readOnly);
}

void TCRMRWTransWindowForm::SaveRows()
{
    ui_->frameTransWindow->SaveRows();
}

qor::Money TCRMRWTransWindowForm::RowsTotal() const
{
    return ui_->frameTransWindow->RowsTotal();
}

bool TCRMRWTransWindowForm::CloseQuery(int modalResult)
{
    // Any result but OK closes at once, without posting a row still being typed.
    if (modalResult != mrOk) return true;
    // A refused row stays as typed and the window open.
    if (!ui_->frameTransWindow->PostPendingRow()) return false;
    // Runs after the pending row is posted, so the check covers that row too.
    ui_->frameTransWindow->CheckBeforeClose();
    return true;
}

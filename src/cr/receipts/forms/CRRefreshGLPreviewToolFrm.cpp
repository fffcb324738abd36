/*
 * Runs CrRefreshReceiptsPass behind a dialog on the calling thread. The constructor prepares the
 * tool's own selection, and RunAutomatic and RunWithConfirmation replace it through takeSelection
 * before the pass starts. Both the automatic run and the OK button end in runPass, which reports
 * through showProgress. Since showProgress pumps the event queue, clicks arrive in the middle of a
 * pass: running_ tells the handlers so, and cancel_ carries the request back to the pass.
 */
#include "CRRefreshGLPreviewToolFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "CRAuthenticationDefs.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRRefreshCashReceipts.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorCursors.h"
#include "QorDateFormat.h"
#include "QorDialogs.h"
#include "QorFormCore.h"
#include "QorFormRegistry.h"
#include "QorFormatSettings.h"
#include "QorStrUtils.h"
#include "ui_CRRefreshGLPreviewToolFrm.h"

TCRRefreshGLPreviewToolForm::TCRRefreshGLPreviewToolForm(QWidget* parent)
    : TKYSSecondaryForm(parent),
      ui_(std::make_unique<Ui::CRRefreshGLPreviewToolForm>()),
      selection_(std::make_unique<TCrRefreshSelection>())
{
    ui_->setupUi(this);
    setObjectName("CRRefreshGLPreviewToolForm");
    QPalette info = ui_->lblInstr->palette();
    info.setColor(QPalette::Window, info.color(QPalette::ToolTipBase));
    info.setColor(QPalette::WindowText, info.color(QPalette::ToolTipText));
    ui_->lblInstr->setPalette(info);
    ui_->Label1->hide();
    SetCancelButton(ui_->btnCancel);
    // Qt does not support exceptions leaving a slot, so the handlers run inside CallGuarded.
    connect(ui_->btnOK, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnOKClick(); }); });
    connect(ui_->btnCancel, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnCancelClick(); }); });

    // The tool's own selection: every receipt not deposited or pending.
    TCRMRWSearchCriteria& criteria = selection_->Criteria;
    criteria.PaymentMethodID = 0;
    criteria.FilterByDefaultDepartment = false;
    criteria.ReceiptStatus = TCrReceiptStatusEnum::esAll;
    criteria.StatusList = std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esNotDeposited)) + "," +
                          std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esPending));
    ui_->lblInstr->setText(kCrRefreshToolInstruction);
    if (IQorMainWindowHooks* hooks = QorMainWindowHooks()) hooks->PrepareForToolWindow();
}

TCRRefreshGLPreviewToolForm::~TCRRefreshGLPreviewToolForm()
{
    // True once a pass has started, even if it failed or was cancelled, because receipts committed
    // before that point have changed.
    if (refreshed_)
        if (IQorMainWindowHooks* hooks = QorMainWindowHooks()) hooks->RefreshAfterToolWindow(true);
}

bool TCRRefreshGLPreviewToolForm::UserMayOpen()
{
    return UserCanRefreshReceipts() && !CurrentCrOption()->PosttoGLViaReceipts();
}

QLabel* TCRRefreshGLPreviewToolForm::lblInstr() const
{
    return ui_->lblInstr;
}
QLabel* TCRRefreshGLPreviewToolForm::lblInfo() const
{
    return ui_->lblInfo;
}
QLabel* TCRRefreshGLPreviewToolForm::Label1() const
{
    return ui_->Label1;
}
QProgressBar* TCRRefreshGLPreviewToolForm::pgrRecord() const
{
    return ui_->pgrRecord;
}
QCheckBox* TCRRefreshGLPreviewToolForm::ckbUpdateTranCode() const
{
    return ui_->ckbUpdateTranCode;
}
QPushButton* TCRRefreshGLPreviewToolForm::btnOK() const
{
    return ui_->btnOK;
}
QPushButton* TCRRefreshGLPreviewToolForm::btnCancel() const
{
    return ui_->btnCancel;
}

void TCRRefreshGLPreviewToolForm::takeSelection(const TCrRefreshSelection& selection)
{
    ui_->lblInstr->setText(selection.SelectsImported() ? "Refreshing imported receipts" : "Refreshing open receipts");
    selection_->CopyFrom(selection);
}

// The events are pumped once after show() so the window can paint before runPass occupies the
// thread. close() has to follow runPass: while running_ is set, CloseQuery refuses.
void TCRRefreshGLPreviewToolForm::RunAutomatic(const TCrRefreshSelection& selection)
{
    takeSelection(selection);
    ui_->btnOK->setEnabled(false);
    ui_->btnCancel->setEnabled(false);
    show();
    QApplication::processEvents();
    runPass();
    close();
}

void TCRRefreshGLPreviewToolForm::RunWithConfirmation(const TCrRefreshSelection& selection)
{
    takeSelection(selection);
    ui_->btnOK->setEnabled(true);
    ui_->btnCancel->setEnabled(true);
    DialogPresenter().ExecModal(*this);
}

void TCRRefreshGLPreviewToolForm::btnOKClick()
{
    // OK stays enabled during a pass, so a second click can arrive through showProgress; without
    // this test it would start a pass inside the first.
    if (running_) return;
    if (runPass()) done(mrOk);
}

void TCRRefreshGLPreviewToolForm::btnCancelClick()
{
    if (running_) {
        // Only leaves a note; the pass reads it through the Cancelled callback, and the dialog
        // stays open until the pass returns.
        cancel_ = true;
        return;
    }
    done(mrCancel);
}

bool TCRRefreshGLPreviewToolForm::CloseQuery(int modalResult)
{
    if (!running_) return TKYSSecondaryForm::CloseQuery(modalResult);
    cancel_ = true;
    // The pass is still on the call stack and uses this form, so the window must not close under
    // it.
    return false;
}

// For done 3 and count 10 the bar stands at 3 of a maximum of 10 and the label reads "3 of 10".
// Both processEvents calls are also the points where a Cancel click gets in.
void TCRRefreshGLPreviewToolForm::showProgress(int done, int count, const TCRReceipt& receipt)
{
    ui_->pgrRecord->setMaximum(count);
    ui_->pgrRecord->setValue(done);
    ui_->Label1->setText(QString("%1 of %2").arg(done).arg(count));
    ui_->Label1->show();
    repaint();
    QApplication::processEvents();
    const std::string date =
        qor::formatDateTime(qor::formatSettings().shortDateFormat, qor::DateTime(receipt.TransactionDate()));
    ui_->lblInfo->setText(qor::ansiToQString("Transaction Date: " + date + ", Payer: " + receipt.CustomerName()));
    QApplication::processEvents();
}

bool TCRRefreshGLPreviewToolForm::runPass()
{
    running_ = true;
    // Clears a cancel left from an earlier pass, which would otherwise stop this one at once.
    cancel_ = false;
    refreshed_ = true;
    refreshedCount_ = 0;
    ui_->ckbUpdateTranCode->setEnabled(false);
    // The exception is kept, not handled in the catch, so that the hourglass is gone and running_
    // is cleared before the error is shown.
    std::exception_ptr failure;
    {
        THourglassScope hourglass;
        ui_->pgrRecord->setValue(0);
        TCrRefreshPassEvents events;
        events.OnProgress = [this](int done, int count, const TCRReceipt& receipt) {
            // Progress arrives before the commit of the receipt in hand. If receipt 3 fails, the
            // count stays at 2; a normal return overwrites it with the pass's own answer.
            refreshedCount_ = done - 1;
            showProgress(done, count, receipt);
        };
        events.Cancelled = [this] { return cancel_; };
        try {
            refreshedCount_ = CrRefreshReceiptsPass(*selection_, ui_->ckbUpdateTranCode->isChecked(), events);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Must come before done() and hide(), since CloseQuery treats a set flag as a pass still at
    // work.
    running_ = false;
    if (!failure) return true;
    // The dialog goes first; the error is reported over the window below.
    done(mrCancel);
    hide();
    qor::HandleApplicationException(failure);
    return false;
}

void RegisterCrRefreshToolForms()
{
    RegisterFormClass(QorFormClassOf<TCRRefreshGLPreviewToolForm>());
}

void UnregisterCrRefreshToolForms()
{
    // The name is a plain string and has to be changed along with the class registered above.
    UnregisterFormClass("TCRRefreshGLPreviewToolForm");
}

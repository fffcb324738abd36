/*
 * Books the money of one transmittal as a single receipt. The first show queues CheckOpenedOn,
 * which reads the deposit selected in cash management, keeps its id and amount through
 * takeTransmittal and starts the receipt with actNewExecute. The tool then ends through
 * actSaveExecute, which applies receipt and reconciled mark together, or actCancelExecute, which
 * removes the receipt. Two members carry the state: editing_ blocks closing, and a non-null rules_
 * means there is still an unsaved receipt to drop. The screens must let go of the receipt before
 * it is freed, which releaseReceipt does on both paths.
 */
#include "CrTransmittalReceiveTool.h"

#include <QAction>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTextBrowser>

#include "CRAuthenticationDefs.h"
#include "CRCMWFrm.h"
#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CRMainFrm.h"
#include "CRMainWindowContext.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptUtils.h"
#include "CrCashFundGrid.h"
#include "CrDepositRecTransmittalBusinessRules.h"
#include "KYDao.h"
#include "KYSViewPopupToolWindowFrm.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorBindingManager.h"
#include "QorCXGDataSource.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorFocusExit.h"
#include "QorFormRegistry.h"
#include "QorGridView.h"
#include "QorTransactionDateRule.h"
#include "QorUIFrame.h"
#include "ui_CrTransmittalReceiveTool.h"

namespace {

// A hook that is set has the final answer, even a null one. Without it, a main window of another
// type or none gives null, and CheckOpenedOn closes the tool.
QWidget* crReceiveToolTaskWindow()
{
    if (CrReceiveToolTaskWindowHook()) return CrReceiveToolTaskWindowHook()();
    auto* mainWindow = dynamic_cast<TCRMainForm*>(CRMainWindowContext());
    return mainWindow ? mainWindow->TaskWindow() : nullptr;
}

}  // namespace

// Returned by reference, so assigning to the result replaces the hook for later calls. It is
// created empty on the first call.
std::function<QWidget*()>& CrReceiveToolTaskWindowHook()
{
    static std::function<QWidget*()> hook;
    return hook;
}

// --- The receipt editor --------------------------------------------------------

TCRTransmittalReceiveToolDetailFrame::TCRTransmittalReceiveToolDetailFrame(QWidget* parent) : TCRMRWDetailFrame(parent)
{
    // The tabs are only hidden, so inherited code that reaches for these pages still finds them.
    TQorPageControl* pages = pgcDetails();
    for (QWidget* page : {tbsNotes(), tbsGLPreview(), tbsDepositInfo()})
        pages->setTabVisible(pages->indexOf(page), false);
}

// --- The tool ---------------------------------------------------------------------

TCrTransmittalReceiveToolForm::TCrTransmittalReceiveToolForm(QWidget* parent)
    : TKYSToolWindowForm(parent),
      ui_(std::make_unique<Ui::CrTransmittalReceiveToolForm>()),
      editMode_(std::make_unique<TQorSetControlEditMode>())
{
    ui_->setupUi(this);
    setObjectName("CrTransmittalReceiveToolForm");
    setWindowTitle("Receive Transmittal");
    // Whoever opens the tool owns it (the main window runs it modally and
    // frees it afterwards).
    setAttribute(Qt::WA_DeleteOnClose, false);
    btnClose->hide();
    html_ = std::make_unique<TQorHtmlUtils>(ui_->wbHelp);
    html_->ShowHelpText(kCrReceiveToolHelp);

    // Each action runs its method through CallGuarded. The slot copies `run`, because it fires
    // after this helper has returned and a reference would dangle.
    const auto action = [this](const char* name, const char* caption, void (TCrTransmittalReceiveToolForm::*run)()) {
        auto* a = new QAction(QString::fromLatin1(caption), this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, run] { qor::CallGuarded([&] { (this->*run)(); }); });
        addAction(a);
        return a;
    };
    actNew = action("actNew", "New", &TCrTransmittalReceiveToolForm::actNewExecute);
    actSave = action("actSave", "Save", &TCrTransmittalReceiveToolForm::actSaveExecute);
    actCancel = action("actCancel", "Cancel", &TCrTransmittalReceiveToolForm::actCancelExecute);
    // The buttons trigger the actions instead of calling the methods, so both share one guarded
    // path.
    connect(ui_->btnSave, &QPushButton::clicked, actSave, &QAction::trigger);
    connect(ui_->btnCancel, &QPushButton::clicked, actCancel, &QAction::trigger);

    FormBindingManager().AttachUI(ui_->frameReceipt);
    // With the collections closed the combos stay unloaded here; actNewExecute tries again.
    if (KYDao::SuiteStorage().CollectionsOpen()) ui_->frameReceipt->LoadCombos();
    ui_->frameReceipt->SetAfterGridControl(ui_->btnSave);
    setEditing(false);
    resize(880, 660);
}

TCrTransmittalReceiveToolForm::~TCrTransmittalReceiveToolForm()
{
    // Closed without a save: the receipt goes.
    qor::CallGuarded([this] { dropReceipt(); });
    // After a save rules_ is already null and the drop above does nothing. What is still bound is
    // detached here, while the frame exists; ui_ is destroyed only after this body.
    FormBindingManager().DetachAllRules();
    FormBindingManager().DetachAllUIs();
}

bool TCrTransmittalReceiveToolForm::MayOpen()
{
    return UserCanReceiveTransmittals();
}

TCRTransmittalReceiveToolDetailFrame* TCrTransmittalReceiveToolForm::frameReceipt() const
{
    return ui_->frameReceipt;
}
QLabel* TCrTransmittalReceiveToolForm::lblBankNameStr() const
{
    return ui_->lblBankNameStr;
}
QLabel* TCrTransmittalReceiveToolForm::lblBankAccountCode() const
{
    return ui_->lblBankAccountCode;
}
QLabel* TCrTransmittalReceiveToolForm::lblDeptName() const
{
    return ui_->lblDeptName;
}
QLabel* TCrTransmittalReceiveToolForm::lblCrdepositamount() const
{
    return ui_->lblCrdepositamount;
}
QPushButton* TCrTransmittalReceiveToolForm::btnSave() const
{
    return ui_->btnSave;
}
QPushButton* TCrTransmittalReceiveToolForm::btnCancel() const
{
    return ui_->btnCancel;
}
QTextBrowser* TCrTransmittalReceiveToolForm::wbHelp() const
{
    return ui_->wbHelp;
}

void TCrTransmittalReceiveToolForm::showEvent(QShowEvent* event)
{
    TKYSToolWindowForm::showEvent(event);
    // Marked before the call is queued, so a second show event does not queue another check.
    if (checked_) return;
    checked_ = true;
    // After the window is up: a refusal closes it from inside its own loop.
    QMetaObject::invokeMethod(
        this, [this] { qor::CallGuarded([this] { CheckOpenedOn(); }); }, Qt::QueuedConnection);
}

// The refusal holds for any modalResult, which is why save and cancel clear editing_ before they
// close the tool.
bool TCrTransmittalReceiveToolForm::CloseQuery(int modalResult)
{
    // Only Save or Cancel end a receipt being typed.
    if (editing_) {
        ShowMsgDialog(kCrCashCloseRefused, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        return false;
    }
    return TKYSToolWindowForm::CloseQuery(modalResult);
}

void TCrTransmittalReceiveToolForm::refuse(const char* message)
{
    ShowMsgDialog(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    reject();
}

// Tests the user's department, then the window, then the deposit, and stops at the first that
// fails. A missing cash-management window closes the tool without a message; the other failures
// explain themselves.
bool TCrTransmittalReceiveToolForm::CheckOpenedOn()
{
    checked_ = true;
    if (!TCrTransmittalUtils::UserDepartmentReceives()) {
        refuse(kCrReceiveToolNotReceiving);
        return false;
    }
    auto* cashManagement = dynamic_cast<TCRCMWForm*>(crReceiveToolTaskWindow());
    if (!cashManagement) {
        reject();
        return false;
    }
    TCRDeposit* deposit = cashManagement->DepositOfSelectedRow();
    // No selected deposit gets the same message as one with the wrong status.
    if (!deposit || deposit->StatusEnum() != TCrDepositStatus::dsTransmittal) {
        refuse(kCrReceiveToolNotATransmittal);
        return false;
    }
    // Received already: a second summary receipt would count the money twice.
    if (deposit->ReconciledYnBool()) {
        refuse(kCrTransmittalAlreadyReconciled);
        return false;
    }
    // Must come before actNewExecute, which does nothing while transmittalId_ is 0.
    takeTransmittal(*deposit);
    actNewExecute();
    return true;
}

// Copies what the later steps need, since no pointer to the deposit is kept; the save finds it
// again by its id.
void TCrTransmittalReceiveToolForm::takeTransmittal(TCRDeposit& deposit)
{
    transmittalId_ = deposit.CrDepositId();
    transmittalAmount_ = deposit.CrDepositAmount();
    ui_->lblBankNameStr->setText(qor::ansiToQString(deposit.BankNameStr()));
    ui_->lblBankAccountCode->setText(qor::ansiToQString(deposit.BankAccountCode()));
    ui_->lblDeptName->setText(qor::ansiToQString(deposit.DeptName()));
    ui_->lblCrdepositamount->setText(qor::ansiToQString(CurrToDisplay(transmittalAmount_)));
}

// Keeps the flag, the frame's controls and Save in step. Cancel stays on in both states, so there
// is always a way out.
void TCrTransmittalReceiveToolForm::setEditing(bool editing)
{
    editing_ = editing;
    editMode_->SwitchControls(ui_->frameReceipt, editing);
    ui_->frameReceipt->SetControlStates(editing);
    actSave->setEnabled(editing);
    ui_->btnSave->setEnabled(editing);
    actCancel->setEnabled(true);
    ui_->btnCancel->setEnabled(true);
}

void TCrTransmittalReceiveToolForm::actNewExecute()
{
    if (transmittalId_ == 0) return;
    // The summary receipt is made as the clerk types: while a receipt is
    // being entered in the receipts window it is refused before it is made.
    KYDao::SuiteStorage().RefuseClaimedWork();
    setEditing(true);
    editMode_->BlankControls(ui_->frameReceipt);
    // An unsaved receipt is used again: running New twice blanks the controls but does not make a
    // second receipt.
    if (!rules_) {
        rules_ = TCRReceiptBusinessRules::CreateEmpty(DateRule ? DateRule() : nullptr);
        rules_->SetEditMode(2);
        rules_->InitNewItem();
    }
    TCRReceipt& receipt = rules_->Receipt();
    receipt.ChangeStatus(TCrReceiptStatusEnum::esSummary);
    // The lines must add up to what the transmittal brought.
    receipt.TotalIsFree = false;
    // For a transmittal of 250.00, lines of 200.00 and 50.00 reach the required total, while
    // 200.00 alone does not.
    receipt.RequiredTotal = transmittalAmount_;
    TQORBindingManager& binding = FormBindingManager();
    // Attached only after status and total are set, so the screens first show the receipt with
    // both in place.
    binding.AttachRules(rules_.get());
    if (KYDao::SuiteStorage().CollectionsOpen()) ui_->frameReceipt->LoadCombos();
    binding.RefreshUIs();
    ui_->frameReceipt->DisplayRecord();
    ui_->frameReceipt->NewRecord();
}

// Collects the typed values, validates, releases the screens, applies and closes, in that order. A
// return before the release leaves the receipt on screen and still being edited.
void TCrTransmittalReceiveToolForm::actSaveExecute()
{
    if (!rules_ || !editing_) return;
    // The box being edited is left first, as the clerk leaves it; a choice
    // that changed the receipt stops the save, for the clerk to see.
    if (!TQorFocusExit::HandOverBeforeCommand()) return;
    TQORBindingManager& binding = FormBindingManager();
    TCRMRWDetailFrame& frame = *ui_->frameReceipt;
    // Removed before validation, so lines left blank do not take part in it.
    frame.RemoveEmptyLines();
    binding.PullControlValues();
    frame.UpdateRecord();
    TCRReceipt& receipt = rules_->Receipt();
    // Set again after the controls were pulled, so nothing taken from the screen can leave another
    // status.
    receipt.ChangeStatus(TCrReceiptStatusEnum::esSummary);
    if (!binding.ValidateAll()) return;
    // Copied now because rules_ is gone by the time the receipt is looked up for printing.
    const int32_t receiptId = receipt.CrReceiptId();
    const int32_t transmittalId = transmittalId_;
    // The apply frees the rows it wrote: the screens let go of the receipt
    // first, and get it back when the apply fails.
    releaseReceipt();
    try {
        // Both writes sit in one callback and so belong to the same apply.
        CrApplyTransmittalReceipt(transmittalId, [&] {
            rules_->SaveData();
            if (TCRDeposit* transmittal = TCRDeposit::FindDeposit(transmittalId))
                transmittal->StoreReconciledYnBool(true);
        });
    } catch (...) {
        // rules_ still holds the receipt, as it is reset only after the apply succeeds. editing_
        // is still true too, so the clerk can save again or cancel. The error goes on to the
        // caller.
        binding.AttachRules(rules_.get());
        binding.RefreshUIs();
        throw;
    }
    // Dropped without RemoveReceipt, so the destructor finds nothing to remove and the saved
    // receipt stays.
    rules_.reset();
    saved_ = true;
    // The cash-management list shows the transmittal reconciled.
    DataChanged = true;
    // Must come before accept, since CloseQuery refuses while editing_ is true.
    setEditing(false);
    // Printing works on the stored receipt, with rules of its own. If it is not found, printing is
    // skipped and the tool still closes.
    if (TCRReceipt* saved = TCRReceipt::FindCrReceipt(receiptId)) {
        TCRReceiptBusinessRules printRules(*saved);
        TCrReceiptUtils::PrintReceiptWithQuestion(&printRules, true);
    }
    accept();
}

// Leaves rules_ alive: the save still has to write it, and dropReceipt still has to remove it.
void TCrTransmittalReceiveToolForm::releaseReceipt()
{
    if (!rules_) return;
    FormBindingManager().DetachRules(rules_.get());
    // The line grid shows the receipt's own lines, which go with it.
    if (TQORCXGDataSource* lines = ui_->frameReceipt->cxgCRReceiptDetails()->DataSource())
        lines->SetCollection(nullptr);
}

// Resetting rules_ makes a second call harmless, as when the destructor runs after a cancel.
void TCrTransmittalReceiveToolForm::dropReceipt()
{
    if (!rules_) return;
    releaseReceipt();
    rules_->RemoveReceipt();
    rules_.reset();
}

void TCrTransmittalReceiveToolForm::actCancelExecute()
{
    dropReceipt();
    // Cleared before reject, or CloseQuery would refuse to close.
    setEditing(false);
    reject();
}

void RegisterCrTransmittalReceiveTool()
{
    RegisterFormClass(QorFormClassOf<TCrTransmittalReceiveToolForm>());
}

void UnregisterCrTransmittalReceiveTool()
{
    // The text must match the name the class is registered under.
    UnregisterFormClass("TCrTransmittalReceiveToolForm");
}

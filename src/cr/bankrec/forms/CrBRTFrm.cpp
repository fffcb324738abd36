/*
 * Runs the bank reconciliation wizard by joining five page frames to one reconciliation manager
 * owned by the window. Moving forward checks the page being left, stores its input in the manager
 * and fills the next page from it; moving back only checks the lock. Saving, previewing and
 * finishing gather the pages' input through SaveWithLockCheck, which needs an open reconciliation
 * and a held lock, and a save refills the grids from the manager. The manager reaches the clerk
 * through callbacks set in the constructor, and closing the window saves or drops the work before
 * the lock is released.
 */
#include "CrBRTFrm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

#include "CRAuthenticationDefs.h"
#include "CRBankRecManager.h"
#include "CRBankReconciliationBusinessRules.h"
#include "CrBRTFrames.h"
#include "KYDao.h"
#include "QorWarningDialogFrm.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFormRegistry.h"
#include "QorStrUtils.h"

namespace {

// A frame filling a wizard page.
template <typename Frame>
Frame* BrtPlaceFrame(QWidget* page)
{
    // The page becomes the parent of the frame and of its layout, so Qt deletes both with the page
    // and the caller may keep a plain pointer.
    auto* frame = new Frame(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(frame);
    return frame;
}

// Inserts a button at position at, counted from 0. The panel's layout must really be a
// QHBoxLayout, because the static_cast does not check it.
QPushButton* BrtAddButton(QWidget* panel, int at, const char* name, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), panel);
    button->setObjectName(QString::fromLatin1(name));
    // In a Qt dialog an auto-default button can be pressed by the Enter key; switching this off
    // keeps Enter from starting a save or a preview.
    button->setAutoDefault(false);
    static_cast<QHBoxLayout*>(panel->layout())->insertWidget(at, button);
    return button;
}

}  // namespace

TCrBRTForm::TCrBRTForm(QWidget* parent) : TKysWizardForm(parent), manager_(std::make_unique<TCRBankRecManager>())
{
    setObjectName("CrBRTForm");
    setWindowTitle("Bank Reconciliation");
    WizardCaption = "Bank Reconciliation";
    CaptionMode = 0;
    // The window starts from fresh database reads.
    if (KYDao::SuiteStorage().Active()) KYDao::SuiteStorage().CancelUpdates();
    // The pages must stand in the order of TCrBRTPage, because later code compares the tab index
    // with those values: the G/L page, for example, has to be index 3.
    start_ = BrtPlaceFrame<TCrBRTStartFrame>(Pages()->widget(brtMain));
    bank_ = BrtPlaceFrame<TCrBRTBankFrame>(AddPage("tbsBank", "Bank"));
    reconcile_ = BrtPlaceFrame<TCrBRTReconcileFrame>(AddPage("tbsReconcile", "Reconcile"));
    gl_ = BrtPlaceFrame<TCrBRTReconcileGLFrame>(AddPage("tbsGL", "G/L"));
    summary_ = BrtPlaceFrame<TCrBRTReconcileSmryFrame>(AddPage("tbsSummary", "Summary"));
    // These buttons already exist in the base window and are found by object name. The names must
    // match there, since the pointers are used below without a null check.
    back_ = findChild<QPushButton*>("btnBack");
    next_ = findChild<QPushButton*>("btnNext");
    finish_ = findChild<QPushButton*>("btnFinish");
    cancel_ = findChild<QPushButton*>("btnCancel");
    finish_->setText("&Finish and reconcile");
    cancel_->setText("&Close");
    QWidget* buttons = findChild<QWidget*>("pnlNavButtons");
    save_ = BrtAddButton(buttons, 0, "btnFinishLater", "&Save");
    preview_ = BrtAddButton(buttons, 1, "btnPreview", "&View Report");
    HideWizardTabs();

    manager_->OnAskUser = [](const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons) {
        return ShowMsgDialog(message, type, buttons);
    };
    // The callback captures the window, which is possible because the window owns the manager. The
    // frames hold the manager as a plain pointer, and it is destroyed before them, so their
    // destructors must not use it.
    manager_->OnLockPrompt = [this](TQorFeatureLock& sender, const std::string& code, qor::DateTime date,
                                    const std::string& holder,
                                    int& result) { ShowLockPrompt(sender, code, date, holder, result); };
    // Qt does not support exceptions leaving a slot, so handlers whose work can throw run inside
    // CallGuarded.
    connect(start_, &TCrBRTStartFrame::DoubleClicked, this, [this] { qor::CallGuarded([this] { actNextExecute(); }); });
    connect(bank_, &TCrBRTBankFrame::ReconciliationChanged, this, [this] { UpdateUI(); });
    connect(reconcile_, &TCrBRTReconcileFrame::TotalsChanged, this, [this] { UpdateUI(); });
    connect(summary_, &TCrBRTReconcileSmryFrame::EditReportClicked, this, [this] {
        qor::CallGuarded([this] {
            if (const TCRBankReconciliation* rec = manager_->Reconciliation())
                OpenReportDesigner(rec->CrBankReconciliationId());
        });
    });
    connect(save_, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { SaveClick(); }); });
    connect(preview_, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { ViewReportClick(); }); });
    connect(finish_, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { FinishClick(); }); });
    start_->ShowPage(manager_.get());
    glVisited_ = false;
    manager_->MarkChanged();
    // The cash-management window reloads once the wizard is gone.
    DataChanged = true;
    resize(980, 640);
    UpdateUI();
}

TCrBRTForm::~TCrBRTForm()
{
    // The lock row never outlives the window.
    qor::CallGuarded([this] {
        // Catches a reconciliation still open when the window is destroyed. The guard matters here
        // because an exception leaving a destructor ends the program.
        if (manager_->Reconciliation()) manager_->AbandonReconciliation();
    });
}

bool TCrBRTForm::MayOpen()
{
    return UserCanManageBankRec();
}

// Maps a tab index to its frame. An index outside 0 to 4 gives null, which the dynamic_cast in
// BeforePageSwitch turns into "nothing to check".
QWidget* TCrBRTForm::frameOfPage(int page) const
{
    switch (page) {
        case brtMain:
            return start_;
        case brtBank:
            return bank_;
        case brtReconcile:
            return reconcile_;
        case brtGL:
            return gl_;
        case brtSummary:
            return summary_;
        default:
            return nullptr;
    }
}

void TCrBRTForm::FormUpdateUIActionExecute()
{
    TKysWizardForm::FormUpdateUIActionExecute();
    // The save button is null until the constructor has added it, so an update that arrives
    // earlier stops here.
    if (!save_) return;
    const int page = Pages()->currentIndex();
    const bool reconciling = manager_ && manager_->Reconciliation();
    // Saving needs an open reconciliation and a page after the first: on page 0 it stays off even
    // with one open. CloseQuery reads this button state to decide whether there is work to save.
    bool saving = page >= brtBank && page <= brtSummary && reconciling;
    if (page == brtBank) {
        // A begun reconciliation is dropped by choosing another account, not by going back.
        if (reconciling) actBack->setEnabled(false);
        if (bank_->PageErrors()) saving = false;
    }
    save_->setEnabled(saving);
    preview_->setEnabled(saving);
    if (page == brtSummary) finish_->setEnabled(summary_->FinishAllowed());
}

// Runs before the tab changes. Setting PageStep to 0 refuses the move, and an exception from
// CheckPage leaves before anything is stored. A move that matches no branch below, such as 3 back
// to 2, stores and shows nothing.
void TCrBRTForm::BeforePageSwitch(QWidget* fromPage, QWidget* toPage)
{
    const int from = Pages()->indexOf(fromPage);
    // A missing target page becomes -1 and ends the method, as does a move to the same page.
    const int to = toPage ? Pages()->indexOf(toPage) : -1;
    if (to < 0 || to == from) return;
    // A refused or lost lock keeps the page as it is and takes no data.
    const bool leavingNewBankPage = from == brtBank && !manager_->Restored();
    // The first page has no reconciliation to lock yet, and a new one gets its lock only in
    // MayLeavePage below; a resumed one must already hold it on the bank page.
    if (from != brtMain && !leavingNewBankPage && !manager_->HoldsReconciliationLock()) {
        PageStep = 0;
        return;
    }
    THourglassScope hourglass;
    // Only forward moves are checked, so the clerk can go back from a page with wrong input. The
    // G/L frame is no validator, and the cast gives null for it.
    if (to > from)
        if (auto* validator = dynamic_cast<ICrBRTFrameValidator*>(frameOfPage(from))) validator->CheckPage();
    if (from == brtMain && to == brtBank) {
        start_->StorePage();
        bank_->ShowPage(manager_.get());
    } else if (from == brtBank && to == brtReconcile) {
        // The lock has to be settled before the bank page's input is stored, so a refusal leaves
        // the manager's data untouched.
        if (!bank_->MayLeavePage()) {
            PageStep = 0;
            return;
        }
        bank_->StorePage();
        reconcile_->ShowPage(manager_.get());
        reconcileShown_ = true;
    } else if (from == brtReconcile && to == brtGL) {
        reconcile_->StorePage();
        gl_->ShowPage(manager_.get());
        glVisited_ = true;
    } else if (from == brtGL && to == brtSummary) {
        gl_->StorePage();
        summary_->ShowPage(manager_.get());
    }
}

void TCrBRTForm::AfterPageSwitch(QWidget* fromPage, QWidget*)
{
    // Ends a refusal after one move; without this reset, PageStep would stay 0 for the next try.
    PageStep = 1;
    // Only a move that reached the bank page: a refused one keeps the combo as it was.
    if (Pages()->currentIndex() == brtBank && Pages()->indexOf(fromPage) != brtBank) bank_->RefreshControls();
    UpdateUI();
}

bool TCrBRTForm::SaveWithLockCheck()
{
    // The reconciliation is tested first, so the lock is not asked for when none is open.
    if (!manager_->Reconciliation() || !manager_->HoldsReconciliationLock()) return false;
    bank_->StorePage();
    reconcile_->StorePage();
    summary_->StorePage();
    // The G/L frame receives its manager in ShowPage, so it is read only after that page has been
    // shown.
    if (glVisited_) gl_->StorePage();
    manager_->SaveReconciliation();
    showAfterSave();
    return true;
}

void TCrBRTForm::showAfterSave()
{
    // The lines were read again with their stored keys: the grids follow.
    if (reconcileShown_) reconcile_->ShowPage(manager_.get());
    if (Pages()->currentIndex() == brtSummary) summary_->ShowPage(manager_.get());
    UpdateUI();
}

void TCrBRTForm::SaveClick()
{
    THourglassScope hourglass;
    SaveWithLockCheck();
}

void TCrBRTForm::ViewReportClick()
{
    if (ShowMsgDialog(kCrBrtSaveBeforePreview, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) !=
        mrYes)
        return;
    THourglassScope hourglass;
    // Saving after the lock was taken over would write over the new
    // holder's work: the preview checks the lock as Save does.
    if (!SaveWithLockCheck()) return;
    // A successful save implies an open reconciliation, so the pointer needs no test here. The key
    // is kept because the reconciliation is reopened by it after the report, and the pages are
    // then filled from the reopened data.
    const int key = manager_->Reconciliation()->CrBankReconciliationId();
    PreviewReport(key);
    manager_->ReopenReconciliation(key);
    showAfterSave();
}

void TCrBRTForm::FinishClick()
{
    summary_->CheckPage();
    summary_->StorePage();
    const TCRBankReconciliation* rec = manager_->Reconciliation();
    // Without a reconciliation the key is 0, and the report after finishing is skipped.
    const int key = rec ? rec->CrBankReconciliationId() : 0;
    {
        // The inner block ends the hourglass before the window closes.
        THourglassScope hourglass;
        SendTrace("Start time");
        SaveWithLockCheck();
        manager_->FinishReconciliation();
        SendTrace("End time");
        if (manager_->PrintAfterFinish() && key != 0) PreviewReport(key);
    }
    done(mrOk);
}

// Looks the report up by name at each call, so it can be absent at run time; then the clerk gets
// an exception instead of a call through an empty function.
void TCrBRTForm::runReport(int reconciliationKey, const char* mode)
{
    const auto report = FindEntryPoint<void(int, const std::string&)>(kCrBrtReportEntry);
    if (!report) throw qor::Exception("The bank reconciliation report is not available.");
    report(reconciliationKey, mode);
}

void TCrBRTForm::PreviewReport(int reconciliationKey)
{
    runReport(reconciliationKey, "VIEW");
}

void TCrBRTForm::OpenReportDesigner(int reconciliationKey)
{
    runReport(reconciliationKey, "EDIT");
}

// Only a cancelling close asks about saving; finishing closes with mrOk and goes straight to the
// unlock. Returning false keeps the window open and the lock held.
bool TCrBRTForm::CloseQuery(int modalResult)
{
    if (modalResult == mrCancel) {
        // Brings the save button up to date first, because its state is the test on the next line.
        UpdateUI();
        if (!save_->isEnabled()) {
            manager_->AbandonReconciliation();
        } else if (manager_->Changed()) {
            const int answer = ShowMsgDialog(kCrBrtSaveBeforeClose, TMsgDlgType::mtConfirmation,
                                             {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
            if (answer == mrYes)
                SaveWithLockCheck();
            else if (answer == mrNo)
                manager_->AbandonReconciliation();
            else
                return false;
        }
    }
    manager_->UnlockReconciliation(false);
    return true;
}

// Here result is the reason for the prompt, not an answer. mrRetry and mrIgnore each add one line
// before the override warning, while mrNo adds its own two lines and returns without offering an
// override. An empty holder gives the "not locked" opening.
std::string TCrBRTForm::LockPromptText(const std::string& bankAccountCode, qor::DateTime statementDate,
                                       const std::string& holder, int result)
{
    const std::string date = DateToDisplay(statementDate);
    std::string message = holder.empty()
                              ? "This Bank Rec for " + bankAccountCode + " on " + date + "  is * not locked *"
                              : "This Bank Rec for " + bankAccountCode + " on " + date + "  is * currently locked by " +
                                    holder + ". *";
    const auto line = [&message](std::string_view text, bool marked) {
        message = AppendMessageLine(message, text, marked ? 1 : 0);
    };
    if (result == mrRetry) line("You cannot continue until this lock is released or overridden.", false);
    if (result == mrIgnore) line("You may have Bank Rec open at another location.", false);
    if (result == mrNo) {
        line("Your lock for this bank reconciliation has been overridden and may have modified values. ", true);
        line("Please close and re-open the bank reconciliation wizard to ensure that the bank reconciliation is still "
             "in balance.",
             false);
        return message;
    }
    line(" ** YOU SHOULD NOT OVERRIDE THIS LOCK  **  unless you are confident", true);
    line("         this warning is due to an Invalid or Aborted Lock", false);
    line("If you continue, their lock will be released, their currently *open/unsaved work will be lost*", true);
    line("   the lock ownership will be transfered to you, and the saved Bank Rec will be opened/displayed.", false);
    line("Do you wish to Override this LOCK and Continue?", true);
    return message;
}

// Result works both ways: it arrives as the reason for the prompt and leaves as the clerk's
// answer, so the text is built before it is overwritten.
void TCrBRTForm::ShowLockPrompt(TQorFeatureLock&, const std::string& bankAccountCode, qor::DateTime statementDate,
                                const std::string& holder, int& result)
{
    const std::string message = LockPromptText(bankAccountCode, statementDate, holder, result);
    if (result == mrNo) {
        TMsgDlgRequest request;
        request.Caption = "ERROR";
        request.Text = message;
        request.Type = TMsgDlgType::mtError;
        request.Buttons = {TMsgDlgBtn::mbOK};
        result = DialogPresenter().ShowMessage(request).ModalResult;
        // OK is no permission: the caller does not go on.
        if (result == mrYes) result = mrOk;
        return;
    }
    TQORWarningDialogForm warning;
    warning.ShowUserMessage(message);
    warning.SetDefaultAnswer(1);
    // Any answer but Yes, including closing the box, becomes mrNo, so a lock is overridden only on
    // a clear Yes.
    result = DialogPresenter().ExecModal(warning) == mrYes ? mrYes : mrNo;
}

void RegisterCrBankRecTool()
{
    RegisterFormClass(QorFormClassOf<TCrBRTForm>());
}

void UnregisterCrBankRecTool()
{
    // The text must stay equal to the class name registered above, or the form would remain
    // registered.
    UnregisterFormClass("TCrBRTForm");
}

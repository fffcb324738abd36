/*
 * Enters cash adjustments in a wizard: a bank credit or debit is completed on page 0, a returned
 * item goes on through reason, search or new receipt, and review. An entry lasts from btnNewClick,
 * which sets entering_, until a finish or cancel leads to BackToStart. returnRules_ holds the
 * receipt being returned, and newReceiptBound_ tells one typed here from one found by the search;
 * a typed one is tied to the form's binding and must be detached before its rules go. RefreshState
 * brings control states and the fund grid in line after a change.
 */
#include "CRCatFrm.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "BBBanks.h"
#include "BBComboBBBankAccounts.h"
#include "CRAuthenticationDefs.h"
#include "CRCashAdjustments.h"
#include "CRCatNewReceiptFrme.h"
#include "CRComboCustomer.h"
#include "CRComboReasonCodes.h"
#include "CRListReceipts.h"
#include "CRMRWSearchCriteria.h"
#include "CROptionBusinessRules.h"
#include "CRReasonCodeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptVoid.h"
#include "CrCTTFrm.h"
#include "CrCashFundGrid.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYSCycleCodeDialogFrm.h"
#include "KYSFiscalYear.h"
#include "KYSStoredProcDM.h"
#include "QORCalendarEdit.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorBindingManager.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "QorGridView.h"
#include "QorText.h"
#include "ui_CRCatMainPage.h"
#include "ui_CRCatReturnReviewPage.h"
#include "ui_CRCatReturnSearchPage.h"
#include "ui_CRCatReturnStartPage.h"

namespace {

// Trimmed, so that a box holding only blanks counts as empty in the tests and look-ups.
std::string catCode(const TIncCombo* combo)
{
    return qor::Trimmed(combo->Text());
}

// The reason code the box holds, by its row's key: imported codes may have
// names that differ only by case.
TCRReasonCode* catReasonCode(const TIncCombo* combo)
{
    // Text that does not begin with a number becomes 0, which means no reason code; only positive
    // keys are looked up.
    const int key = std::atoi(combo->KeyOrText().c_str());
    return key > 0 ? CrReasonCodeByKey(key) : nullptr;
}

const TCROption* catOptions()
{
    // Null while the storage is not active; glPostingAllowed then sees no option that forbids
    // posting.
    return KYDao::SuiteStorage().Active() ? CurrentCrOption() : nullptr;
}

// A page's designer form set up on a wizard page.
template <typename Form>
void catSetUpPage(Form& form, QWidget* page)
{
    // A widget can have only one layout, so the designer form gets a holder of its own and the
    // page's layout carries the holder.
    auto* holder = new QWidget(page);
    form.setupUi(holder);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(holder);
}

// The values are the page indexes in the order the constructor adds the pages. BeforePageSwitch
// subtracts them to get step widths, so a page added or moved must be changed here too.
enum TCatPage { catMain = 0, catReturnStart = 1, catReturnSearch = 2, catReturnNewReceipt = 3, catReturnReview = 4 };

// Entering an empty end date copies the begin date and selects it.
class TCatEndDateFill : public QObject {
public:
    // The filter is a child of the end date control and is deleted with it, which is why the
    // caller need not keep it.
    TCatEndDateFill(TQORCalendarEdit* begin, TQORCalendarEdit* end) : QObject(end), begin_(begin), end_(end)
    {
        end->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Day 0 means no date. The copy is made only when the end is empty and the begin is not,
        // so an end date already entered is never overwritten.
        if (watched == end_ && event->type() == QEvent::FocusIn && end_->DateValue().days() == 0 &&
            begin_->DateValue().days() != 0) {
            end_->SetDateValue(begin_->DateValue());
            // Selecting waits until the focus event has been dealt with, as the control could
            // otherwise change the selection again. With end_ as context the call is dropped if
            // the control is gone by then.
            QTimer::singleShot(0, end_, [end = end_] { end->selectAll(); });
        }
        // The event is only watched; the control still gets it.
        return false;
    }

private:
    TQORCalendarEdit* begin_;
    TQORCalendarEdit* end_;
};

// Both values sit on column 0 of a receipt row: the id for reading the receipt again, the payment
// type for the details beside the list.
constexpr int kCatReceiptIdRole = Qt::UserRole + 1;
constexpr int kCatPaymentTypeRole = Qt::UserRole + 2;

}  // namespace

// Pages come first, then the base wizard's buttons are looked up, then the fund grid is built,
// which is given the Finish button. Signals are connected once the controls exist, and BackToStart
// runs after all that, because it uses the grid and the New button.
TCRCatForm::TCRCatForm(QWidget* parent)
    : TKysWizardForm(parent),
      page_(std::make_unique<Ui::CRCatMainPage>()),
      start_(std::make_unique<Ui::CRCatReturnStartPage>()),
      search_(std::make_unique<Ui::CRCatReturnSearchPage>()),
      review_(std::make_unique<Ui::CRCatReturnReviewPage>()),
      criteria_(std::make_unique<TCRMRWSearchCriteria>())
{
    setObjectName("CRCatForm");
    setWindowTitle("Cash Adjustments");
    WizardCaption = "Cash Adjustments";
    CaptionMode = 0;
    catSetUpPage(*page_, Pages()->widget(0));
    catSetUpPage(*start_, AddPage("tbsReturnItemStart", "Return Item"));
    catSetUpPage(*search_, AddPage("tbsReturnItemSearch", "Search"));
    QWidget* newReceiptPage = AddPage("tbsReturnItemNewReceipt", "New Receipt");
    newReceipt_ = new TCrCatNewReceiptFrame(newReceiptPage);
    newReceipt_->setObjectName("frameNewReceipt");
    auto* newReceiptLayout = new QVBoxLayout(newReceiptPage);
    newReceiptLayout->setContentsMargins(0, 0, 0, 0);
    newReceiptLayout->addWidget(newReceipt_);
    catSetUpPage(*review_, AddPage("tbsReturnItemReview", "Review"));
    HideWizardTabs();
    connect(start_->memReturnReason, &QPlainTextEdit::textChanged, this, [this] {
        QPlainTextEdit* memo = start_->memReturnReason;
        // Keeps the first 1,024 characters. Setting the text fires textChanged again, but the
        // length is then 1,024 and the handler stops; a pasted text of 1,100 characters loses its
        // last 76.
        if (memo->toPlainText().size() > 1024) memo->setPlainText(memo->toPlainText().left(1024));
    });
    CrCashSetUpAmountEdit(search_->edtSearchAmount);
    new TCatEndDateFill(search_->dteBeginDate, search_->dteEndDate);
    search_->lvReceipts->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(search_->lvReceipts, &QTreeWidget::currentItemChanged, this,
            [this] { qor::CallGuarded([this] { showReceiptDetails(); }); });
    connect(search_->btnSearch, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnSearchClick(); }); });
    // These buttons belong to the base wizard and are found by object name, so the names must
    // match those given there.
    finish_ = findChild<QPushButton*>("btnFinish");
    cancel_ = findChild<QPushButton*>("btnCancel");
    next_ = findChild<QPushButton*>("btnNext");
    QWidget* buttons = findChild<QWidget*>("pnlNavButtons");
    btnNew_ = new QPushButton("&New", buttons);
    btnNew_->setObjectName("btnNew");
    btnNew_->setAutoDefault(false);
    // Position 1 puts New after the first item of the button row; the cast relies on that row
    // being a horizontal box layout.
    static_cast<QHBoxLayout*>(buttons->layout())->insertWidget(1, btnNew_);
    grid_ = std::make_unique<TCrCashFundGrid>(page_->cxgFunds, QStringLiteral("cxgFunds"), false, finish_);
    // The grid asks this before an edit: without a bank account the clerk is told to choose one
    // and the edit is refused.
    grid_->MayEdit = [this] {
        if (!catCode(page_->cbBankAccount).empty()) return true;
        ShowMsgDialog(kCrCatBankAccountFirst, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    };
    // What is still to be spread over the funds: an amount of 100.00 with 60.00 in the grid leaves
    // 40.00, and the result is negative when the funds exceed the amount.
    grid_->RemainingAmount = [this] { return CrCashAmountOf(page_->edtAmount) - grid_->Total(); };
    CrCashSetUpAmountEdit(page_->edtAmount);
    if (KYDao::SuiteStorage().Active()) {
        // Settled once: the dialog asks only when the funds use several fiscal
        // years, and the window does not open on a year the clerk did not choose.
        if (AskFiscalYearCycle(cycleCode_) != mrOk) throw qor::EAbort("");
        BBBankAccountsConfigure().SetUpCombo(*page_->cbBankAccount, false);
        // Begins with the reasons for a bank credit; KindChanged loads the other list when a debit
        // is chosen.
        CrReasonCodesConfigure().SetUpComboForType(*page_->cbReasonCode, TCrAdjustmentType::atBankCredit);
        // A payer typed in full or in part is searched too.
        CrCustomersConfigure(true, true).SetUpCombo(*search_->cbPayerName);
    }
    // A change of kind toggles two buttons, one off and one on; only the one going on is handled,
    // so KindChanged runs once.
    for (QRadioButton* radio : {page_->rbBankCredit, page_->rbBankDebit, page_->rbReturnItem})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on) qor::CallGuarded([this] { KindChanged(); });
        });
    page_->cbBankAccount->OnChange = [this](TIncCombo&) { qor::CallGuarded([this] { cbBankAccountChange(); }); };
    page_->cbReasonCode->OnChange = [this](TIncCombo&) { qor::CallGuarded([this] { cbReasonCodeChange(); }); };
    // Uses clicked, which setChecked does not emit, so that the code can tick or untick the box
    // without starting this handler.
    connect(page_->chkCreateGL, &QCheckBox::clicked, this,
            [this] { qor::CallGuarded([this] { chkCreateGLClick(); }); });
    connect(btnNew_, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnNewClick(); }); });
    connect(finish_, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnFinishClick(); }); });
    // Pressed comes before clicked, so the flag is already set when the click leads to closing.
    // CloseQuery and reject use it to tell Cancel from other ways of closing.
    connect(cancel_, &QPushButton::pressed, this, [this] { cancelPressed_ = true; });
    BackToStart();
    resize(640, 560);
}

TCRCatForm::~TCRCatForm()
{
    // The binding must not outlive the new receipt's rules it holds.
    if (newReceiptBound_ && returnRules_) {
        FormBindingManager().DetachUI(newReceipt_);
        FormBindingManager().DetachRules(returnRules_.get());
    }
}

bool TCRCatForm::MayOpen()
{
    return UserCanAdjustCash();
}

void TCRCatForm::blankControls()
{
    for (QRadioButton* radio : {page_->rbBankCredit, page_->rbBankDebit, page_->rbReturnItem}) {
        // An auto-exclusive group does not let its checked button be switched off; lifting the
        // rule for a moment allows a state with no kind chosen.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    page_->cbBankAccount->AssignText("");
    page_->cbReasonCode->AssignText("");
    // Day 0 is what the checks elsewhere read as "no date"; clear then empties the text.
    page_->dteTransactionDate->SetDateValue(qor::DateTime(0));
    page_->dteTransactionDate->clear();
    page_->edtAmount->clear();
    page_->chkCreateGL->setChecked(false);
    grid_->Clear();
    start_->rbSearchDeposited->setChecked(true);
    start_->memReturnReason->clear();
    search_->cbPayerName->AssignText("");
    for (TQORCalendarEdit* date : {search_->dteBeginDate, search_->dteEndDate}) {
        date->SetDateValue(qor::DateTime(0));
        date->clear();
    }
    search_->edtCheckNumber->clear();
    search_->edtSearchAmount->clear();
    search_->lvReceipts->clear();
    // With the list empty there is no current item, so this blanks the detail labels.
    showReceiptDetails();
    review_->memSummary->clear();
    // Must precede the reset below: it needs the rules to detach them and to remove the receipt
    // typed so far. The reset then covers a receipt found by the search, which was never bound.
    releaseNewReceipt(true);
    returnRules_.reset();
    newFromStart_ = false;
}

// Ends every entry and also sets the first state of the window. entering_ goes off before
// RefreshState, which disables the fields by it.
void TCRCatForm::BackToStart()
{
    entering_ = false;
    priorYear_ = false;
    blankControls();
    Pages()->setCurrentIndex(0);
    RefreshState();
    // Only after RefreshState, which enables New again; a disabled button cannot take the focus.
    btnNew_->setFocus();
}

void TCRCatForm::btnNewClick()
{
    // A returned item's new receipt is made as the clerk types: while a
    // receipt is being entered in the receipts window it is refused first.
    KYDao::SuiteStorage().RefuseClaimedWork();
    // Set before RefreshState so that the fields are enabled, and after the refusal above, so that
    // a refused start leaves the window idle.
    entering_ = true;
    priorYear_ = false;
    blankControls();
    RefreshState();
    page_->rbBankCredit->setFocus();
}

// The option "no posting" wins over any reason code. Without a reason code posting is allowed,
// otherwise the code's own setting decides.
bool TCRCatForm::glPostingAllowed() const
{
    const TCROption* options = catOptions();
    if (options && options->PosttoGLNone()) return false;
    const TCRReasonCode* reason = catReasonCode(page_->cbReasonCode);
    return !reason || reason->UseGLBool();
}

void TCRCatForm::RefreshState()
{
    // The assignments below can fire the combos' OnChange, whose handlers end here again; the flag
    // stops that round.
    if (refreshing_) return;
    refreshing_ = true;
    setUpdatesEnabled(false);
    FormUpdateUIActionExecute();
    // Cleared on each refresh, so cbReasonCodeChange has to fill them after its call, not before.
    for (QLabel* label : {page_->lblDepartment, page_->lblAccount, page_->lblSubAccount}) label->clear();
    // First everything follows entering_; the branches below then only take away what the kind,
    // the options or the reason code rule out.
    for (QWidget* w : std::initializer_list<QWidget*>{page_->rbBankCredit, page_->rbBankDebit, page_->cbBankAccount,
                                                      page_->dteTransactionDate, page_->cbReasonCode, page_->edtAmount,
                                                      page_->gbGLInformation})
        w->setEnabled(entering_);
    page_->rbReturnItem->setEnabled(entering_ && UserCanReturnReceipts());
    // A returned item takes its amount and bank accounts from the receipt, so these fields are
    // emptied and disabled. The transaction date stays open, as the return is dated by it.
    if (page_->rbReturnItem->isChecked()) {
        page_->cbBankAccount->AssignText("");
        page_->cbReasonCode->AssignText("");
        page_->edtAmount->clear();
        page_->chkCreateGL->setChecked(false);
        for (QWidget* w : std::initializer_list<QWidget*>{page_->cbBankAccount, page_->cbReasonCode, page_->edtAmount,
                                                          page_->chkCreateGL})
            w->setEnabled(false);
        grid_->SetEditable(false);
    } else if (!glPostingAllowed()) {
        page_->chkCreateGL->setChecked(false);
        page_->gbGLInformation->setEnabled(false);
        grid_->SetEditable(false);
    } else if (page_->chkCreateGL->isChecked()) {
        grid_->Clear();
        grid_->SetEditable(entering_);
    } else {
        grid_->SetEditable(false);
        page_->chkCreateGL->setEnabled(entering_);
    }
    // The rows are rebuilt from the bank account's funds and the amount, whatever the grid held
    // before. Outside an entry, or when the account is not found, the grid stays empty.
    grid_->Clear();
    if (entering_)
        if (const TBBBankAccount* account = TBBBankAccount::LookUpCode(catCode(page_->cbBankAccount)))
            grid_->Fill(CrCashFundsOf(*account), CrCashAmountOf(page_->edtAmount));
    setUpdatesEnabled(true);
    refreshing_ = false;
}

void TCRCatForm::FormUpdateUIActionExecute()
{
    TKysWizardForm::FormUpdateUIActionExecute();
    // The base class may ask for an update before the constructor has made the New button.
    if (!btnNew_) return;
    cancel_->setText(entering_ ? "&Cancel" : "&Close");
    btnNew_->setEnabled(!entering_);
    const bool creditOrDebit = page_->rbBankCredit->isChecked() || page_->rbBankDebit->isChecked();
    // Finish on the returned item's last page; page 0 finishes a credit or debit.
    const bool last = Pages()->currentIndex() > 0 && Pages()->currentIndex() == Pages()->count() - 1;
    // Page 0 with a credit chosen has Finish on and Next off; with a returned item it is the
    // reverse. On index 4 of the 5 pages Finish is on and Next off. Outside an entry all three are
    // off.
    actNext->setEnabled(entering_ && page_->rbReturnItem->isChecked() && !last);
    actBack->setEnabled(entering_ && Pages()->currentIndex() > 0);
    finish_->setEnabled(entering_ && (last || (Pages()->currentIndex() == 0 && creditOrDebit)));
}

void TCRCatForm::KindChanged()
{
    if (page_->rbBankCredit->isChecked() || page_->rbBankDebit->isChecked()) {
        // The code is remembered because loading the other list could lose it. It is put back if
        // the new list contains it, otherwise the box is left blank.
        const std::string kept = catCode(page_->cbReasonCode);
        CrReasonCodesConfigure().SetUpComboForType(*page_->cbReasonCode, page_->rbBankCredit->isChecked()
                                                                             ? TCrAdjustmentType::atBankCredit
                                                                             : TCrAdjustmentType::atBankDebit);
        page_->cbReasonCode->AssignText(page_->cbReasonCode->IndexOfText(kept) >= 0 ? kept : "");
    }
    RefreshState();
}

// On success the refresh brings the account's funds into the grid; on failure nothing is changed
// here and the caller decides what happens to the account.
bool TCRCatForm::CheckBankFundsSetUp(const std::string& bankAccountCode)
{
    if (!CrCashCheckBankFundsSetUp(bankAccountCode)) return false;
    RefreshState();
    return true;
}

void TCRCatForm::cbBankAccountChange()
{
    const std::string code = catCode(page_->cbBankAccount);
    // With G/L ticked, an account whose funds are not set up is not kept. The look-up below reads
    // the box again for that reason.
    if (page_->chkCreateGL->isChecked() && !CheckBankFundsSetUp(code)) page_->cbBankAccount->AssignText("");
    if (const TBBBankAccount* account = TBBBankAccount::LookUpCode(catCode(page_->cbBankAccount));
        account && !CrCashFundsOf(*account).empty() && glPostingAllowed())
        page_->chkCreateGL->setChecked(true);
    RefreshState();
}

void TCRCatForm::cbReasonCodeChange()
{
    // First, because it clears the three labels set below.
    RefreshState();
    if (const TCRReasonCode* reason = catReasonCode(page_->cbReasonCode)) {
        page_->lblDepartment->setText(qor::ansiToQString(reason->ActivityCode()));
        page_->lblAccount->setText(qor::ansiToQString(reason->AccountCode()));
        page_->lblSubAccount->setText(qor::ansiToQString(reason->SubaccountCode()));
    }
}

// Ticking the box checks the chosen account just as choosing it would, and may empty it; unticking
// only needs the refresh.
void TCRCatForm::chkCreateGLClick()
{
    if (page_->chkCreateGL->isChecked()) {
        cbBankAccountChange();
        return;
    }
    RefreshState();
}

bool TCRCatForm::BankAccountReady()
{
    const std::string code = catCode(page_->cbBankAccount);
    // Funds matter only for a G/L posting to a named account; otherwise there is nothing to check
    // here.
    if (code.empty() || !page_->chkCreateGL->isChecked()) return true;
    bool setUpNow = false;
    if (CrCashCheckBankFundsSetUp(code, &setUpNow)) {
        // Funds set up during the check are not in the grid yet, and saveCreditOrDebit reads the
        // amounts from its rows.
        if (setUpNow) RefreshState();  // the grid of the funds just set up
        return true;
    }
    // The clerk gets the page back with account and G/L cleared, and false keeps btnFinishClick
    // from saving.
    page_->chkCreateGL->setChecked(false);
    page_->cbBankAccount->AssignText("");
    RefreshState();
    return false;
}

bool TCRCatForm::CheckFiscalYearOfDate()
{
    const qor::DateTime date = page_->dteTransactionDate->DateValue();
    // No fiscal year cycle or no date means no rule to apply; page 0 asks for a returned item's
    // date separately.
    if (cycleCode_.empty() || date.days() == 0) return true;
    TKYFiscalYearDateValidator rule;
    try {
        // A date the validator rejects arrives as an exception; its text is shown and false keeps
        // the clerk on the page.
        rule.Validate(cycleCode_, date);
    } catch (const EValidationException& e) {
        ShowMsgDialog(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    // A date in the prior year goes on only with the clerk's Yes. priorYear_ is what afterFinish
    // looks at to show the starting entries' progress.
    if (!rule.InPriorYear()) return true;
    priorYear_ = true;
    return ShowMsgDialog(kCrCatPriorYearQuestion, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) ==
           mrYes;
}

// Decides by PageStep how far the wizard moves: 0 stays, 1 is the next page, more skips pages.
// Going forward checks the page being left; going back undoes what that page had prepared.
void TCRCatForm::BeforePageSwitch(QWidget* fromPage, QWidget* toPage)
{
    const int from = Pages()->indexOf(fromPage);
    const bool forward = toPage && Pages()->indexOf(toPage) > from;
    const auto stay = [this] { PageStep = 0; };
    if (!forward) {
        if (from == catReturnNewReceipt) {
            // The receipt exists as soon as its page is entered, so going back means removing it,
            // and the clerk is asked first.
            if (ShowMsgDialog(kCrCatBackDeletesReceipt, TMsgDlgType::mtConfirmation,
                              {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) {
                stay();
                return;
            }
            releaseNewReceipt(true);
            // When the search was skipped on the way in, it is skipped on the way back: 3 - 1 = 2
            // pages, to the reason page.
            if (newFromStart_) PageStep = catReturnNewReceipt - catReturnStart;
        } else if (from == catReturnReview && !newReceiptBound_) {
            // A chosen receipt was reached straight from the search.
            if (returnRules_) PageStep = catReturnReview - catReturnSearch;
            // Lets the clerk choose another receipt; the one given up was not changed, as it gets
            // reason and date only at Finish.
            returnRules_.reset();
        }
        return;
    }
    switch (from) {
        case catMain:
            // Both ways of returning an item use this date, so it is required before the reason
            // page.
            if (page_->dteTransactionDate->DateValue().days() == 0) {
                ShowMsgDialog(kCrCatDateFirst, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
                stay();
            } else if (!CheckFiscalYearOfDate()) {
                stay();
            }
            break;
        case catReturnStart:
            if (!start_->rbSearchDeposited->isChecked() && !start_->rbNewReceipt->isChecked()) {
                ShowMsgDialog(kCrCatSearchTypeFirst, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
                stay();
            } else if (qor::Trimmed(qor::qStringToAnsi(start_->memReturnReason->toPlainText())).empty()) {
                ShowMsgDialog(kCrCatReasonFirst, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
                stay();
            } else {
                // Remembered for the way back. A new receipt chosen here goes 3 - 1 = 2 pages on,
                // past the search.
                newFromStart_ = start_->rbNewReceipt->isChecked();
                if (newFromStart_) PageStep = catReturnNewReceipt - catReturnStart;
            }
            break;
        case catReturnSearch:
            // 0 stays on the search, 1 goes to the new receipt page, and otherwise a receipt was
            // found and the step is 4 - 2 = 2, straight to the review.
            switch (nextFromSearch()) {
                case 0:
                    stay();
                    break;
                case 1:
                    // The new receipt was reached through the search, so Back returns there.
                    newFromStart_ = false;
                    break;
                default:
                    PageStep = catReturnReview - catReturnSearch;
                    break;
            }
            break;
        case catReturnNewReceipt:
            // Errors keep the page with the clerk's input.
            checkNewReceipt();
            break;
        default:
            break;
    }
}

void TCRCatForm::AfterPageSwitch(QWidget* fromPage, QWidget* toPage)
{
    // Back to a single step, or the next switch would repeat a skip.
    PageStep = 1;
    const int to = Pages()->currentIndex();
    // The standard reason is written each time the reason page is entered from page 0, replacing
    // what stood there.
    if (Pages()->indexOf(fromPage) == catMain && to == catReturnStart)
        start_->memReturnReason->setPlainText(kCrReturnedItemReason);
    // Coming back from the review the rules still exist, and the receipt typed so far is kept
    // rather than begun again.
    if (to == catReturnNewReceipt && !returnRules_) enterNewReceipt();
    if (to == catReturnReview) fillSummary();
    (void)toPage;
    RefreshState();
}

// Goes by the ticked boxes, not by the focused row. Two or more ticks are refused; none leads to a
// new receipt if the clerk agrees.
int TCRCatForm::nextFromSearch()
{
    std::vector<int32_t> checked;
    for (int i = 0; i < search_->lvReceipts->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = search_->lvReceipts->topLevelItem(i); item->checkState(0) == Qt::Checked)
            checked.push_back(item->data(0, kCatReceiptIdRole).toInt());
    if (checked.size() > 1) {
        ShowMsgDialog(kCrCatOneReceiptOnly, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return 0;
    }
    if (checked.empty())
        return ShowMsgDialog(kCrCatNoneSelected, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) ==
                       mrYes
                   ? 1
                   : 0;
    // Read again by key, since the receipt may have been deleted after the search listed it.
    TCRReceipt* receipt = TCRReceipt::FindCrReceipt(checked.front());
    if (!receipt) throw qor::Exception("The receipt is no longer in the database.");
    // The return's reason and date are given to the rules at Finish, so a
    // cancelled entry leaves the receipt unchanged.
    returnRules_ = std::make_unique<TCRReceiptBusinessRules>(*receipt);
    return 2;
}

// Fills the receipt before the frame is attached, so that RefreshUIs shows date and return fields
// from the start.
void TCRCatForm::enterNewReceipt()
{
    returnRules_ = TCRReceiptBusinessRules::CreateEmpty();
    returnRules_->InitNewItem();
    TCRReceipt& receipt = returnRules_->Receipt();
    const qor::DateTime date = page_->dteTransactionDate->DateValue();
    receipt.SetPaymentDate(date.days());
    // The return fields: a returned receipt on the window's date, for the
    // reason given on the reason page.
    receipt.ChangeStatus(TCrReceiptStatusEnum::esReturned);
    receipt.SetTransactionDate(date.days());
    receipt.SetVoidReason(qor::qStringToAnsi(start_->memReturnReason->toPlainText()));
    TQORBindingManager& binding = FormBindingManager();
    binding.AttachRules(returnRules_.get());
    binding.AttachUI(newReceipt_);
    // From here on the release function and the destructor know that there is something to detach.
    newReceiptBound_ = true;
    newReceipt_->HookAmountExit();
    newReceipt_->SetControlStates(true);
    binding.RefreshUIs();
    newReceipt_->cbCrdeptid()->setFocus();
}

void TCRCatForm::checkNewReceipt()
{
    if (!returnRules_ || !newReceiptBound_) return;
    // The amount's exit handling is run directly and the controls are pulled into the receipt, so
    // that CheckReceipt judges what is on the screen, including the field that still has the
    // focus.
    newReceipt_->edtCheckAmountPaidExit();
    FormBindingManager().PullControlValues();
    if (start_->rbNewReceipt->isChecked()) returnRules_->Receipt().ChangeStatus(TCrReceiptStatusEnum::esReturned);
    returnRules_->CheckReceipt();
}

// Does nothing unless a new receipt is bound, so it may be called at any time, and rules of a
// receipt found by the search are left alone. With remove the unfinished receipt goes too; after
// saving it must stay.
void TCRCatForm::releaseNewReceipt(bool remove)
{
    if (!newReceiptBound_) return;
    TQORBindingManager& binding = FormBindingManager();
    // Frame and rules leave the binding before the rules are destroyed at the end, as the binding
    // would otherwise hold a dead pointer.
    binding.DetachUI(newReceipt_);
    if (returnRules_) binding.DetachRules(returnRules_.get());
    newReceipt_->SetControlStates(false);
    newReceiptBound_ = false;
    if (remove && returnRules_) returnRules_->RemoveReceipt();
    returnRules_.reset();
}

void TCRCatForm::btnSearchClick()
{
    const std::string payer = catCode(search_->cbPayerName);
    const qor::DateTime begin = search_->dteBeginDate->DateValue();
    const qor::DateTime end = search_->dteEndDate->DateValue();
    const std::string checkNumber = qor::Trimmed(qor::qStringToAnsi(search_->edtCheckNumber->text()));
    const qor::Money amount = CrCashAmountOf(search_->edtSearchAmount);
    // At least one field must be filled, or the search would run over all deposited receipts; an
    // amount of zero counts as blank.
    if (payer.empty() && begin.days() == 0 && end.days() == 0 && checkNumber.empty() && amount.isZero()) {
        ShowMsgDialog(kCrCatSearchFieldFirst, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    TCRMRWSearchCriteria& criteria = *criteria_;
    // The criteria object is reused, so it is reset before the fields of this search go in.
    criteria.ResetToDefaults();
    // Only a deposited receipt that has not been returned before can be chosen, whatever
    // department it belongs to.
    criteria.ReceiptStatus = TCrReceiptStatusEnum::esDeposited;
    criteria.PaymentMethodID = 0;
    criteria.PayerName = payer;
    criteria.BeginPayDate = begin;
    criteria.EndPayDate = end;
    criteria.CheckNumber = checkNumber;
    criteria.CheckAmount = amount;
    criteria.HasBeenReturned = TCrYesNoAll::ynaNo;
    criteria.FilterByDefaultDepartment = false;
    if (criteria.SearchingNonIndexedColumns() &&
        ShowMsgDialog(kCrCatSlowSearch, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    THourglassScope wait;
    search_->lvReceipts->clear();
    std::string where = criteria.WhereClause();
    if (where.empty()) where = "1 = 1";
    // The page size is the largest 32-bit number, so the first page holds all matches, latest
    // payment first.
    auto* rows = KYDao::SuiteStorage().FetchCrListReceiptsFirstPage(INT32_MAX, where, "payment_date desc");
    for (int i = 0; i < rows->Count(); ++i) {
        const auto& row = static_cast<const TCRListReceipt&>(*rows->ModelAt(i));
        auto* item = new QTreeWidgetItem(search_->lvReceipts);
        item->setText(0, qor::ansiToQString(row.PaymentdateStr()));
        item->setText(1, qor::ansiToQString(row.UIReceiptNbr()));
        item->setText(2, qor::ansiToQString(row.CustomerName()));
        item->setText(3, qor::ansiToQString(TCrConvertEnum::ReceiptStatusCaption(row.CrReceiptStatusCodeId())));
        item->setText(4, qor::ansiToQString(row.AmountDueStr()));
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        // Setting a check state is what gives the row its box; nextFromSearch reads it.
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kCatReceiptIdRole, row.CrReceiptId());
        item->setData(0, kCatPaymentTypeRole, qor::ansiToQString(row.PaymentTypeCode()));
    }
    for (int c = 0; c < search_->lvReceipts->columnCount(); ++c) search_->lvReceipts->resizeColumnToContents(c);
}

void TCRCatForm::showReceiptDetails()
{
    // Labels and texts below are paired by position, eight of each; a field added to one array
    // needs its partner at the same place in the other.
    QLabel* labels[] = {search_->lblPaymentMethod, search_->lblTotalCash, search_->lblCheckNumbers,
                        search_->lblCheckAmount,   search_->lblUserName,  search_->lblTotalDue,
                        search_->lblTotalPaid,     search_->lblChange};
    // Cleared first, so that the early returns leave no details of another receipt behind.
    for (QLabel* label : labels) label->clear();
    QTreeWidgetItem* item = search_->lvReceipts->currentItem();
    if (!item) return;
    const TCRReceipt* receipt = TCRReceipt::FindCrReceipt(item->data(0, kCatReceiptIdRole).toInt());
    if (!receipt) return;
    const std::string texts[] = {qor::qStringToAnsi(item->data(0, kCatPaymentTypeRole).toString()),
                                 CurrToDisplay(receipt->CashAmountPaid()),
                                 receipt->CheckNumbers(),
                                 CurrToDisplay(receipt->CheckAmountPaid()),
                                 receipt->Modifiedby(),
                                 CurrToDisplay(receipt->AmountDue()),
                                 CurrToDisplay(receipt->TotalAmountPaid()),
                                 CurrToDisplay(receipt->ChangeDue())};
    for (size_t i = 0; i < std::size(labels); ++i) labels[i]->setText(qor::ansiToQString(texts[i]));
}

void TCRCatForm::fillSummary()
{
    // Without a receipt the summary stays empty.
    review_->memSummary->clear();
    if (!returnRules_) return;
    const TCRReceipt& receipt = returnRules_->Receipt();
    // A deposited receipt is reversed, so a refund comes back as plus; a new
    // returned-item receipt is stored negative, as its bank rows are.
    const qor::Money due = receipt.AmountDue();
    // A found receipt changes sign: 50.00 shows as -50.00 and a refund of -20.00 as 20.00. A new
    // receipt always shows as zero or less: 50.00 becomes -50.00, while -50.00 stays as it is.
    const qor::Money amount = newReceiptBound_ && due <= qor::Money() ? due : -due;
    const std::string date = DateToDisplay(page_->dteTransactionDate->DateValue());
    const std::string lines[] = {"A returned receipt will be created: ",
                                 "   Receipt Date: " + DateToDisplay(qor::DateTime(receipt.PaymentDate())),
                                 "   Transaction Date: " + date,
                                 "   Amount: " + CurrToDisplay(amount),
                                 "",
                                 "A returned item will be added to cash management for each bank account in the "
                                 "returned receipt: ",
                                 "   Date: " + date,
                                 "   Total Amount: " + CurrToDisplay(amount),
                                 "",
                                 "A reversing G/L transaction will be added: ",
                                 "   Date: " + date};
    QStringList text;
    for (const std::string& line : lines) text << qor::ansiToQString(line);
    review_->memSummary->setPlainText(text.join('\n'));
}

void TCRCatForm::saveReturnedItem()
{
    if (!returnRules_) return;
    // A receipt typed here is saved together with its return; one found by the search already
    // exists and is only returned.
    if (newReceiptBound_) {
        {
            THourglassScope wait;
            // One apply; a failure leaves nothing stored and the entry open.
            returnRules_->SaveReturnedItem();
        }
        // Called with false because the receipt is now stored: it is detached but not removed.
        // This has to happen before BackToStart, whose own release would remove it.
        releaseNewReceipt(false);
        entering_ = false;
        afterFinish();
        return;
    }
    const std::string reason = qor::qStringToAnsi(start_->memReturnReason->toPlainText());
    const qor::DateTime date = page_->dteTransactionDate->DateValue();
    // The reason and date were asked on the wizard's own pages.
    {
        THourglassScope wait;
        // False means the receipt is no longer deposited. The exception leaves before entering_ is
        // cleared, so the entry stays open.
        if (!returnRules_->ReturnDepositedReceipt(reason, date))
            throw qor::Exception("The receipt is no longer deposited and cannot be returned.");
    }
    returnRules_.reset();
    entering_ = false;
    afterFinish();
}

void TCRCatForm::btnFinishClick()
{
    if (page_->rbReturnItem->isChecked() && Pages()->currentIndex() == catReturnReview) {
        saveReturnedItem();
        return;
    }
    // Without a chosen kind there is nothing to finish.
    if (!(page_->rbBankCredit->isChecked() || page_->rbBankDebit->isChecked())) return;
    // Posted before the checks and the save, which rely on the amounts in the grid.
    grid_->Post();
    // The account comes first, since its check may reload the grid or clear the account; either
    // answer of false leaves the entry open.
    if (!BankAccountReady() || !CheckFiscalYearOfDate()) return;
    saveCreditOrDebit();
}

// Gathers the page into one adjustment, puts its warnings to the clerk and records it only when
// they are accepted.
void TCRCatForm::saveCreditOrDebit()
{
    TCrCashAdjustments adjustment;
    {
        THourglassScope wait;
        adjustment.KindMissing = !page_->rbBankCredit->isChecked() && !page_->rbBankDebit->isChecked();
        adjustment.Kind =
            page_->rbBankDebit->isChecked() ? TCrDepositStatus::dsBankDebit : TCrDepositStatus::dsBankCredit;
        adjustment.Date = page_->dteTransactionDate->DateValue();
        adjustment.Amount = CrCashAmountOf(page_->edtAmount);
        adjustment.BankAccount = TBBBankAccount::LookUpCode(catCode(page_->cbBankAccount));
        adjustment.UpdateGL = page_->chkCreateGL->isChecked();
        adjustment.ReasonCode = catReasonCode(page_->cbReasonCode);
        // Takes the amounts as they stand in the grid, one for each fund row.
        for (int i = 0; i < grid_->RowCount(); ++i) adjustment.Funds.AddAmount(grid_->FundAt(i), grid_->AmountAt(i));
        adjustment.CollectWarnings();
    }
    if (!CrCashAcceptWarnings(adjustment.Warnings)) {
        afterFinish();
        return;
    }
    {
        THourglassScope wait;
        adjustment.RecordAdjustment();
    }
    // Errors gathered while recording are thrown as one list; entering_ is still set, so the clerk
    // can correct the input and finish again.
    if (adjustment.Errors.count() > 0)
        throw EQorSimpleOrDetailException::CreateFromList(kMultipleErrorsHeading, adjustment.Errors);
    entering_ = false;
    afterFinish();
}

void TCRCatForm::afterFinish()
{
    DataChanged = true;
    // The adjustment has committed: a prior-year one is in the update.
    if (priorYear_)
        if (TKYSStoredProcDataModule* procedures = KYSStoredProcDataModule())
            procedures->ShowStartingEntriesProgress("");
    // Last, because it clears priorYear_, which is tested above.
    BackToStart();
}

void TCRCatForm::btnCancelClick()
{
    // The new receipt is detached and removed first, while its rules are alive; then what is still
    // buffered in the storage is dropped.
    releaseNewReceipt(true);
    KYDao::SuiteStorage().CancelUpdates();
    DataChanged = true;
    BackToStart();
}

bool TCRCatForm::CloseQuery(int modalResult)
{
    // Read and cleared at once, so one press of Cancel counts for one attempt to close.
    const bool cancel = cancelPressed_;
    cancelPressed_ = false;
    if (entering_ && cancel) {
        // Cancel during an entry gives up the entry, not the window: false keeps it open on the
        // blank start page.
        btnCancelClick();
        return false;
    }
    if (entering_) {
        // Other ways of closing are refused during an entry, so that input is not lost unasked.
        ShowMsgDialog(kCrCashCloseRefused, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        return false;
    }
    return TKysWizardForm::CloseQuery(modalResult);
}

// Escape rejects a dialog without Cancel having been pressed; during an entry that is refused here
// with the same message as in CloseQuery.
void TCRCatForm::reject()
{
    if (entering_ && !cancelPressed_) {
        ShowMsgDialog(kCrCashCloseRefused, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        return;
    }
    TKysWizardForm::reject();
}

QRadioButton* TCRCatForm::rbBankCredit() const
{
    return page_->rbBankCredit;
}
QRadioButton* TCRCatForm::rbBankDebit() const
{
    return page_->rbBankDebit;
}
QRadioButton* TCRCatForm::rbReturnItem() const
{
    return page_->rbReturnItem;
}
TIncCombo* TCRCatForm::cbBankAccount() const
{
    return page_->cbBankAccount;
}
TQORCalendarEdit* TCRCatForm::dteTransactionDate() const
{
    return page_->dteTransactionDate;
}
TIncCombo* TCRCatForm::cbReasonCode() const
{
    return page_->cbReasonCode;
}
QLineEdit* TCRCatForm::edtAmount() const
{
    return page_->edtAmount;
}
QLabel* TCRCatForm::lblDepartment() const
{
    return page_->lblDepartment;
}
QLabel* TCRCatForm::lblAccount() const
{
    return page_->lblAccount;
}
QLabel* TCRCatForm::lblSubAccount() const
{
    return page_->lblSubAccount;
}
QCheckBox* TCRCatForm::chkCreateGL() const
{
    return page_->chkCreateGL;
}
TQorGridView* TCRCatForm::cxgFunds() const
{
    return page_->cxgFunds;
}
QPushButton* TCRCatForm::btnFinish() const
{
    return finish_;
}
QPushButton* TCRCatForm::btnCancel() const
{
    return cancel_;
}
QPushButton* TCRCatForm::btnNext() const
{
    return next_;
}
// Looked up at each call, unlike the buttons kept by the constructor; null if there is no such
// button.
QPushButton* TCRCatForm::btnBack() const
{
    return findChild<QPushButton*>("btnBack");
}
QRadioButton* TCRCatForm::rbSearchDeposited() const
{
    return start_->rbSearchDeposited;
}
QRadioButton* TCRCatForm::rbNewReceipt() const
{
    return start_->rbNewReceipt;
}
QPlainTextEdit* TCRCatForm::memReturnReason() const
{
    return start_->memReturnReason;
}
TIncCombo* TCRCatForm::cbPayerName() const
{
    return search_->cbPayerName;
}
TQORCalendarEdit* TCRCatForm::dteBeginDate() const
{
    return search_->dteBeginDate;
}
TQORCalendarEdit* TCRCatForm::dteEndDate() const
{
    return search_->dteEndDate;
}
QLineEdit* TCRCatForm::edtCheckNumber() const
{
    return search_->edtCheckNumber;
}
QLineEdit* TCRCatForm::edtSearchAmount() const
{
    return search_->edtSearchAmount;
}
QTreeWidget* TCRCatForm::lvReceipts() const
{
    return search_->lvReceipts;
}
QPlainTextEdit* TCRCatForm::memSummary() const
{
    return review_->memSummary;
}

void RegisterCrCashAdjustmentsTool()
{
    RegisterFormClass(QorFormClassOf<TCRCatForm>());
}

// The name must be the one under which the class was registered above.
void UnregisterCrCashAdjustmentsTool()
{
    UnregisterFormClass("TCRCatForm");
}

/*
 * Runs the receipts window: a pageable list of receipts with filters, beside the frame that shows
 * or edits the current one. Criteria held by the window become the list's where clause; choosing a
 * row makes its receipt current, and the methods look that receipt's rules up afresh because New
 * and a reload can replace them. New and Edit claim the shared storage so that half-entered rows
 * stay out of other windows' saves, and the claim lasts until a save or cancel. An edit voids the
 * old receipt and enters a copy as a new one, so both paths meet in the same save, with its
 * checks, renumbering retries, printing and cash drawer.
 */
#include "CRMRWFrm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "CRAuthenticationDefs.h"
#include "CRComboCodeTables.h"
#include "CRListReceiptSearch.h"
#include "CRListReceipts.h"
#include "CRMRWDetailFrme.h"
#include "CRMRWListViewFrm.h"
#include "CRMRWNSFVoidReasonFrm.h"
#include "CRMRWQuickSearchFrm.h"
#include "CRMRWSearchCriteria.h"
#include "CRMRWUserOptions.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetails.h"
#include "CRReceiptUtils.h"
#include "CRReceiptVoid.h"
#include "CRUserDefaults.h"
#include "CRUserOption.h"
#include "CrCashDrawer.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_gl_ledger.h"
#include "KYSFiscalYear.h"
#include "KYSStoredProcDM.h"
#include "KYSUserRights.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorFocusExit.h"
#include "QorFormRegistry.h"
#include "QorGridView.h"
#include "QorLockWindow.h"
#include "QorText.h"
#include "ui_CRMRWFrm.h"

namespace {

constexpr const char* kCrMrwListForm = "TCRMRWListViewForm";
constexpr const char* kCrMrwQuickSearchForm = "TCRMRWQuickSearchForm";
// PageInDescendingDateOrder compares the sort fields with this same text in upper case, so the two
// must be changed together.
constexpr const char* kCrMrwCompoundOrder = "Payment_Date desc, Receipt_Num desc";
// The search reads everything until the framework sizes the page.
constexpr int kCrMrwUnsizedPageSize = 2147483647;
constexpr const char* kCrMrwLineBreak = "\r\n";

QString mrwText(const std::string& text)
{
    return qor::ansiToQString(text);
}

// Replaces the first occurrence of each marker and nothing more. With no second value a "%2" in
// the text is replaced by nothing, and a text without markers comes back as it was.
std::string mrwFill(std::string text, const std::string& first, const std::string& second = {})
{
    const auto put = [&text](const char* marker, const std::string& value) {
        const size_t at = text.find(marker);
        if (at != std::string::npos) text.replace(at, 2, value);
    };
    put("%1", first);
    put("%2", second);
    return text;
}

// Anything but Yes counts as a refusal, including a box closed without an answer.
bool mrwAsk(const std::string& text, TMsgDlgType type = TMsgDlgType::mtConfirmation)
{
    return ShowMsgDialog(text, type, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
}

void mrwError(const std::string& text)
{
    ShowMsgDialog(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

// A receipt whose lines all have no amount is stored without lines: the
// deposit run then marks it deposited with nothing to put its check (or the
// cash the clerk kept) on. Such a receipt is refused, naming the payment.
bool mrwPaymentHasAmountsToGoWith(TCRReceipt& receipt)
{
    TCrReceiptDetailEntries& lines = receipt.CRReceiptDetails();
    if (lines.Count() == 0) return true;  // refused by the rules, as having no lines
    // One line with an amount is enough, so a receipt that mixes blank and filled lines passes.
    for (int i = 0; i < lines.Count(); ++i)
        if (!lines.ItemAt(i)->Amount().isZero()) return true;
    const qor::Money checks = receipt.CheckAmountPaid();
    // The change goes back to the payer, so it is taken off first: 50.00 in cash with 20.00 change
    // leaves 30.00 to place, while 50.00 with 50.00 change leaves nothing and is not refused here.
    const qor::Money cashKept = receipt.CashAmountPaid() - receipt.ChangeDue();
    // Checks are tested before cash, so a receipt paid with both is refused with the check amount
    // in the message.
    if (!checks.isZero()) {
        mrwError(mrwFill(kCrMrwPaymentWithoutAmounts, "a check payment", CurrToDisplay(checks)));
        return false;
    }
    if (cashKept > qor::Money()) {
        mrwError(mrwFill(kCrMrwPaymentWithoutAmounts, "cash", CurrToDisplay(cashKept)));
        return false;
    }
    return true;
}

void mrwInformation(const std::string& text)
{
    ShowMsgDialog(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

// The starting entries of the ledger follow a posting into a prior year.
void mrwUpdateStartingEntries()
{
    // Without the stored procedure module the step is passed over silently; the save or void that
    // led here stands.
    if (TKYSStoredProcDataModule* procedures = KYSStoredProcDataModule())
        procedures->ShowStartingEntriesProgress("Updating Starting Entries");
}

// The width of a ledger transaction's reference and description.
constexpr size_t kCrMrwLedgerTextWidth = 255;

// Replaces every occurrence of `from` in the text.
std::string mrwReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // An empty search text would match at every position and the loop below could run without end.
    if (from.empty()) return text;
    // The search resumes behind the inserted text, so a replacement that contains the old text is
    // not replaced again: "12" to "123" turns "No 12" into "No 123" and stops.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TCRMRWForm::TCRMRWForm(bool depositMode, QWidget* parent)
    : TCRBusinessRollupForm(parent),
      ui_(std::make_unique<Ui::CRMRWForm>()),
      criteria_(std::make_unique<TCRMRWSearchCriteria>()),
      depositMode_(depositMode)
{
    setObjectName("CRMRWForm");
    setWindowTitle("Manage Receipts");
    ui_->setupUi(DetailArea());
    editing_ = false;
    AllowViewsWithoutRows = true;
    TCRMRWUserOptions::ResetDates();
    KeepEditingOnError = true;
    ProportionalColumns = true;
    ListCaption = "Receipts &List (Double-Click the receipt you wish to view/edit)";
    SetHeaderCaption("Manage Receipts");

    // Payment date first where the deposits post; else the newest number.
    const TCROption* options = CurrentCrOption();
    // The deposit window starts on the receipt number whatever the posting option says, and so
    // does a window opened when no options are at hand.
    InitialSortColumn = !depositMode_ && options && options->PosttoGLViaDeposits() ? 0 : 1;
    // The payment-date order is descending in itself; the number column is
    // turned.
    RollupSortState() = TQorRollupSortState{InitialSortColumn, InitialSortColumn == 0};

    // The caption goes on the action and the object name on its footer button, if the footer has
    // one for it.
    const auto name = [this](QAction* action, const char* button, const char* caption) {
        action->setText(QString::fromLatin1(caption));
        if (QToolButton* b = buttonOf(action)) b->setObjectName(button);
    };
    name(actNew, "btnNew", "&New");
    name(actEdit, "btnEdit", "&Edit");
    name(actSave, "btnSave", "&Save");
    name(actCancel, "btnCancel", "&Cancel");
    // Receipts are voided, never deleted.
    if (QToolButton* b = buttonOf(actDelete)) b->hide();
    actDelete->setVisible(false);

    // The window's own buttons join the footer before Save.
    auto* footer = static_cast<QHBoxLayout*>(FooterPanel()->layout());
    // The position of New is taken before anything is inserted; the window's own buttons go in at
    // this index.
    const int at = footer->indexOf(buttonOf(actNew));
    // Ties a designed button to a new action. The caption is read from the button before
    // setDefaultAction, because from then on the button takes its text and enabled state from the
    // action; the window therefore enables and disables the actions, not the buttons.
    const auto own = [this](QToolButton* button, const char* actionName, void (TCRMRWForm::*run)()) {
        auto* action = new QAction(button->text(), this);
        action->setObjectName(actionName);
        // The handler runs through CallGuarded because an exception must not escape into Qt's
        // event loop.
        connect(action, &QAction::triggered, this, [this, run] { qor::CallGuarded([&] { (this->*run)(); }); });
        addAction(action);
        button->setDefaultAction(action);
        return action;
    };
    actVoid = own(ui_->btnVoidVoucher, "actVoid", &TCRMRWForm::btnVoidVoucherClick);
    actPrintReceipt = own(ui_->btnPrint, "actPrintReceipt", &TCRMRWForm::actPrintReceiptExecute);
    actPrintEndorsement = own(ui_->btnPrintEndorsement, "actPrintEndorsement", &TCRMRWForm::actPrintEndorsementExecute);
    actPrintEndorsement->setText("Print &Endorsement");
    actPrintEndorsement->setToolTip("Print Endorsement");
    // Inserting each at the same index pushes the earlier ones to the right, so from the left they
    // read Void, Print Endorsement, Print and then New.
    for (QToolButton* b : {ui_->btnPrint, ui_->btnPrintEndorsement, ui_->btnVoidVoucher}) footer->insertWidget(at, b);
    ui_->pnlOwnButtons->hide();

    // The department filter sits in the header strip.
    auto* header = static_cast<QHBoxLayout*>(HeaderPanel()->layout());
    header->addStretch(1);
    header->addWidget(ui_->lblDepartment);
    header->addWidget(ui_->cbDeptFilter);
    ui_->pnlDeptFilter->hide();
    ui_->cbDeptFilter->OnCloseUp = [this](TIncCombo&) { qor::CallGuarded([this] { cbDeptFilterCloseUp(); }); };
    CrDepartmentsConfigure().SetUpCombo(*ui_->cbDeptFilter);

    ui_->frameReceipt->FirstTab();
    ui_->frameReceipt->SetAfterGridControl(buttonOf(actSave));
    // Called from a constructor, this reaches this class's version even when a derived window is
    // being built, which is why deposit mode leaves its list form out there.
    PrepareBusinessObjects();
}

TCRMRWForm::~TCRMRWForm()
{
    // A window closed while a receipt is being entered would otherwise leave its claim on the
    // shared storage behind.
    KYDao::SuiteStorage().ReleaseWork(this);
    // The rules go before the service that relays their questions.
    if (ListService()) ListService()->ClearRules();
}

bool TCRMRWForm::MayOpen()
{
    return UserCanUseReceipts();
}

TCRMRWDetailFrame* TCRMRWForm::frameReceipt() const
{
    return ui_->frameReceipt;
}

// Finds the footer button by the action it carries, walking the panel's tool buttons. Null when no
// button has that action, which the callers in the constructor that change a button test for.
QToolButton* TCRMRWForm::buttonOf(QAction* action) const
{
    for (QToolButton* button : FooterPanel()->findChildren<QToolButton*>())
        if (button->defaultAction() == action) return button;
    return nullptr;
}

QToolButton* TCRMRWForm::btnNew() const
{
    return buttonOf(actNew);
}
QToolButton* TCRMRWForm::btnEdit() const
{
    return buttonOf(actEdit);
}
QToolButton* TCRMRWForm::btnSave() const
{
    return buttonOf(actSave);
}
QToolButton* TCRMRWForm::btnCancel() const
{
    return buttonOf(actCancel);
}
QToolButton* TCRMRWForm::btnVoidVoucher() const
{
    return ui_->btnVoidVoucher;
}
QToolButton* TCRMRWForm::btnPrint() const
{
    return ui_->btnPrint;
}
QToolButton* TCRMRWForm::btnPrintEndorsement() const
{
    return ui_->btnPrintEndorsement;
}
QLabel* TCRMRWForm::lblDepartment() const
{
    return ui_->lblDepartment;
}
TIncCombo* TCRMRWForm::cbDeptFilter() const
{
    return ui_->cbDeptFilter;
}

// Null until a list form is placed, and also when the placed form is of another class, so the
// callers test it before use.
TCRMRWListViewForm* TCRMRWForm::ListViewForm() const
{
    return qobject_cast<TCRMRWListViewForm*>(ListForm());
}

// The rules of the current receipt, or null when there is no list service, when its rules are of
// another class or when they hold no receipt. The answer is good only until the current record
// changes: after a save, New or a list reload it must be asked for again.
TCRReceiptBusinessRules* TCRMRWForm::ReceiptRules() const
{
    auto* rules = ListService() ? dynamic_cast<TCRReceiptBusinessRules*>(ListService()->CurrentRules()) : nullptr;
    return rules && rules->HasReceipt() ? rules : nullptr;
}

// The receipt behind the selected row, or null when nothing is selected. It is the list's own
// short row, not the full receipt that ReceiptRules gives.
const TCRListReceipt* TCRMRWForm::CurrentListRow() const
{
    if (!ListView() || !ListView()->currentItem() || SelectedIndex() < 0) return nullptr;
    return dynamic_cast<const TCRListReceipt*>(ModelOfItem(ListView()->currentItem()));
}

TCRMRWQuickSearchForm* TCRMRWForm::quickSearch() const
{
    return qobject_cast<TCRMRWQuickSearchForm*>(QuickSearchForm());
}

// --- Business objects and the list ------------------------------------------

void TCRMRWForm::PrepareBusinessObjects()
{
    // The search has to be in place before the two services, since both are built on Search(). The
    // question handler is set before the service is bound, while this method still owns it.
    TCRBusinessRollupForm::PrepareBusinessObjects();
    auto search = std::make_unique<TCRListReceiptSearch>();
    search->SetPageSize(kCrMrwUnsizedPageSize);
    SetSearch(std::move(search));
    SetViewService(std::make_unique<TCRListReceiptViewService>(Search()));
    auto service = std::make_unique<TCRListReceiptFromListViewService>(Search());
    service->OnQuestion = [this](const void* sender, const std::string& text, TMsgDlgButtons buttons, int& answer) {
        AnswerQuestion(sender, text, answer, buttons);
    };
    BindListService(std::move(service));
    BindingManager().AttachUI(ui_->frameReceipt);
    // The deposit window places its own list once its overrides are in force.
    if (depositMode_) return;
    UseListForm(kCrMrwListForm);
    if (TCRMRWListViewForm* list = ListViewForm()) {
        // The list form's own print buttons run the same handlers as the footer's, so both follow
        // the same conditions.
        list->OnPrintReceipt = [this] { actPrintReceiptExecute(); };
        list->OnPrintEndorsement = [this] { actPrintEndorsementExecute(); };
    }
}

void TCRMRWForm::QuickSearchFormClassName(std::string& name)
{
    name = kCrMrwQuickSearchForm;
}

QWidget* TCRMRWForm::CurrentView()
{
    return ui_->frameReceipt;
}

QWidget* TCRMRWForm::ViewAt(int index)
{
    return index == 0 ? ui_->frameReceipt : nullptr;
}

void TCRMRWForm::FillListItem(QTreeWidgetItem& item)
{
    const auto* row = dynamic_cast<const TCRListReceipt*>(ModelOfItem(&item));
    // An item without a receipt row attached is filled from the view service's current object
    // instead; with neither, its texts stay empty.
    if (!row) row = dynamic_cast<const TCRListReceipt*>(ViewService()->CurrentRules()->DataObject());
    if (!row) return;
    item.setText(0, mrwText(row->PaymentdateStr()));
    item.setText(1, mrwText(row->UIReceiptNbr()));
    item.setText(2, mrwText(row->CustomerName()));
    item.setText(3, mrwText(row->StatusStr()));
    item.setText(4, mrwText(row->AmountDueStr()));
    item.setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
}

bool TCRMRWForm::PageLoadedReversed() const
{
    const auto* search = dynamic_cast<const TCRListReceiptSearch*>(Search());
    return search && search->PageLoadedReversed();
}

bool TCRMRWForm::PageInDescendingDateOrder() const
{
    // True when the list is sorted by payment date in the compound descending order and the page
    // was reached by going back, or is not the first one. A first page reached in another way does
    // not count.
    return qor::UpperAscii(SortProperties) == "PAYMENTDATE" &&
           qor::UpperAscii(SortFields) == "PAYMENT_DATE DESC, RECEIPT_NUM DESC" &&
           (LastPageAction == PageAction::Prior || !OnFirstPage);
}

void TCRMRWForm::DropLookAheadRow(bool atBack)
{
    // A page of the descending date order read in reverse holds its
    // look-ahead row at the other end of the page as read.
    auto* search = dynamic_cast<TCRListReceiptSearch*>(Search());
    // The end named by atBack matters only to another kind of search; the receipt search is given
    // its page size instead.
    if (!search) {
        TCRBusinessRollupForm::DropLookAheadRow(atBack);
        return;
    }
    search->DropLookAhead(search->PageSize());
}

void TCRMRWForm::LoadList()
{
    // Reading the list again would replace the current record and with it the receipt being typed.
    if (HoldsUnsavedRecord()) return;
    TCRBusinessRollupForm::LoadList();
    // A page read in the reverse of its display order shows bottom up.
    if (!PageLoadedReversed() || !ListView() || ListCount() < 2) return;
    TQorScreenLockScope lock;
    QTreeWidget* list = ListView();
    // Taking rows from the top and putting each in front reverses them: A, B, C become C, B, A.
    // They are then added back in one call.
    QList<QTreeWidgetItem*> items;
    while (list->topLevelItemCount() > 0) items.prepend(list->takeTopLevelItem(0));
    list->addTopLevelItems(items);
}

// Gives the sort of a clicked column: the fields the search orders by and the property name that
// goes with them. The column numbers must match FillListItem, and RememberTopItemKey and
// PageInDescendingDateOrder compare the property names in upper case, so a renamed property has to
// be changed in all of them.
void TCRMRWForm::ColumnFieldAndProperty(int column, std::string& sortFields, std::string& sortProperties)
{
    switch (column) {
        case 0:
            sortFields = kCrMrwCompoundOrder;
            sortProperties = "Paymentdate";
            break;
        case 1:
            sortFields = "Receipt_Num";
            sortProperties = "ReceiptNbrstr";
            break;
        case 2:
            // The order runs on the upper-case name, so RememberTopItemKey must remember the
            // upper-case name as well, or the page would be sought at the wrong place.
            sortFields = "Customer_Name_Upper";
            sortProperties = "CustomerName";
            break;
        case 3:
            sortFields = "Status_Code";
            sortProperties = "StatusStr";
            break;
        case 4:
            sortFields = "Amount_Due";
            sortProperties = "AmountDue";
            break;
        default:
            TCRBusinessRollupForm::ColumnFieldAndProperty(column, sortFields, sortProperties);
    }
}

// Puts the criteria back to their defaults and shows the clerk's default department in the box.
// The filter is then built from the fresh criteria, so the reset has to come first.
void TCRMRWForm::ResetFilterText()
{
    TCRBusinessRollupForm::ResetFilterText();
    criteria_->ResetToDefaults();
    ShowDepartmentFilter(CrDefaultDepartmentKey());
    // A secondary window's receipt comes from the calling window.
    ListFilter = secondary_ ? std::string("cr_receipt_id = -1") : criteria_->PageWhereClause();
    showSavedReceipts();
}

void TCRMRWForm::ShowAsSecondary(std::string_view keyFilter)
{
    // Set before the base runs, because ResetFilterText and UpdateControlStates read it and may be
    // reached from there.
    secondary_ = true;
    TCRBusinessRollupForm::ShowAsSecondary(keyFilter);
}

// Adds the new receipt's key to the criteria and rebuilds the filter from them, so that the
// receipt remains listed even when it does not meet what the clerk searched for. Without a current
// receipt just the base's part is done.
void TCRMRWForm::AddNewKeyToQuery()
{
    TCRBusinessRollupForm::AddNewKeyToQuery();
    const TCRReceiptBusinessRules* rules = ReceiptRules();
    if (!rules) return;
    const int32_t id = rules->Receipt().CrReceiptId();
    criteria_->AddReceiptId(id);
    ListFilter = criteria_->PageWhereClause();
    showSavedReceipts();
}

void TCRMRWForm::showSavedReceipts()
{
    // The receipts saved in this window stay listed whatever the criteria
    // say; the search reads them by key beside each page, so that the page
    // itself stays a bounded walk of the list's index.
    if (auto* search = dynamic_cast<TCRListReceiptSearch*>(Search()))
        search->SetAlwaysShown(criteria_->AlwaysShownKeys());
}

int32_t TCRMRWForm::keyBefore(int32_t key) const
{
    // The page read again from the top row continues beyond this key: in a
    // descending order (the key sorts descending too) that is the key above.
    const std::string fields = qor::UpperAscii(qor::Trimmed(SortFields));
    // Looks at the last sort field: "Payment_Date desc, Receipt_Num desc" ends in " DESC", so key
    // 500 gives 501, while plain "Receipt_Num" gives 499. The length test keeps the subtraction
    // from wrapping on a shorter text.
    const bool descending = fields.size() >= 5 && fields.compare(fields.size() - 5, 5, " DESC") == 0;
    return descending ? key + 1 : key - 1;
}

// Remembers where the page starts, as a key and a sort value, so that the same page can be read
// again. The sort value must be of the type and content of the column sorted on; for a property
// not named below the base's value stays.
void TCRMRWForm::RememberTopItemKey(QTreeWidgetItem* item)
{
    TCRBusinessRollupForm::RememberTopItemKey(item);
    const std::string property = qor::UpperAscii(SortProperties);
    // While browsing or changing, the top row of the list gives the position. An item without a
    // receipt row leaves what the base remembered.
    if (RollupMode() != 2) {
        const auto* row = dynamic_cast<const TCRListReceipt*>(item ? ModelOfItem(item) : nullptr);
        if (!row) return;
        TopKeyValue = keyBefore(row->CrReceiptId());
        if (property == "PAYMENTDATE")
            TopSortValue = qor::DateTime(row->PaymentDate()).toQDate();
        else if (property == "RECEIPTNBRSTR")
            TopSortValue = row->ReceiptNum();
        else if (property == "CUSTOMERNAME")
            TopSortValue = mrwText(row->CustomerNameUpper());
        else if (property == "STATUSSTR")
            TopSortValue = mrwText(row->StatusCode());
        else if (property == "AMOUNTDUE")
            TopSortValue = row->AmountDue().toDouble();
        return;
    }
    // Adding: the page is found again from the new receipt.
    const TCRReceiptBusinessRules* rules = ReceiptRules();
    if (!rules) return;
    const TCRReceipt& receipt = rules->Receipt();
    // The receipt being added has no row in the list yet, so its key and sort value come from the
    // receipt itself.
    TopKeyValue = keyBefore(receipt.CrReceiptId());
    if (property == "PAYMENTDATE")
        TopSortValue = qor::DateTime(receipt.PaymentDate()).toQDate();
    else if (property == "RECEIPTNBRSTR")
        TopSortValue = receipt.ReceiptNum();
    else if (property == "CUSTOMERNAME")
        TopSortValue = mrwText(receipt.CustomerNameUpper());
    else if (property == "STATUSSTR")
        TopSortValue = mrwText(receipt.StatusStr());
    else if (property == "AMOUNTDUE")
        TopSortValue = receipt.AmountDue().toDouble();
}

// --- Search handler ------------------------------------------------------------

void TCRMRWForm::AssignCriteria(const TCRMRWSearchCriteria& criteria)
{
    // Copies the criteria and nothing else; the list follows at the next RefreshList.
    criteria_->CopyCriteria(criteria);
}

void TCRMRWForm::ShowDepartmentFilter(int32_t departmentId)
{
    // A key of zero or less stands for no single department and shows as an empty box.
    if (departmentId > 0)
        ui_->cbDeptFilter->SelectByKey(std::to_string(departmentId));
    else
        ui_->cbDeptFilter->AssignText("");
}

void TCRMRWForm::PushCriteriaToList()
{
    if (TCRMRWListViewForm* list = ListViewForm()) {
        list->AssignCriteria(*criteria_);
        list->Refresh();
    }
}

// Reads the list again with the present criteria and shows its first row. The quick paths, such as
// a closed department box or a finished void, end here, so a change to the criteria takes effect
// through this one method.
void TCRMRWForm::RefreshList()
{
    // A receipt being entered is searched over once it is saved or cancelled.
    if (!ListForm() || HoldsUnsavedRecord()) return;
    // With the list rolled up the clerk would not see the result of the search, so it is opened
    // first.
    if (Rollout().Collapsed() && CurrentListRow()) Rollout().Expand();
    // Pending changes of the storage are never applied here: a half-done
    // save or void must go through its own checks or be cancelled.
    THourglassScope hourglass;
    // The list form and the search's extra keys are brought up to date before the filter is
    // applied, because applying it may already read the page.
    PushCriteriaToList();
    showSavedReceipts();
    ApplyListFilter(criteria_->PageWhereClause());
    if (ViewService()) ViewService()->GoFirst();
    ShowCurrent();
}

void TCRMRWForm::cbDeptFilterCloseUp()
{
    // An emptied combo means every department; a text that names none
    // leaves the filter as it was.
    const std::string key = ui_->cbDeptFilter->ChosenKey();
    // Without a key but with text left in the box, the clerk typed something that is no
    // department; the text alone tells this from a box emptied on purpose.
    if (key.empty() && !qor::Trimmed(ui_->cbDeptFilter->Text()).empty()) return;
    int32_t id = 0;
    try {
        // A key that is no number, or one too large for an int, throws and ends up as 0, which the
        // next step turns into no department filter.
        id = key.empty() ? 0 : std::stoi(key);
    } catch (const std::exception&) {
        id = 0;
    }
    criteria_->DepartmentList = id < 1 ? std::string() : std::to_string(id);
    // The default department must not come back in once the clerk has chosen, or an emptied box
    // could not list the other departments.
    criteria_->FilterByDefaultDepartment = false;
    RefreshList();
}

// Runs through the quick search panel, so that the panel shows the criteria in force. Without a
// panel, or with a key of zero or less, nothing happens.
void TCRMRWForm::FilterByPayer(int32_t payerId)
{
    if (payerId <= 0) return;
    if (TCRMRWQuickSearchForm* panel = quickSearch()) panel->SearchByPayer(payerId);
}

void TCRMRWForm::FilterByReceipt(int32_t receiptId)
{
    if (receiptId <= 0) return;
    if (TCRMRWQuickSearchForm* panel = quickSearch()) panel->SearchByReceipt(receiptId);
}

void TCRMRWForm::SwitchView(int index)
{
    // Zero and above are real views, which the base switches to.
    if (index >= 0) {
        TCRBusinessRollupForm::SwitchView(index);
        return;
    }
    // The negative views are searches: none while a receipt is entered, and
    // the quick search keeps its criteria.
    if (HoldsUnsavedRecord()) return;
    TCrReceiptStatusEnum status = TCrReceiptStatusEnum::esAll;
    int32_t payment = 0;
    // Turns a negative view into a status and a payment value: -2 searches pending receipts with
    // payment -2, -4 deposited ones with payment 0. A number not listed here, such as -9, searches
    // all statuses with payment 0.
    switch (index) {
        case -1:
            status = TCrReceiptStatusEnum::esNotDeposited, payment = -1;
            break;
        case -2:
            status = TCrReceiptStatusEnum::esPending, payment = -2;
            break;
        case -3:
            status = TCrReceiptStatusEnum::esPending, payment = -3;
            break;
        case -4:
            status = TCrReceiptStatusEnum::esDeposited;
            break;
        default:
            break;
    }
    // The panel runs the search itself, so the window must not search a second time.
    if (TCRMRWQuickSearchForm* panel = quickSearch()) {
        panel->SearchByStatusAndPayment(status, payment);
        return;
    }
    // Without a panel the window searches alone.
    criteria_->ResetToDefaults();
    criteria_->ReceiptStatus = status;
    criteria_->PaymentMethodID = payment;
    RefreshList();
}

// Passes the mode on to the current receipt's rules: 2 after New, 0 after a save or cancel.
// Without a receipt it does nothing.
void TCRMRWForm::SetRulesMode(int mode)
{
    if (TCRReceiptBusinessRules* rules = ReceiptRules()) rules->SetEditMode(mode);
}

// --- Display and control states -----------------------------------------------

void TCRMRWForm::ShowCurrent()
{
    TCRBusinessRollupForm::ShowCurrent();
    // While the display is suspended, the frame and the action states keep what they last showed.
    if (!DisplaySuspended) displayReceipt();
}

void TCRMRWForm::displayReceipt()
{
    TCRReceiptBusinessRules* rules = ReceiptRules();
    // Set once for each rules object, as a receipt newly made current brings rules without it. The
    // handler captures nothing from the window, so it stays usable for as long as the rules hold
    // it.
    if (rules && !rules->AskVoidReason)
        rules->AskVoidReason = [](std::string& reason, qor::DateTime& date) {
            TFormOptions options{true, reason, date};
            // A cancelled form returns false and leaves the caller's reason and date untouched;
            // they are changed only after OK.
            if (!ShowVoidReasonForm(options)) return false;
            reason = options.Reason;
            date = options.Date;
            return true;
        };
    ui_->frameReceipt->DisplayRecord();
    const TCRListReceipt* row = CurrentListRow();
    if (TCRMRWListViewForm* list = ListViewForm()) list->ShowReceipt(row, rules ? &rules->Receipt() : nullptr);
    actVoid->setText("Voi&d");
    const bool browsing = RollupMode() == 0;
    // Void and Edit follow the selected row only while browsing; during an entry
    // UpdateControlStates decides.
    if (row && browsing) {
        actVoid->setEnabled(row->MayVoid() && UserHasRight("cr_void_receipts"));
        actEdit->setEnabled(row->MayEdit());
    }
    if (rules && browsing)
        actPrintEndorsement->setEnabled(rules->Receipt().HasChecksToEndorse() && UserHasRight("cr_print_receipts"));
}

void TCRMRWForm::ShowEmpty()
{
    TCRBusinessRollupForm::ShowEmpty();
    if (TCRMRWListViewForm* list = ListViewForm()) list->ShowReceipt(nullptr, nullptr);
}

// Works in layers, each of which may overrule the one before: the base, the editing state, the
// user's rights, the secondary window, the selected receipt and last the deposit mode. Their order
// is the rule, so a new condition has to go where later layers may still take it back.
void TCRMRWForm::UpdateControlStates(bool editing)
{
    TCRBusinessRollupForm::UpdateControlStates(editing);
    ui_->frameReceipt->SetControlStates(editing);
    for (QAction* a : {actPrintReceipt, actPrintEndorsement, actVoid}) a->setEnabled(!editing);
    ui_->cbDeptFilter->setEnabled(!editing);
    actEdit->setEnabled(!editing);
    if (!UserHasRight("cr_void_receipts")) actVoid->setEnabled(false);
    if (!UserHasRight("cr_add_receipts")) actNew->setEnabled(false);
    if (!UserHasRight("cr_print_receipts")) {
        actPrintReceipt->setEnabled(false);
        actPrintEndorsement->setEnabled(false);
    }
    // A secondary window exists to correct or void the one receipt it was given, so Edit and Void
    // are opened here again, printing is off and the list panel is locked.
    if (secondary_) {
        actCancel->setText("&Back");
        actEdit->setEnabled(true);
        actVoid->setEnabled(UserHasRight("cr_void_receipts"));
        actPrintReceipt->setEnabled(false);
        actPrintEndorsement->setEnabled(false);
        Rollout().Panel().setEnabled(false);
    }
    // The row can take Edit and Void away but never grant them, so a missing right is not undone
    // here.
    if (const TCRListReceipt* row = CurrentListRow()) {
        if (!row->MayEdit()) actEdit->setEnabled(false);
        // With no row selected there is nothing to void, except in a secondary window, whose
        // receipt is current without a list row.
        if (!row->MayVoid()) actVoid->setEnabled(false);
    } else if (!secondary_ || !ReceiptRules()) {
        actVoid->setEnabled(false);
    }
    // Last, so that no layer above can open New, Edit or Void in the deposit window.
    if (depositMode_) {
        for (QAction* a : {actNew, actEdit, actVoid}) a->setEnabled(false);
    }
    if (TCRMRWListViewForm* list = ListViewForm()) {
        // The list's buttons copy the final state of the actions, so this has to come after the
        // last change to them.
        list->EnablePrintReceipt(actPrintReceipt->isEnabled());
        const TCRReceiptBusinessRules* rules = ReceiptRules();
        list->EnablePrintEndorsement(actPrintEndorsement->isEnabled() && rules &&
                                     rules->Receipt().HasChecksToEndorse());
    }
}

// The open list shows the department filter and the rolled-up list the window's own buttons, never
// both. In the deposit window those buttons stay hidden in either state.
void TCRMRWForm::arrangeHeaderButtons()
{
    const bool expanded = !Rollout().Collapsed();
    ui_->btnVoidVoucher->setVisible(!expanded && !depositMode_);
    // The list has print buttons of its own.
    ui_->btnPrint->setVisible(!expanded && !depositMode_);
    ui_->btnPrintEndorsement->setVisible(!expanded && !depositMode_);
    ui_->lblDepartment->setVisible(expanded);
    ui_->cbDeptFilter->setVisible(expanded);
}

void TCRMRWForm::RolloutExpand()
{
    TCRBusinessRollupForm::RolloutExpand();
    arrangeHeaderButtons();
    FitListColumns();
}

void TCRMRWForm::RolloutCollapse()
{
    TCRBusinessRollupForm::RolloutCollapse();
    arrangeHeaderButtons();
}

void TCRMRWForm::keyPressEvent(QKeyEvent* event)
{
    // Alt+T and Alt+F5 go to the receipt's transaction codes. The event is accepted and not handed
    // on, so the base does not act on the same key.
    if ((event->modifiers() & Qt::AltModifier) && (event->key() == Qt::Key_T || event->key() == Qt::Key_F5)) {
        ui_->frameReceipt->FocusTransactionCodes();
        event->accept();
        return;
    }
    TCRBusinessRollupForm::keyPressEvent(event);
}

// --- Save ---------------------------------------------------------------------

bool TCRMRWForm::AreGLAccountsValid()
{
    TCRReceiptBusinessRules* rules = ReceiptRules();
    if (!rules) return true;
    std::string list;
    int count = 0;
    rules->MissingLedgerAccounts(list, count);
    if (count == 0) return true;
    mrwError(mrwFill(count == 1 ? kCrMrwOneAccountMissing : kCrMrwAccountsMissing, list));
    return false;
}

// Runs the checks and questions that precede a save; false means the clerk stays in the receipt.
// Outright refusals come before the questions, so nobody is asked to confirm a receipt that cannot
// be saved. On true, priorYear tells the caller to update the starting entries afterwards.
bool TCRMRWForm::ConfirmSave(bool& priorYear)
{
    priorYear = false;
    // Blank lines go first, because the checks below count the lines and look at their amounts.
    ui_->frameReceipt->RemoveEmptyLines();
    TCRReceiptBusinessRules* rules = ReceiptRules();
    if (!rules) return true;
    TCRReceipt& receipt = rules->Receipt();
    TCRMRWDetailFrame& frame = *ui_->frameReceipt;
    // Compared only when check details were typed. Checks of 40.00 and 60.00 against a check
    // amount of 90.00 are refused with both sums, 100.00 and 90.00, in the message.
    if (!frame.CheckPaymentNumbers().empty() || frame.CheckPaymentsTotal() != qor::Money()) {
        const qor::Money typed = frame.CheckPaymentsTotal();
        if (typed != receipt.CheckAmountPaid()) {
            mrwError(mrwFill(kCrMrwCheckDetailsDiffer, CurrToDisplay(typed), CurrToDisplay(receipt.CheckAmountPaid())));
            return false;
        }
    }
    if (!mrwPaymentHasAmountsToGoWith(receipt)) return false;
    // A due amount of zero or below is allowed once the clerk confirms it; a receipt without lines
    // is not asked about here.
    if (receipt.AmountDue() <= qor::Money() && receipt.CRReceiptDetails().Count() > 0 && !mrwAsk(kCrMrwZeroDue))
        return false;
    const TCROption* options = CurrentCrOption();
    // The payment date matters for the year only when receipts post to the ledger themselves.
    if (options && options->PosttoGLViaReceipts() && rules->IsPriorYearDate(receipt.PaymentDate())) {
        priorYear = true;
        if (!mrwAsk(kCrMrwPriorYear)) return false;
    }
    // Asked when change is due on a receipt paid with both kinds, for example 20.00 in cash, a
    // check of 100.00 and 10.00 change.
    if (receipt.CashAmountPaid() > qor::Money() && receipt.CheckAmountPaid() > qor::Money() &&
        receipt.ChangeDue() > qor::Money()) {
        const std::string text = std::string(kCrMrwCashCheck) + "\n\n" + "Do you want to save this receipt?";
        if (ShowSkippableMessage(text, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0, mrYes,
                                 kCrMrwCashCheckId) != mrYes)
            return false;
    }
    return true;
}

void TCRMRWForm::ApplyRecordChanges()
{
    ApplyWithRenumbering();
}

void TCRMRWForm::ApplyWithRenumbering()
{
    // Without a current receipt there are no numbers to renew, so the base's plain apply is
    // enough.
    if (!ReceiptRules()) {
        TCRBusinessRollupForm::ApplyRecordChanges();
        return;
    }
    // The lines as the clerk entered them, before the save drops those of
    // zero: a receipt of zero the clerk confirmed is stored without them.
    TCRReceipt& receipt = ReceiptRules()->Receipt();
    const TCustomCrReceipt* enteredWithLines = receipt.CRReceiptDetails().Count() > 0 ? &receipt : nullptr;
    // A retry gives the reversing receipt of an edit a fresh number too.
    int attempt = 0;
    // The block may run more than once, so whatever it does must bear repeating. The counter lives
    // outside it to tell a retry from the first attempt.
    CrApplyWithFreshNumbers([&] {
        ++attempt;
        // The first attempt keeps the numbers handed out when the edit began; a retry means they
        // did not go through.
        if (attempt > 1 && editing_ && reversingId_ > 0) renumberReversing();
        BindingManager().SaveAll();
        CrRefuseUnfinishedReceipts(enteredWithLines);
    });
}

// Gives the reversing receipt of an edit a new number and carries it into each place that quotes
// the old one: the voided receipt's memo, the copy's memo and the void's ledger transactions.
// Anything else that comes to quote the number must be added here, or it would point to a number
// never stored.
void TCRMRWForm::renumberReversing()
{
    TCRReceipt* reversing = TCRReceipt::FindCrReceipt(reversingId_);
    TCRReceipt* old = TCRReceipt::FindCrReceipt(editedId_);
    TCRReceiptBusinessRules* rules = ReceiptRules();
    if (!reversing || !rules) return;
    // Read before the new number is set, since it is the text searched for below.
    const std::string before = reversing->UIReceiptNbr();
    reversing->SetReceiptNum(TCrReceiptUtils::TakeNextReceiptNumber(reversing->CrDeptId()));
    const std::string after = reversing->UIReceiptNbr();
    if (before == after) return;
    if (old) old->SetMemo(mrwReplaceAll(old->Memo(), before, after));
    TCRReceipt& copy = rules->Receipt();
    // Replaced together with its leading words, so that the same digits elsewhere in the copy's
    // memo, such as in the clerk's own notes, stay as they are.
    copy.SetMemo(mrwReplaceAll(copy.Memo(), "Void Receipt " + before, "Void Receipt " + after));
    // Posting by receipt: the void's ledger transaction, built when the edit
    // began, is referenced by the reversing receipt's number.
    TGlTrxTransactions& transactions = KYDao::SuiteStorage().GlTrxTransactionsWorking();
    // The keys were gathered in btnEditClick when the void was made; one that is no longer in
    // storage is passed over.
    for (const int32_t syncKey : voidLedgerRows_) {
        auto* transaction = dynamic_cast<TCustomGlTrxTransaction*>(transactions.FindBySyncKey(syncKey));
        if (!transaction) continue;
        // The reference must be the old number as a whole, apart from blanks around it; a
        // reference that merely contains it is left alone.
        if (qor::Trimmed(transaction->Reference()) == before) transaction->SetReference(after);
        const std::string description = mrwReplaceAll(transaction->Description(), before, after);
        // A longer number can push the description past the column's width, so it is cut to fit.
        if (description != transaction->Description())
            transaction->SetDescription(description.substr(0, kCrMrwLedgerTextWidth));
    }
}

void TCRMRWForm::AfterApply()
{
    TCRBusinessRollupForm::AfterApply();
    ui_->frameReceipt->AfterApply();
}

// Saves in a fixed order: the open editors hand over their text, the checks run, the base stores
// the rows, then come printing, the cash drawer and the starting entries. The later steps must
// follow the store, because they cannot be taken back if it fails.
void TCRMRWForm::actSaveExecute()
{
    // The box being edited first, before the checks below read the receipt;
    // the base save's own hand-over answers the same.
    const TQorFocusExit::TCommand command;
    if (!command.HandedOver()) return;
    // The grid hands its edit over as it loses the focus.
    QWidget* grid = ui_->frameReceipt->cxgCRReceiptDetails();
    QToolButton* save = btnSave();
    if (grid && save && grid->isAncestorOf(QApplication::focusWidget()) && save->isEnabled()) {
        // Moving the focus to Save makes the grid close its editor, and processEvents lets the
        // events this queues run before the receipt is read.
        save->setFocus();
        QApplication::processEvents();
    }
    if (!AreGLAccountsValid()) return;
    // Kept and put back at the end, because the reload on the way may change what the department
    // box shows.
    const std::string deptText = ui_->cbDeptFilter->Text();
    bool priorYear = false;
    if (!ConfirmSave(priorYear)) {
        editing_ = false;
        return;
    }
    TCRReceiptBusinessRules* rules = ReceiptRules();
    // Taken now as a plain key, since the rules and the receipt they hold may not survive the
    // save.
    const int32_t savedId = rules ? rules->Receipt().CrReceiptId() : 0;
    try {
        {
            // The inner block ends this scope before the claim is released below.
            KYDao::TStorage::TOwnWork own(KYDao::SuiteStorage());
            TCRBusinessRollupForm::actSaveExecute();
        }
        KYDao::SuiteStorage().ReleaseWork(this);
        // The saved receipt's rules may be gone with the reload; the receipt
        // is found again by key.
        TCRReceipt* saved = savedId > 0 ? TCRReceipt::FindCrReceipt(savedId) : nullptr;
        if (saved && saved->HasWarnings()) {
            TCRMRWSearchCriteria single;
            // The report gets a where clause for this receipt alone, not the list's present
            // filter.
            single.SelectSingleReceipt(savedId);
            const std::string where = single.WhereClause();
            if (mrwAsk(kCrMrwWarningsReport)) {
                if (auto report = FindEntryPoint<bool(const std::string&)>("ShowReceiptExceptionReport"))
                    report(where);
                else
                    ShowNotAvailable("Receipt Exception Report");
            }
        }
        editing_ = false;
        SetRulesMode(0);
        UpdateControlStates(false);
        PushCriteriaToList();
        if (saved) {
            // The screen must be released before the print question, or the clerk would face a
            // frozen window behind it.
            ScreenLock().ReleaseScreenLock();
            // Printing gets rules of its own on the receipt found again, as the window's may
            // already belong to another row.
            auto printRules = std::make_unique<TCRReceiptBusinessRules>(*saved);
            TCrReceiptUtils::PrintReceiptWithQuestion(printRules.get(), true);
            // The drawer opens for cash taken; its failure never undoes the save.
            if (saved->CashAmountPaid() > qor::Money()) {
                try {
                    if (std::unique_ptr<ICrCashDrawer> drawer = TCrCashDrawerFactory::CreateDrawer()) drawer->Open();
                } catch (const std::exception& e) {
                    mrwError(e.what());
                }
            }
        }
        ui_->cbDeptFilter->AssignText(deptText);
        if (priorYear) mrwUpdateStartingEntries();
    } catch (...) {
        // The rows this save added go, also for an edit: the void and its
        // reversing receipt stay until Cancel, and a retry stores each row
        // once.
        if (rules && ReceiptRules() == rules) rules->DiscardSaveRows();
        throw;
    }
}

// --- New, Cancel, Edit, Void ------------------------------------------------

void TCRMRWForm::actNewExecute()
{
    const std::string deptText = ui_->cbDeptFilter->Text();
    TCrReceiptUtils::RequirePreferences();
    // The new receipt's rows sit in the shared storage while the clerk types:
    // no other window's save may write them half-made, nor its cancel free
    // them, until this window saves or cancels.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    storage.ClaimWork(this, kCrMrwReceiptBeingEntered);
    // Marks the storage work in this scope as the window's own while it holds the claim.
    const KYDao::TStorage::TOwnWork own(storage);
    try {
        TCRBusinessRollupForm::actNewExecute();
        // btnEditClick also comes through here for its copy and sets the flag to true afterwards,
        // so clearing it does not spoil an edit.
        editing_ = false;
        SetRulesMode(2);
        ui_->frameReceipt->NewRecord();
    } catch (...) {
        // If New failed before the entry began, nobody would release the claim later. If the
        // window is already adding, the claim stays with the receipt on screen.
        if (RollupMode() == 0) storage.ReleaseWork(this);
        throw;
    }
    ui_->cbDeptFilter->AssignText(deptText);
}

void TCRMRWForm::actCancelExecute()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Releases the claim on any way out, including an exception, but only if the window is back to
    // browsing; after a cancel that did not go through the receipt is still being entered.
    // Declared before the own-work scope, it is destroyed after it.
    struct ReleaseWhenBrowsing {
        TCRMRWForm& form;
        KYDao::TStorage& storage;
        ~ReleaseWhenBrowsing()
        {
            if (form.RollupMode() == 0) storage.ReleaseWork(&form);
        }
    } release{*this, storage};
    const KYDao::TStorage::TOwnWork own(storage);
    const std::string deptText = ui_->cbDeptFilter->Text();
    if (secondary_) {
        TCRBusinessRollupForm::actCancelExecute();
        editing_ = false;
        return;
    }
    TCRBusinessRollupForm::actCancelExecute();
    editing_ = false;
    // The void and its reversing receipt went with the cancel, so a later save must not try to
    // renumber them.
    reversingId_ = editedId_ = 0;
    voidLedgerRows_.clear();
    SetRulesMode(0);
    UpdateControlStates(false);
    ui_->cbDeptFilter->AssignText(deptText);
}

// Voids the receipt, enters a new one through New and fills it from the voided one. The keys of
// the old receipt, the reversing receipt and the void's ledger rows are kept, so that a save with
// fresh numbers can correct them.
void TCRMRWForm::btnEditClick()
{
    TCrReceiptUtils::RequirePreferences();
    if (!UserHasRight("cr_edit_receipts")) {
        mrwError(kCrMrwNoEditRight);
        return;
    }
    TCRReceiptBusinessRules* rules = ReceiptRules();
    if (!rules) return;
    // The void below adds its rows to the shared storage: the edit claims
    // it first, so that another window's receipt being entered or its work
    // under way refuses the edit before anything changed. Until the copy is
    // being entered the claim goes with any way out.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    storage.ClaimWork(this, kCrMrwReceiptBeingEntered);
    // The flag is static and reaches beyond this window, so the guard below has to set it back on
    // every way out.
    TCRReceiptBusinessRules::UseDefaultDepartment = false;
    struct EndOfEdit {
        TCRMRWForm& form;
        KYDao::TStorage& storage;
        ~EndOfEdit()
        {
            TCRReceiptBusinessRules::UseDefaultDepartment = true;
            // Still browsing here means the copy never came to be entered: the edit is over and
            // the claim goes. Otherwise the claim stays until the save or cancel.
            if (form.RollupMode() == 0) {
                form.editing_ = false;
                storage.ReleaseWork(&form);
            } else {
                form.editing_ = true;
            }
        }
    } endOfEdit{*this, storage};
    const KYDao::TStorage::TOwnWork own(storage);

    const std::string deptText = ui_->cbDeptFilter->Text();
    TCRReceipt& old = rules->Receipt();
    try {
        old.GuardTransmittedReceipt();
    } catch (const ECrReceiptException& e) {
        mrwInformation(e.what());
        return;
    }
    // Read before the void, which changes the receipt; the copy needs its status, memo and number
    // as they were.
    const TCrReceiptStatusEnum status = old.CurrentStatus();
    const int checkRows = old.CRReceiptCheckDetails().Count();
    const std::string memo = old.Memo();
    const std::string oldNumber = old.UIReceiptNbr();
    const int32_t oldId = old.CrReceiptId();
    const std::string user = KYDao::SuiteStorage().ConnectedUser();

    std::string reversing;
    TGlTrxTransactions& transactions = KYDao::SuiteStorage().GlTrxTransactionsWorking();
    // Rows from this index on were added by the void: with 3 before and 5 after, the rows at 3 and
    // 4 are its own. Their keys are kept instead of pointers or positions, which may not last
    // until the save.
    const int ledgerFrom = transactions.Count();
    old.VoidUndeposited(reversing);
    voidLedgerRows_.clear();
    for (int i = ledgerFrom; i < transactions.Count(); ++i)
        voidLedgerRows_.push_back(transactions.ModelAt(i)->SyncKeyID());
    if (!reversing.empty())
        old.SetMemo(memo + (memo.empty() ? "" : kCrMrwLineBreak) + kCrReceiptVoidedBy + reversing + kCrMrwLineBreak +
                    kCrVoidedBy + user);
    editedId_ = oldId;
    reversingId_ = 0;
    // The void reports the reversing receipt by number, so its key is looked up among the working
    // receipts. The old receipt is left out of the search; if none matches, the key stays 0 and
    // nothing is renumbered.
    for (int i = 0; i < KYDao::SuiteStorage().CrReceiptsWorking().Count(); ++i) {
        auto* r = dynamic_cast<TCRReceipt*>(KYDao::SuiteStorage().CrReceiptsWorking().ModelAt(i));
        if (r && r->CrReceiptId() != oldId && !reversing.empty() && r->UIReceiptNbr() == reversing)
            reversingId_ = r->CrReceiptId();
    }

    const bool newEnabled = actNew->isEnabled();
    // The copy is entered through New, which is disabled for a clerk who may edit but not add; the
    // former state is put back afterwards.
    actNew->setEnabled(true);
    const int row = SelectedIndex();
    {
        TQorScreenLockScope lock;
        actNewExecute();
    }
    actNew->setEnabled(newEnabled);
    // New has put other rules in place, so the earlier ones and the receipt taken from them are
    // not used from here on; the old receipt is found again by its key.
    TCRReceiptBusinessRules* copyRules = ReceiptRules();
    TCRReceipt* oldAgain = TCRReceipt::FindCrReceipt(oldId);
    if (copyRules && oldAgain) {
        TCRReceipt& copy = copyRules->Receipt();
        copy.CopyFromVoided(*oldAgain, status);
        // Gives, for example, "Original Receipt 1001", "Void Receipt 1002", the user and then the
        // old memo, each on its own line. renumberReversing searches for the "Void Receipt "
        // wording, so the two must stay alike.
        copy.SetMemo("Original Receipt " + oldNumber + kCrMrwLineBreak + "Void Receipt " + reversing + kCrMrwLineBreak +
                     "Receipt Edited by " + user + kCrMrwLineBreak + memo);
        BindingManager().RefreshUIs();
    }
    // New may have moved the selection, so it goes back to the row that was edited.
    if (row >= 0) SelectListRow(row);
    RememberRow();
    ui_->cbDeptFilter->AssignText(deptText);
    if (checkRows > 0) {
        BindingManager().RefreshUIs();
        mrwInformation(kCrMrwChecksCopied);
    }
}

void TCRMRWForm::btnVoidVoucherClick()
{
    if (SelectedIndex() < 0 && !secondary_) return;
    TCRReceiptBusinessRules* rules = ReceiptRules();
    if (!rules) return;
    if (!UserHasRight("cr_void_receipts")) {
        mrwError(kCrMrwNoVoidRight);
        return;
    }
    int row = SelectedIndex();
    // The voided receipt may leave the list, so from the last row the selection moves up one: in a
    // list of 5, row 4 becomes 3. A lone row stays at 0.
    if (row >= 0 && row == ListCount() - 1 && row > 0) row = row - 1;
    TCRReceipt& receipt = rules->Receipt();
    bool priorYearViaReceipts = false;
    // A receipt without a transaction date has no fiscal year to test, so the prior-year question
    // is left out.
    if (receipt.TransactionDate() != 0) {
        TKYFiscalYearDateValidator validator;
        validator.Validate(receipt.CycleCodeDn(), qor::DateTime(receipt.TransactionDate()));
        if (validator.InPriorYear()) {
            if (!mrwAsk(kCrMrwPriorYear)) return;
            const TCROption* options = CurrentCrOption();
            // Remembered now, because the receipt may be gone from memory by the time the starting
            // entries are updated.
            priorYearViaReceipts = options && options->PosttoGLViaReceipts();
        }
    }
    if (ShowMsgDialog(kCrMrwVoidWarning, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    if (Rollout().Collapsed() && !secondary_) Rollout().Expand();
    // The key is read before the void and the reload, after which the receipt may no longer be
    // there to ask.
    const int32_t id = receipt.CrReceiptId();
    rules->VoidOrReturn();
    // A receipt saved in this window is among those listed regardless of the criteria; taking its
    // key out lets the criteria decide on it again.
    criteria_->RemoveReceiptId(id);
    RefreshList();
    if (row >= 0 && ListCount() > 0) {
        ListView()->setFocus();
        // The list may have come back shorter, so the row is held within its new length.
        SelectListRow(std::min(row, ListCount() - 1));
        ShowCurrent();
    }
    if (secondary_) {
        mrwInformation(kCrMrwReturned);
        // The given receipt is dealt with, so the secondary window goes back the same way as its
        // Back button.
        actCancelExecute();
    }
    if (priorYearViaReceipts) mrwUpdateStartingEntries();
}

// --- Printing -----------------------------------------------------------------

void TCRMRWForm::actPrintReceiptExecute()
{
    if (TCRReceiptBusinessRules* rules = ReceiptRules()) TCrReceiptUtils::PrintReceiptWithQuestion(rules, false);
}

void TCRMRWForm::actPrintEndorsementExecute()
{
    TCRReceiptBusinessRules* rules = ReceiptRules();
    if (!rules) return;
    // Printing needs both the user's preference and a chosen printer; if either is missing it ends
    // without a message.
    if (!TCRUserOption::ReadEndorseChecks() || qor::Trimmed(TCRUserOption::ReadEndorsementPrinter()).empty()) return;
    // The printing routine is looked up by name at run time, so this window does not depend on the
    // module that registers it.
    if (auto endorse = FindEntryPoint<void(int)>("PrintCheckEndorsement"))
        endorse(rules->Receipt().CrReceiptId());
    else
        ShowNotAvailable("Print Endorsement");
}

// --- Registration -------------------------------------------------------------

void RegisterCrReceiptsWindowForms()
{
    RegisterFormClass(QorFormClassOf<TCRMRWForm>());
    // The main window has the receipts window filter itself by payer or
    // receipt.
    RegisterEntryPoint<void(QWidget*, int64_t, int64_t)>(
        "FilterReceiptsWindow",
        std::function<void(QWidget*, int64_t, int64_t)>([](QWidget* window, int64_t payerKey, int64_t receiptKey) {
            auto* receipts = qobject_cast<TCRMRWForm*>(window);
            // The caller may pass whatever window it has; one that is not a receipts window is
            // ignored.
            if (!receipts) return;
            // Both filters are called, but a key of zero or less is passed over, so a caller gives
            // the key it wants and 0 for the other. With two real keys the receipt search runs
            // last.
            receipts->FilterByPayer(static_cast<int32_t>(payerKey));
            receipts->FilterByReceipt(static_cast<int32_t>(receiptKey));
        }));
}

void UnregisterCrReceiptsWindowForms()
{
    UnregisterFormClass("TCRMRWForm");
}

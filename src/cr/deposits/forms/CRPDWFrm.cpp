/*
 * Runs the receipts window in which a clerk picks receipts and starts a deposit. The criteria kept
 * by the base window are the shared state: a refresh hands them to the list form and also turns
 * them into the where clause that filters the rows. The list's Process button calls back into
 * ProcessSelectedReceipts, which checks setup first, then the selection, and only then opens the
 * confirmation dialog with the same criteria. Overrides that touch controls let the base act first
 * and then hide what this window does not offer.
 */
#include "CRPDWFrm.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

#include "CRAuthenticationDefs.h"
#include "CRDepartmentBusinessRules.h"
#include "CRListReceiptSearch.h"
#include "CRListReceipts.h"
#include "CRMRWSearchCriteria.h"
#include "CRMainWindowContext.h"
#include "CROptionBusinessRules.h"
#include "CRProcessDeposits.h"
#include "CRUserOption.h"
#include "CrPDWConfirmDialogFrm.h"
#include "CrPDWListViewFrm.h"
#include "CrPDWQuickSearchFrm.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYSUserRights.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFormRegistry.h"
#include "QorLockWindow.h"
#include "QorText.h"
#include "ui_CRPDWFrm.h"

namespace {

// These forms are asked for by text, so the compiler does not notice when a class is renamed and
// its name here is not.
constexpr const char* kCrPdwListForm = "TCrPDWListViewForm";
constexpr const char* kCrPdwQuickSearchForm = "TCrPDWQuickSearchForm";
constexpr const char* kCrPdwCashManagementForm = "TCRCMWForm";

QString pdwText(const std::string& text)
{
    return qor::ansiToQString(text);
}

}  // namespace

TCRPDWForm::TCRPDWForm(QWidget* parent) : TCRMRWForm(true, parent), ui_(std::make_unique<Ui::CRPDWForm>())
{
    ui_->setupUi(this);
    setObjectName("CRPDWForm");
    SetHeaderCaption("Process Deposits");
    ListCaption = "Receipts &List (Double-Click the receipt you wish to view)";
    // Placed here so that the list's first filter and sort are this window's.
    UseListForm(kCrPdwListForm);
    if (TCrPDWListViewForm* list = PdwListViewForm()) list->OnProcess = [this](QObject*) { ProcessSelectedReceipts(); };
    hideEntryControls();
}

TCRPDWForm::~TCRPDWForm() = default;

bool TCRPDWForm::MayOpen()
{
    return TCrTransmittalUtils::UserDepartmentSends() ? UserCanProcessTransmittals() : UserCanProcessDeposits();
}

TCrPDWListViewForm* TCRPDWForm::PdwListViewForm() const
{
    // Null when there is no list form or it is of another class; callers test for that before use.
    return qobject_cast<TCrPDWListViewForm*>(ListForm());
}

TCrPDWQuickSearchForm* TCRPDWForm::pdwQuickSearch() const
{
    return qobject_cast<TCrPDWQuickSearchForm*>(QuickSearchForm());
}

void TCRPDWForm::QuickSearchFormClassName(std::string& name)
{
    name = kCrPdwQuickSearchForm;
}

// --- The list -----------------------------------------------------------------

void TCRPDWForm::FillListItem(QTreeWidgetItem& item)
{
    // The item's own model is preferred; the view's current object stands in when the item has no
    // receipt row. With neither, the item is left as it was.
    const auto* row = dynamic_cast<const TCRListReceipt*>(ModelOfItem(&item));
    if (!row) row = dynamic_cast<const TCRListReceipt*>(ViewService()->CurrentRules()->DataObject());
    if (!row) return;
    item.setText(0, pdwText(row->PaymentTypeCode()));
    item.setText(1, pdwText(row->UIReceiptNbr()));
    item.setText(2, pdwText(row->PaymentdateStr()));
    item.setText(3, pdwText(row->CustomerName()));
    item.setText(4, pdwText(row->Modifiedby()));
    item.setText(5, pdwText(row->AmountDueStr()));
    item.setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
}

void TCRPDWForm::ColumnFieldAndProperty(int column, std::string& sortFields, std::string& sortProperties)
{
    // The order must match the columns filled in FillListItem, since the column number is the
    // index. Column 1 gives "Receipt_Num" and "ReceiptNbrstr"; column 2 carries its own "desc", so
    // dates start with the newest. Column -1 or 6 is outside the table and goes to the rollup
    // base.
    static const struct {
        const char* Fields;
        const char* Property;
    } kColumns[] = {{"payment_type_code", "PaymentTypeCode"},
                    {"Receipt_Num", "ReceiptNbrstr"},
                    {"payment_date desc", "PaymentDate"},
                    {"Customer_Name_Upper", "CustomerName"},
                    {"ModifiedBy", "ModifiedBy"},
                    {"Amount_Due", "AmountDue"}};
    if (column < 0 || column >= static_cast<int>(std::size(kColumns))) {
        TCRBusinessRollupForm::ColumnFieldAndProperty(column, sortFields, sortProperties);
        return;
    }
    sortFields = kColumns[column].Fields;
    sortProperties = kColumns[column].Property;
}

// The base stores its key first; for the payment type and modified-by sorts the value is then
// replaced by the text shown in the list. The property name is compared in upper case, so
// "ModifiedBy" matches "MODIFIEDBY". Other sorts keep what the base stored.
void TCRPDWForm::RememberTopItemKey(QTreeWidgetItem* item)
{
    TCRMRWForm::RememberTopItemKey(item);
    const std::string property = qor::UpperAscii(SortProperties);
    const auto* row = dynamic_cast<const TCRListReceipt*>(item ? ModelOfItem(item) : nullptr);
    if (!row) return;
    if (property == "PAYMENTTYPECODE")
        TopSortValue = pdwText(row->PaymentTypeCode());
    else if (property == "MODIFIEDBY")
        TopSortValue = pdwText(row->Modifiedby());
}

void TCRPDWForm::ResetFilterText()
{
    TCRBusinessRollupForm::ResetFilterText();
    // The reset must come before WhereClause is read, or ListFilter would keep the clause of the
    // old criteria.
    Criteria().ResetForProcessDeposits();
    ListFilter = Criteria().WhereClause();
    if (TCrPDWListViewForm* list = PdwListViewForm()) {
        list->AssignCriteria(Criteria());
        list->Refresh();
    }
}

void TCRPDWForm::Refresh()
{
    if (!ListForm()) return;
    // A collapsed rollout is opened only when there is a current row to show in it.
    if (Rollout().Collapsed() && CurrentListRow()) Rollout().Expand();
    THourglassScope hourglass;
    // Pending changes are applied before anything is read again, so that the totals and the
    // filtered list take them in.
    KYDao::SuiteStorage().ApplyUpdates();
    if (TCrPDWListViewForm* list = PdwListViewForm()) {
        list->AssignCriteria(Criteria());
        list->Refresh();
    }
    ApplyListFilter(Criteria().WhereClause());
    // The filter may have dropped the row that was current, so the view moves to the first one
    // before it is shown.
    if (ViewService()) ViewService()->GoFirst();
    ShowCurrent();
}

// Index -2 reaches the quick search as -2, while -4 reaches it as 0; zero and above are ordinary
// views of the base.
void TCRPDWForm::SwitchView(int index)
{
    if (index >= 0) {
        TCRMRWForm::SwitchView(index);
        return;
    }
    // Only the payment-method groups are views here; any other negative
    // number leaves the method blank and the search says so.
    if (TCrPDWQuickSearchForm* panel = pdwQuickSearch()) panel->SearchByPaymentGroup(index >= -3 ? index : 0);
}

// --- Display and control states ---------------------------------------------------

void TCRPDWForm::showListDepartmentAndTotals()
{
    TCrPDWListViewForm* list = PdwListViewForm();
    if (!list) return;
    // Without a current row the department text is cleared, but the list is still refreshed,
    // because its criteria do not depend on the row.
    const TCRListReceipt* row = CurrentListRow();
    list->ShowDepartment(row ? row->DeptName() : std::string());
    list->AssignCriteria(Criteria());
    list->Refresh();
}

void TCRPDWForm::ShowCurrent()
{
    TCRMRWForm::ShowCurrent();
    showListDepartmentAndTotals();
}

void TCRPDWForm::ShowEmpty()
{
    TCRMRWForm::ShowEmpty();
    showListDepartmentAndTotals();
}

void TCRPDWForm::hideEntryControls()
{
    for (QToolButton* button :
         {btnNew(), btnEdit(), btnVoidVoucher(), btnSave(), btnCancel(), btnPrint(), btnPrintEndorsement()})
        if (button) button->hide();
    actCancel->setVisible(false);
}

void TCRPDWForm::UpdateControlStates(bool editing)
{
    TCRMRWForm::UpdateControlStates(editing);
    // Must follow the base call, which sets the button states anew and could bring the entry
    // buttons back.
    hideEntryControls();
}

void TCRPDWForm::RolloutExpand()
{
    TCRMRWForm::RolloutExpand();
    // Hidden after the base has expanded, for the same reason as in UpdateControlStates; the
    // department filter goes too.
    btnVoidVoucher()->hide();
    lblDepartment()->hide();
    cbDeptFilter()->hide();
}

void TCRPDWForm::RolloutCollapse()
{
    TCRMRWForm::RolloutCollapse();
    btnVoidVoucher()->hide();
}

// --- Process ------------------------------------------------------------------------

bool TCRPDWForm::ProcessSelectedReceipts()
{
    // A run begun while a receipt is being entered would be refused at its
    // end: it is refused before the clerk answers anything.
    KYDao::SuiteStorage().RefuseClaimedWork();
    // A blank default department ends the call with an exception, before any question is asked.
    if (qor::TrimmedView(TCRUserOption::ReadDefaultDepartment()).empty())
        throw qor::Exception(kCrPdwNoDefaultDepartment);
    const TCROption* options = CurrentCrOption();
    // Department roles matter only when transmittals are in use; without an option record this
    // check is skipped.
    if (options && options->UseTransmittalBool()) {
        std::string problem;
        if (TCrTransmittalUtils::VerifyDepartmentRoles(problem) == kCrCheckErrors) {
            ShowMsgDialog(problem + "\n\r\n\r" + kCrPdwDepartmentSetup, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
            return false;
        }
    }
    {
        // The checks read the selection once; the dialog makes its own run.
        TCRProcessDeposits processor(Criteria());
        // The question comes up only if some receipt belongs to another department, and any answer
        // but Yes, closing the box included, stops the run.
        if (!processor.AllReceiptsFromUserDepartment() && ShowMsgDialog(kCrPdwOtherDepartments, TMsgDlgType::mtWarning,
                                                                        {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
            return false;
        // HasReceiptWarnings reports what this call finds, so the order matters. Warnings end the
        // attempt whichever way the clerk answers: Yes only adds the report, which covers the same
        // where clause.
        processor.CheckSelection();
        if (processor.HasReceiptWarnings()) {
            if (ShowMsgDialog(kCrPdwReceiptWarnings, TMsgDlgType::mtConfirmation,
                              {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes) {
                if (auto report = FindEntryPoint<bool(const std::string&)>("ShowReceiptExceptionReport"))
                    report(Criteria().WhereClause());
                else
                    ShowNotAvailable("Receipt Exception Report");
            }
            return false;
        }
    }
    bool done = false;
    {
        auto dialog = std::make_unique<TCrPDWConfirmDialogForm>(parentWidget());
        // Needed before the modal run: without criteria the dialog has no processor and its
        // Process button does nothing.
        dialog->TakeCriteria(Criteria());
        ScreenLock().ReleaseScreenLock();
        done = DialogPresenter().ExecModal(*dialog) == mrOk;
    }
    // The switch is tried only after a finished run and for a user who may manage cash. If it
    // fails, or the dialog was cancelled, the list is reloaded, so receipts deposited meanwhile do
    // not linger in it.
    if (done && UserCanManageCash() && CrSwitchToTask(kCrPdwCashManagementForm)) return true;
    Refresh();
    return done;
}

void RegisterCrProcessDepositsForms()
{
    RegisterFormClass(QorFormClassOf<TCRPDWForm>());
    RegisterFormClass(QorFormClassOf<TCrPDWListViewForm>());
    RegisterFormClass(QorFormClassOf<TCrPDWQuickSearchForm>());
}

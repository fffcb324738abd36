/*
 * Turns the fields of a search panel into receipt criteria and hands them to the related window.
 * CheckAndSearch is the common path: it rebuilds the criteria from the controls, then tellWindow
 * assigns them and refreshes the window. The SearchBy methods preset controls or the receipt
 * filter and then take that same path. The advanced button differs: a registered dialog writes the
 * criteria directly, and the controls are then adjusted to the result. Combo lists are rebuilt
 * when their source tables change, for as long as the panel is registered as a listener.
 */
#include "CRMRWQuickSearchFrm.h"

#include <QLayout>
#include <QPushButton>

#include "CRComboCodeTables.h"
#include "CRComboCustomer.h"
#include "CRComboReceiptStatus.h"
#include "CRMRWSearchCriteria.h"
#include "CRMRWSearchHandlerInterface.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRUserDefaults.h"
#include "CRUserOption.h"
#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QorApplicationExceptions.h"
#include "QorDebug.h"
#include "QorText.h"
#include "ui_CRMRWQuickSearchFrm.h"

namespace {

// Every status, the voided ones too; a blank status searches them all.
TCrComboConfigureReceiptStatus& mrwQuickStatusConfigure()
{
    // One configuration serves every panel; it is built on the first call.
    static TCrComboConfigureReceiptStatus configure(false, true);
    return configure;
}

// The combo's key as a number; 0 for a blank combo or one on no row (a
// default payment type no longer listed leaves it so).
int32_t mrwQuickKey(const TIncCombo& combo)
{
    const std::string key = qor::Trimmed(combo.ChosenKey());
    if (key.empty()) return 0;
    try {
        // Text that is no number, or one too large for an int, throws and ends as 0, the same as a
        // blank combo.
        return std::stoi(key);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

TCrReceiptFilterDialog& CrReceiptFilterDialogHook()
{
    // A function-local static exists from the first call on, so the dialog can be registered at
    // any point of startup. It starts empty, which btnAdvancedClick tests.
    static TCrReceiptFilterDialog dialog;
    return dialog;
}

TCRMRWQuickSearchForm::TCRMRWQuickSearchForm(QWidget* parent)
    : TCRQuickSearchForm(parent),
      ui_(std::make_unique<Ui::CRMRWQuickSearchForm>()),
      criteria_(std::make_unique<TCRMRWSearchCriteria>())
{
    setObjectName("CRMRWQuickSearchForm");
    auto* layout = new QVBoxLayout(CriteriaArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QWidget(CriteriaArea());
    ui_->setupUi(fields);
    layout->addWidget(fields);

    CrCustomersConfigure(true, false).SetUpCombo(*ui_->cbCustomer);
    CrCustomersConfigure(true, false).AddReloadListener(this);
    mrwQuickStatusConfigure().SetUpCombo(*ui_->cbStatusFilter);
    CrPaymentTypesWithCategoriesConfigure().SetUpCombo(*ui_->cbPaymentMethod);
    CrPaymentTypesWithCategoriesConfigure().AddReloadListener(this);

    // These are the starting values; a default payment type from the user's options may replace
    // both the method and the status below.
    ui_->cbStatusFilter->SelectByKey(
        std::to_string(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esNotDeposited)));
    ui_->cbPaymentMethod->SelectByKey("-1");
    const int32_t paymentType = TCRUserOption::DefaultPaymentTypeKey();
    // Both -1 and 0 mean that there is no default to apply.
    if (paymentType != -1 && paymentType != 0) {
        ui_->cbPaymentMethod->SelectByKey(std::to_string(paymentType));
        // With -1 the payment type has no status of its own, and the not-deposited preset stays.
        const int32_t status = TCRPaymentType::DefaultStatusOf(paymentType);
        if (status != -1) ui_->cbStatusFilter->SelectByKey(std::to_string(status));
    }
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnAdvancedClick(); }); });
}

TCRMRWQuickSearchForm::~TCRMRWQuickSearchForm()
{
    // Undoes both registrations made in the constructor; otherwise a later table change would call
    // a destroyed panel.
    CrCustomersConfigure(true, false).RemoveReloadListener(this);
    CrPaymentTypesWithCategoriesConfigure().RemoveReloadListener(this);
}

TIncCombo* TCRMRWQuickSearchForm::cbCustomer() const
{
    return ui_->cbCustomer;
}
TIncCombo* TCRMRWQuickSearchForm::cbStatusFilter() const
{
    return ui_->cbStatusFilter;
}
TIncCombo* TCRMRWQuickSearchForm::cbPaymentMethod() const
{
    return ui_->cbPaymentMethod;
}
TQORCalendarEdit* TCRMRWQuickSearchForm::edtBeginReceiptDate() const
{
    return ui_->edtBeginReceiptDate;
}
TQORCalendarEdit* TCRMRWQuickSearchForm::edtEndreceiptdate() const
{
    return ui_->edtEndreceiptdate;
}

void TCRMRWQuickSearchForm::ComboSourceChanged(const IQorTableObserver& observer)
{
    if (observer.EventName() == "cr_customers") CrCustomersConfigure(true, false).SetUpCombo(*ui_->cbCustomer);
    if (observer.EventName() == "cr_payment_types")
        CrPaymentTypesWithCategoriesConfigure().SetUpCombo(*ui_->cbPaymentMethod);
}

void TCRMRWQuickSearchForm::tellWindow()
{
    // With no related form, or one that does not implement the handler, the cast gives null and
    // nothing is searched.
    if (auto* window = dynamic_cast<ICRMRWSearchHandler*>(RelatedForm())) {
        // The criteria must arrive before Refresh, or the window would refresh with the previous
        // ones.
        window->AssignCriteria(*criteria_);
        window->Refresh();
    }
}

void TCRMRWQuickSearchForm::CheckAndSearch()
{
    TCRQuickSearchForm::CheckAndSearch();
    // Dates first: a date the clerk mistyped stops the search unchanged.
    const qor::DateTime begin = ui_->edtBeginReceiptDate->DateValue();
    const qor::DateTime end = ui_->edtEndreceiptdate->DateValue();
    // The reset drops whatever an earlier search or the advanced dialog left, so every filter, the
    // receipt id included, has to be set again after it.
    criteria_->ResetToDefaults();
    if (receiptIdFilter_ != -1) criteria_->CrReceiptID = receiptIdFilter_;
    const int32_t status = mrwQuickKey(*ui_->cbStatusFilter);
    // A blank or unreadable status gives key 0, which searches all statuses instead of being
    // converted.
    criteria_->ReceiptStatus = status == 0 ? TCrReceiptStatusEnum::esAll : TCrConvertEnum::ReceiptStatusFromKey(status);
    criteria_->PaymentMethodID = mrwQuickKey(*ui_->cbPaymentMethod);
    criteria_->PayerName = ui_->cbCustomer->Text();
    criteria_->BeginPayDate = begin;
    criteria_->EndPayDate = end;
    criteria_->FilterByDefaultDepartment = true;
    if (auto* window = dynamic_cast<ICRMRWSearchHandler*>(RelatedForm()))
        window->ShowDepartmentFilter(CrDefaultDepartmentKey());
    tellWindow();
}

void TCRMRWQuickSearchForm::btnAdvancedClick()
{
    if (!CrReceiptFilterDialogHook()) {
        ShowNotAvailable("Receipt Filter");
        return;
    }
    const int32_t payment = mrwQuickKey(*ui_->cbPaymentMethod);
    const int32_t status = mrwQuickKey(*ui_->cbStatusFilter);
    // Only a negative payment key is passed on: -1 goes through as -1, while a single type with
    // key 12 goes as 0. Cancelling returns before any control is changed.
    if (!CrReceiptFilterDialogHook()(
            *criteria_, payment < 0 ? payment : 0,
            status == 0 ? TCrReceiptStatusEnum::esAll : TCrConvertEnum::ReceiptStatusFromKey(status)))
        return;
    // The dialog's choices now rule, so the name, dates and status are emptied; the status is
    // shown again below if the dialog chose a specific one.
    ui_->cbCustomer->AssignText("");
    ui_->edtBeginReceiptDate->SetDateValue(qor::DateTime());
    ui_->edtEndreceiptdate->SetDateValue(qor::DateTime());
    ui_->cbStatusFilter->AssignText("");
    if (auto* window = dynamic_cast<ICRMRWSearchHandler*>(RelatedForm())) window->ShowDepartmentFilter(0);
    if (criteria_->ReceiptStatus != TCrReceiptStatusEnum::esAll)
        ui_->cbStatusFilter->SelectByKey(std::to_string(TCrConvertEnum::ReceiptStatusKey(criteria_->ReceiptStatus)));
    tellWindow();
}

void TCRMRWQuickSearchForm::SearchByPayer(int32_t payerId)
{
    const std::string key = std::to_string(payerId);
    // With its new-item handler the combo would take the key for a typed
    // name: set it aside while the payer is chosen by key (through the
    // type-ahead list when the rows do not hold it), and put it back.
    TIncComboEngine& payer = ui_->cbCustomer->Engine();
    auto newItem = std::move(payer.OnNewItem);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    payer.OnNewItem = nullptr;
    try {
        payer.ShowKeyOrText(key);
        // Tried a second time only when the first call left the combo on no row.
        if (payer.ItemIndex() < 0) payer.ShowKeyOrText(key);
    } catch (...) {
        // The handler goes back on the error path too, or names typed later would no longer reach
        // it.
        payer.OnNewItem = std::move(newItem);
        throw;
    }
    payer.OnNewItem = std::move(newItem);
    // A payer the combo cannot show still searches, with the combo's text.
    CheckAndSearch();
}

void TCRMRWQuickSearchForm::SearchByStatusAndPayment(TCrReceiptStatusEnum status, int32_t paymentKey)
{
    if (status == TCrReceiptStatusEnum::esAll)
        ui_->cbStatusFilter->AssignText("");
    else
        ui_->cbStatusFilter->SelectByKey(std::to_string(TCrConvertEnum::ReceiptStatusKey(status)));
    // Only negative keys are selected here; 0 or a positive key blanks the method, which
    // CheckAndSearch then reads as 0.
    if (paymentKey < 0)
        ui_->cbPaymentMethod->SelectByKey(std::to_string(paymentKey));
    else
        ui_->cbPaymentMethod->AssignText("");
    CheckAndSearch();
}

void TCRMRWQuickSearchForm::SearchByReceipt(int32_t receiptId)
{
    receiptIdFilter_ = receiptId;
    // A blank status becomes esAll in CheckAndSearch, so the receipt is looked for whatever its
    // status.
    ui_->cbStatusFilter->AssignText("");
    CheckAndSearch();
}

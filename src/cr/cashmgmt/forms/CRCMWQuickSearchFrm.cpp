/*
 * Collects dates, type and reconciled state into the panel's own criteria and hands them to the
 * related window, which copies them and lists again. Search goes from controls to criteria;
 * Advanced lets the registered dialog change the criteria and then writes them back to the
 * controls. Both end in tellWindow.
 */
#include "CRCMWQuickSearchFrm.h"

#include <QLayout>
#include <QPushButton>

#include "CRCMWSearchCriteria.h"
#include "CRCMWSearchHandlerInterface.h"
#include "CRComboDepositStatus.h"
#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QorApplicationExceptions.h"
#include "QorDebug.h"
#include "ui_CRCMWQuickSearchFrm.h"

// Returned by reference, so whoever registers the dialog assigns to this one shared object.
TCrCashManagementFilterDialog& CrCashManagementFilterDialogHook()
{
    static TCrCashManagementFilterDialog hook;
    return hook;
}

TCRCMWQuickSearchForm::TCRCMWQuickSearchForm(QWidget* parent)
    : TCRQuickSearchForm(parent),
      ui_(std::make_unique<Ui::CRCMWQuickSearchForm>()),
      criteria_(std::make_unique<TCRCMWSearchCriteria>())
{
    setObjectName("CRCMWQuickSearchForm");
    auto* criteria = new QVBoxLayout(CriteriaArea());
    criteria->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QWidget(CriteriaArea());
    ui_->setupUi(fields);
    criteria->addWidget(fields);
    CrDepositStatusConfigure().SetUpCombo(*ui_->cbDepositstatus);
    // Key and text are the same, so SelectByKey("No") and the text read by CheckAndSearch agree.
    for (const char* item : {"All", "Yes", "No"}) ui_->cbReconciled->AddItemWithKey(item, item);
    ui_->cbReconciled->Engine().CanBeBlank = false;
    ui_->cbReconciled->SelectByKey("No");
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnAdvancedClick(); }); });
}

TCRCMWQuickSearchForm::~TCRCMWQuickSearchForm() = default;

TQORCalendarEdit* TCRCMWQuickSearchForm::edtBeginDepositDate() const
{
    return ui_->edtBeginDepositDate;
}
TQORCalendarEdit* TCRCMWQuickSearchForm::edtEndDepositDate() const
{
    return ui_->edtEndDepositDate;
}
TIncCombo* TCRCMWQuickSearchForm::cbDepositstatus() const
{
    return ui_->cbDepositstatus;
}
TIncCombo* TCRCMWQuickSearchForm::cbReconciled() const
{
    return ui_->cbReconciled;
}

void TCRCMWQuickSearchForm::tellWindow()
{
    // A related form that does not handle this search is left alone, and nothing is listed.
    if (auto* window = dynamic_cast<ICRCMWSearchHandler*>(RelatedForm())) {
        window->AssignSearchCriteria(criteria_.get());
        window->RunSearch();
    }
}

void TCRCMWQuickSearchForm::CheckAndSearch()
{
    TCRQuickSearchForm::CheckAndSearch();
    // Dates first: a mistyped date stops the search unchanged.
    const qor::DateTime begin = ui_->edtBeginDepositDate->DateValue();
    const qor::DateTime end = ui_->edtEndDepositDate->DateValue();
    // Starting from defaults drops whatever the Advanced dialog had set beyond the panel's four
    // fields.
    criteria_->ResetToDefault();
    // A blank type is every type: the combo emptied by Advanced or after a
    // tool window still points at the type chosen before.
    const std::string status = ui_->cbDepositstatus->ChosenKey();
    if (!status.empty()) criteria_->Depositstatus = status;
    criteria_->BeginDepositDate = begin;
    criteria_->EndDepositDate = end;
    criteria_->Reconciled = ui_->cbReconciled->Text();
    tellWindow();
}

void TCRCMWQuickSearchForm::BuildCondition(std::string& condition)
{
    condition = criteria_->WhereClause(true);
    // Keeps the condition usable when the criteria restrict nothing.
    if (condition.empty()) condition = "1=1";
}

void TCRCMWQuickSearchForm::btnAdvancedClick()
{
    if (!CrCashManagementFilterDialogHook()) {
        ShowNotAvailable("Cash Management Filter");
        return;
    }
    // False means the dialog was not confirmed: controls and list stay as they are.
    if (!CrCashManagementFilterDialogHook()(*criteria_)) return;
    ui_->edtBeginDepositDate->SetDateValue(criteria_->BeginDepositDate);
    ui_->edtEndDepositDate->SetDateValue(criteria_->EndDepositDate);
    ui_->cbDepositstatus->AssignText("");
    ui_->cbReconciled->AssignText(criteria_->Reconciled);
    tellWindow();
}

// Changes the controls only; the criteria keep the last search until CheckAndSearch reads the
// controls again, and no search is started.
void TCRCMWQuickSearchForm::ClearToDefaults()
{
    ui_->edtBeginDepositDate->SetDateValue(qor::DateTime());
    ui_->edtEndDepositDate->SetDateValue(qor::DateTime());
    ui_->cbDepositstatus->AssignText("");
    ui_->cbReconciled->SelectByKey("No");
}

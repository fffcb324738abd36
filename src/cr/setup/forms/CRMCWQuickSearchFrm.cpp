/*
 * Turns a payer name and a status into a filter condition and hands it to the rollup window
 * related to this quick search. Two routes end in the same ApplyListFilter call: the plain search
 * builds the condition from the two combos, while the advanced button gets filled criteria from a
 * dialog hook. The form also listens for changes of the customers table, to refill the name combo,
 * until it is destroyed.
 */
#include "CRMCWQuickSearchFrm.h"

#include <QLayout>
#include <QPushButton>

#include "CRComboCustomer.h"
#include "CRMCWSearchCriteria.h"
#include "IncCombo.h"
#include "KysComboStatus.h"
#include "QorApplicationExceptions.h"
#include "QorText.h"
#include "QorBusinessRollupFrm.h"
#include "ui_CRMCWQuickSearchFrm.h"

TCRMCWQuickSearchForm::TCRMCWQuickSearchForm(QWidget* parent)
    : TCRQuickSearchForm(parent), ui_(std::make_unique<Ui::CRMCWQuickSearchForm>())
{
    setObjectName("CRMCWQuickSearchForm");
    auto* criteria = new QVBoxLayout(CriteriaArea());
    criteria->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QWidget(CriteriaArea());
    ui_->setupUi(fields);
    criteria->addWidget(fields);
    KysStatusConfigure().SetUpCombo(*ui_->cbStatus);
    CrCustomersConfigure(true, false).SetUpCombo(*ui_->cbCustomerName);
    CrCustomersConfigure(true, false).AddReloadListener(this);
    // The customer report filter comes with the reports.
    btnAdvanced->setVisible(static_cast<bool>(CrPayerFilterDialogHook()));
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnAdvancedClick(); }); });
}

TCrPayerFilterDialog& CrPayerFilterDialogHook()
{
    // A function-local static, so all callers share one hook, empty until it is assigned. The
    // constructor reads it once for the button's visibility, so a hook set later does not reveal
    // the button on a form already built.
    static TCrPayerFilterDialog hook;
    return hook;
}

void TCRMCWQuickSearchForm::btnAdvancedClick()
{
    if (!CrPayerFilterDialogHook()) return;
    TCrMCWSearchCriteria criteria;
    std::string activeChoice;
    if (!CrPayerFilterDialogHook()(criteria, activeChoice)) return;
    ui_->cbCustomerName->AssignText("");
    // An empty choice means all payers, so the combo reads "All". The filter applied below comes
    // from the dialog's criteria, not from these combos.
    ui_->cbStatus->AssignText(qor::Trimmed(activeChoice).empty() ? std::string("All") : activeChoice);
    std::string condition = criteria.WhereClause();
    if (condition.empty()) condition = "1=1";
    if (auto* window = qobject_cast<TQORBusinessRollupForm*>(RelatedForm())) window->ApplyListFilter(condition);
}

TCRMCWQuickSearchForm::~TCRMCWQuickSearchForm()
{
    // The form registered itself by pointer, so it must withdraw before it goes, or the next table
    // change could call into a destroyed object.
    CrCustomersConfigure(true, false).RemoveReloadListener(this);
}

TIncCombo* TCRMCWQuickSearchForm::cbCustomerName() const
{
    return ui_->cbCustomerName;
}
TIncCombo* TCRMCWQuickSearchForm::cbStatus() const
{
    return ui_->cbStatus;
}

void TCRMCWQuickSearchForm::ComboSourceChanged(const IQorTableObserver& observer)
{
    if (observer.EventName() == "cr_customers") CrCustomersConfigure(true, false).SetUpCombo(*ui_->cbCustomerName);
}

void TCRMCWQuickSearchForm::CheckAndSearch()
{
    TCRQuickSearchForm::CheckAndSearch();
    std::string condition;
    BuildCondition(condition);
    if (auto* window = qobject_cast<TQORBusinessRollupForm*>(RelatedForm())) window->ApplyListFilter(condition);
}

void TCRMCWQuickSearchForm::BuildCondition(std::string& condition)
{
    TCrMCWSearchCriteria criteria;
    criteria.ExactName = ui_->cbCustomerName->Text();
    const std::string status = ui_->cbStatus->Text();
    criteria.StatusIndex = status == "Active"     ? TCrMCWSearchCriteria::ActiveOnly
                           : status == "Inactive" ? TCrMCWSearchCriteria::InactiveOnly
                                                  : TCrMCWSearchCriteria::AllPayers;
    condition = criteria.WhereClause();
    // Every payer: the list's "no restriction".
    if (condition.empty()) condition = "1=1";
}

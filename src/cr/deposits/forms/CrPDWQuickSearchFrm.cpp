/*
 * Collects a department, a payment method and receipt dates, turns them into search criteria and
 * passes those to the related window. A plain search builds fresh criteria from the fields and
 * stores them in criteria_ only after they pass the check; the advanced filter edits criteria_ in
 * place and blanks the fields. Both routes end in tellWindow, which assigns the criteria before it
 * refreshes the window. The two combos are filled from shared code tables, and the form listens
 * for their reloads from its constructor to its destructor.
 */
#include "CrPDWQuickSearchFrm.h"

#include <QLayout>
#include <QPushButton>

#include "CRComboCodeTables.h"
#include "CRDepartmentBusinessRules.h"
#include "CRMRWQuickSearchFrm.h"
#include "CRMRWSearchCriteria.h"
#include "CRMRWSearchHandlerInterface.h"
#include "CRUserDefaults.h"
#include "CRUserOption.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "QORCalendarEdit.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorDebug.h"
#include "QorText.h"
#include "ui_CrPDWQuickSearchFrm.h"

namespace {

// The combo's key as a number; 0 for a blank combo or a key that is none.
int32_t pdwQuickKey(const TIncCombo& combo)
{
    // The whole text must be a number: "12" gives 12 and "-1" gives -1, while "12a" stops after
    // two characters and gives 0. A number too large for an int makes stoi throw and gives 0 as
    // well.
    const std::string key = qor::Trimmed(combo.ChosenKey());
    if (key.empty()) return 0;
    try {
        size_t used = 0;
        const int32_t value = std::stoi(key, &used);
        return used == key.size() ? value : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

TCrPDWQuickSearchForm::TCrPDWQuickSearchForm(QWidget* parent)
    : TCRQuickSearchForm(parent),
      ui_(std::make_unique<Ui::CrPDWQuickSearchForm>()),
      criteria_(std::make_unique<TCRMRWSearchCriteria>())
{
    setObjectName("CrPDWQuickSearchForm");
    auto* layout = new QVBoxLayout(CriteriaArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QWidget(CriteriaArea());
    ui_->setupUi(fields);
    layout->addWidget(fields);

    CrDepartmentsConfigure().SetUpCombo(*ui_->cbDepartment);
    CrDepartmentsConfigure().AddReloadListener(this);
    // A receiving department deposits what every department sent it.
    if (TCrTransmittalUtils::UserDepartmentReceives()) {
        ui_->cbDepartment->AssignText("");
    } else if (const int32_t department = CrDefaultDepartmentKey(); department > 0) {
        ui_->cbDepartment->SelectByKey(std::to_string(department));
    }
    CrPaymentTypesWithCategoriesConfigure().SetUpCombo(*ui_->cbPaymentMethod);
    CrPaymentTypesWithCategoriesConfigure().AddReloadListener(this);
    // Group -1 is the fallback; the user's default payment type replaces it below unless that is 0
    // or already -1.
    ui_->cbPaymentMethod->SelectByKey("-1");
    const int32_t paymentType = TCRUserOption::DefaultPaymentTypeKey();
    if (paymentType != 0 && paymentType != -1) ui_->cbPaymentMethod->SelectByKey(std::to_string(paymentType));
    ui_->edtEndreceiptdate->SetDateValue(KYDao::SuiteStorage().ServerDate());
    // Lets the advanced filter start from the process-deposits defaults even before a first
    // search.
    criteria_->ResetForProcessDeposits();
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnAdvancedClick(); }); });
}

TCrPDWQuickSearchForm::~TCrPDWQuickSearchForm()
{
    // Undoes both registrations of the constructor; a later reload would otherwise call a deleted
    // form.
    CrDepartmentsConfigure().RemoveReloadListener(this);
    CrPaymentTypesWithCategoriesConfigure().RemoveReloadListener(this);
}

TIncCombo* TCrPDWQuickSearchForm::cbDepartment() const
{
    return ui_->cbDepartment;
}
TIncCombo* TCrPDWQuickSearchForm::cbPaymentMethod() const
{
    return ui_->cbPaymentMethod;
}
TQORCalendarEdit* TCrPDWQuickSearchForm::edtBeginReceiptDate() const
{
    return ui_->edtBeginReceiptDate;
}
TQORCalendarEdit* TCrPDWQuickSearchForm::edtEndreceiptdate() const
{
    return ui_->edtEndreceiptdate;
}

void TCrPDWQuickSearchForm::ComboSourceChanged(const IQorTableObserver& observer)
{
    if (observer.EventName() == "cr_departments") CrDepartmentsConfigure().SetUpCombo(*ui_->cbDepartment);
    if (observer.EventName() == "cr_payment_types")
        CrPaymentTypesWithCategoriesConfigure().SetUpCombo(*ui_->cbPaymentMethod);
}

void TCrPDWQuickSearchForm::tellWindow()
{
    // The cast gives null when there is no related form or it does not take criteria; nothing is
    // told then.
    if (auto* window = dynamic_cast<ICRMRWSearchHandler*>(RelatedForm())) {
        window->AssignCriteria(*criteria_);
        window->Refresh();
    }
}

void TCrPDWQuickSearchForm::CheckAndSearch()
{
    TCRQuickSearchForm::CheckAndSearch();
    // Dates first: a mistyped date stops the search with the list unchanged.
    const qor::DateTime begin = ui_->edtBeginReceiptDate->DateValue();
    const qor::DateTime end = ui_->edtEndreceiptdate->DateValue();
    // Built apart from criteria_, so that a refused search leaves the last accepted criteria as
    // they were.
    TCRMRWSearchCriteria criteria;
    criteria.ResetForProcessDeposits();
    const int32_t department = pdwQuickKey(*ui_->cbDepartment);
    criteria.DepartmentList = department > 0 ? std::to_string(department) : std::string();
    criteria.FilterByDefaultDepartment = false;
    if (TCrTransmittalUtils::UserDepartmentReceives() && qor::TrimmedView(ui_->cbDepartment->Text()).empty())
        criteria.DepartmentList.clear();
    criteria.PaymentMethodID = pdwQuickKey(*ui_->cbPaymentMethod);
    criteria.BeginPayDate = begin;
    criteria.EndPayDate = end;
    std::vector<std::string> messages;
    criteria.CheckForProcessDeposits(messages);
    if (!messages.empty()) {
        qor::StringList list;
        for (const std::string& m : messages) list.add(m);
        throw EQorSimpleOrDetailException::CreateFromList("", list);
    }
    criteria_->CopyCriteria(criteria);
    tellWindow();
}

void TCrPDWQuickSearchForm::SearchByPaymentGroup(int32_t group)
{
    if (group == -1 || group == -2 || group == -3)
        ui_->cbPaymentMethod->SelectByKey(std::to_string(group));
    else
        ui_->cbPaymentMethod->AssignText("");
    CheckAndSearch();
}

TCrProcessDepositsFilterDialog& CrProcessDepositsFilterDialogHook()
{
    // A local static exists from its first use, so the filter can be registered whatever the order
    // of static initialization.
    static TCrProcessDepositsFilterDialog hook;
    return hook;
}

void TCrPDWQuickSearchForm::btnAdvancedClick()
{
    if (!CrProcessDepositsFilterDialogHook()) {
        ShowNotAvailable("Receipt Filter");
        return;
    }
    // The dialog writes straight into criteria_; a cancel leaves before the fields are blanked and
    // the window is told.
    if (!CrProcessDepositsFilterDialogHook()(*criteria_)) return;
    criteria_->SetProcessDepositStatuses();
    // The criteria now come from the dialog, so the fields must not show other values. The next
    // plain search starts from the fields again and drops the dialog's choices.
    ui_->cbDepartment->AssignText("");
    ui_->cbPaymentMethod->AssignText("");
    ui_->edtBeginReceiptDate->SetDateValue(qor::DateTime());
    ui_->edtEndreceiptdate->SetDateValue(qor::DateTime());
    tellWindow();
}

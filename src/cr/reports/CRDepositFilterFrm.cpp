/*
 * Handles the payment method, department and status controls shared by the deposit-side filter
 * forms. The derived form owns the widgets and must hand them over through AttachSharedControls
 * before the lists are loaded or the states set, because the methods here work through the stored
 * pointers. The small key readers at the end supply WriteSharedOutput with the values for the
 * criteria.
 */
#include "CRDepositFilterFrm.h"

#include <QCheckBox>
#include <QTabWidget>

#include "CRComboCodeTables.h"
#include "CRFilterFormSupport.h"
#include "IncCombo.h"
#include "QorListBoxFilterFrame.h"

void TCRDepositFilterForm::AttachSharedControls(const TSharedControls& controls)
{
    controls_ = controls;
    CrFilterListCaptions(*controls_.Departments, "Selected Departments", "All Departments");
    CrFilterListCaptions(*controls_.Statuses, "Selected Status's", "All Status's");
}

void TCRDepositFilterForm::LoadLists()
{
    CrLoadDepartmentsAndStatuses(*controls_.Departments, *controls_.Statuses, true);
    CrPaymentTypesWithCategoriesConfigure().SetUpCombo(*controls_.PayMethod);
}

void TCRDepositFilterForm::InitControlStates()
{
    // The order matters: both lists are reset to "All" first, then the default department and the
    // preset statuses are checked. A reset after the presets would wipe them out.
    TCRTabbedFilterForm::InitControlStates();
    controls_.Departments->ResetToAll();
    controls_.Statuses->ResetToAll();
    if (presetDefaultDepartment_) CrCheckDefaultDepartment(*controls_.Departments);
    CrCheckPresetStatuses(*controls_.Statuses, {presetStatuses_[0], presetStatuses_[1], presetStatuses_[2]});
}

void TCRDepositFilterForm::CollectControlValues()
{
    // Must stay the counterpart of ApplyControlValues, which restores the same two lists from
    // these entries.
    CrCollectDepartmentsAndStatuses(shScreenContents(), *controls_.Departments, *controls_.Statuses);
}

void TCRDepositFilterForm::ApplyControlValues()
{
    CrApplyDepartmentsAndStatuses(shScreenContents(), *controls_.Departments, *controls_.Statuses);
}

// Every method (0) for a blank box, and for a text the list does not hold
// (a saved filter's method that is gone), as the receipts filter takes it.
int32_t TCRDepositFilterForm::SelectedPaymentMethod() const
{
    const TIncCombo& combo = *controls_.PayMethod;
    return CrFilterKey(combo.ChosenKey());
}

std::string TCRDepositFilterForm::CheckedDepartmentKeys() const
{
    return CrCheckedKeys(*controls_.Departments);
}

std::string TCRDepositFilterForm::CheckedStatusKeys() const
{
    return CrCheckedKeys(*controls_.Statuses);
}

bool TCRDepositFilterForm::PrinterChecked() const
{
    return ckbToPrinter()->isChecked();
}

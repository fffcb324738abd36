#include "CRDepositSlipFilterFrm.h"

#include <QCheckBox>
#include <QTabWidget>

#include "BBBanks.h"
#include "BBComboBBBankAccounts.h"
#include "CRComboCodeTables.h"
#include "CRComboReceiptStatus.h"
#include "CRFilterFormSupport.h"
#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QorListBoxFilterFrame.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "ui_CRDepositSlipFilterFrm.h"

TCRDepositSlipFilterForm::TCRDepositSlipFilterForm(QWidget* parent)
    : TCRTabbedFilterForm(parent), ui_(std::make_unique<Ui::CRDepositSlipFilterPages>())
{
    setObjectName(QStringLiteral("CRDepositSlipFilterForm"));
    ui_->setupUi(NewPagesHolder());
    AdoptPages(*ui_->pgcPages);
    CrFilterListCaptions(*ui_->frameDepartments, "Selected Departments", "All Departments");
    CrFilterListCaptions(*ui_->frameStatus, "Selected Status's", "All Status's");
}

TCRDepositSlipFilterForm::~TCRDepositSlipFilterForm() = default;

TIncCombo* TCRDepositSlipFilterForm::cbPayMethod() const
{
    return ui_->cbPayMethod;
}
TIncCombo* TCRDepositSlipFilterForm::cbBankAccount() const
{
    return ui_->cbBankAccount;
}
TQorListBoxFilterFrame* TCRDepositSlipFilterForm::frameDepartments() const
{
    return ui_->frameDepartments;
}
TQorListBoxFilterFrame* TCRDepositSlipFilterForm::frameStatus() const
{
    return ui_->frameStatus;
}

void TCRDepositSlipFilterForm::ReadInputOptions(const TCRDepositSlipInputOptions& input)
{
    input_ = input;
    FilterPageControl()->setCurrentIndex(0);
    SetAllowPrinterChoice(input_.AllowToPrinter);
}

void TCRDepositSlipFilterForm::LoadLists()
{
    BBBankAccountsConfigure().SetUpCombo(*ui_->cbBankAccount, false);
    CrLoadDepartmentsAndStatuses(*ui_->frameDepartments, *ui_->frameStatus, true);
    CrPaymentTypesWithCategoriesConfigure().SetUpCombo(*ui_->cbPayMethod);
}

void TCRDepositSlipFilterForm::InitControlStates()
{
    TCRTabbedFilterForm::InitControlStates();
    ui_->frameDepartments->ResetToAll();
    ui_->frameStatus->ResetToAll();
    if (input_.PresetDefaultDepartment) CrCheckDefaultDepartment(*ui_->frameDepartments);
    CrCheckPresetStatuses(*ui_->frameStatus, {input_.PresetStatus1, input_.PresetStatus2, input_.PresetStatus3});
    UpdateUI();
}

void TCRDepositSlipFilterForm::CollectControlValues()
{
    qor::StringList& values = shScreenContents();
    CrCollectDepartmentsAndStatuses(values, *ui_->frameDepartments, *ui_->frameStatus);
}

void TCRDepositSlipFilterForm::ApplyControlValues()
{
    CrApplyDepartmentsAndStatuses(shScreenContents(), *ui_->frameDepartments, *ui_->frameStatus);
}

bool TCRDepositSlipFilterForm::CloseQuery(int modalResult)
{
    if (!TCRTabbedFilterForm::CloseQuery(modalResult)) return false;
    if (modalResult != mrOk || !qor::TrimmedView(ui_->cbBankAccount->Text()).empty()) return true;
    ShowMsgDialog(kCrNeedSlipAccount, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
}

void TCRDepositSlipFilterForm::WriteOutputOptions(TCRDepositSlipOutputOptions& output)
{
    const qor::DateTime begin = ui_->edtBeginTransdate->DateValue();
    const qor::DateTime end = ui_->edtEndTransDate->DateValue();
    // The combo shows the account codes (its keys are the banks').
    const std::string account = qor::Trimmed(ui_->cbBankAccount->Text());
    std::string screen;
    CaptureScreenValues(screen);
    output.ScreenValues.clear();
    SplitUrlQuery(screen, output.ScreenValues);
    output.Criteria.Clear();
    output.Criteria.BankAccountCode = account;
    output.Criteria.PaymentMethod =
        qor::TrimmedView(ui_->cbPayMethod->Text()).empty() ? 0 : CrFilterKey(ui_->cbPayMethod->SelectedKey());
    output.Criteria.BeginDate = begin;
    output.Criteria.EndDate = end;
    output.Criteria.DepartmentKeys = CrCheckedKeys(*ui_->frameDepartments);
    output.Criteria.StatusKeys = CrCheckedKeys(*ui_->frameStatus);
    output.ToPrinter = ckbToPrinter()->isChecked();
    output.SlipAccountCode = account;
    output.SlipAccountNumber.clear();
    output.SlipBankName.clear();
    output.SlipRoutingNumber.clear();
    if (const TBBBankAccount* found = TBBBankAccount::LookUpCode(account)) {
        output.SlipAccountNumber = found->BankAccountNumber();
        if (const TBBBank* bank = found->Bank()) {
            output.SlipBankName = bank->Name();
            output.SlipRoutingNumber = bank->RoutingNumber();
        }
    }
}

bool RunDepositSlipFilterDialog(const TCRDepositSlipInputOptions& input, TCRDepositSlipOutputOptions& output)
{
    return CrRunFilterForm<TCRDepositSlipFilterForm>(input, output);
}

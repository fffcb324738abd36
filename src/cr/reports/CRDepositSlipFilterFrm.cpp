/*
 * Adds a required bank account to the shared deposit filter and looks that account up for the
 * slip. The constructor hands the page controls to the base, CloseQuery holds back an OK without
 * an account, and WriteOutputOptions then fills the criteria and the account and bank fields.
 */
#include "CRDepositSlipFilterFrm.h"

#include <QCheckBox>
#include <QTabWidget>

#include "BBBanks.h"
#include "BBComboBBBankAccounts.h"
#include "CRFilterFormSupport.h"
#include "IncCombo.h"
#include "QORCalendarEdit.h"
#include "QorListBoxFilterFrame.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "ui_CRDepositSlipFilterFrm.h"

TCRDepositSlipFilterForm::TCRDepositSlipFilterForm(QWidget* parent)
    : TCRDepositFilterForm(parent), ui_(std::make_unique<Ui::CRDepositSlipFilterPages>())
{
    setObjectName(QStringLiteral("CRDepositSlipFilterForm"));
    ui_->setupUi(NewPagesHolder());
    AdoptPages(*ui_->pgcPages);
    // The values follow the member order of TSharedControls. The two dates share a type, as do the
    // two lists, so a swapped pair would still compile.
    AttachSharedControls({ui_->cbPayMethod, ui_->edtBeginTransdate, ui_->edtEndTransDate, ui_->frameDepartments,
                          ui_->frameStatus});
}

TCRDepositSlipFilterForm::~TCRDepositSlipFilterForm() = default;

TIncCombo* TCRDepositSlipFilterForm::cbBankAccount() const
{
    return ui_->cbBankAccount;
}

void TCRDepositSlipFilterForm::ReadInputOptions(const TCRDepositSlipInputOptions& input)
{
    ReadSharedInput(input);
}

void TCRDepositSlipFilterForm::LoadLists()
{
    BBBankAccountsConfigure().SetUpCombo(*ui_->cbBankAccount, false);
    TCRDepositFilterForm::LoadLists();
}

void TCRDepositSlipFilterForm::InitControlStates()
{
    TCRDepositFilterForm::InitControlStates();
    UpdateUI();
}

bool TCRDepositSlipFilterForm::CloseQuery(int modalResult)
{
    if (!TCRDepositFilterForm::CloseQuery(modalResult)) return false;
    // Cancel passes without an account; on OK, a text of blanks counts as none, and the false
    // below keeps the dialog open.
    if (modalResult != mrOk || !qor::TrimmedView(ui_->cbBankAccount->Text()).empty()) return true;
    ShowMsgDialog(kCrNeedSlipAccount, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return false;
}

void TCRDepositSlipFilterForm::WriteOutputOptions(TCRDepositSlipOutputOptions& output)
{
    // Must come first: it clears the criteria and would wipe out the bank account code set below.
    WriteSharedOutput(output);
    // The combo shows the account codes (its keys are the banks').
    const std::string account = qor::Trimmed(ui_->cbBankAccount->Text());
    output.Criteria.BankAccountCode = account;
    output.SlipAccountCode = account;
    // Cleared before the lookup, so that a code not found leaves blanks, not the details of an
    // earlier run. An account without a bank still gives its number.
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

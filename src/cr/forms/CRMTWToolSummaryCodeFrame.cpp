/*
 * Builds the detail frame of a summary code and fills its account, bank account and department
 * lists. The constructor copies the generated controls into members, which the other methods use.
 * Filling is kept apart in LoadCombos because it needs an active storage.
 */
#include "CRMTWToolSummaryCodeFrame.h"

#include <QFormLayout>

#include "BBComboBBBankAccounts.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "KysComboAccounts.h"
#include "ui_CRMTWToolSummaryCodeFrame.h"

TCRMTWToolSummaryCodeFrame::TCRMTWToolSummaryCodeFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CRMTWToolSummaryCodeFrame>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("frameSummaryCode"));
    edtSummarycode = ui_->edtSummarycode;
    edtSummarydescr = ui_->edtSummarydescr;
    cbDebitAcntNbr = ui_->cbDebitAcntNbr;
    cbCreditAcntNbr = ui_->cbCreditAcntNbr;
    cbBankAccountCodeStr = ui_->cbBankAccountCodeStr;
    ckbActiveYnBool = ui_->ckbActiveYnBool;
    cbCrDeptId = ui_->cbCrDeptId;
    lblCreditAcntNbr = ui_->lblCreditAcntNbr;
}

TCRMTWToolSummaryCodeFrame::~TCRMTWToolSummaryCodeFrame() = default;

void TCRMTWToolSummaryCodeFrame::LoadCombos()
{
    // Without an active storage the combos stay as they are, so the lists appear only if this is
    // called again later.
    if (!KYDao::SuiteStorage().Active()) return;
    KysLedgerAccountConfigure().SetUpCombo(*cbDebitAcntNbr, TKysAccountTypes::All(), false, false);
    KysLedgerAccountConfigure().SetUpCombo(*cbCreditAcntNbr, TKysAccountTypes::All(), false, false);
    BBBankAccountsConfigure().SetUpCombo(*cbBankAccountCodeStr, false);
    // The departments by name with their keys; a summary code may have none.
    cbCrDeptId->ClearItemsAndKeys();
    // Asks for a single page large enough for 1000000 departments, sorted by name; ids of 0 or
    // less are left out.
    auto reader = KYDao::SuiteStorage().EnumerateCrDepartmentsFirstPage(1000000, "Cr_Dept_ID > 0", "Dept_Name");
    while (reader->NextRow())
        cbCrDeptId->AddItemWithKey(reader->Current()->DeptName(), std::to_string(reader->Current()->CrDeptId()));
    cbCrDeptId->Engine().CanBeBlank = true;
}

void TCRMTWToolSummaryCodeFrame::ArrangeForAdvancedGL(bool showAdvanced)
{
    lblCreditAcntNbr->setVisible(showAdvanced);
    cbCreditAcntNbr->setVisible(showAdvanced);
    // Hiding the row in the layout as well closes the gap that the hidden label and combo could
    // leave.
    ui_->layFields->setRowVisible(cbCreditAcntNbr, showAdvanced);
}

/*
 * Holds the summary-code fields and publishes the designer's widgets as plain pointers, so that
 * dialogs can read and fill them directly. The constructor leaves the combos without lists; the
 * owner calls LoadCombos for that.
 */
#include "CRMTWToolSummaryCodeFrame.h"

#include <QFormLayout>

#include "BBComboBBBankAccounts.h"
#include "CRComboCodeTables.h"
#include "IncCombo.h"
#include "KYDao.h"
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
    // Without an active storage there is nothing to read the lists from, so the combos stay as
    // they are and no error is raised.
    if (!KYDao::SuiteStorage().Active()) return;
    // The two sides differ only in their account filter: an empty type set
    // for the debit, all types for the credit.
    KysLedgerAccountConfigure().SetUpCombo(*cbDebitAcntNbr, TKysAccountTypes{}, false, false);
    KysLedgerAccountConfigure().SetUpCombo(*cbCreditAcntNbr, TKysAccountTypes::All(), false, false);
    BBBankAccountsConfigure().SetUpCombo(*cbBankAccountCodeStr, false);
    CrDepartmentsConfigure().SetUpCombo(*cbCrDeptId);
}

void TCRMTWToolSummaryCodeFrame::ArrangeForAdvancedGL(bool showAdvanced)
{
    lblCreditAcntNbr->setVisible(showAdvanced);
    cbCreditAcntNbr->setVisible(showAdvanced);
    // Hiding the two widgets is not enough: the form layout's row is switched as well, so that no
    // empty gap remains.
    ui_->layFields->setRowVisible(cbCreditAcntNbr, showAdvanced);
}

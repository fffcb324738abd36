#include "CRMTWToolSummaryCodeFrame.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "BBComboBBBankAccounts.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "KysComboAccounts.h"

namespace {

QLabel* sumFrameLabel(QWidget* parent, const char* name, const char* text, QWidget* buddy)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

template <class W>
W* sumFrameControl(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

TCRMTWToolSummaryCodeFrame::TCRMTWToolSummaryCodeFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frameSummaryCode"));
    edtSummarycode = sumFrameControl<QLineEdit>(this, "edtSummarycode");
    edtSummarycode->setMaxLength(25);
    edtSummarydescr = sumFrameControl<QLineEdit>(this, "edtSummarydescr");
    edtSummarydescr->setMaxLength(50);
    cbDebitAcntNbr = sumFrameControl<TIncCombo>(this, "cbDebitAcntNbr");
    cbCreditAcntNbr = sumFrameControl<TIncCombo>(this, "cbCreditAcntNbr");
    cbBankAccountCodeStr = sumFrameControl<TIncCombo>(this, "cbBankAccountCodeStr");
    ckbActiveYnBool = sumFrameControl<QCheckBox>(this, "ckbActiveYnBool");
    ckbActiveYnBool->setText(QStringLiteral("Active"));
    cbCrDeptId = sumFrameControl<TIncCombo>(this, "cbCrDeptId");
    auto* form = new QFormLayout(this);
    form->addRow(sumFrameLabel(this, "lblSummarycode", "Summary Code:", edtSummarycode), edtSummarycode);
    form->addRow(sumFrameLabel(this, "lblSummarydescr", "Description:", edtSummarydescr), edtSummarydescr);
    form->addRow(sumFrameLabel(this, "lblDebitAcntNbr", "Debit Account #:", cbDebitAcntNbr), cbDebitAcntNbr);
    lblCreditAcntNbr = sumFrameLabel(this, "lblCreditAcntNbr", "Credit Account #:", cbCreditAcntNbr);
    form->addRow(lblCreditAcntNbr, cbCreditAcntNbr);
    form->addRow(sumFrameLabel(this, "lblBankAccountCodeStr", "Bank Code:", cbBankAccountCodeStr),
                 cbBankAccountCodeStr);
    form->addRow(sumFrameLabel(this, "lblCrDeptId", "Department:", cbCrDeptId), cbCrDeptId);
    form->addRow(QString(), ckbActiveYnBool);
    setTabOrder(edtSummarycode, edtSummarydescr);
    setTabOrder(edtSummarydescr, cbDebitAcntNbr);
    setTabOrder(cbDebitAcntNbr, cbCreditAcntNbr);
    setTabOrder(cbCreditAcntNbr, cbBankAccountCodeStr);
    setTabOrder(cbBankAccountCodeStr, cbCrDeptId);
    setTabOrder(cbCrDeptId, ckbActiveYnBool);
}

void TCRMTWToolSummaryCodeFrame::LoadCombos()
{
    if (!KYDao::SuiteStorage().Active()) return;
    KysLedgerAccountConfigure().SetUpCombo(*cbDebitAcntNbr, TKysAccountTypes::All(), false, false);
    KysLedgerAccountConfigure().SetUpCombo(*cbCreditAcntNbr, TKysAccountTypes::All(), false, false);
    BBBankAccountsConfigure().SetUpCombo(*cbBankAccountCodeStr, false);
    // The departments by name with their keys; a summary code may have none.
    cbCrDeptId->ClearItemsAndKeys();
    auto reader = KYDao::SuiteStorage().EnumerateCrDepartmentsFirstPage(1000000, "Cr_Dept_ID > 0", "Dept_Name");
    while (reader->NextRow())
        cbCrDeptId->AddItemWithKey(reader->Current()->DeptName(), std::to_string(reader->Current()->CrDeptId()));
    cbCrDeptId->Engine().CanBeBlank = true;
}

void TCRMTWToolSummaryCodeFrame::ArrangeForAdvancedGL(bool showAdvanced)
{
    lblCreditAcntNbr->setVisible(showAdvanced);
    cbCreditAcntNbr->setVisible(showAdvanced);
    if (auto* form = qobject_cast<QFormLayout*>(layout())) form->setRowVisible(cbCreditAcntNbr, showAdvanced);
}

#pragma once
// The fields of one summary code: code, description, debit and credit
// ledger accounts, bank account, active and department. The summary-code
// window binds them by name; the new-summary-code dialog reads them.
#include <memory>

#include "KYSUIFrme.h"

namespace Ui {
class CRMTWToolSummaryCodeFrame;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class TIncCombo;

class TCRMTWToolSummaryCodeFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TCRMTWToolSummaryCodeFrame(QWidget* parent = nullptr);
    ~TCRMTWToolSummaryCodeFrame() override;

    // The account, bank-account and department combos filled.
    void LoadCombos();
    // Without the advanced ledger option the credit account is hidden and
    // the rows below it move up.
    void ArrangeForAdvancedGL(bool showAdvanced);

    QLineEdit* edtSummarycode;
    QLineEdit* edtSummarydescr;
    TIncCombo* cbDebitAcntNbr;
    TIncCombo* cbCreditAcntNbr;
    TIncCombo* cbBankAccountCodeStr;
    QCheckBox* ckbActiveYnBool;
    TIncCombo* cbCrDeptId;
    QLabel* lblCreditAcntNbr;

private:
    std::unique_ptr<Ui::CRMTWToolSummaryCodeFrame> ui_;
};

#pragma once
// The detail of a reason code: name, type (bank credit or debit), active,
// Update G/L and the ledger account it posts against, bound by control
// names. Also shown inside the New Reason Code dialog.
#include <memory>

#include "KYSUIFrme.h"

namespace Ui {
class CrRCTFrame;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TIncCombo;

class TCrRCTFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TCrRCTFrame(QWidget* parent = nullptr);
    ~TCrRCTFrame() override;

    // The ledger's account captions on the labels (those that are set).
    void LoadAccountLabels();
    // The activity and account combos' lists.
    void LoadCombos();

    bool EditMode = false;

    QLineEdit* cbReasonCodeName() const;
    QRadioButton* ckbReasonCodeTypeBankCreditBool() const;
    QRadioButton* ckbReasonCodeTypeBankDebitBool() const;
    QCheckBox* ckbActiveYnBool() const;
    QCheckBox* ckbUseGLynBool() const;
    TIncCombo* cbActivityCode() const;
    TIncCombo* cbAccountCode() const;
    QLineEdit* edtSubAccountStrBlank() const;
    QLabel* lblActivityCode() const;
    QLabel* lblAccountCode() const;
    QLabel* lblASubaccountCode() const;
    QLabel* lblInfo() const;

private:
    std::unique_ptr<Ui::CrRCTFrame> ui_;
};

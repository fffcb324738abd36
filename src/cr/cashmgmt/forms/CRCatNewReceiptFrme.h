#pragma once
// The new returned-item receipt of the cash adjustments wizard: department,
// receipt and transaction dates, payment method, check number, amount, the
// payer and the receipt's lines, bound by control names to the receipt.
// A positive amount is made negative when the clerk leaves it: a returned
// item takes money out of the bank.
#include <memory>

#include "KYSUIFrme.h"
#include "QorDevExGridUtils.h"

namespace Ui {
class CrCatNewReceiptFrame;
}
class QLineEdit;
class TCRMRWPayerFrame;
class TCRReceipt;
class TIncCombo;
class TQORCalendarEdit;
class TQORCurrencyEdit;
class TQorGridView;

class TCrCatNewReceiptFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TCrCatNewReceiptFrame(QWidget* parent = nullptr);
    ~TCrCatNewReceiptFrame() override;

    // Department and payment-method lists and the line grid's codes (once a
    // database is open).
    void LoadCombos();
    void RefreshControlMetadata(QObject* sender) override;
    // The amount shows with two decimals, as typed.
    void RefreshControls(QObject* sender, const qor::StringList* names) override;
    // After the frame is bound: leaving the amount negates a positive
    // amount first, then binds it.
    void HookAmountExit();
    // The amount as it is bound: a positive amount turns negative.
    void edtCheckAmountPaidExit();
    // Editable or not, lines grid included.
    void SetControlStates(bool editing);

    TCRReceipt* BoundReceipt() const;

    TIncCombo* cbCrdeptid() const;
    TQORCalendarEdit* edtPaymentDate() const;
    TQORCalendarEdit* edtTransactiondate() const;
    TIncCombo* cbCrPaymentTypeId() const;
    QLineEdit* edtCheckNumbers() const;
    TQORCurrencyEdit* edtCheckAmountPaid() const;
    TCRMRWPayerFrame* framePayer() const;
    TQorGridView* cxgCRReceiptDetails() const;

private:
    bool lineRowIsBlank(int row) const;

    std::unique_ptr<Ui::CrCatNewReceiptFrame> ui_;
    TQorDevExGridUtils gridUtils_;
    bool backtab_ = false;
};

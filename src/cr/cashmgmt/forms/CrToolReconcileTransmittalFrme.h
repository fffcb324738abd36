#pragma once
// The fields of a received transmittal: date, the cash, checks and card
// amounts counted with the check numbers, who received it, and the
// transmittal's amount, the total counted and the difference, bound by
// name to the CR_DEPOSIT_REC_TRANSMITTALS row. A money edit that is left
// writes its value through the rules at once, so the difference follows.
#include <functional>
#include <memory>

#include "KYSUIFrme.h"

namespace Ui {
class CrToolReconcileTransmittalFrame;
}
class QLabel;
class QLineEdit;
class TQORCalendarEdit;
class TQORCurrencyEdit;

class TCrToolReconcileTransmittalFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TCrToolReconcileTransmittalFrame(QWidget* parent = nullptr);
    ~TCrToolReconcileTransmittalFrame() override;

    TQORCalendarEdit* edtReceivedDate() const;
    TQORCurrencyEdit* edtTotalCash() const;
    QLineEdit* edtCheckNumbers() const;
    TQORCurrencyEdit* edtTotalChecks() const;
    TQORCurrencyEdit* edtTotalCreditCard() const;
    QLineEdit* edtReceivedBy() const;
    QLabel* lblTransmittalAmt() const;
    QLabel* lblCashAndChecks() const;
    QLabel* lblBalance() const;

    // After the bound controls were shown again (values or metadata).
    std::function<void()> OnRefreshed;
    void RefreshControls(QObject* sender, const qor::StringList* names) override;
    void RefreshControlMetadata(QObject* sender) override;

private:
    std::unique_ptr<Ui::CrToolReconcileTransmittalFrame> ui_;
};

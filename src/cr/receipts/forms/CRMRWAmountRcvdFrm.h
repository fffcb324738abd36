#pragma once
// The check details of a receipt paid with several checks ("Check Details"):
// one grid row per check (number and amount) and the running total. The
// receipt editor hands the amount due in and takes the checks, their joined
// numbers and their total back through TAmountRcvdOptions.
#include <memory>
#include <string>

#include "CRCustomFrm.h"
#include "CRReceiptPaymentsList.h"
#include "Money.h"
#include "QorDevExGridUtils.h"

namespace Ui {
class CRMRWAmountRcvdForm;
}
class QPushButton;
class TCRReceipt;
class TQORBusinessRules;
class TQORCXGDataSource;
class TQORCurrencyEdit;
class TQorGridView;
class TCrCheckDetailRows;

inline constexpr const char* kCrCheckNeedsAmount = "Each line in the grid must have an amount.";

class TAmountRcvdOptions {
public:
    TAmountRcvdOptions() { Clear(); }
    // In: the amount due; out: the sum of the amounts typed.
    qor::Money Total;
    // Out: the non-blank check numbers of the accepted rows, joined by ",".
    std::string CheckNumbers;
    // The receipt the form works for; null means none.
    TCRReceipt* Receipt = nullptr;
    // One payment per check.
    TReceiptPayments Payments;

    void Clear();
    qor::Money PaymentsTotal() const;
};

class TCRMRWAmountRcvdForm : public TCRCustomForm {
    Q_OBJECT

public:
    explicit TCRMRWAmountRcvdForm(QWidget* parent = nullptr);
    ~TCRMRWAmountRcvdForm() override;

    // The grid gets the options' payments (with a receipt and no payments
    // yet, one check of the whole amount due); the amount due is kept.
    void LoadFromOptions(const TAmountRcvdOptions& options);
    // The rows back into the options: every amount counts in Total, every
    // check becomes a payment.
    void SaveToOptions(TAmountRcvdOptions& options) const;
    // The sum of the amounts of all rows.
    qor::Money GridTotal() const;
    qor::Money AmountDue() const { return amountDue_; }

    TQorGridView* cxgCRReceiptPayments() const;
    TQORCurrencyEdit* edtTotalChecks() const;
    QPushButton* btnOK() const;
    QPushButton* btncancel() const;
    TQorDevExGridUtils& GridUtils() { return gridUtils_; }

protected:
    bool CloseQuery(int modalResult) override;
    void showEvent(QShowEvent* event) override;

private:
    void focusedCellChanged(int row, int column);
    void refreshTotal();

    std::unique_ptr<Ui::CRMRWAmountRcvdForm> ui_;
    std::unique_ptr<TCrCheckDetailRows> rows_;
    std::unique_ptr<TQORBusinessRules> rules_;
    TQORCXGDataSource* source_ = nullptr;
    TQorDevExGridUtils gridUtils_;
    qor::Money amountDue_;
};

// Shows the form over the options; on OK the rows are written back and
// true is returned; otherwise the options stay as they were.
bool RunCheckDetails(TAmountRcvdOptions& options);

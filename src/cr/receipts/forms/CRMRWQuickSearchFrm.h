#pragma once
// The quick search of the receipts window: payer name, status, a receipt
// date range and the payment method (a payment type, or every cash drawer,
// credit card or lock box type). Search fills the panel's receipt criteria
// from them and hands the criteria to the window that owns the panel
// (ICRMRWSearchHandler), which searches. Advanced opens the receipt filter
// form of the reports, when the reports have registered it.
#include <cstdint>
#include <functional>
#include <memory>

#include "CrTypes.h"
#include "QORQuickSearchFrm.h"
#include "QorComboList.h"

namespace Ui {
class CRMRWQuickSearchForm;
}
class TIncCombo;
class TQORCalendarEdit;
class TCRMRWSearchCriteria;

// The receipt filter form of the reports: shows the criteria with the
// payment method key (when negative) and the status preset, lets the clerk
// choose a status, and writes the clerk's choice into the criteria; true
// on OK. Empty until the reports register it.
using TCrReceiptFilterDialog =
    std::function<bool(TCRMRWSearchCriteria& criteria, int32_t paymentMethodKey, TCrReceiptStatusEnum status)>;
TCrReceiptFilterDialog& CrReceiptFilterDialogHook();

class TCRMRWQuickSearchForm : public TCRQuickSearchForm, private IQorComboReloadListener {
    Q_OBJECT

public:
    explicit TCRMRWQuickSearchForm(QWidget* parent = nullptr);
    ~TCRMRWQuickSearchForm() override;

    TIncCombo* cbCustomer() const;
    TIncCombo* cbStatusFilter() const;
    TIncCombo* cbPaymentMethod() const;
    TQORCalendarEdit* edtBeginReceiptDate() const;
    TQORCalendarEdit* edtEndreceiptdate() const;

    TCRMRWSearchCriteria& Criteria() const { return *criteria_; }
    // -1 for none; once given, every later search of the panel keeps it.
    int32_t ReceiptIdFilter() const { return receiptIdFilter_; }

    void CheckAndSearch() override;
    void btnAdvancedClick();

    void SearchByPayer(int32_t payerId);
    void SearchByStatusAndPayment(TCrReceiptStatusEnum status, int32_t paymentKey);
    void SearchByReceipt(int32_t receiptId);

private:
    void ComboSourceChanged(const IQorTableObserver& observer) override;
    void tellWindow();

    std::unique_ptr<Ui::CRMRWQuickSearchForm> ui_;
    std::unique_ptr<TCRMRWSearchCriteria> criteria_;
    int32_t receiptIdFilter_ = -1;
};

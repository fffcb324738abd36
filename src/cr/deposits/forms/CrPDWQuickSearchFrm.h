#pragma once
// The quick search of the process-deposits window: department, payment
// method (a payment type, or every cash drawer, credit card or lock box
// type) and a receipt date range. Search fills the panel's criteria with
// the process-deposits defaults and these fields, refuses a blank payment
// method, and hands the criteria to the window, which filters its list.
#include <cstdint>
#include <functional>
#include <memory>

#include "QORQuickSearchFrm.h"
#include "QorComboList.h"

namespace Ui {
class CrPDWQuickSearchForm;
}
class TIncCombo;
class TQORCalendarEdit;
class TCRMRWSearchCriteria;

// The receipt filter in its process-deposits form: shows the criteria and
// writes the clerk's choice into them; true on OK. Empty until the reports
// register it.
using TCrProcessDepositsFilterDialog = std::function<bool(TCRMRWSearchCriteria& criteria)>;
TCrProcessDepositsFilterDialog& CrProcessDepositsFilterDialogHook();

class TCrPDWQuickSearchForm : public TCRQuickSearchForm, private IQorComboReloadListener {
    Q_OBJECT

public:
    explicit TCrPDWQuickSearchForm(QWidget* parent = nullptr);
    ~TCrPDWQuickSearchForm() override;

    TIncCombo* cbDepartment() const;
    TIncCombo* cbPaymentMethod() const;
    TQORCalendarEdit* edtBeginReceiptDate() const;
    TQORCalendarEdit* edtEndreceiptdate() const;

    TCRMRWSearchCriteria& Criteria() const { return *criteria_; }

    void CheckAndSearch() override;
    void btnAdvancedClick();
    // A payment-method group (-1, -2, -3) chosen from the window's views;
    // any other value leaves the method blank, which the search refuses.
    void SearchByPaymentGroup(int32_t group);

private:
    void ComboSourceChanged(const IQorTableObserver& observer) override;
    void tellWindow();

    std::unique_ptr<Ui::CrPDWQuickSearchForm> ui_;
    std::unique_ptr<TCRMRWSearchCriteria> criteria_;
};

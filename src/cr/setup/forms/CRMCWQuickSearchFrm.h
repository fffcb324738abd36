#pragma once
// The quick search of the payer window: a payer's whole name and a status
// ("Active", "Inactive", "All"). Search sets the payer window's filter to the
// condition of the payer search criteria. The name combo lists the active
// payers and refills when cr_customers changes.
#include <functional>
#include <memory>
#include <string>

#include "QORQuickSearchFrm.h"
#include "QorComboList.h"

namespace Ui {
class CRMCWQuickSearchForm;
}
class TIncCombo;
class TCrMCWSearchCriteria;

// The payer window's advanced search, set when the reports are registered:
// the payer filter with fresh choices; true after OK with the criteria
// filled and activeChoice "Active", "Inactive" or empty for all.
using TCrPayerFilterDialog = std::function<bool(TCrMCWSearchCriteria& criteria, std::string& activeChoice)>;
TCrPayerFilterDialog& CrPayerFilterDialogHook();

class TCRMCWQuickSearchForm : public TCRQuickSearchForm, private IQorComboReloadListener {
    Q_OBJECT

public:
    explicit TCRMCWQuickSearchForm(QWidget* parent = nullptr);
    ~TCRMCWQuickSearchForm() override;

    TIncCombo* cbCustomerName() const;
    TIncCombo* cbStatus() const;

    void CheckAndSearch() override;
    // Exact name (upper-cased by the criteria) and status 0 "Active",
    // 1 "Inactive", else 2 (all).
    void BuildCondition(std::string& condition) override;
    // The payer filter; on OK the name is cleared, the status shows the
    // filter's choice ("All" for every payer) and the window lists what the
    // filter chose.
    void btnAdvancedClick();

private:
    void ComboSourceChanged(const IQorTableObserver& observer) override;

    std::unique_ptr<Ui::CRMCWQuickSearchForm> ui_;
};

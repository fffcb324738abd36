#pragma once
// The quick search of the payer window: a payer's whole name and a status
// ("Active", "Inactive", "All"). Search sets the payer window's filter to the
// condition of the payer search criteria. The name combo lists the active
// payers and refills when cr_customers changes.
#include <memory>
#include <string>

#include "QORQuickSearchFrm.h"
#include "QorComboList.h"

namespace Ui {
class CRMCWQuickSearchForm;
}
class TIncCombo;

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

private:
    void ComboSourceChanged(const IQorTableObserver& observer) override;

    std::unique_ptr<Ui::CRMCWQuickSearchForm> ui_;
};

#pragma once
// The quick search of the cash-management window: a deposit date range, the
// deposit type and the reconciled state ("No" at first). Search fills the
// panel's criteria from them and hands them to the window that owns the
// panel (ICRCMWSearchHandler), which lists again. Advanced opens the
// cash-management filter of the reports over the panel's criteria, when the
// reports have registered it.
#include <functional>
#include <memory>

#include "QORQuickSearchFrm.h"

namespace Ui {
class CRCMWQuickSearchForm;
}
class TIncCombo;
class TQORCalendarEdit;
class TCRCMWSearchCriteria;

// The cash-management filter as a search form: shows the criteria and
// writes the clerk's choice into them; true on OK. Empty until the reports
// register it.
using TCrCashManagementFilterDialog = std::function<bool(TCRCMWSearchCriteria& criteria)>;
TCrCashManagementFilterDialog& CrCashManagementFilterDialogHook();

class TCRCMWQuickSearchForm : public TCRQuickSearchForm {
    Q_OBJECT

public:
    explicit TCRCMWQuickSearchForm(QWidget* parent = nullptr);
    ~TCRCMWQuickSearchForm() override;

    TQORCalendarEdit* edtBeginDepositDate() const;
    TQORCalendarEdit* edtEndDepositDate() const;
    TIncCombo* cbDepositstatus() const;
    TIncCombo* cbReconciled() const;
    TCRCMWSearchCriteria& Criteria() const { return *criteria_; }

    void CheckAndSearch() override;
    void BuildCondition(std::string& condition) override;
    void btnAdvancedClick();
    // Both dates and the type blank, reconciled "No".
    void ClearToDefaults();

private:
    void tellWindow();

    std::unique_ptr<Ui::CRCMWQuickSearchForm> ui_;
    std::unique_ptr<TCRCMWSearchCriteria> criteria_;
};

#pragma once
// The receipt-status combos and list filters: the statuses of
// cr_receipt_status_codes by upper-case status code, optionally after an
// "All" entry (key "0") and without the voided status. Their lists are read
// at each set-up.
#include <string>
#include <vector>

#include "KysComboConfigure.h"

class TIncCombo;

void FillReceiptStatusLists(std::vector<std::string>& items, std::vector<std::string>& keys, bool withAll,
                            bool withVoided);

class TCrComboConfigureReceiptStatus : public TKysComboConfigure {
public:
    TCrComboConfigureReceiptStatus(bool withAll, bool withVoided) : withAll_(withAll), withVoided_(withVoided) {}
    // Preselects "Open" when listed.
    void SetUpCombo(TIncCombo& combo);
    // The captions and keys of a list-box filter (never with "All").
    void SetUpFilterList(std::vector<std::string>& itemTexts, std::vector<std::string>& itemKeys);
    bool WithAll() const { return withAll_; }
    bool WithVoided() const { return withVoided_; }

private:
    bool withAll_;
    bool withVoided_;
};

// "All" and voided; "All" without voided; neither.
TCrComboConfigureReceiptStatus& CrReceiptStatusConfigure();
TCrComboConfigureReceiptStatus& CrReceiptStatusNoVoidConfigure();
TCrComboConfigureReceiptStatus& CrReceiptStatusPlainConfigure();

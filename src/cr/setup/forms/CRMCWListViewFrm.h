#pragma once
// The payer list of the payer window: name, address, "City, ST Zip" and
// status, and under it "Go To Payer:", a names-only payer combo that moves the
// list to the chosen payer.
#include <memory>

#include "KYSListViewFrm.h"

namespace Ui {
class CRMCWListViewForm;
}
class TIncCombo;

class TCRMCWListViewForm : public TKYSListViewForm {
    Q_OBJECT

public:
    explicit TCRMCWListViewForm(QWidget* parent = nullptr);
    ~TCRMCWListViewForm() override;

    TIncCombo* cbGoToCustomer() const;
    // The list window that shows this list goes to the payer of the combo's
    // trimmed text (nothing for a blank), and the list takes the focus.
    void cbGoToCustomerCloseUp();

private:
    std::unique_ptr<Ui::CRMCWListViewForm> ui_;
};

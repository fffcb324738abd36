#pragma once
// The payer block of the receipt editor: payer name and mailing address,
// bound by control names to the receipt. Leaving the name lists the
// addresses of the active payers of that name; a name with one address
// fills the rest of the address from that payer, a name with several leaves
// it to the clerk's pick of an address.
#include <memory>
#include <string>

#include "KYSUIFrme.h"
#include "QorComboList.h"
#include "QorSetControlEditMode.h"

namespace Ui {
class CRMRWPayerFrame;
}
class QLineEdit;
class TIncCombo;

class TCRMRWPayerFrame : public TKYSUIFrame, public IQorComboReloadListener {
    Q_OBJECT

public:
    explicit TCRMRWPayerFrame(QWidget* parent = nullptr);
    ~TCRMRWPayerFrame() override;

    // The payer names, and the addresses of the name shown (once a database
    // is open).
    void LoadCombos();
    void ComboSourceChanged(const IQorTableObserver& observer) override;
    void RefreshControlMetadata(QObject* sender) override;
    void SwitchEditMode(bool editing);

    // Leaving the name changed since entering it: the address list of the
    // name, and the address when the name has exactly one.
    void cbCustomerNameExit();
    // Leaving the address on another row than on entering it: the chosen
    // payer's address (when there was a choice).
    void cbAddress1Exit();

    TIncCombo* cbCustomerName() const;
    TIncCombo* cbAddress1() const;
    QLineEdit* edtAddress2() const;
    QLineEdit* edtCity() const;
    QLineEdit* edtState() const;
    QLineEdit* edtZipCode() const;

private:
    void setUpAddresses();
    void emptyAddress();
    void copyAddressOf(int32_t customerId);
    // The changed address controls go into the bound receipt.
    void pushAddress();

    std::unique_ptr<Ui::CRMRWPayerFrame> ui_;
    TQorSetControlEditMode editMode_;
    bool listening_ = false;
};

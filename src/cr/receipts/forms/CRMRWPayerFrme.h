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
    // Entering the address: the visit starts on the row of the payer whose
    // address the fields show, or on none.
    void cbAddress1Enter();
    // Leaving the address on a row the clerk chose, other than the one on
    // entering it: that payer's whole address.
    void cbAddress1Exit();

    TIncCombo* cbCustomerName() const;
    TIncCombo* cbAddress1() const;
    QLineEdit* edtAddress2() const;
    QLineEdit* edtCity() const;
    QLineEdit* edtState() const;
    QLineEdit* edtZipCode() const;

private:
    void setUpAddresses();
    // The address row of the payer whose street, city, state and zip code
    // the fields show; -1 for none.
    int rowOfShownAddress() const;
    void emptyAddress();
    void copyAddressOf(int32_t customerId);
    // The changed address controls go into the bound receipt.
    void pushAddress();

    std::unique_ptr<Ui::CRMRWPayerFrame> ui_;
    TQorSetControlEditMode editMode_;
    bool listening_ = false;
    // The key of the address row the clerk took in the list in this visit.
    std::string pickedAddressKey_;
};

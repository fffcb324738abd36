#pragma once
// The payer detail of the payer window: name and mailing address on the
// left, phone numbers, e-mail, category and the active flag on the right,
// bound by control names. Phone numbers are typed into masks, zip codes into
// an edit of their own; a double-click on the e-mail address writes a
// message to it.
#include <memory>
#include <string>

#include "KYSUIFrme.h"

namespace Ui {
class CRMCWDetailFrame;
}
class QCheckBox;
class QLineEdit;
class TIncCombo;

// The mask of phone numbers (area code, number and an optional extension).
// Zip codes have an edit of their own (TQorZipCodeEdit).
inline constexpr const char* kCrPhoneMask = "(000) 999-9999 \\x 000000; ";

class TCRMCWDetailFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TCRMCWDetailFrame(QWidget* parent = nullptr);
    ~TCRMCWDetailFrame() override;

    QLineEdit* edtCustomerName() const;
    QLineEdit* edtState() const;
    QLineEdit* edtZipcode() const;
    QLineEdit* edtPhone() const;
    QLineEdit* edtEmail() const;
    TIncCombo* cbCrCustomerCategoryID() const;
    QCheckBox* ckbActiveYnBool() const;

    // Writes an e-mail to the address (through the mail program).
    void edtEmailDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::CRMCWDetailFrame> ui_;
};

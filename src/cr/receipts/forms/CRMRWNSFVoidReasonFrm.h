#pragma once
// The dialog that asks the reason and bank-debit date of a returned item,
// or shows them read-only with a single "Close" button.
#include <memory>
#include <string>

#include "KYSChildFrm.h"
#include "QorDateTime.h"

namespace Ui {
class CRMRWNSFVoidReasonForm;
}
class QPushButton;
class TQorMemo;
class TQORCalendarEdit;

struct TFormOptions {
    bool Editable = false;
    std::string Reason;
    qor::DateTime Date;
};

class TCRMRWNSFVoidReasonForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TCRMRWNSFVoidReasonForm(QWidget* parent = nullptr);
    ~TCRMRWNSFVoidReasonForm() override;

    TQorMemo* memVoidReason() const;
    TQORCalendarEdit* edtBankDebitDate() const;
    QPushButton* btnOK() const;
    QPushButton* btnCancel() const;
    // View mode: memo and date read-only, Cancel hidden, OK in its place
    // captioned "Close".
    void ShowReadOnly();

private:
    std::unique_ptr<Ui::CRMRWNSFVoidReasonForm> ui_;
};

// Shows the options; on OK the typed reason (lines joined by line breaks)
// and date go back into them and the answer is true. Otherwise false and
// the options stay as they were.
bool ShowVoidReasonForm(TFormOptions& options);

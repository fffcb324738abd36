#pragma once
// "Transaction Window": the split of one receipt line over the ledger, for
// transaction codes whose distribution is typed in the receipt. OK posts
// the pending row and runs the closing check; the caller then saves the
// rows into the line and takes RowsTotal as the line's amount.
#include <memory>
#include <string>

#include "CRCustomFrm.h"
#include "Money.h"

namespace Ui {
class CRMRWTransWindowForm;
}
class QPushButton;
class TCRMRWTransWindowFrame;
class TCRReceipt;
class TCrReceiptDetailEntry;

class TCRMRWTransWindowForm : public TCRCustomForm {
    Q_OBJECT

public:
    TCRMRWTransWindowForm(QWidget* owner, TCRReceipt* receipt);
    ~TCRMRWTransWindowForm() override;

    // A bank account code limits the summary codes to that account.
    void SetBankAccountCode(const std::string& code);
    const std::string& BankAccountCode() const { return bankAccountCode_; }
    void SetDetailLine(TCrReceiptDetailEntry* line);
    void SetReadOnly(bool readOnly);
    void SaveRows();
    qor::Money RowsTotal() const;

    TCRMRWTransWindowFrame* frameTransWindow() const;
    QPushButton* btnOK() const;
    QPushButton* btnCancel() const;

protected:
    bool CloseQuery(int modalResult) override;

private:
    std::unique_ptr<Ui::CRMRWTransWindowForm> ui_;
    std::string bankAccountCode_;
    bool readOnly_ = false;
};

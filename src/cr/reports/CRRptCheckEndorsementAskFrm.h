#pragma once
// The question asked for a check of a receipt whose money went to more than
// one bank account: print its endorsement, and for which account.
#include <memory>
#include <string>

#include "KYSChildFrm.h"

namespace Ui {
class CRRptCheckEndorsementAskForm;
}
class QComboBox;
class QLabel;
class QPushButton;
class TCrReceiptBanks;

inline constexpr const char* kCrEndorseNeedAccount = "You must enter the bank account to print.";

class TCRRptCheckEndorsementAskForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TCRRptCheckEndorsementAskForm(QWidget* parent = nullptr);
    ~TCRRptCheckEndorsementAskForm() override;

    // The question and, per bank row, its account code (key: the bank id).
    void LoadChoices(const std::string& question, TCrReceiptBanks& banks);

    QLabel* imgWarning() const;
    QLabel* lblWarning() const;
    QComboBox* cbBankAccountToPrint() const;
    QPushButton* btnYes() const;
    QPushButton* btnNo() const;

protected:
    // Yes needs an account.
    bool CloseQuery(int modalResult) override;

private:
    std::unique_ptr<Ui::CRRptCheckEndorsementAskForm> ui_;
};

// Asks through the dialog presenter; on Yes the chosen account's code.
bool AskEndorsementBankAccount(const std::string& question, TCrReceiptBanks& banks, std::string& bankAccountCode);

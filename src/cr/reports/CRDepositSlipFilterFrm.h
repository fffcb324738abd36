#pragma once
// The deposit slip's filter: a receipt date range, a payment method, the
// bank account the slip is for (required), departments and statuses. On OK
// the slip also gets the account's number and its bank's name and routing
// number.
#include <memory>
#include <string>

#include "CRDepositFilterFrm.h"
#include "CRReportSearchCriteria.h"
#include "CrTypes.h"
#include "StringList.h"

class TQorListBoxFilterFrame;

namespace Ui {
class CRDepositSlipFilterPages;
}

inline constexpr const char* kCrNeedSlipAccount = "You must enter a bank account to print the report for.";

struct TCRDepositSlipInputOptions {
    bool AllowToPrinter = true;
    TCrReceiptStatusEnum PresetStatus1 = TCrReceiptStatusEnum::esNotDeposited;
    TCrReceiptStatusEnum PresetStatus2 = TCrReceiptStatusEnum::esAll;
    TCrReceiptStatusEnum PresetStatus3 = TCrReceiptStatusEnum::esAll;
    bool PresetDefaultDepartment = true;
};

struct TCRDepositSlipOutputOptions {
    qor::StringList ScreenValues;
    TDepositSlipSearchCriteria Criteria;
    bool ToPrinter = false;
    std::string SlipAccountCode;
    std::string SlipAccountNumber;
    std::string SlipBankName;
    std::string SlipRoutingNumber;
};

class TCRDepositSlipFilterForm : public TCRDepositFilterForm {
    Q_OBJECT

public:
    explicit TCRDepositSlipFilterForm(QWidget* parent = nullptr);
    ~TCRDepositSlipFilterForm() override;

    void ReadInputOptions(const TCRDepositSlipInputOptions& input);
    void WriteOutputOptions(TCRDepositSlipOutputOptions& output);
    void LoadLists() override;
    void InitControlStates() override;

    TIncCombo* cbBankAccount() const;

protected:
    bool CloseQuery(int modalResult) override;

private:
    std::unique_ptr<Ui::CRDepositSlipFilterPages> ui_;
};

bool RunDepositSlipFilterDialog(const TCRDepositSlipInputOptions& input, TCRDepositSlipOutputOptions& output);

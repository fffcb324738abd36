/*
 * Declares the filter form and the two plain structs around it: the input options shape the form
 * and the output options receive its choices. RunCashDrawerFilterDialog takes both, so its caller
 * needs no contact with the form class. The overrides add the reporting categories to steps that
 * TCRDepositFilterForm already performs for the shared controls.
 */
#pragma once
// The cash drawer report's filter: a receipt date range, a payment method
// (a payment type, or every cash drawer, credit card or lock box type),
// departments, statuses and reporting categories.
#include <memory>
#include <string>

#include "CRDepositFilterFrm.h"
#include "CRReportSearchCriteria.h"
#include "CrTypes.h"
#include "StringList.h"

class TQorListBoxFilterFrame;
class TTestQorCheckBox;

namespace Ui {
class CRCashDrawerReportFilterPages;
}

struct TCRCashDrawerInputOptions {
    bool AllowToPrinter = true;
    // A default-constructed input presets not deposited, pending and voided; a caller who wants
    // others assigns them before the dialog is run.
    TCrReceiptStatusEnum PresetStatus1 = TCrReceiptStatusEnum::esNotDeposited;
    TCrReceiptStatusEnum PresetStatus2 = TCrReceiptStatusEnum::esPending;
    TCrReceiptStatusEnum PresetStatus3 = TCrReceiptStatusEnum::esVoided;
    bool PresetDefaultDepartment = true;
};

struct TCRCashDrawerOutputOptions {
    qor::StringList ScreenValues;
    TCashDrawerSearchCriteria Criteria;
    bool SubTotalChecked = false;
    bool TotalsOnlyChecked = false;
    bool ToPrinter = false;
};

class TCRCashDrawerReportFilterForm : public TCRDepositFilterForm {
    Q_OBJECT

public:
    explicit TCRCashDrawerReportFilterForm(QWidget* parent = nullptr);
    ~TCRCashDrawerReportFilterForm() override;

    void ReadInputOptions(const TCRCashDrawerInputOptions& input);
    void WriteOutputOptions(TCRCashDrawerOutputOptions& output);
    void LoadLists() override;
    void InitControlStates() override;
    void CollectControlValues() override;
    void ApplyControlValues() override;

    TTestQorCheckBox* ckbSubTotal() const;
    TQorListBoxFilterFrame* frameReportingCats() const;

private:
    // The page class is only declared above, so the destructor must be defined in the source file,
    // where the type is complete.
    std::unique_ptr<Ui::CRCashDrawerReportFilterPages> ui_;
};

bool RunCashDrawerFilterDialog(const TCRCashDrawerInputOptions& input, TCRCashDrawerOutputOptions& output);

#pragma once
// The receipt filter: the criteria of the receipt reports, and the advanced
// search of the receipts and process-deposits windows (ReportMode false).
// The caller shapes the form with TReceiptInputOptions; on OK the form
// fills TReceiptOutputOptions and the caller's receipt criteria.
#include <map>
#include <memory>
#include <string>

#include "CRTabbedFilterFrm.h"
#include "CrTypes.h"
#include "StringList.h"

class TCRMRWSearchCriteria;
class TQORCalendarEdit;
class TQorListBoxFilterFrame;
class TTestQorCheckBox;
class QLineEdit;

namespace Ui {
class CRReceiptFilterPages;
}

struct TReceiptInputOptions {
    bool AllowToPrinter = true;
    // -1, -2, -3: the payment types of the cash drawers, credit cards, lock
    // boxes are checked; 0: the user's default payment type.
    int PayMethodGroup = 0;
    bool LockFirstSort = false;
    bool ReportMode = true;
    // One sort key, or two joined by ",".
    std::string OrderFields = "receipt_num";
    TCrReceiptStatusEnum PresetStatus1 = TCrReceiptStatusEnum::esAll;
    TCrReceiptStatusEnum PresetStatus2 = TCrReceiptStatusEnum::esAll;
    bool PresetDefaultDepartment = true;
    bool ShowOrderPage = true;
    bool ShowSubTotal = false;
    bool ShowTotalsOnly = false;
    bool ShowFiscalYear = false;
    bool StatusReadOnly = false;
    bool ShowStatus = true;
    // OK requires one payment code among the payment methods.
    bool OnePaymentCode = false;
    TCrReceiptStatusEnum PresetStatus3 = TCrReceiptStatusEnum::esAll;
    bool AllButSummary = false;
};

struct TReceiptOutputOptions {
    qor::StringList ScreenValues;
    std::string OrderByKeys;
    bool ToPrinter = false;
    TCrReceiptStatusEnum SingleStatus = TCrReceiptStatusEnum::esAll;
    // The caller's; reset and refilled on every OK.
    TCRMRWSearchCriteria* Criteria = nullptr;
    bool SubTotalChecked = false;
    std::string SubTotalKey;
    bool TotalsOnlyChecked = false;
    std::string OrderByCaptions;
    std::string SubTotalCaption;
};

inline constexpr const char* kCrNeedCycleCode = "You must enter a cycle code to filter by.";
inline constexpr const char* kCrOnePaymentMethod = "All deposits must have the same payment method.";
inline constexpr const char* kCrReceiptRightsForUsers = "cr_view_reports";

class TCRReceiptFilterForm : public TCRTabbedFilterForm {
    Q_OBJECT

public:
    explicit TCRReceiptFilterForm(QWidget* parent = nullptr);
    ~TCRReceiptFilterForm() override;

    void SetInputOptions(const TReceiptInputOptions& options) { input_ = options; }
    const TReceiptInputOptions& InputOptions() const { return input_; }
    void ReadInputOptions();
    void WriteOutputOptions(TReceiptOutputOptions& output);

    void CollectControlValues() override;
    void ApplyControlValues() override;
    void InitControlStates() override;
    void RefillSortLevelsBelow(int level) override;

    // The first time every list; then only the transaction code combos
    // (of the checked departments).
    void LoadLists(bool firstTime);
    void LoadLists() override { LoadLists(true); }
    // Refills the sort levels from `level` (1 or 2) on.
    void FillSortChoices(int level);

    TQorListBoxFilterFrame* frameUsers() const;
    TQorListBoxFilterFrame* framePayMethods() const;
    TQorListBoxFilterFrame* frameDepartments() const;
    TQorListBoxFilterFrame* frameStatus() const;
    TQorListBoxFilterFrame* frameReportingCats() const;
    TTestQorCheckBox* ckbSubTotal() const;
    TTestQorCheckBox* ckbTotalsOnly() const;
    TIncCombo* cbFiscalYear() const;
    TIncCombo* cbBeginTranCode() const;
    TIncCombo* cbEndTranCode() const;
    QLineEdit* edtBeginReceiptNbr() const;

protected:
    void FormStartupActionExecute() override;
    void FormUpdateUIActionExecute() override;
    bool CloseQuery(int modalResult) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadPaymentCodes();
    void reloadTranCodes();
    void enterEndField(QObject* field);
    void leaveReceiptNumber(QLineEdit& edit);
    // The prefix of the receipt numbers typed (the beginning's, else the
    // ending's), upper case; empty when neither has one.
    std::string receiptNumberPrefix() const;
    // Why the receipt numbers typed cannot be searched for; empty when they can.
    std::string receiptNumberProblem() const;
    // The departments checked, narrowed to those of the receipt numbers' prefix.
    std::string departmentList();

    std::unique_ptr<Ui::CRReceiptFilterPages> ui_;
    QWidget* pages_;
    TReceiptInputOptions input_;
    // Payment code key of each payment type key of the list.
    std::map<int, int> paymentCodes_;
};

// Shows the receipt filter shaped by `input`; on OK fills `output` and
// output.Criteria (when set) and answers true. Cancel leaves both untouched.
bool RunReceiptFilterDialog(const TReceiptInputOptions& input, TReceiptOutputOptions& output);

#pragma once
// The filters of the code-table listings: reporting categories, payment
// types, departments, summary codes, banks and quick codes. Each asks a
// beginning and an ending value, and either the active state or whether the
// details print; the quick-code filter also asks the department. OK builds
// the condition the listing's report procedure applies, every typed value
// written as an SQL literal.
#include <memory>
#include <string>

#include "KysReportFilterFrm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class TIncCombo;

namespace Ui {
class CRCodeTableFilterForm;
}

enum class TCrCodeTableKind { ReportingCats, PaymentTypes, Departments, SummaryCodes, Banks, QuickCodes };

enum class TCrActiveChoice { Active, Inactive, All };

struct TCRCodeFilterInputOptions {
    bool AllowToPrinter = true;
};

struct TCRCodeFilterOutputOptions {
    std::string WhereText;
    bool ToPrinter = false;
    // As typed, for the report's criteria.
    std::string BeginText;
    std::string EndText;
    // "Active", "Inactive", or empty for all (and for banks and quick codes).
    std::string ActiveText;
    // Banks and quick codes.
    bool IncludeDetail = false;
    // Quick codes: the department as shown.
    std::string DepartmentText;
};

// The ending bound of a range: upper-cased and trimmed, padded with "Z" to 25
// characters; cutFirst cuts the text to 25 characters first.
std::string CrCodeRangeEnd(const std::string& text, bool cutFirst);

// The condition of a listing. Blank texts add nothing; departmentKey above 0
// (quick codes) restricts to that department; the active choice applies to
// the members that have one. activeText receives "Active", "Inactive" or "".
std::string CrCodeTableWhereText(TCrCodeTableKind kind, const std::string& beginText, const std::string& endText,
                                 TCrActiveChoice active, int departmentKey = 0, std::string* activeText = nullptr);

class TCRCodeTableFilterForm : public TKysReportFilterForm {
    Q_OBJECT

public:
    explicit TCRCodeTableFilterForm(TCrCodeTableKind kind, QWidget* parent = nullptr);
    ~TCRCodeTableFilterForm() override;

    TCrCodeTableKind Kind() const { return kind_; }
    void ApplyInputOptions(const TCRCodeFilterInputOptions& input);
    void StoreChoices(TCRCodeFilterOutputOptions& output) const;
    // Entering the ending combo blank copies the beginning text.
    void cbEndCodeEnter();
    // Quick codes: the range combos follow the chosen department.
    void cbDepartmentCloseUp();

    TIncCombo* cbBeginCode() const;
    TIncCombo* cbEndCode() const;
    TIncCombo* cbDepartment() const;
    QLabel* lblBeginCode() const;
    QLabel* lblEndCode() const;
    QCheckBox* ckbToPrinter() const;
    QCheckBox* ckbDetail() const;
    QRadioButton* rbActive() const;
    QRadioButton* rbInactive() const;
    QRadioButton* rbAllTypes() const;
    QWidget* pnlActive() const;
    QPushButton* OKButton() const;
    QPushButton* CancelButton() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormUpdateUIActionExecute() override;

private:
    void setUpRangeCombos();

    TCrCodeTableKind kind_;
    std::unique_ptr<Ui::CRCodeTableFilterForm> ui_;
    int lastDepartmentKey_ = 0;
};

class TCRReportingCatFilterForm : public TCRCodeTableFilterForm {
    Q_OBJECT
public:
    explicit TCRReportingCatFilterForm(QWidget* parent = nullptr)
        : TCRCodeTableFilterForm(TCrCodeTableKind::ReportingCats, parent)
    {
    }
};

class TCRPaymentTypeFilterForm : public TCRCodeTableFilterForm {
    Q_OBJECT
public:
    explicit TCRPaymentTypeFilterForm(QWidget* parent = nullptr)
        : TCRCodeTableFilterForm(TCrCodeTableKind::PaymentTypes, parent)
    {
    }
};

class TCRDepartmentsFilterform : public TCRCodeTableFilterForm {
    Q_OBJECT
public:
    explicit TCRDepartmentsFilterform(QWidget* parent = nullptr)
        : TCRCodeTableFilterForm(TCrCodeTableKind::Departments, parent)
    {
    }
};

class TCRSummaryCodeFilterForm : public TCRCodeTableFilterForm {
    Q_OBJECT
public:
    explicit TCRSummaryCodeFilterForm(QWidget* parent = nullptr)
        : TCRCodeTableFilterForm(TCrCodeTableKind::SummaryCodes, parent)
    {
    }
};

class TBBBankFilterForm : public TCRCodeTableFilterForm {
    Q_OBJECT
public:
    explicit TBBBankFilterForm(QWidget* parent = nullptr) : TCRCodeTableFilterForm(TCrCodeTableKind::Banks, parent) {}
};

class TCRQuickCodesFilterForm : public TCRCodeTableFilterForm {
    Q_OBJECT
public:
    explicit TCRQuickCodesFilterForm(QWidget* parent = nullptr)
        : TCRCodeTableFilterForm(TCrCodeTableKind::QuickCodes, parent)
    {
    }
};

// The show routine of each filter: made, shaped by the input, shown modally;
// on OK the output is filled and the answer is true. Cancel leaves the output
// as it was.
bool RunCodeTableFilterDialog(TCrCodeTableKind kind, const TCRCodeFilterInputOptions& input,
                              TCRCodeFilterOutputOptions& output);

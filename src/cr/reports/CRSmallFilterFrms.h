#pragma once
// The three small report filters (no saved filters, no pages): reason
// codes, transmittals and the bank reconciliation. Each show operation
// answers true after OK with its output filled; Cancel leaves the output as
// it was.
#include <cstdint>
#include <memory>
#include <string>

#include "KysReportFilterFrm.h"
#include "QorDateTime.h"

class QCheckBox;
class QPushButton;
class TIncCombo;

namespace Ui {
class CRReasonCodeFilterForm;
class CRTransmittalReportFilterForm;
class CRBankRecReportFilterForm;
}  // namespace Ui

inline constexpr const char* kCrNeedTransmittal = "You must enter the transmittal to print.";
inline constexpr const char* kCrNoSuchStatementDate =
    "The Statement Date must be one of the statement dates of the bank account.";

// ---------------------------------------------------------------------------

struct TCRReasonCodeInputOptions {
    // Off until the runner allows it.
    bool AllowToPrinter = false;
};

struct TCRReasonCodeOutputOptions {
    bool ToPrinter = false;
    std::string BeginCode;
    std::string EndCode;
    // "Active", "Inactive" or empty for all.
    std::string ActiveText;
    std::string WhereText;
};

class TCRReasonCodeFilterForm : public TKysReportFilterForm {
    Q_OBJECT

public:
    explicit TCRReasonCodeFilterForm(QWidget* parent = nullptr);
    ~TCRReasonCodeFilterForm() override;
    void ReadInputOptions(const TCRReasonCodeInputOptions& input);
    void WriteOutputOptions(TCRReasonCodeOutputOptions& output) const;

    TIncCombo* cbBeginCode() const;
    TIncCombo* cbEndCode() const;
    QCheckBox* ckbToPrinter() const;
    QPushButton* OKButton() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::CRReasonCodeFilterForm> ui_;
};

bool RunReasonCodeFilterDialog(const TCRReasonCodeInputOptions& input, TCRReasonCodeOutputOptions& output);

// ---------------------------------------------------------------------------

struct TCRTransmittalInputOptions {
    bool AllowToPrinter = true;
};

struct TCRTransmittalOutputOptions {
    // 0 when none.
    int32_t DepositKey = 0;
    bool ToPrinter = false;
};

class TCRTransmittalReportFilterForm : public TKysReportFilterForm {
    Q_OBJECT

public:
    explicit TCRTransmittalReportFilterForm(QWidget* parent = nullptr);
    ~TCRTransmittalReportFilterForm() override;
    void ReadInputOptions(const TCRTransmittalInputOptions& input);
    void WriteOutputOptions(TCRTransmittalOutputOptions& output) const;

    TIncCombo* cbTransmittal() const;
    QCheckBox* ckbToPrinter() const;
    QPushButton* OKButton() const;

protected:
    bool CloseQuery(int modalResult) override;

private:
    std::unique_ptr<Ui::CRTransmittalReportFilterForm> ui_;
};

bool RunTransmittalFilterDialog(const TCRTransmittalInputOptions& input, TCRTransmittalOutputOptions& output);

// ---------------------------------------------------------------------------

struct TCRBankRecInputOptions {
    bool AllowToPrinter = true;
};

struct TCRBankRecOutputOptions {
    bool ToPrinter = false;
    std::string BankAccountText;
    qor::DateTime StatementDate;
    std::string WhereText;
};

class TCRBankRecReportFilterForm : public TKysReportFilterForm {
    Q_OBJECT

public:
    explicit TCRBankRecReportFilterForm(QWidget* parent = nullptr);
    ~TCRBankRecReportFilterForm() override;
    void ReadInputOptions(const TCRBankRecInputOptions& input);
    void WriteOutputOptions(TCRBankRecOutputOptions& output) const;
    // The statement dates of the chosen account (the account drop-down closed).
    void BankAccountCloseUp();
    // The statement dates follow the account the box shows however it
    // changed (Escape, undo, a text put back on leaving).
    void BankAccountChange();

    TIncCombo* cbBankAcntToReconcile() const;
    TIncCombo* cbStatementDate() const;
    QCheckBox* ckbToPrinter() const;
    QPushButton* OKButton() const;

protected:
    void FormUpdateUIActionExecute() override;
    // OK takes the statement of the date shown, however it was typed; a date
    // of no statement of the account is refused.
    bool CloseQuery(int modalResult) override;

private:
    // Reads the dates again when the account shown is not the one read.
    void FollowBankAccount();
    // The statement dates of the account shown; a date it lacks is emptied.
    void ReadStatementDates();

    std::unique_ptr<Ui::CRBankRecReportFilterForm> ui_;
    // The account whose statement dates the date box holds.
    std::string datesAccount_;
};

bool RunBankRecFilterDialog(const TCRBankRecInputOptions& input, TCRBankRecOutputOptions& output);

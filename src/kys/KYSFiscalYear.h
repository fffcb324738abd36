#pragma once
// The fiscal-year date rule: ledger transactions may be dated only in the
// current or the prior fiscal year of their cycle, never more than a year
// ahead, and only by users holding the right for the year concerned; and
// the in-memory list of funds with their cycle codes.
//
// "Today" and "now" are the suite clock's (KYSClock.h); dates in messages
// use the short date format.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "QorCustomModels.h"
#include "QorDateTime.h"
#include "QorTransactionDateRule.h"

class TKYSStoredProcDataModule;

// The user's rights to date ledger transactions, and the two right names the
// no-rights message cites.
struct TKysFiscalYearRights {
    bool CurrentYear = false;
    bool PriorYear = false;
    std::string FirstName;
    std::string SecondName;
};
// The logged-in user's (in a program named "AP" the prior year needs
// "ap_prior_period" alone).
TKysFiscalYearRights UserFiscalYearRights();

class TKYFiscalYearDateValidator : public IQorTransactionDateValidator {
public:
    // Uses the process's stored-procedure module and the user's rights unless
    // given others.
    explicit TKYFiscalYearDateValidator(TKYSStoredProcDataModule* procedures = nullptr,
                                        std::function<TKysFiscalYearRights()> rights = {});

    // Raises EValidationException when the date may not be used; otherwise
    // sets the three results. Errors of the procedures pass unchanged.
    void Validate(const std::string& cycleCode, qor::DateTime date) override;
    bool InPriorYear() const override { return inPriorYear_; }
    // The cycle's open mdate of the date, as the database answers it.
    qor::DateTime DateCycleMDate() const { return dateCycleMDate_; }
    bool InCurrentOrPriorYear() const { return inCurrentOrPriorYear_; }

private:
    bool inPriorYear_ = false;
    qor::DateTime dateCycleMDate_;
    bool inCurrentOrPriorYear_ = false;
    TKYSStoredProcDataModule* procedures_;
    std::function<TKysFiscalYearRights()> rights_;
};

// Makes the framework's transaction-date dialog check dates by this rule.
void InstallFiscalYearDateValidatorFactory();

// The funds with their cycle codes (KY_FUND_CYCLE_CODES), loaded on demand.
class TKysTestFiscalYear {
public:
    struct Row {
        std::string FundCode;         // 5
        std::string CycleCode;        // 2
        std::string FiscalYearDescr;  // 50
    };

    void Load();
    void Close();
    bool Loaded() const { return loaded_; }
    const std::vector<Row>& Rows() const { return rows_; }

    // Exact match of the fund code; empty when no row has it.
    std::string CycleCodeFor(std::string_view fund);
    // Any row's cycle code differs from the first row's (computed once per load).
    bool HasSeveralFiscalYears();
    // The first row's cycle code when loaded and not empty; never loads.
    std::string OnlyCycleCode() const;

private:
    void EnsureLoaded();

    std::vector<Row> rows_;
    bool loaded_ = false;
    bool severalValid_ = false;
    bool several_ = false;
};

TKysTestFiscalYear& KysTestFiscalYear();

#pragma once
// The bank reconciliation report: one saved or finished reconciliation (or
// those a bank account and statement date select) with its deposits, its
// checks and withdrawals, its ledger balances, the ledger entries of the
// period that none of its lines accounts for, and the deposits of the
// period not yet posted to the ledger. The figures of the header (cleared
// and outstanding totals, the differences) are the reconciliation model's,
// added to each main row; the procedure gives only the stored columns.
// Template keyword: "ALLFUNDS" lists out-of-balance entries of every fund.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CRSmallFilterFrms.h"
#include "CrReportProcedure.h"
#include "QorReportData.h"

class TCRRptBankRecExec : public TCrRptProcedureExec {
public:
    explicit TCRRptBankRecExec(std::string templateFile);

    TCRBankRecInputOptions InputOptions;
    TCRBankRecOutputOptions OutputOptions;
    // The reconciliation printed, or -1: the filter's where text selects.
    int32_t ReconciliationKey = -1;
    std::string WhereText;

    void AssignQueryParams() override;
    void RunDetailQueries() override;
    void FetchReportData() override;
    bool TakeFilterChoices() override;

    void PreviewForReconciliation(int32_t key);
    void DesignForReconciliation(int32_t key);

    // The procedure's condition: the where text, or the reconciliation key.
    std::string WhereSQL() const;
    // The out-of-balance ledger statement, with the shared-checking option
    // and the template's keywords.
    std::string OutOfBalanceGLTranSQL() const;
    // The condition of the out-of-balance deposits of the last run (empty
    // before RunDetailQueries or without a main row).
    const std::string& OutOfBalanceDepositsWhere() const { return outOfBalanceDepositsWhere_; }

    // The model's figures added to each main row, by name and kind.
    static const std::vector<std::pair<const char*, qor::reports::ReportFieldType>>& FigureFields();

private:
    void addReconciliationFigures();
    std::vector<qor::reports::ReportValue> reconciliationFigures(int32_t key) const;
    void openOutOfBalanceDeposits();

    std::string outOfBalanceDepositsWhere_;
};

// Registers the runner under its key in the report dispatcher and as the
// fixed document the reconciliation wizard prints and designs.
void RegisterCRBankRecReportRunner();
// Gives the bank reconciliation task ("Print BankRec") the standard
// template as its default, once, unless an administrator listed one.
void SeedBankRecReportList();

#pragma once
// The runners of the code-table listings: payers, reporting categories,
// payment types, departments, summary codes, banks (with their accounts) and
// quick codes (with their transaction codes). Each asks its filter, then
// feeds the template from its report procedure, called with the count-only
// flag and the filter's condition.
#include <memory>
#include <string>
#include <vector>

#include "CRCodeReportFilterFrms.h"
#include "CRCustomerFilterFrm.h"
#include "CRMCWSearchCriteria.h"
#include "CRRptMainCommonExec.h"

// The longest condition the report procedures take; a longer one is refused
// before the call, never cut.
inline constexpr size_t kCrCodeReportWhereLimit = 16000;

// What the seven runners share: the count-only flag, the two parameters and
// the condition check.
class TCRCodeReportExecBase : public TCRRptMainCommonExec {
public:
    TCRCodeReportExecBase(std::string templateFile, const char* procedure, const char* dataName,
                          const char* sortFields);

    // "y" while counting, else "n".
    const std::string& CountOnlyYn() const { return countOnly_; }

    int CountReportRecords() override;
    void AssignQueryParams() override;

protected:
    // The condition handed to the procedure.
    virtual std::string WhereSQL() const = 0;
    // The filter's print-directly choice.
    virtual bool FilterToPrinter() const = 0;

private:
    std::string countOnly_ = "n";
};

// The six listings with a simple filter.
class TCRCodeTableReportExec : public TCRCodeReportExecBase {
public:
    TCRCodeTableReportExec(std::string templateFile, TCrCodeTableKind kind, const char* procedure, const char* dataName,
                           const char* sortFields);
    ~TCRCodeTableReportExec() override;

    TCRCodeFilterInputOptions InputOptions;
    TCRCodeFilterOutputOptions OutputOptions;

    TCrCodeTableKind Kind() const { return kind_; }
    bool TakeFilterChoices() override;
    void AssignQueryParams() override;

protected:
    std::string WhereSQL() const override { return OutputOptions.WhereText; }
    bool FilterToPrinter() const override { return OutputOptions.ToPrinter; }
    // Banks and quick codes: the one-row table "Detail" (field "Detail", "Y"
    // or "N") the template reads the include-detail choice from.
    void CreateDetailChoiceTable();

private:
    TCrCodeTableKind kind_;
    bool hasDetailChoice_ = false;
};

class TCRRptReportingCatExec : public TCRCodeTableReportExec {
public:
    explicit TCRRptReportingCatExec(std::string templateFile);
    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;
};

class TCRRptPaymentTypesExec : public TCRCodeTableReportExec {
public:
    explicit TCRRptPaymentTypesExec(std::string templateFile);
    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;
};

class TCRRptDepartmentExec : public TCRCodeTableReportExec {
public:
    explicit TCRRptDepartmentExec(std::string templateFile);
    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;
};

class TCRRptSummaryCodeExec : public TCRCodeTableReportExec {
public:
    explicit TCRRptSummaryCodeExec(std::string templateFile);
    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;
};

class TCRRptBanksExec : public TCRCodeTableReportExec {
public:
    explicit TCRRptBanksExec(std::string templateFile);
    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;
    // The accounts of each bank ("BankAccounts").
    void RunDetailQueries() override;
};

class TCRRptQuickCodesExec : public TCRCodeTableReportExec {
public:
    explicit TCRRptQuickCodesExec(std::string templateFile);
    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;
    // The transaction codes of each quick code ("QuickCodeDetails").
    void RunDetailQueries() override;
};

class TCRRptCustomersExec : public TCRCodeReportExecBase {
public:
    explicit TCRRptCustomersExec(std::string templateFile);

    TCRCustomerFilterInputOptions InputOptions;
    TCRCustomerFilterOutputOptions OutputOptions;
    TCrMCWSearchCriteria Criteria;

    bool TakeFilterChoices() override;
    std::vector<qor::reports::TQorPublishedProperty> PublishedProperties() const override;

protected:
    std::string WhereSQL() const override { return Criteria.WhereClause(); }
    bool FilterToPrinter() const override { return OutputOptions.ToPrinter; }
};

// The SQL of the detail tables.
inline constexpr const char* kCrBankDetailSql = "Select * from bb_rpt_bank_detail_exec(:Bank_ID)";
inline constexpr const char* kCrQuickCodeDetailSql =
    "Select * from cr_quick_code_details join cr_transaction_codes on cr_quick_code_details.cr_transaction_code_id "
    "= cr_transaction_codes.cr_transaction_code_id where cr_quick_code_id = :cr_quick_code_id order by "
    "cr_quick_code_detail_id ";

// Registers the seven runners under their report keys and the payer
// window's advanced search.
void RegisterCodeReportRunners();

// The code-table listings shipped with the program, relative to the reports
// root ("standard/codes/...").
const std::vector<std::string>& CodeReportTemplates();
// Adds the listings to the application-wide report list of the start page's
// reports tab (section "TQOROverviewForm" of the application's option file),
// after the reports already listed there; a listing already listed is not
// added again. Answers how many were added.
int SeedCodeReportTaskList();

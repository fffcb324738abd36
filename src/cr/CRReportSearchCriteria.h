#pragma once
// The criteria of the ledger distribution, bank deposit, cash drawer and
// deposit slip reports, and the two conditions the reason code and bank
// reconciliation filters build themselves. Each turns the choices of its
// filter form into the condition (without "where") that the report's
// procedure or detail query receives.
//
// Every value reaches the condition through the literal writers: dates as
// 'YYYY-MM-DD', texts quoted with apostrophes doubled. Key lists are the
// comma lists the list frames give (integer keys, each may be quoted) and
// are checked item by item; user lists are written as upper-case literals.
// A list holding anything else raises ECrMRWListError naming the list.
#include <cstdint>
#include <string>
#include <string_view>

#include "QorDateTime.h"

// Day 0 leaves a date open; a blank text or 0 imposes nothing.
class TLedgerSearchCriteria {
public:
    std::string BeginAccount;
    std::string EndAccount;
    qor::DateTime BeginDate;
    qor::DateTime EndDate;
    std::string DepartmentKeys;
    std::string StatusKeys;

    void Clear();
    std::string WhereClause() const;
    // The account bounds over the concatenated debit and credit accounts.
    std::string DebitAccountClause() const;
    std::string CreditAccountClause() const;
};

class TBankDepositSearchCriteria {
public:
    qor::DateTime BeginDate;
    qor::DateTime EndDate;
    std::string DepartmentKeys;
    std::string StatusKeys;
    std::string UserCodes;

    void Clear();
    // Never empty: voided receipts are always left out. With an alias the
    // department and user columns are qualified by it.
    std::string WhereClause(std::string_view alias = {}) const;
    std::string ReceiptClause(std::string_view alias = {}) const;
};

class TCashDrawerSearchCriteria {
public:
    // 0 none, a payment type key, or -1, -2, -3 for every payment type of
    // the cash drawers, credit cards, lock boxes.
    int32_t PaymentMethod = 0;
    qor::DateTime BeginDate;
    qor::DateTime EndDate;
    std::string DepartmentKeys;
    std::string StatusKeys;
    std::string ReportingCatKeys;

    void Clear();
    std::string WhereClause() const;
    static std::string PaymentMethodClause(int32_t group);
};

class TDepositSlipSearchCriteria {
public:
    std::string DepositKeys;
    int32_t PaymentMethod = 0;
    qor::DateTime BeginDate;
    qor::DateTime EndDate;
    std::string DepartmentKeys;
    std::string StatusKeys;
    std::string BankAccountCode;

    void Clear();
    std::string WhereClause() const;
    static std::string PaymentMethodClause(int32_t group);
};

// The reason code report's condition: the code range (the end bound padded
// with "Z" to 50 characters) and "Active", "Inactive" or anything else for all.
std::string CrReasonCodeWhereText(std::string_view beginCode, std::string_view endCode, std::string_view activeText);
// The bank reconciliation report's condition: one account's statement.
std::string CrBankRecWhereText(std::string_view bankAccountCode, qor::DateTime statementDate);

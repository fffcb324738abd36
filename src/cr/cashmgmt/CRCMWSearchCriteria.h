#pragma once
// The search criteria of the cash-management window and of the cash
// management report: deposit status, dates, reconciled state, item numbers,
// bank and bank account ranges, and lists of statuses and users.
// WhereClause turns them into the condition over the deposit list view.
//
// Every value reaches the condition through a literal writer, each item of
// the two lists included: DepositStatusList holds deposit status codes and
// UserList user codes, separated by commas, each quoted or not (as the list
// frames return them). A list with anything else raises ECrMRWListError
// naming the list, and no condition is returned.
#include <QObject>
#include <cstdint>
#include <string>

#include "QorDateTime.h"

class TCRCMWSearchCriteria : public QObject {
public:
    TCRCMWSearchCriteria() { ResetToDefault(); }

    // A deposit status code; "b" (or empty) for any.
    std::string Depositstatus;
    // Day 0 leaves a date open.
    qor::DateTime BeginDepositDate;
    qor::DateTime EndDepositDate;
    // "Yes", "No", anything else for both.
    std::string Reconciled;
    // 0 leaves a number open.
    int32_t BeginDepositNbr = 0;
    int32_t EndDepositNbr = 0;
    std::string BeginBank;
    std::string EndBank;
    std::string BeginBankAcnt;
    std::string EndBankAcnt;
    std::string DepositStatusList;
    std::string UserList;

    void CopyFrom(const TCRCMWSearchCriteria& other);
    // Unreconciled deposits of any status; everything else open.
    void ResetToDefault();
    // The condition; `bankNameColumn` compares the banks on BANK_NAME (the
    // window's list view) in place of NAME (the report's result set).
    std::string WhereClause(bool bankNameColumn) const;
};

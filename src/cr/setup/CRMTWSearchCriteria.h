#pragma once
// The search criteria of the transaction-codes window and of the
// transaction-code report: prefixes and a code range over the list view,
// departments, reporting categories, summary codes and calculation types by
// key, the status, and the keys of codes the window has just saved (always
// listed). WhereClause turns them into the condition over
// CR_LIST_TRANSACTION_CODES (the report passes it on to its procedure).
//
// Texts reach the condition only through the literal writer. Key lists are
// copied into the condition as they stand, so they are made of integer keys
// only (each may be quoted): anything else is refused when set.
#include <QObject>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "QorExceptions.h"

// A key list that is not a comma-separated list of integer keys.
class ECrMTWKeyListError : public qor::Exception {
public:
    using qor::Exception::Exception;
};

class TCRMTWSearchCriteria : public QObject {
public:
    enum ActiveState { Active = 0, Inactive = 1, All = 2 };

    TCRMTWSearchCriteria() = default;

    std::string DepartmentPrefix;
    std::string CodePrefix;
    std::string BeginCode;
    std::string EndCode;
    int State = Active;
    // Reset leaves the department prefix empty instead of the user's default.
    bool NoDefaultDepartment = false;

    // Every field and the key list of the other criteria.
    void CopyFrom(const TCRMTWSearchCriteria& other);
    // Active codes of the user's default department (none with the flag set);
    // everything else emptied.
    void ResetToDefault();
    // A code that stays listed whatever the other criteria say.
    void AddKeyId(int32_t key);
    const std::vector<std::string>& KeyList() const { return keys_; }

    // Comma lists of integer keys ("3,7" or "'3','7'"); ECrMTWKeyListError
    // for anything else, and nothing changes.
    void SetDepartmentKeys(std::string_view keys);
    void SetReportingCatKeys(std::string_view keys);
    void SetSummaryCodeKeys(std::string_view keys);
    void SetCalcTypeKeys(std::string_view keys);
    const std::string& DepartmentKeys() const { return departmentKeys_; }
    const std::string& ReportingCatKeys() const { return reportingCatKeys_; }
    const std::string& SummaryCodeKeys() const { return summaryCodeKeys_; }
    const std::string& CalcTypeKeys() const { return calcTypeKeys_; }

    // The condition; with `departmentBySubselect` the department keys go
    // into a sub-select on cr_transaction_codes (the window's list view).
    std::string WhereClause(bool departmentBySubselect) const;

private:
    std::vector<std::string> keys_;
    std::string departmentKeys_;
    std::string reportingCatKeys_;
    std::string summaryCodeKeys_;
    std::string calcTypeKeys_;
};

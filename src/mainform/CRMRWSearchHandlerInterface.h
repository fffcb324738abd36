#pragma once
// What the receipts quick-search panel and the receipts list forms ask of the
// window that shows them: the receipts window re-runs its search, a list form
// refreshes its totals. A panel whose owner does not implement it does
// nothing.
#include <cstdint>

class TCRMRWSearchCriteria;

class ICRMRWSearchHandler {
public:
    virtual ~ICRMRWSearchHandler() = default;
    virtual void Refresh() = 0;
    // The implementer's own criteria.
    virtual TCRMRWSearchCriteria& Criteria() = 0;
    // Copies the given criteria into the implementer's own.
    virtual void AssignCriteria(const TCRMRWSearchCriteria& criteria) = 0;
    // The window's department filter shows that department (none for 0);
    // a list form has none.
    virtual void ShowDepartmentFilter(int32_t /*departmentId*/) {}
};

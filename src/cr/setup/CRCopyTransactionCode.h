#pragma once
// Copying transaction codes from one department to another: each copy keeps
// code, description, calculation type, cycle, total, active flag and every
// ledger-summary line, and gets new keys. A code on a department's own
// summary code, or whose code the To department already has (in any case,
// active or not), draws a warning, and any warning blocks the whole copy.
// The copies go in one apply; on any error the buffered changes are
// cancelled, so nothing is copied in part.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "StringList.h"

class TCRTransactionCode;

inline constexpr const char* kCrCopyBlankDepartments = "From and To department cannot be blank.";
inline constexpr const char* kCrCopySameDepartments = "From and To department cannot be the same.";
inline constexpr const char* kCrCopyDepartmentSummaryCode =
    "Transaction code %1 uses a summary code that is specific to a department.";
inline constexpr const char* kCrCopyCodeExists =
    "There is an active/inactive Transaction Code for %1 already in the To Department ";
inline constexpr const char* kCrCopyWarningsHeading = "There are one or more warnings.";

// The plain transaction-code combo keeps a cache of the codes; whoever
// changes codes drops it. The combos' unit installs the drop.
std::function<void()>& CrPlainTranCodeCacheDropHook();
void CrDropPlainTranCodeCache();

class TCRCopyTransactionCode {
public:
    int32_t FromDepartmentKey = 0;
    int32_t ToDepartmentKey = 0;
    // The codes to copy, in order (not owned; an apply frees them).
    std::vector<TCRTransactionCode*> Codes;

    // Fills the warnings; the first code that drew one is FirstWarningIndex.
    void CheckForWarnings();
    const qor::StringList& Warnings() const { return warnings_; }
    int FirstWarningIndex() const { return firstWarning_; }

    // Adds the copies and applies them in one transaction, then drops the
    // combo cache; on failure cancels every buffered change and raises again.
    void Execute();

private:
    qor::StringList warnings_;
    int firstWarning_ = -1;
};

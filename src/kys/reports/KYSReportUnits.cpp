/*
 * Brings the suite's report-language functions, report components and column-collection label into
 * use at start-up and takes them out again at shut-down, with the bank account lookup installed in
 * between.
 */
#include "KYSReportUnits.h"

#include "KYDao.h"
#include "KYDao_Models.h"
#include "KYSRapFunctions.h"
#include "QorReportComponents.h"
#include "SyRptColumnCollectionsReportUnit.h"

std::optional<std::string> SuiteBankAccountEntryType(int64_t key)
{
    if (TCustomBbBankAccountEntry* entry = KYDao::SuiteStorage().FindBbBankAccountEntry(key)) return entry->EntryType();
    return std::nullopt;
}

void RegisterSuiteReportUnits()
{
    qor::reports::RegisterQorRoutines();
    qor::reports::RegisterKysRoutines();
    qor::reports::SetBankAccountEntryTypeLookup(&SuiteBankAccountEntryType);
    qor::reports::RegisterQorReportComponents();
    RegisterColumnCollectionsLabel();
}

void UnregisterSuiteReportUnits()
{
    // Undoes the start-up steps in exactly the opposite order, so the lookup is emptied before the
    // functions are unregistered.
    UnregisterColumnCollectionsLabel();
    qor::reports::UnregisterQorReportComponents();
    qor::reports::SetBankAccountEntryTypeLookup({});
    qor::reports::UnregisterKysRoutines();
    qor::reports::UnregisterQorRoutines();
    // Shut-down forgets the last notation.
    qor::reports::ClearRapSharedState();
}

#pragma once
// Start-up and shut-down of the suite's report units: the QOR and KYS
// report-language functions (with IsECheck reading the suite storage), the
// program's report components and the column-collection label.
#include <cstdint>
#include <optional>
#include <string>

void RegisterSuiteReportUnits();
void UnregisterSuiteReportUnits();

// IsECheck's lookup over the suite storage: the ENTRY_TYPE of the bank
// account entry with that key, nothing for an unknown key.
std::optional<std::string> SuiteBankAccountEntryType(int64_t key);

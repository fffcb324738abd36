#pragma once
// The suite's functions of the report language ("KYS Routines").
#include <functional>
#include <optional>
#include <string>

#include "QorRapFunctions.h"

namespace qor::reports {

class TmyKYSRoutinesFunction : public TmyQORRoutinesFunction {
public:
    std::string Category() const override { return "KYS Routines"; }
};

// ENTRY_TYPE of a bank-account entry by key; nothing for an unknown key.
// The suite's storage installs its lookup; without one every key is unknown.
using BankAccountEntryTypeLookup = std::function<std::optional<std::string>(int64_t key)>;
void SetBankAccountEntryTypeLookup(BankAccountEntryTypeLookup lookup);

// Registers the seven functions in their order and clears the detail and
// totals choices.
void RegisterKysRoutines();
void UnregisterKysRoutines();

}  // namespace qor::reports

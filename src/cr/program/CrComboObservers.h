#pragma once
// The shared combo configurators that hear table-change events while a
// database is open, always in one order: banks, bank accounts, customers
// (two), departments (two), payment types, quick codes, reporting
// categories (two), summary codes (two), transaction codes (two), ledger
// accounts, reason codes. No other configurator is ever registered.
// Configurators of windows still to come join the list with their units.
#include <functional>
#include <vector>

class TKysComboConfigure;

class TCrComboObservers {
public:
    // Each configurator's observer is enabled and listed with the open
    // suite data module's alerter.
    static void RegisterAll();
    // Each is unlisted and disabled, in the same order.
    static void UnregisterAll();
    // The configurators in their order.
    static std::vector<TKysComboConfigure*> Configurators();
    // A unit adds its configurators' accessor at its slot in the order
    // (1 banks ... 16 reason codes; see above).
    static void SetSlot(int slot, std::function<TKysComboConfigure*()> configurator);
};

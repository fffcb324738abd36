/*
 * Keeps a table of functions that yield combo configurators, and starts or stops them as a group.
 * Slots are filled through SetSlot, and the table is read anew at each start or stop.
 */
#include "CrComboObservers.h"

#include <array>

#include "BBComboBBBankAccounts.h"
#include "BBComboBBBanks.h"
#include "KysComboAccounts.h"
#include "KysComboConfigure.h"

namespace {

constexpr int kCrObserverSlots = 16;

std::array<std::function<TKysComboConfigure*()>, kCrObserverSlots>& crObserverSlots()
{
    // Built on first use, so SetSlot can be called before anything else here has run. Indexes 0, 1
    // and 14 are slots 1, 2 and 15.
    static std::array<std::function<TKysComboConfigure*()>, kCrObserverSlots> table = [] {
        std::array<std::function<TKysComboConfigure*()>, kCrObserverSlots> s;
        s[0] = [] { return &BBBanksConfigure(); };
        s[1] = [] { return &BBBankAccountsConfigure(); };
        s[14] = [] { return &KysLedgerAccountConfigure(); };
        return s;
    }();
    return table;
}

}  // namespace

void TCrComboObservers::SetSlot(int slot, std::function<TKysComboConfigure*()> configurator)
{
    // Slot 5 lands at index 4; 0 or 17 is ignored without a message.
    if (slot < 1 || slot > kCrObserverSlots) return;
    crObserverSlots()[static_cast<size_t>(slot - 1)] = std::move(configurator);
}

// Empty slots are skipped, so a position in the result need not match a slot number.
std::vector<TKysComboConfigure*> TCrComboObservers::Configurators()
{
    std::vector<TKysComboConfigure*> out;
    for (const auto& slot : crObserverSlots())
        if (slot) out.push_back(slot());
    return out;
}

void TCrComboObservers::RegisterAll()
{
    for (TKysComboConfigure* configurator : Configurators()) configurator->StartObserving();
}

void TCrComboObservers::UnregisterAll()
{
    for (TKysComboConfigure* configurator : Configurators()) configurator->StopObserving();
}

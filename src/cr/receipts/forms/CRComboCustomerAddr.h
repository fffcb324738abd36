#pragma once
// The addresses of one payer name: the first address line of every active
// payer of that name, keyed by the payer. The receipt's payer block lists
// them once a name was typed, so the clerk picks the address of the right
// payer.
#include <string>
#include <string_view>

#include "KysComboConfigure.h"

class TIncCombo;

class TCrComboConfigureCustomerAddrs : public TKysComboConfigure {
public:
    TCrComboConfigureCustomerAddrs();
    // Drop-down of the addresses of `name` (upper-cased for the search); a
    // typed address that is in no row is kept.
    void SetUpCombo(TIncCombo& combo, std::string_view name);
    // The where text of the addresses of `name`.
    static std::string AddressCondition(std::string_view name);
};

TCrComboConfigureCustomerAddrs& CrCustomerAddrsConfigure();

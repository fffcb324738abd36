/*
 * Hides the two transaction-code combo configurers, the plain one and the search one, behind free
 * functions.
 */
#include "CRTranCodeComboLink.h"

#include "CRComboTranCodes.h"
#include "IncCombo.h"

int32_t CrComboKey(const TIncCombo& combo)
{
    if (!combo.HasSelectedKey()) return 0;
    const std::string key = combo.SelectedKey();
    // The key text "12" gives 12; std::stol throws on a key that does not start with a number.
    return key.empty() ? 0 : static_cast<int32_t>(std::stol(key));
}

void CrTranCodeKeysAndItems(int32_t departmentKey, std::vector<std::string>& keys, std::vector<std::string>& items)
{
    keys.clear();
    items.clear();
    CrTranCodesConfigure().FillKeyAndItemLists(keys, items, departmentKey);
}

void CrSetUpGoToTranCodeCombo(TIncCombo& combo)
{
    CrTranCodesConfigure().ConfigureForDepartment(combo, 0);
}

void CrSetUpSearchTranCodeCombo(TIncCombo& combo, int32_t departmentKey)
{
    CrTranCodesSearchConfigure().ConfigureForDepartment(combo, departmentKey);
}

void CrReloadSearchTranCodeCombo(TIncCombo& combo, int32_t departmentKey)
{
    // Without clearing the cache first, the combo could be refilled with the codes read before the
    // change.
    CrTranCodesSearchConfigure().ClearCodeCache();
    CrTranCodesSearchConfigure().ConfigureForDepartment(combo, departmentKey);
}

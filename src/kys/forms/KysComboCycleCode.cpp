/*
 * Fills cycle combos with either all cycles or the cycles that funds refer to. Both fill functions
 * build two lists in step, so that entry i of the texts belongs to entry i of the keys. SetUpCombo
 * picks one of them by usedOnly_ and hands the pairs to the combo engine.
 */
#include "KysComboCycleCode.h"

#include <algorithm>

#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_StorageLookups.h"

void FillCycleCodeLists(std::vector<std::string>* items, std::vector<std::string>* keys)
{
    if (items) items->clear();
    if (keys) keys->clear();
    TGlAcyCycles& cycles = KYDao::SuiteStorage().LoadAllGlAcyCycles();
    for (int i = 0; i < cycles.Count(); ++i) {
        if (items) items->push_back(cycles.ModelAt(i)->Description());
        if (keys) keys->push_back(cycles.ModelAt(i)->CycleCode());
    }
}

void FillUsedCycleCodeLists(std::vector<std::string>& items, std::vector<std::string>& keys)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TGlAcyCycles& cycles = storage.LoadAllGlAcyCycles();
    TGlChtFunds& funds = storage.LoadAllGlChtFunds();
    items.clear();
    keys.clear();
    for (int f = 0; f < funds.Count(); ++f) {
        const std::string& code = funds.ModelAt(f)->CycleCode();
        // Funds share cycles, so a code already listed is skipped: funds with the codes A, B, A
        // give the keys A, B. The first fund that uses a cycle decides its place.
        if (std::find(keys.begin(), keys.end(), code) != keys.end()) continue;
        std::string description;
        for (int c = 0; c < cycles.Count(); ++c)
            if (cycles.ModelAt(c)->CycleCode() == code) {
                description = cycles.ModelAt(c)->Description();
                break;
            }
        items.push_back(description);
        keys.push_back(code);
    }
}

void TKYSComboConfigureCycleCode::SetUpCombo(TIncCombo& combo)
{
    TIncComboEngine& e = combo.Engine();
    e.DropDownOptions.Titles = false;
    e.DropDownOptions.TitleText = "Cycle";
    e.DropDownOptions.ColWidths = "30";
    e.DropDownOptions.Width = 400;
    std::vector<std::string> items, keys;
    if (usedOnly_)
        FillUsedCycleCodeLists(items, keys);
    else
        FillCycleCodeLists(&items, &keys);
    // Sorting goes off before the items are added, so they stay in the order in which the lists
    // were filled.
    e.SetListSorted(false);
    e.ReplaceItems([&] {
        for (size_t i = 0; i < items.size(); ++i) e.AddItemWithKey(items[i], keys[i]);
    });
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.Style = TComboStyle::csIncSearch;
    e.CanBeBlank = true;
    // With a single used cycle there is nothing to choose, so it is selected at once. The full
    // list is left without a selection even when it has one entry.
    if (usedOnly_ && items.size() == 1) e.SelectItem(0);
}

TKYSComboConfigureCycleCode& KysCycleCodeConfigure()
{
    static TKYSComboConfigureCycleCode object(false);
    return object;
}

TKYSComboConfigureCycleCode& KysUsedCycleCodeConfigure()
{
    static TKYSComboConfigureCycleCode object(true);
    return object;
}

/*
 * Sets up a combo from a fixed list in which each text is also its key, replacing the items before
 * the first is selected.
 */
#include "KysComboStatus.h"

#include "IncCombo.h"

void TKysComboConfigureStatus::LoadStatusItems(std::vector<std::string>& items)
{
    items = {"Active", "Inactive", "All"};
}

void TKysComboConfigureStatus::SetUpCombo(TIncCombo& combo)
{
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    e.AutoDropDown = TAutoDropDown::adChanged;
    std::vector<std::string> items;
    LoadStatusItems(items);
    e.ReplaceItems([&] {
        for (const std::string& item : items) e.AddItemWithKey(item, item);
    });
    e.SelectItem(0);
    // Sorted, the list would read Active, All, Inactive.
    e.SetListSorted(false);
    e.Style = TComboStyle::csIncSearch;
    e.CanBeBlank = false;
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
}

TKysComboConfigureStatus& KysStatusConfigure()
{
    // Created on the first call and shared by all callers after that.
    static TKysComboConfigureStatus object;
    return object;
}

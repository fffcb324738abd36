/*
 * Offers the default-date choices in a combo, showing captions and using the option codes as keys.
 * SetUpCombo gets both lists from FillDefaultDateLists, which other callers can use without a
 * combo.
 */
#include "CRComboDefaultDate.h"

#include "CrTypes.h"
#include "IncCombo.h"

// Either pointer may be null when only one list is wanted. Entry i of both lists belongs to the
// same option.
void FillDefaultDateLists(std::vector<std::string>* items, std::vector<std::string>* keys)
{
    if (items) items->clear();
    if (keys) keys->clear();
    // The options are listed by hand, so a new enum member appears only once it is added here.
    for (TCrDefaultDateOptionEnum member :
         {TCrDefaultDateOptionEnum::ddBlank, TCrDefaultDateOptionEnum::ddLast, TCrDefaultDateOptionEnum::ddToday}) {
        const std::string code = TCrConvertEnum::DefaultDateOptionCode(member);
        if (items) items->push_back(TCrConvertEnum::DefaultDateOptionCaption(code));
        if (keys) keys->push_back(code);
    }
}

void TCrComboConfigureDefaultDate::SetUpCombo(TIncCombo& combo)
{
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.DropDownOptions.Titles = false;
    e.DropDownOptions.TitleText.clear();
    e.DropDownOptions.ColWidths = "30";
    e.DropDownOptions.Width = 200;
    std::vector<std::string> items, keys;
    FillDefaultDateLists(&items, &keys);
    e.ReplaceItems([&] {
        for (size_t i = 0; i < items.size(); ++i) e.AddItemWithKey(items[i], keys[i]);
    });
    // Keeps the order of the list above instead of sorting by caption.
    e.SetListSorted(false);
    e.Style = TComboStyle::csIncSearch;
    // A choice is required; ddBlank has an entry of its own.
    e.CanBeBlank = false;
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
}

TCrComboConfigureDefaultDate& CrDefaultDateConfigure()
{
    static TCrComboConfigureDefaultDate object;
    return object;
}

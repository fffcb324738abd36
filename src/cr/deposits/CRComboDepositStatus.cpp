/*
 * Supplies the deposit statuses to a combo and to a filter list from one builder. Captions and
 * keys travel as two parallel lists, where the same index means the same status.
 */
#include "CRComboDepositStatus.h"

#include "CrTypes.h"
#include "IncCombo.h"

namespace {

// Walks the enum from dsBankCredit to dsVoidedTransmittal, both included, so its values must stay
// contiguous and a status outside these bounds is not listed. "All", when wanted, takes index 0.
void depositStatusLists(std::vector<std::string>& items, std::vector<std::string>& keys, bool withAll)
{
    items.clear();
    keys.clear();
    if (withAll) {
        items.push_back("All");
        keys.push_back("b");
    }
    for (int i = static_cast<int>(TCrDepositStatus::dsBankCredit);
         i <= static_cast<int>(TCrDepositStatus::dsVoidedTransmittal); ++i) {
        const std::string code = TCrConvertEnum::DepositStatusCode(static_cast<TCrDepositStatus>(i));
        items.push_back(TCrConvertEnum::DepositStatusCaption(code));
        keys.push_back(code);
    }
}

}  // namespace

void TCrComboConfigureDepositStatus::SetUpCombo(TIncCombo& combo)
{
    TQorComboConfigure::ApplyToCombo(combo.Engine());
    TIncComboEngine& e = combo.Engine();
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.DropDownOptions.Titles = false;
    e.DropDownOptions.TitleText = "";
    e.DropDownOptions.ColWidths = "30";
    e.DropDownOptions.Width = 200;
    // Unsorted, the list keeps the enum's order with "All" on top, where SelectItem(0) picks it.
    e.SetListSorted(false);
    std::vector<std::string> items, keys;
    depositStatusLists(items, keys, withAll_);
    e.ReplaceItems([&] {
        for (size_t i = 0; i < items.size(); ++i) e.AddItemWithKey(items[i], keys[i]);
    });
    e.SelectItem(0);
    e.CanBeBlank = false;
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
}

void TCrComboConfigureDepositStatus::SetUpFilterList(std::vector<std::string>& itemTexts,
                                                     std::vector<std::string>& itemKeys)
{
    ForgetRecordCount();
    // Passes false whatever withAll_ says, so the filter list has no "All" entry.
    depositStatusLists(itemTexts, itemKeys, false);
}

TCrComboConfigureDepositStatus& CrDepositStatusConfigure()
{
    // Built with "All" on the first call and shared by all callers.
    static TCrComboConfigureDepositStatus object(true);
    return object;
}

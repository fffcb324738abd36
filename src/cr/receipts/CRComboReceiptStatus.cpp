/*
 * Reads the receipt statuses from storage into two parallel lists, captions and keys, and either
 * loads them into a combo or hands them to a list filter. The two flags given to a configurator's
 * constructor decide whether "All" leads a combo's list and whether the voided status appears. The
 * three shared configurators are created on first use and differ only in these flags.
 */
#include "CRComboReceiptStatus.h"

#include <algorithm>
#include <climits>

#include "CRReceiptStatusCodeBusinessRules.h"
#include "CrTypes.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_StorageLookups.h"

// Both lists are emptied first and grow in step, so items[i] and keys[i] describe the same status.
void FillReceiptStatusLists(std::vector<std::string>& items, std::vector<std::string>& keys, bool withAll,
                            bool withVoided)
{
    items.clear();
    keys.clear();
    if (withAll) {
        items.push_back(
            TCrConvertEnum::ReceiptStatusCaption(TCrConvertEnum::ReceiptStatusKey(TCrReceiptStatusEnum::esAll)));
        keys.push_back("0");
    }
    auto reader = KYDao::SuiteStorage().EnumerateCrReceiptStatusCodesFirstPage(INT32_MAX, "", "Status_Code_upper");
    while (reader->NextRow()) {
        const TCustomCrReceiptStatusCode& row = *reader->Current();
        if (!withVoided && TCRReceiptStatusCode::StatusCodeEnumOf(row) == TCrReceiptStatusEnum::esVoided) continue;
        items.push_back(row.StatusCode());
        keys.push_back(std::to_string(row.CrReceiptStatusCodeId()));
    }
}

void TCrComboConfigureReceiptStatus::SetUpCombo(TIncCombo& combo)
{
    TQorComboConfigure::ApplyToCombo(combo.Engine());
    TIncComboEngine& e = combo.Engine();
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.SetListSorted(false);
    e.DropDownOptions.Titles = false;
    e.DropDownOptions.TitleText = "";
    e.DropDownOptions.ColWidths = "30";
    e.DropDownOptions.Width = 200;
    std::vector<std::string> items, keys;
    FillReceiptStatusLists(items, keys, withAll_, withVoided_);
    e.ReplaceItems([&] {
        for (size_t i = 0; i < items.size(); ++i) e.AddItemWithKey(items[i], keys[i]);
    });
    // The position in items is also the combo index, because sorting is off and the items were
    // added in this order. With "All" at 0 and "Open" at 2, item 2 is selected; without "Open" no
    // selection is made here.
    const auto open = std::find(items.begin(), items.end(), "Open");
    if (open != items.end()) e.SelectItem(static_cast<int>(open - items.begin()));
    e.SetListSorted(false);
    e.Style = TComboStyle::csIncSearch;
    e.CanBeBlank = false;
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
}

void TCrComboConfigureReceiptStatus::SetUpFilterList(std::vector<std::string>& itemTexts,
                                                     std::vector<std::string>& itemKeys)
{
    ForgetRecordCount();
    FillReceiptStatusLists(itemTexts, itemKeys, false, withVoided_);
}

TCrComboConfigureReceiptStatus& CrReceiptStatusConfigure()
{
    static TCrComboConfigureReceiptStatus object(true, true);
    return object;
}

TCrComboConfigureReceiptStatus& CrReceiptStatusNoVoidConfigure()
{
    static TCrComboConfigureReceiptStatus object(true, false);
    return object;
}

TCrComboConfigureReceiptStatus& CrReceiptStatusPlainConfigure()
{
    static TCrComboConfigureReceiptStatus object(false, false);
    return object;
}

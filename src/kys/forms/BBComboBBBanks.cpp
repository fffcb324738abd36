/*
 * Loads bank names into combos and grid columns, and holds the setup steps that the bank-account
 * combo shares. A combo is configured in a fixed sequence: common settings, drop-down layout,
 * items, then sorting and style. Grid columns take a plain list of texts instead of keys.
 */
#include "BBComboBBBanks.h"

#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "KysGridComboColumn.h"

// Either output may be null. When both are given they are filled in step, so keys[i] belongs to
// the i-th name added.
void FillBankItems(TIncComboItems* names, std::vector<std::string>* keys, bool useLoaded)
{
    if (keys) keys->clear();
    if (names) {
        names->BeginUpdate();
        names->Clear();
    }
    auto add = [&](const TCustomBbBank& bank) {
        if (names) names->Add(bank.Name());
        if (keys) keys->push_back(std::to_string(bank.BankId()));
    };
    try {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        if (useLoaded) {
            TBbBanks& loaded = storage.BbBanksWorking();
            for (int i = 0; i < loaded.Count(); ++i) add(*loaded.ModelAt(i));
        } else {
            // In SQL a comparison with null is not true, so a bank whose Name is null is left out
            // along with "n/a".
            auto reader =
                storage.EnumerateBbBanksBySql("from bb_banks where Bank_ID > 0 and Name <> 'n/a' order By Name");
            while (reader->NextRow()) add(*reader->Current());
        }
    } catch (...) {
        // The update bracket is closed before the error is passed on, so a failed query does not
        // leave the list in its updating state.
        if (names) names->EndUpdate();
        throw;
    }
    if (names) names->EndUpdate();
}

void BBPickListComboSetUp(TIncCombo& combo, const std::string& titleText, const std::string& colWidths, bool titles)
{
    TIncComboEngine& e = combo.Engine();
    e.DropDownOptions.Titles = titles;
    e.DropDownOptions.TitleText = titleText;
    e.DropDownOptions.ColWidths = colWidths;
    e.DropDownOptions.Width = 400;
    e.AutoDropDown = TAutoDropDown::adChanged;
}

// Called after the items are in place; it turns on sorting and clears the add and validation
// strategies.
void BBPickListComboFinish(TIncCombo& combo)
{
    TIncComboEngine& e = combo.Engine();
    e.SetListSorted(true);
    e.Style = TComboStyle::csIncSearch;
    e.CanBeBlank = true;
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
}

void TPrComboConfigureBanks::SetUpCombo(TIncCombo& combo, bool useLoaded)
{
    ApplyToCombo(combo.Engine());
    BBPickListComboSetUp(combo, "Name", "40", false);
    combo.Engine().ReplaceItems([&] { FillBankItems(&combo.Items(), &combo.Keys(), useLoaded); });
    BBPickListComboFinish(combo);
}

void TPrComboConfigureBanks::SetUpGridColumn(TQorGridView& view, int column, bool useLoaded)
{
    ForgetRecordCount();
    TIncComboItems names;
    FillBankItems(&names, nullptr, useLoaded);
    BBSetUpPickListColumn(view, column, names.Texts());
}

void BBSetUpPickListColumn(TQorGridView& view, int column, const std::vector<std::string>& texts)
{
    // The column gets its own shared list of copied texts, so the caller's vector may be a local
    // that ends with the call.
    auto items = std::make_shared<TKysGridComboItems>();
    for (const std::string& text : texts) items->push_back({text, nullptr});
    TKysGridComboColumn* c = TKysGridComboColumn::Of(view, column);
    c->SetItems(std::move(items));
    c->DropDownListStyle = TKysDropDownListStyle::lsEditFixedList;
}

TPrComboConfigureBanks& BBBanksConfigure()
{
    // The object is created at the first call and shared by all later callers.
    static TPrComboConfigureBanks object;
    return object;
}

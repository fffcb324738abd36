/*
 * Fills and configures the customer category combos and supplies the strategies they use to check
 * or add a typed text. SetUpCombo reads the active categories through FillCustomerCategoryLists,
 * replaces the combo's rows, then attaches or detaches the add and validate strategies according
 * to mayAdd_. A new category goes through CreateRecord, which asks, runs the dialog and puts the
 * result into the combo. The two shared configurators at the end own the strategies, and the
 * combos work with plain pointers to them.
 */
#include "CRComboCustomerCategory.h"

#include <climits>

#include "CRCustomerCategoryAddFrm.h"
#include "CRCustomerCategoryBusinessRules.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "KysComboAccounts.h"
#include "QorDialogs.h"

std::string TCrComboValidateCustomerCategories::ErrorText()
{
    return "The Customer Category you entered is not valid.\r\rPlease enter or select a customer category from the "
           "drop down list.";
}

bool TCrComboValidateCustomerCategories::IsValueCached(TIncComboEngine& combo, const std::string& text)
{
    // The base check goes first because it is enough for a hit; the scan of the working collection
    // compares case-sensitively, so a loaded "Retail" does not match "RETAIL" here.
    if (TQorComboValidate::IsValueCached(combo, text)) return true;
    TCrCustomerCategories& loaded = KYDao::SuiteStorage().CrCustomerCategoriesWorking();
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->CustomerCategory() == text) return true;
    return false;
}

bool TCrComboAddCustomerCategories::CreateRecord(TIncComboEngine& combo, const std::string& text, int& newId)
{
    std::string category = text;
    std::string question = "Add new category \"" + text + "\" ?";
    // The "<Add New>" row arrives as if it had been typed, so its text is dropped and the dialog
    // starts with an empty name.
    if (text == "<Add New>") {
        category.clear();
        question = "Add new category";
    }
    if (ShowMsgDialog(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return false;
    int32_t key = 0;
    if (!ShowNewCategoryForm(category, key)) return false;
    // The row must exist before it can be selected by key; category and key are used as the dialog
    // left them, so the combo shows the name as saved, not as typed.
    combo.AddItemWithKey(category, std::to_string(key));
    combo.AssignText(category);
    combo.SelectByKey(std::to_string(key));
    newId = key;
    return true;
}

bool TCrComboAddCustomerCategories::ExistsInDatabase(TIncComboEngine& combo, const std::string& text)
{
    return TQorComboAdd::ExistsInDatabase(combo, text) || TCrCustomerCategory::FindCategoryByName(text) != nullptr;
}

void FillCustomerCategoryLists(std::vector<std::string>& items, std::vector<std::string>& keys)
{
    items.clear();
    keys.clear();
    // INT32_MAX as the page size makes the first page the whole list. Each row adds to both
    // vectors, so items[i] and keys[i] belong together.
    auto reader = KYDao::SuiteStorage().EnumerateCrCustomerCategoriesFirstPage(
        INT32_MAX, "cr_customer_category_id > 0 and activeYn = 'y'", "customer_category_upper");
    while (reader->NextRow()) {
        items.push_back(reader->Current()->CustomerCategory());
        keys.push_back(std::to_string(reader->Current()->CrCustomerCategoryId()));
    }
}

TCrComboConfigureCustomerCategories::TCrComboConfigureCustomerCategories(bool mayAdd)
    : TKysComboConfigure("cr_customer_categories"),
      mayAdd_(mayAdd),
      validate_(std::make_unique<TCrComboValidateCustomerCategories>()),
      add_(std::make_unique<TCrComboAddCustomerCategories>())
{
    // add_ keeps a plain pointer to validate_. validate_ is declared first in the class, so it is
    // destroyed after add_.
    add_->Validator = validate_.get();
}

TCrComboConfigureCustomerCategories::~TCrComboConfigureCustomerCategories() = default;

void TCrComboConfigureCustomerCategories::SetUpCombo(TIncCombo& combo)
{
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.DropDownOptions.Titles = false;
    e.DropDownOptions.TitleText = "Code";
    e.DropDownOptions.ColWidths = "40";
    e.DropDownOptions.Width = 300;
    std::vector<std::string> items, keys;
    FillCustomerCategoryLists(items, keys);
    e.ReplaceItems([&] {
        // Keys read from the table are above 0, so "-1" cannot collide with a real category.
        if (mayAdd_) e.AddItemWithKey("<Add New>", "-1");
        for (size_t i = 0; i < items.size(); ++i) e.AddItemWithKey(items[i], keys[i]);
    });
    if (mayAdd_) {
        e.Style = TComboStyle::csIncSearchEdit;
        e.AttachComboAdd(add_.get());
        e.AttachComboValidate(validate_.get());
        // A handler the window has already set is kept.
        if (!e.OnNewItem) e.OnNewItem = AcceptNewItem;
    } else {
        e.Style = TComboStyle::csIncSearch;
        // The same combo may have been set up by the adding configurator before, so its strategies
        // are detached explicitly.
        e.AttachComboAdd(nullptr);
        e.AttachComboValidate(nullptr);
        e.AutoSelect = false;
    }
    e.SetListSorted(true);
    e.CanBeBlank = true;
}

void TCrComboConfigureCustomerCategories::SetUpFilterList(std::vector<std::string>& items,
                                                          std::vector<std::string>& keys)
{
    ForgetRecordCount();
    FillCustomerCategoryLists(items, keys);
}

TCrComboConfigureCustomerCategories& CrCustomerCategoriesConfigure()
{
    // A function static lives until the program ends, so the strategy pointers handed to combos
    // stay valid while windows come and go.
    static TCrComboConfigureCustomerCategories object(true);
    return object;
}

TCrComboConfigureCustomerCategories& CrCustomerCategoriesNoAddConfigure()
{
    static TCrComboConfigureCustomerCategories object(false);
    return object;
}

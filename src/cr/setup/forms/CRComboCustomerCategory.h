#pragma once
// The customer category combos: the active categories by text. The
// configurator that may add puts "<Add New>" first and adds a typed text
// as a new category (asking first); the other only picks.
#include <memory>
#include <string>
#include <vector>

#include "KysComboConfigure.h"
#include "QorComboList.h"

class TIncCombo;

class TCrComboValidateCustomerCategories : public TQorComboValidate {
public:
    std::string ErrorText() override;
    // Also a loaded category whose text equals it exactly.
    bool IsValueCached(TIncComboEngine& combo, const std::string& text) override;
};

class TCrComboAddCustomerCategories : public TQorComboAdd {
public:
    // Asks, adds the category and selects it in the combo.
    bool CreateRecord(TIncComboEngine& combo, const std::string& text, int& newId) override;
    bool ExistsInDatabase(TIncComboEngine& combo, const std::string& text) override;
};

// The active categories (key above 0) by upper-case text, with their keys.
void FillCustomerCategoryLists(std::vector<std::string>& items, std::vector<std::string>& keys);

class TCrComboConfigureCustomerCategories : public TKysComboConfigure {
public:
    explicit TCrComboConfigureCustomerCategories(bool mayAdd);
    ~TCrComboConfigureCustomerCategories() override;
    bool MayAdd() const { return mayAdd_; }
    void SetUpCombo(TIncCombo& combo);
    void SetUpFilterList(std::vector<std::string>& items, std::vector<std::string>& keys);

private:
    bool mayAdd_;
    std::unique_ptr<TCrComboValidateCustomerCategories> validate_;
    std::unique_ptr<TCrComboAddCustomerCategories> add_;
};

// The payer window's category combo and the customer report filter; and
// the one that does not add.
TCrComboConfigureCustomerCategories& CrCustomerCategoriesConfigure();
TCrComboConfigureCustomerCategories& CrCustomerCategoriesNoAddConfigure();

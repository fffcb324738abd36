#pragma once
// Customer categories: the business class the storage makes for
// cr_customer_categories rows, the lookup by name, the rules of the
// categories tool window and the add from a payer's category combo.
//
// CUSTOMER_CATEGORY_UPPER follows the category text whenever it is written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "CRCodeTableLists.h"
#include "CrCodeTableRules.h"
#include "KYDao_Models.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}

class TCrCustomerCategory : public TCustomCrCustomerCategory, public IQorExposePK {
public:
    static const ModelClass Class;

    int32_t PrimaryKeyValue() const override { return CrCustomerCategoryId(); }
    bool ActiveYnBool() const;
    void SetActiveYnBool(bool value);

    void SetColText(int column, std::string_view value) override;
    const TPropertyTable& PublishedProperties() const override;

    // The first loaded row with that upper-case text, else the first row read
    // with it; null for a blank text or when none.
    static TCrCustomerCategory* FindCategoryByName(std::string_view text);
};

// Makes the storage create TCrCustomerCategory for cr_customer_categories rows.
void RegisterCrCustomerCategoryClass(KYDao::TStorage& storage);

class TCrCustomerCategoryBusinessRules : public TCrCodeTableRules {
public:
    explicit TCrCustomerCategoryBusinessRules(TCrCustomerCategory& row);
    static std::unique_ptr<TCrCustomerCategoryBusinessRules> CreateOverRow(TCrCustomerCategory& row);
    static std::unique_ptr<TCrCustomerCategoryBusinessRules> CreateWithNewRow();

    TCrCustomerCategory& Category() const { return static_cast<TCrCustomerCategory&>(*Row()); }

    void InitNewItem() override;
    void CheckAll() override;
    void DeleteData() override;

    // Adds an active category with the text outside any bound window and
    // answers its key (the row is written with the storage's next apply);
    // "Customer Category %1 already exists." when the text names one.
    static int32_t AddCategory(std::string_view text);
};

inline constexpr const char* kCrCustomerCategoryBlank =
    "Customer Category may not be left blank.  Please enter a customer category.";

// The editable rules of the row chosen in the list, read from the table.
class TCRListCustomerCategoryFromListViewService : public TCRListFromListViewService {
public:
    explicit TCRListCustomerCategoryFromListViewService(TQORSearch* search, KYDao::TStorage* storage = nullptr);
};

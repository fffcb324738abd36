/*
 * Supplies the business class for customer category rows, the rules that edit one and a direct way
 * to add one. SetColText keeps the upper-case column in step with the text, and FindCategoryByName
 * relies on that column both for loaded rows and in its query. CreateWithNewRow and AddCategory
 * get their rows from the same helper, which needs the class to be registered with the storage
 * first. A new row waits in the working collection until the storage's next apply.
 */
#include "CRCustomerCategoryBusinessRules.h"

#include "CrCodeTableSupport.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Lookups.h"
#include "KYDao_StorageLookups.h"
#include "QorStrUtils.h"
#include "QorText.h"

const ModelClass TCrCustomerCategory::Class{"TCrCustomerCategory", &MakeModel<TCrCustomerCategory>};

namespace {
// Column positions in the category row. AddCategory also uses the text column to look up its
// width, so these must follow the table's column order.
constexpr int kCustCatTextColumn = 1;
constexpr int kCustCatUpperColumn = 2;
constexpr int kCustCatLiteralCut = 255;
}  // namespace

bool TCrCustomerCategory::ActiveYnBool() const
{
    return CrYesNoBool(Activeyn());
}

void TCrCustomerCategory::SetActiveYnBool(bool value)
{
    SetActiveyn(CrYesNoFlag(value));
}

void TCrCustomerCategory::SetColText(int column, std::string_view value)
{
    // The text is stored before its copy is made, since the copy is read back through ColText.
    // Both writes go to the base method, so the override does not call itself.
    TCustomCrCustomerCategory::SetColText(column, value);
    if (column == kCustCatTextColumn)
        TCustomCrCustomerCategory::SetColText(kCustCatUpperColumn, CrUpper(ColText(kCustCatTextColumn)));
}

const TPropertyTable& TCrCustomerCategory::PublishedProperties() const
{
    // One table serves every category: it is built on the first call, and its accessors work on
    // the object passed to them.
    static const TPropertyTable table =
        CrExtendProperties(*this, {CrBoolProp<TCrCustomerCategory>(
                                      "ActiveYnBool", [](const TCrCustomerCategory& c) { return c.ActiveYnBool(); },
                                      [](TCrCustomerCategory& c, bool v) { c.SetActiveYnBool(v); })});
    return table;
}

TCrCustomerCategory* TCrCustomerCategory::FindCategoryByName(std::string_view text)
{
    const std::string upper = CrUpper(text);
    if (qor::TrimmedView(upper).empty()) return nullptr;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrCustomerCategories& loaded = storage.CrCustomerCategoriesWorking();
    // Rows in memory are compared before the table is queried, so a category added by AddCategory
    // is found even before it has been applied.
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->CustomerCategoryUpper() == upper)
            return dynamic_cast<TCrCustomerCategory*>(loaded.ModelAt(i));
    return dynamic_cast<TCrCustomerCategory*>(kydao::FindRow(storage.EnumerateCrCustomerCategoriesFirstPage(
        1, "customer_category_upper = " + kydao::textLiteral(upper, kCustCatLiteralCut), "")));
}

void RegisterCrCustomerCategoryClass(KYDao::TStorage& storage)
{
    storage.SetCrCustomerCategoriesClass(TCrCustomerCategory::Class);
}

TCrCustomerCategoryBusinessRules::TCrCustomerCategoryBusinessRules(TCrCustomerCategory& row) : TCrCodeTableRules(&row)
{
}

std::unique_ptr<TCrCustomerCategoryBusinessRules> TCrCustomerCategoryBusinessRules::CreateOverRow(
    TCrCustomerCategory& row)
{
    return std::make_unique<TCrCustomerCategoryBusinessRules>(row);
}

namespace {
TCrCustomerCategory* custCatNewRow()
{
    // A null here means that the row could not be made as a TCrCustomerCategory, so the caller
    // gets an exception instead of a null reference.
    auto* row = dynamic_cast<TCrCustomerCategory*>(KYDao::SuiteStorage().CrCustomerCategoriesWorking().AddModel());
    if (!row) throw qor::Exception("The customer category class is not registered with the storage.");
    return row;
}
}  // namespace

std::unique_ptr<TCrCustomerCategoryBusinessRules> TCrCustomerCategoryBusinessRules::CreateWithNewRow()
{
    return CreateOverRow(*custCatNewRow());
}

void TCrCustomerCategoryBusinessRules::InitNewItem()
{
    TCrCodeTableRules::InitNewItem();
    // The key comes from the generator now, before any save, so the new category can already be
    // referred to by its key.
    Category().SetCrCustomerCategoryId(KYDao::SuiteStorage().NextGeneratorValue("cr_customer_category_ids", 1));
    Category().SetActiveYnBool(true);
    Announce({"ActiveYnBool"});
}

void TCrCustomerCategoryBusinessRules::CheckAll()
{
    RaiseFailedRules({{!Category().CustomerCategory().empty(), kCrCustomerCategoryBlank}});
}

void TCrCustomerCategoryBusinessRules::DeleteData()
{
    if (!ConfirmDelete()) return;
    // Read while the row is still held; the deletion after ForgetRow works by key alone.
    const int32_t key = Category().CrCustomerCategoryId();
    ForgetRow();
    KYDao::SuiteStorage().CrCustomerCategoriesWorking().DeleteByKey(key);
}

int32_t TCrCustomerCategoryBusinessRules::AddCategory(std::string_view text)
{
    // Checked before a row is added, so a duplicate leaves nothing behind in the working
    // collection. The lookup does not test the active flag, so an inactive category with the same
    // name is refused as well.
    if (TCrCustomerCategory::FindCategoryByName(text))
        throw qor::Exception(FormatWinMessage("Customer Category %1 already exists.", {std::string(text)}));
    // No rules object is made here and InitNewItem does not run, so the key and the active flag
    // are set by hand below. A default added to InitNewItem has to be added here too.
    TCrCustomerCategory* row = custCatNewRow();
    const int32_t key = KYDao::SuiteStorage().NextGeneratorValue("cr_customer_category_ids", 1);
    row->SetCrCustomerCategoryId(key);
    // Cut to the column's declared width: if that were 40, a text of 50 characters would keep its
    // first 40, while a shorter one is kept whole.
    row->SetCustomerCategory(text.substr(0, static_cast<size_t>(row->Info().column(kCustCatTextColumn).width)));
    row->SetActiveYnBool(true);
    return key;
}

TCRListCustomerCategoryFromListViewService::TCRListCustomerCategoryFromListViewService(TQORSearch* search,
                                                                                       KYDao::TStorage* storage)
    : TCRListFromListViewService(
          search, CrCodeTableList(TCRCodeTable::ctCustomerCategories),
          {[](TCustomModel& row) -> std::unique_ptr<TQORCustomBusinessRules> {
               return TCrCustomerCategoryBusinessRules::CreateOverRow(*ModelCast<TCrCustomerCategory>(&row));
           },
           []() -> std::unique_ptr<TQORCustomBusinessRules> {
               return TCrCustomerCategoryBusinessRules::CreateWithNewRow();
           }},
          storage)
{
}

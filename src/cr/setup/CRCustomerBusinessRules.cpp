/*
 * Supplies the business class for customer rows and the rules object that edits one. Writes
 * through SetColText keep the upper-case columns in step, and FindCustomerByName searches on them.
 * The class has to be registered with the storage before rows are made, because the finders and
 * CreateWithNewRow cast the storage's rows to it. The list service at the end is given one factory
 * for an existing row and one for a new row.
 */
#include "CRCustomerBusinessRules.h"

#include "CRListRows.h"
#include "CrCodeTableSupport.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Lookups.h"
#include "KYDao_StorageLookups.h"
#include "QorText.h"

const ModelClass TCRCustomer::Class{"TCRCustomer", &MakeModel<TCRCustomer>};

namespace {

// Source column -> its upper-case copy.
constexpr int kCustomerFirstUpperSource = 1;  // CUSTOMER_NAME .. ZIPCODE
// With the offset of 10, columns 1 to 6 are copied to 11 to 16: a write to column 3 also fills
// column 13. Both blocks must keep the same order.
constexpr int kCustomerLastUpperSource = 6;
constexpr int kCustomerUpperOffset = 10;  // CUSTOMER_NAME_UPPER .. ZIPCODE_UPPER

// Names reach SQL cut to the longest literal the lookups send.
constexpr int kCustomerLiteralCut = 255;

}  // namespace

bool TCRCustomer::ActiveYnBool() const
{
    return CrYesNoBool(Activeyn());
}

void TCRCustomer::SetActiveYnBool(bool value)
{
    SetActiveyn(CrYesNoFlag(value));
}

std::string TCRCustomer::CitySTZipStr() const
{
    return CrCityStateZip(City(), State(), Zipcode());
}

std::string TCRCustomer::MailingAddressLine3() const
{
    return qor::TrimmedView(Address2()).empty() ? CitySTZipStr() : Address2();
}

std::string TCRCustomer::MailingAddressLine4() const
{
    return qor::TrimmedView(Address2()).empty() ? std::string() : CitySTZipStr();
}

void TCRCustomer::SetColText(int column, std::string_view value)
{
    // The base stores the value first, and the copy is made from ColText, so it follows what the
    // column holds after the write.
    TCustomCrCustomer::SetColText(column, value);
    if (column >= kCustomerFirstUpperSource && column <= kCustomerLastUpperSource)
        TCustomCrCustomer::SetColText(column + kCustomerUpperOffset, CrUpper(ColText(column)));
}

const TPropertyTable& TCRCustomer::PublishedProperties() const
{
    using C = TCRCustomer;
    // Built once, by the first object asked, and then shared by all customers. The accessors
    // therefore take the customer as an argument and must not capture this.
    static const TPropertyTable table = CrExtendProperties(
        *this,
        {CrBoolProp<C>(
             "ActiveYnBool", [](const C& c) { return c.ActiveYnBool(); }, [](C& c, bool v) { c.SetActiveYnBool(v); }),
         CrTextProp<C>("CitySTZipStr", [](const C& c) { return c.CitySTZipStr(); }),
         CrTextProp<C>("MailingAddressLine2", [](const C& c) { return c.MailingAddressLine2(); }),
         CrTextProp<C>("MailingAddressLine3", [](const C& c) { return c.MailingAddressLine3(); }),
         CrTextProp<C>("MailingAddressLine4", [](const C& c) { return c.MailingAddressLine4(); })});
    return table;
}

TCRCustomer* TCRCustomer::FindCustomer(int32_t key)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCustomCrCustomer* row = storage.CrCustomersWorking().FindByKey(key);
    if (!row) row = storage.FindCrCustomer(key);
    return dynamic_cast<TCRCustomer*>(row);
}

TCRCustomer* TCRCustomer::FindCustomerByName(std::string_view name)
{
    const std::string upper = CrUpper(name);
    if (qor::TrimmedView(upper).empty()) return nullptr;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrCustomers& loaded = storage.CrCustomersWorking();
    // Loaded rows come first, because a customer added or renamed but not yet applied can be found
    // only here.
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->CustomerNameUpper() == upper) return dynamic_cast<TCRCustomer*>(loaded.ModelAt(i));
    return dynamic_cast<TCRCustomer*>(kydao::FindRow(storage.EnumerateCrCustomersFirstPage(
        1, "Customer_Name_Upper = " + kydao::textLiteral(upper, kCustomerLiteralCut), "")));
}

void RegisterCrCustomerClass(KYDao::TStorage& storage)
{
    storage.SetCrCustomersClass(TCRCustomer::Class);
}

TCRCustomerBusinessRules::TCRCustomerBusinessRules(TCRCustomer& row) : TCrCodeTableRules(&row) {}

std::unique_ptr<TCRCustomerBusinessRules> TCRCustomerBusinessRules::CreateOverRow(TCRCustomer& row)
{
    return std::make_unique<TCRCustomerBusinessRules>(row);
}

std::unique_ptr<TCRCustomerBusinessRules> TCRCustomerBusinessRules::CreateWithNewRow()
{
    // The cast also gives null when the storage made a row of another class, which is the case the
    // exception reports.
    auto* row = dynamic_cast<TCRCustomer*>(KYDao::SuiteStorage().CrCustomersWorking().AddModel());
    if (!row) throw qor::Exception("The customer class is not registered with the storage.");
    return CreateOverRow(*row);
}

void TCRCustomerBusinessRules::InitNewItem()
{
    TCrCodeTableRules::InitNewItem();
    Customer().SetCrCustomerId(KYDao::SuiteStorage().NextGeneratorValue("cr_customers_ids", 1));
    Customer().SetCrCustomerCategoryId(0);
    Customer().SetActiveYnBool(true);
    Announce({"ActiveYnBool", "CrCustomerCategoryID"});
}

void TCRCustomerBusinessRules::CheckAll()
{
    // Each pair holds the condition that must be true and the message to raise when it is not.
    RaiseFailedRules({{!Customer().CustomerName().empty(), kCrCustomerNameBlank}});
}

void TCRCustomerBusinessRules::DeleteData()
{
    if (!ConfirmDelete()) return;
    // The key is copied before ForgetRow, because Customer() goes through Row() and must not be
    // relied on afterwards.
    const int32_t key = Customer().CrCustomerId();
    ForgetRow();
    KYDao::SuiteStorage().CrCustomersWorking().DeleteByKey(key);
}

TCRListCustomerFromListViewService::TCRListCustomerFromListViewService(TQORSearch* search, KYDao::TStorage* storage)
    : TCRListFromListViewService(
          search, CrCodeTableList(TCRCodeTable::ctCustomers),
          {[](TCustomModel& row) -> std::unique_ptr<TQORCustomBusinessRules> {
               return TCRCustomerBusinessRules::CreateOverRow(*ModelCast<TCRCustomer>(&row));
           },
           []() -> std::unique_ptr<TQORCustomBusinessRules> { return TCRCustomerBusinessRules::CreateWithNewRow(); }},
          storage)
{
}

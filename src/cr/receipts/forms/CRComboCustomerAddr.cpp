/*
 * Fills a combo with the first address lines of the active payers who bear one given name.
 * SetUpCombo runs the query for the name it is passed, so it must be called again when the name
 * changes.
 */
#include "CRComboCustomerAddr.h"

#include <climits>

#include "CrCodeTableSupport.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_cr_codes.h"
#include "KysComboAccounts.h"

TCrComboConfigureCustomerAddrs::TCrComboConfigureCustomerAddrs() : TKysComboConfigure("cr_customers") {}

std::string TCrComboConfigureCustomerAddrs::AddressCondition(std::string_view name)
{
    // "+ 0" keeps the server off the key index: with it the test of the key
    // walks every payer, while the name index finds the few of one name.
    return std::string(" cr_customer_id + 0 > 0 ") + " and ActiveYn = " + kydao::textLiteral("y") +
           " and customer_name_upper = " + kydao::textLiteral(CrUpper(name));
}

void TCrComboConfigureCustomerAddrs::SetUpCombo(TIncCombo& combo, std::string_view name)
{
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.DropDownOptions.Titles = false;
    e.DropDownOptions.ColWidths = "30";
    e.DropDownOptions.Width = 275;
    e.AttachComboList(nullptr);
    e.ReplaceItems([&] {
        auto reader = KYDao::SuiteStorage().EnumerateCrCustomersFirstPage(INT32_MAX, AddressCondition(name),
                                                                          "Customer_Name_Upper");
        while (reader->NextRow()) {
            const auto* row = reader->Current();
            // Equal addresses are not merged, since each row stands for a different payer and
            // carries that payer's key.
            e.AddItemWithKey(row->Address1(), std::to_string(row->CrCustomerId()));
        }
    });
    e.Style = TComboStyle::csIncSearchEdit;
    e.CanBeBlank = true;
    // Together with the editable style this lets a typed address stand; a handler set earlier is
    // kept.
    if (!e.OnNewItem) e.OnNewItem = AcceptNewItem;
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
}

TCrComboConfigureCustomerAddrs& CrCustomerAddrsConfigure()
{
    static TCrComboConfigureCustomerAddrs object;
    return object;
}

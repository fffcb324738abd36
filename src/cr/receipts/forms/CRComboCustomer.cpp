/*
 * Fills the customer combos in one of two ways, chosen in SetUpCombo by the record count that
 * RecountRecords stores. A small table is read into the combo at once; for a large one a
 * TCrComboListCustomers is attached, whose LoadRows queries the matches of the typed text. Both
 * ways show active customers in name order, keyed by customer id, and the four configurations are
 * shared objects.
 */
#include "CRComboCustomer.h"

#include <climits>
#include <unordered_set>

#include "CRCustomerBusinessRules.h"
#include "CrCodeTableSupport.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_StorageLookups.h"
#include "KysComboAccounts.h"
#include "KysShortQuery.h"
#include "QorText.h"

namespace {

std::string custActiveTerm()
{
    return " and ActiveYn = " + kydao::textLiteral("y");
}

}  // namespace

void TCrComboListCustomers::LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter)
{
    const std::string typed = CrUpper(filter);
    // Typing "smi" searches the upper-cased name column with a pattern made from "SMI". With
    // nothing typed, the test against the empty string leaves out customers without a name.
    const std::string where = (qor::TrimmedView(typed).empty() ? std::string("Customer_Name_Upper > ''")
                                                               : "Customer_Name_Upper like " + LikePattern(typed, 3)) +
                              custActiveTerm();
    rows.BeginUpdate();
    rows.Clear();
    // Keys and rows are matched by position, so both are emptied together, and a row skipped below
    // must add to neither.
    combo.Keys().clear();
    try {
        auto reader =
            KYDao::SuiteStorage().EnumerateCrCustomersFirstPage(kCrCustomerTypeAheadRows, where, "Customer_Name_Upper");
        std::unordered_set<std::string> names;
        while (reader->NextRow()) {
            const TCustomCrCustomer& row = *reader->Current();
            if (row.CrCustomerId() <= 0) continue;
            // Repeated names are dropped after the query has cut off at its row limit, so the list
            // can be shorter: 100 rows in which four share a name leave 97. The name keeps the key
            // of the first row read.
            if (namesOnly_ && !names.insert(row.CustomerName()).second) continue;
            rows.Add(row.CustomerName());
            combo.Keys().push_back(std::to_string(row.CrCustomerId()));
        }
    } catch (...) {
        // BeginUpdate needs its EndUpdate on the error path as well, or the rows would stay in the
        // update state.
        rows.EndUpdate();
        throw;
    }
    rows.EndUpdate();
}

std::string TCrComboListCustomers::TextOfKey(int key)
{
    const TCRCustomer* row = TCRCustomer::FindCustomer(key);
    return row ? row->CustomerName() : std::string();
}

TCrComboConfigureCustomers::TCrComboConfigureCustomers(bool namesOnly, bool editable)
    : TKysComboConfigure("cr_customers"),
      namesOnly_(namesOnly),
      editable_(editable),
      list_(std::make_unique<TCrComboListCustomers>(namesOnly))
{
}

TCrComboConfigureCustomers::~TCrComboConfigureCustomers() = default;

void TCrComboConfigureCustomers::RecountRecords()
{
    TKysComboConfigure::RecountRecords();
    // Inactive customers count too, though the lists leave them out: 750 customers of whom 700 are
    // active already get the type-ahead list.
    RecordCount = KysCount("Select count(*) from cr_customers where CR_CUSTOMER_ID <> 0 ");
}

void TCrComboConfigureCustomers::SetUpCombo(TIncCombo& combo)
{
    TIncComboEngine& e = combo.Engine();
    // Runs first so that the settings below have the last word.
    ApplyToCombo(e);
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.DropDownOptions.Titles = !namesOnly_;
    e.DropDownOptions.TitleText = namesOnly_ ? "" : "Name;Address";
    e.DropDownOptions.ColWidths = namesOnly_ ? "30" : "30;30";
    e.DropDownOptions.Width = namesOnly_ ? 275 : 400;
    if (RecordCount >= kCrCustomerTypeAheadCount) {
        // The combo gets a plain pointer while this object keeps ownership, so the configuration
        // must outlive the combo's use of it.
        e.AttachComboList(list_.get());
        e.SetListSorted(false);
    } else {
        e.AttachComboList(nullptr);
        e.ReplaceItems([&] {
            auto reader = KYDao::SuiteStorage().EnumerateCrCustomersFirstPage(
                INT32_MAX, " cr_customer_id > 0 " + custActiveTerm(), "Customer_Name_Upper");
            std::unordered_set<std::string> names;
            while (reader->NextRow()) {
                const auto* row = reader->Current();
                if (namesOnly_) {
                    if (names.insert(row->CustomerName()).second)
                        e.AddItemWithKey(row->CustomerName(), std::to_string(row->CrCustomerId()));
                } else {
                    // The semicolon separates the two columns announced by the "Name;Address"
                    // titles.
                    e.AddItemWithKey(row->CustomerName() + ";" + row->Address1(), std::to_string(row->CrCustomerId()));
                }
            }
        });
        e.SetListSorted(true);
        e.Style = editable_ ? TComboStyle::csIncSearchEdit : TComboStyle::csIncSearch;
        e.CanBeBlank = true;
    }
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
    if (editable_) {
        // A handler the form has already set is kept.
        if (!e.OnNewItem) e.OnNewItem = AcceptNewItem;
    } else {
        // Needed for the type-ahead branch, which sets no style of its own.
        e.Style = TComboStyle::csIncSearch;
    }
}

TCrComboConfigureCustomers& CrCustomersConfigure(bool namesOnly, bool editable)
{
    static TCrComboConfigureCustomers objects[2][2] = {{{false, false}, {false, true}}, {{true, false}, {true, true}}};
    // The first index is namesOnly and the second editable, matching the constructor arguments in
    // the table: (true, false) gives objects[1][0].
    return objects[namesOnly ? 1 : 0][editable ? 1 : 0];
}

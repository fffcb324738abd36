/*
 * Serves the list windows of the code tables from one table of descriptions, crCodeTableLists, so
 * that the search and the view services need no code per table. TCRListSearch fetches rows through
 * the functions of its entry, either page by page or all at once. TCRListViewService makes rules
 * over the list row itself. TCRListFromListViewService instead reads the table row behind the list
 * row and makes edit rules over it; for a new record it keeps the rules being edited and copies
 * their key into the page row.
 */
#include "CRCodeTableLists.h"

#include <climits>

#include "CRListRows.h"
#include "KYDao.h"
#include "KYDao_cr_codes.h"
#include "KYDao_cr_deposits.h"
#include "KYDao_cr_trancodes.h"
#include "KYDao_cr_views.h"
#include "QorBusinessRules.h"
#include "QorCustomModels.h"
#include "QorDebug.h"
#include "QorExposePkInterface.h"
#include "QorText.h"

namespace {

// Reads a whole view in one page: the all-rows members.
constexpr int32_t kCrAllRows = 2147483647;

int32_t crCodeTableKey(const TCustomModel& row)
{
    return ListRowKey(row);
}

template <class Row>
std::string crSecondColumn(const TCustomModel& row, const std::string& (Row::*column)() const)
{
    // The cast is unchecked, so Row has to be the class of the rows that the same entry fetches.
    return (static_cast<const Row&>(row).*column)();
}

// The list rules of a member's row class and view.
template <class Rules, class RowClass>
std::unique_ptr<TQORCustomBusinessRules> crListRulesOf(TCustomModel* row)
{
    // Without a row the rules get a new one of RowClass; with a row they work on the one given.
    if (row) return Rules::CreateOverRow(row);
    return Rules::CreateWithNewRow(RowClass::Class);
}

template <class Rules>
std::unique_ptr<TQORCustomBusinessRules> crEmptyListRulesOf()
{
    return Rules::CreateEmpty();
}

// The argument is pasted into the method name: CR_PAGE(Customers) calls
// FetchCrListCustomersFirstPage. The return type is spelled out so that each fetch gives the
// common TCustomModels pointer.
#define CR_PAGE(Xs)                                                                                           \
    [](KYDao::TStorage& s, int32_t count, std::string_view where, std::string_view order) -> TCustomModels* { \
        return s.FetchCrList##Xs##FirstPage(count, where, order);                                             \
    }
#define CR_LAST_PAGE(Xs)                                                                                      \
    [](KYDao::TStorage& s, int32_t count, std::string_view where, std::string_view order) -> TCustomModels* { \
        return s.FetchCrList##Xs##LastPage(count, where, order);                                              \
    }
// Unlike the first and last page, this fetch starts from a key, that of the row at the edge of the
// current page.
#define CR_NEXT_PAGE(Xs)                                                         \
    [](KYDao::TStorage& s, int32_t key, int32_t count, std::string_view pattern, \
       std::string_view order) -> TCustomModels* { return s.FetchCrList##Xs##NextPage(key, count, pattern, order); }
#define CR_PRIOR_PAGE(Xs)                                                        \
    [](KYDao::TStorage& s, int32_t key, int32_t count, std::string_view pattern, \
       std::string_view order) -> TCustomModels* { return s.FetchCrList##Xs##PriorPage(key, count, pattern, order); }
// The name is pasted without "List": CR_BY_KEY(Customers) calls FetchCrCustomersByKey, which is
// how the edit service gets the table row and not the view row.
#define CR_BY_KEY(Xs) [](KYDao::TStorage& s, int32_t key) -> TCustomModels* { return s.FetchCr##Xs##ByKey(key); }
// Gives the text that stands for %s in the two messages of an entry.
#define CR_SECOND(Row, Column) [](const TCustomModel& row) { return crSecondColumn<Row>(row, &Row::Column); }

// Values are matched to fields by position, so a new entry has to keep this order. AllRows entries
// have nullptr for the last, next and prior page; TCRListSearch calls those only for keyset lists,
// so an entry switched to KeysetPages needs all three. In both messages %d comes before %s, the
// order in which RulesForModel passes the values. The order of the entries themselves does not
// matter, as they are found by their Table value.
const TCRCodeTableList crCodeTableLists[] = {
    {TCRCodeTable::ctCustomers, "CR_LIST_CUSTOMERS", TCRListPaging::KeysetPages,
     "Customer with ID of %d, name of %s has been deleted", "More than one Customer with ID of %d, name of %s found.",
     false, CR_PAGE(Customers), CR_LAST_PAGE(Customers), CR_NEXT_PAGE(Customers), CR_PRIOR_PAGE(Customers),
     CR_BY_KEY(Customers), CR_SECOND(TCustomCrListCustomer, CustomerName),
     &crListRulesOf<TCRListCustomerBusinessRules, TCRListCustomer>, &crEmptyListRulesOf<TCRListCustomerBusinessRules>},
    {TCRCodeTable::ctDepartments, "CR_LIST_DEPARTMENTS", TCRListPaging::AllRows,
     "Department with ID of %d, name of %s has been deleted",
     "More than one Department with ID of %d, name of %s found.", true, CR_PAGE(Departments), nullptr, nullptr, nullptr,
     CR_BY_KEY(Departments), CR_SECOND(TCustomCrListDepartment, DeptName),
     &crListRulesOf<TCRListDepartmentBusinessRules, TCRListDepartment>,
     &crEmptyListRulesOf<TCRListDepartmentBusinessRules>},
    {TCRCodeTable::ctPaymentTypes, "CR_LIST_PAYMENT_TYPES", TCRListPaging::AllRows,
     "Payment Type with ID of %d, code of %s has been deleted",
     "More than one Payment Type with ID of %d, code of %s found.", true, CR_PAGE(PaymentTypes), nullptr, nullptr,
     nullptr, CR_BY_KEY(PaymentTypes), CR_SECOND(TCustomCrListPaymentType, PaymentTypeCode),
     &crListRulesOf<TCRListPaymentTypeBusinessRules, TCRListPaymentType>,
     &crEmptyListRulesOf<TCRListPaymentTypeBusinessRules>},
    {TCRCodeTable::ctQuickCodes, "CR_LIST_QUICK_CODES", TCRListPaging::AllRows,
     "Quick Code with ID of %d, description of %s has been deleted",
     "More than one Quick Code with ID of %d, description of %s found.", false, CR_PAGE(QuickCodes), nullptr, nullptr,
     nullptr, CR_BY_KEY(QuickCodes), CR_SECOND(TCustomCrListQuickCode, QuickCodeDescr),
     &crListRulesOf<TCRListQuickCodeBusinessRules, TCRListQuickCode>,
     &crEmptyListRulesOf<TCRListQuickCodeBusinessRules>},
    {TCRCodeTable::ctReportingCats, "CR_LIST_REPORTING_CATS", TCRListPaging::AllRows,
     "Reporting Category with ID of %d, code of %s has been deleted",
     "More than one Reporting Category with ID of %d, code of %s found.", false, CR_PAGE(ReportingCats), nullptr,
     nullptr, nullptr, CR_BY_KEY(ReportingCats), CR_SECOND(TCustomCrListReportingCat, ReportingCatCode),
     &crListRulesOf<TCRListReportingCatBusinessRules, TCRListReportingCat>,
     &crEmptyListRulesOf<TCRListReportingCatBusinessRules>},
    {TCRCodeTable::ctSummaryCodes, "CR_LIST_SUMMARY_CODES", TCRListPaging::AllRows,
     "Summary Code with ID of %d, code of %s has been deleted",
     "More than one Summary Code with ID of %d, code of %s found.", false, CR_PAGE(SummaryCodes), nullptr, nullptr,
     nullptr, CR_BY_KEY(SummaryCodes), CR_SECOND(TCustomCrListSummaryCode, SummaryCode),
     &crListRulesOf<TCRListSummaryCodeBusinessRules, TCRListSummaryCode>,
     &crEmptyListRulesOf<TCRListSummaryCodeBusinessRules>},
    {TCRCodeTable::ctTransactionCodes, "CR_LIST_TRANSACTION_CODES", TCRListPaging::KeysetPages,
     "Transaction Code with ID of %d, code of %s has been deleted",
     "More than one Transaction Code with ID of %d, code of %s found.", false, CR_PAGE(TransactionCodes),
     CR_LAST_PAGE(TransactionCodes), CR_NEXT_PAGE(TransactionCodes), CR_PRIOR_PAGE(TransactionCodes),
     CR_BY_KEY(TransactionCodes), CR_SECOND(TCustomCrListTransactionCode, TransCode),
     &crListRulesOf<TCRListTransactionCodeBusinessRules, TCRListTransactionCode>,
     &crEmptyListRulesOf<TCRListTransactionCodeBusinessRules>},
    {TCRCodeTable::ctReasonCodes, "CR_LIST_REASON_CODES", TCRListPaging::AllRows,
     "Reason Code with ID of %d, name of %s has been deleted",
     "More than one Reason Code with ID of %d, name of %s found.", true, CR_PAGE(ReasonCodes), nullptr, nullptr,
     nullptr, CR_BY_KEY(ReasonCodes), CR_SECOND(TCustomCrListReasonCode, ReasonCodeName),
     &crListRulesOf<TCRListReasonCodeBusinessRules, TCRListReasonCode>,
     &crEmptyListRulesOf<TCRListReasonCodeBusinessRules>},
    {TCRCodeTable::ctCustomerCategories, "CR_LIST_CUSTOMER_CATEGORIES", TCRListPaging::KeysetPages,
     "Customer Category with ID of %d, category of %s has been deleted",
     "More than one Customer Category with ID of %d, category of %s found.", false, CR_PAGE(CustomerCategories),
     CR_LAST_PAGE(CustomerCategories), CR_NEXT_PAGE(CustomerCategories), CR_PRIOR_PAGE(CustomerCategories),
     CR_BY_KEY(CustomerCategories), CR_SECOND(TCustomCrListCustomerCategory, CustomerCategory),
     &crListRulesOf<TCrListCustomerCategoryBusinessRules, TCrListCustomerCategory>,
     &crEmptyListRulesOf<TCrListCustomerCategoryBusinessRules>},
    {TCRCodeTable::ctBanks, "BB_LIST_BANKS", TCRListPaging::AllRows, "Bank with ID of %d, name of %s has been deleted",
     "More than one Bank with ID of %d, name of %s found.", false,
     [](KYDao::TStorage& s, int32_t count, std::string_view where, std::string_view order) -> TCustomModels* {
         // Written out because the macros paste names that begin with FetchCr, while the bank
         // methods begin with FetchBb.
         return s.FetchBbListBanksFirstPage(count, where, order);
     },
     nullptr, nullptr, nullptr,
     [](KYDao::TStorage& s, int32_t key) -> TCustomModels* { return s.FetchBbBanksByKey(key); },
     CR_SECOND(TCustomBbListBank, Name), &crListRulesOf<TBbListBankBusinessRules, TBbListBank>,
     &crEmptyListRulesOf<TBbListBankBusinessRules>},
    // Messages name the deposit by its date.
    {TCRCodeTable::ctDeposits, "CR_LIST_DEPOSITS", TCRListPaging::KeysetPages,
     "TCRDeposit with ID of %d, date of %s has been deleted", "More than one Deposit with ID of %d, date of %s found.",
     false, CR_PAGE(Deposits), CR_LAST_PAGE(Deposits), CR_NEXT_PAGE(Deposits), CR_PRIOR_PAGE(Deposits),
     CR_BY_KEY(Deposits), [](const TCustomModel& row) { return static_cast<const TCRListDeposit&>(row).CrDepositdateStr(); },
     &crListRulesOf<TCRListDepositBusinessRules, TCRListDeposit>, &crEmptyListRulesOf<TCRListDepositBusinessRules>},
};

#undef CR_PAGE
#undef CR_LAST_PAGE
#undef CR_NEXT_PAGE
#undef CR_PRIOR_PAGE
#undef CR_BY_KEY
#undef CR_SECOND

}  // namespace

// The reference points into a static table and stays valid while the program runs. A table without
// an entry throws, so a new TCRCodeTable value needs its entry before it is used.
const TCRCodeTableList& CrCodeTableList(TCRCodeTable table)
{
    for (const TCRCodeTableList& member : crCodeTableLists)
        if (member.Table == table) return member;
    throw qor::EAssertionFailed("Unknown code table");
}

// --- Search -------------------------------------------------------------------------

TCRListSearch::TCRListSearch(const TCRCodeTableList& member, KYDao::TStorage* storage)
    : TKYSSearch(storage), member_(member)
{
}

void TCRListSearch::ApplyFilter(std::string_view filterText, std::string_view sortFields)
{
    // The base runs first in each of these methods; FilterText() and PageClause() are read only
    // after it.
    TKYSSearch::ApplyFilter(filterText, sortFields);
    // A keyset list loads just its first page here, and the page methods below fetch the others.
    if (keyset()) {
        SetPage(member_.FirstPage(Storage(), PageSize(), FilterText(), sortFields));
        return;
    }
    DropLoadedModels();
    // The other lists load every matching row as a single page, which is why the page methods
    // below fetch nothing for them.
    SetPage(member_.FirstPage(Storage(), kCrAllRows, FilterText(), sortFields));
}

void TCRListSearch::FirstPageWhere(std::string_view sortFields)
{
    TKYSSearch::FirstPageWhere(sortFields);
    // An AllRows list already holds its rows from ApplyFilter, so there is nothing to fetch.
    if (keyset()) SetPage(member_.FirstPage(Storage(), PageSize(), FilterText(), sortFields));
}

void TCRListSearch::LastPageWhere(std::string_view sortFields)
{
    TKYSSearch::LastPageWhere(sortFields);
    // The order is turned round so that the first PageSize rows fetched are the last ones of the
    // list.
    if (keyset()) SetPage(member_.LastPage(Storage(), PageSize(), PageClause(), InvertOrderBy(sortFields)));
}

void TCRListSearch::NextPageWhere(const TCustomModel& edge, std::string_view sortProperties,
                                  std::string_view sortFields)
{
    TKYSSearch::NextPageWhere(edge, sortProperties, sortFields);
    // The edge row supplies the key from which the next page goes on.
    if (keyset()) SetPage(member_.NextPage(Storage(), crCodeTableKey(edge), PageSize(), PageClause(), sortFields));
}

void TCRListSearch::NextPageWhereForKey(int32_t keyValue, const QVariant& sortValue, std::string_view sortFields,
                                        std::string_view sortProperties)
{
    TKYSSearch::NextPageWhereForKey(keyValue, sortValue, sortFields, sortProperties);
    // The same fetch as NextPageWhere, for a caller that has the key but no row.
    if (keyset()) SetPage(member_.NextPage(Storage(), keyValue, PageSize(), PageClause(), sortFields));
}

void TCRListSearch::PriorPageWhere(const TCustomModel& edge, std::string_view sortProperties,
                                   std::string_view sortFields)
{
    TKYSSearch::PriorPageWhere(edge, sortProperties, sortFields);
    // Read in reversed order, so that the rows nearest to the edge come first. In a list sorted by
    // key, with edge 50 and three rows a page, that means 49, 48 and 47 and not the first three
    // rows of the list.
    if (keyset())
        SetPage(
            member_.PriorPage(Storage(), crCodeTableKey(edge), PageSize(), PageClause(), InvertOrderBy(sortFields)));
}

void TCRListSearch::KeyedPageWhere(const TCustomModel& model, std::string_view sortProperties,
                                   std::string_view sortFields)
{
    TKYSSearch::KeyedPageWhere(model, sortProperties, sortFields);
    // The page that starts with the model's own row: the rows after the key
    // just before it.
    if (keyset()) {
        // For key 40 the fetch gets 39, so that row 40 itself is part of the page. The smallest
        // int32_t is passed unchanged, because subtracting 1 from it would overflow.
        const int32_t key = crCodeTableKey(model);
        SetPage(member_.NextPage(Storage(), key == INT32_MIN ? key : key - 1, PageSize(), PageClause(), sortFields));
    }
}

// --- View services ------------------------------------------------------------------

TCRListViewService::TCRListViewService(TQORSearch* search, const TCRCodeTableList& member)
    : TKYSViewService(search), member_(member)
{
}

std::unique_ptr<TQORCustomBusinessRules> TCRListViewService::CreateRulesFor(TCustomModel* model)
{
    // A null model is allowed: the entry's function then makes rules with a new row.
    return member_.ListRules(model);
}

// The callback given to the base uses member_ and editRules_, which are built after the base, so
// it must not be called while the base is being constructed. A null model asks for the rules of a
// new record.
TCRListFromListViewService::TCRListFromListViewService(TQORSearch* search, const TCRCodeTableList& member,
                                                       TCRCodeTableEditRules editRules, KYDao::TStorage* storage)
    : TQorViewListViewService(search,
                              [this](TCustomModel* model) { return model ? RulesForModel(model) : newRules(); }),
      member_(member),
      editRules_(std::move(editRules)),
      storage_(storage)
{
}

KYDao::TStorage& TCRListFromListViewService::storage() const
{
    // A null storage stands for the suite's storage, looked up anew at each call.
    return storage_ ? *storage_ : KYDao::SuiteStorage();
}

std::unique_ptr<TQORCustomBusinessRules> TCRListFromListViewService::newRules()
{
    std::unique_ptr<TQORCustomBusinessRules> rules = editRules_.ForNew();
    // Only a note of which rules belong to the new record; the caller owns them. RebuildRules
    // compares this pointer with the current rules, so it has to be cleared before they are
    // destroyed.
    newRules_ = rules.get();
    return rules;
}

namespace {

// The page row of a new record takes the key of the table row being made.
void crTakeNewKey(TCustomModel* pageRow, const TQORCustomBusinessRules& rules)
{
    // Both casts may fail, for a null page row as well; the key is then left as it is. Column 0 of
    // the page row takes the key, so that the row and the record being made can be matched.
    auto* row = dynamic_cast<kydao::TTableModel*>(pageRow);
    const auto* made = dynamic_cast<const IQorExposePK*>(rules.DataObject());
    if (row && made) row->SetColInt(0, made->PrimaryKeyValue());
}

}  // namespace

void TCRListFromListViewService::RebuildRules()
{
    // While a record is being inserted and its rules are still the current ones, they are kept,
    // since a rebuild would replace them and lose what was entered. Only the page row is brought
    // up to date. The position is checked first because ModelAt needs a row that is on the page.
    if (Inserting() && newRules_ && CurrentRules() == newRules_ && Position() >= 0 && Position() < PageCount()) {
        crTakeNewKey(Search()->Page()->ModelAt(Position()), *CurrentRules());
        return;
    }
    // Remembers the state from before the base call, so that RulesForModel still makes rules for a
    // new record if Inserting() changes during the rebuild.
    rebuildInserting_ = Inserting();
    try {
        TQorViewListViewService::RebuildRules();
    } catch (...) {
        // Reset on failure too; otherwise the next row opened would be treated as a new record.
        rebuildInserting_ = false;
        throw;
    }
    rebuildInserting_ = false;
}

void TCRListFromListViewService::DropRules()
{
    // Cleared before the base drops the rules, so that newRules_ is never left pointing at a
    // destroyed object or taken for later rules at the same address.
    newRules_ = nullptr;
    TQorViewListViewService::DropRules();
}

TCustomModel* TCRListFromListViewService::CurrentModel() const
{
    // The row of the rules comes first, because that is the table row being edited; the page row
    // is only a view of it. Without rules, or with rules that have no row, the base decides.
    if (const TQORCustomBusinessRules* rules = CurrentRules())
        if (rules->DataObject()) return rules->DataObject();
    return TQorViewListViewService::CurrentModel();
}

// Chooses the rules for a list row: new rules during an insert, empty or new rules when there is
// no row, and otherwise edit rules over the table row with the same key. If that key does not lead
// to exactly one table row, it throws and no rules are made.
std::unique_ptr<TQORCustomBusinessRules> TCRListFromListViewService::RulesForModel(TCustomModel* row)
{
    if (Inserting() || rebuildInserting_) {
        std::unique_ptr<TQORCustomBusinessRules> rules = newRules();
        // InitNewItem comes before the key is copied, so that the page row gets the key the record
        // has after its set-up.
        rules->InitNewItem();
        if (row) crTakeNewKey(row, *rules);
        return rules;
    }
    // The entry decides what an empty list shows: the list's empty rules or the rules of a new
    // record.
    if (!row) return member_.EmptyRulesWithoutRow ? member_.EmptyListRules() : newRules();
    const int32_t key = crCodeTableKey(*row);
    // The table is read again because the list row may be out of date, for example when the record
    // has been deleted since the page was loaded.
    TCustomModels* found = member_.TableRowsByKey(storage(), key);
    // A null result counts as no row and leads to the "deleted" message.
    const int count = found ? found->Count() : 0;
    if (count == 1) {
        TCustomModel* tableRow = found->ModelAt(0);
        std::unique_ptr<TQORCustomBusinessRules> rules = editRules_.Over(*tableRow);
        // Marked only once the rules over the row exist, so they are made while this mark is not
        // yet set.
        tableRow->MarkReadOnly(true);
        return rules;
    }
    // The text comes from the list row, as there may be no table row to ask. For a department with
    // key 7 named Parks and no table row, the message is "Department with ID of 7, name of Parks
    // has been deleted"; with two or more rows the other text is used.
    const std::string text = qor::formatText(count == 0 ? member_.DeletedText : member_.MoreThanOneText,
                                             {static_cast<long long>(key), member_.SecondColumn(*row)});
    throw EQorViewServiceException(text);
}

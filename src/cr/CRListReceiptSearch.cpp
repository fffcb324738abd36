/*
 * Pages the receipts list by keyset and builds the business rules behind a chosen row. A page move
 * lets the base search build its clause, then fetches the page from the storage and keeps it with
 * SetPage. The move also sets lastMove_ and reversed_, which DisplayModel and DropLookAhead use to
 * find a shown row's place in the page, so both must match the page just fetched. The compound
 * date order takes its own path through the fetches. The from-list service reads the receipt again
 * by its key and hands it out read-only.
 */
#include "CRListReceiptSearch.h"

#include <utility>

#include "CRListReceipts.h"
#include "CRReceiptBusinessRules.h"
#include "KYDao.h"
#include "KYDao_cr_receipts.h"
#include "KYDao_cr_views.h"
#include "QorCustomModels.h"
#include "QorDebug.h"
#include "QorText.h"
#include "QorTransactionDateRule.h"
#include "QorViewService.h"

namespace {

// Compared with the order's text upper-cased but not trimmed, so lower case matches while a
// missing or extra blank makes it an ordinary order.
constexpr std::string_view kReceiptSearchCompoundOrder = "PAYMENT_DATE DESC, RECEIPT_NUM DESC";

// The column property behind a display property of the receipts list.
std::string receiptSearchColumnProperty(std::string_view property)
{
    // The left names are upper case because the lookup upper-cases the asked name first. The
    // clause compares columns, so a status text, for example, gives way to its code.
    static constexpr std::pair<std::string_view, std::string_view> columns[] = {{"PAYMENTDATE", "PaymentDate"},
                                                                                {"RECEIPTNBRSTR", "ReceiptNum"},
                                                                                {"CUSTOMERNAME", "CustomerNameUpper"},
                                                                                {"STATUSSTR", "StatusCode"}};
    const std::string trimmed = qor::Trimmed(property);
    const std::string upper = qor::UpperAscii(trimmed);
    for (const auto& [shown, column] : columns)
        if (upper == shown) return std::string(column);
    return trimmed;
}

int32_t receiptSearchKey(const TCustomModel& model)
{
    return ListRowKey(model);
}

}  // namespace

TCRListReceiptSearch::TCRListReceiptSearch(KYDao::TStorage* storage) : TKYSSearch(storage) {}

bool TCRListReceiptSearch::IsCompoundDateOrder(std::string_view order)
{
    compound_ = qor::UpperAscii(std::string(order)) == kReceiptSearchCompoundOrder;
    return compound_;
}

// Judges the order from its text and not from compound_, so the result does not depend on an
// earlier page move. For the compound order sortProperties is ignored; otherwise each name between
// commas is translated, so "CustomerName, StatusStr" becomes "CustomerNameUpper,StatusCode".
std::string TCRListReceiptSearch::KeysetProperties(std::string_view sortFields, std::string_view sortProperties)
{
    if (qor::UpperAscii(std::string(sortFields)) == kReceiptSearchCompoundOrder) return "PaymentDate,ReceiptNum";
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t comma = sortProperties.find(',', start);
        out += receiptSearchColumnProperty(
            sortProperties.substr(start, comma == std::string_view::npos ? sortProperties.npos : comma - start));
        if (comma == std::string_view::npos) break;
        out += ",";
        start = comma + 1;
    }
    return out;
}

// Looks at the end of the whole order text, so the last field decides: "PAYMENT_DATE DESC,
// RECEIPT_NUM" counts as ascending. The size test keeps the unsigned subtraction from wrapping.
bool TCRListReceiptSearch::descendingKey(std::string_view sortFields) const
{
    const std::string upper = qor::UpperAscii(qor::Trimmed(sortFields));
    return upper.size() >= 5 && upper.compare(upper.size() - 5, 5, " DESC") == 0;
}

// For the compound order after a prior move the base's operators are turned round: a strict ">"
// becomes "<" and the inclusive one "<=", and the reverse. The page methods set lastMove_ after
// their base call, so during that call it still names the move before.
void TCRListReceiptSearch::CompareOperators(TQORSearchDirection direction, bool descending, std::string& inclusive,
                                            std::string& strict)
{
    TKYSSearch::CompareOperators(direction, descending, inclusive, strict);
    if (!compound_ || lastMove_ != mvPrior) return;
    strict = strict == ">" ? "<" : ">";
    inclusive = strict + "=";
}

void TCRListReceiptSearch::ApplyFilter(std::string_view filterText, std::string_view sortFields)
{
    TKYSSearch::ApplyFilter(filterText, sortFields);
    reversed_ = false;
    lastMove_ = mvFirst;
    // The fetch takes FilterText() and not the argument, so the base call has to come first.
    SetPage(Storage().FetchCrListReceiptsFirstPage(PageSize(), FilterText(), sortFields));
}

void TCRListReceiptSearch::FirstPageWhere(std::string_view sortFields)
{
    TKYSSearch::FirstPageWhere(sortFields);
    lastMove_ = mvFirst;
    reversed_ = false;
    SetPage(Storage().FetchCrListReceiptsFirstPage(PageSize(), FilterText(), sortFields));
}

void TCRListReceiptSearch::LastPageWhere(std::string_view sortFields)
{
    TKYSSearch::LastPageWhere(sortFields);
    lastMove_ = mvLast;
    reversed_ = false;
    SetPage(Storage().FetchCrListReceiptsLastPage(PageSize(), PageClause(), InvertOrderBy(sortFields)));
}

void TCRListReceiptSearch::NextPageWhere(const TCustomModel& edge, std::string_view sortProperties,
                                         std::string_view sortFields)
{
    // The order is judged before the clause is built, so that the flag of an
    // earlier order never turns this one's operators.
    const bool compound = IsCompoundDateOrder(sortFields);
    TKYSSearch::NextPageWhere(edge, KeysetProperties(sortFields, sortProperties), sortFields);
    lastMove_ = mvNext;
    // The compound order goes through the prior-page fetch with its order as given, and those rows
    // are shown back to front.
    reversed_ = compound;
    const int32_t key = receiptSearchKey(edge);
    if (compound)
        SetPage(Storage().FetchCrListReceiptsPriorPage(key, PageSize(), PageClause(), sortFields));
    else
        SetPage(Storage().FetchCrListReceiptsNextPage(key, PageSize(), PageClause(), sortFields));
}

void TCRListReceiptSearch::NextPageWhereForKey(int32_t keyValue, const QVariant& sortValue, std::string_view sortFields,
                                               std::string_view sortProperties)
{
    TKYSSearch::NextPageWhereForKey(keyValue, sortValue, sortFields, KeysetProperties(sortFields, sortProperties));
    lastMove_ = mvNext;
    reversed_ = false;
    SetPage(Storage().FetchCrListReceiptsNextPage(keyValue, PageSize(), PageClause(), sortFields));
}

void TCRListReceiptSearch::PriorPageWhere(const TCustomModel& edge, std::string_view sortProperties,
                                          std::string_view sortFields)
{
    const bool compound = IsCompoundDateOrder(sortFields);
    TKYSSearch::PriorPageWhere(edge, KeysetProperties(sortFields, sortProperties), sortFields);
    lastMove_ = mvPrior;
    reversed_ = compound;
    const int32_t key = receiptSearchKey(edge);
    // The compound order's prior page is the inverted order read forward:
    // every item inverted, so that ties on the payment date continue by
    // number and key exactly as the next pages split them.
    if (compound)
        SetPage(Storage().FetchCrListReceiptsNextPage(key, PageSize(), PageClause(), InvertOrderBy(sortFields)));
    else
        SetPage(Storage().FetchCrListReceiptsPriorPage(key, PageSize(), PageClause(), InvertOrderBy(sortFields)));
}

void TCRListReceiptSearch::KeyedPageWhere(const TCustomModel& model, std::string_view sortProperties,
                                          std::string_view sortFields)
{
    const bool compound = IsCompoundDateOrder(sortFields);
    TKYSSearch::KeyedPageWhere(model, KeysetProperties(sortFields, sortProperties), sortFields);
    lastMove_ = mvNext;
    reversed_ = compound;
    // The page that starts with the model's own row: the rows beyond the key
    // next to it, in the key's direction.
    const int32_t key = receiptSearchKey(model);
    const bool descending = descendingKey(sortFields);
    // A descending key of 120 starts from 121 and an ascending one from 119, so that row 120
    // itself falls inside the page. At the limits of int32_t the key stays as it is, since a step
    // past them would overflow.
    const int32_t before = descending ? (key == INT32_MAX ? key : key + 1) : (key == INT32_MIN ? key : key - 1);
    if (compound)
        SetPage(Storage().FetchCrListReceiptsPriorPage(before, PageSize(), PageClause(), sortFields));
    else
        SetPage(Storage().FetchCrListReceiptsNextPage(before, PageSize(), PageClause(), sortFields));
}

bool TCRListReceiptSearch::PriorPageExists(const TCustomModel& firstModel, std::string_view sortProperties,
                                           std::string_view sortFields)
{
    // The window names one shown column; the clause needs one property per
    // order field (two for the compound date order).
    return TKYSSearch::PriorPageExists(firstModel, KeysetProperties(sortFields, sortProperties), sortFields);
}

// Maps a shown row to its place in the page: in a reversed page of four, row 0 is item 3 and row 3
// is item 0. A row outside the page gives null.
TCustomModel* TCRListReceiptSearch::DisplayModel(int row) const
{
    const int count = PageCount();
    if (row < 0 || row >= count) return nullptr;
    return Page()->ModelAt(reversed_ ? count - 1 - row : row);
}

// Removes one row read beyond the page size; true means there was none and nothing was removed. In
// a reversed page of 4 with page size 3, a next move drops shown row 3, which is item 0, and a
// prior move drops shown row 0, which is item 3.
bool TCRListReceiptSearch::DropLookAhead(int pageSize)
{
    const int count = PageCount();
    if (count <= pageSize) return true;
    // First and next pages read away from the top of the list, prior and
    // last pages away from its bottom.
    const bool atDisplayEnd = lastMove_ == mvFirst || lastMove_ == mvNext;
    const int displayRow = atDisplayEnd ? count - 1 : 0;
    Page()->DeleteModel(reversed_ ? count - 1 - displayRow : displayRow);
    return false;
}

// --- View services ----------------------------------------------------------------------

std::unique_ptr<TQORCustomBusinessRules> TCRListReceiptViewService::CreateRulesFor(TCustomModel* model)
{
    if (!model) return TCRListReceiptBusinessRules::CreateEmpty();
    return TCRListReceiptBusinessRules::CreateOverRow(model);
}

// The callback keeps this object's address, so the service must stay in place while the base can
// call it. storage_ is set after the base is built, so the base must not call back from its
// constructor.
TCRListReceiptFromListViewService::TCRListReceiptFromListViewService(TQORSearch* search, KYDao::TStorage* storage)
    : TQorViewListViewService(search, [this](TCustomModel* model) { return RulesForModel(model); }), storage_(storage)
{
}

std::unique_ptr<TQORCustomBusinessRules> TCRListReceiptFromListViewService::RulesForModel(TCustomModel* row)
{
    if (GiveEmptyRules || !row) return TCRListReceiptBusinessRules::CreateEmpty();
    const int32_t key = ListRowKey(*row);
    if (key <= 0) {
        // A row without a key is the page's copy of a new receipt: it gets new
        // receipt rules with their defaults and takes the new receipt's key, so
        // that it is found again after the save.
        std::unique_ptr<TCRReceiptBusinessRules> rules = TCRReceiptBusinessRules::CreateEmpty();
        rules->InitNewItem();
        if (auto* tableRow = dynamic_cast<kydao::TTableModel*>(row))
            tableRow->SetColInt(0, rules->Receipt().CrReceiptId());
        return rules;
    }
    KYDao::TStorage& storage = storage_ ? *storage_ : KYDao::SuiteStorage();
    // The list row serves for its key; the rules get the receipt read afresh, so one deleted since
    // the list was read is noticed here.
    TCrReceipts* found = storage.FetchCrReceiptsByKey(key);
    const int count = found ? found->Count() : 0;
    if (count == 1) {
        if (auto* receipt = dynamic_cast<TCRReceipt*>(found->ModelAt(0))) {
            auto rules = std::make_unique<TCRReceiptBusinessRules>(*receipt);
            receipt->MarkReadOnly(true);
            return rules;
        }
    }
    // The number in the message comes from the list row and stays empty when the row is of another
    // class.
    const auto* listRow = dynamic_cast<const TCustomCrListReceipt*>(row);
    const std::string number = listRow ? std::to_string(listRow->ReceiptNum()) : std::string();
    throw EQorViewServiceException(qor::formatText(count == 0 ? kCrReceiptDeletedText : kCrReceiptTwiceText,
                                                   {static_cast<long long>(key), number}));
}

/*
 * Reads the receipts list page by page and turns a chosen list row into business rules. Each move
 * lets the base class prepare its clause, fetches one page from storage, records the direction of
 * the move and whether the page lies in reverse of display order, and then merges in the receipts
 * that must stay listed. DisplayModel, DropLookAhead and the merge depend on that recorded state,
 * so it has to be set before they run. The in-memory comparison has to order rows as the server
 * does, or merged rows land in the wrong place. The view services at the end build rules over the
 * list row itself or over the receipt read by its key.
 */
#include "CRListReceiptSearch.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "CRListReceipts.h"
#include "CRReceiptBusinessRules.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_TableBase.h"
#include "KYDao_cr_receipts.h"
#include "KYDao_cr_views.h"
#include "QorCustomModels.h"
#include "QorDateTime.h"
#include "QorDebug.h"
#include "QorText.h"
#include "QorTransactionDateRule.h"
#include "QorViewService.h"

namespace {

// Compared with an order that is upper-cased but not trimmed, so the spacing must match too: one
// blank after the comma and none at the ends.
constexpr std::string_view kReceiptSearchCompoundOrder = "PAYMENT_DATE DESC, RECEIPT_NUM DESC";

// The column property behind a display property of the receipts list.
std::string receiptSearchColumnProperty(std::string_view property)
{
    // The left side is upper case because the property is upper-cased before the lookup; a new
    // entry written in mixed case would not be found.
    static constexpr std::pair<std::string_view, std::string_view> columns[] = {{"PAYMENTDATE", "PaymentDate"},
                                                                                {"RECEIPTNBRSTR", "ReceiptNum"},
                                                                                {"CUSTOMERNAME", "CustomerNameUpper"},
                                                                                {"STATUSSTR", "StatusCode"}};
    const std::string trimmed = qor::Trimmed(property);
    const std::string upper = qor::UpperAscii(trimmed);
    for (const auto& [shown, column] : columns)
        if (upper == shown) return std::string(column);
    // A property that is not in the table is taken to name its column already and passes through
    // with only its outer blanks removed.
    return trimmed;
}

int32_t receiptSearchKey(const TCustomModel& model)
{
    return ListRowKey(model);
}

template <class T>
int receiptSearchThreeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Text compares without its trailing blanks, as the server compares it.
std::string_view receiptSearchRightTrimmed(std::string_view text)
{
    // Text made up only of blanks has no last character to keep and becomes empty, so "AB  "
    // equals "AB" and "   " equals "".
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// A list order of the receipts list compared on list rows in memory: its
// columns in turn, then the key in the direction of the order's last item.
class TReceiptSearchOrder {
public:
    // Splits the order at its commas and resolves each item to a column of the view. "PAYMENT_DATE
    // DESC, RECEIPT_NUM DESC" gives two descending items and a descending key; "a.Status_Code"
    // looks up Status_Code and sorts ascending.
    TReceiptSearchOrder(std::string_view order, const kydao::TableInfo& view)
    {
        size_t start = 0;
        for (;;) {
            const size_t comma = order.find(',', start);
            const std::string item =
                qor::Trimmed(order.substr(start, comma == std::string_view::npos ? order.npos : comma - start));
            // An item without a blank has no direction word: find returns npos and the whole item
            // is the name.
            std::string name = item.substr(0, item.find(' '));
            if (const size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
            const std::string upper = qor::UpperAscii(item);
            const bool descending = upper.size() >= 5 && upper.compare(upper.size() - 5, 5, " DESC") == 0;
            const int column = name.empty() ? -1 : view.columnIndexByName(name);
            // A name the view doesn't know, such as an expression, adds no column to compare, but
            // its direction still counts for the key below.
            if (column >= 0) items_.push_back({column, descending});
            // Overwritten on each pass, so the last item decides the key's direction.
            keyDescending_ = descending;
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }

    // Below zero when `a` comes before `b` in the list.
    int Compare(const TCustomModel& a, const TCustomModel& b) const
    {
        // The casts are unchecked: both rows must be table rows with the column layout of the view
        // given to the constructor, because the stored column indexes are used on either of them.
        const auto& ra = static_cast<const kydao::TTableModel&>(a);
        const auto& rb = static_cast<const kydao::TTableModel&>(b);
        for (const Item& item : items_) {
            const int c = compareColumns(ra, rb, item.column);
            if (c != 0) return item.descending ? -c : c;
        }
        // The key breaks ties, so two rows compare as equal only when they have the same key.
        // Without it, receipts with equal sort columns would have no fixed place at a page edge.
        const int c = receiptSearchThreeWay(receiptSearchKey(a), receiptSearchKey(b));
        return keyDescending_ ? -c : c;
    }

    // The row against a value of the order's first column and a key (as a
    // page read from a sort value continues).
    int CompareToValue(const TCustomModel& a, const QVariant& value, int32_t key) const
    {
        // Only the first column can be tested, since a single sort value is known. With a
        // descending first column, a row holding 50 against the value 40 gives c = 1 and returns
        // -1, so it lies before the edge.
        if (!items_.empty()) {
            const int c = compareToValue(static_cast<const kydao::TTableModel&>(a), items_.front().column, value);
            if (c != 0) return items_.front().descending ? -c : c;
        }
        const int c = receiptSearchThreeWay(receiptSearchKey(a), key);
        return keyDescending_ ? -c : c;
    }

private:
    struct Item {
        int column;
        bool descending;
    };

    static int compareColumns(const kydao::TTableModel& a, const kydao::TTableModel& b, int column)
    {
        switch (a.Info().column(column).kind) {
            case kydao::ColKind::Int32:
            case kydao::ColKind::Int64:
            case kydao::ColKind::Int16:
            case kydao::ColKind::Money:
                // Money is compared as integers, so no rounding can make two different amounts
                // equal.
                return receiptSearchThreeWay(a.ColInt64(column), b.ColInt64(column));
            case kydao::ColKind::Date:
            case kydao::ColKind::Float:
                return receiptSearchThreeWay(a.ColFloat(column), b.ColFloat(column));
            case kydao::ColKind::Text:
            case kydao::ColKind::Memo:
                return receiptSearchThreeWay(receiptSearchRightTrimmed(a.ColText(column)),
                                             receiptSearchRightTrimmed(b.ColText(column)));
        }
        return 0;
    }

    static int compareToValue(const kydao::TTableModel& a, int column, const QVariant& value)
    {
        switch (a.Info().column(column).kind) {
            case kydao::ColKind::Int32:
            case kydao::ColKind::Int64:
            case kydao::ColKind::Int16:
                return receiptSearchThreeWay(a.ColInt64(column), static_cast<int64_t>(value.toLongLong()));
            case kydao::ColKind::Money:
                return receiptSearchThreeWay(a.ColMoney(column).toDouble(), value.toDouble());
            case kydao::ColKind::Date: {
                // The edge value may arrive as a date, as a date with time or as a plain day
                // number; each form is brought to a day number first.
                const double day = value.typeId() == QMetaType::QDate
                                       ? qor::DateTime::fromQDate(value.toDate()).days()
                                       : (value.typeId() == QMetaType::QDateTime
                                              ? qor::DateTime::fromQDate(value.toDateTime().date()).days()
                                              : value.toDouble());
                // The time of day is cut off on both sides, so 45000.75 and 45000 count as the
                // same day and the key then decides.
                return receiptSearchThreeWay(std::trunc(a.ColDate(column)), std::trunc(day));
            }
            case kydao::ColKind::Float:
                return receiptSearchThreeWay(a.ColFloat(column), value.toDouble());
            case kydao::ColKind::Text:
            case kydao::ColKind::Memo: {
                // A byte array is taken as it is; other values are converted to Latin-1, so that
                // single bytes are compared with the column's text.
                const std::string text = value.typeId() == QMetaType::QByteArray
                                             ? value.toByteArray().toStdString()
                                             : value.toString().toLatin1().toStdString();
                return receiptSearchThreeWay(receiptSearchRightTrimmed(a.ColText(column)),
                                             receiptSearchRightTrimmed(text));
            }
        }
        return 0;
    }

    std::vector<Item> items_;
    bool keyDescending_ = false;
};

}  // namespace

TCRListReceiptSearch::TCRListReceiptSearch(KYDao::TStorage* storage) : TKYSSearch(storage) {}

// Not a mere question: the answer is also stored in compound_, which CompareOperators reads while
// a clause is built. Asking about another order therefore changes how later clauses are built.
bool TCRListReceiptSearch::IsCompoundDateOrder(std::string_view order)
{
    compound_ = qor::UpperAscii(std::string(order)) == kReceiptSearchCompoundOrder;
    return compound_;
}

// Returns one property for each part of sortProperties, in the same sequence. For example
// "CustomerName,StatusStr" becomes "CustomerNameUpper,StatusCode". The compound order ignores
// sortProperties, and compound_ is left alone.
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

// Looks at the end of the whole order, so its last item decides: "A desc, B" gives false and "A, B
// desc" gives true.
bool TCRListReceiptSearch::descendingKey(std::string_view sortFields) const
{
    const std::string upper = qor::UpperAscii(qor::Trimmed(sortFields));
    return upper.size() >= 5 && upper.compare(upper.size() - 5, 5, " DESC") == 0;
}

void TCRListReceiptSearch::CompareOperators(TQORSearchDirection direction, bool descending, std::string& inclusive,
                                            std::string& strict)
{
    TKYSSearch::CompareOperators(direction, descending, inclusive, strict);
    // The base class's operators stand unless the compound flag is set and the last recorded move
    // was a prior one. In that case ">" and ">=" become "<" and "<=", and the reverse.
    if (!compound_ || lastMove_ != mvPrior) return;
    strict = strict == ">" ? "<" : ">";
    inclusive = strict + "=";
}

// Works from the filter text and not from a page clause, because a first page has no edge to start
// behind. For the same reason the merge gets an empty edge and lets any always-shown receipt
// compete for a place.
void TCRListReceiptSearch::showFirstPage(std::string_view sortFields)
{
    lastMove_ = mvFirst;
    reversed_ = false;
    SetPage(Storage().FetchCrListReceiptsFirstPage(PageSize(), FilterText(), sortFields));
    mergeAlwaysShown(sortFields, false, {});
}

void TCRListReceiptSearch::ApplyFilter(std::string_view filterText, std::string_view sortFields)
{
    // The base class goes first: the filter text isn't passed on, and showFirstPage takes it from
    // FilterText() after this call.
    TKYSSearch::ApplyFilter(filterText, sortFields);
    showFirstPage(sortFields);
}

void TCRListReceiptSearch::FirstPageWhere(std::string_view sortFields)
{
    TKYSSearch::FirstPageWhere(sortFields);
    showFirstPage(sortFields);
}

void TCRListReceiptSearch::LastPageWhere(std::string_view sortFields)
{
    TKYSSearch::LastPageWhere(sortFields);
    lastMove_ = mvLast;
    reversed_ = false;
    // Storage is given the inverted order, while the merge below gets the display order, because
    // it compares rows as the list shows them.
    SetPage(Storage().FetchCrListReceiptsLastPage(PageSize(), PageClause(), InvertOrderBy(sortFields)));
    mergeAlwaysShown(sortFields, true, {});
}

void TCRListReceiptSearch::NextPageWhere(const TCustomModel& edge, std::string_view sortProperties,
                                         std::string_view sortFields)
{
    // The order is judged before the clause is built, so that the flag of an
    // earlier order never turns this one's operators.
    const bool compound = IsCompoundDateOrder(sortFields);
    // The base class builds the clause that PageClause() returns below, so it has to run before
    // the fetch.
    TKYSSearch::NextPageWhere(edge, KeysetProperties(sortFields, sortProperties), sortFields);
    lastMove_ = mvNext;
    reversed_ = compound;
    const int32_t key = receiptSearchKey(edge);
    if (compound)
        SetPage(Storage().FetchCrListReceiptsPriorPage(key, PageSize(), PageClause(), sortFields));
    else
        SetPage(Storage().FetchCrListReceiptsNextPage(key, PageSize(), PageClause(), sortFields));
    // An edge that isn't inclusive keeps the edge row itself out of the merge; it already stands
    // on the page the move came from.
    PageEdge from;
    from.model = &edge;
    mergeAlwaysShown(sortFields, false, from);
}

void TCRListReceiptSearch::NextPageWhereForKey(int32_t keyValue, const QVariant& sortValue, std::string_view sortFields,
                                               std::string_view sortProperties)
{
    // There is no edge row here, only a sort value and a key, so the merge below judges the
    // always-shown receipts by the order's first column and then by the key.
    TKYSSearch::NextPageWhereForKey(keyValue, sortValue, sortFields, KeysetProperties(sortFields, sortProperties));
    lastMove_ = mvNext;
    reversed_ = false;
    SetPage(Storage().FetchCrListReceiptsNextPage(keyValue, PageSize(), PageClause(), sortFields));
    PageEdge from;
    from.byValue = true;
    from.value = sortValue;
    from.key = keyValue;
    mergeAlwaysShown(sortFields, false, from);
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
    PageEdge from;
    from.model = &edge;
    // True means the page grows towards the top of the list, so the merge accepts rows before the
    // edge and keeps those nearest to it.
    mergeAlwaysShown(sortFields, true, from);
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
    // Steps one key back so that the model's own row is the first one beyond it: key 500 gives 501
    // when keys descend and 499 when they ascend. At either end of the integer range the key stays
    // as it is, because the step would overflow.
    const int32_t before = descending ? (key == INT32_MAX ? key : key + 1) : (key == INT32_MIN ? key : key - 1);
    if (compound)
        SetPage(Storage().FetchCrListReceiptsPriorPage(before, PageSize(), PageClause(), sortFields));
    else
        SetPage(Storage().FetchCrListReceiptsNextPage(before, PageSize(), PageClause(), sortFields));
    PageEdge from;
    from.model = &model;
    // The model's own row belongs to this page, so an always-shown receipt that compares equal to
    // the edge may be merged in.
    from.inclusive = true;
    mergeAlwaysShown(sortFields, false, from);
}

bool TCRListReceiptSearch::PriorPageExists(const TCustomModel& firstModel, std::string_view sortProperties,
                                           std::string_view sortFields)
{
    // The window names one shown column; the clause needs one property per
    // order field (two for the compound date order).
    return TKYSSearch::PriorPageExists(firstModel, KeysetProperties(sortFields, sortProperties), sortFields);
}

TCustomModel* TCRListReceiptSearch::DisplayModel(int row) const
{
    const int count = PageCount();
    if (row < 0 || row >= count) return nullptr;
    // On a reversed page of three rows, display row 0 is model 2 and display row 2 is model 0.
    return Page()->ModelAt(reversed_ ? count - 1 - row : row);
}

bool TCRListReceiptSearch::DropLookAhead(int pageSize)
{
    // With a page size of 20 and 21 rows read by a next move, display row 20 goes, which is model
    // 0 on a reversed page. After a prior move display row 0 goes instead. At most one row is
    // dropped per call.
    const int count = PageCount();
    if (count <= pageSize) return true;
    // First and next pages read away from the top of the list, prior and
    // last pages away from its bottom.
    const bool atDisplayEnd = lastMove_ == mvFirst || lastMove_ == mvNext;
    const int displayRow = atDisplayEnd ? count - 1 : 0;
    Page()->DeleteModel(reversed_ ? count - 1 - displayRow : displayRow);
    return false;
}

// Keys of zero or below are left out, and the first occurrence of a repeated key keeps its place.
// The page already loaded doesn't change; the new set takes effect with the next move.
void TCRListReceiptSearch::SetAlwaysShown(std::vector<int32_t> ids)
{
    alwaysShown_.clear();
    for (const int32_t id : ids)
        if (id > 0 && std::find(alwaysShown_.begin(), alwaysShown_.end(), id) == alwaysShown_.end())
            alwaysShown_.push_back(id);
}

// Works in display order throughout: gathers the page's rows and the fitting always-shown ones,
// sorts them, cuts to the page size, turns the result back if the page is reversed, and then edits
// the page to match. It relies on lastMove_'s companion reversed_ being set and on the page being
// loaded already.
void TCRListReceiptSearch::mergeAlwaysShown(std::string_view displayOrder, bool towardTop, const PageEdge& edge)
{
    // The cast gives null when there is no page or when it is of another class; the page is then
    // left as it was read.
    auto* page = dynamic_cast<kydao::TTableModels*>(Page());
    if (alwaysShown_.empty() || !page) return;
    std::string ids;
    for (const int32_t id : alwaysShown_) ids += (ids.empty() ? "" : ",") + kydao::integerLiteral(id);
    KYDao::TStorage& storage = Storage();
    // Read by the primary key: a handful of rows, whatever the list holds. The order is an
    // expression so that the server looks the keys up and sorts the few rows, rather than walking
    // the whole primary key in order to find them; the merge below sorts them anyway.
    TCrListReceipts* shown =
        storage.FetchCrListReceiptsFirstPage(INT32_MAX, "cr_receipt_id in (" + ids + ")", "cr_receipt_id + 0");
    // Gives the fetched rows back on each way out, the early returns included. The merged list
    // points into these rows, so they must live until their values have been copied into the page
    // at the end.
    struct Release {
        KYDao::TStorage& storage;
        TCrListReceipts* rows;
        ~Release()
        {
            if (rows) storage.ReleaseHeapObject(rows);
        }
    } release{storage, shown};
    if (!shown || shown->Count() == 0) return;

    // The column layout comes from the first fetched row, which is why the empty result is ruled
    // out above.
    const TReceiptSearchOrder order(displayOrder, shown->ModelAt(0)->Info());
    const int count = page->Count();
    std::vector<TCustomModel*> merged;
    std::set<int32_t> listed;
    for (int i = 0; i < count; ++i) {
        TCustomModel* row = page->ModelAt(reversed_ ? count - 1 - i : i);
        merged.push_back(row);
        listed.insert(receiptSearchKey(*row));
    }
    bool added = false;
    for (int i = 0; i < shown->Count(); ++i) {
        TCustomModel* row = shown->ModelAt(i);
        const int32_t key = receiptSearchKey(*row);
        // The filter has already put this receipt on the page, and it must not appear twice.
        if (listed.count(key)) continue;
        if (edge.model || edge.byValue) {
            const int c =
                edge.byValue ? order.CompareToValue(*row, edge.value, edge.key) : order.Compare(*row, *edge.model);
            // How far beyond the edge in the move's direction.
            const int beyond = towardTop ? -c : c;
            if (beyond < 0 || (beyond == 0 && !edge.inclusive)) continue;
        }
        merged.push_back(row);
        listed.insert(key);
        added = true;
    }
    // With nothing to add, the page stays exactly as the server ordered it.
    if (!added) return;
    std::stable_sort(merged.begin(), merged.end(),
                     [&order](const TCustomModel* a, const TCustomModel* b) { return order.Compare(*a, *b) < 0; });
    // The page keeps the rows nearest its edge.
    const size_t limit = PageSize() < 0 ? merged.size() : std::min(merged.size(), static_cast<size_t>(PageSize()));
    if (towardTop)
        merged.erase(merged.begin(), merged.end() - static_cast<std::ptrdiff_t>(limit));
    else
        merged.resize(limit);
    // Back to the sequence in which the page is stored, because DisplayModel will reverse it
    // again.
    if (reversed_) std::reverse(merged.begin(), merged.end());

    // Rows pushed off the page are deleted from the back, so the indexes still to be visited don't
    // shift.
    const std::set<const TCustomModel*> kept(merged.begin(), merged.end());
    for (int i = page->Count() - 1; i >= 0; --i)
        if (!kept.count(page->ModelAt(i))) page->DeleteModel(i);
    // The remaining page rows must stand in the same relative order as in merged, or a row would
    // be copied in again. With page A, C and merged A, B, C: A matches, a copy of B is inserted at
    // 1, and C then matches at 2.
    for (size_t i = 0; i < merged.size(); ++i) {
        const int at = static_cast<int>(i);
        if (at < page->Count() && page->ModelAt(at) == merged[i]) continue;
        page->InsertModel(at)->CopyValues(*merged[i]);
    }
}

// --- View services ----------------------------------------------------------------------

std::unique_ptr<TQORCustomBusinessRules> TCRListReceiptViewService::CreateRulesFor(TCustomModel* model)
{
    // Without a model the rules get a new row of their own; with one they stand over the caller's
    // row.
    if (!model) return TCRListReceiptBusinessRules::CreateEmptyRow();
    return TCRListReceiptBusinessRules::CreateOverRow(model);
}

// The callback holds a pointer to this object, so it may only be called while the object lives.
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
        // Column 0 takes the new receipt's key, so the page row has a key from here on and no
        // longer comes through this branch.
        if (auto* tableRow = dynamic_cast<kydao::TTableModel*>(row))
            tableRow->SetColInt(0, rules->Receipt().CrReceiptId());
        return rules;
    }
    // A null storage means the suite's own, looked up at each call and not when the service is
    // built.
    KYDao::TStorage& storage = storage_ ? *storage_ : KYDao::SuiteStorage();
    TCrReceipts* found = storage.FetchCrReceiptsByKey(key);
    const int count = found ? found->Count() : 0;
    if (count == 1) {
        if (auto* receipt = dynamic_cast<TCRReceipt*>(found->ModelAt(0))) {
            auto rules = std::make_unique<TCRReceiptBusinessRules>(*receipt);
            receipt->MarkReadOnly(true);
            return rules;
        }
    }
    const auto* listRow = dynamic_cast<const TCustomCrListReceipt*>(row);
    const std::string number = listRow ? std::to_string(listRow->ReceiptNum()) : std::string();
    // The list row supplies the receipt number for the message, since no single receipt was found
    // to ask; a row of another class leaves it empty.
    throw EQorViewServiceException(qor::formatText(count == 0 ? kCrReceiptDeletedText : kCrReceiptTwiceText,
                                                   {static_cast<long long>(key), number}));
}

#pragma once
// The receipts list search and the two view services of the receipts list.
//
// Pages of CR_LIST_RECEIPTS are read by key set in the list's order. The
// receipts window's own order, "Payment_Date desc, Receipt_Num desc", is a
// compound order: its next pages are read with the storage's prior-page
// reader and its prior pages in the inverted order with the next-page
// reader, so both come back in the reverse of display order
// (PageLoadedReversed), and the window fills its list from the bottom up.
// Within one payment date a page ends and the next begins on (receipt
// number, key), the same way in both directions, so no receipt is lost or
// shown twice, also where numbers and keys run in opposite orders.
//
// The list's display columns are sorted through the columns they show: a
// sort property that holds the display text (the payer's name, the number as
// text, the status text) is read from the row's column of the order
// (CustomerNameUpper, ReceiptNum, StatusCode), so the boundary value
// compares like the column it bounds.
//
// Each move reads one page of the search's page size; a window that asks for
// one look-ahead row drops it with DropLookAhead.
//
// Receipts the window must keep listing whatever the filter says (those it
// saved in this session) are set with SetAlwaysShown. Each move reads them by
// key beside the page and merges them into it in list order: the page holds
// the first rows beyond its edge of the filter's rows and those receipts
// together, each receipt once. The page statement itself stays one bounded
// walk of a list index (an OR of keys around the filter would leave the
// server no range to walk).
#include <QVariant>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KYSSearch.h"
#include "KYSViewService.h"
#include "QorViewBusinessRollupFrm.h"

class TCRListReceiptSearch : public TKYSSearch {
public:
    enum TMove : uint8_t { mvFirst = 0, mvPrior = 1, mvNext = 2, mvLast = 3 };

    explicit TCRListReceiptSearch(KYDao::TStorage* storage = nullptr);

    void ApplyFilter(std::string_view filterText, std::string_view sortFields) override;
    void FirstPageWhere(std::string_view sortFields) override;
    void LastPageWhere(std::string_view sortFields) override;
    void NextPageWhere(const TCustomModel& edge, std::string_view sortProperties, std::string_view sortFields) override;
    void NextPageWhereForKey(int32_t keyValue, const QVariant& sortValue, std::string_view sortFields,
                             std::string_view sortProperties) override;
    void PriorPageWhere(const TCustomModel& edge, std::string_view sortProperties,
                        std::string_view sortFields) override;
    void KeyedPageWhere(const TCustomModel& model, std::string_view sortProperties,
                        std::string_view sortFields) override;
    bool PriorPageExists(const TCustomModel& firstModel, std::string_view sortProperties,
                         std::string_view sortFields) override;
    // The suite's operators, turned once more after a prior move in the
    // compound order.
    void CompareOperators(TQORSearchDirection direction, bool descending, std::string& inclusive,
                          std::string& strict) override;

    // True exactly for "PAYMENT_DATE DESC, RECEIPT_NUM DESC" (any case); kept
    // as the compound-order flag.
    bool IsCompoundDateOrder(std::string_view order);
    bool CompoundOrder() const { return compound_; }
    TMove LastMove() const { return lastMove_; }
    bool PageLoadedReversed() const { return reversed_; }

    // The page model shown at display row `row` (the page may be reversed).
    TCustomModel* DisplayModel(int row) const;
    // After a move read with one row more than `pageSize`: the row beyond the
    // page (the farthest from where the move started) is dropped; true when
    // there was none, so the list ends with this page in the move's direction.
    bool DropLookAhead(int pageSize);

    // The sort properties the keyset clause reads for a list order.
    static std::string KeysetProperties(std::string_view sortFields, std::string_view sortProperties);

    // Receipt keys listed on the pages whatever the filter says (repeats
    // are kept once); empty for none.
    void SetAlwaysShown(std::vector<int32_t> ids);
    const std::vector<int32_t>& AlwaysShown() const { return alwaysShown_; }

private:
    // Where a move starts: nowhere (first and last pages), after a row
    // (inclusive for a keyed page), or after a value of the order's first
    // column and a key.
    struct PageEdge {
        const TCustomModel* model = nullptr;
        bool inclusive = false;
        bool byValue = false;
        QVariant value;
        int32_t key = 0;
    };
    bool descendingKey(std::string_view sortFields) const;
    // The always-shown receipts that belong to the page just read, merged
    // into it: the page read in `displayOrder` from `edge` towards the top
    // of the list (last and prior pages) or towards its bottom.
    void mergeAlwaysShown(std::string_view displayOrder, bool towardTop, const PageEdge& edge);
    // Reads the first page of the filter in `sortFields` order.
    void showFirstPage(std::string_view sortFields);

    std::vector<int32_t> alwaysShown_;

    TMove lastMove_ = mvFirst;
    bool reversed_ = false;
    bool compound_ = false;
};

// Wraps each receipts list row in its list rules; a new record's rules stand
// over a new row of the list's class.
class TCRListReceiptViewService : public TKYSViewService {
public:
    using TKYSViewService::TKYSViewService;
    std::unique_ptr<TQORCustomBusinessRules> CreateRulesFor(TCustomModel* model) override;
};

inline constexpr const char* kCrReceiptDeletedText = "Receipt with ID of %d, number of %s has been deleted";
inline constexpr const char* kCrReceiptTwiceText = "More than one Receipt with ID of %d, number of %s found.";

// The receipt rules of the chosen list row, over the receipt read by key
// (marked read-only until the window edits it).
class TCRListReceiptFromListViewService : public TQorViewListViewService {
public:
    explicit TCRListReceiptFromListViewService(TQORSearch* search, KYDao::TStorage* storage = nullptr);

    // Rules without a receipt while set (or without a row).
    bool GiveEmptyRules = false;
    // EQorViewServiceException when the receipt is gone or found twice.
    std::unique_ptr<TQORCustomBusinessRules> RulesForModel(TCustomModel* row);

private:
    KYDao::TStorage* storage_;
};

#pragma once
// The suite's keyset search, the base of every list search of the suite (the
// code-table lists, banks, deposits, receipts). On top of the framework's
// search it keeps the filter split into an optional from part and its where
// part, and builds the one-column keyset clause of a page from the sort
// column and the boundary row's value.
//
// A clause holds one "%s" where the storage's next- and prior-page readers
// put the key condition of the boundary row (rows equal on the sort column
// continue by key); every other percent sign is doubled so that it survives
// that formatting. Values are written as SQL literals (quotes doubled), so a
// sort value never changes what the statement does.
//
// A sort of several columns keeps the framework's clause over every column:
// continuing by the first column and the key alone would lose or repeat rows
// that share the first column's value.
#include <QVariant>
#include <string>
#include <string_view>

#include "QORSearch.h"

namespace KYDao {
class TStorage;
}

class TKYSSearch : public TQORSearch {
public:
    // The storage whose loaded models DropLoadedModels releases (the suite
    // storage when none is given).
    explicit TKYSSearch(KYDao::TStorage* storage = nullptr);

    // Keyset clause of the page after (Forward) or before (Backward) the
    // model, by the property holding the order's first column. A property
    // the model does not publish is a programming error.
    virtual void WhereForModel(TQORSearchDirection direction, const TCustomModel& model, std::string& clause,
                               std::string_view order, std::string_view propertyName);
    // Keyset clause from a sort value (integers, floats, dates or text).
    virtual void BuildKeysetWhere(TQORSearchDirection direction, std::string& clause, std::string_view order,
                                  std::string_view propertyName, const QVariant& value);
    // Called with the sort value before a clause is built; nothing here.
    virtual void NoteSortKey(std::string_view /*propertyName*/, const QVariant& /*value*/) {}
    // Forward gives ">" and ">=", backward "<" and "<="; descending swaps them.
    virtual void CompareOperators(TQORSearchDirection direction, bool descending, std::string& inclusive,
                                  std::string& strict);
    // From part: the filter up to "where " (empty without "from "); where
    // part: the condition after it ("1=1" for a from without where).
    virtual void SplitFromAndWhere();

    void ApplyFilter(std::string_view filterText, std::string_view sortFields) override;
    void FirstPageWhere(std::string_view sortFields) override;
    void LastPageWhere(std::string_view sortFields) override;
    void ComputeKeysetWhere(TQORSearchDirection direction, const TCustomModel& edge, std::string& clause,
                            std::string_view sortFields, std::string_view sortProperties) override;
    void ComputeValueWhere(TQORSearchDirection direction, int32_t keyValue, std::string& clause,
                           std::string_view sortFields, std::string_view sortProperties,
                           const QVariant& sortValue) override;

    static std::string DoublePercents(std::string_view text);

    // When set, DropLoadedModels releases the page read before from the
    // storage's model heap.
    bool DropsLoadedModels() const { return dropLoadedModels_; }
    void SetDropsLoadedModels(bool value) { dropLoadedModels_ = value; }
    void DropLoadedModels();

    const std::string& FromPart() const { return fromPart_; }
    const std::string& WherePart() const { return wherePart_; }
    KYDao::TStorage& Storage() const;

private:
    KYDao::TStorage* storage_;
    bool dropLoadedModels_ = false;
    std::string fromPart_;
    std::string wherePart_;
};

#pragma once
// Keyset paging of one list: the filter, extra conditions, page size, the
// condition of the page last asked for and the page of models itself.
//
// A list never loads a whole view. It shows one page at a time and moves
// between pages by conditions built from the sort columns of the row at the
// edge of the page on screen. The clause texts here are the contract with the
// list-view readers (KYDao_Lookups.h): a next or prior page clause holds one
// "%s" where the reader puts the key condition of the edge row (rows equal on
// every sort column continue by key), and every other percent sign doubled.
//
// Sort description: a sort-field text and a property text, comma-separated
// lists of the same length. A field is a column name, optionally followed by
// a blank and DESC (any case); the property at the same position is the
// published model property holding that column's value.
//
// Values reach a clause only through the SQL literal writers (dates
// 'YYYY-MM-DD', '.' as decimal point, apostrophes doubled) and column names
// the program knows; filters and additions are built by the windows the same
// way, never from a user's raw text.
//
// Concrete searches (one per list view) override the page operations: they
// call the inherited one, read at most PageSize rows under PageClause through
// the storage's reader and hand the collection, in display order, to SetPage.
#include <QVariant>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "QorCustomModels.h"
#include "QorExceptions.h"

enum class TQORSearchDirection { Forward, Backward };

class TQORSearch {
public:
    TQORSearch();
    virtual ~TQORSearch();
    TQORSearch(const TQORSearch&) = delete;
    TQORSearch& operator=(const TQORSearch&) = delete;

    // The keyset clause beyond (or before) the edge model, not inclusive.
    virtual void ComputeKeysetWhere(TQORSearchDirection direction, const TCustomModel& edge, std::string& clause,
                                    std::string_view sortFields, std::string_view sortProperties);
    // The one-column clause of a sort value (integers, floats, dates or text).
    virtual void ComputeValueWhere(TQORSearchDirection direction, int32_t keyValue, std::string& clause,
                                   std::string_view sortFields, std::string_view sortProperties,
                                   const QVariant& sortValue);
    virtual void ReleasePage() {}
    virtual void ApplyFilter(std::string_view filterText, std::string_view sortFields);
    virtual void FirstPageWhere(std::string_view sortFields);
    virtual void NextPageWhere(const TCustomModel& edge, std::string_view sortProperties, std::string_view sortFields);
    virtual void NextPageWhereForKey(int32_t keyValue, const QVariant& sortValue, std::string_view sortFields,
                                     std::string_view sortProperties);
    virtual void PriorPageWhere(const TCustomModel& edge, std::string_view sortProperties, std::string_view sortFields);
    virtual void LastPageWhere(std::string_view sortFields);
    // Index of the first page model whose property value (cut to the sought
    // text's length, upper case) is not below the value; -2 when the value
    // sorts before the first row (it may lie on an earlier page), -1 when it
    // sorts after every row.
    virtual int NearestIndexOf(const QVariant& value, std::string_view propertyName);
    // The keyset clause that also takes the model's own row.
    virtual void KeyedPageWhere(const TCustomModel& model, std::string_view sortProperties,
                                std::string_view sortFields);
    // Sets PageClause to the backward clause; the base cannot tell and
    // answers false (a window then treats the page as the first).
    virtual bool PriorPageExists(const TCustomModel& firstModel, std::string_view sortProperties,
                                 std::string_view sortFields);

    // A copy of the model appended to the page; its index.
    int AddCopy(TCustomModel& model);
    // A new model of the page's class appended to the page; its index.
    int AddBlank();
    void AppendCondition(std::string_view condition, bool orCondition);
    void ClearConditions() { additions_.clear(); }

    static std::string InvertOrderBy(std::string_view orderBy);
    // Apostrophes and percent signs doubled.
    static std::string QuoteForClause(std::string_view text);
    // The SQL literal of a published property of the model.
    static std::string LiteralOf(const TCustomModel& model, std::string_view propertyName);

    const std::string& Additions() const { return additions_; }
    const std::string& FilterText() const { return filterText_; }
    void SetFilterText(std::string text) { filterText_ = std::move(text); }
    const std::string& PageClause() const { return pageClause_; }
    void SetPageClause(std::string clause) { pageClause_ = std::move(clause); }
    // The page's models (not owned: the storage's model heap holds them).
    TCustomModels* Page() const { return page_; }
    void SetPage(TCustomModels* page);
    // The storage freed the page under the search (a save lets go of every
    // model it had loaded): the search holds no page until one is read again.
    bool PageReleased() const { return pageReleased_; }
    // Told as the page goes, while its models are still there.
    std::function<void()> OnPageReleased;
    int PageCount() const;
    int PageSize() const { return pageSize_; }
    void SetPageSize(int size) { pageSize_ = size; }

protected:
    // The keyset clause of an edge model, inclusive of its row or not.
    std::string KeysetClause(TQORSearchDirection direction, const TCustomModel& edge, bool inclusive,
                             std::string_view sortFields, std::string_view sortProperties) const;

private:
    // Watches the page for its end.
    class PageWatch : public IModelsObserver {
    public:
        explicit PageWatch(TQORSearch& search) : search_(search) {}
        void CollectionDestroyed(TCustomModels& sender) override;

    private:
        TQORSearch& search_;
    };

    std::string additions_;
    std::string filterText_ = "1=1";
    std::string pageClause_;
    TCustomModels* page_ = nullptr;
    bool pageReleased_ = false;
    PageWatch pageWatch_{*this};
    int pageSize_ = 15;
};

#pragma once
// The shared work behind the storage's lookups: finding one row, loading a
// whole table, and filling heap-owned result collections from the table
// readers (whose items share the working rows' field holders); and the
// list-view readers, which page through read-only views by key set and copy
// every row into a new, independent model.
//
// Caller texts. A WHERE text, WHERE pattern, ORDER BY text or SQL tail given
// to a lookup goes into the statement unchanged. The callers of this program
// build them only from known column names and the SQL literal writers
// (KYDao_DomainValidates.h: apostrophes doubled, fixed date formats), never
// from a user's raw text; a value that reaches SQL any other way is a fault
// of its caller.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KYDao.h"
#include "KYDao_TableBase.h"

namespace kydao {

// Find: the working model of the reader's first row, or null; the reader is freed.
TTableModel* FindRow(std::unique_ptr<TTableEnumerator> reader);
// Load all: every row of the reader merged into the identity map; the reader is freed.
void ReadAll(std::unique_ptr<TTableEnumerator> reader);

enum class FetchMode {
    OneRow,   // by key: the first row only
    Paired,   // every row; items take the working model's sync key
    Unpaired  // every row; items keep their own sync key (first page by SQL)
};

// A new collection of the table's typed list and class slot, put into the
// storage's current heap before the reader is made; one item per row read,
// sharing the working model's field holder.
TTableModels* FetchRows(KYDao::TStorage& storage, int table, FetchMode mode,
                        const std::function<std::unique_ptr<TTableEnumerator>()>& open);
// The same into a given collection, for one its owner keeps rather than the
// heap; the collection's cache mirror is switched off (the caller may switch
// it on once the rows are in).
void FillRows(TTableModels& target, FetchMode mode, std::unique_ptr<TTableEnumerator> reader);

enum class PageKind { First, Last, Next, Prior };

// "%s" of the pattern replaced by the argument, "%%" by "%". Any other
// directive, a stray percent sign or a second "%s" (the pattern has only one
// argument) raises qor::EConvertError before any statement is built.
std::string FormatPattern(std::string_view pattern, std::string_view argument);

// The reader of one list view: one forward-only statement, or several read
// one after the other up to a row limit, whose rows are copied into new
// models; it never touches the identity map.
class TListViewEnumerator : public TCustomModelEnumerator {
public:
    TListViewEnumerator(KYDao::TStorage& storage, const TableInfo& view, std::vector<std::string> sqlLines);
    // The statements' rows in turn, at most rowLimit in all; a statement is
    // prepared only when the ones before it ran out below the limit.
    TListViewEnumerator(KYDao::TStorage& storage, const TableInfo& view,
                        std::vector<std::vector<std::string>> statements, int32_t rowLimit);
    ~TListViewEnumerator() override;

    // List-view readers are consumed through FillPage only.
    bool NextRow() override { return false; }
    void Reopen() override;

    // Copies every remaining row into the collection, each new item at the
    // front (last and prior pages, so that they end in display order) or at
    // the end. A null collection fails the assertion.
    void FillPage(TTableModels* collection, bool atFront);
    void FillPageItem(TTableModel& item);

    const TableInfo& Info() const { return *info_; }
    std::string SqlText() const;

    // The page statement of a view with key column `key`. First and last
    // pages take a WHERE text; next and prior pages a pattern holding "%s"
    // where the key condition goes (or empty: the key condition alone). The
    // key sorts in the direction of the order's last item (without an order:
    // backwards for the last and prior pages), and the key condition of next
    // and prior pages looks the same way ("<" when the key sorts descending).
    static std::vector<std::string> PageLines(const TableInfo& view, std::string_view key, PageKind kind,
                                              int64_t boundary, int32_t count, std::string_view where,
                                              std::string_view orderBy);
    // The statements of a page: PageLines' one statement, or, for a next or
    // prior page whose pattern is a list search's keyset clause for the order,
    // the same rows in the same order from statements that each read one
    // bounded range of a (sort columns, key) index: the rows that share the
    // edge row's sort values beyond its key, then those beyond its values
    // (item by item from the last). Read with a row limit of `count`.
    static std::vector<std::vector<std::string>> PageStatements(const TableInfo& view, std::string_view key,
                                                                PageKind kind, int64_t boundary, int32_t count,
                                                                std::string_view where, std::string_view orderBy);
    static std::vector<std::string> AllLines(const TableInfo& view);
    static std::vector<std::string> BySqlLines(const TableInfo& view, std::string_view tail);

private:
    void Close();
    void OpenCurrent();
    // A split page statement whose plan walks one index of a twin pair and
    // also reads the other twin into a bitmap is prepared again with the
    // server's plan less that bitmap.
    void dropTwinBitmaps();
    bool OpenNextStatement();

    KYDao::TStorage* storage_;
    const TableInfo* info_;
    std::vector<std::vector<std::string>> statements_;
    size_t current_ = 0;
    int32_t rowLimit_ = -1;
    std::vector<std::string> lines_;
    std::unique_ptr<TQorIbxQuery> query_;
    std::vector<unsigned> fieldOf_;
};

// The server's plan of a statement (its last PLAN: the main select's) less
// every bitmap of an index whose twin the plan walks in order: a list index
// and its descending twin (name + "_DESC") cover the same columns, so the
// bitmap reads the whole range of the walk again before the first row.
// Empty when the plan reads no such bitmap.
std::string PlanWithoutTwinBitmaps(std::string_view plan);

// A new collection of the view's typed list and class slot in the current
// heap, filled by the reader that `open` makes.
TTableModels* FetchPage(KYDao::TStorage& storage, int view, bool atFront,
                        const std::function<std::unique_ptr<TListViewEnumerator>()>& open);

}  // namespace kydao

#pragma once
// The shared machinery of the generated table layer. Each table or list view
// is described by a TableInfo (generated data: columns, key, key source,
// cascade children, rules); one generic field holder, model, typed-list base,
// mutator and reader serve every table from it, and the generated classes are
// thin typed faces over them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "KYDao_DomainValidates.h"
#include "KYDao_Domains.h"
#include "Money.h"
#include "QorCustomModels.h"
#include "QorDateTime.h"
#include "StringList.h"

namespace KYDao {
class TStorage;
}

namespace kydao {

class TTableModel;
class TTableModels;
class TTableMutator;

enum class ColKind : uint8_t { Int32, Int64, Int16, Money, Date, Float, Text, Memo };

// What the constructor gives a column.
enum class DefaultKind : uint8_t { None, Day0, Today, Now, User, Null, Empty, Int, Number, Text };

// When a text setter cuts the value to the column width.
enum class TextCut : uint8_t {
    Before,  // cut, then compare with the stored text
    Narrow,  // widths 1 to 3 cut before comparing; wider texts compared as given
    After    // compared as given; the holder cuts when it stores
};

enum class KeySource : uint8_t { Generator, Cascade, Caller, None };

enum ColFlag : uint8_t {
    NullWrite = 1,     // the sentinel is written as SQL null
    NullRead = 2,      // SQL null is read back as the sentinel
    StampInsert = 4,   // INSERT writes the writer's text (current_timestamp)
    StampUpdate = 8,   // not compared; UPDATE writes it when another column changed
    StampBefore = 16,  // with StampUpdate: only a change of a column before it counts
    Quoted = 32        // the name is a reserved word: statements write it in double quotes
};

struct ColumnInfo {
    const char* name;
    const char* property;
    ColKind kind;
    int16_t width;  // text only
    uint8_t flags;
    DefaultKind defaultKind;
    int64_t defaultInt;
    double defaultNumber;
    const char* defaultText;
    Domain domain;  // check
    Domain writer;  // SQL literal writer
    bool hasDomain;
    int16_t slot;  // index into the holder's numbers or texts

    bool isText() const { return kind == ColKind::Text || kind == ColKind::Memo; }
    bool isInteger() const { return kind == ColKind::Int32 || kind == ColKind::Int64 || kind == ColKind::Int16; }
    bool has(ColFlag f) const { return (flags & f) != 0; }
    // The name as a statement writes it.
    std::string sqlName() const { return has(Quoted) ? '"' + std::string(name) + '"' : std::string(name); }
};

struct ChildColumn {
    int table;   // table id of the child
    int column;  // column index in the child
};

using ListMaker = std::unique_ptr<TTableModels> (*)(const ModelClass& itemClass, void* owner);
using MutatorMaker = std::unique_ptr<TTableMutator> (*)(KYDao::TStorage& storage, TTableModels& working,
                                                        TTableModels& original);

struct TableInfo {
    const char* name;
    int id;  // table id (tables) or list slot (views)
    bool view;
    std::span<const ColumnInfo> columns;
    int numberSlots;
    int textSlots;
    std::span<const int> keyColumns;
    KeySource keySource;
    const char* generator;
    bool provisional;  // AddModel draws a provisional key
    std::span<const ChildColumn> children;
    int applyRun;  // 1..10, 0: never written
    TextCut textCut;
    bool keepDates;
    bool mirror;
    const char* keyList;  // "CR_RECEIPTS.CR_RECEIPT_ID  "
    const ModelClass* defaultClass;
    ListMaker makeList;
    MutatorMaker makeMutator;  // null for views

    const ColumnInfo& column(int index) const { return columns[static_cast<size_t>(index)]; }
    int columnCount() const { return static_cast<int>(columns.size()); }
    bool keyless() const { return keyColumns.empty(); }
    int firstKey() const { return keyColumns.empty() ? -1 : keyColumns[0]; }
    int columnIndex(std::string_view columnName) const;
    // By column or property name, without case; -1 when there is none.
    int columnIndexByName(std::string_view name) const;
};

// The field holder of one row: a value per column, shared by every model that
// stands for the row.
class TTableState : public TCustomModelState {
public:
    explicit TTableState(const TableInfo& info);
    ~TTableState() override;
    TTableState(const TTableState&) = delete;
    TTableState& operator=(const TTableState&) = delete;

    const TableInfo& Info() const { return *info_; }

    int64_t Int(int column) const { return numbers()[slot(column)].i; }
    double Number(int column) const { return numbers()[slot(column)].d; }
    const std::string& Text(int column) const { return texts()[slot(column)]; }

    void SetColInt(int column, int64_t value) { numbers()[slot(column)].i = value; }
    // Dates of table rows keep whole days (truncated toward zero).
    void SetColNumber(int column, double value);
    // Texts are cut to the column width.
    void SetColText(int column, std::string_view value);

private:
    size_t slot(int column) const { return static_cast<size_t>(info_->column(column).slot); }
    union Num {
        int64_t i;
        double d;
    };
    Num* numbers() const { return reinterpret_cast<Num*>(block_); }
    std::string* texts() const
    {
        return reinterpret_cast<std::string*>(block_ + sizeof(Num) * static_cast<size_t>(info_->numberSlots));
    }

    const TableInfo* info_;
    // The numbers, then the texts, in one block from the holder pool (see
    // the source): every row read makes two holders, working and original.
    std::byte* block_;
};

using TableStatePtr = std::shared_ptr<TTableState>;

// A key value for the generic key search: integers, money (raw), dates and
// texts in the kind of their column.
struct KeyValue {
    int64_t i = 0;
    double d = 0;
    std::string_view s;
    static KeyValue ofInt(int64_t v) { return KeyValue{v, 0, {}}; }
    static KeyValue ofDate(double v) { return KeyValue{0, v, {}}; }
    static KeyValue ofText(std::string_view v) { return KeyValue{0, 0, v}; }
};

// The row model of every generated family.
class TTableModel : public TCustomModel {
public:
    explicit TTableModel(const TableInfo& info);

    const TableInfo& Info() const { return *info_; }

    // Values by column index, as the generated properties read them.
    int32_t ColInt32(int column) const { return static_cast<int32_t>(state_->Int(column)); }
    int64_t ColInt64(int column) const { return state_->Int(column); }
    qor::Money ColMoney(int column) const { return qor::Money::fromRaw(state_->Int(column)); }
    double ColDate(int column) const { return state_->Number(column); }
    double ColFloat(int column) const { return state_->Number(column); }
    const std::string& ColText(int column) const { return state_->Text(column); }

    // The setters of every column: cut a text by the table's rule, compare with
    // the stored value, store and notify the list only on a change. Business
    // classes override these to watch their columns.
    virtual void SetColInt(int column, int64_t value);
    virtual void SetColMoney(int column, qor::Money value);
    virtual void SetColNumber(int column, double value);  // dates and floats
    virtual void SetColText(int column, std::string_view value);

    // The first key column as an integer (64-bit wide), and its setter.
    int64_t KeyInt() const { return state_->Int(info_->firstKey()); }
    void SetKeyInt(int64_t value) { SetColInt(info_->firstKey(), value); }
    bool SameKeyAs(const TTableModel& other) const;
    bool KeyEquals(std::span<const KeyValue> keys) const;

    // A model of the same family shares its holder; table rows also take its sync key.
    void Assign(TCustomModel& source) override;
    // Every column, key included, through the setters; other families: nothing.
    void CopyValues(TCustomModel& source) override;
    bool IsSameAs(const TCustomModel& other) const override;
    bool CheckFields(qor::StringList* messages) override;

    TableStatePtr GetModelState();
    void SetModelState(TableStatePtr state);

    // The constructor defaults, set through the setters once the model has
    // joined its list.
    void SetDefaults() override;

    // Null sentinels show as empty text; amounts in the currency format,
    // dates in the short date format.
    bool ColumnDisplayText(std::string_view column, std::string& text, bool& number) const override;

    // Every column under its property name, from the table's description
    // (TableProperties); business classes that add properties extend a copy.
    const TPropertyTable& PublishedProperties() const override;

    // Column value compare as the mutator and IsSameAs do it.
    static bool SameValue(const TTableModel& a, const TTableModel& b, int column);

private:
    const TableInfo* info_;
    TableStatePtr state_;
};

// A text the database cannot store (a character Windows-1252 lacks, held as
// a marker, see QorStorableText.h) is refused by the table layer, whatever
// window or run set it: CheckFields lists it, and the statements that write a
// row raise it before the server could store other characters in its place.
// The column's name as a clerk reads it: its property name in words
// ("CustomerName": "Customer Name", "Address1": "Address 1").
std::string ColumnCaption(const ColumnInfo& column);
// The refusal of the column's text naming the field and the characters;
// empty when the text can be stored.
std::string UnstorableTextMessage(const ColumnInfo& column, std::string_view text);
// Raises the refusal as qor::Exception when the text cannot be stored.
void CheckStorableText(const ColumnInfo& column, std::string_view text);
// The same for a statement built outside the table layer, the column named
// as the table describes it ("REPORTING_CAT_CODE").
std::string UnstorableTextMessage(const TableInfo& table, std::string_view column, std::string_view text);
void CheckStorableText(const TableInfo& table, std::string_view column, std::string_view text);

// The published properties of a table's columns, one table per description:
// integers as Integer (Int64 for 64-bit columns), amounts as Currency, dates
// as TDate, floats as Double, texts as short strings of the column width,
// memos as long strings. Reads and writes go through the model's column
// accessors and setters.
const TPropertyTable& TableProperties(const TableInfo& info);

// The typed-list base of every generated family.
class TTableModels : public TCustomModels {
public:
    TTableModels(const TableInfo& info, const ModelClass& itemClass, void* owner);

    const TableInfo& Info() const { return *info_; }

    // A new model of the item class: it joins (mirror), takes the defaults, the
    // new-item notification fires, then a generator table's provisional key.
    // A model of another family fails with the invalid-cast error.
    TTableModel* AddModel() override;
    TTableModel* InsertModel(int index) override;

    TTableModel* ModelAt(int index) const { return static_cast<TTableModel*>(TCustomModels::ModelAt(index)); }
    TTableModel* ModelByItemID(int itemID) const
    {
        return static_cast<TTableModel*>(TCustomModels::ModelByItemID(itemID));
    }

    // First model (in index order) whose key columns equal the values; the
    // keyless single-row tables answer their first model.
    TTableModel* FindByKeyValues(std::span<const KeyValue> keys) const;
    TTableModel* FindByIntKey(int64_t key) const;
    TTableModel* FindByModelKey(const TTableModel& model) const;
    // Deletes the model that FindByKeyValues answers; nothing when none.
    void DeleteByKeyValues(std::span<const KeyValue> keys);
    void DeleteByModelKey(const TTableModel& model);

    // A model of this list whose integer key (or whole holder) may have
    // changed: the key index learns its current key.
    void KeyChanged(TTableModel* model);

protected:
    // The cache mirror into the storage's working collection (SyncCache).
    void Notify(TCustomModel* item, ModelNotification action) override;

private:
    TTableModel* Finish(TCustomModel* model);
    bool IsStorageCollection() const;
    // Tables keyed by one integer column find their rows through a hash index
    // (reading n rows into the identity map stays linear). Entries may be
    // stale (a key changed since); every candidate is checked against the
    // model's current key. Removals drop the whole index, rebuilt on demand.
    bool Indexed() const { return intKey_; }
    TTableModel* FindIndexed(int64_t key) const;

    const TableInfo* info_;
    bool intKey_ = false;
    mutable bool indexValid_ = false;
    mutable uint64_t indexGeneration_ = 0;
    mutable std::unordered_multimap<int64_t, TTableModel*> keyIndex_;
    // Models whose key changed since the last search, still to be indexed.
    mutable std::vector<TTableModel*> pendingKeys_;
};

}  // namespace kydao

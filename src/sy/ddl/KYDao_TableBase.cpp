/*
 * Holds table rows as values addressed by column number and described by a TableInfo, so that one
 * model class and one list class can serve many tables. A TTableState keeps the values of a row in
 * one pooled block, and a TTableModel reads and writes them through a shared pointer, so several
 * models can stand on the same holder. The setters skip equal values, tell the list about a
 * changed first key and then notify. TTableModels finds rows through a lazily kept hash index
 * where the key is a single integer and by scanning otherwise, and its Notify can mirror additions
 * and deletions into the storage's working list.
 */
#include "KYDao_TableBase.h"

#include <sys/mman.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define KYDAO_TABLE_BASE_LEAK_CHECKED 1
#endif
#endif

#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QString>

#include "KYDao.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorExceptions.h"
#include "QorStorableText.h"
#include "StringList.h"

namespace kydao {

namespace {
// Key changes made through a field holder that several models share: the
// other models' lists were not told, so their key indexes start over.
uint64_t sharedKeyChanges = 0;
}  // namespace

std::string ColumnCaption(const ColumnInfo& column)
{
    return qor::PropertyCaption(column.property);
}

// An empty answer means no objection. The marker test comes first, so a caption is built only for
// a text that needs a message.
std::string UnstorableTextMessage(const ColumnInfo& column, std::string_view text)
{
    if (!qor::holdsAnsiMarker(text)) return {};
    return qor::UnstorableTextMessage(ColumnCaption(column), text);
}

void CheckStorableText(const ColumnInfo& column, std::string_view text)
{
    if (qor::holdsAnsiMarker(text)) qor::CheckStorableText(ColumnCaption(column), text);
}

namespace {
const ColumnInfo& describedColumn(const TableInfo& table, std::string_view column)
{
    const int index = table.columnIndex(column);
    if (index < 0) throw qor::EAssertionFailed(std::string(table.name) + " has no column " + std::string(column));
    return table.column(index);
}
}  // namespace

std::string UnstorableTextMessage(const TableInfo& table, std::string_view column, std::string_view text)
{
    return UnstorableTextMessage(describedColumn(table, column), text);
}

void CheckStorableText(const TableInfo& table, std::string_view column, std::string_view text)
{
    CheckStorableText(describedColumn(table, column), text);
}

int TableInfo::columnIndex(std::string_view columnName) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (columnName == column(i).name) return i;
    return -1;
}

// Tries name and property column by column, so the earlier column wins when its property equals a
// later column's name.
int TableInfo::columnIndexByName(std::string_view name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (qor::sameText(name, column(i).name) || qor::sameText(name, column(i).property)) return i;
    return -1;
}

// ---------------------------------------------------------------------------
// Field holder

namespace {

// The blocks of the field holders. Reading rows into the identity map makes
// two holders of up to a kilobyte per row, and the first touch of each new
// 4 KB page of an ordinary heap costs a page fault: at 100,000 rows the
// faults took longer than fetching the rows. The blocks are therefore cut
// from large regions that the system is asked to back with huge pages, and a
// freed block is kept for the next holder of its size class. The memory is
// reused, never given back: it stays what the largest read needed.
class HolderBlocks {
public:
    static HolderBlocks& instance()
    {
        // Never destroyed: holders may be freed during static destruction.
        static HolderBlocks* blocks = new HolderBlocks;
        return *blocks;
    }

    // Rounds up to whole granules of 64 bytes: 64 bytes are class 1, 65 are class 2. Blocks of one
    // class are interchangeable, which is what allows their reuse.
    static size_t classOf(size_t size) { return (size + kGranule - 1) / kGranule; }

    std::byte* take(size_t size)
    {
        const size_t cls = classOf(size);
        const size_t bytes = cls * kGranule;
        // Beyond 2 MB, an eighth of a region, the ordinary heap serves the block. The give method
        // repeats this test to know where a block came from, so the two have to change together.
        if (bytes > kRegion / 8) return static_cast<std::byte*>(::operator new(bytes));
        std::lock_guard<std::mutex> lock(mutex_);
        if (cls < free_.size() && !free_[cls].empty()) {
            std::byte* block = free_[cls].back();
            free_[cls].pop_back();
            return block;
        }
        // What is left of the old region is not cut any further, but its blocks stay in use and
        // return to the free lists as before.
        if (static_cast<size_t>(end_ - next_) < bytes) newRegion();
        std::byte* block = next_;
        next_ += bytes;
        return block;
    }

    // The size has to be the one the block was taken with: the block carries no header, so the
    // size alone decides its class.
    void give(std::byte* block, size_t size)
    {
        const size_t cls = classOf(size);
        if (cls * kGranule > kRegion / 8) {
            ::operator delete(block);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.size() <= cls) free_.resize(cls + 1);
        free_[cls].push_back(block);
    }

private:
    // Regions start on a 2 MB boundary and are cut in steps of 64 bytes, so every block from them
    // is aligned well enough for the numbers and strings placed in it.
    static constexpr size_t kGranule = 64;
    static constexpr size_t kHugePage = size_t{2} << 20;
    static constexpr size_t kRegion = size_t{16} << 20;

    void newRegion()
    {
        // Aligned to a huge page, so that the whole region can be backed by them.
        void* raw = ::mmap(nullptr, kRegion + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<uintptr_t>(raw);
        // One huge page too many was mapped and both ends are now cut off: if the mapping starts
        // 1.5 MB past a boundary, 0.5 MB go at the front and 1.5 MB at the back, which leaves the
        // 16 MB of the region.
        const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
        if (aligned > start) ::munmap(raw, aligned - start);
        const uintptr_t tail = aligned + kRegion;
        if (start + kRegion + kHugePage > tail)
            ::munmap(reinterpret_cast<void*>(tail), start + kRegion + kHugePage - tail);
        ::madvise(reinterpret_cast<void*>(aligned), kRegion, MADV_HUGEPAGE);  // a hint; ordinary pages otherwise
        next_ = reinterpret_cast<std::byte*>(aligned);
        end_ = next_ + kRegion;
#ifdef KYDAO_TABLE_BASE_LEAK_CHECKED
        // The leak checker does not look into mapped memory by itself; the
        // holders here keep the strings of the rows.
        __lsan_register_root_region(next_, kRegion);
#endif
    }

    std::mutex mutex_;
    std::vector<std::vector<std::byte*>> free_;  // by size class
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
};

// With 10 number slots and 5 strings of 32 bytes this gives 80 + 160 = 240 bytes, which
// HolderBlocks rounds up to 256. Constructor and destructor both compute it, so the slot counts
// must not change while holders exist.
size_t holderBlockSize(const TableInfo& info)
{
    return sizeof(int64_t) * static_cast<size_t>(info.numberSlots) +
           sizeof(std::string) * static_cast<size_t>(info.textSlots);
}

}  // namespace

TTableState::TTableState(const TableInfo& info)
    : info_(&info), block_(HolderBlocks::instance().take(holderBlockSize(info)))
{
    // The block is raw memory, perhaps with the remains of an earlier row, so every slot is
    // constructed before use.
    Num* n = numbers();
    for (int i = 0; i < info.numberSlots; ++i) new (&n[i]) Num{0};
    for (const ColumnInfo& c : info.columns)
        if (c.kind == ColKind::Date || c.kind == ColKind::Float) n[static_cast<size_t>(c.slot)].d = 0.0;
    std::string* t = texts();
    for (int i = 0; i < info.textSlots; ++i) new (&t[i]) std::string();
}

// The strings are destroyed by hand, or the memory they own would be lost once the block is reused
// for another row.
TTableState::~TTableState()
{
    std::string* t = texts();
    for (int i = 0; i < info_->textSlots; ++i) t[i].~basic_string();
    HolderBlocks::instance().give(block_, holderBlockSize(*info_));
}

// Dates lose their time of day unless the table keeps it: 45000.75 is stored as 45000. The cut
// goes towards zero, so -1.5 becomes -1.
void TTableState::SetColNumber(int column, double value)
{
    const ColumnInfo& c = info_->column(column);
    if (c.kind == ColKind::Date && !info_->keepDates) value = std::trunc(value);
    numbers()[static_cast<size_t>(c.slot)].d = value;
}

void TTableState::SetColText(int column, std::string_view value)
{
    const ColumnInfo& c = info_->column(column);
    // A text the database cannot store is kept whole until it is refused,
    // so that the refusal names every character and the window shows what was
    // typed.
    if (c.kind == ColKind::Text && value.size() > static_cast<size_t>(c.width) && !qor::holdsAnsiMarker(value))
        value = value.substr(0, static_cast<size_t>(c.width));
    texts()[static_cast<size_t>(c.slot)].assign(value);
}

// ---------------------------------------------------------------------------
// Model

TTableModel::TTableModel(const TableInfo& info) : info_(&info), state_(std::make_shared<TTableState>(info)) {}

// An equal value ends the call without a notification. For the first key column the order matters:
// the holder changes first, because the list reads the key from the model later, and NotifyChanged
// comes last, when a search can already find the row under its new key.
void TTableModel::SetColInt(int column, int64_t value)
{
    if (state_->Int(column) == value) return;
    state_->SetColInt(column, value);
    if (column == info_->firstKey()) {
        // Other models on this holder have changed key with it, but their lists cannot be reached
        // from here. The counter makes indexed lists rebuild at their next search.
        if (state_.use_count() > 1) ++sharedKeyChanges;
        if (auto* list = dynamic_cast<TTableModels*>(Collection())) list->KeyChanged(this);
    }
    NotifyChanged();
}

void TTableModel::SetColMoney(int column, qor::Money value)
{
    if (state_->Int(column) == value.raw()) return;
    state_->SetColInt(column, value.raw());
    NotifyChanged();
}

// On a table that drops the time of day, setting a date of 45000.75 twice notifies twice: the
// holder keeps 45000, which differs from the value given each time.
void TTableModel::SetColNumber(int column, double value)
{
    // The value given is compared, not the whole day the holder keeps of it.
    if (state_->Number(column) == value) return;
    state_->SetColNumber(column, value);
    NotifyChanged();
}

void TTableModel::SetColText(int column, std::string_view value)
{
    const ColumnInfo& c = info_->column(column);
    if (c.kind == ColKind::Text && value.size() > static_cast<size_t>(c.width) && !qor::holdsAnsiMarker(value)) {
        // Decides whether the cut or the full text is compared with the stored one. With width 5
        // and "ABCDE" stored, "ABCDEFG" is no change when cut first; otherwise it counts as a
        // change and notifies, though the holder ends up with "ABCDE" again. Narrow cuts first for
        // widths up to 3.
        const bool cutFirst = info_->textCut == TextCut::Before || (info_->textCut == TextCut::Narrow && c.width <= 3);
        if (cutFirst) value = value.substr(0, static_cast<size_t>(c.width));
    }
    if (state_->Text(column) == value) return;
    state_->SetColText(column, value);
    NotifyChanged();
}

// Takes the column's kind from the first row alone, so both rows must belong to the same table.
// Numbers are compared exactly, without a tolerance. The mutator relies on this to choose the
// columns an update sets.
bool TTableModel::SameValue(const TTableModel& a, const TTableModel& b, int column)
{
    const ColumnInfo& c = a.info_->column(column);
    switch (c.kind) {
        case ColKind::Int32:
        case ColKind::Int64:
        case ColKind::Int16:
        case ColKind::Money:
            return a.state_->Int(column) == b.state_->Int(column);
        case ColKind::Date:
        case ColKind::Float:
            return a.state_->Number(column) == b.state_->Number(column);
        case ColKind::Text:
        case ColKind::Memo:
            return a.state_->Text(column) == b.state_->Text(column);
    }
    return false;
}

// Rows of a keyless table all count as the same, in line with the lookups below, which answer the
// first row of such a table.
bool TTableModel::SameKeyAs(const TTableModel& other) const
{
    if (info_->keyless()) return true;
    for (int k : info_->keyColumns)
        if (!SameValue(*this, other, k)) return false;
    return true;
}

// Expects the values in the order of keyColumns. Too few of them give false; surplus ones are
// ignored.
bool TTableModel::KeyEquals(std::span<const KeyValue> keys) const
{
    size_t n = 0;
    for (int k : info_->keyColumns) {
        if (n >= keys.size()) return false;
        const KeyValue& v = keys[n++];
        const ColumnInfo& c = info_->column(k);
        switch (c.kind) {
            case ColKind::Int32:
            case ColKind::Int64:
            case ColKind::Int16:
            case ColKind::Money:
                if (state_->Int(k) != v.i) return false;
                break;
            case ColKind::Date:
            case ColKind::Float:
                if (state_->Number(k) != v.d) return false;
                break;
            case ColKind::Text:
            case ColKind::Memo: {
                std::string_view s = v.s;
                // The holder cuts a stored key to the column's width, so a longer search text is
                // cut likewise; otherwise it could not match.
                if (c.kind == ColKind::Text && s.size() > static_cast<size_t>(c.width))
                    s = s.substr(0, static_cast<size_t>(c.width));
                if (state_->Text(k) != s) return false;
                break;
            }
        }
    }
    return true;
}

// Shares the source's holder instead of copying it: a later change through either model shows in
// both. CopyValues is the way to equal values in separate holders. The sync key comes along except
// for views, and a source of another kind or table is left to the base class.
void TTableModel::Assign(TCustomModel& source)
{
    auto* other = dynamic_cast<TTableModel*>(&source);
    if (!other || other->info_ != info_) {
        TCustomModel::Assign(source);
        return;
    }
    SetModelState(other->GetModelState());
    if (!info_->view) SetSyncKeyID(other->SyncKeyID());
}

// Goes through the setters, so each column that differs notifies and a new key reaches the index.
// A source of another table changes nothing.
void TTableModel::CopyValues(TCustomModel& source)
{
    auto* other = dynamic_cast<TTableModel*>(&source);
    if (!other || other->info_ != info_) return;
    for (int i = 0; i < info_->columnCount(); ++i) {
        const ColumnInfo& c = info_->column(i);
        switch (c.kind) {
            case ColKind::Int32:
            case ColKind::Int64:
            case ColKind::Int16:
                SetColInt(i, other->ColInt64(i));
                break;
            case ColKind::Money:
                SetColMoney(i, other->ColMoney(i));
                break;
            case ColKind::Date:
            case ColKind::Float:
                SetColNumber(i, other->ColDate(i));
                break;
            case ColKind::Text:
            case ColKind::Memo:
                SetColText(i, other->ColText(i));
                break;
        }
    }
}

// Both objects must be of exactly the same class, which is also what makes the static_cast valid.
bool TTableModel::IsSameAs(const TCustomModel& other) const
{
    if (typeid(*this) != typeid(other)) return false;
    const auto& o = static_cast<const TTableModel&>(other);
    for (int i = 0; i < info_->columnCount(); ++i)
        if (!SameValue(*this, o, i)) return false;
    return true;
}

// Checks the columns that have a domain and gathers the messages in column order. The list is
// emptied first, so the answer covers this call alone; true means there was nothing to report.
// Without a list the base class answers.
bool TTableModel::CheckFields(qor::StringList* messages)
{
    if (!messages) return TCustomModel::CheckFields(messages);
    messages->clear();
    qor::StringList scratch;
    for (int i = 0; i < info_->columnCount(); ++i) {
        const ColumnInfo& c = info_->column(i);
        if (!c.hasDomain) continue;
        switch (c.kind) {
            case ColKind::Int32:
            case ColKind::Int64:
            case ColKind::Int16:
                validate(c.domain, ColInt64(i), c.property, &scratch, this);
                break;
            case ColKind::Money:
                validate(c.domain, ColMoney(i), c.property, &scratch, this);
                break;
            case ColKind::Date:
                validate(c.domain, qor::DateTime(ColDate(i)), c.property, &scratch, this);
                break;
            case ColKind::Float:
                validate(c.domain, ColFloat(i), c.property, &scratch, this);
                break;
            case ColKind::Text:
            case ColKind::Memo:
                validate(c.domain, std::string_view(ColText(i)), c.property, &scratch, this);
                // Comes on top of the domain's own messages, so one text can be refused on both
                // counts.
                if (const std::string refusal = UnstorableTextMessage(c, ColText(i)); !refusal.empty())
                    scratch.add(refusal, this);
                break;
        }
        for (int n = 0; n < scratch.count(); ++n) messages->add(scratch[n], scratch.objectAt(n));
    }
    return messages->empty();
}

TableStatePtr TTableModel::GetModelState()
{
    if (!state_) state_ = std::make_shared<TTableState>(*info_);
    return state_;
}

// Refuses a null holder or one of another table, because its slots are read by this table's column
// numbers. The new holder may bring another key, so the list is told before DataLoaded runs. The
// shared-change counter stays as it is, since no value inside a holder changes.
void TTableModel::SetModelState(TableStatePtr state)
{
    if (!state || &state->Info() != info_) qor::throwInvalidCast();
    state_ = std::move(state);
    if (auto* list = dynamic_cast<TTableModels*>(Collection())) list->KeyChanged(this);
    DataLoaded();
}

// Answers false for an unknown column and then leaves text and number untouched. Null integers and
// null dates show as empty, and dates are not reported as numbers.
bool TTableModel::ColumnDisplayText(std::string_view column, std::string& text, bool& number) const
{
    const int i = info_->columnIndexByName(column);
    if (i < 0) return false;
    const ColumnInfo& c = info_->column(i);
    number = c.isInteger() || c.kind == ColKind::Money || c.kind == ColKind::Float;
    switch (c.kind) {
        case ColKind::Text:
        case ColKind::Memo:
            text = NullAsEmpty(ColText(i));
            break;
        case ColKind::Int16:
        case ColKind::Int32:
        case ColKind::Int64:
            text = IsNullInteger(ColInt64(i)) ? std::string() : std::to_string(ColInt64(i));
            break;
        case ColKind::Money:
            text = CurrToDisplay(ColMoney(i));
            break;
        case ColKind::Date:
            text = IsNullDate(ColDate(i)) ? std::string() : DateToDisplay(qor::DateTime(ColDate(i)));
            break;
        case ColKind::Float:
            // Fifteen significant digits hide the noise of binary fractions: the sum of 0.1 and
            // 0.2 shows as 0.3.
            text = QString::number(ColFloat(i), 'g', 15).toStdString();
            break;
    }
    return true;
}

// Built at first use, once per table description, and then kept. The accessors capture a column
// number and not a model, so one property table serves all rows. The map holds pointers, so
// references handed out stay valid while it grows, and the lock covers the building as well as the
// search.
const TPropertyTable& TableProperties(const TableInfo& info)
{
    static std::mutex guard;
    static std::unordered_map<const TableInfo*, std::unique_ptr<TPropertyTable>> tables;
    const std::lock_guard<std::mutex> lock(guard);
    std::unique_ptr<TPropertyTable>& table = tables[&info];
    if (table) return *table;
    table = std::make_unique<TPropertyTable>();
    for (int i = 0; i < info.columnCount(); ++i) {
        const ColumnInfo& c = info.column(i);
        TPropInfo p;
        switch (c.kind) {
            case ColKind::Int16:
            case ColKind::Int32:
                p = MakeProp<TTableModel>(
                    c.property, TTypeKind::tkInteger, "Integer",
                    [i](const TTableModel& m) { return QVariant(static_cast<qlonglong>(m.ColInt64(i))); },
                    [i](TTableModel& m, const QVariant& v) { m.SetColInt(i, v.toLongLong()); });
                break;
            case ColKind::Int64:
                p = MakeProp<TTableModel>(
                    c.property, TTypeKind::tkInt64, "Int64",
                    [i](const TTableModel& m) { return QVariant(static_cast<qlonglong>(m.ColInt64(i))); },
                    [i](TTableModel& m, const QVariant& v) { m.SetColInt(i, v.toLongLong()); });
                break;
            case ColKind::Money:
                p = MakeProp<TTableModel>(
                    c.property, TTypeKind::tkFloat, "Currency",
                    [i](const TTableModel& m) { return QVariant(m.ColMoney(i).toDouble()); },
                    [i](TTableModel& m, const QVariant& v) { m.SetColMoney(i, qor::Money::fromDouble(v.toDouble())); });
                break;
            case ColKind::Date:
            case ColKind::Float:
                p = MakeProp<TTableModel>(
                    c.property, TTypeKind::tkFloat, c.kind == ColKind::Date ? "TDate" : "Double",
                    [i](const TTableModel& m) { return QVariant(m.ColFloat(i)); },
                    [i](TTableModel& m, const QVariant& v) { m.SetColNumber(i, v.toDouble()); });
                break;
            case ColKind::Text:
            case ColKind::Memo:
                p = MakeProp<TTableModel>(
                    c.property, c.kind == ColKind::Text ? TTypeKind::tkString : TTypeKind::tkLString,
                    c.kind == ColKind::Text ? "String" : "AnsiString",
                    [i](const TTableModel& m) { return QVariant(QByteArray::fromStdString(m.ColText(i))); },
                    [i](TTableModel& m, const QVariant& v) { m.SetColText(i, v.toByteArray().toStdString()); });
                if (c.kind == ColKind::Text) p.MaxLength = c.width;
                break;
        }
        table->Add(std::move(p));
    }
    return *table;
}

const TPropertyTable& TTableModel::PublishedProperties() const
{
    return TableProperties(*info_);
}

// Works through the setters, so defaults are cut and notified like other values, and a column
// already at its default usually stays quiet. Columns without a default keep what they hold.
void TTableModel::SetDefaults()
{
    for (int i = 0; i < info_->columnCount(); ++i) {
        const ColumnInfo& c = info_->column(i);
        switch (c.defaultKind) {
            case DefaultKind::None:
                break;
            case DefaultKind::Day0:
                SetColNumber(i, 0.0);
                break;
            case DefaultKind::Today:
                SetColNumber(i, qor::DateTime::today().days());
                break;
            case DefaultKind::Now:
                // On a date column of a table without keepDates the setter drops the time again,
                // which leaves the plain day.
                SetColNumber(i, qor::DateTime::now().days());
                break;
            case DefaultKind::User: {
                // Rows made while the storage is closed (lists of a window being
                // set up, tests) have nobody to name.
                KYDao::TStorage& storage = KYDao::SuiteStorage();
                SetColText(i, storage.Active() ? storage.ConnectedUser() : std::string());
                break;
            }
            case DefaultKind::Null:
                if (c.isText())
                    SetColText(i, NullString);
                else if (c.kind == ColKind::Date)
                    SetColNumber(i, NullDate);
                else
                    SetColInt(i, NullInteger);
                break;
            case DefaultKind::Empty:
                SetColText(i, "");
                break;
            case DefaultKind::Int:
                if (c.kind == ColKind::Money)
                    SetColMoney(i, qor::Money::fromUnits(c.defaultInt));
                else if (c.kind == ColKind::Date || c.kind == ColKind::Float)
                    SetColNumber(i, static_cast<double>(c.defaultInt));
                else
                    SetColInt(i, c.defaultInt);
                break;
            case DefaultKind::Number:
                // A money default is read from its text and not from the double, so no binary
                // rounding gets into the amount.
                if (c.kind == ColKind::Money)
                    SetColMoney(i, qor::Money::parse(c.defaultText));
                else
                    SetColNumber(i, c.defaultNumber);
                break;
            case DefaultKind::Text:
                SetColText(i, c.defaultText);
                break;
        }
    }
}

// ---------------------------------------------------------------------------
// Typed-list base

TTableModels::TTableModels(const TableInfo& info, const ModelClass& itemClass, void* owner)
    : TCustomModels(itemClass, owner), info_(&info)
{
    // A key of one integer column can be indexed; combined, text and date keys are found by
    // scanning.
    intKey_ = info.keyColumns.size() == 1 && info.column(info.keyColumns[0]).isInteger();
}

// Without a valid index there is nothing to note, because the next search reads every row anyway.
// Comparing with the last entry catches repeated changes to one row; a model noted twice otherwise
// does no harm, since the search skips the repeat.
void TTableModels::KeyChanged(TTableModel* model)
{
    if (!intKey_ || !indexValid_) return;
    // The index learns the key at the next search: a new row's key changes
    // two or three times (none, provisional, read) before anyone looks for it.
    if (pendingKeys_.empty() || pendingKeys_.back() != model) pendingKeys_.push_back(model);
}

// Brings the index up to date before searching it: pending rows are added, and a full rebuild
// follows if the index is invalid or a shared key has changed in any list since. Old entries of
// changed rows stay in until then, so a hit counts only if the row still has the key.
TTableModel* TTableModels::FindIndexed(int64_t key) const
{
    // Adding without removing lets the index grow: with 100 rows, more than 4 * 100 + 64 = 464
    // entries mark it invalid, and the rebuild below follows in the same call.
    if (indexValid_ && !pendingKeys_.empty()) {
        for (TTableModel* m : pendingKeys_) keyIndex_.emplace(m->KeyInt(), m);
        pendingKeys_.clear();
        // Stale entries pile up while keys change (provisional, then real); start over now and then.
        if (keyIndex_.size() > 4 * static_cast<size_t>(Count()) + 64) indexValid_ = false;
    }
    if (!indexValid_ || indexGeneration_ != sharedKeyChanges) {
        indexGeneration_ = sharedKeyChanges;
        keyIndex_.clear();
        keyIndex_.reserve(static_cast<size_t>(Count()) * 2);
        for (int i = 0, n = Count(); i < n; ++i) keyIndex_.emplace(ModelAt(i)->KeyInt(), ModelAt(i));
        pendingKeys_.clear();
        indexValid_ = true;
    }
    TTableModel* found = nullptr;
    int foundIndex = 0;
    const auto [first, last] = keyIndex_.equal_range(key);
    for (auto it = first; it != last; ++it) {
        TTableModel* m = it->second;
        // A row whose key went from -1 to 500 may still be listed under -1 and is passed over
        // there; a row listed twice under one key is taken once.
        if (m == found || m->KeyInt() != key) continue;
        // Several rows with one key: the first in index order, as a scan finds it.
        if (!found) {
            found = m;
            continue;
        }
        // Positions are asked for only when a second row with the key turns up. Zero also stands
        // for "not asked yet", so a row really at position 0 is merely asked again.
        if (!foundIndex) foundIndex = found->Index();
        const int index = m->Index();
        if (index < foundIndex) {
            found = m;
            foundIndex = index;
        }
    }
    return found;
}

// Common end of AddModel and InsertModel. A model of another table raises a cast error, and on
// tables marked provisional the new row gets a temporary key from the storage.
TTableModel* TTableModels::Finish(TCustomModel* model)
{
    auto* typed = dynamic_cast<TTableModel*>(model);
    if (!typed || &typed->Info() != info_) qor::throwInvalidCast();
    if (info_->provisional) {
        const int32_t key = KYDao::SuiteStorage().NextProvisionalKey(info_->id);
        typed->SetKeyInt(key);
    }
    return typed;
}

TTableModel* TTableModels::AddModel()
{
    return Finish(TCustomModels::AddModel());
}

TTableModel* TTableModels::InsertModel(int index)
{
    return Finish(TCustomModels::InsertModel(index));
}

// A keyless table answers its first row whatever is asked. An indexed list uses the first value
// alone, and other lists are scanned, where the first match wins. Null means no match, an empty
// list, or no value given to an indexed one.
TTableModel* TTableModels::FindByKeyValues(std::span<const KeyValue> keys) const
{
    if (info_->keyless()) return Count() > 0 ? ModelAt(0) : nullptr;
    if (Indexed()) return keys.empty() ? nullptr : FindIndexed(keys[0].i);
    for (int i = 0, n = Count(); i < n; ++i) {
        TTableModel* m = ModelAt(i);
        if (m->KeyEquals(keys)) return m;
    }
    return nullptr;
}

TTableModel* TTableModels::FindByIntKey(int64_t key) const
{
    const KeyValue k = KeyValue::ofInt(key);
    return FindByKeyValues(std::span<const KeyValue>(&k, 1));
}

// Searches by key and not by identity, so the row found may be another object than the model
// given.
TTableModel* TTableModels::FindByModelKey(const TTableModel& model) const
{
    if (info_->keyless()) return Count() > 0 ? ModelAt(0) : nullptr;
    if (Indexed()) return FindIndexed(model.KeyInt());
    for (int i = 0, n = Count(); i < n; ++i) {
        TTableModel* m = ModelAt(i);
        if (m->SameKeyAs(model)) return m;
    }
    return nullptr;
}

// Removes one row at most, the one the search answers; without a match the list stays as it is.
void TTableModels::DeleteByKeyValues(std::span<const KeyValue> keys)
{
    if (TTableModel* m = FindByKeyValues(keys)) DeleteModel(m->Index());
}

void TTableModels::DeleteByModelKey(const TTableModel& model)
{
    if (TTableModel* m = FindByModelKey(model)) DeleteModel(m->Index());
}

// A closed storage is ruled out before its collections are asked for. The comparison is by
// address, so a list with equal rows does not count.
bool TTableModels::IsStorageCollection() const
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (!storage.CollectionsOpen()) return false;
    return &storage.Working(info_->id) == this || &storage.Original(info_->id) == this;
}

void TTableModels::Notify(TCustomModel* item, ModelNotification action)
{
    TCustomModels::Notify(item, action);
    if (intKey_) {
        if (action == ModelNotification::Added) {
            if (auto* m = dynamic_cast<TTableModel*>(item)) KeyChanged(m);
        } else if (indexValid_) {
            // Once per run of removals: clearing a hash table touches every bucket.
            indexValid_ = false;
            keyIndex_.clear();
            pendingKeys_.clear();
        }
    }
    if (!SyncCache() || !info_->mirror || !item) return;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The mirror needs the storage's collections; a closed storage has none.
    if (!storage.CollectionsOpen() || IsStorageCollection()) return;
    TTableModels& working = storage.Working(info_->id);
    auto* model = dynamic_cast<TTableModel*>(item);
    if (!model) return;
    switch (action) {
        case ModelNotification::Added: {
            if (working.FindPairedModel(*model)) return;
            // The order counts. The mirror gets its key and sync key first and the model takes
            // both over; then Assign puts the mirror on the model's own holder. If Assign came
            // first, the key just given to the mirror would be lost with its old holder.
            TTableModel* mirror = working.AddModel();
            const int key = info_->firstKey();
            if (key >= 0) {
                const ColumnInfo& c = info_->column(key);
                if (c.isText())
                    model->SetColText(key, mirror->ColText(key));
                else if (c.kind == ColKind::Date || c.kind == ColKind::Float)
                    model->SetColNumber(key, mirror->ColDate(key));
                else
                    model->SetColInt(key, mirror->ColInt64(key));
            }
            model->SetSyncKeyID(mirror->SyncKeyID());
            mirror->Assign(*model);
            break;
        }
        // The paired working row goes too, which WriteUpdates turns into a DELETE if the original
        // list still holds its twin.
        case ModelNotification::Deleting:
            working.DeletePairedModel(*model);
            break;
        // An extracted row leaves this list without being deleted, so its working row stays.
        case ModelNotification::Extracting:
            break;
    }
}

}  // namespace kydao

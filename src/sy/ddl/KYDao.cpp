/*
 * Keeps database rows in memory as working and original models and writes changes back in one
 * transaction. Enumerators build the select text, read rows and add new ones to the working list
 * with a twin in the original list; ApplyUpdates has the mutators prepare and write, commits and
 * empties the lists. New rows carry negative provisional keys until Cascade draws a generator
 * value and rewrites the child columns. Open must precede reading, since it builds the lists.
 * Brackets hold the automatic rollback off while they run, and one owner's claim makes resets and
 * applies throw.
 */
#include "KYDao.h"

#include <array>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "KYDao_Mutators.h"
#include "KYDao_Utilities.h"
#include "QorDebug.h"
#include "QorExceptions.h"

namespace KYDao {

using kydao::CascadeIndex;
using kydao::ChildColumn;
using kydao::TableInfo;
using kydao::TTableModel;
using kydao::TTableModels;

// The three vectors run parallel to Tables() and ListFamilies(): Open picks the model class by the
// same index, and NextProvisionalKey finds its counter by table number.
TStorage::TStorage()
{
    for (const TableInfo* t : Tables()) tableClasses_.push_back(t->defaultClass);
    for (const TableInfo* t : ListFamilies()) listClasses_.push_back(t->defaultClass);
    provisional_.assign(Tables().size(), 0);
}

TStorage::~TStorage()
{
    try {
        Close();
    } catch (...) {
        // Nothing sensible to do about a failing disconnect while going away.
    }
}

void TStorage::Open()
{
    // The base closes an open storage first (through Close below) and connects.
    TQorIbxModelsStorage::Open();
    // Runs after the base has connected; the entries are then built afresh, and a table's number
    // is its position in Tables(), which Cascade relies on as well.
    modelHeap_.clear();
    const auto tables = Tables();
    tables_.resize(tables.size());
    for (size_t i = 0; i < tables.size(); ++i) {
        const TableInfo& info = *tables[i];
        TableEntry& e = tables_[i];
        e.original = info.makeList(*tableClasses_[i], nullptr);
        e.working = info.makeList(*tableClasses_[i], nullptr);
        // The mutator is bound to the two lists made just above, so they must exist first and must
        // be replaced only together with it.
        e.mutator = info.makeMutator(*this, *e.working, *e.original);
    }
}

// Drops everything that hangs on the connection before the base disconnects. Open reaches this too
// when the storage is already open, so it must cope with empty lists and a second call.
void TStorage::Close()
{
    modelHeap_.clear();
    for (TableEntry& e : tables_) {
        // The mutator goes first because it was built on references to both lists.
        e.mutator.reset();
        e.working.reset();
        e.original.reset();
    }
    tables_.clear();
    // The prepared generator statements belong to this connection and its transaction, so they are
    // freed before the base closes them.
    generatorQueries_.clear();
    updatesBegun_ = false;
    // With the collections gone there is no claimed work left to protect.
    claimOwner_ = nullptr;
    claimRefusal_.clear();
    TQorIbxModelsStorage::Close();
}

// ---------------------------------------------------------------------------
// Unit of work

void TStorage::StartBracket()
{
    // A transaction left by an earlier read or an abandoned bracket is rolled back, so the bracket
    // starts on a fresh one. The automatic stop is switched off before the start; otherwise
    // closing a query inside the bracket could end the transaction halfway.
    if (Transaction().inTransaction()) Transaction().rollback();
    SetAutoStopAction(TAutoStopAction::saNone);
    Transaction().start();
}

// Opens a bracket without marking it for updates. An ApplyUpdates called inside it therefore
// starts a bracket of its own and rolls this one back first.
void TStorage::BeginProcedures()
{
    updatesBegun_ = false;
    StartBracket();
}

void TStorage::BeginUpdates()
{
    BeginProcedures();
    // Set only once the bracket has started; it tells ApplyUpdates to go on in this transaction,
    // so work done since BeginUpdates is committed or rolled back along with the rows.
    updatesBegun_ = true;
}

void TStorage::CommitProcedures(bool reset)
{
    // Tested before the commit, so that a claim held by another owner stops the call while nothing
    // is yet stored. With reset false the models stay in memory and the claim is not consulted
    // here.
    if (reset) RefuseClaimedWork();
    try {
        Transaction().commit();
        if (reset) ResetModels();
    } catch (const std::exception& e) {
        TraceError(e);
        // After a successful commit a failure in ResetModels also lands here; no transaction is
        // open then, so there is nothing to roll back.
        if (Transaction().inTransaction()) Transaction().rollback();
        updatesBegun_ = false;
        SetAutoStopAction(TAutoStopAction::saRollback);
        throw;
    }
    updatesBegun_ = false;
    SetAutoStopAction(TAutoStopAction::saRollback);
}

// Ends the bracket's bookkeeping without touching the transaction itself; with reset true the
// models in memory are dropped too, unless a claim forbids it.
void TStorage::AbandonProcedures(bool reset)
{
    if (reset) RefuseClaimedWork();
    if (reset) ResetModels();
    // An open transaction is left to the next bracket (or the idle rollback).
    // The automatic rollback is on again also when the caller already
    // rolled back: otherwise the next read would start a transaction that
    // nothing ends, and every list would keep reading its snapshot.
    SetAutoStopAction(TAutoStopAction::saRollback);
    updatesBegun_ = false;
}

// Writes all pending changes as one unit: either every table's changes are committed and the lists
// emptied, or the transaction is rolled back and the exception passed on with the models still in
// memory. It joins the bracket of BeginUpdates or, without one, opens its own.
void TStorage::ApplyUpdates()
{
    // Declared ahead of the first call that can throw, so each way out, a refused claim included,
    // ends with the automatic rollback on and the bracket mark cleared.
    struct Finally {
        TStorage& s;
        ~Finally()
        {
            s.updatesBegun_ = false;
            s.SetAutoStopAction(TAutoStopAction::saRollback);
        }
    } finally{*this};

    RefuseClaimedWork();
    if (!updatesBegun_) StartBracket();
    NotifyBeforeApply();
    try {
        const auto order = ApplyOrder();
        // All tables are prepared before the first is written, and both passes follow the same
        // order, so the writing pass finds every table already prepared.
        for (int table : order) Mutator(table).PrepareUpdates();
        for (int table : order) Mutator(table).WriteUpdates();
        NotifyAfterApply();
        Transaction().commit();
        // Only after the commit: the lists then refill from the database on the next read instead
        // of keeping the written state.
        ResetModels();
    } catch (const std::exception& e) {
        TraceError(e);
        if (Transaction().inTransaction()) Transaction().rollback();
        throw;
    }
}

void TStorage::CancelUpdates()
{
    RefuseClaimedWork();
    // With no update bracket open this is skipped and only the models are emptied.
    if (updatesBegun_) AbandonProcedures(true);
    ResetModels();
}

// Removes the rows but keeps the list objects, so the mutators bound to them in Open stay valid.
// Pointers to models obtained earlier must not be used afterwards.
void TStorage::ResetModels()
{
    RefuseClaimedWork();
    modelHeap_.clear();
    for (TableEntry& e : tables_) {
        e.original->ClearModels();
        e.working->ClearModels();
    }
}

// Reserves the storage for one owner. The first claim fails if work is already underway; the same
// owner may claim again, which just replaces the refusal text; another owner gets the text of the
// claim in force.
void TStorage::ClaimWork(const void* owner, std::string refusal)
{
    if (claimOwner_ && claimOwner_ != owner) throw qor::Exception(claimRefusal_);
    if (!claimOwner_ && WorkUnderway()) throw qor::Exception(kWorkUnderway);
    claimOwner_ = owner;
    claimRefusal_ = std::move(refusal);
}

void TStorage::ReleaseWork(const void* owner)
{
    // A release by anyone but the present owner is ignored, so a late release cannot end somebody
    // else's claim.
    if (claimOwner_ != owner) return;
    claimOwner_ = nullptr;
    claimRefusal_.clear();
}

void TStorage::RefuseClaimedWork()
{
    // Without a claim, or while ownWork_ is above zero, the caller passes. Otherwise this always
    // throws, and the claim itself stays in force until ReleaseWork or Close.
    if (!claimOwner_ || ownWork_ > 0) return;
    // A bracket is open while the automatic rollback is off: the refused
    // work's transaction goes with it, and the next read starts afresh.
    if (AutoStopAction() == TAutoStopAction::saNone || updatesBegun_) {
        if (Transaction().inTransaction()) Transaction().rollback();
        SetAutoStopAction(TAutoStopAction::saRollback);
    }
    updatesBegun_ = false;
    throw qor::Exception(claimRefusal_);
}

TStorage::TWorkMark::TWorkMark(TStorage& storage) : storage_(storage)
{
    // If this throws, the counter has not been raised and the destructor will not run, so
    // workMarks_ stays balanced.
    storage_.RefuseClaimedWork();
    ++storage_.workMarks_;
}

TStorage::TWorkMark::~TWorkMark()
{
    --storage_.workMarks_;
}

// The callers trace before they roll back, so OnApplyError may run while the failed transaction is
// still open.
void TStorage::TraceError(const std::exception& e)
{
    // To the trace window, not the log file.
    TraceExceptionText(e, 0);
    if (OnApplyError) OnApplyError(e);
}

// ---------------------------------------------------------------------------
// Keys

int32_t TStorage::NextProvisionalKey(int table)
{
    int32_t& counter = provisional_.at(static_cast<size_t>(table));
    if (counter == std::numeric_limits<int32_t>::min()) throw qor::EIntOverflow("Integer overflow");
    return --counter;
}

int32_t TStorage::NextGeneratorValue(const std::string& name, int32_t increment)
{
    // The increment is part of the text, and the text is the key of generatorQueries_, so drawing
    // by 1 and by 10 from the same generator prepares two statements.
    std::string sql = "select gen_id(" + name + ", " + std::to_string(increment) + ") \n  from rdb$database ";
    if (AutoStopAction() == TAutoStopAction::saRollback) {
        // Outside a bracket: a query of its own, whose close lets the
        // automatically started transaction end as every other read does.
        std::unique_ptr<TQorIbxQuery> query = CreateQuery();
        query->prepare(sql);
        query->open();
        // Read before the close, as the row is gone afterwards; the error is raised only once the
        // query has been closed.
        const bool none = query->eof();
        const int32_t value = none ? 0 : query->field(0u).asInt32();
        query->close();
        if (none) throw fb::Error("The generator query returned no row");
        return value;
    }
    // Inside a bracket (an apply draws one value per new row): prepared once.
    auto it = generatorQueries_.find(sql);
    if (it == generatorQueries_.end()) {
        auto query = std::make_unique<fb::Statement>(Database(), &Transaction());
        query->prepare(sql);
        it = generatorQueries_.emplace(std::move(sql), std::move(query)).first;
    }
    fb::Statement& query = *it->second;
    // Closes the cursor on the error path as well, since the cached statement must be closed
    // before the next draw can open it again.
    struct Closer {
        fb::Statement& q;
        ~Closer() { q.close(); }
    } closer{query};
    query.open();
    if (query.eof()) throw fb::Error("The generator query returned no row");
    return query.field(0u).asInt32();
}

void TStorage::Cascade(int table, TTableModel* twin, TTableModel* row)
{
    Cascade(table, twin, row, nullptr);
}

void TStorage::Rewrite(TTableModels& list, int column, int64_t oldKey, int64_t newKey)
{
    // Compares with the old key row by row, so other provisional keys in the same column are left
    // alone.
    for (int i = 0, n = list.Count(); i < n; ++i) {
        TTableModel* child = list.ModelAt(i);
        if (child->ColInt64(column) == oldKey) child->SetColInt(column, newKey);
    }
}

// Replaces a row's provisional key by a real one and carries it into the child columns. For
// example a row with key -3 draws 512: the row gets 512, and each working child holding -3 in a
// listed column gets 512 too. With a twin, the twin and the children in the original lists follow,
// so that this change does not show up as a difference between the two sides.
void TStorage::Cascade(int table, TTableModel* twin, TTableModel* row, const CascadeIndex* index)
{
    const TableInfo& info = *Tables()[static_cast<size_t>(table)];
    const int64_t current = row->KeyInt();
    // A key of zero or more is already real, so a second call for the same row draws nothing.
    if (current >= 0) return;
    if (current < std::numeric_limits<int32_t>::min()) qor::throwRangeError();
    const int64_t oldKey = static_cast<int32_t>(current);
    const int64_t newKey = NextGeneratorValue(info.generator, 1);
    row->SetKeyInt(newKey);

    const auto rewrite = [&](bool working) {
        for (size_t k = 0; k < info.children.size(); ++k) {
            const ChildColumn& child = info.children[k];
            TTableModels& list = working ? Working(child.table) : Original(child.table);
            // Without an index every child list is scanned in full for this one key; with it only
            // the rows recorded under the old key are visited.
            if (!index) {
                Rewrite(list, child.column, oldKey, newKey);
                continue;
            }
            if (const auto* rows = index->Rows(k, working, oldKey))
                for (TTableModel* m : *rows)
                    if (m->ColInt64(child.column) == oldKey) m->SetColInt(child.column, newKey);
        }
    };
    rewrite(true);
    if (!twin) return;
    twin->SetKeyInt(newKey);
    rewrite(false);
}

// ---------------------------------------------------------------------------
// Model heaps

bool TStorage::ReleaseHeapObject(const void* object)
{
    // Searches the current heap only; objects in heaps set aside by PushModelHeap are not found
    // and give false.
    for (auto it = modelHeap_.begin(); it != modelHeap_.end(); ++it)
        if (it->get() == object) {
            modelHeap_.erase(it);
            return true;
        }
    return false;
}

void TStorage::PushModelHeap()
{
    heapStack_.push_back(std::move(modelHeap_));
    // A moved-from container has no promised content, so an empty heap is assigned explicitly.
    modelHeap_ = Heap();
}

void TStorage::PopModelHeap()
{
    if (heapStack_.empty()) throw qor::EAssertionFailed("Attempt to pop empty model heaps stack");
    // The heap in use is replaced by the one set aside last, which lets go of whatever was added
    // since the matching push.
    modelHeap_ = std::move(heapStack_.back());
    heapStack_.pop_back();
}

TStorage& SuiteStorage()
{
    // Built on the first call, when the table descriptions are needed, and shared by all callers
    // from then on.
    static TStorage storage;
    return storage;
}

}  // namespace KYDao

namespace kydao {

// ---------------------------------------------------------------------------
// Literals

std::string ColumnLiteral(const TTableModel& row, int column)
{
    const ColumnInfo& c = row.Info().column(column);
    switch (c.kind) {
        case ColKind::Int32:
        case ColKind::Int64:
        case ColKind::Int16: {
            const int64_t v = row.ColInt64(column);
            if (c.has(NullWrite) && v == NullInteger) return "null";
            return toSql(c.writer, v);
        }
        case ColKind::Money:
            return toSql(c.writer, row.ColMoney(column));
        case ColKind::Date: {
            const double v = row.ColDate(column);
            if (c.has(NullWrite) && v == NullDate) return "null";
            return toSql(c.writer, qor::DateTime(v));
        }
        case ColKind::Float:
            return toSql(c.writer, row.ColFloat(column));
        case ColKind::Text:
        case ColKind::Memo: {
            const std::string& v = row.ColText(column);
            if (c.has(NullWrite) && IsNullString(v)) return "null";
            CheckStorableText(c, v);
            return toSql(c.writer, std::string_view(v));
        }
    }
    return {};
}

// The counterpart of ColumnLiteral that yields a value instead of text; an empty SqlValue takes
// the place of the word null. A change to the null rules or the text check has to be made in both.
SqlValue ColumnValue(const TTableModel& row, int column)
{
    const ColumnInfo& c = row.Info().column(column);
    switch (c.kind) {
        case ColKind::Int32:
        case ColKind::Int64:
        case ColKind::Int16: {
            const int64_t v = row.ColInt64(column);
            if (c.has(NullWrite) && v == NullInteger) return {};
            return toSqlValue(c.writer, v);
        }
        case ColKind::Money:
            return toSqlValue(c.writer, row.ColMoney(column));
        case ColKind::Date: {
            const double v = row.ColDate(column);
            if (c.has(NullWrite) && v == NullDate) return {};
            return toSqlValue(c.writer, qor::DateTime(v));
        }
        case ColKind::Float:
            return toSqlValue(c.writer, row.ColFloat(column));
        case ColKind::Text:
        case ColKind::Memo: {
            const std::string& v = row.ColText(column);
            if (c.has(NullWrite) && IsNullString(v)) return {};
            CheckStorableText(c, v);
            return toSqlValue(c.writer, std::string_view(v));
        }
    }
    return {};
}

std::string KeyLiteral(const ColumnInfo& c, const KeyValue& value)
{
    switch (c.kind) {
        case ColKind::Int32:
        case ColKind::Int64:
        case ColKind::Int16:
            return toSql(c.writer, value.i);
        case ColKind::Money:
            // Money keys travel in the integer member as raw units, which is also how NextRow
            // fills them.
            return toSql(c.writer, qor::Money::fromRaw(value.i));
        case ColKind::Date:
            return toSql(c.writer, qor::DateTime(value.d));
        case ColKind::Float:
            return toSql(c.writer, value.d);
        case ColKind::Text:
        case ColKind::Memo:
            return toSql(c.writer, value.s);
    }
    return {};
}

// ---------------------------------------------------------------------------
// Cascade index

CascadeIndex::CascadeIndex(KYDao::TStorage& storage, const TableInfo& parent)
    : working_(parent.children.size()), original_(parent.children.size())
{
    for (size_t k = 0; k < parent.children.size(); ++k) {
        const ChildColumn& child = parent.children[k];
        const auto fill = [&](TTableModels& list, Map& map) {
            for (int i = 0, n = list.Count(); i < n; ++i) {
                TTableModel* m = list.ModelAt(i);
                const int64_t v = m->ColInt64(child.column);
                // Zero and positive values are real keys that Cascade never replaces, so they are
                // left out.
                if (v < 0) map[v].push_back(m);
            }
        };
        fill(storage.Working(child.table), working_[k]);
        fill(storage.Original(child.table), original_[k]);
    }
}

// The child number is the position in the parent's children, the same k that Cascade counts. Null
// means that no row held the key when the index was built.
const std::vector<TTableModel*>* CascadeIndex::Rows(size_t child, bool working, int64_t key) const
{
    const Map& map = working ? working_[child] : original_[child];
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// Readers

namespace {
std::string qualifiedStar(const TableInfo& info)
{
    return std::string(info.name) + ".*";
}

// Appends the table's key to the caller's order so that rows with equal sort values still come in
// a fixed sequence: "NAME" with the key "ID" gives "order by NAME , ID". An empty order sorts by
// the key alone, and one that already starts with the key is left as it is.
void appendOrder(std::vector<std::string>& lines, const TableInfo& info, std::string_view orderBy)
{
    lines.emplace_back("        order by ");
    if (orderBy.empty()) {
        lines.push_back(std::string("        ") + info.keyList);
        return;
    }
    lines.push_back("        " + std::string(orderBy));
    if (!TDAOUtils::OrderStartsWithKey(orderBy, info.keyList))
        lines.push_back(std::string("        , ") + info.keyList);
}
}  // namespace

// Pairs the values with the key columns in order. Fewer values than columns select by the leading
// part of the key, surplus values are ignored, and no values at all leave out the condition, which
// selects the whole table.
std::vector<std::string> TTableEnumerator::ByKeyLines(const TableInfo& info, std::span<const KeyValue> keys)
{
    std::vector<std::string> lines{"       select *", std::string("         from ") + info.name};
    size_t n = 0;
    for (int k : info.keyColumns) {
        if (n >= keys.size()) break;
        const ColumnInfo& c = info.column(k);
        lines.push_back(std::string(n == 0 ? " where " : "   and ") + c.sqlName() + " = " + KeyLiteral(c, keys[n]));
        ++n;
    }
    return lines;
}

std::vector<std::string> TTableEnumerator::ByColumnLines(const TableInfo& info, int column, const KeyValue& value)
{
    const ColumnInfo& c = info.column(column);
    return {"       select *", std::string("         from ") + info.name,
            " where " + c.sqlName() + " = " + KeyLiteral(c, value)};
}

std::vector<std::string> TTableEnumerator::AllLines(const TableInfo& info)
{
    return {"select *", std::string("  from ") + info.name};
}

std::vector<std::string> TTableEnumerator::ByFilterLines(const TableInfo& info, std::string_view where)
{
    return {"       select *", std::string("         from ") + info.name, "        where " + std::string(where)};
}

// The tail supplies everything from the from clause on. The star is qualified with the table name,
// so a join adds no foreign columns, but the tail must name the table without an alias.
std::vector<std::string> TTableEnumerator::BySqlLines(const TableInfo& info, std::string_view tail)
{
    return {"       select " + qualifiedStar(info) + " ", std::string(tail)};
}

std::vector<std::string> TTableEnumerator::FirstPageLines(const TableInfo& info, int32_t count, std::string_view where,
                                                          std::string_view orderBy)
{
    std::vector<std::string> lines{"       select first " + std::to_string(count) + " *",
                                   std::string("         from ") + info.name};
    if (!where.empty()) lines.push_back("      where (" + std::string(where) + ")");
    appendOrder(lines, info, orderBy);
    return lines;
}

// The order clause is added behind the tail, so the tail must not bring one of its own.
std::vector<std::string> TTableEnumerator::FirstPageBySqlLines(const TableInfo& info, std::string_view tail,
                                                               int32_t count, std::string_view orderBy)
{
    std::vector<std::string> lines{"       select first " + std::to_string(count) + " " + qualifiedStar(info),
                                   std::string(tail)};
    appendOrder(lines, info, orderBy);
    return lines;
}

TTableEnumerator::TTableEnumerator(KYDao::TStorage& storage, const TableInfo& info, std::vector<std::string> sqlLines)
    : storage_(&storage), info_(&info), lines_(std::move(sqlLines))
{
    // The query runs during construction, so creating an enumerator can throw. The first row is
    // then waiting for NextRow.
    Reopen();
}

TTableEnumerator::~TTableEnumerator()
{
    try {
        Close();
    } catch (...) {
        // A failing close of a read-only cursor leaves nothing to repair.
    }
}

std::string TTableEnumerator::SqlText() const
{
    std::string text;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i) text += "\n";
        text += lines_[i];
    }
    return text;
}

void TTableEnumerator::Close()
{
    // Closing the last query of an automatically started read transaction
    // ends it (outside the storage's brackets).
    if (query_) query_->close();
}

// The statement is prepared on the first call only; later calls run the same text again from the
// first row.
void TTableEnumerator::Open()
{
    if (!query_) {
        query_ = storage_->CreateQuery();
        query_->prepare(SqlText());
    }
    query_->open();
    ResolveColumns();
}

void TTableEnumerator::Reopen()
{
    Close();
    try {
        Open();
    } catch (...) {
        // Needed here because the destructor does not run when the constructor fails; an open
        // cursor would otherwise keep its read transaction alive.
        Close();
        throw;
    }
}

// Looks up each column's field position by name once, because a select with a star need not return
// the fields in the order of the table description. NextRow then works with the positions alone
// for each row.
void TTableEnumerator::ResolveColumns()
{
    if (!fieldOf_.empty()) return;
    fieldOf_.resize(static_cast<size_t>(info_->columnCount()));
    for (int i = 0; i < info_->columnCount(); ++i) {
        auto index = query_->fieldIndex(info_->column(i).name);
        if (!index) throw fb::Error(std::string("Field '") + info_->column(i).name + "' not found");
        fieldOf_[static_cast<size_t>(i)] = *index;
    }
}

void TTableEnumerator::ReadColumn(TTableModel& model, int column, unsigned fieldIndex)
{
    const ColumnInfo& c = info_->column(column);
    const fb::Field f = query_->field(fieldIndex);
    // Only columns flagged NullRead turn a database null into the reserved value that
    // ColumnLiteral can write back as null; the others take what the field's conversion yields.
    const bool nullAware = c.has(NullRead);
    switch (c.kind) {
        case ColKind::Int32:
        case ColKind::Int16:
            model.SetColInt(column, nullAware && f.isNull() ? NullInteger : f.asInt32());
            break;
        case ColKind::Int64:
            model.SetColInt(column, nullAware && f.isNull() ? int64_t{NullInteger} : f.asInt64());
            break;
        case ColKind::Money:
            model.SetColMoney(column, f.asMoney());
            break;
        case ColKind::Date:
            model.SetColNumber(column, nullAware && f.isNull() ? NullDate : f.asDateTime().days());
            break;
        case ColKind::Float:
            model.SetColNumber(column, f.asDouble());
            break;
        case ColKind::Text:
        case ColKind::Memo:
            model.SetColText(column, nullAware && f.isNull() ? NullString : f.asString());
            break;
    }
}

// Turns the waiting row into current_ and moves the cursor on; false at the end leaves current_
// unchanged. A key already in the working list is not read again: if row 7 was loaded and edited,
// a second query that returns it yields the edited model, not the stored values.
bool TTableEnumerator::NextRow()
{
    if (!query_ || query_->eof()) return false;
    TTableModels& working = KYDao::SuiteStorage().Working(info_->id);
    TTableModels& original = KYDao::SuiteStorage().Original(info_->id);

    TTableModel* found = nullptr;
    if (info_->keyless()) {
        // Without a key rows cannot be told apart, so the first model in the list stands for the
        // table and later rows resolve to it.
        found = working.Count() > 0 ? working.ModelAt(0) : nullptr;
    } else {
        // The key of the current row, in the kinds of the key columns (kept
        // on the stack for the usual keys of up to four columns: this runs
        // for every row read).
        const size_t keyCount = info_->keyColumns.size();
        std::array<KeyValue, 4> fewKeys{};
        std::array<std::string, 4> fewTexts;
        std::vector<KeyValue> manyKeys;
        std::vector<std::string> manyTexts;
        // A key of five or more columns no longer fits the arrays, so the vectors take over; the
        // pointers below hide the difference.
        if (keyCount > fewKeys.size()) {
            manyKeys.resize(keyCount);
            manyTexts.resize(keyCount);
        }
        KeyValue* keys = keyCount > fewKeys.size() ? manyKeys.data() : fewKeys.data();
        std::string* texts = keyCount > fewKeys.size() ? manyTexts.data() : fewTexts.data();
        for (size_t i = 0; i < keyCount; ++i) {
            const int k = info_->keyColumns[i];
            const ColumnInfo& c = info_->column(k);
            const fb::Field f = query_->field(fieldOf_[static_cast<size_t>(k)]);
            KeyValue& v = keys[i];
            if (c.isText()) {
                texts[i] = f.asString();
                v.s = texts[i];
            } else if (c.kind == ColKind::Date || c.kind == ColKind::Float) {
                v.d = c.kind == ColKind::Date ? f.asDateTime().days() : f.asDouble();
            } else if (c.kind == ColKind::Money) {
                v.i = f.asMoney().raw();
            } else {
                v.i = f.asInt64();
            }
        }
        found = working.FindByKeyValues(std::span<const KeyValue>(keys, keyCount));
    }

    if (found) {
        current_ = found;
    } else {
        TTableModel* model = working.AddModel();
        current_ = model;
        for (int i = 0; i < info_->columnCount(); ++i) ReadColumn(*model, i, fieldOf_[static_cast<size_t>(i)]);
        model->DataLoaded();
        // An original already held under this key is kept as it was first read, so a fresh read
        // does not overwrite the state that changes are compared with.
        if (!original.FindByModelKey(*model)) {
            TTableModel* twin = original.AddModel();
            model->SetTwinItemID(twin->ItemID());
            twin->SetTwinItemID(model->ItemID());
            twin->SetSyncKeyID(model->SyncKeyID());
            // Copied after DataLoaded, so both sides start with the same values, including
            // whatever that call changed.
            twin->CopyValues(*model);
        }
    }
    // Only now, as the fields above were read from the row under the cursor.
    query_->next();
    return true;
}

}  // namespace kydao

/*
 * Turns the differences between a working list and its original list into insert, update and
 * delete statements and runs them in the storage's transaction. The text builders are templates
 * over a value sink, so the same code yields the literal SQL for the trace and the "?" text for
 * the prepared statement. PrepareUpdates has to run before WriteUpdates, because the keys it hands
 * out go into the statements. WriteUpdates pairs rows by twin item ID and sends each through
 * SendStatement, which ends in a prepared statement with bound values or, where a value does not
 * fit its parameter, in literal text run once.
 */
#include "KYDao_Mutators.h"

#include <limits>
#include <vector>

#include "FbError.h"
#include "FbStatement.h"
#include "KYDao.h"

namespace kydao {

namespace {

// Where a statement's values go. Written into its text as literals: the form
// the Build*Sql functions answer and the SQL trace shows.
struct MutatorLiteralValues {
    void Add(std::string& sql, const TTableModel& row, int column) { sql += ColumnLiteral(row, column); }
};

// Marked "?" and kept for binding; a keyword stays in the text, so the text
// of a table and column set is the same for every row.
struct MutatorBoundValues {
    std::vector<SqlValue> values;
    void Add(std::string& sql, const TTableModel& row, int column)
    {
        const SqlValue value = ColumnValue(row, column);
        if (value.kind == SqlValue::Kind::Keyword) {
            sql += value.text;
            return;
        }
        // Each mark is added together with its value, so the n-th "?" of the finished text belongs
        // to the n-th entry of values; SendStatementOnce binds by that position.
        sql += '?';
        values.push_back(value);
    }
};

// Joins the key columns in the order of keyColumns: two columns A and B give " A = ? and B = ?"
// with bound values. A table without key columns gives an empty text, which the callers test
// before they write "where".
template <class Values>
std::string mutatorKeyCondition(const TableInfo& info, const TTableModel& row, Values& values)
{
    std::string condition;
    bool first = true;
    for (int k : info.keyColumns) {
        condition += first ? " " : " and ";
        first = false;
        condition += info.column(k).sqlName();
        condition += " = ";
        values.Add(condition, row, k);
    }
    return condition;
}

template <class Values>
std::string mutatorInsertSql(const TableInfo& info, const TTableModel& row, Values& valueList)
{
    std::string columns;
    std::string values;
    for (int i = 0; i < info.columnCount(); ++i) {
        const ColumnInfo& c = info.column(i);
        columns += c.sqlName();
        columns += ',';
        if (c.has(StampInsert))
            values += "current_timestamp";
        else
            valueList.Add(values, row, i);
        values += ',';
    }
    // Has to come before the two pop_back calls, which need a last comma to remove; pop_back on an
    // empty string is undefined.
    if (columns.empty()) return {};
    columns.pop_back();
    values.pop_back();
    std::string sql;
    sql.reserve(columns.size() + values.size() + 40);
    sql += "insert into ";
    sql += info.name;
    sql += " ";
    sql += "    (";
    sql += columns;
    sql += ")";
    sql += "values (";
    sql += values;
    sql += ")";
    return sql;
}

// Sets only the columns that differ, so rows of one table can yield different texts, each with its
// own prepared statement. Without a changed column the answer is empty, whatever stamps the table
// has.
template <class Values>
std::string mutatorUpdateSql(const TableInfo& info, const TTableModel& original, const TTableModel& working,
                             Values& values)
{
    std::string set;
    bool changed = false;
    // Stamp items stand at their column's place but only count when another
    // column changed; remember where they go.
    std::vector<std::pair<size_t, int>> stamps;
    for (int i = 0; i < info.columnCount(); ++i) {
        const ColumnInfo& c = info.column(i);
        if (c.has(StampUpdate)) {
            // A StampBefore column is decided on the spot: it is set only if a column ahead of it
            // has already changed. Other stamps wait until the whole row has been compared.
            if (!c.has(StampBefore))
                stamps.emplace_back(set.size(), i);
            else if (changed) {
                set += c.sqlName();
                set += " = current_timestamp,";
            }
            continue;
        }
        if (TTableModel::SameValue(original, working, i)) continue;
        changed = true;
        set += c.sqlName();
        set += " = ";
        values.Add(set, working, i);
        set += ',';
    }
    if (!changed) return {};
    // From the last to the first, since an insertion moves everything behind it: with "A = ?,B =
    // ?," and stamps noted at 6 and 12, the one at 12 goes in first and 6 still points behind A.
    // Stamps noted at the same place also end in column order this way. They carry no parameter,
    // so the order of the bound values is not disturbed.
    for (auto it = stamps.rbegin(); it != stamps.rend(); ++it) {
        const ColumnInfo& c = info.column(it->second);
        set.insert(it->first, c.sqlName() + " = current_timestamp,");
    }
    set.pop_back();
    std::string sql = "update ";
    sql += info.name;
    sql += " ";
    sql += "   set ";
    sql += set;
    sql += " ";
    // The key comes from the original row, so a row whose key was edited is looked for under its
    // old key. It is built after the set list because its marks stand later in the text and the
    // values must be collected in that order.
    const std::string condition = mutatorKeyCondition(info, original, values);
    if (!condition.empty()) {
        sql += " where ";
        sql += condition;
    }
    return sql;
}

template <class Values>
std::string mutatorDeleteSql(const TableInfo& info, const TTableModel& row, Values& values)
{
    std::string sql = "delete ";
    sql += "  from ";
    sql += info.name;
    sql += " ";
    const std::string condition = mutatorKeyCondition(info, row, values);
    if (!condition.empty()) {
        sql += " where ";
        sql += condition;
    }
    return sql;
}

bool mutatorBlank(const std::string& text)
{
    for (char ch : text)
        if (static_cast<unsigned char>(ch) > ' ') return false;
    return true;
}

void mutatorBind(fb::Param param, const SqlValue& value)
{
    switch (value.kind) {
        case SqlValue::Kind::Null:
        case SqlValue::Kind::Keyword:  // never bound: it stays in the text
            param.setNull();
            break;
        case SqlValue::Kind::Integer:
            param.set(value.integer);
            break;
        case SqlValue::Kind::Money:
            param.set(qor::Money::fromRaw(value.integer));
            break;
        case SqlValue::Kind::Float:
            param.set(value.number);
            break;
        case SqlValue::Kind::DateTime:
            param.set(qor::DateTime(value.number));
            break;
        case SqlValue::Kind::Text:
            param.set(std::string(value.text));
            break;
    }
}

// Whether the parameter the server declared holds the value as it is. A
// value it cannot hold (a number beyond the column's range, a text longer
// than the column, a value of another kind than the column's) goes as a
// literal instead, so that the server takes or refuses it as before: a
// parameter's conversion fails with a message of its own.
bool mutatorFits(const SqlValue& value, const fb::Statement::ParamType& param)
{
    using fb::FieldType;
    switch (value.kind) {
        case SqlValue::Kind::Null:
        case SqlValue::Kind::Keyword:
            return true;
        case SqlValue::Kind::Integer: {
            if (param.type == FieldType::Double) return true;
            int64_t limit = 0;
            switch (param.type) {
                case FieldType::SmallInt:
                    limit = 32767;
                    break;
                case FieldType::Integer:
                    limit = 2147483647;
                    break;
                case FieldType::BigInt:
                    limit = std::numeric_limits<int64_t>::max();
                    break;
                default:
                    return false;
            }
            // Each decimal place takes one digit off the whole numbers the column can hold: an
            // Integer with scale -2 gives 2147483647 / 10 / 10 = 21474836, and 21474837 goes as a
            // literal.
            for (int s = param.scale; s < 0; ++s) limit /= 10;
            return value.integer <= limit && value.integer >= -limit;
        }
        // Only a 64-bit parameter with four decimals takes the amount as it is; for any other
        // column it is written as a literal.
        case SqlValue::Kind::Money:
            return param.type == FieldType::BigInt && param.scale == -4;
        case SqlValue::Kind::Float:
            return param.type == FieldType::Double;
        case SqlValue::Kind::DateTime:
            return param.type == FieldType::Date || param.type == FieldType::Timestamp;
        case SqlValue::Kind::Text:
            if (param.type == FieldType::Blob) return true;
            return (param.type == FieldType::VarChar || param.type == FieldType::Char) &&
                   value.text.size() <= param.length;
    }
    return false;
}

}  // namespace

TTableMutator::TTableMutator(KYDao::TStorage& storage, TTableModels& working, TTableModels& original)
    : storage_(&storage), info_(&working.Info()), working_(&working), original_(&original)
{
}

TTableMutator::~TTableMutator() = default;

void TTableMutator::PrepareUpdates()
{
    TCustomModelMutator::PrepareUpdates();
    const int count = working_->Count();
    switch (info_->keySource) {
        case KeySource::Generator:
            for (int i = 0; i < count; ++i) {
                TTableModel* row = working_->ModelAt(i);
                // A key of zero or more is taken as real, so running this again draws no second
                // number for a row that already holds one.
                if (row->KeyInt() >= 0) continue;
                const int64_t key = storage_->NextGeneratorValue(info_->generator, 1);
                row->SetKeyInt(key);
                // With the same key on both sides the update sees no key change, and its where
                // clause, taken from the original, names the new key.
                if (TTableModel* twin = original_->ModelByItemID(row->TwinItemID())) twin->SetKeyInt(key);
            }
            break;
        case KeySource::Cascade: {
            const CascadeIndex index(*storage_, *info_);
            for (int i = 0; i < count; ++i) {
                TTableModel* row = working_->ModelAt(i);
                storage_->Cascade(info_->id, original_->ModelByItemID(row->TwinItemID()), row, &index);
            }
            break;
        }
        case KeySource::Caller:
        case KeySource::None:
            break;
    }
}

void TTableMutator::WriteUpdates()
{
    // The statements prepared for this table live as long as this apply.
    struct Release {
        std::unordered_map<std::string, std::unique_ptr<fb::Statement>>& statements;
        ~Release() { statements.clear(); }
    } release{statements_};
    writing_ = nullptr;
    const int originals = original_->Count();
    // Deletions go first, so that a row removed and entered again under the same key does not
    // collide with its old self in the table.
    for (int i = 0; i < originals; ++i) {
        TTableModel* row = original_->ModelAt(i);
        writing_ = row;
        if (!working_->ModelByItemID(row->TwinItemID())) SendStatement(StatementKind::Delete, nullptr, *row);
    }
    const int rows = working_->Count();
    for (int i = 0; i < rows; ++i) {
        TTableModel* row = working_->ModelAt(i);
        TTableModel* twin = original_->ModelByItemID(row->TwinItemID());
        writing_ = row;
        SendStatement(twin ? StatementKind::Update : StatementKind::Insert, twin, *row);
    }
    // Reached only when every statement went through; after an exception writing_ still points to
    // the row that failed.
    writing_ = nullptr;
}

void TTableMutator::SendStatement(StatementKind kind, const TTableModel* original, const TTableModel& row)
{
    // A refused statement carries its kind, so that the user is told about
    // the insert, update or delete that failed.
    try {
        SendStatementOnce(kind, original, row);
    } catch (fb::Error& e) {
        e.setStatementKind(kind == StatementKind::Insert ? 'I' : kind == StatementKind::Update ? 'U' : 'D');
        throw;
    }
}

void TTableMutator::SendStatementOnce(StatementKind kind, const TTableModel* original, const TTableModel& row)
{
    // Called with a bound or a literal sink, so both texts come from the same code and cannot
    // drift apart. The original row is read for an update only; inserts and deletes are sent with
    // a null one.
    const auto build = [&](auto& values) {
        switch (kind) {
            case StatementKind::Insert:
                return mutatorInsertSql(*info_, row, values);
            case StatementKind::Update:
                return mutatorUpdateSql(*info_, *original, row, values);
            case StatementKind::Delete:
                break;
        }
        return mutatorDeleteSql(*info_, row, values);
    };
    MutatorBoundValues bound;
    const std::string sql = build(bound);
    // An update without changes ends here, before it is traced or prepared.
    if (mutatorBlank(sql)) return;
    fb::Attachment& database = storage_->Database();
    if (database.traced()) {
        MutatorLiteralValues literal;
        const std::string text = build(literal);
        database.trace(fb::TraceKind::Statement, text, fb::carriesPassword(text));
    }
    fb::Statement& statement = Prepared(sql);
    bool fits = true;
    for (size_t i = 0; i < bound.values.size() && fits; ++i)
        fits = mutatorFits(bound.values[i], statement.paramType(static_cast<unsigned>(i)));
    if (!fits) {
        MutatorLiteralValues literal;
        // Kept out of statements_, because its text contains the values of this one row.
        fb::Statement once(database, &storage_->Transaction());
        once.setTraced(false);  // traced above
        once.prepare(build(literal));
        once.execute();
        return;
    }
    for (size_t i = 0; i < bound.values.size(); ++i)
        mutatorBind(statement.param(static_cast<unsigned>(i)), bound.values[i]);
    statement.execute();
}

// Finds the statement by its complete text, so rows that change the same columns share one. It is
// stored only after prepare succeeded; if the server refuses the text, the entry stays null and a
// later call prepares anew.
fb::Statement& TTableMutator::Prepared(const std::string& sql)
{
    std::unique_ptr<fb::Statement>& statement = statements_[sql];
    if (!statement) {
        auto prepared = std::make_unique<fb::Statement>(storage_->Database(), &storage_->Transaction());
        prepared->setTraced(false);
        prepared->prepare(sql);
        statement = std::move(prepared);
    }
    return *statement;
}

std::string TTableMutator::BuildInsertSql(const TTableModel& row) const
{
    MutatorLiteralValues literal;
    return mutatorInsertSql(*info_, row, literal);
}

std::string TTableMutator::BuildUpdateSql(const TTableModel& original, const TTableModel& working) const
{
    MutatorLiteralValues literal;
    return mutatorUpdateSql(*info_, original, working, literal);
}

std::string TTableMutator::BuildDeleteSql(const TTableModel& row) const
{
    MutatorLiteralValues literal;
    return mutatorDeleteSql(*info_, row, literal);
}

std::string TTableMutator::KeyCondition(const TTableModel& row) const
{
    MutatorLiteralValues literal;
    return mutatorKeyCondition(*info_, row, literal);
}

void TTableMutator::ExecuteSql(const std::string& text, char kind)
{
    if (mutatorBlank(text)) return;
    try {
        storage_->Database().executeImmediate(storage_->Transaction(), text);
    } catch (fb::Error& e) {
        if (kind) e.setStatementKind(kind);
        throw;
    }
}

}  // namespace kydao

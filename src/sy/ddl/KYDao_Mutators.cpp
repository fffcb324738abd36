#include "KYDao_Mutators.h"

#include "FbError.h"
#include "KYDao.h"

namespace kydao {

TTableMutator::TTableMutator(KYDao::TStorage& storage, TTableModels& working, TTableModels& original)
    : storage_(&storage), info_(&working.Info()), working_(&working), original_(&original)
{
}

void TTableMutator::PrepareUpdates()
{
    TCustomModelMutator::PrepareUpdates();
    const int count = working_->Count();
    switch (info_->keySource) {
        case KeySource::Generator:
            for (int i = 0; i < count; ++i) {
                TTableModel* row = working_->ModelAt(i);
                if (row->KeyInt() >= 0) continue;
                const int64_t key = storage_->NextGeneratorValue(info_->generator, 1);
                row->SetKeyInt(key);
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
    writing_ = nullptr;
    const int originals = original_->Count();
    for (int i = 0; i < originals; ++i) {
        TTableModel* row = original_->ModelAt(i);
        writing_ = row;
        if (!working_->ModelByItemID(row->TwinItemID())) ExecuteSql(BuildDeleteSql(*row), 'D');
    }
    const int rows = working_->Count();
    for (int i = 0; i < rows; ++i) {
        TTableModel* row = working_->ModelAt(i);
        TTableModel* twin = original_->ModelByItemID(row->TwinItemID());
        writing_ = row;
        ExecuteSql(twin ? BuildUpdateSql(*twin, *row) : BuildInsertSql(*row), twin ? 'U' : 'I');
    }
    writing_ = nullptr;
}

std::string TTableMutator::BuildInsertSql(const TTableModel& row) const
{
    std::string columns;
    std::string values;
    for (int i = 0; i < info_->columnCount(); ++i) {
        const ColumnInfo& c = info_->column(i);
        columns += c.sqlName();
        columns += ',';
        values += c.has(StampInsert) ? std::string("current_timestamp") : ColumnLiteral(row, i);
        values += ',';
    }
    if (columns.empty()) return {};
    columns.pop_back();
    values.pop_back();
    std::string sql;
    sql.reserve(columns.size() + values.size() + 40);
    sql += "insert into ";
    sql += info_->name;
    sql += " ";
    sql += "    (";
    sql += columns;
    sql += ")";
    sql += "values (";
    sql += values;
    sql += ")";
    return sql;
}

std::string TTableMutator::BuildUpdateSql(const TTableModel& original, const TTableModel& working) const
{
    std::string set;
    bool changed = false;
    // Stamp items stand at their column's place but only count when another
    // column changed; remember where they go.
    std::vector<std::pair<size_t, int>> stamps;
    for (int i = 0; i < info_->columnCount(); ++i) {
        const ColumnInfo& c = info_->column(i);
        if (c.has(StampUpdate)) {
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
        set += ColumnLiteral(working, i);
        set += ',';
    }
    if (!changed) return {};
    for (auto it = stamps.rbegin(); it != stamps.rend(); ++it) {
        const ColumnInfo& c = info_->column(it->second);
        set.insert(it->first, c.sqlName() + " = current_timestamp,");
    }
    set.pop_back();
    std::string sql = "update ";
    sql += info_->name;
    sql += " ";
    sql += "   set ";
    sql += set;
    sql += " ";
    const std::string condition = KeyCondition(original);
    if (!condition.empty()) {
        sql += " where ";
        sql += condition;
    }
    return sql;
}

std::string TTableMutator::BuildDeleteSql(const TTableModel& row) const
{
    std::string sql = "delete ";
    sql += "  from ";
    sql += info_->name;
    sql += " ";
    const std::string condition = KeyCondition(row);
    if (!condition.empty()) {
        sql += " where ";
        sql += condition;
    }
    return sql;
}

std::string TTableMutator::KeyCondition(const TTableModel& row) const
{
    std::string condition;
    bool first = true;
    for (int k : info_->keyColumns) {
        condition += first ? " " : " and ";
        first = false;
        condition += info_->column(k).sqlName();
        condition += " = ";
        condition += ColumnLiteral(row, k);
    }
    return condition;
}

void TTableMutator::ExecuteSql(const std::string& text, char kind)
{
    const auto blank = [](char ch) { return static_cast<unsigned char>(ch) <= ' '; };
    bool empty = true;
    for (char ch : text)
        if (!blank(ch)) {
            empty = false;
            break;
        }
    if (empty) return;
    try {
        storage_->Database().executeImmediate(storage_->Transaction(), text);
    } catch (fb::Error& e) {
        e.setStatementKind(kind);
        throw;
    }
}

}  // namespace kydao

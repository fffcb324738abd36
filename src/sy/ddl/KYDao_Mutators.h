#pragma once
// The mutator of every written table: at apply time it gives new rows their
// real keys (PrepareUpdates) and then sends one DELETE, UPDATE or INSERT per
// row that needs it (WriteUpdates). The generated mutator classes are this
// one, named per table.
//
// The statements are prepared once per table and column set within the
// apply, with the values bound as parameters: compiling a literal statement
// for every row cost the apply four times the engine's own insert. The SQL
// trace still shows each statement as SQL text with its values written in as
// literals (the Build*Sql functions), and the bound values are the values
// those literals stand for (kydao::toSqlValue), so both store the same bytes.
#include <memory>
#include <string>
#include <unordered_map>

#include "KYDao_TableBase.h"
#include "QorCustomModels.h"

namespace KYDao {
class TStorage;
}

namespace fb {
class Statement;
}

namespace kydao {

class TTableMutator : public TCustomModelMutator {
public:
    TTableMutator(KYDao::TStorage& storage, TTableModels& working, TTableModels& original);
    ~TTableMutator() override;

    const TableInfo& Info() const { return *info_; }
    KYDao::TStorage& Storage() const { return *storage_; }
    TTableModels& Working() const { return *working_; }
    TTableModels& Original() const { return *original_; }

    // Leaf tables: negative keys take the generator's next value (the twin
    // too); parent tables: the key cascade for every working row; tables keyed
    // by the caller and keyless tables: nothing.
    void PrepareUpdates() override;
    // DELETE for original rows without a working twin, then UPDATE or INSERT
    // for each working row, in list order; each statement prepared once per
    // column set and freed at the end.
    void WriteUpdates() override;
    // The row whose statement is running or failed last; null once every
    // row was written.
    const TTableModel* WritingRow() const { return writing_; }

    std::string BuildInsertSql(const TTableModel& row) const;
    // Empty when no column (other than a stamp) changed.
    std::string BuildUpdateSql(const TTableModel& original, const TTableModel& working) const;
    std::string BuildDeleteSql(const TTableModel& row) const;
    // " KEY = literal" [" and KEY2 = literal" ...]; empty for a keyless table.
    std::string KeyCondition(const TTableModel& row) const;
    // Runs one statement in the storage's transaction; blank texts are
    // skipped. A refusal of the database carries the statement's kind ('I',
    // 'U', 'D') on.
    void ExecuteSql(const std::string& text, char kind = 0);

private:
    enum class StatementKind { Insert, Update, Delete };
    // Traces the row's statement as literal SQL, then runs it prepared with
    // its values bound; nothing when there is nothing to write.
    void SendStatement(StatementKind kind, const TTableModel* original, const TTableModel& row);
    void SendStatementOnce(StatementKind kind, const TTableModel* original, const TTableModel& row);
    fb::Statement& Prepared(const std::string& sql);

    KYDao::TStorage* storage_;
    const TableInfo* info_;
    TTableModels* working_;
    TTableModels* original_;
    const TTableModel* writing_ = nullptr;
    // By their text with "?" for every value; only while WriteUpdates runs.
    std::unordered_map<std::string, std::unique_ptr<fb::Statement>> statements_;
};

}  // namespace kydao

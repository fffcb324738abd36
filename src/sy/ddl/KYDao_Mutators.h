#pragma once
// The mutator of every written table: at apply time it gives new rows their
// real keys (PrepareUpdates) and then sends one DELETE, UPDATE or INSERT per
// row that needs it, as SQL text with literal values (WriteUpdates). The
// generated mutator classes are this one, named per table.
#include <string>

#include "KYDao_TableBase.h"
#include "QorCustomModels.h"

namespace KYDao {
class TStorage;
}

namespace kydao {

class TTableMutator : public TCustomModelMutator {
public:
    TTableMutator(KYDao::TStorage& storage, TTableModels& working, TTableModels& original);

    const TableInfo& Info() const { return *info_; }
    KYDao::TStorage& Storage() const { return *storage_; }
    TTableModels& Working() const { return *working_; }
    TTableModels& Original() const { return *original_; }

    // Leaf tables: negative keys take the generator's next value (the twin
    // too); parent tables: the key cascade for every working row; tables keyed
    // by the caller and keyless tables: nothing.
    void PrepareUpdates() override;
    // DELETE for original rows without a working twin, then UPDATE or INSERT
    // for each working row, in list order.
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
    void ExecuteSql(const std::string& text, char kind);

private:
    KYDao::TStorage* storage_;
    const TableInfo* info_;
    TTableModels* working_;
    TTableModels* original_;
    const TTableModel* writing_ = nullptr;
};

}  // namespace kydao

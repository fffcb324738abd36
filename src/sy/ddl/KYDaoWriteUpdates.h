#pragma once
// Long runs that must commit or fail as a whole: inside one update bracket
// (TStorage::BeginUpdates) the buffered changes are written batch by batch
// without a commit, so the run keeps one transaction without holding all
// its rows in memory. TStorage::ApplyUpdates (or CommitProcedures) commits
// at the end; RollbackUpdates ends a failed run.
namespace KYDao {

class TStorage;

}  // namespace KYDao

class TCustomModel;

namespace KYDao {

// Writes every buffered change in the bracket's transaction and releases
// the written models; later reads see the rows in that transaction. On an
// error the changes stay buffered, `failedRow` (when given) gets the row
// whose statement failed (null when none) and the error is raised.
void WriteUpdatesWithoutCommit(TStorage& storage, const TCustomModel** failedRow = nullptr);
// Rolls the bracket's transaction back and drops every buffered change.
void RollbackUpdates(TStorage& storage);

}  // namespace KYDao

/*
 * Writes one batch of buffered changes inside an open bracket and then releases the models,
 * leaving the commit to the caller, or undoes the whole bracket when the run has failed.
 */
#include "KYDaoWriteUpdates.h"

#include <stdexcept>

#include "KYDao.h"
#include "KYDao_Mutators.h"
#include "QorDebug.h"

namespace KYDao {

void WriteUpdatesWithoutCommit(TStorage& storage, const TCustomModel** failedRow)
{
    if (failedRow) *failedRow = nullptr;
    if (!storage.UpdatesBegun()) throw std::logic_error("Updates are written without commit only inside a bracket");
    storage.RefuseClaimedWork();
    storage.NotifyBeforeApply();
    const auto order = TStorage::ApplyOrder();
    try {
        // All tables are prepared before the first one is written, because preparing a parent can
        // replace provisional keys in child rows that belong to other tables.
        for (int table : order) storage.Mutator(table).PrepareUpdates();
        for (int table : order) storage.Mutator(table).WriteUpdates();
        storage.NotifyAfterApply();
    } catch (const std::exception& e) {
        if (failedRow)
            for (int table : order)
                if (const TCustomModel* row = storage.Mutator(table).WritingRow()) *failedRow = row;
        TraceExceptionText(e, 0);
        if (storage.OnApplyError) storage.OnApplyError(e);
        throw;
    }
    storage.ResetModels();
}

void RollbackUpdates(TStorage& storage)
{
    if (storage.Transaction().inTransaction()) storage.Transaction().rollback();
    storage.AbandonProcedures(true);
}

}  // namespace KYDao

#pragma once
// The ledger's fiscal-cycle procedures, run on the storage's connection each
// in a short transaction of its own, apart from the storage's unit of work:
// committed only when the procedure succeeded, else rolled back and the
// error raised to the caller. One module exists while a database is open,
// reached through KYSStoredProcDataModule() (null otherwise).
//
// The cycle's open and close mdates: the close mdate is the first day after
// the fiscal year (the next year's open mdate).
#include <cstdint>
#include <string>
#include <string_view>

#include "QorDateTime.h"

namespace KYDao {
class TStorage;
}
namespace fb {
class Attachment;
}

class TKYSStoredProcDataModule {
public:
    // Joins the storage's connection and becomes the process's module.
    explicit TKYSStoredProcDataModule(KYDao::TStorage& storage);
    ~TKYSStoredProcDataModule();
    TKYSStoredProcDataModule(const TKYSStoredProcDataModule&) = delete;
    TKYSStoredProcDataModule& operator=(const TKYSStoredProcDataModule&) = delete;

    KYDao::TStorage& Storage() const { return *storage_; }

    // GL_ACY_CURRENT_CYCLE_MDATES: the open mdate of the fiscal year of the date.
    qor::DateTime CycleMDateOfDate(std::string_view cycleCode, qor::DateTime date);
    void CurrentCycleDates(std::string_view cycleCode, qor::DateTime date, qor::DateTime& openMDate,
                           qor::DateTime& closeMDate);
    // GL_ACY_PRIOR_CYCLE_MDATES: the fiscal year before the one of the date.
    void PriorCycleDates(std::string_view cycleCode, qor::DateTime date, qor::DateTime& openMDate,
                         qor::DateTime& closeMDate);
    // GL_ACY_GEN_CYCLE_NBRS: the next ledger-transaction number of the cycle,
    // taken for good at once (a number of a cancelled save stays used).
    int32_t NextCycleNumber(std::string_view cycleCode, qor::DateTime cycleMDate);

    // Runs the starting-entries update on a worker thread while its progress
    // window waits; returns when the window has closed (KYSUpdateStartingEntries.h).
    void ShowStartingEntriesProgress(const std::string& headerText);

    // The text the starting-entries update runs (a selectable procedure).
    static const char* const UpdateStartingEntriesSql;
    // Runs the update of the starting entries on the given connection in a
    // transaction of its own, fetching every row; commits when it succeeded.
    static void RunStartingEntriesUpdate(fb::Attachment& attachment);

private:
    void CycleDates(const char* procedure, std::string_view cycleCode, qor::DateTime date, qor::DateTime& openMDate,
                    qor::DateTime& closeMDate);

    KYDao::TStorage* storage_;
};

TKYSStoredProcDataModule* KYSStoredProcDataModule();

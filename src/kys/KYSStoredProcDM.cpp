/*
 * Runs the ledger's cycle procedures and the starting-entries update, each call in a short
 * transaction that ends before the call returns. The date and number methods bind their arguments
 * by name, execute on the storage's connection and copy the output fields out while the statement
 * is still alive. The starting-entries update shares the transaction helper but takes its
 * connection from the caller, because it is run from a worker thread. The constructor registers
 * the module for the process and the destructor withdraws it.
 */
#include "KYSStoredProcDM.h"

#include <functional>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "KYSUpdateStartingEntries.h"

namespace {

// Returns a reference to the pointer itself, so that the constructor and destructor can assign
// through it.
TKYSStoredProcDataModule*& currentStoredProcModule()
{
    static TKYSStoredProcDataModule* module = nullptr;
    return module;
}

// Waits for a row another user holds (the cycle-number counter) rather than
// failing at once.
fb::TransactionOptions storedProcTransactionOptions()
{
    fb::TransactionOptions options;
    options.isolation = fb::TransactionOptions::Isolation::ReadCommitted;
    // With recVersion a read takes the last committed version of a row that another transaction is
    // changing, instead of being held up by it; the wait and its time limit then matter for
    // conflicting writes.
    options.recVersion = true;
    options.wait = true;
    options.lockTimeout = 30;
    return options;
}

// One statement in a transaction of its own: committed when `run` returns,
// rolled back (and the error raised again) when it throws.
void storedProcInOwnTransaction(fb::Attachment& attachment, const std::function<void(fb::Transaction&)>& run)
{
    fb::Transaction transaction(attachment, storedProcTransactionOptions());
    transaction.start();
    try {
        run(transaction);
    } catch (...) {
        // Asked first because run may have failed after the transaction had already ended.
        if (transaction.inTransaction()) transaction.rollback();
        throw;
    }
    transaction.commit();
}

}  // namespace

const char* const TKYSStoredProcDataModule::UpdateStartingEntriesSql = "select *\nfrom gl_acy_update_starting_entries";

TKYSStoredProcDataModule::TKYSStoredProcDataModule(KYDao::TStorage& storage) : storage_(&storage)
{
    currentStoredProcModule() = this;
}

TKYSStoredProcDataModule::~TKYSStoredProcDataModule()
{
    // Cleared only by the module still registered: if a second one was created before this one is
    // destroyed, the second stays reachable.
    if (currentStoredProcModule() == this) currentStoredProcModule() = nullptr;
}

// Shared body of the two date lookups, whose procedures have the same parameters and output
// fields. The procedure name is joined into the text because SQL takes no parameter in that place,
// so it must be a fixed name from the code, never input. Both results keep their old values when
// the execution throws.
void TKYSStoredProcDataModule::CycleDates(const char* procedure, std::string_view cycleCode, qor::DateTime date,
                                          qor::DateTime& openMDate, qor::DateTime& closeMDate)
{
    storedProcInOwnTransaction(storage_->Database(), [&](fb::Transaction& transaction) {
        fb::Statement call(transaction);
        call.prepare(std::string("execute procedure ") + procedure + "(:cycle_code_in, :cycle_date_in)",
                     fb::ParamStyle::Named);
        call.param(std::string_view("cycle_code_in")).set(std::string(cycleCode));
        // The time of day is dropped, so a caller may pass the present moment as it stands.
        call.param(std::string_view("cycle_date_in")).set(date.datePart());
        call.execute();
        openMDate = call.field("cycle_open_mdate").asDateTime();
        closeMDate = call.field("cycle_close_mdate").asDateTime();
    });
}

qor::DateTime TKYSStoredProcDataModule::CycleMDateOfDate(std::string_view cycleCode, qor::DateTime date)
{
    qor::DateTime openMDate, closeMDate;
    // The current-cycle procedure is asked about the given date instead of today, which makes its
    // open mdate that of the date's own year.
    CurrentCycleDates(cycleCode, date, openMDate, closeMDate);
    return openMDate;
}

void TKYSStoredProcDataModule::CurrentCycleDates(std::string_view cycleCode, qor::DateTime date,
                                                 qor::DateTime& openMDate, qor::DateTime& closeMDate)
{
    CycleDates("GL_ACY_CURRENT_CYCLE_MDATES", cycleCode, date, openMDate, closeMDate);
}

void TKYSStoredProcDataModule::PriorCycleDates(std::string_view cycleCode, qor::DateTime date, qor::DateTime& openMDate,
                                               qor::DateTime& closeMDate)
{
    CycleDates("GL_ACY_PRIOR_CYCLE_MDATES", cycleCode, date, openMDate, closeMDate);
}

int32_t TKYSStoredProcDataModule::NextCycleNumber(std::string_view cycleCode, qor::DateTime cycleMDate)
{
    int32_t number = 0;
    // Committing here at once frees the counter row for other users; inside the storage's unit of
    // work it would stay locked until the whole save ended. If 41 is taken and the save is
    // cancelled, the next caller gets 42.
    storedProcInOwnTransaction(storage_->Database(), [&](fb::Transaction& transaction) {
        fb::Statement call(transaction);
        call.prepare("execute procedure GL_ACY_GEN_CYCLE_NBRS(:CYCLE_CODE_IN, :CYCLE_MDATE_IN, :HOW_MANY_IN)",
                     fb::ParamStyle::Named);
        call.param(std::string_view("CYCLE_CODE_IN")).set(std::string(cycleCode));
        call.param(std::string_view("CYCLE_MDATE_IN")).set(cycleMDate.datePart());
        call.param(std::string_view("HOW_MANY_IN")).set(int32_t{1});
        call.execute();
        number = call.field("CYCLE_NBR").asInt32();
    });
    return number;
}

void TKYSStoredProcDataModule::ShowStartingEntriesProgress(const std::string& headerText)
{
    ::ShowStartingEntriesProgress(storage_->ConnectParams(), headerText);
}

// Static, so that it cannot reach the storage of the GUI thread: the worker calls it with an
// attachment of its own.
void TKYSStoredProcDataModule::RunStartingEntriesUpdate(fb::Attachment& attachment)
{
    storedProcInOwnTransaction(attachment, [](fb::Transaction& transaction) {
        fb::Statement query(transaction);
        query.prepare(UpdateStartingEntriesSql);
        // A selectable procedure does its work as its rows are fetched, so the loop reads to the
        // end although the rows are not used; stopping early would leave the update partly done.
        query.open();
        while (!query.eof()) query.next();
        query.close();
    });
}

TKYSStoredProcDataModule* KYSStoredProcDataModule()
{
    return currentStoredProcModule();
}

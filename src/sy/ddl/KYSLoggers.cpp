#include "KYSLoggers.h"

#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "KYDao_Models.h"
#include "KYDao_Mutators.h"
#include "QorAnsi.h"
#include "QorExceptionReport.h"
#include "QorExceptions.h"

namespace {

constexpr size_t MaxEntryText = 255;

// An entry's text as the event table holds it: a character the database
// cannot store is written as its code point, so that the entry is kept.
std::string cut(const std::string& text)
{
    const std::string stored = qor::ansiMarkersAsCodePoints(text);
    return stored.size() > MaxEntryText ? stored.substr(0, MaxEntryText) : stored;
}

}  // namespace

TStorageLogger::TStorageLogger() = default;

TStorageLogger::TStorageLogger(KYDao::TStorage& storage) : storage_(&storage) {}

void TStorageLogger::WriteEntry(const std::string& entryType, const std::string& description)
{
    try {
        WriteRow(entryType, description);
    } catch (const std::exception& e) {
        // The entry itself goes with the report, so it is not lost.
        WriteExceptionLog(e, "Event entry not written: " + entryType + "," + Source() + "," + Category() + "," +
                                 SubCategory() + "," + ProcessId() + "," + cut(description));
    } catch (...) {
    }
}

void TStorageLogger::WriteRow(const std::string& entryType, const std::string& description)
{
    KYDao::TStorage& storage = storage_ ? *storage_ : KYDao::SuiteStorage();
    if (!storage.Active() || !storage.CollectionsOpen()) throw qor::Exception("The suite storage is not open");

    TSyEvtEntries& working = storage.SyEvtEntriesWorking();
    TCustomSyEvtEntry* added = working.AddModel();
    // The row only borrows the working collection for its defaults (stamp,
    // user) and the mutator's statement text: it leaves it again whatever
    // happens, so that no later apply writes it a second time.
    struct Remove {
        TSyEvtEntries& list;
        TCustomSyEvtEntry* row;
        ~Remove()
        {
            for (int i = list.Count() - 1; i >= 0; --i)
                if (list.ModelAt(i) == row) {
                    list.DeleteModel(i);
                    break;
                }
        }
    } remove{working, added};

    auto* row = dynamic_cast<TDefaultSyEvtEntry*>(added);
    if (!row) qor::throwInvalidCast();
    row->SetEntryProcess(cut(ProcessId()));
    row->SetEntryType(cut(entryType));
    row->SetEntrySource(cut(Source()));
    row->SetEntryCategory(cut(Category()));
    row->SetEntrySubcategory(cut(SubCategory()));
    row->SetEntryDescription(cut(description));

    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    transaction->start();
    {
        fb::Statement key(*transaction);
        key.prepare("select gen_id(sy_evt_entries_id, 1) \n  from rdb$database ");
        key.open();
        if (key.eof()) throw fb::Error("The generator query returned no row");
        row->SetEntryId(key.field(0u).asInt64());
        key.close();

        fb::Statement insert(*transaction);
        insert.prepare(storage.Mutator(kydao::tid::SY_EVT_ENTRIES).BuildInsertSql(*row));
        insert.execute();
    }
    transaction->commit();
}

IQorLoggerPtr StorageEventLoggerPtr()
{
    static IQorLoggerPtr logger = std::make_shared<TStorageLogger>();
    return logger;
}

IQorLogger& StorageEventLogger()
{
    return *StorageEventLoggerPtr();
}

#pragma once
// The event logger of the suite: every entry becomes one row of the event
// table SY_EVT_ENTRIES of the suite database.
#include <memory>
#include <string>

#include "QorLoggers.h"

namespace KYDao {
class TStorage;
}

// Writes each entry as its own row, in a transaction of its own on the
// storage's connection, and commits it at once. Only that row is written:
// whatever else the program has buffered in the storage stays buffered, and
// a caller's unfinished work is never committed by a log entry. An entry
// that cannot be written goes to the log file as an exception report
// naming the entry; the logger never raises.
class TStorageLogger : public TQorCustomLogger {
public:
    // On the process's suite storage.
    TStorageLogger();
    // On another storage (it must outlive the logger).
    explicit TStorageLogger(KYDao::TStorage& storage);

protected:
    void WriteEntry(const std::string& entryType, const std::string& description) override;

private:
    void WriteRow(const std::string& entryType, const std::string& description);
    KYDao::TStorage* storage_ = nullptr;  // null: the suite storage
};

// The process's event logger, made at first use on the suite storage.
IQorLogger& StorageEventLogger();
IQorLoggerPtr StorageEventLoggerPtr();

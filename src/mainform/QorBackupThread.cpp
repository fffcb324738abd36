/*
 * Runs one archive backup on a worker thread and turns a thrown error into a flag and a text.
 */
#include "QorBackupThread.h"

#include "QorExceptionReport.h"
#include "QorMetadataServices.h"

TQORBackupThread::TQORBackupThread(TQorDbArchiveService& service, std::string aliasName, std::string comment,
                                   std::string fileName, QObject* parent)
    : QThread(parent),
      service_(service),
      aliasName_(std::move(aliasName)),
      comment_(std::move(comment)),
      fileName_(std::move(fileName))
{
}

// An exception leaving run would end the program. The results are written without a lock, so read
// them after the thread has finished.
void TQORBackupThread::run()
{
    try {
        service_.MakeBackup(aliasName_, comment_, fileName_);
    } catch (const std::exception& e) {
        // The dialog reports the failure; the log keeps the server's reason.
        failed_ = true;
        errorText_ = e.what();
        WriteExceptionLog(e, "Backup of " + aliasName_ + " failed");
    } catch (...) {
        failed_ = true;
        errorText_ = "unknown error";
    }
}

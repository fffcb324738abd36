/*
 * Runs the restore in the worker thread and turns its outcome into fields: a silent abort sets a
 * flag, and any other exception is captured, since one leaving run() would end the program.
 */
#include "QorRestoreThread.h"

#include "QorExceptions.h"
#include "QorMetadataServices.h"

TQORRestoreThread::TQORRestoreThread(TQorDbArchiveService& service, qor::DateTime stamp, std::string aliasName,
                                     QObject* parent)
    : QThread(parent), service_(service), stamp_(stamp), aliasName_(std::move(aliasName))
{
}

void TQORRestoreThread::run()
{
    try {
        service_.RestoreArchive(aliasName_, stamp_);
    } catch (const qor::EAbort&) {
        aborted_ = true;
    } catch (...) {
        error_ = std::current_exception();
    }
}

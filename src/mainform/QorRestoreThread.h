#pragma once
// The worker of the metadata restore dialog: one call of the archive
// service's restore, off the GUI thread. An error is kept for the dialog,
// which shows it on the GUI thread once the thread's finished signal
// arrives there.
#include <QThread>
#include <exception>
#include <string>

#include "QorDateTime.h"

class TQorDbArchiveService;

class TQORRestoreThread : public QThread {
    Q_OBJECT

public:
    TQORRestoreThread(TQorDbArchiveService& service, qor::DateTime stamp, std::string aliasName,
                      QObject* parent = nullptr);

    // The error of the restore (null when it succeeded or was silently aborted).
    std::exception_ptr Error() const { return error_; }
    bool Aborted() const { return aborted_; }

protected:
    void run() override;

private:
    TQorDbArchiveService& service_;
    qor::DateTime stamp_;
    std::string aliasName_;
    std::exception_ptr error_;
    bool aborted_ = false;
};

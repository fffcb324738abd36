#pragma once
// The worker of the metadata backup dialog: one call of the archive
// service's backup, off the GUI thread. Its end is reported by the
// thread's finished signal (the dialog receives it queued).
#include <QThread>
#include <string>

class TQorDbArchiveService;

class TQORBackupThread : public QThread {
    Q_OBJECT

public:
    TQORBackupThread(TQorDbArchiveService& service, std::string aliasName, std::string comment, std::string fileName,
                     QObject* parent = nullptr);

    // Empty when the service raised nothing; the error's text otherwise.
    const std::string& ErrorText() const { return errorText_; }
    bool Failed() const { return failed_; }

protected:
    void run() override;

private:
    TQorDbArchiveService& service_;
    std::string aliasName_, comment_, fileName_;
    std::string errorText_;
    bool failed_ = false;
};

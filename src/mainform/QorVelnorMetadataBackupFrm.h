#pragma once
// The backup of one alias's database into an archive recorded in the
// metadata database. The archive service does the work on a worker thread
// (TQORBackupThread); meanwhile the dialog's controls are disabled and it
// refuses to close. Done only when the service raised nothing and the
// archive file exists.
#include <QPointer>
#include <memory>
#include <string>

#include "QorMetadataServices.h"
#include "QorSecondaryFrm.h"

namespace Ui {
class TQorVelnorMetadataBackupForm;
}
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TQORBackupThread;

constexpr const char* MetadataBackupFinishedMessage = "The backup for the selected database has been finished.";
constexpr const char* MetadataBackupFailedMessage =
    "Unable to backup the database.  Please make sure that you have rights to the backup directory and check the "
    "backup path in preferences, or call technical support.";

class TQorVelnorMetadataBackupForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQorVelnorMetadataBackupForm(QWidget* parent = nullptr);
    ~TQorVelnorMetadataBackupForm() override;

    std::string AliasName;
    std::string ServerName;
    std::string UserName;  // kept; the dialog does not use them
    std::string Password;
    bool ApplyColours = true;
    bool StartAtOnce = false;

    // The archive service the backup runs through (the program's unless set).
    void SetArchiveService(TQorDbArchiveService& service) { archives_ = &service; }
    bool Working() const { return working_; }

    QLineEdit* BackupCommentEdit() const;
    QLineEdit* BackupLocationEdit() const;
    QLabel* AliasBackupLabel() const;
    QLabel* FileLocationLabel() const;
    QProgressBar* ProgressGradient() const;
    QPushButton* OKButton() const;
    QPushButton* CancelButton() const;

    void OKButtonClick();

protected:
    void FormStartupActionExecute() override;
    bool CloseQuery(int modalResult) override;

private:
    void BackupFinished(TQORBackupThread* thread);
    void SetWorking(bool working);

    std::unique_ptr<Ui::TQorVelnorMetadataBackupForm> ui_;
    TQorDbAliasService aliases_;
    TQorDbArchiveService* archives_;
    bool working_ = false;
};

// The application's title without the maker's word, for the dialogs' footer.
std::string MetadataDialogTitleText();

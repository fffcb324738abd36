#pragma once
// The restore of an alias's database from one of its recorded archives.
// Against a database server the person restoring must give the server
// administrator's password first. A database on this computer is opened by
// the embedded engine, which checks no password: its restore is allowed to
// a member of the administrators' group who logged in during this session
// (LocalAdministrator) and refused to anyone else. The archive service then
// restores on a worker thread (TQORRestoreThread),
// while the dialog's controls are disabled and it refuses to close. A
// failed restore shows its error and keeps the dialog open; only a
// successful one says it has finished.
#include <memory>
#include <string>
#include <vector>

#include "QorDateTime.h"
#include "QorMetadataServices.h"
#include "QorSecondaryFrm.h"

namespace Ui {
class TQorVelnorMetadataRestoreForm;
}
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class TQORRestoreThread;

constexpr const char* MetadataRestoreFinishedMessage = "Your restore for the selected database has been finished.";
constexpr const char* MetadataRestoreUsersMessage =
    "There are users connected to this database.  Please have them disconnect and try again.";
constexpr const char* MetadataRestoreLocalAdministratorMessage =
    "Only a member of the administrators' group may restore a database kept on this computer.  Log in to a "
    "database as an administrator (the new-database wizard makes VELNOR one), close it, and choose Restore again.";

class TQorVelnorMetadataRestoreForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQorVelnorMetadataRestoreForm(QWidget* parent = nullptr);
    ~TQorVelnorMetadataRestoreForm() override;

    bool ApplyColours = true;
    // The user of this session's last login to a database on this computer
    // when he belongs to its administrators' group; empty otherwise (set by
    // the main window).
    std::string LocalAdministrator;

    void RefreshLists(bool force);
    void ShowSelectedAlias();
    void StoreSelectedAlias();
    void LoadServerHistory();
    void StoreServerHistory();
    std::string SelectedAlias() const;
    std::string SelectedServer() const;
    qor::DateTime SelectedStamp() const;
    void ShowArchives();
    std::string SelectedComment() const;
    void ShowComment();
    void OKButtonClick();
    bool Working() const { return working_; }

    QComboBox* ServersComboBox() const;
    QPushButton* ServerBrowseButton() const;
    QListWidget* IbGdbListBox() const;
    QListWidget* IbArchivesListBox() const;
    QLabel* CommentLabel() const;
    QPushButton* OKButton() const;
    QPushButton* CancelButton() const;

protected:
    void FormUpdateUIActionExecute() override;
    bool CloseQuery(int modalResult) override;

private:
    void ReloadLists();
    void ServersComboBoxExit();
    void ServerBrowseButtonClick();
    void RestoreFinished(TQORRestoreThread* thread);
    void SetWorking(bool working);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::TQorVelnorMetadataRestoreForm> ui_;
    TQorDbAliasService aliases_;
    TQorDbArchiveService archives_;
    std::vector<qor::DateTime> stamps_;  // of the archive list's rows
    bool working_ = false;
};

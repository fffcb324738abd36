#pragma once
// The workstation's backup of the open database into a ".bck" archive, or,
// with no database open, the restore of a database from one. The archive
// work is QorIbxBackup's; this dialog asks for the file, the medium changes
// and (for a restore) the administrator's password, and reports the end.
#include <functional>
#include <memory>
#include <string>

#include "QorSecondaryFrm.h"
#include "QorServerUtils.h"

namespace Ui {
class TQorIbxBackupForm;
}
class QLineEdit;
class QPushButton;

struct TQorArchiveHooks;

class TQorIbxBackupForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQorIbxBackupForm(QWidget* parent = nullptr);
    ~TQorIbxBackupForm() override;

    std::string DatabasePath;
    std::string DatabaseServer;
    TProtocol Protocol = Local;
    bool BackupMode = false;
    bool OverwriteExisting = false;

    void OKButtonClick();
    // True when the backup was written whole.
    bool BackupToArchive(const std::string& archiveName);
    // True when the database was restored.
    bool RestoreFromArchive(const std::string& archiveName);
    bool Working() const { return working_; }

    QLineEdit* edtBackupFileName() const;
    QPushButton* OKButton() const;
    QPushButton* CancelButton() const;

protected:
    void FormStartupActionExecute() override;
    void FormUpdateUIActionExecute() override;
    bool CloseQuery(int modalResult) override;

private:
    void edtBackupFileNameAfterDialog();
    TQorArchiveHooks ArchiveHooks();
    // Runs the archive work with the window marked working; false when it
    // raised (the error is handed to the application's handler).
    bool RunArchiveWork(const std::function<void()>& work);
    void SetEditing(bool on);

    std::unique_ptr<Ui::TQorIbxBackupForm> ui_;
    std::string startFolder_;
    bool working_ = false;
};

// Registers the dialogs that are opened by name: the metadata restore
// dialog and this one.
void RegisterBackupRestoreForms();

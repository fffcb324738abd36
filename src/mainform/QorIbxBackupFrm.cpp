/*
 * Runs a backup or a restore from one dialog, the mode being fixed in the constructor by whether a
 * database is connected. OKButtonClick cleans the file name, asks before overwriting and calls
 * BackupToArchive or RestoreFromArchive. Both set up a TQorIbxBackup and pass its work to
 * RunArchiveWork, which sets working_ for the duration. The work runs on the window's own thread
 * and handles events through a hook, so working_ and the disabled fields keep the user from
 * interfering.
 */
#include "QorIbxBackupFrm.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>

#include "QorAdminPasswordDlg.h"
#include "QorApplicationExceptions.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "QorIbxBackup.h"
#include "QorIbxDM.h"
#include "QorMetadataServices.h"
#include "QorVelnorMetadataRestoreFrm.h"
#include "ui_QorIbxBackupFrm.h"

namespace fs = std::filesystem;

TQorIbxBackupForm::TQorIbxBackupForm(QWidget* parent)
    : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::TQorIbxBackupForm>())
{
    ui_->setupUi(this);
    setObjectName("QorIbxBackupForm");
    SetCancelButton(ui_->CancelButton);
    SetButtonModalResult(ui_->CancelButton, mrCancel);
    startFolder_ = DataFolderSetting();
    setWindowTitle("Restore Data");
    TQorIbxDataModule* dm = QorIbxDataModule();
    if (dm && dm->IBDatabase.isConnected()) {
        setWindowTitle("Backup Data");
        SplitDatabaseUrl(dm->IBDatabase.params().database, DatabaseServer, DatabasePath, Protocol);
        BackupMode = true;
        // The proposed archive lies beside the database: /data/org.fdb gives /data/org.bck. The
        // text is set before the signals are connected, so it does not trigger UpdateUI.
        ui_->edtBackupFileName->setText(
            QString::fromStdString(fs::path(DatabasePath).replace_extension(".bck").string()));
    }
    connect(ui_->edtBackupFileName, &QLineEdit::textChanged, this, [this] { UpdateUI(); });
    connect(ui_->edtBackupFileName, &QLineEdit::editingFinished, this, [this] { UpdateUI(); });
    connect(ui_->btnBrowseFile, &QToolButton::clicked, this, [this] { edtBackupFileNameAfterDialog(); });
    connect(ui_->OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
TQorIbxBackupForm::~TQorIbxBackupForm() = default;

QLineEdit* TQorIbxBackupForm::edtBackupFileName() const
{
    return ui_->edtBackupFileName;
}
QPushButton* TQorIbxBackupForm::OKButton() const
{
    return ui_->OKButton;
}
QPushButton* TQorIbxBackupForm::CancelButton() const
{
    return ui_->CancelButton;
}

void TQorIbxBackupForm::FormStartupActionExecute()
{
    TQorSecondaryForm::FormStartupActionExecute();
    TQorIbxDataModule* dm = QorIbxDataModule();
    if (!BackupMode || !dm || !dm->IBDatabase.isConnected()) return;
    const std::string others = AttachedUsersMessage(AttachedUserCount(dm->IBDatabase));
    if (others.empty()) return;
    ShowMsgDialog(others, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    // The close is queued, so done() runs from the event loop after this startup step has
    // returned.
    QMetaObject::invokeMethod(
        this, [this] { done(mrCancel); }, Qt::QueuedConnection);
}

void TQorIbxBackupForm::FormUpdateUIActionExecute()
{
    ui_->OKButton->setEnabled(!working_ && !ui_->edtBackupFileName->text().trimmed().isEmpty());
}

void TQorIbxBackupForm::edtBackupFileNameAfterDialog()
{
    QFileDialog dialog(this, windowTitle(), QString::fromStdString(startFolder_),
                       "Backup Files (*.bck);;All files (*)");
    dialog.setObjectName("BackupFileDialog");
    dialog.setDefaultSuffix("bck");
    dialog.setAcceptMode(BackupMode ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // OK asks
    if (DialogPresenter().ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ui_->edtBackupFileName->setText(dialog.selectedFiles().first());
    UpdateUI();
}

void TQorIbxBackupForm::SetEditing(bool on)
{
    // Callers that switch editing back on follow with UpdateUI, which makes OK depend on the file
    // name again.
    ui_->edtBackupFileName->setEnabled(on);
    ui_->lblBackupFileName->setEnabled(on);
    ui_->btnBrowseFile->setEnabled(on);
    ui_->OKButton->setEnabled(on);
}

TQorArchiveHooks TQorIbxBackupForm::ArchiveHooks()
{
    TQorArchiveHooks hooks;
    // Asked before every block: the window stays alive meanwhile.
    hooks.FreeSpace = [](const std::string& folder) -> std::uintmax_t {
        // Clicks can arrive here in the middle of the archive work; SetEditing(false) and
        // CloseQuery keep them from starting a second run or closing the window. A failed space
        // query is reported as 0 bytes.
        QCoreApplication::processEvents();
        std::error_code ec;
        const fs::space_info info = fs::space(folder, ec);
        return ec ? 0 : info.available;
    };
    hooks.VolumeChange = [](const std::string& message) {
        return ShowMsgDialog(message, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) == mrOk;
    };
    return hooks;
}

void TQorIbxBackupForm::OKButtonClick()
{
    std::string name;
    // Quotes are dropped wherever they stand, so a pasted "org.bck" loses its quotes. A name made
    // only of quotes becomes empty and is ignored.
    for (char c : ui_->edtBackupFileName->text().trimmed().toStdString())
        if (c != '"') name += c;
    if (name.empty()) return;
    SetEditing(false);
    const std::string tested = BackupMode ? ArchiveFileNameOf(name) : fs::path(name).replace_extension(".fdb").string();
    std::error_code ec;
    // With the error code passed in, a failed check does not throw and counts as no existing file.
    if (fs::exists(tested, ec)) {
        OverwriteExisting = true;
        if (ShowMsgDialog("The file " + tested + " already exists, do you wish to overwrite it?",
                          TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) {
            SetEditing(true);
            UpdateUI();
            return;
        }
    }
    const bool finished = BackupMode ? BackupToArchive(name) : RestoreFromArchive(name);
    // A restore that failed or was refused gives the fields back for another try. A backup closes
    // the dialog either way, as its outcome has been reported by then.
    if (!finished && !BackupMode) {
        SetEditing(true);
        UpdateUI();
        return;
    }
    done(mrOk);
}

bool TQorIbxBackupForm::RunArchiveWork(const std::function<void()>& work)
{
    // The exception is held until the cursor, the indicator and working_ are reset, so the error
    // handler runs with the window back in its normal state.
    std::exception_ptr error;
    working_ = true;
    ui_->WaitingGradient->setVisible(true);
    {
        THourglassScope hourglass;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    }
    ui_->WaitingGradient->setVisible(false);
    working_ = false;
    // Errors reach the application's handler, and no "done" is said.
    if (error) qor::HandleApplicationException(error);
    return !error;
}

bool TQorIbxBackupForm::BackupToArchive(const std::string& archiveName)
{
    TQorIbxBackup backup;
    backup.Protocol = Protocol;
    backup.DatabaseServer = DatabaseServer;
    backup.DatabasePath = DatabasePath;
    backup.DataFolder = UncDataFolderSetting();
    backup.AdministratorPassword = FactorySysdbaPassword();
    backup.Hooks = ArchiveHooks();
    // Tells apart two failures that both return false: an exception ends here without a further
    // message, while an archive that stopped short is reported as not completed.
    bool complete = false;
    if (!RunArchiveWork([&] { complete = backup.BackupToArchive(archiveName); })) return false;
    ShowMsgDialog(complete ? IbxBackupDoneMessage : ArchiveNotCompletedMessage, TMsgDlgType::mtInformation,
                  {TMsgDlgBtn::mbOK});
    return complete;
}

bool TQorIbxBackupForm::RestoreFromArchive(const std::string& archiveName)
{
    std::string serverPath;
    // With no database open, the target comes from the data folder setting. The password is asked
    // for and tested before anything is restored: cancelling returns silently, a refused password
    // shows a message.
    SplitDatabaseUrl(DataFolderSetting(), DatabaseServer, serverPath, Protocol);
    DatabasePath = serverPath;
    // Replacing the organisation's database asks for the administrator.
    std::string password;
    if (!AskAdministratorPassword(password)) return false;
    if (!AdministratorPasswordAccepted(DatabaseServer, password, FactorySysdbaPassword())) {
        ShowMsgDialog(IbxPasswordRefusedMessage, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    TQorIbxBackup restore;
    restore.Protocol = Protocol;
    restore.DatabaseServer = DatabaseServer;
    restore.DatabasePath = DatabasePath;
    restore.DataFolder = UncDataFolderSetting();
    restore.AdministratorPassword = password;
    restore.Hooks = ArchiveHooks();
    if (!RunArchiveWork([&] { restore.RestoreFromArchive(archiveName); })) return false;
    ShowMsgDialog(IbxRestoreDoneMessage, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    return true;
}

bool TQorIbxBackupForm::CloseQuery(int modalResult)
{
    // During the work the backup object and its callbacks are still in use on the stack below, so
    // the dialog must not close.
    if (working_) return false;
    return TQorSecondaryForm::CloseQuery(modalResult);
}

void RegisterBackupRestoreForms()
{
    RegisterFormClass(QorFormClassOf<TQorVelnorMetadataRestoreForm>());
    RegisterFormClass(QorFormClassOf<TQorIbxBackupForm>());
}

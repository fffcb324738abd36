/*
 * Leads the user through choosing a script, an optional backup, the run and its result. The form
 * holds the pages and leaves the work to exec_; arriving at a page starts that work, in
 * DoAfterPageChange. Leaving the backup page starts the backup worker or, with the box unticked,
 * moves straight on. BackupDone then goes back or forward, and arriving at the running page calls
 * RunScript, which ends on the error or the finished page. exec_ records the run when it is
 * destroyed, so FreeExec settles when that happens.
 */
#include "QorRunSQLScriptWizardFrm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <filesystem>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorDateTime.h"
#include "QorDialogs.h"
#include "QorFormRegistry.h"
#include "QorIbxDM.h"
#include "QorInternetSites.h"
#include "QorMetadataServices.h"
#include "QorRunSQLScriptExec.h"
#include "QorServerUtils.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "QorWizardPages.h"
#include "VelnorIniFiles.h"
#include "ui_QorNoGraphicWizardFrm.h"
#include "ui_QorRunSQLScriptWizardFrm.h"

TQorRunSQLScriptWizardForm::TQorRunSQLScriptWizardForm(QWidget* parent)
    : TQorNoGraphicWizardForm(parent),
      pages_(std::make_unique<Ui::QorRunSQLScriptPages>()),
      exec_(std::make_unique<TQorRunSQLScriptExec>())
{
    setObjectName(QStringLiteral("TQorRunSQLScriptWizardForm"));
    setWindowTitle(QStringLiteral("Run SQL Script"));
    SetDesignCaption(QStringLiteral("Run SQL Script"));
    // The generated panels are first built on a hidden holder, from which each one is then placed
    // in a wizard page.
    auto* holder = new QWidget(this);
    holder->hide();
    pages_->setupUi(holder);
    QTabWidget* tabs = Pages();
    tabs->setTabText(0, QStringLiteral("Run SQL Script"));
    PlaceInWizardPage(pages_->pnlMain, tabs->widget(0));
    // The order of the pages matters: RunScript reaches the error page with a plain Next from the
    // running page, and jumps over it to "tbsFinished" on success. The page handlers tell the
    // pages apart by these object names.
    PlaceInWizardPage(pages_->pnlBackup, AddPage(QStringLiteral("tbsBackup"), QStringLiteral("Backup Data")));
    PlaceInWizardPage(pages_->pnlBackingUp, AddPage(QStringLiteral("tbsBackingUp"), QStringLiteral("Backing up Data")));
    PlaceInWizardPage(pages_->pnlRunning,
                      AddPage(QStringLiteral("tbsRunningSQLScript"), QStringLiteral("Running SQL Script")));
    PlaceInWizardPage(pages_->pnlError,
                      AddPage(QStringLiteral("tbsSQLScriptError"), QStringLiteral("SQL Script Error")));
    PlaceInWizardPage(pages_->pnlFinished, AddPage(QStringLiteral("tbsFinished"), QStringLiteral("Finished")));
    ui_->layButtons->insertWidget(0, pages_->btnEmail);
    tabs->setCurrentIndex(0);

    // The call arrives from a queued signal handler, where an exception would have no caller to
    // catch it, hence the guard.
    exec_->OnBackupDone = [this] { qor::CallGuarded([this] { BackupDone(); }); };
    connect(pages_->btnSelectFile, &QPushButton::clicked, this,
            [this] { qor::CallGuarded([this] { btnSelectFileClick(); }); });
    connect(pages_->edtSQLFile, &QLineEdit::textChanged, this, [this] { edtSQLFileChange(); });
    connect(pages_->edtSQLFile, &QLineEdit::editingFinished, this, [this] { edtSQLFileExit(); });
    connect(pages_->btnEmail, &QPushButton::clicked, this, [this] { qor::CallGuarded([this] { btnEmailClick(); }); });
    resize(560, 420);
    UpdateUI();
}

TQorRunSQLScriptWizardForm::~TQorRunSQLScriptWizardForm()
{
    FreeExec();
}

// Destroying exec_ makes its destructor record an executed run. A second call does nothing, so the
// form's destructor may follow the explicit call in ShowRunSQLScript.
void TQorRunSQLScriptWizardForm::FreeExec()
{
    exec_.reset();
}

QWidget* TQorRunSQLScriptWizardForm::Page(const char* name) const
{
    return Pages()->findChild<QWidget*>(QString::fromLatin1(name));
}
QLineEdit* TQorRunSQLScriptWizardForm::edtSQLFile() const
{
    return pages_->edtSQLFile;
}
QPlainTextEdit* TQorRunSQLScriptWizardForm::memSQLText() const
{
    return pages_->memSQLText;
}
QLabel* TQorRunSQLScriptWizardForm::lblDateLastBackedUpVal() const
{
    return pages_->lblDateLastBackedUpVal;
}
QCheckBox* TQorRunSQLScriptWizardForm::ckbBackupData() const
{
    return pages_->ckbBackupData;
}
QCheckBox* TQorRunSQLScriptWizardForm::ckbRestoreDB() const
{
    return pages_->ckbRestoreDB;
}
QPlainTextEdit* TQorRunSQLScriptWizardForm::memError() const
{
    return pages_->memError;
}
QLabel* TQorRunSQLScriptWizardForm::lblFinished() const
{
    return pages_->lblFinished;
}
QPushButton* TQorRunSQLScriptWizardForm::btnEmail() const
{
    return pages_->btnEmail;
}
QPushButton* TQorRunSQLScriptWizardForm::NextButton() const
{
    return ui_->btnNext;
}
QPushButton* TQorRunSQLScriptWizardForm::BackButton() const
{
    return ui_->btnBack;
}
QPushButton* TQorRunSQLScriptWizardForm::FinishButton() const
{
    return ui_->btnFinish;
}
QPushButton* TQorRunSQLScriptWizardForm::CancelButton() const
{
    return ui_->btnCancel;
}

bool TQorRunSQLScriptWizardForm::RestoreRequested() const
{
    return pages_->ckbRestoreDB->isChecked() && hadErrors_;
}

void TQorRunSQLScriptWizardForm::btnSelectFileClick()
{
    // Browsing may change the process's working directory, so it is remembered here and put back
    // whatever the dialog's result.
    const QString folder = QDir::currentPath();
    QFileDialog dialog(this, QStringLiteral("Open"), pages_->edtSQLFile->text());
    dialog.setObjectName(QStringLiteral("JvOpenDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("SQL Patch Files (*.sqlpatch)"), QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    const int result = DialogPresenter().ExecModal(dialog);
    QDir::setCurrent(folder);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    pages_->edtSQLFile->setText(dialog.selectedFiles().front());
    UpdateUI();
    // Setting the text emits textChanged, which updates ScriptFile, but not editingFinished, so
    // the preview is loaded by this direct call.
    edtSQLFileExit();
}

void TQorRunSQLScriptWizardForm::edtSQLFileChange()
{
    if (exec_) exec_->ScriptFile = qor::qStringToAnsi(pages_->edtSQLFile->text());
}

// A name that is no file empties the preview, because LoadScript then returns no lines.
void TQorRunSQLScriptWizardForm::edtSQLFileExit()
{
    qor::StringList lines;
    TQorRunSQLScriptExec::LoadScript(qor::qStringToAnsi(pages_->edtSQLFile->text()), lines);
    pages_->memSQLText->setPlainText(qor::ansiToQString(lines.empty() ? std::string() : lines.text()));
}

void TQorRunSQLScriptWizardForm::FormUpdateUIActionExecute()
{
    TQorNoGraphicWizardForm::FormUpdateUIActionExecute();
    if (!pages_) return;
    QWidget* page = ActivePage();
    const QString name = page ? page->objectName() : QString();
    pages_->btnEmail->setVisible(name == QLatin1String("tbsSQLScriptError"));
    // This comes after the base class has set the buttons, so these settings win. The script has
    // already run when either page shows, so neither Back nor Next is offered.
    if (name == QLatin1String("tbsSQLScriptError") || name == QLatin1String("tbsFinished")) {
        actBack->setEnabled(false);
        actNext->setEnabled(false);
        ui_->btnFinish->setEnabled(true);
        ui_->btnFinish->setDefault(true);
    }
}

// A bad file name is refused by the exception from CheckScriptFileName, which carries the text for
// the user; the method itself does not return false. Only the step from the first page to the
// backup page is checked.
bool TQorRunSQLScriptWizardForm::CanChangePage(QWidget* fromPage, QWidget* toPage)
{
    if (fromPage == Pages()->widget(0) && toPage && toPage->objectName() == QLatin1String("tbsBackup"))
        exec_->CheckScriptFileName();
    return true;
}

void TQorRunSQLScriptWizardForm::SetButtonsEnabled(bool enabled)
{
    actBack->setEnabled(enabled);
    actNext->setEnabled(enabled);
    ui_->btnCancel->setEnabled(enabled);
}

void TQorRunSQLScriptWizardForm::DoAfterPageChange(QWidget* fromPage, QWidget* toPage)
{
    // One page change can set off another from inside this method; when the page on show is no
    // longer toPage, the call is out of date and is ignored.
    if (!fromPage || !toPage || Pages()->currentWidget() != toPage) return;
    const QString from = fromPage->objectName();
    const QString to = toPage->objectName();
    if (fromPage == Pages()->widget(0) && to == QLatin1String("tbsBackup")) {
        const std::string alias = QorIbxDataModule() ? QorIbxDataModule()->AliasName : std::string();
        // The list loaded earlier lacks backups made since, by the Backup
        // window (which records its archive on a worker thread) or another
        // desk: read it again.
        DbArchiveService().ReloadFromServer();
        qor::StringList stamps;
        DbArchiveService().ListArchiveStamps(alias, stamps);
        // The stamps come newest first: the first is the last backup.
        pages_->lblDateLastBackedUpVal->setText(stamps.empty() ? QStringLiteral("<Never>")
                                                               : qor::ansiToQString(stamps[0]));
        UpdateUI();
    } else if (from == QLatin1String("tbsBackup") && to == QLatin1String("tbsBackingUp")) {
        if (!pages_->ckbBackupData->isChecked()) {
            // Going on from "tbsBackingUp" to the running page leads to the last branch below,
            // which runs the script.
            actNextExecute();
            return;
        }
        // Back, Next and Cancel stay off while the worker runs; BackupDone turns them on again.
        SetButtonsEnabled(false);
        pages_->ProgressGradient->setVisible(true);
        const std::string alias = QorIbxDataModule() ? QorIbxDataModule()->AliasName : std::string();
        const std::string comment = "Backed up on " + DateTimeToDisplay(qor::DateTime::now());
        pages_->edtBackupComment->setText(qor::ansiToQString(comment));
        pages_->lblAliasBackup->setText(qor::ansiToQString("A backup of '" + alias + "' at:"));
        pages_->lblFileLocation->setText(qor::ansiToQString(DbAliasService().PathOfAlias(alias)));
        exec_->AliasName = alias;
        // BackUpBeforeScript hands this path to the service and stores the answer in it, so one
        // left from an earlier try is dropped first.
        exec_->BackupFile.clear();
        std::string message;
        exec_->BackUpBeforeScript(comment, message);
        pages_->memBackupLocation->setPlainText(qor::ansiToQString(exec_->BackupFile));
        // No worker was started, so BackupDone will not come to end the waiting state. The
        // gradient, the page and the buttons are therefore put back here, before the exception
        // leaves the method.
        if (!message.empty()) {
            pages_->ProgressGradient->setVisible(false);
            Pages()->setCurrentWidget(fromPage);
            UpdateUI();
            SetButtonsEnabled(true);
            throw TQorBackupRestoreException(message);
        }
    } else if (from == QLatin1String("tbsBackingUp") && to == QLatin1String("tbsRunningSQLScript")) {
        RunScript();
    }
}

// Called when the worker has ended, whether or not the backup succeeded: success is judged by
// finding the archive in the freshly reloaded list. If it is there, Next leads on to the script
// run; otherwise the user is told and taken back.
void TQorRunSQLScriptWizardForm::BackupDone()
{
    pages_->ProgressGradient->setVisible(false);
    SetButtonsEnabled(true);
    DbArchiveService().ReloadFromServer();
    std::string message;
    exec_->CheckBackup(message);
    if (!message.empty()) {
        ShowMsgDialog(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        actBackExecute();
    } else {
        actNextExecute();
    }
    UpdateUI();
}

void TQorRunSQLScriptWizardForm::RunScript()
{
    // Execute works on the GUI thread, so the window waits until the script has ended. Refused
    // statements come back through HasErrors, not as an exception.
    exec_->Execute();
    hadErrors_ = exec_->HasErrors();
    if (hadErrors_) {
        actNextExecute();
        qor::StringList report;
        exec_->ErrorReport(report);
        pages_->memError->setPlainText(qor::ansiToQString(report.text()));
        pages_->lblFinished->setText(QStringLiteral("SQL Script has not been run."));
    } else {
        Pages()->setCurrentWidget(Page("tbsFinished"));
        pages_->lblFinished->setText(QStringLiteral("SQL Script has been run."));
    }
    UpdateUI();
}

void TQorRunSQLScriptWizardForm::btnEmailClick()
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/qorsqlerrorXXXXXX.txt"));
    if (!file.open()) throw qor::Exception("A temporary file for the errors could not be made.");
    file.write(pages_->memError->toPlainText().toUtf8());
    // Closing flushes the text so that it can be read by file name; the file itself stays until
    // the object is destroyed.
    file.close();
    // The temporary file goes with `file` in every case.
    ComposeEmlFromFile("", qor::qStringToAnsi(file.fileName()), "Run SQL Script Error");
}

bool ShowRunSQLScript(bool& restoreWanted)
{
    // Set first, so that a cancelled wizard leaves the caller with false.
    restoreWanted = false;
    auto form = std::make_unique<TQorRunSQLScriptWizardForm>();
    if (DialogPresenter().ExecModal(*form) != mrOk) return false;
    restoreWanted = form->RestoreRequested();
    // The run is recorded here, once the restore answer has been read; when the wizard is
    // cancelled, the form's destructor releases exec_ instead.
    form->FreeExec();
    return true;
}

void RegisterRunSQLScriptForm()
{
    RegisterFormClass(QorFormClassOf<TQorRunSQLScriptWizardForm>());
}

void UnregisterRunSQLScriptForm()
{
    UnregisterFormClass("TQorRunSQLScriptWizardForm");
}

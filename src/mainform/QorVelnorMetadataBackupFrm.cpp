/*
 * Runs one database backup from a dialog while its event loop stays alive. Startup fills the
 * labels and the target path from AliasName and ServerName, so the caller sets those before the
 * form starts. OKButtonClick launches the worker, and the thread's finished signal brings control
 * back to BackupFinished. working_ spans that interval and blocks a second start as well as
 * closing.
 */
#include "QorVelnorMetadataBackupFrm.h"

#include <QApplication>
#include <filesystem>

#include "QorBackupThread.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "ui_QorVelnorMetadataBackupFrm.h"

// Removes at most one match per pass. The word with its trailing space is tried first so that the
// space goes too; the second pass catches a word that ends the title.
std::string MetadataDialogTitleText()
{
    std::string title = QApplication::applicationDisplayName().toStdString();
    for (const char* word : {"Velnor ", "Velnor"}) {
        const size_t at = title.find(word);
        if (at != std::string::npos) title.erase(at, std::char_traits<char>::length(word));
    }
    return title;
}

TQorVelnorMetadataBackupForm::TQorVelnorMetadataBackupForm(QWidget* parent)
    : TQorSecondaryForm(parent),
      ui_(std::make_unique<Ui::TQorVelnorMetadataBackupForm>()),
      archives_(&DbArchiveService())
{
    ui_->setupUi(this);
    setObjectName("QorVelnorMetadataBackupForm");
    aliases_.ChangeSuite(DbAliasService().SuiteCode());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    ui_->lblVelnor->setText(QString::fromStdString(MetadataDialogTitleText()));
    ui_->BackupCommentEdit->setText(QString::fromStdString("Backed up on " + DateTimeToDisplay(qor::DateTime::now())));
    SetCancelButton(ui_->CancelButton);
    SetButtonModalResult(ui_->CancelButton, mrCancel);
    connect(ui_->OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    ui_->OKButton->setFocus();
}

TQorVelnorMetadataBackupForm::~TQorVelnorMetadataBackupForm() = default;

QLineEdit* TQorVelnorMetadataBackupForm::BackupCommentEdit() const
{
    return ui_->BackupCommentEdit;
}
QLineEdit* TQorVelnorMetadataBackupForm::BackupLocationEdit() const
{
    return ui_->BackupLocationEdit;
}
QLabel* TQorVelnorMetadataBackupForm::AliasBackupLabel() const
{
    return ui_->AliasBackupLabel;
}
QLabel* TQorVelnorMetadataBackupForm::FileLocationLabel() const
{
    return ui_->FileLocationLabel;
}
QProgressBar* TQorVelnorMetadataBackupForm::ProgressGradient() const
{
    return ui_->ProgressGradient;
}
QPushButton* TQorVelnorMetadataBackupForm::OKButton() const
{
    return ui_->OKButton;
}
QPushButton* TQorVelnorMetadataBackupForm::CancelButton() const
{
    return ui_->CancelButton;
}

void TQorVelnorMetadataBackupForm::FormStartupActionExecute()
{
    TQorSecondaryForm::FormStartupActionExecute();
    aliases_.ChangeServer(ServerName);
    archives_->ChangeServer(ServerName);
    ui_->AliasBackupLabel->setText(QString::fromStdString("A backup of '" + AliasName + "' at:"));
    ui_->FileLocationLabel->setText(QString::fromStdString(aliases_.PathOfAlias(AliasName)));
    ui_->BackupLocationEdit->setText(QString::fromStdString(archives_->BackupFileFor(AliasName, "")));
    // Comes last because the backup reads its path from the edit filled just above.
    if (StartAtOnce) OKButtonClick();
}

void TQorVelnorMetadataBackupForm::SetWorking(bool working)
{
    working_ = working;
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->OKButton, ui_->CancelButton, ui_->BackupCommentEdit,
                                                      ui_->BackupLocationEdit})
        w->setEnabled(!working);
    ui_->ProgressGradient->setVisible(working);
}

void TQorVelnorMetadataBackupForm::OKButtonClick()
{
    if (working_) return;
    // The hourglass ends when this method returns, while the worker runs on; the progress bar
    // covers the rest.
    THourglassScope hourglass;
    SetWorking(true);
    archives_->ChangeServer(aliases_.DisplayServerName());
    auto* thread = new TQORBackupThread(*archives_, AliasName, ui_->BackupCommentEdit->text().toStdString(),
                                        ui_->BackupLocationEdit->text().toStdString());
    // Connected before the start so that a quick finish is not missed. Queued delivery runs the
    // handler on the form's own thread, where widgets may be touched.
    connect(
        thread, &QThread::finished, this, [this, thread] { BackupFinished(thread); }, Qt::QueuedConnection);
    thread->start();
}

void TQorVelnorMetadataBackupForm::BackupFinished(TQORBackupThread* thread)
{
    // The finished signal comes just before the thread really ends, so it is waited for before
    // deletion, and the result is read while the object still exists.
    thread->wait();
    const bool failed = thread->Failed();
    thread->deleteLater();
    ui_->ProgressGradient->setVisible(false);
    // Only the flag is cleared here. The buttons stay disabled until SetWorking below, so no new
    // backup can be clicked while the message shows.
    working_ = false;
    std::error_code ec;
    const std::string file = ui_->BackupLocationEdit->text().toStdString();
    // The error_code overload makes a path that cannot be examined count as no file instead of
    // throwing.
    if (!failed && std::filesystem::is_regular_file(file, ec))
        ShowMsgDialog(MetadataBackupFinishedMessage, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    else
        ShowMsgDialog(MetadataBackupFailedMessage, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    SetWorking(false);
    done(mrOk);
}

bool TQorVelnorMetadataBackupForm::CloseQuery(int modalResult)
{
    if (working_) return false;
    return TQorSecondaryForm::CloseQuery(modalResult);
}

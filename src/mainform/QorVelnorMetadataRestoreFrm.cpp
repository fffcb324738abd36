/*
 * Lets the user pick a server, an alias and an archive, then restores that archive on a worker
 * thread. The choices cascade: the server decides the aliases, the alias decides the archives, and
 * the archive decides the comment, so a change at one level refreshes the levels below it in that
 * order. stamps_ runs parallel to the archive list and ties a row to its archive. OKButtonClick
 * passes a series of checks before it starts the worker, and RestoreFinished ends the run;
 * working_ is set in between.
 */
#include "QorVelnorMetadataRestoreFrm.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>

#include "QorAdminPasswordDlg.h"
#include "QorApplicationExceptions.h"
#include "QorConversions.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorIbxBackup.h"
#include "QorRestoreThread.h"
#include "QorVelnorMetadataBackupFrm.h"
#include "QorWidgetDialogs.h"
#include "StringList.h"
#include "ui_QorVelnorMetadataRestoreFrm.h"

TQorVelnorMetadataRestoreForm::TQorVelnorMetadataRestoreForm(QWidget* parent)
    : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::TQorVelnorMetadataRestoreForm>())
{
    ui_->setupUi(this);
    setObjectName("QorVelnorMetadataRestoreForm");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ui_->lblVelnor->setText(QString::fromStdString(MetadataDialogTitleText()));
    SetCancelButton(ui_->CancelButton);
    SetButtonModalResult(ui_->CancelButton, mrCancel);
    archives_.ChangeSuite(DbArchiveService().SuiteCode());
    aliases_.ChangeSuite(DbAliasService().SuiteCode());
    // The history is loaded before the server is set, because SelectedServer reads the combo box
    // filled here.
    LoadServerHistory();
    archives_.ChangeServer(SelectedServer());
    archives_.ReloadArchives();
    RefreshLists(true);

    // Connected after the first fill, so the handlers do not run during construction. The
    // activated signal comes from a user's choice and not from setCurrentIndex, so code that
    // changes the index calls RefreshLists itself.
    connect(ui_->ServersComboBox, &QComboBox::activated, this, [this] { RefreshLists(true); });
    // In an editable combo box the line edit holds the focus, so both are watched. lineEdit() is
    // null when the box is not editable.
    ui_->ServersComboBox->installEventFilter(this);
    if (QLineEdit* edit = ui_->ServersComboBox->lineEdit()) edit->installEventFilter(this);
    connect(ui_->ServerBrowseButton, &QPushButton::clicked, this, [this] { ServerBrowseButtonClick(); });
    // Only a click stores the alias as the remembered one; moving with the keyboard just refreshes
    // the display. A click on another row runs both this handler and the next, which only repeats
    // the refresh.
    connect(ui_->IbGdbListBox, &QListWidget::itemClicked, this, [this] {
        StoreSelectedAlias();
        ShowArchives();
        ShowComment();
        UpdateUI();
    });
    connect(ui_->IbGdbListBox, &QListWidget::currentRowChanged, this, [this] {
        ShowArchives();
        ShowComment();
        UpdateUI();
    });
    connect(ui_->IbArchivesListBox, &QListWidget::currentRowChanged, this, [this] {
        ShowComment();
        UpdateUI();
    });
    connect(ui_->OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    ui_->IbArchivesListBox->setFocus();
}

TQorVelnorMetadataRestoreForm::~TQorVelnorMetadataRestoreForm() = default;

QComboBox* TQorVelnorMetadataRestoreForm::ServersComboBox() const
{
    return ui_->ServersComboBox;
}
QPushButton* TQorVelnorMetadataRestoreForm::ServerBrowseButton() const
{
    return ui_->ServerBrowseButton;
}
QListWidget* TQorVelnorMetadataRestoreForm::IbGdbListBox() const
{
    return ui_->IbGdbListBox;
}
QListWidget* TQorVelnorMetadataRestoreForm::IbArchivesListBox() const
{
    return ui_->IbArchivesListBox;
}
QLabel* TQorVelnorMetadataRestoreForm::CommentLabel() const
{
    return ui_->CommentLabel;
}
QPushButton* TQorVelnorMetadataRestoreForm::OKButton() const
{
    return ui_->OKButton;
}
QPushButton* TQorVelnorMetadataRestoreForm::CancelButton() const
{
    return ui_->CancelButton;
}

// Uses the loss of focus as the combo box's exit event. The event is still passed on, so the
// widget handles it as usual.
bool TQorVelnorMetadataRestoreForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut &&
        (watched == ui_->ServersComboBox || watched == ui_->ServersComboBox->lineEdit()))
        ServersComboBoxExit();
    return TQorSecondaryForm::eventFilter(watched, event);
}

void TQorVelnorMetadataRestoreForm::LoadServerHistory()
{
    qor::StringList servers;
    const int index = archives_.ReadServerList(servers);
    QSignalBlocker block(ui_->ServersComboBox);
    ui_->ServersComboBox->clear();
    for (const auto& item : servers) ui_->ServersComboBox->addItem(QString::fromStdString(item.line));
    // An index of -1 leaves no entry selected.
    ui_->ServersComboBox->setCurrentIndex(index);
}

void TQorVelnorMetadataRestoreForm::StoreServerHistory()
{
    qor::StringList servers;
    for (int i = 0; i < ui_->ServersComboBox->count(); ++i)
        servers.add(ui_->ServersComboBox->itemText(i).toStdString());
    archives_.StoreServerList(servers, servers.indexOf(SelectedServer()));
}

// Takes the text shown, not the selected entry, so a typed name counts even before it is added to
// the list.
std::string TQorVelnorMetadataRestoreForm::SelectedServer() const
{
    return ui_->ServersComboBox->currentText().trimmed().toStdString();
}

std::string TQorVelnorMetadataRestoreForm::SelectedAlias() const
{
    const QListWidgetItem* item = ui_->IbGdbListBox->currentItem();
    return item ? item->text().toStdString() : std::string();
}

// Without a valid row the result is a default DateTime; OKButtonClick takes a stamp with days() of
// 0 to mean that nothing is selected.
qor::DateTime TQorVelnorMetadataRestoreForm::SelectedStamp() const
{
    const int row = ui_->IbArchivesListBox->currentRow();
    return row >= 0 && row < static_cast<int>(stamps_.size()) ? stamps_[static_cast<size_t>(row)] : qor::DateTime();
}

// Without force the lists are reloaded only when the server differs from the one the alias service
// is set to. The buttons are updated even if the reload fails.
void TQorVelnorMetadataRestoreForm::RefreshLists(bool force)
{
    if (force || aliases_.DisplayServerName() != SelectedServer()) {
        // A server that cannot be reached reports through the global handler.
        qor::CallGuarded([this] { ReloadLists(); });
    }
    UpdateUI();
}

void TQorVelnorMetadataRestoreForm::ReloadLists()
{
    {
        THourglassScope hourglass;
        // Blocked so that clearing and filling do not run the row handler for each intermediate
        // state; the archives and comment are shown once at the end instead.
        QSignalBlocker block(ui_->IbGdbListBox);
        ui_->IbGdbListBox->clear();
        aliases_.ChangeServer(SelectedServer());
        qor::StringList names;
        aliases_.ListAliasNames(names);
        for (const auto& item : names) ui_->IbGdbListBox->addItem(QString::fromStdString(item.line));
        archives_.ChangeServer(SelectedServer());
        // The order matters: the archives depend on the selected alias, and the comment on the
        // selected archive.
        ShowSelectedAlias();
        ShowArchives();
        ShowComment();
    }
}

void TQorVelnorMetadataRestoreForm::ShowSelectedAlias()
{
    qor::StringList names;
    for (int i = 0; i < ui_->IbGdbListBox->count(); ++i) names.add(ui_->IbGdbListBox->item(i)->text().toStdString());
    QSignalBlocker block(ui_->IbGdbListBox);
    ui_->IbGdbListBox->setCurrentRow(aliases_.SelectedAliasIndex(names));
}

void TQorVelnorMetadataRestoreForm::StoreSelectedAlias()
{
    aliases_.StoreSelectedAlias(SelectedAlias());
}

// Refills the archive list and stamps_ together, so that a row number is valid in both. Rows are
// not archive indexes: if archives 0 and 2 belong to the selected alias and 1 to another, row 1
// shows archive 2, and stamps_[1] holds its stamp. Signals are blocked throughout, so callers
// follow with ShowComment.
void TQorVelnorMetadataRestoreForm::ShowArchives()
{
    QSignalBlocker block(ui_->IbArchivesListBox);
    ui_->IbArchivesListBox->clear();
    stamps_.clear();
    const std::string alias = SelectedAlias();
    // Newest first, as the service keeps them.
    for (int i = 0; i < archives_.Archives.Count(); ++i) {
        const TQorDbArchive& a = archives_.Archives.ArchiveAt(i);
        if (a.Suite != archives_.SuiteCode() || a.AliasName != alias) continue;
        stamps_.push_back(a.Stamp);
        ui_->IbArchivesListBox->addItem(QString::fromStdString(DateTimeToDisplay(a.Stamp)));
    }
    // Row 0 is the newest archive, which becomes the default choice.
    if (!stamps_.empty()) ui_->IbArchivesListBox->setCurrentRow(0);
}

// Looks the archive up by alias and stamp together; with no match the comment is empty, which
// clears the label.
std::string TQorVelnorMetadataRestoreForm::SelectedComment() const
{
    const TQorDbArchive* a = archives_.Archives.FindByAliasAndStamp(SelectedAlias(), SelectedStamp());
    return a ? a->Comment : std::string();
}

void TQorVelnorMetadataRestoreForm::ShowComment()
{
    ui_->CommentLabel->setText(QString::fromStdString(SelectedComment()));
}

void TQorVelnorMetadataRestoreForm::ServersComboBoxExit()
{
    const QString typed = ui_->ServersComboBox->currentText().trimmed();
    // The match ignores case, so typing "SRV1" when "srv1" is listed adds no second entry.
    if (typed.isEmpty() || ui_->ServersComboBox->findText(typed, Qt::MatchFixedString) >= 0) return;
    ui_->ServersComboBox->addItem(typed);
    ui_->ServersComboBox->setCurrentIndex(ui_->ServersComboBox->count() - 1);
    RefreshLists(true);
}

void TQorVelnorMetadataRestoreForm::ServerBrowseButtonClick()
{
    // No network browsing here: the server is named by its host name.
    std::string host;
    if (!QueryText("Server", "Host name of the database server:", host)) return;
    const QString name = QString::fromStdString(host).trimmed();
    if (name.isEmpty()) return;
    if (ui_->ServersComboBox->findText(name, Qt::MatchFixedString) < 0) ui_->ServersComboBox->insertItem(0, name);
    // The name is looked up again because it may be the entry just inserted at 0 or an older one
    // further down.
    ui_->ServersComboBox->setCurrentIndex(ui_->ServersComboBox->findText(name, Qt::MatchFixedString));
    RefreshLists(true);
    UpdateUI();
}

void TQorVelnorMetadataRestoreForm::FormUpdateUIActionExecute()
{
    // Row -1 means that no archive is selected.
    ui_->OKButton->setEnabled(!working_ && ui_->IbArchivesListBox->currentRow() >= 0);
}

void TQorVelnorMetadataRestoreForm::SetWorking(bool working)
{
    working_ = working;
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui_->OKButton, ui_->CancelButton, ui_->ServersComboBox,
                                         ui_->ServerBrowseButton, ui_->IbGdbListBox, ui_->IbArchivesListBox})
        w->setEnabled(!working);
    ui_->ProgressGradient->setVisible(working);
    // The loop enables OK whether or not an archive is selected, so the button state is worked out
    // again here.
    if (!working) UpdateUI();
}

void TQorVelnorMetadataRestoreForm::OKButtonClick()
{
    if (working_ || SelectedStamp().days() == 0) return;
    // The history is stored before the checks, so the server is remembered even when the restore
    // is refused.
    StoreServerHistory();
    archives_.ChangeServer(SelectedServer());
    // Replacing the organisation's database is for its administrator: on
    // this computer a member of the administrators' group (there is no
    // password to check), on a server whoever knows the server's password,
    // which the server itself checks.
    std::string password;
    // For a local server the password stays empty, and that empty value is what the service
    // receives below.
    if (IsLocalServerName(SelectedServer())) {
        if (LocalAdministrator.empty()) {
            ShowMsgDialog(MetadataRestoreLocalAdministratorMessage, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
            return;
        }
    } else {
        // Cancelling the password prompt ends the attempt without a message.
        if (!AskAdministratorPassword(password)) return;
        if (!AdministratorPasswordAccepted(SelectedServer(), password, {})) {
            ShowMsgDialog(IbxPasswordRefusedMessage, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
            return;
        }
    }
    if (!archives_.RestorePossible(SelectedAlias())) {
        ShowMsgDialog(MetadataRestoreUsersMessage, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        return;
    }
    // Set only after the last prompt, so the hourglass does not cover the dialogs above.
    THourglassScope hourglass;
    archives_.RestorePassword = password;
    SetWorking(true);
    auto* thread = new TQORRestoreThread(archives_, SelectedStamp(), SelectedAlias());
    // Connected before the start so that the end is not missed, and queued so that RestoreFinished
    // runs on the form's thread.
    connect(
        thread, &QThread::finished, this, [this, thread] { RestoreFinished(thread); }, Qt::QueuedConnection);
    thread->start();
}

void TQorVelnorMetadataRestoreForm::RestoreFinished(TQORRestoreThread* thread)
{
    thread->wait();
    // The error and the aborted flag are copied out before the thread object is given up for
    // deletion.
    const std::exception_ptr error = thread->Error();
    const bool aborted = thread->Aborted();
    thread->deleteLater();
    // Cleared on each outcome, before any message is shown, so the password is not kept after the
    // run.
    archives_.RestorePassword.clear();
    // working_ must be false before done(), since CloseQuery refuses while it is set.
    SetWorking(false);
    if (error) {
        qor::HandleApplicationException(error);
        return;
    }
    // An aborted restore leaves the dialog open without a message, so another archive can be
    // chosen.
    if (aborted) return;
    ShowMsgDialog(MetadataRestoreFinishedMessage, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    done(mrOk);
}

bool TQorVelnorMetadataRestoreForm::CloseQuery(int modalResult)
{
    if (working_) return false;
    return TQorSecondaryForm::CloseQuery(modalResult);
}

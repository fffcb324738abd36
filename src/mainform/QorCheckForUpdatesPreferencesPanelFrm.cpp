/*
 * Fills the panel from the stored settings in the constructor and writes the edited values back in
 * CommitPanel; until then the buttons change only the fields. ServerName links the two halves:
 * LoadUpdatesFolder sets it when the metadata database answers, and an empty name both hides the
 * shared folder group and makes CommitPanel stop after the address and proxy settings.
 * LoadUpdatesFolder therefore has to run before the group's visibility is decided.
 */
#include "QorCheckForUpdatesPreferencesPanelFrm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorBrowseFolder.h"
#include "QorCursors.h"
#include "QorDialogs.h"
#include "QorExceptionReport.h"
#include "QorExceptions.h"
#include "QorMetadataServices.h"
#include "QorPatchFinderDM.h"
#include "ui_QorCheckForUpdatesPreferencesPanelFrm.h"

TQorCheckForUpdatesPreferencesPanelForm::TQorCheckForUpdatesPreferencesPanelForm(QWidget* ownerDialog)
    : TQorCategoryDetailPanelForm(ownerDialog), ui_(std::make_unique<Ui::TQorCheckForUpdatesPreferencesPanelForm>())
{
    ui_->setupUi(this);
    setObjectName("QorCheckForUpdatesPreferencesPanelForm");
    setProperty("HelpKeyword", QStringLiteral("qor/preferences/Internet.htm"));
    connect(ui_->UseProxyServerCheckBox, &QCheckBox::clicked, this, [this] { UseProxyServerCheckBoxClick(); });
    connect(ui_->DefaultButton, &QPushButton::clicked, this, [this] { DefaultButtonClick(); });
    connect(ui_->UpdatesBrowseButton, &QPushButton::clicked, this, [this] { UpdatesBrowseButtonClick(); });
    connect(ui_->TestConnectionButton, &QPushButton::clicked, this, [this] { TestConnectionButtonClick(); });

    // The values are read here and not in FormShow, so they are already in the fields before the
    // panel is first shown, and CommitPanel can write them back even if it never is.
    ui_->UpdatesURLEdit->setText(qor::ansiToQString(ReadUpdatesServerAddress()));
    LoadUpdatesFolder();
    ui_->pnlLocalUNC->setVisible(!ServerName.empty());
    ui_->lbServerName->setText(qor::ansiToQString("(" + ServerName + ")"));
    ui_->UseProxyServerCheckBox->setChecked(ReadUseProxy());
    ui_->ProxyServerEdit->setText(qor::ansiToQString(ReadProxyAddress()));
    ui_->ProxyPortEdit->setText(qor::ansiToQString(ReadProxyPort()));
    // setChecked does not emit clicked, so the handler is called by hand to bring the proxy fields
    // in line with the box. It must follow the two setText calls: with the proxy off it also
    // empties a stored address and port.
    UseProxyServerCheckBoxClick();
    // Long addresses and paths show from their start.
    for (QLineEdit* edit : {ui_->UpdatesURLEdit, ui_->UpdatesUNCPath}) edit->setCursorPosition(0);
}

TQorCheckForUpdatesPreferencesPanelForm::~TQorCheckForUpdatesPreferencesPanelForm() = default;

void TQorCheckForUpdatesPreferencesPanelForm::LoadUpdatesFolder()
{
    TQorDbFolderService& folders = DbFolderService();
    try {
        // The metadata database is opened only around each use, so "its
        // connection is up" means: it can be reached now.
        TMetadataStorageUse use(folders);
        // Set first, but not final: if a later call in this block throws, the handler empties it
        // again, so a name that remains means the folder path was read too.
        ServerName = folders.DisplayServerName();
        // Refreshes only when no suite folders are loaded yet; otherwise the path comes from what
        // the service already holds.
        if (!folders.SuiteFolders()) folders.RefreshFolders();
        ui_->UpdatesUNCPath->setText(qor::ansiToQString(folders.UpdatesFolderPath()));
    } catch (const std::exception&) {
        // Unreachable: a workstation without the metadata database has no
        // shared updates folder to offer.
        ServerName.clear();
    }
}

QLineEdit* TQorCheckForUpdatesPreferencesPanelForm::UpdatesURLEdit() const
{
    return ui_->UpdatesURLEdit;
}
QPushButton* TQorCheckForUpdatesPreferencesPanelForm::DefaultButton() const
{
    return ui_->DefaultButton;
}
QCheckBox* TQorCheckForUpdatesPreferencesPanelForm::UseProxyServerCheckBox() const
{
    return ui_->UseProxyServerCheckBox;
}
QLineEdit* TQorCheckForUpdatesPreferencesPanelForm::ProxyServerEdit() const
{
    return ui_->ProxyServerEdit;
}
QLineEdit* TQorCheckForUpdatesPreferencesPanelForm::ProxyPortEdit() const
{
    return ui_->ProxyPortEdit;
}
QGroupBox* TQorCheckForUpdatesPreferencesPanelForm::pnlLocalUNC() const
{
    return ui_->pnlLocalUNC;
}
QLabel* TQorCheckForUpdatesPreferencesPanelForm::lbServerName() const
{
    return ui_->lbServerName;
}
QLineEdit* TQorCheckForUpdatesPreferencesPanelForm::UpdatesUNCPath() const
{
    return ui_->UpdatesUNCPath;
}
QPushButton* TQorCheckForUpdatesPreferencesPanelForm::UpdatesBrowseButton() const
{
    return ui_->UpdatesBrowseButton;
}
QPushButton* TQorCheckForUpdatesPreferencesPanelForm::TestConnectionButton() const
{
    return ui_->TestConnectionButton;
}

void TQorCheckForUpdatesPreferencesPanelForm::UseProxyServerCheckBoxClick()
{
    const bool on = ui_->UseProxyServerCheckBox->isChecked();
    for (QLineEdit* edit : {ui_->ProxyServerEdit, ui_->ProxyPortEdit}) {
        edit->setEnabled(on);
        QPalette p = edit->palette();
        // White is set for all three colour groups, so a switched-off field keeps a white
        // background instead of the style's disabled one.
        p.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
        p.setColor(QPalette::Active, QPalette::Base, Qt::white);
        p.setColor(QPalette::Inactive, QPalette::Base, Qt::white);
        edit->setPalette(p);
        // Unticking discards the typed address and port at once; ticking again leaves both fields
        // empty, and a commit with the box off stores empty strings for them.
        if (!on) edit->clear();
    }
}

void TQorCheckForUpdatesPreferencesPanelForm::DefaultButtonClick()
{
    // Changes the field only; the default address is stored when the panel is committed.
    ui_->UpdatesURLEdit->setText(qor::ansiToQString(DefaultUpdatesServerAddress()));
}

void TQorCheckForUpdatesPreferencesPanelForm::UpdatesBrowseButtonClick()
{
    std::string folder;
    BrowseNetworkFolder("Updates Folder", folder);
    // An empty result means no folder was picked, and the path already in the field stays.
    if (!folder.empty()) ui_->UpdatesUNCPath->setText(qor::ansiToQString(folder));
}

void TQorCheckForUpdatesPreferencesPanelForm::TestConnectionButtonClick()
{
    qor::CallGuarded([&] {
        bool usable = false;
        {
            // The inner block ends the hourglass before the outcome is reported, so neither the
            // message box nor the exception appears under a busy cursor.
            THourglassScope hourglass;
            // Tests the text now in the field, which may not have been saved yet.
            usable = TQorDbFolderService::IsUsableUpdatesFolder(qor::qStringToAnsi(ui_->UpdatesUNCPath->text()));
        }
        if (!usable) throw qor::Exception(UnusableUpdatesFolderMessage);
        ShowMsgDialog(ConnectionSuccessfulMessage, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    });
}

void TQorCheckForUpdatesPreferencesPanelForm::CommitPanel()
{
    WriteUpdatesServerAddress(qor::qStringToAnsi(ui_->UpdatesURLEdit->text()));
    WriteProxyAddress(qor::qStringToAnsi(ui_->ProxyServerEdit->text()));
    WriteProxyPort(qor::qStringToAnsi(ui_->ProxyPortEdit->text()));
    WriteUseProxy(ui_->UseProxyServerCheckBox->isChecked());
    // Without a server the group was hidden and its path never loaded, so writing it would replace
    // the shared folder with an empty text.
    if (ServerName.empty()) return;
    TQorDbFolderService& folders = DbFolderService();
    // The shared folder is one setting among several: a failed save is
    // logged and the others still apply.
    try {
        TQorDbFolder* suite = folders.SuiteFolders();
        if (!suite)
            throw qor::Exception("No folders are set up for the suite \"" + folders.SuiteCode() + "\" on the server " +
                                 folders.DisplayServerName() + ".");
        // Changes the loaded suite entry in memory; SaveFolders then has to store it, so the
        // assignment comes first.
        suite->UpdatesFolder = qor::qStringToAnsi(ui_->UpdatesUNCPath->text());
        folders.SaveFolders();
    } catch (const std::exception& e) {
        WriteExceptionLog(e, "TQorCheckForUpdatesPreferencesPanelForm");
    }
    // Reached after a failed save as well as a successful one; in the failed case the entry in
    // memory may already carry the typed path.
    qor::CallGuarded([&] { folders.RefreshFolders(); });
}

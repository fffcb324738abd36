/*
 * Edits two start-up settings, the update check and the folder searched for updates. FormShow
 * loads both into the controls, the click handlers change the controls alone, and CommitPanel
 * writes both settings. The update action derives the state of the location edit and its button
 * from the check box.
 */
#include "QorStartupPreferencesPanelFrm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "QorAnsi.h"
#include "QorBrowseFolder.h"
#include "QorIbxDM.h"
#include "QorPatchFinderDM.h"
#include "ui_QorStartupPreferencesPanelFrm.h"

TQorStartupPreferencesPanelForm::TQorStartupPreferencesPanelForm(QWidget* ownerDialog)
    : TQorCategoryDetailPanelForm(ownerDialog), ui_(std::make_unique<Ui::TQorStartupPreferencesPanelForm>())
{
    ui_->setupUi(this);
    setObjectName("QorStartupPreferencesPanelForm");
    connect(ui_->ckbCheckatStartup, &QCheckBox::clicked, this, [this] { ckbCheckatStartupClick(); });
    connect(ui_->btnUpdateLocation, &QPushButton::clicked, this, [this] { btnUpdateLocationClick(); });
}

TQorStartupPreferencesPanelForm::~TQorStartupPreferencesPanelForm() = default;

QCheckBox* TQorStartupPreferencesPanelForm::ckbCheckatStartup() const
{
    return ui_->ckbCheckatStartup;
}
QLineEdit* TQorStartupPreferencesPanelForm::edtUpdateLocation() const
{
    return ui_->edtUpdateLocation;
}
QPushButton* TQorStartupPreferencesPanelForm::btnUpdateLocation() const
{
    return ui_->btnUpdateLocation;
}

bool TQorStartupPreferencesPanelForm::PanelPermits()
{
    return QorIbxDataModule() == nullptr;
}

void TQorStartupPreferencesPanelForm::FormShow()
{
    ui_->ckbCheckatStartup->setChecked(ReadCheckForUpdates());
    ui_->edtUpdateLocation->setText(qor::ansiToQString(ReadUpdateLocation()));
    UpdateUI();
}

void TQorStartupPreferencesPanelForm::FormUpdateUIActionExecute()
{
    const bool on = ui_->ckbCheckatStartup->isChecked();
    QLineEdit* edit = ui_->edtUpdateLocation;
    edit->setReadOnly(!on);
    // Read-only alone would still let the edit take the focus, so its focus policy changes too.
    edit->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    QPalette p = edit->palette();
    // Both colours come from the form's palette, because the edit's own Base was overwritten by an
    // earlier run.
    p.setColor(QPalette::Base, palette().color(on ? QPalette::Base : QPalette::Button));
    edit->setPalette(p);
    ui_->btnUpdateLocation->setEnabled(on);
    // The location is emptied, not just greyed: ticking the box again does not bring the folder
    // back, and CommitPanel then stores an empty location.
    if (!on) edit->clear();
}

void TQorStartupPreferencesPanelForm::ckbCheckatStartupClick()
{
    UpdateUI();
}

void TQorStartupPreferencesPanelForm::btnUpdateLocationClick()
{
    const std::string folder =
        BrowseForFolder(this, "Location of Updates", qor::qStringToAnsi(ui_->edtUpdateLocation->text()));
    // An empty answer leaves the location as it was.
    if (folder.empty()) return;
    ui_->edtUpdateLocation->setText(qor::ansiToQString(SharedFolderForm(folder)));
    ui_->edtUpdateLocation->setFocus();
}

void TQorStartupPreferencesPanelForm::CommitPanel()
{
    WriteCheckForUpdates(ui_->ckbCheckatStartup->isChecked());
    WriteUpdateLocation(qor::qStringToAnsi(ui_->edtUpdateLocation->text()));
}

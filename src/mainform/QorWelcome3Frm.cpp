/*
 * Fills the welcome dialog from the program's version information, the known database aliases and
 * the user's options. The start-up choice is read and stored by two free functions that work
 * without the dialog, and the check box goes through the same pair. The radio buttons only hold
 * the user's choice, which callers read through the accessors.
 */
#include "QorWelcome3Frm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "QORExceptionDialogFrm.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorDialogs.h"
#include "QorFileUtils.h"
#include "QorMetadataServices.h"
#include "VelnorIniFiles.h"
#include "ui_QorWelcome3Frm.h"

bool WelcomeAtStartupOption()
{
    TVelnorIniFile* usr = UserOptions();
    // Without a user option file the dialog is shown.
    if (!usr) return true;
    bool fallback = true;
    // -1 stands for a missing old key. A stored 0 is written as false to the new key, the old key
    // is deleted, and the final read gives false; a stored 1 gives true the same way. After that
    // the old key is gone, so later calls skip this block.
    const int old = usr->ReadInteger("Welcome", "ShowAtStartup", -1);
    if (old >= 0) {
        usr->WriteBool("Startup", "ShowWelcome", old != 0);
        usr->DeleteKey("Welcome", "ShowAtStartup");
        usr->DropEmptySection("Welcome");
        fallback = old != 0;
    }
    return usr->ReadBool("Startup", "ShowWelcome", fallback);
}

void StoreWelcomeAtStartupOption(bool value)
{
    if (TVelnorIniFile* usr = UserOptions()) usr->WriteBool("Startup", "ShowWelcome", value);
}

TQorWelcome3Form::TQorWelcome3Form(QWidget* parent)
    : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::TQorWelcome3Form>())
{
    ui_->setupUi(this);
    const QString title = qor::ansiToQString(VersionInfoValue(ProgramFileName(), "ProductName"));
    setWindowTitle(QStringLiteral("Welcome to %1").arg(title));
    // This call can also write to the user's file, when it still holds the old key.
    ui_->ShowAtStartupCheckBox->setChecked(WelcomeAtStartupOption());
    ui_->WelcomeAppLabel->setText(title);
    const QString product = qor::ansiToQString(ApplicationTitleWithoutMaker());
    // Replacing the placeholder leaves a text that has none unchanged.
    for (QRadioButton* radio : {ui_->CreateNewRadioButton, ui_->OpenExistingRadioButton})
        radio->setText(radio->text().replace(QStringLiteral("%1"), product));
    // Nothing to open yet: the choice that leads on is creating a database.
    if (DbAliasService().Aliases.Count() == 0)
        ui_->CreateNewRadioButton->setChecked(true);
    else
        ui_->OpenExistingRadioButton->setChecked(true);
    // The clicked signal follows the user and not setChecked, so filling the box above stores
    // nothing. A click is saved at once, even if the dialog is then cancelled.
    connect(ui_->ShowAtStartupCheckBox, &QCheckBox::clicked, this,
            [this] { qor::CallGuarded([this] { ShowAtStartupCheckBoxClick(); }); });
    SetButtonModalResult(ui_->FinishButton, mrOk);
    SetButtonModalResult(ui_->CancelButton, mrCancel);
    SetCancelButton(ui_->CancelButton);
}

TQorWelcome3Form::~TQorWelcome3Form() = default;

QRadioButton* TQorWelcome3Form::CreateNewRadioButton() const
{
    return ui_->CreateNewRadioButton;
}
QRadioButton* TQorWelcome3Form::OpenExistingRadioButton() const
{
    return ui_->OpenExistingRadioButton;
}
QCheckBox* TQorWelcome3Form::ShowAtStartupCheckBox() const
{
    return ui_->ShowAtStartupCheckBox;
}

void TQorWelcome3Form::ShowAtStartupCheckBoxClick()
{
    StoreWelcomeAtStartupOption(ui_->ShowAtStartupCheckBox->isChecked());
}

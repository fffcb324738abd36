/*
 * Wraps the e-mail settings frame as a panel of the preferences dialog and decides whether the
 * panel is offered. Showing the panel loads the frame, validating asks the frame, and committing
 * saves it.
 */
#include "QorPrefsReportEmailFrm.h"

#include "QorFormRegistry.h"
#include "QorIbxDM.h"
#include "QorPrefsReportEmailFrame.h"
#include "VelnorIniFiles.h"
#include "ui_QorPrefsReportEmailFrm.h"

namespace {

// One flag for the whole program, starting as false, so the panel stays hidden until
// SetPanelPermitFlag(true) is called.
bool& prefsReportEmailPermitFlag()
{
    static bool flag = false;
    return flag;
}

}  // namespace

TQorPrefsReportEmailForm::TQorPrefsReportEmailForm(QWidget* ownerDialog)
    : TQorCategoryDetailPanelForm(ownerDialog), ui_(std::make_unique<Ui::TQorPrefsReportEmailForm>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("QorPrefsReportEmailForm"));
}

TQorPrefsReportEmailForm::~TQorPrefsReportEmailForm() = default;

bool TQorPrefsReportEmailForm::PanelPermits()
{
    TVelnorIniFile* options = AppOptions();
    // Without an options object, or without this entry, the panel counts as allowed; only a stored
    // false hides it.
    const bool shown = !options || options->ReadBool("Reports", "ShowEmailPrefForm", true);
    TQorIbxDataModule* module = QorIbxDataModule();
    // The order matters: module is tested for null before its database is read.
    return shown && module && module->IBDatabase.isConnected() && PanelPermitFlag();
}

void TQorPrefsReportEmailForm::SetPanelPermitFlag(bool permitted)
{
    prefsReportEmailPermitFlag() = permitted;
}

bool TQorPrefsReportEmailForm::PanelPermitFlag()
{
    return prefsReportEmailPermitFlag();
}

TQorPrefsReportEmailFrame& TQorPrefsReportEmailForm::Frame() const
{
    return *ui_->frameReportEmail;
}

// Each showing reads the settings again and replaces what the controls held.
void TQorPrefsReportEmailForm::FormShow()
{
    Frame().Load();
}

bool TQorPrefsReportEmailForm::ValidatePanel()
{
    return Frame().Validate();
}

void TQorPrefsReportEmailForm::CommitPanel()
{
    TQorCategoryDetailPanelForm::CommitPanel();
    Frame().Save();
}

void RegisterReportEmailPreferencesForm()
{
    RegisterFormClass(QorFormClassOf<TQorPrefsReportEmailForm>());
}

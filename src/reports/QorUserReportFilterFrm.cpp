/*
 * Runs the modal filter of the user rights report and hands the choices back to the caller.
 * ShowUserReportFilter builds the form on the stack, fills both combos, sets the starting options
 * and copies the widgets' state out only after OK. The accessors hand out widgets that the
 * generated ui_ object set up, so they are usable once the constructor has run.
 */
#include "QorUserReportFilterFrm.h"

#include <QComboBox>

#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorText.h"
#include "QorUserReportDM.h"
#include "TestQorCheckBox.h"
#include "ui_QorUserReportFilterFrm.h"

namespace qor::reports {

TQorUserReportFilterForm::TQorUserReportFilterForm(QWidget* parent)
    : TQorSecondaryForm(parent), ui_(std::make_unique<Ui::QorUserReportFilterForm>())
{
    ui_->setupUi(this);
    SetButtonModalResult(ui_->btnOK, mrOk);
    SetButtonModalResult(ui_->btnCancel, mrCancel);
}

// Defaulted here, where the full Ui class is known; in the header unique_ptr could not delete the
// forward-declared type.
TQorUserReportFilterForm::~TQorUserReportFilterForm() = default;

void TQorUserReportFilterForm::SetUserCodes(const qor::StringList& userCodes)
{
    for (QComboBox* combo : {ui_->cbBeginUser, ui_->cbEndUser}) {
        combo->clear();
        for (int i = 0; i < userCodes.count(); ++i) combo->addItem(qor::ansiToQString(userCodes[i]));
        // Qt selects the first item added to an empty combo, so the selection is taken back and
        // both ranges start blank.
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
}

QComboBox* TQorUserReportFilterForm::cbBeginUser() const
{
    return ui_->cbBeginUser;
}
QComboBox* TQorUserReportFilterForm::cbEndUser() const
{
    return ui_->cbEndUser;
}
TTestQorCheckBox* TQorUserReportFilterForm::ckbPrintDetails() const
{
    return ui_->ckbPrintDetails;
}
TTestQorCheckBox* TQorUserReportFilterForm::ckbPrintGroupBreakdown() const
{
    return ui_->ckbPrintGroupBreakdown;
}
QPushButton* TQorUserReportFilterForm::btnOK() const
{
    return ui_->btnOK;
}
QPushButton* TQorUserReportFilterForm::btnCancel() const
{
    return ui_->btnCancel;
}

bool ShowUserReportFilter(const qor::StringList& userCodes, std::string& beginUser, std::string& endUser,
                          bool& showGroupBreakdown, bool& showDetails)
{
    TQorUserReportFilterForm form;
    form.SetUserCodes(userCodes);
    form.ckbPrintDetails()->setChecked(false);
    form.ckbPrintGroupBreakdown()->setChecked(true);
    // Any result but mrOk leaves all four output arguments as the caller passed them.
    if (DialogPresenter().ExecModal(form) != mrOk) return false;
    beginUser = qor::Trimmed(qor::qStringToAnsi(form.cbBeginUser()->currentText()));
    endUser = qor::Trimmed(qor::qStringToAnsi(form.cbEndUser()->currentText()));
    showGroupBreakdown = form.ckbPrintGroupBreakdown()->isChecked();
    showDetails = form.ckbPrintDetails()->isChecked();
    return true;
}

}  // namespace qor::reports

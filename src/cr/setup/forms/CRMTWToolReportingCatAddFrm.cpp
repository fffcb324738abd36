/*
 * Runs the quick add of a reporting category, from the question to the insert.
 * AskToAddReportingCat prepares the options and asks, then RunReportingCatAddDialog fills the form
 * from them and shows it modally. CloseQuery checks the typed values while the dialog is still
 * open, and only after an OK does InsertCategory read the fields again and store them.
 */
#include "CRMTWToolReportingCatAddFrm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include "CRMTWToolReportingCatFrme.h"
#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorSetControlEditMode.h"
#include "ui_CRMTWToolReportingCatAddFrm.h"

TCRMTWToolReportingCatAddForm::TCRMTWToolReportingCatAddForm(QWidget* parent)
    : TKYSSecondaryForm(parent),
      ui_(std::make_unique<Ui::CRMTWToolReportingCatAddForm>()),
      editMode_(std::make_unique<TQorSetControlEditMode>())
{
    ui_->setupUi(this);
    SetButtonModalResult(ui_->btnOK, mrOk);
    SetButtonModalResult(ui_->btnCancel, mrCancel);
    SetCancelButton(ui_->btnCancel);
    editMode_->SwitchControls(ui_->frameReportingCat, true);
}

TCRMTWToolReportingCatAddForm::~TCRMTWToolReportingCatAddForm() = default;

TCRMTWToolReportingCatFrame* TCRMTWToolReportingCatAddForm::Frame() const
{
    return ui_->frameReportingCat;
}

void TCRMTWToolReportingCatAddForm::FillFromOptions(const TCRReportingCatOptions& options)
{
    Frame()->edtReportingcatcode()->setText(qor::ansiToQString(options.Code));
    Frame()->edtReportingcatdescr()->setText(qor::ansiToQString(options.Description));
    Frame()->ckbActiveYnBool()->setChecked(true);
    // A category added here starts out active; the box is locked so that the user cannot change
    // that.
    editMode_->SwitchControls(Frame()->ckbActiveYnBool(), false);
}

void TCRMTWToolReportingCatAddForm::showEvent(QShowEvent* event)
{
    TKYSSecondaryForm::showEvent(event);
    // The code usually arrives filled in from the cell, so typing starts at the description.
    Frame()->edtReportingcatdescr()->setFocus();
}

bool TCRMTWToolReportingCatAddForm::CloseQuery(int modalResult)
{
    // Only OK is checked; Cancel must be able to close the dialog with blank fields.
    if (modalResult != mrOk) return true;
    TCRReportingCatOptions entries;
    entries.Code = qor::qStringToAnsi(Frame()->edtReportingcatcode()->text());
    entries.Description = qor::qStringToAnsi(Frame()->edtReportingcatdescr()->text());
    // Its result is not looked at here, so a refusal has to arrive as an exception, which keeps
    // the return of true from being reached.
    CheckReportingCatEntries(entries);
    return true;
}

void TCRMTWToolReportingCatAddForm::InsertCategory(TCRReportingCatOptions& options)
{
    options.Code = qor::qStringToAnsi(Frame()->edtReportingcatcode()->text());
    options.Description = qor::qStringToAnsi(Frame()->edtReportingcatdescr()->text());
    options.Active = Frame()->ckbActiveYnBool()->isChecked();
    InsertReportingCategory(options);
}

bool RunReportingCatAddDialog(TCRReportingCatOptions& options)
{
    TCRMTWToolReportingCatAddForm dialog;
    dialog.FillFromOptions(options);
    // On Cancel the options keep what they held before the dialog.
    if (DialogPresenter().ExecModal(dialog) != mrOk) return false;
    dialog.InsertCategory(options);
    return true;
}

bool AskToAddReportingCat(const std::string& text, TCRReportingCatOptions& options)
{
    // Clears the caller's options before the question, so even after a No they hold only the text
    // as code.
    options = TCRReportingCatOptions();
    options.Code = text;
    std::string question = "Add new reporting category \"" + text + "\" ?";
    // This text is a menu-like entry and not a typed code, so the code field starts empty.
    if (text == "<Add New>") {
        options.Code.clear();
        question = "Add new reporting category";
    }
    if (ShowMsgDialog(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return false;
    return RunReportingCatAddDialog(options);
}

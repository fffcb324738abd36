/*
 * Runs the dialog that adds a reason code on the fly. RunNewReasonCode drives one pass: LoadFields
 * fills the shared frame, the modal loop runs, CloseQuery checks the input on OK, and SaveFields
 * adds the code after the dialog has answered mrOk. CloseQuery and SaveFields each read the
 * controls afresh, so the frame itself is the only state between them.
 */
#include "CRReasonCodeAddFrm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "CRReasonCodeBusinessRules.h"
#include "CrRCTFrme.h"
#include "IncCombo.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorSetControlEditMode.h"
#include "QorStrUtils.h"
#include "ui_CRReasonCodeAddFrm.h"

TCRReasonCodeAddForm::TCRReasonCodeAddForm(QWidget* parent)
    : TKYSSecondaryForm(parent),
      ui_(std::make_unique<Ui::CRReasonCodeAddForm>()),
      editMode_(std::make_unique<TQorSetControlEditMode>())
{
    ui_->setupUi(this);
    SetButtonModalResult(ui_->btnOK, mrOk);
    SetButtonModalResult(ui_->btnCancel, mrCancel);
    SetCancelButton(ui_->btnCancel);
    editMode_->SwitchControls(ui_->frameReasonCodes, true);
    // The fallback text goes in first, then LoadAccountLabels replaces it if the ledger has a
    // department caption. Swapped, the fallback would overwrite that caption.
    Frame()->lblActivityCode()->setText("Department Code:");
    Frame()->LoadAccountLabels();
}

TCRReasonCodeAddForm::~TCRReasonCodeAddForm() = default;

TCrRCTFrame* TCRReasonCodeAddForm::Frame() const
{
    return ui_->frameReasonCodes;
}

void TCRReasonCodeAddForm::LoadFields(const std::string& name, int type)
{
    TCrRCTFrame& f = *Frame();
    f.cbReasonCodeName()->setText(qor::ansiToQString(name));
    f.ckbActiveYnBool()->setChecked(true);
    // The constructor switched the whole frame to editing, so Active is locked again here.
    editMode_->SwitchControls(f.ckbActiveYnBool(), false);
    // Exclusive buttons cannot be cleared one by one.
    for (QRadioButton* button : {f.ckbReasonCodeTypeBankCreditBool(), f.ckbReasonCodeTypeBankDebitBool()}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    if (type == 1) f.ckbReasonCodeTypeBankCreditBool()->setChecked(true);
    if (type == 2) f.ckbReasonCodeTypeBankDebitBool()->setChecked(true);
    // An type other than 1 or 2 leaves both buttons clear, and CloseQuery passes that state on to
    // the checks.
    f.LoadCombos();
}

void TCRReasonCodeAddForm::showEvent(QShowEvent* event)
{
    TKYSSecondaryForm::showEvent(event);
    // A name that came with the call needs no typing, so the focus starts at the next field to
    // fill.
    if (!Frame()->cbReasonCodeName()->text().isEmpty())
        Frame()->cbActivityCode()->setFocus();
    else
        Frame()->cbReasonCodeName()->setFocus();
}

// Refuses OK by throwing the collected problems, not by answering false; any other result closes
// unchecked.
bool TCRReasonCodeAddForm::CloseQuery(int modalResult)
{
    if (modalResult != mrOk) return true;
    // Checked here, before the add, so that a refused code never reaches
    // the caller's apply.
    const TCrRCTFrame& f = *Frame();
    const std::string name = qor::qStringToAnsi(f.cbReasonCodeName()->text());
    qor::StringList problems = CrReasonCodeProblems(
        name, f.ckbUseGLynBool()->isChecked(), f.cbActivityCode()->Text(), f.cbAccountCode()->Text(),
        f.ckbReasonCodeTypeBankCreditBool()->isChecked(), f.ckbReasonCodeTypeBankDebitBool()->isChecked());
    // An empty name is not looked up as a duplicate.
    if (!name.empty() && CrReasonCodeByName(name)) problems.add(FormatWinMessage(kCrReasonExists, {name}));
    if (problems.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", problems);
    return true;
}

int32_t TCRReasonCodeAddForm::SaveFields(std::string& name)
{
    const TCrRCTFrame& f = *Frame();
    name = qor::qStringToAnsi(f.cbReasonCodeName()->text());
    // The debit tick goes before the credit tick here, while CloseQuery passes credit first.
    return TCRReasonCodeBusinessRules::AddReasonCode(
        name, f.cbActivityCode()->Text(), f.ckbReasonCodeTypeBankDebitBool()->isChecked(),
        f.ckbReasonCodeTypeBankCreditBool()->isChecked(), f.ckbUseGLynBool()->isChecked(),
        qor::qStringToAnsi(f.edtSubAccountStrBlank()->text()), f.cbAccountCode()->Text());
}

// On cancel, name and id keep the caller's values.
bool RunNewReasonCode(std::string& name, int32_t& id, int type)
{
    TCRReasonCodeAddForm dialog;
    dialog.LoadFields(name, type);
    if (DialogPresenter().ExecModal(dialog) != mrOk) return false;
    id = dialog.SaveFields(name);
    return true;
}

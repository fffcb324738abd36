/*
 * Builds a modal dialog around the shared category frame and turns a category text, given or typed
 * there, into a stored category with a key.
 */
#include "CRCustomerCategoryAddFrm.h"

#include <QCheckBox>
#include <QLineEdit>

#include "CRCustomerCategoryBusinessRules.h"
#include "CRMCWToolCustomerCategoriesFrme.h"
#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorSetControlEditMode.h"
#include "QorText.h"
#include "ui_CRCustomerCategoryAddFrm.h"

TCRCustomerCategoryAddForm::TCRCustomerCategoryAddForm(QWidget* parent)
    : TKYSSecondaryForm(parent),
      ui_(std::make_unique<Ui::CRCustomerCategoryAddForm>()),
      editMode_(std::make_unique<TQorSetControlEditMode>())
{
    ui_->setupUi(this);
    SetButtonModalResult(ui_->btnOK, mrOk);
    SetButtonModalResult(ui_->btnCancel, mrCancel);
    SetCancelButton(ui_->btnCancel);
    // The frame goes into edit mode as a whole first, then the active box alone is taken out of it
    // again. The reverse order would let the frame-wide call cover the box too.
    editMode_->SwitchControls(ui_->frameCustomerCategories, true);
    Frame()->ckbActiveynBool()->setChecked(true);
    editMode_->SwitchControls(Frame()->ckbActiveynBool(), false);
}

TCRCustomerCategoryAddForm::~TCRCustomerCategoryAddForm() = default;

TCRMCWToolCustomerCategoriesFrame* TCRCustomerCategoryAddForm::Frame() const
{
    return ui_->frameCustomerCategories;
}

void TCRCustomerCategoryAddForm::showEvent(QShowEvent* event)
{
    TKYSSecondaryForm::showEvent(event);
    Frame()->edtCustomerCategory()->setFocus();
}

bool ShowNewCategoryForm(std::string& text, int32_t& key)
{
    // The text is replaced only after OK; on Cancel both text and key keep the caller's values.
    // The add takes nothing but the text, so the state of the active box is not passed on.
    TCRCustomerCategoryAddForm dialog;
    dialog.Frame()->edtCustomerCategory()->setText(qor::ansiToQString(text));
    if (qor::TrimmedView(text).empty()) {
        if (DialogPresenter().ExecModal(dialog) != mrOk) return false;
        text = qor::qStringToAnsi(dialog.Frame()->edtCustomerCategory()->text());
    }
    key = TCrCustomerCategoryBusinessRules::AddCategory(text);
    return true;
}

/*
 * Builds the controls for one customer category from the designer layout and hands out pointers to
 * its text field and active box, which live as long as the frame.
 */
#include "CRMCWToolCustomerCategoriesFrme.h"

#include "ui_CRMCWToolCustomerCategoriesFrme.h"

TCRMCWToolCustomerCategoriesFrame::TCRMCWToolCustomerCategoriesFrame(QWidget* parent)
    : TKYSUIFrame(parent), ui_(std::make_unique<Ui::CRMCWToolCustomerCategoriesFrame>())
{
    ui_->setupUi(this);
}

TCRMCWToolCustomerCategoriesFrame::~TCRMCWToolCustomerCategoriesFrame() = default;

QLineEdit* TCRMCWToolCustomerCategoriesFrame::edtCustomerCategory() const
{
    return ui_->edtCustomerCategory;
}

QCheckBox* TCRMCWToolCustomerCategoriesFrame::ckbActiveynBool() const
{
    return ui_->ckbActiveynBool;
}

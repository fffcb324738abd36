#pragma once
// The "New Customer Category" dialog of the payer's category combo: shown
// only when the category text is still to be typed; on OK the category is
// added to the storage (written with the payer being saved).
#include <cstdint>
#include <memory>
#include <string>

#include "KYSChildFrm.h"

namespace Ui {
class CRCustomerCategoryAddForm;
}
class TCRMCWToolCustomerCategoriesFrame;
class TQorSetControlEditMode;

class TCRCustomerCategoryAddForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TCRCustomerCategoryAddForm(QWidget* parent = nullptr);
    ~TCRCustomerCategoryAddForm() override;
    TCRMCWToolCustomerCategoriesFrame* Frame() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::CRCustomerCategoryAddForm> ui_;
    std::unique_ptr<TQorSetControlEditMode> editMode_;
};

// A typed text is added at once; an empty one is asked for in the dialog.
// True with the category's text and key when added; the add's error
// ("Customer Category %1 already exists.") leaves here.
bool ShowNewCategoryForm(std::string& text, int32_t& key);

#pragma once
// The detail of a customer category: its text and the active flag, bound
// by control names (also shown inside the "New Customer Category" dialog).
#include <memory>

#include "KYSUIFrme.h"

namespace Ui {
class CRMCWToolCustomerCategoriesFrame;
}
class QCheckBox;
class QLineEdit;

class TCRMCWToolCustomerCategoriesFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TCRMCWToolCustomerCategoriesFrame(QWidget* parent = nullptr);
    ~TCRMCWToolCustomerCategoriesFrame() override;

    QLineEdit* edtCustomerCategory() const;
    QCheckBox* ckbActiveynBool() const;

private:
    std::unique_ptr<Ui::CRMCWToolCustomerCategoriesFrame> ui_;
};

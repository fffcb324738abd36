#pragma once
// The detail of a customer category: its text and the active flag, bound
// by control names (also shown inside the "New Customer Category" dialog).
#include <QWidget>
#include <memory>

namespace Ui {
class CRMCWToolCustomerCategoriesFrame;
}
class QCheckBox;
class QLineEdit;

class TCRMCWToolCustomerCategoriesFrame : public QWidget {
    Q_OBJECT

public:
    explicit TCRMCWToolCustomerCategoriesFrame(QWidget* parent = nullptr);
    ~TCRMCWToolCustomerCategoriesFrame() override;

    QLineEdit* edtCustomerCategory() const;
    QCheckBox* ckbActiveynBool() const;

private:
    std::unique_ptr<Ui::CRMCWToolCustomerCategoriesFrame> ui_;
};

#pragma once
// The departments and payment methods tool windows: a list of the code
// table's rows (read from its list view) above a detail frame bound to the
// rules of the chosen row. Open only to users with the right
// "cr_edit_tools"; RegisterCrCodeTableToolForms registers both windows and
// their list forms by class name.
#include <memory>
#include <string>

#include "KYSListViewFrm.h"
#include "KYSUIFrme.h"
#include "KYSViewPopupToolWindowFrm.h"

namespace Ui {
class CRMRWToolDepartmentFrame;
class CRMRWToolPaymentTypesFrame;
}  // namespace Ui
class QCheckBox;
class QLineEdit;
class TIncCombo;
class TCRListFromListViewService;

class TCRMRWToolDepartmentListViewForm : public TKYSListViewForm {
    Q_OBJECT

public:
    explicit TCRMRWToolDepartmentListViewForm(QWidget* parent = nullptr);
};

class TCRMRWToolDepartmentFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TCRMRWToolDepartmentFrame(QWidget* parent = nullptr);
    ~TCRMRWToolDepartmentFrame() override;

    QLineEdit* edtDeptname() const;
    QLineEdit* edtDeptprefix() const;
    QLineEdit* edtNextrcptnum() const;
    QLineEdit* edtReceiptcaption() const;
    QCheckBox* ckbActiveYnBool() const;
    QCheckBox* ckbConsjrnlenriesynBool() const;
    TIncCombo* cbCrTransmittalTypeId() const;

private:
    std::unique_ptr<Ui::CRMRWToolDepartmentFrame> ui_;
};

class TCRMRWToolDepartmentForm : public TKysViewPopupToolWindowWithNavForm {
    Q_OBJECT

public:
    explicit TCRMRWToolDepartmentForm(QWidget* parent = nullptr);
    ~TCRMRWToolDepartmentForm() override;

    static bool MayOpen();
    TCRMRWToolDepartmentFrame& Frame() const { return *frame_; }
    TCRListFromListViewService& ListService() const { return *listService_; }
    void FillListItem(QTreeWidgetItem& item) override;

protected:
    // With transmittals in use, a set-up that lacks a sender or a receiver
    // asks whether to close anyway.
    bool CloseQuery(int modalResult) override;

private:
    TCRMRWToolDepartmentFrame* frame_;
    std::unique_ptr<TCRListFromListViewService> listService_;
};

class TCRMRWToolPaymentTypesListViewForm : public TKYSListViewForm {
    Q_OBJECT

public:
    explicit TCRMRWToolPaymentTypesListViewForm(QWidget* parent = nullptr);
};

class TCRMRWToolPaymentTypesFrame : public TKYSUIFrame {
    Q_OBJECT

public:
    explicit TCRMRWToolPaymentTypesFrame(QWidget* parent = nullptr);
    ~TCRMRWToolPaymentTypesFrame() override;

    QLineEdit* edtPaymenttypecode() const;
    QLineEdit* edtPaymenttypedescr() const;
    TIncCombo* cbCRPaymentCodeID() const;
    QCheckBox* ckbActiveynBool() const;

private:
    std::unique_ptr<Ui::CRMRWToolPaymentTypesFrame> ui_;
};

class TCRMRWToolPaymentTypesForm : public TKYSViewPopupToolWindowForm {
    Q_OBJECT

public:
    explicit TCRMRWToolPaymentTypesForm(QWidget* parent = nullptr);
    ~TCRMRWToolPaymentTypesForm() override;

    static bool MayOpen();
    TCRMRWToolPaymentTypesFrame& Frame() const { return *frame_; }
    TCRListFromListViewService& ListService() const { return *listService_; }
    void FillListItem(QTreeWidgetItem& item) override;

private:
    TCRMRWToolPaymentTypesFrame* frame_;
    std::unique_ptr<TCRListFromListViewService> listService_;
};

void RegisterCrCodeTableToolForms();
void UnregisterCrCodeTableToolForms();

// The warning of the departments window when the roles are incomplete.
std::string CrDepartmentCloseQuestion(const std::string& problems);

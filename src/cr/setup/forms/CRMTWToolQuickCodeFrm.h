#pragma once
// The "Quick Codes" tool window: the list of quick codes (department,
// description, status) above the detail frame of the chosen one. Open only
// to users with the right "cr_edit_tools"; RegisterCrQuickCodeToolForms
// registers the window and its list form by class name.
#include <memory>

#include "KYSListViewFrm.h"
#include "KYSViewPopupToolWindowFrm.h"

class TCRMTWToolQuickCodeFrame;
class TCRListFromListViewService;

class TCRMTWToolQuickCodeListViewForm : public TKYSListViewForm {
    Q_OBJECT

public:
    explicit TCRMTWToolQuickCodeListViewForm(QWidget* parent = nullptr);
};

class TCRMTWToolQuickCodeForm : public TKysViewPopupToolWindowWithNavForm {
    Q_OBJECT

public:
    explicit TCRMTWToolQuickCodeForm(QWidget* parent = nullptr);
    ~TCRMTWToolQuickCodeForm() override;

    static bool MayOpen();
    TCRMTWToolQuickCodeFrame& frameQuickCodes() const { return *frame_; }
    TCRListFromListViewService& ListService() const { return *listService_; }
    void FillListItem(QTreeWidgetItem& item) override;

    // The frame's mode follows: 2 New, 1 Edit, 0 Save and Cancel.
    void actNewExecute() override;
    void actEditExecute() override;
    void ApplyChanges() override;
    void CancelChanges() override;
    void SwitchDetailControls(bool editing) override;

private:
    TCRMTWToolQuickCodeFrame* frame_;
    std::unique_ptr<TCRListFromListViewService> listService_;
};

void RegisterCrQuickCodeToolForms();
void UnregisterCrQuickCodeToolForms();

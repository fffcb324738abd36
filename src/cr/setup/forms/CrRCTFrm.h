#pragma once
// The "Reason Codes" tool window: the reason codes (read from their list
// view) above the detail frame bound to the rules of the chosen code. Open
// only to users with the right "cr_edit_tools"; RegisterCrReasonCodeToolForms
// registers the window, its list form and the New Reason Code dialog by
// class name.
#include <memory>

#include "KYSListViewFrm.h"
#include "KYSViewPopupToolWindowFrm.h"

class TCRListFromListViewService;
class TCrRCTFrame;

class TCrRCTListViewForm : public TKYSListViewForm {
    Q_OBJECT

public:
    explicit TCrRCTListViewForm(QWidget* parent = nullptr);
};

class TCrRCTForm : public TKYSViewPopupToolWindowForm {
    Q_OBJECT

public:
    explicit TCrRCTForm(QWidget* parent = nullptr);
    ~TCrRCTForm() override;

    static bool MayOpen();
    TCrRCTFrame& Frame() const { return *frame_; }
    TCRListFromListViewService& ListService() const { return *listService_; }
    void FillListItem(QTreeWidgetItem& item) override;

protected:
    void ChangeMode(int mode) override;

private:
    TCrRCTFrame* frame_;
    std::unique_ptr<TCRListFromListViewService> listService_;
};

void RegisterCrReasonCodeToolForms();
void UnregisterCrReasonCodeToolForms();

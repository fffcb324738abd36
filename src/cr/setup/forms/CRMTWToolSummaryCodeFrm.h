#pragma once
// The summary-code tool window ("Summary Codes"): the list of summary codes
// (read from their list view) above the detail frame bound to the rules of
// the chosen code, with a go-to combo over the list. Open only to users
// with the right "cr_edit_tools". A save that changed a code's debit or
// credit account makes the window offer, when it closes, to refresh the
// open receipts (CrRefreshOpenReceiptsHook). RegisterCrSummaryCodeToolForms
// registers the window and its list form by class name.
#include <memory>

#include "CRSummaryCodes.h"
#include "KYSListViewFrm.h"
#include "KYSViewPopupToolWindowFrm.h"

namespace Ui {
class CRMTWToolSummaryCodeGoTo;
}
class TIncCombo;
class TCRMTWToolSummaryCodeFrame;

class TCRMTWToolSummaryCodeListViewForm : public TKYSListViewForm {
    Q_OBJECT

public:
    explicit TCRMTWToolSummaryCodeListViewForm(QWidget* parent = nullptr);
};

class TCRMTWToolSummaryCodeForm : public TKysViewPopupToolWindowWithNavForm {
    Q_OBJECT

public:
    explicit TCRMTWToolSummaryCodeForm(QWidget* parent = nullptr);
    ~TCRMTWToolSummaryCodeForm() override;

    static bool MayOpen();
    TCRMTWToolSummaryCodeFrame& Frame() const { return *frame_; }
    TCRListFromListViewService& ListService() const { return *listService_; }
    TIncCombo* cbGotoCode() const;
    const TCRSummaryCodeAccountsWatch& AccountsWatch() const { return watch_; }

    void FillListItem(QTreeWidgetItem& item) override;
    // The go-to combo is usable only while no code is being edited.
    void SwitchEditing(bool editing) override;
    void actNewExecute() override;
    void actEditExecute() override;
    // Pulls the fields and checks the code; a save that changes an account
    // is remembered before the apply.
    void PushControlsBeforeApply() override;
    // Selects the listed code with the combo's text and shows it.
    void cbGotoCodeCloseUp();

private:
    TCRSummaryCode* editedCode() const;
    void windowClosed();

    std::unique_ptr<Ui::CRMTWToolSummaryCodeGoTo> goTo_;
    TCRMTWToolSummaryCodeFrame* frame_;
    std::unique_ptr<TCRListFromListViewService> listService_;
    TCRSummaryCodeAccountsWatch watch_;
};

void RegisterCrSummaryCodeToolForms();
void UnregisterCrSummaryCodeToolForms();

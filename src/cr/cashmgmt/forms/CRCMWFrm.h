#pragma once
// The cash-management window ("Cash Management"): every deposit,
// transmittal, bank credit and debit, transfer and returned item, listed
// by the quick search (unreconciled at first), above the detail of one
// deposit. From here a deposit or an open transmittal is voided, a
// transmittal reconciled, and the bank reconciliation opened. Opened by
// users holding "cr_cash_management"; the detail needs a receipts right.
//
// The void is buffered in the storage and written by the apply that the
// window runs before it lists again (ApplyAndReload).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CRBusinessRollupFrm.h"
#include "CRCMWSearchHandlerInterface.h"

namespace Ui {
class CRCMWForm;
}
class QToolButton;
class TCRCMWDetailFrame;
class TCRCMWQuickSearchForm;
class TCRCMWSearchCriteria;
class TCRDeposit;
class TCRDepositBusinessRules;
class TCRDepositVoid;
class TCRListDeposit;

inline constexpr const char* kCrCmwListCaption = "Deposits &List (Double-Click the deposit you wish to view)";
inline constexpr const char* kCrCmwListCaptionNoDetail = "Deposits List";

class TCRCMWForm : public TCRBusinessRollupForm, public ICRCMWSearchHandler {
    Q_OBJECT

public:
    explicit TCRCMWForm(QWidget* parent = nullptr);
    ~TCRCMWForm() override;

    // "cr_cash_management".
    static bool MayOpen();
    // Any receipts right: add, print or void.
    static bool DetailAllowed();

    TCRCMWDetailFrame* frameDeposit() const;
    QToolButton* btnVoid() const;
    QToolButton* btnBankRec() const;
    QToolButton* btnReconcileTransmittal() const;
    TCRCMWSearchCriteria& Criteria() const { return *criteria_; }

    // The list row of the current record, or null.
    const TCRListDeposit* CurrentListRow() const;
    // The deposit of the selected list row (read by key), or null.
    TCRDeposit* DepositOfSelectedRow() const;
    TCRDepositBusinessRules* DepositRules() const;

    // ICRCMWSearchHandler
    void RunSearch() override { ApplyAndReload(); }
    QObject* SearchCriteria() override;
    void AssignSearchCriteria(QObject* criteria) override;

    // Writes what is buffered (a void), then lists again under the criteria
    // from the first page.
    void ApplyAndReload();
    void btnVoidClick();
    void btnBankRecClick();
    void btnReconcileTransmittalClick();
    // The list row of the deposit (-1: not listed).
    int ListRowOfDeposit(int32_t depositId) const;
    // The reconciled transmittal's detail on its "Transmittal" page; the
    // list takes reconciled rows in when it would hide it.
    void ShowReceivedTransmittal(int32_t depositId);
    // The buttons follow the roll-out: Void with the detail, Transmittal
    // Reconciliation with the list.
    void PlaceButtons();

    // Replaces the void's dialogs (tests).
    std::function<void(TCRDepositVoid&)> PrepareVoid;

    // The framework's operations.
    void PrepareBusinessObjects() override;
    void FillListItem(QTreeWidgetItem& item) override;
    void ColumnFieldAndProperty(int column, std::string& sortFields, std::string& sortProperties) override;
    void ResetFilterText() override;
    void ShowCurrent() override;
    void UpdateControlStates(bool editing) override;
    void SwitchView(int index) override;
    // Both views show the detail: a receipts right.
    bool ViewPermitted(int view) override;
    void QuickSearchFormClassName(std::string& name) override;
    void KeepPositionForToolWindow() override;
    void RefreshAfterToolWindow() override;
    // The deposit shown goes with the rows an apply freed.
    void DropReleasedModels() override;
    QWidget* CurrentView() override;
    QWidget* ViewAt(int index) override;

protected:
    void RolloutExpand() override;
    void RolloutCollapse() override;

private:
    QToolButton* buttonOf(QAction* action) const;
    TCRCMWQuickSearchForm* quickSearch() const;
    void selectRowAfterVoid(int index);

    std::unique_ptr<Ui::CRCMWForm> ui_;
    std::unique_ptr<TCRCMWSearchCriteria> criteria_;
    // Counts the reloads after tool windows, so that one the main window
    // already made is not made again.
    int toolReloads_ = 0;
};

void RegisterCrCashManagementForms();
void UnregisterCrCashManagementForms();

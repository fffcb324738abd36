#pragma once
// "Manage Transaction Codes": the list of transaction codes (department,
// code, description, calculation type, status) over the detail of the
// chosen code with its general-ledger summary; a quick search by department,
// code and status; a go-to combo below the list. Open to users with
// "cr_manage_trancode".
//
// Closing after a save or delete drops the transaction-code combo cache;
// closing after a save offers to refresh the open receipts (when the user
// may and the ledger is not posted per receipt).
#include <functional>
#include <memory>
#include <string>

#include "CRBusinessRollupFrm.h"
#include "CRMTWSearchHandlerInterface.h"
#include "KYSListViewFrm.h"
#include "QORQuickSearchFrm.h"
#include "QorComboList.h"

class QComboBox;
class QLabel;
class QToolButton;
class TCRMTWDetailFrame;
class TCRMTWSearchCriteria;
class TCRTransactionCodeBusinessRules;
class TIncCombo;

// What closing the window does; true when the receipt refresh ran.
bool CrMtwWindowClosing(bool cacheStale, bool codesChanged, bool userMayRefreshReceipts);

class TCRMTWListViewForm : public TKYSListViewForm {
    Q_OBJECT

public:
    explicit TCRMTWListViewForm(QWidget* parent = nullptr);
    TIncCombo* cbGoToTranCode() const { return goTo_; }
    // The owning window goes to the code typed or chosen.
    void cbGoToTranCodeCloseUp();

private:
    TIncCombo* goTo_;
};

// The transaction code filter of the reports as the window's advanced
// search: true on OK with the clerk's choice in the criteria. Empty (and
// Advanced hidden) until the reports register it.
std::function<bool(TCRMTWSearchCriteria& criteria)>& CrTranCodeFilterDialogHook();

class TCRMTWQuickSearchForm : public TCRQuickSearchForm, public IQorComboReloadListener {
    Q_OBJECT

public:
    explicit TCRMTWQuickSearchForm(QWidget* parent = nullptr);
    ~TCRMTWQuickSearchForm() override;

    void CheckAndSearch() override;
    // Leaving the department combo: the code combo follows the department.
    void cbDepartmentNameExit();
    // The filter form searches with the clerk's choice.
    void btnAdvancedClick();
    // The departments changed: their combo is filled again.
    void ComboSourceChanged(const IQorTableObserver& observer) override;

    TIncCombo* cbDepartmentName() const { return department_; }
    TIncCombo* cbTransactionCode() const { return code_; }
    TIncCombo* cbStatus() const { return status_; }
    TCRMTWSearchCriteria& Criteria() const { return *criteria_; }

private:
    std::unique_ptr<TCRMTWSearchCriteria> criteria_;
    TIncCombo* department_;
    TIncCombo* code_;
    TIncCombo* status_;
    int32_t codeDepartment_ = 0;
};

class TCRMTWForm : public TCRBusinessRollupForm, public ICRMTWSearchHandler {
    Q_OBJECT

public:
    explicit TCRMTWForm(QWidget* parent = nullptr);
    ~TCRMTWForm() override;

    static bool MayOpen();

    void FillListItem(QTreeWidgetItem& item) override;
    void ColumnFieldAndProperty(int column, std::string& sortFields, std::string& sortProperties) override;
    void ResetFilterText() override;
    void AddNewKeyToQuery() override;
    void RememberTopItemKey(QTreeWidgetItem* item) override;
    void UpdateControlStates(bool editing) override;
    void RefreshAfterToolWindow() override;
    void QuickSearchFormClassName(std::string& name) override;
    QWidget* CurrentView() override;
    QWidget* ViewAt(int index) override;

    void actNewExecute() override;
    void actEditExecute() override;
    void actSaveExecute() override;
    void actCancelExecute() override;
    void actDeleteExecute() override;

    // ICRMTWSearchHandler
    void RunSearch() override;
    QObject* SearchCriteria() override;
    void AssignSearchCriteria(QObject* criteria) override;

    TCRMTWDetailFrame& Frame() const { return *frame_; }
    TCRMTWSearchCriteria& Criteria() const { return *criteria_; }
    // The rules of the shown code, null when none.
    TCRTransactionCodeBusinessRules* Rules() const;
    bool CodesChanged() const { return codesChanged_; }
    bool CacheStale() const { return cacheStale_; }

    QToolButton* btnNew;
    QToolButton* btnEdit;
    QToolButton* btnDelete;
    QToolButton* btnSave;
    QToolButton* btnCancel;

protected:
    void RolloutExpand() override;
    void RolloutCollapse() override;

private:
    void setWindowMode(int mode);

    std::unique_ptr<TCRMTWSearchCriteria> criteria_;
    TCRMTWDetailFrame* frame_;
    bool codesChanged_ = false;
    bool cacheStale_ = false;
};

void RegisterCrTranCodeWindows();
void UnregisterCrTranCodeWindows();

#pragma once
// The payer window ("Manage Payers"): the payers list, paged by key with the
// quick search of name and status, above the detail of one payer. A payer
// saved while the list shows others stays listed (its key joins the
// criteria), Delete is offered only in the detail, and deleting a payer with
// receipts is refused by the list rules. Opened by users holding
// "cr_manage_customers".
#include <memory>
#include <string>

#include "CRBusinessRollupFrm.h"

namespace Ui {
class CRMCWForm;
}
class QToolButton;
class TCRMCWDetailFrame;
class TCRListFromListViewService;
class TCrMCWSearchCriteria;

class TCRMCWForm : public TCRBusinessRollupForm {
    Q_OBJECT

public:
    explicit TCRMCWForm(QWidget* parent = nullptr);
    ~TCRMCWForm() override;

    static bool MayOpen();

    TCRMCWDetailFrame* frameCustomers() const;
    TCrMCWSearchCriteria& Criteria() const { return *criteria_; }
    QToolButton* btnNew() const;
    QToolButton* btnEdit() const;
    QToolButton* btnSave() const;
    QToolButton* btnCancel() const;
    QToolButton* btnDelete() const;

    void PrepareBusinessObjects() override;
    void FillListItem(QTreeWidgetItem& item) override;
    void ColumnFieldAndProperty(int column, std::string& sortFields, std::string& sortProperties) override;
    // Active payers only.
    void ResetFilterText() override;
    void AddNewKeyToQuery() override;
    void RememberTopItemKey(QTreeWidgetItem* item) override;
    // A negative view opens the receipts of the payer.
    void SwitchView(int index) override;
    // As many rows as the list shows.
    int RecordsPerPage() override;
    void QuickSearchFormClassName(std::string& name) override;

    QWidget* CurrentView() override;
    QWidget* ViewAt(int index) override;

protected:
    void RolloutExpand() override;
    void RolloutCollapse() override;

private:
    // Delete only while the detail shows.
    void showDeleteForDetail();
    QToolButton* buttonOf(QAction* action) const;

    std::unique_ptr<Ui::CRMCWForm> ui_;
    std::unique_ptr<TCrMCWSearchCriteria> criteria_;
};

void RegisterCrPayerWindowForms();
void UnregisterCrPayerWindowForms();

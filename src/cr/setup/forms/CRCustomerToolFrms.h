#pragma once
// The tool windows of reporting categories ("Reporting Category") and of
// customer categories ("Customer Categories"): a list of the table's rows
// (read from its list view) above the detail frame bound to the rules of the
// chosen row. Open only to users with the right "cr_edit_tools";
// RegisterCrCategoryToolForms registers both windows and their list forms by
// class name.
#include <memory>

#include "KYSListViewFrm.h"
#include "KYSViewPopupToolWindowFrm.h"

class TCRListFromListViewService;
class TCRMCWToolCustomerCategoriesFrame;
class TCRMTWToolReportingCatFrame;

class TCRMTWToolReportingCatListViewForm : public TKYSListViewForm {
    Q_OBJECT

public:
    explicit TCRMTWToolReportingCatListViewForm(QWidget* parent = nullptr);
};

class TCRMTWToolReportingCatForm : public TKYSViewPopupToolWindowForm {
    Q_OBJECT

public:
    explicit TCRMTWToolReportingCatForm(QWidget* parent = nullptr);
    ~TCRMTWToolReportingCatForm() override;

    static bool MayOpen();
    TCRMTWToolReportingCatFrame& Frame() const { return *frame_; }
    TCRListFromListViewService& ListService() const { return *listService_; }
    void FillListItem(QTreeWidgetItem& item) override;

private:
    TCRMTWToolReportingCatFrame* frame_;
    std::unique_ptr<TCRListFromListViewService> listService_;
};

class TCRMCWToolCustomerCategoriesListviewForm : public TKYSListViewForm {
    Q_OBJECT

public:
    explicit TCRMCWToolCustomerCategoriesListviewForm(QWidget* parent = nullptr);
};

class TCRMCWToolCustomerCategoriesForm : public TKYSViewPopupToolWindowForm {
    Q_OBJECT

public:
    explicit TCRMCWToolCustomerCategoriesForm(QWidget* parent = nullptr);
    ~TCRMCWToolCustomerCategoriesForm() override;

    static bool MayOpen();
    TCRMCWToolCustomerCategoriesFrame& Frame() const { return *frame_; }
    TCRListFromListViewService& ListService() const { return *listService_; }
    void FillListItem(QTreeWidgetItem& item) override;

private:
    TCRMCWToolCustomerCategoriesFrame* frame_;
    std::unique_ptr<TCRListFromListViewService> listService_;
};

void RegisterCrCategoryToolForms();
void UnregisterCrCategoryToolForms();

#pragma once
// A concrete search, view service and rules over the departments list view
// (CR_LIST_DEPARTMENTS), as a list window of the program has them: the
// search reads its pages through the storage's list-view readers, the rules
// edit the department row of the table behind the list row. Used by the
// search, rollup and tool-window tests and by the rollup benchmark.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KYDao.h"
#include "KYDao_cr_codes.h"
#include "KYDao_cr_views.h"
#include "QORSearch.h"
#include "QorBusinessRules.h"
#include "QorExposePkInterface.h"
#include "QorViewService.h"

class QTreeWidgetItem;
class QWidget;

namespace searchtest {

// The list row of a department, handing its key to the readers.
class TDeptListRow : public TCustomCrListDepartment, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrDeptId(); }
};

// Reads CR_LIST_DEPARTMENTS pages under the search's clauses; each new page
// releases the one before from the storage's heap.
class TDeptSearch : public TQORSearch {
public:
    explicit TDeptSearch(KYDao::TStorage& storage) : storage_(storage) {}
    ~TDeptSearch() override;

    void ApplyFilter(std::string_view filterText, std::string_view sortFields) override;
    void FirstPageWhere(std::string_view sortFields) override;
    void NextPageWhere(const TCustomModel& edge, std::string_view sortProperties, std::string_view sortFields) override;
    void NextPageWhereForKey(int32_t keyValue, const QVariant& sortValue, std::string_view sortFields,
                             std::string_view sortProperties) override;
    void PriorPageWhere(const TCustomModel& edge, std::string_view sortProperties,
                        std::string_view sortFields) override;
    void LastPageWhere(std::string_view sortFields) override;
    void KeyedPageWhere(const TCustomModel& model, std::string_view sortProperties,
                        std::string_view sortFields) override;
    void ReleasePage() override;

    // The WHERE texts and patterns handed to the reader, in order.
    std::vector<std::string> sent;

private:
    void Take(TCustomModels* page);

    KYDao::TStorage& storage_;
};

// Rules over a department list row: the name must not be blank; Save writes
// the row's name and prefix into the department row of the table (a new one
// for a row without a key); Delete asks and removes the department row.
class TDeptRules : public TQORBusinessRules {
public:
    TDeptRules(TCustomModel* row, std::unique_ptr<TCustomModel> owned);
    void CheckAll() override;
    void SaveData() override;
    void DeleteData() override;
    // The next save also sets the receipt caption "REFUSED", which the
    // trigger of RefusingTriggerSql refuses until DEPT_TEST_ALLOW has a row:
    // the apply fails, and once a test allows it, a change still buffered
    // would be written.
    static inline bool NextSaveRefused = false;
    TCustomCrListDepartment& Row() const { return *static_cast<TCustomCrListDepartment*>(DataObject()); }

private:
    std::unique_ptr<TCustomModel> owned_;
};

class TDeptViewService : public TQORViewService {
public:
    using TQORViewService::TQORViewService;
    std::unique_ptr<TQORCustomBusinessRules> CreateRulesFor(TCustomModel* model) override;
};

// The working department row of the list row's key, read into the storage
// (null when the department is gone).
TCustomCrDepartment* DepartmentOf(KYDao::TStorage& storage, int32_t key);

// The statement that inserts `count` departments (keys 1..count). Names come in
// two groups ("ALPHA nnn" for even keys, "BETA nnn" for odd ones) with about
// ten rows per name, so that pages end inside runs of equal names; key 3 is
// "A'POSTROPHE" and key 5 "A 100% DEPT", so that edge literals hold a quote
// and a percent sign.
std::string FillDepartmentsSql(int count);

// The storage opened on the test database with the list row class above in
// the departments list's slot, and closed with the default class put back.
void OpenDeptStorage(KYDao::TStorage& storage, const fb::ConnectParams& params);
void CloseDeptStorage(KYDao::TStorage& storage);
// The department's name as stored ("<gone>" when there is none).
std::string DeptNameInDb(KYDao::TStorage& storage, int32_t key);
// A list form: one tree widget "lvDepartments" with the columns Department,
// Prefix, Active and Key.
QWidget* MakeDeptListForm(QWidget* owner);
// A list row's texts in those columns.
void FillDeptListItem(const TCustomCrListDepartment& row, QTreeWidgetItem& item);

// What every test window over the departments list does alike: it sorts by
// name (column 0) or key (column 3), fills its rows from the view service's
// rules and keeps its top row as a model, so that a save or delete reads the
// page from that row again.
template <class Window>
class TDeptListWindow : public Window {
public:
    using Window::Window;

    void ColumnFieldAndProperty(int column, std::string& fields, std::string& props) override
    {
        fields.clear();
        props.clear();
        if (column == 0) fields = "DEP_NAME_UPPER", props = "DepNameUpper";
        if (column == 3) fields = "CR_DEPT_ID", props = "CrDeptId";
    }
    void FillListItem(QTreeWidgetItem& item) override
    {
        FillDeptListItem(static_cast<TDeptRules*>(this->ViewService()->CurrentRules())->Row(), item);
    }
    void RememberTopItemKey(QTreeWidgetItem* item) override
    {
        Window::RememberTopItemKey(item);
        if (TCustomModel* model = Window::ModelOfItem(item)) {
            this->TopModel = TDeptListRow::Class.Create();
            this->TopModel->CopyValues(*model);
        }
    }
};

// The statements that make the trigger refusing the caption "REFUSED".
std::vector<std::string> RefusingTriggerSql();

}  // namespace searchtest

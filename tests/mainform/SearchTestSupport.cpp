/*
 * Supplies a department list for tests: a search that really reads pages, business rules that
 * write departments, and the SQL and widgets around them. For each read the base class builds the
 * clause, the clause is noted in sent, the storage fetches the rows, and Take swaps the new page
 * in and releases the old. The rules work on a single row and change the storage's working
 * departments without committing them. The storage has to be opened with the list row class of
 * this code before pages are read, and closed again through the matching function, which restores
 * the default class.
 */
#include "SearchTestSupport.h"

#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>

#include "QorConversions.h"
#include "QorText.h"

namespace searchtest {

// Handed to the storage in OpenDeptStorage, so that fetched rows are created as TDeptListRow.
const ModelClass TDeptListRow::Class{"TDeptListRow", &MakeModel<TDeptListRow>};

namespace {

// A model that does not expose a primary key makes the reference cast throw std::bad_cast.
int32_t deptKeyOf(const TCustomModel& model)
{
    return dynamic_cast<const IQorExposePK&>(model).PrimaryKeyValue();
}

// Looks at the end of the text, hence at the last sort item: "DEP_NAME_UPPER DESC " is true after
// trimming, "NAME DESC, ID" is false. The length check keeps the subtraction from wrapping on
// short texts.
bool deptLastItemDescending(std::string_view sortFields)
{
    const std::string upper = qor::UpperAscii(qor::Trimmed(sortFields));
    return upper.size() >= 5 && upper.compare(upper.size() - 5, 5, " DESC") == 0;
}

}  // namespace

// The page goes back to the storage here, so the storage must outlive the search.
TDeptSearch::~TDeptSearch()
{
    ReleasePage();
}

void TDeptSearch::Take(TCustomModels* page)
{
    // A commit or cancel of the storage frees the heap with the page in it;
    // a new page may then come at the old one's address.
    TCustomModels* old = Page();
    // The new page is in place before the old one is released, so Page() does not point at freed
    // rows in between. Null simply drops the page.
    SetPage(page);
    if (old && old != page) storage_.ReleaseHeapObject(old);
}

void TDeptSearch::ReleasePage()
{
    Take(nullptr);
}

// Reads the first page at once, unlike the base version alone. FilterText() is sent instead of the
// argument, because the base has already turned a blank filter into 1=1.
void TDeptSearch::ApplyFilter(std::string_view filterText, std::string_view sortFields)
{
    TQORSearch::ApplyFilter(filterText, sortFields);
    sent.push_back(FilterText());
    Take(storage_.FetchCrListDepartmentsFirstPage(PageSize(), FilterText(), sortFields));
}

void TDeptSearch::FirstPageWhere(std::string_view sortFields)
{
    TQORSearch::FirstPageWhere(sortFields);
    sent.push_back(PageClause());
    Take(storage_.FetchCrListDepartmentsFirstPage(PageSize(), PageClause(), sortFields));
}

void TDeptSearch::LastPageWhere(std::string_view sortFields)
{
    TQORSearch::LastPageWhere(sortFields);
    sent.push_back(PageClause());
    // The end of the list is reached by reading from the start of the inverted order.
    Take(storage_.FetchCrListDepartmentsLastPage(PageSize(), PageClause(), InvertOrderBy(sortFields)));
}

void TDeptSearch::NextPageWhere(const TCustomModel& edge, std::string_view sortProperties, std::string_view sortFields)
{
    TQORSearch::NextPageWhere(edge, sortProperties, sortFields);
    sent.push_back(PageClause());
    // The edge's key goes along with the clause to separate rows that share a name. It is read
    // before Take releases the page the edge may belong to.
    Take(storage_.FetchCrListDepartmentsNextPage(deptKeyOf(edge), PageSize(), PageClause(), sortFields));
}

void TDeptSearch::PriorPageWhere(const TCustomModel& edge, std::string_view sortProperties, std::string_view sortFields)
{
    TQORSearch::PriorPageWhere(edge, sortProperties, sortFields);
    sent.push_back(PageClause());
    Take(
        storage_.FetchCrListDepartmentsPriorPage(deptKeyOf(edge), PageSize(), PageClause(), InvertOrderBy(sortFields)));
}

void TDeptSearch::NextPageWhereForKey(int32_t keyValue, const QVariant& sortValue, std::string_view sortFields,
                                      std::string_view sortProperties)
{
    TQORSearch::NextPageWhereForKey(keyValue, sortValue, sortFields, sortProperties);
    sent.push_back(PageClause());
    // No key: every row equal to the value belongs to the page.
    const int32_t boundary = deptLastItemDescending(sortFields) ? INT32_MAX : INT32_MIN;
    Take(storage_.FetchCrListDepartmentsNextPage(boundary, PageSize(), PageClause(), sortFields));
}

void TDeptSearch::KeyedPageWhere(const TCustomModel& model, std::string_view sortProperties,
                                 std::string_view sortFields)
{
    TQORSearch::KeyedPageWhere(model, sortProperties, sortFields);
    sent.push_back(PageClause());
    // The same fetch as for a next page; the clause makes the difference, as it also admits the
    // model's own row.
    Take(storage_.FetchCrListDepartmentsNextPage(deptKeyOf(model), PageSize(), PageClause(), sortFields));
}

// owned is null for a row of a page, which belongs to that page. For a new record it holds the
// very row that the first argument points to.
TDeptRules::TDeptRules(TCustomModel* row, std::unique_ptr<TCustomModel> owned)
    : TQORBusinessRules(row), owned_(std::move(owned))
{
}

void TDeptRules::CheckAll()
{
    // Errors of an earlier check would otherwise be reported again. A name of blanks alone counts
    // as missing.
    ErrorList().clear();
    Require(!qor::TrimmedView(Row().DeptName()).empty(), "deptname=Please enter a department name.");
    if (!ErrorList().empty()) throw EQorSimpleOrDetailException(ErrorList().valueFromIndex(0));
}

void TDeptRules::SaveData()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // A key of 0 or below, or one whose department is not found, leads to a new department instead
    // of an error.
    TCustomCrDepartment* dept = Row().CrDeptId() > 0 ? DepartmentOf(storage, Row().CrDeptId()) : nullptr;
    if (!dept) dept = storage.CrDepartmentsWorking().AddModel();
    dept->SetDeptName(Row().DeptName());
    dept->SetDepNameUpper(qor::UpperAscii(Row().DeptName()));
    dept->SetDeptPrefix(Row().DeptPrefix());
    // The caption is what the trigger of RefusingTriggerSql looks for. The flag is cleared
    // straight after, so it affects one save.
    if (NextSaveRefused) dept->SetReceiptCaption("REFUSED");
    NextSaveRefused = false;
}

void TDeptRules::DeleteData()
{
    // Any answer but yes aborts, before the storage is touched. A department that is already gone
    // is passed over below.
    if (PoseQuestion("Delete this department?", TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        throw qor::EAbort("");
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (TCustomCrDepartment* dept = DepartmentOf(storage, Row().CrDeptId()))
        storage.CrDepartmentsWorking().DeleteModel(dept->Index());
}

std::unique_ptr<TQORCustomBusinessRules> TDeptViewService::CreateRulesFor(TCustomModel* model)
{
    // A given row stays with its page. Null means a new record: the rules then own a fresh row
    // with its defaults set, and it lives as long as they do.
    if (model) return std::make_unique<TDeptRules>(model, nullptr);
    std::unique_ptr<TCustomModel> fresh = TDeptListRow::Class.Create();
    fresh->SetDefaults();
    TCustomModel* raw = fresh.get();
    return std::make_unique<TDeptRules>(raw, std::move(fresh));
}

TCustomCrDepartment* DepartmentOf(KYDao::TStorage& storage, int32_t key)
{
    return storage.FindCrDepartment(key);
}

// Names repeat on purpose, so that paging by name needs the key to tell rows apart: keys 2 and 108
// both become ALPHA 014, since 14 and 756 leave the same remainder by 53. Keys 3 and 5 bring in a
// quote and a percent sign.
std::string FillDepartmentsSql(int count)
{
    return "execute block as declare i integer = 1; declare n varchar(30); begin while (i <= " + std::to_string(count) +
           ") do begin "
           "n = case when i = 3 then 'A''POSTROPHE' when i = 5 then 'A 100% DEPT' "
           "when mod(i, 2) = 0 then 'ALPHA ' || lpad(mod(i * 7, 53), 3, '0') "
           "else 'BETA ' || lpad(mod(i * 7, 47), 3, '0') end; "
           "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEPT_PREFIX, ACTIVE_YN, DEP_NAME_UPPER) "
           "values (:i, :n, 'D', 'y', upper(:n)); i = i + 1; end end";
}

void OpenDeptStorage(KYDao::TStorage& storage, const fb::ConnectParams& params)
{
    storage.SetCrListDepartmentsClass(TDeptListRow::Class);
    storage.SetConnectParams(params);
    storage.Open();
}

// Pending changes are dropped before closing, and the default row class is put back because the
// storage is shared with other users of SuiteStorage.
void CloseDeptStorage(KYDao::TStorage& storage)
{
    storage.CancelUpdates();
    storage.Close();
    storage.SetCrListDepartmentsClass(TDefaultCrListDepartment::Class);
}

std::string DeptNameInDb(KYDao::TStorage& storage, int32_t key)
{
    TCrDepartments* found = storage.FetchCrDepartmentsByKey(key);
    // The marker tells a deleted department from one with an empty name.
    return found->Count() ? found->ModelAt(0)->DeptName() : std::string("<gone>");
}

// The owner deletes the form, and the form its list; with a null owner that falls to the caller.
// The object name lets the list be found by name, and the header order must match the columns in
// FillDeptListItem.
QWidget* MakeDeptListForm(QWidget* owner)
{
    auto* form = new QWidget(owner);
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QTreeWidget(form);
    list->setObjectName("lvDepartments");
    list->setHeaderLabels({"Department", "Prefix", "Active", "Key"});
    layout->addWidget(list);
    return form;
}

void FillDeptListItem(const TCustomCrListDepartment& row, QTreeWidgetItem& item)
{
    // The names are taken as Latin-1, one byte per character; UTF-8 text would show wrong
    // characters.
    item.setText(0, QString::fromLatin1(row.DeptName().c_str()));
    item.setText(1, QString::fromLatin1(row.DeptPrefix().c_str()));
    item.setText(2, row.ActiveYn() == "y" ? "Active" : "Inactive");
    item.setText(3, QString::number(row.CrDeptId()));
}

std::vector<std::string> RefusingTriggerSql()
{
    // To be run one by one in this order, since the trigger refers to the exception and the table.
    // A row in DEPT_TEST_ALLOW lifts the refusal, so the same save can then go through.
    return {"create exception E_DEPT_TEST_REFUSED 'The test refuses this department'",
            "create table DEPT_TEST_ALLOW (X integer)",
            "create trigger DEPT_TEST_REFUSE for CR_DEPARTMENTS before insert or update as begin "
            "if (new.RECEIPT_CAPTION = 'REFUSED' and not exists (select 1 from DEPT_TEST_ALLOW)) then "
            "exception E_DEPT_TEST_REFUSED; end"};
}

}  // namespace searchtest

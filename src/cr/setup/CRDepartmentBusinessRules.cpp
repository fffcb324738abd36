/*
 * Holds the department row class, the rules that edit a department, and the checks on which
 * departments send and receive transmittals. A rules object lends its publisher to the row, and
 * the row uses it to lock the properties that the current options rule out. CheckAll gathers its
 * messages before throwing, and on the way may ask which department is to receive and change roles
 * accordingly. SaveData then applies what the storage has buffered. The role checks work on
 * fetched rows, so they compare the department being edited by key and take its own role from the
 * object in hand.
 */
#include "CRDepartmentBusinessRules.h"

#include "CRListRows.h"
#include "CRUserOption.h"
#include "CrCodeUsage.h"
#include "IncRowText.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_cr_options.h"
#include "KysCodeUsage.h"
#include "KysShortQuery.h"
#include "QorBusinessRules.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorPropInfo.h"
#include "QorStrUtils.h"
#include "QorText.h"

const ModelClass TCRDepartment::Class{"TCRDepartment", &MakeModel<TCRDepartment>};

namespace {

// Passed as the page size so that a "first page" fetch returns every matching row.
constexpr int32_t kCrDeptAllRows = 2147483647;
constexpr int kCrDeptNameColumn = 1;
constexpr int kCrDeptNameUpperColumn = 6;

// Answers null when the storage's collections are closed or there is no options row. Both callers
// test for that and treat the option as off.
const TCustomCrOption* crDeptOptions()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (!storage.CollectionsOpen()) return nullptr;
    TCrOptions& working = storage.CrOptionsWorking();
    // A single loaded row is used as it stands, unsaved edits included. With none or several
    // loaded, the options are fetched and the first row is taken.
    if (working.Count() == 1) return working.ModelAt(0);
    TCrOptions* rows = storage.FetchCrOptionsByKey();
    return rows->Count() > 0 ? rows->ModelAt(0) : nullptr;
}

// Trims and ignores case, so "y", " Yes " and "YES" are true; an empty text or anything else is
// false.
bool crDeptYes(const std::string& text)
{
    const std::string upper = qor::UpperAscii(qor::Trimmed(text));
    return upper == "Y" || upper == "YES";
}

// The accessors are kept as member pointers and applied to the department passed in, so one
// property entry serves every row. ValueNames stands in the order of the values, False before
// True.
TPropInfo crDeptBoolProp(const char* name, bool (TCRDepartment::*get)() const, void (TCRDepartment::*set)(bool))
{
    TPropInfo p = MakeProp<TCRDepartment>(
        name, TTypeKind::tkEnumeration, "Boolean", [get](const TCRDepartment& d) { return QVariant((d.*get)()); },
        [set](TCRDepartment& d, const QVariant& v) { (d.*set)(v.toBool()); });
    p.ValueNames = {"False", "True"};
    return p;
}

}  // namespace

bool CrPostsPerReceipt()
{
    const TCustomCrOption* options = crDeptOptions();
    return options && options->GlPostOption() == "r";
}

bool CrUsesTransmittals()
{
    const TCustomCrOption* options = crDeptOptions();
    return options && YNToBool(qor::UpperAscii(options->UseTransmittalsYn()));
}

std::string CrUpperName(std::string_view name)
{
    return qor::Upper1252(std::string(name));
}

TCrDepartments* CrDepartmentsWithPrefix(std::string_view prefix)
{
    // Both sides are upper-cased, so "ab" and "AB" count as the same prefix. Rows with a key of
    // zero or below are left out.
    return KYDao::SuiteStorage().FetchCrDepartmentsFirstPage(
        kCrDeptAllRows, "CR_DEPT_ID > 0 and upper(DEPT_PREFIX) = " + kydao::textLiteral(CrUpperName(prefix)),
        "DEP_NAME_UPPER");
}

namespace {

// A prefix typed or changed that other departments use: the receipts of both
// would be numbered alike. A prefix kept as stored is not judged, so that a
// database whose departments already share one still saves them.
std::string crDeptPrefixTaken(const TCRDepartment& d)
{
    const std::string prefix = CrUpperName(qor::Trimmed(d.DeptPrefix()));
    // A blank prefix has its own message in CheckAll, so it draws none here.
    if (prefix.empty()) return {};
    // Read from the table because the row in hand already holds what was typed. If "AB" is stored
    // and "ab" is typed, both compare as "AB" and the check ends; if "CD" is typed, the other
    // departments are searched for it.
    const TKysFirstField stored = KysReadFirstField("select DEPT_PREFIX from CR_DEPARTMENTS where CR_DEPT_ID = " +
                                                    kydao::integerLiteral(d.CrDeptId()));
    if (stored.Found && CrUpperName(stored.Text) == prefix) return {};
    std::vector<std::string> names;
    TCrDepartments* others = CrDepartmentsWithPrefix(prefix);
    for (int i = 0; i < others->Count(); ++i)
        if (others->ModelAt(i)->CrDeptId() != d.CrDeptId()) names.push_back(others->ModelAt(i)->DeptName());
    if (names.empty()) return {};
    return "Receipt Prefix " + prefix + " is already used by the " + KysJoinWords(names) +
           (names.size() == 1 ? " department" : " departments") + ".  Please enter another receipt prefix.";
}

}  // namespace

// --- TCRDepartment ------------------------------------------------------------------

bool TCRDepartment::ActiveYnBool() const
{
    return crDeptYes(ActiveYn());
}

void TCRDepartment::SetActiveYnBool(bool value)
{
    SetActiveYn(value ? "y" : "n");
}

bool TCRDepartment::ConsjrnlenriesynBool() const
{
    // Posting per receipt overrides the stored flag, so a column holding "y" still reads as false.
    // The setter follows the same rule and writes "n" in that case, even when asked for true.
    if (CrPostsPerReceipt()) return false;
    return crDeptYes(ConsJrnlEnriesYn());
}

void TCRDepartment::SetConsjrnlenriesynBool(bool value)
{
    SetConsJrnlEnriesYn(value && !CrPostsPerReceipt() ? "y" : "n");
}

TCrTransmittalTypeEnum TCRDepartment::TransmittalRole() const
{
    return TCrConvertEnum::TransmittalTypeFromKey(CrTransmittalTypeId());
}

void TCRDepartment::SetTransmittalRole(TCrTransmittalTypeEnum value)
{
    SetCrTransmittalTypeId(TCrConvertEnum::TransmittalTypeKey(value));
}

void TCRDepartment::SetColText(int column, std::string_view value)
{
    // The base write comes first, as the upper-case name is made from DeptName() after the change.
    TCustomCrDepartment::SetColText(column, value);
    if (column == kCrDeptNameColumn) TCustomCrDepartment::SetColText(kCrDeptNameUpperColumn, CrUpperName(DeptName()));
}

void TCRDepartment::ApplyOptionLocks()
{
    // Publisher is null unless a rules object has taken the row, so a department that is merely
    // looked up gets no locks.
    if (!Publisher) return;
    if (CrPostsPerReceipt()) SetPropertyEditable("ConsjrnlenriesynBool", false);
    if (!CrUsesTransmittals()) SetPropertyEditable("CrTransmittalTypeId", false);
    // The locks are set first, then the metadata is marked, and the refresh comes last so that
    // subscribers see the finished state.
    Publisher->MarkAllMetadataChanged();
    Publisher->RefreshSubscribers();
}

void TCRDepartment::MarkReadOnly(bool value)
{
    TCustomCrDepartment::MarkReadOnly(value);
    // The option locks are put on again after the base has made the row editable, so that a switch
    // out of read-only mode does not open a property the options rule out.
    if (!value) ApplyOptionLocks();
}

const TPropertyTable& TCRDepartment::PublishedProperties() const
{
    // The lambda runs once, on the first call. It starts from the base table and adds the two
    // Boolean properties, which turn the stored text flags into true and false.
    static const TPropertyTable table = [this] {
        TPropertyTable t = TCustomCrDepartment::PublishedProperties();
        t.Add(crDeptBoolProp("ActiveYnBool", &TCRDepartment::ActiveYnBool, &TCRDepartment::SetActiveYnBool));
        t.Add(crDeptBoolProp("ConsjrnlenriesynBool", &TCRDepartment::ConsjrnlenriesynBool,
                             &TCRDepartment::SetConsjrnlenriesynBool));
        return t;
    }();
    return table;
}

TCRDepartment* TCRDepartment::FindByKey(int32_t id)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // A loaded row is preferred, so edits not yet applied are seen; otherwise the storage looks
    // the key up.
    if (TCustomModel* loaded = storage.CrDepartmentsWorking().FindByKey(id)) return ModelCast<TCRDepartment>(loaded);
    return ModelCast<TCRDepartment>(storage.FindCrDepartment(id));
}

TCRDepartment* TCRDepartment::LookUpByName(std::string_view name)
{
    const std::string upper = CrUpperName(name);
    if (qor::TrimmedView(upper).empty()) return nullptr;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrDepartments& loaded = storage.CrDepartmentsWorking();
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->DepNameUpper() == upper) return ModelCast<TCRDepartment>(loaded.ModelAt(i));
    // Ordered by key, so when several departments share a name and none is loaded, the one with
    // the lowest key is returned.
    TCrDepartments* rows = storage.FetchCrDepartmentsFirstPage(
        kCrDeptAllRows, "Dep_Name_Upper = " + kydao::textLiteral(upper), "CR_DEPT_ID");
    return rows->Count() > 0 ? ModelCast<TCRDepartment>(rows->ModelAt(0)) : nullptr;
}

void RegisterCrDepartmentClass(KYDao::TStorage& storage)
{
    storage.SetCrDepartmentsClass(TCRDepartment::Class);
}

// --- Rules --------------------------------------------------------------------------

TCRDepartmentBusinessRules::TCRDepartmentBusinessRules(TCRDepartment& department) : TKYSBusinessRules(&department)
{
    takeDepartment(department);
}

TCRDepartmentBusinessRules::~TCRDepartmentBusinessRules()
{
    // The row may be gone before the rules, hence the ModelAlive() test before it is touched. The
    // pointer is cleared only if it is still this object's publisher, because another rules object
    // may have taken the row since. Left in place, it would point to a destroyed publisher.
    if (department_ && ModelAlive() && department_->Publisher == &ChangePublisher()) department_->Publisher = nullptr;
}

std::unique_ptr<TCRDepartmentBusinessRules> TCRDepartmentBusinessRules::CreateForNew()
{
    auto& department = *ModelCast<TCRDepartment>(KYDao::SuiteStorage().CrDepartmentsWorking().AddModel());
    department.DataLoaded();
    return std::make_unique<TCRDepartmentBusinessRules>(department);
}

void TCRDepartmentBusinessRules::takeDepartment(TCRDepartment& department)
{
    // The publisher must be in the row before ApplyOptionLocks runs, as that returns at once
    // without one.
    department_ = &department;
    department.Publisher = &ChangePublisher();
    department.ApplyOptionLocks();
}

void TCRDepartmentBusinessRules::refreshProperties(std::initializer_list<const char*> names)
{
    // The changes are marked one by one but sent out with a single refresh, so subscribers do not
    // see a half-updated set.
    TQORUIPublisher& publisher = ChangePublisher();
    for (const char* name : names) publisher.MarkPropertyChanged(name);
    publisher.MarkAllMetadataChanged();
    publisher.RefreshSubscribers();
}

void TCRDepartmentBusinessRules::InitNewItem()
{
    TKYSBusinessRules::InitNewItem();
    TCRDepartment& d = Department();
    // The key is set at the start because the prefix and receiving checks tell this department
    // from the others by CrDeptId.
    d.SetCrDeptId(KYDao::SuiteStorage().NextGeneratorValue("cr_departments_ids", 1));
    d.SetNextRcptNum(1);
    d.SetActiveYnBool(true);
    // Starts switched on unless receipts are posted one by one, where the property is locked and
    // has to stay off.
    d.SetConsjrnlenriesynBool(!CrPostsPerReceipt());
    d.SetReceiptCaption("");
    d.SetCrTransmittalTypeId(0);
    refreshProperties({"ConsjrnlenriesynBool", "ActiveYnBool", "Nextrcptnum", "ReceiptCaption"});
}

void TCRDepartmentBusinessRules::CheckAll()
{
    // The list outlives one call, so it is emptied first. The messages are then collected and
    // thrown together: a blank name and a next number of 0 give two messages in one exception.
    qor::StringList& messages = ErrorList();
    messages.clear();
    const TCRDepartment& d = Department();
    if (d.DeptName().empty()) messages.add(kCrDeptNameBlank);
    if (d.DeptPrefix().empty()) messages.add(kCrDeptPrefixBlank);
    if (d.NextRcptNum() <= 0) messages.add(kCrDeptNextNumber);
    if (const std::string taken = crDeptPrefixTaken(d); !taken.empty()) messages.add(taken);
    if (CrUsesTransmittals()) {
        std::string question;
        // Asked only when transmittals are in use. Yes takes the role from the other departments;
        // No takes it from this one. Either way at most this department or the others keep it, and
        // the save can go on.
        if (TCrTransmittalUtils::ConfirmOneReceivingDepartment(d, question) == kCrCheckQuestion) {
            if (PoseQuestion(question, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes) {
                TCrTransmittalUtils::MakeReceivingDepartment(d);
            } else {
                // The role changes here without the user touching its control, so the property has
                // to be refreshed for the window to show it.
                Department().SetTransmittalRole(TCrTransmittalTypeEnum::ttNone);
                refreshProperties({"CrTransmittalTypeId"});
            }
        }
    }
    if (!messages.empty()) throw EQorSimpleOrDetailException::CreateFromList("", messages);
}

void TCRDepartmentBusinessRules::SaveData()
{
    TKYSBusinessRules::SaveData();
    // Applies all that the storage has buffered, not just this department's row.
    KYDao::SuiteStorage().ApplyUpdates();
}

void TCRDepartmentBusinessRules::DeleteData()
{
    // Runs before the question, so the user is not asked to confirm a deletion that is then
    // refused. It gives no result to test, so a refusal has to leave by an exception.
    CrRefuseDeleteOfUsedCode(TCRCodeTable::ctDepartments, Department().CrDeptId());
    if (PoseQuestion(kCrDeleteRecordsQuestion, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) return;
    // Deletes from the working collection only; unlike SaveData, this method does not apply the
    // change.
    KYDao::SuiteStorage().CrDepartmentsWorking().DeleteByKey(Department().CrDeptId());
}

// --- Transmittal utilities ----------------------------------------------------------

TCRDepartment* TCrTransmittalUtils::CurrentUserDepartment()
{
    if (!KYDao::SuiteStorage().CollectionsOpen()) return nullptr;
    return TCRDepartment::LookUpByName(TCRUserOption::ReadDefaultDepartment());
}

bool TCrTransmittalUtils::UserDepartmentReceives()
{
    if (!KYDao::SuiteStorage().CollectionsOpen() || !CrUsesTransmittals()) return false;
    const TCRDepartment* department = CurrentUserDepartment();
    // Type 1 is taken as receiving here and type 2 as sending in UserDepartmentSends. These
    // numbers have to agree with the keys from TransmittalTypeKey that crReceives and crSends
    // compare with.
    return department && department->CrTransmittalTypeId() == 1;
}

bool TCrTransmittalUtils::UserDepartmentSends()
{
    if (!KYDao::SuiteStorage().CollectionsOpen() || !CrUsesTransmittals()) return false;
    const TCRDepartment* department = CurrentUserDepartment();
    return department && department->CrTransmittalTypeId() == 2;
}

namespace {

TCrDepartments* crActiveDepartments()
{
    return KYDao::SuiteStorage().FetchCrDepartmentsFirstPage(kCrDeptAllRows, "Active_yn = 'y'", "CR_DEPT_ID");
}

bool crReceives(const TCustomCrDepartment& d)
{
    return d.CrTransmittalTypeId() == TCrConvertEnum::TransmittalTypeKey(TCrTransmittalTypeEnum::ttReceive);
}

bool crSends(const TCustomCrDepartment& d)
{
    return d.CrTransmittalTypeId() == TCrConvertEnum::TransmittalTypeKey(TCrTransmittalTypeEnum::ttSend);
}

}  // namespace

int TCrTransmittalUtils::ConfirmOneReceivingDepartment(const TCustomCrDepartment& department, std::string& question)
{
    // This department is counted from its role in hand, saved or not, and its fetched row is
    // skipped by key so that it is not counted twice. If it is set to receive and Finance already
    // does, the count is 2 and the question names Finance; if only Finance receives, the count is
    // 1 and nothing is asked.
    int count = crReceives(department) ? 1 : 0;
    std::string other;
    TCrDepartments* active = crActiveDepartments();
    for (int i = 0; i < active->Count(); ++i) {
        const TCustomCrDepartment& d = *active->ModelAt(i);
        if (d.CrDeptId() != department.CrDeptId() && crReceives(d)) {
            ++count;
            other = d.DeptName();
        }
    }
    if (count < 2) return kCrCheckOk;
    question = "There can only be one department setup to receive transmittals. The " + other +
               " department is currently set as the receiving department. "
               "Do you want to make this department the receiving department instead?";
    return kCrCheckQuestion;
}

void TCrTransmittalUtils::MakeReceivingDepartment(const TCustomCrDepartment& department)
{
    // Fetches inactive departments as well, so one that is made active again later does not bring
    // back a second receiving role. The roles are changed on the rows only; nothing is applied
    // here.
    TCrDepartments* all = KYDao::SuiteStorage().FetchCrDepartmentsFirstPage(kCrDeptAllRows, "1=1", "CR_DEPT_ID");
    for (int i = 0; i < all->Count(); ++i) {
        TCustomCrDepartment& d = *all->ModelAt(i);
        if (d.CrDeptId() != department.CrDeptId() && crReceives(d))
            d.SetCrTransmittalTypeId(TCrConvertEnum::TransmittalTypeKey(TCrTransmittalTypeEnum::ttNone));
    }
}

int TCrTransmittalUtils::VerifyDepartmentRoles(std::string& text)
{
    // The checks add to one text, with a separator only when something stands before it. With no
    // sender and with Finance and Parks both receiving, the text holds the message about senders
    // and then the one about receivers, ending in "Finance, Parks".
    int senders = 0, receivers = 0;
    std::string names;
    TCrDepartments* active = crActiveDepartments();
    for (int i = 0; i < active->Count(); ++i) {
        const TCustomCrDepartment& d = *active->ModelAt(i);
        if (crSends(d)) ++senders;
        if (crReceives(d)) {
            ++receivers;
            names += (names.empty() ? "" : ", ") + d.DeptName();
        }
    }
    int result = kCrCheckOk;
    // Cleared whatever the outcome, so an OK result leaves no text from an earlier call.
    text.clear();
    if (senders == 0) {
        text = "There must be at least one department setup to send transmittals.";
        result = kCrCheckErrors;
    }
    if (receivers == 0) {
        if (!text.empty()) text += "\n\r";
        text += "There must be one department setup to receive transmittals.";
        result = kCrCheckErrors;
    }
    if (receivers > 1) {
        if (!text.empty()) text += "\n\r";
        text +=
            "There should be only one department setup to receive transmittals. The following departments are "
            "setup to receive transmittals: " +
            names;
        result = kCrCheckErrors;
    }
    return result;
}

TCRListDepartmentFromListViewService::TCRListDepartmentFromListViewService(TQORSearch* search, KYDao::TStorage* storage)
    : TCRListFromListViewService(
          search, CrCodeTableList(TCRCodeTable::ctDepartments),
          {[](TCustomModel& row) -> std::unique_ptr<TQORCustomBusinessRules> {
               // The first factory puts rules over the chosen row, the second adds a new
               // department; in both cases the rules take the row and set its option locks.
               return std::make_unique<TCRDepartmentBusinessRules>(*ModelCast<TCRDepartment>(&row));
           },
           []() -> std::unique_ptr<TQORCustomBusinessRules> { return TCRDepartmentBusinessRules::CreateForNew(); }},
          storage)
{
}

/*
 * Fills the drop-down combos for departments, department transmittal types, payment types and
 * payment codes from the suite storage. Each SetUpCombo sets the drop-down layout, puts rows and
 * their keys into the combo's engine and then chooses the style and selection rules. Departments
 * alone have two modes: a small table is loaded whole, a large one is queried again for each typed
 * text through a combo list. The Fill functions gather names and keys in parallel lists and serve
 * both the combos and the list-box filters. The configure objects are function statics, shared by
 * every caller.
 */
#include "CRComboCodeTables.h"

#include <climits>

#include "IncCombo.h"
#include "IncComboEngine.h"
#include "IncComboItems.h"
#include "IncRowText.h"
#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "KysComboAccounts.h"
#include "KysShortQuery.h"
#include "QorText.h"

namespace {

constexpr int32_t kCrComboTypeAheadRows = 100;
// Compared with >=, so 99 counted departments are loaded whole and 100 switch the combo to
// type-ahead.
constexpr int kCrComboWholeListLimit = 100;

// Auto drop-down on change, titles shown.
void crComboDropDown(TIncComboEngine& e, const char* titles, const char* widths, int width)
{
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.DropDownOptions.Titles = true;
    e.DropDownOptions.TitleText = titles;
    e.DropDownOptions.ColWidths = widths;
    e.DropDownOptions.Width = width;
}

// A pick-from-list combo that may stay blank, with no add or validation
// strategy and no selection of its own.
void crComboPickList(TIncComboEngine& e, bool sorted)
{
    e.SetListSorted(sorted);
    e.Style = TComboStyle::csIncSearch;
    e.CanBeBlank = true;
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
    e.AutoSelect = false;
}

}  // namespace

// A 30-character code is cut to 25, the separator makes 26, and at most 50 characters of the
// description then fit into the 76.
std::string CrComboCodeRow(const std::string& code, const std::string& description)
{
    // The code is cut, never the separator of the two columns.
    std::string row = code.substr(0, 25) + ";";
    row += description;
    return row.substr(0, 76);
}

// --- Departments --------------------------------------------------------------------

void FillDepartmentLists(std::vector<std::string>* items, std::vector<std::string>* keys)
{
    // Either list may be null. A given list is emptied first, so a repeated fill replaces the old
    // entries instead of adding to them.
    if (items) items->clear();
    if (keys) keys->clear();
    auto reader = KYDao::SuiteStorage().EnumerateCrDepartmentsFirstPage(INT32_MAX, "cr_dept_id > 0", "Dep_Name_Upper");
    while (reader->NextRow()) {
        const TCustomCrDepartment& d = *reader->Current();
        // The flag is compared trimmed and in upper case, so "y" and " Yes " both count as active;
        // an empty flag leaves the department out.
        const std::string active = qor::UpperAscii(qor::Trimmed(d.ActiveYn()));
        if (active != "Y" && active != "YES") continue;
        // Name and key are pushed for the same row, so equal indexes in the two lists belong
        // together.
        if (items) items->push_back(d.DeptName());
        if (keys) keys->push_back(std::to_string(d.CrDeptId()));
    }
}

std::string TCrComboListDepartments::Condition(const std::string& typed)
{
    // Blank or all-space input matches every non-empty name, so the list opens with the first
    // departments in name order.
    if (qor::TrimmedView(typed).empty()) return "Dep_Name_Upper > ''";
    return "Dep_Name_Upper like " + LikePattern(typed, 3);
}

void TCrComboListDepartments::LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter)
{
    // The text is put in upper case because the condition compares it with the upper-case name
    // column. The reader is opened before the rows are touched, so a failure here leaves the old
    // list standing.
    auto reader = KYDao::SuiteStorage().EnumerateCrDepartmentsFirstPage(
        kCrComboTypeAheadRows, Condition(qor::Upper1252(filter)), "Dep_Name_Upper");
    rows.BeginUpdate();
    try {
        rows.Clear();
        // The keys run parallel to the rows and must be cleared and filled together with them, or
        // a picked name would yield another department's key.
        combo.Keys().clear();
        while (reader->NextRow()) {
            const TCustomCrDepartment& d = *reader->Current();
            // The condition does not exclude these keys, so a skipped row still uses up one of the
            // 100 read.
            if (d.CrDeptId() <= 0) continue;
            rows.Add(d.DeptName());
            combo.Keys().push_back(std::to_string(d.CrDeptId()));
        }
    } catch (...) {
        // BeginUpdate needs its EndUpdate on the failure path too; the error then goes on to the
        // caller.
        rows.EndUpdate();
        throw;
    }
    rows.EndUpdate();
}

// An unknown key gives an empty text.
std::string TCrComboListDepartments::TextOfKey(int key)
{
    TCrDepartments* found = KYDao::SuiteStorage().FetchCrDepartmentsByKey(key);
    return found->Count() > 0 ? found->ModelAt(0)->DeptName() : std::string();
}

TCrComboConfigureDepartments::TCrComboConfigureDepartments(bool freeText)
    : TKysComboConfigure("cr_departments"), freeText_(freeText), typeAhead_(std::make_unique<TCrComboListDepartments>())
{
}

void TCrComboConfigureDepartments::RecountRecords()
{
    TKysComboConfigure::RecountRecords();
    // Inactive departments count as well: 120 rows with only 30 active still lead to type-ahead.
    // This replaces whatever count the base call left.
    RecordCount = KysCount("Select count(*) from cr_departments where cr_dept_ID <> 0 ");
}

void TCrComboConfigureDepartments::SetUpCombo(TIncCombo& combo)
{
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    crComboDropDown(e, "Name", "40", 275);
    if (RecordCount >= kCrComboWholeListLimit) {
        // The engine is given the address of a member, so this configure object must outlive the
        // combo's use of the list.
        e.AttachComboList(&typeAhead_);
        e.Style = TComboStyle::csIncSearchEdit;
        e.CanBeBlank = true;
        // The query already returns the rows in name order.
        e.SetListSorted(false);
    } else {
        // Detaches a type-ahead list that an earlier set-up may have attached while the table was
        // larger.
        e.AttachComboList(nullptr);
        std::vector<std::string> items, keys;
        FillDepartmentLists(&items, &keys);
        e.ReplaceItems([&] {
            for (size_t i = 0; i < items.size(); ++i) e.AddItemWithKey(items[i], keys[i]);
        });
        e.SetListSorted(true);
        e.Style = freeText_ ? TComboStyle::csIncSearchEdit : TComboStyle::csIncSearch;
        e.CanBeBlank = true;
    }
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
    if (freeText_) {
        e.AutoSelect = false;
        // A handler the window has already set is kept.
        if (!e.OnNewItem) e.OnNewItem = AcceptNewItem;
    }
}

void TCrComboConfigureDepartments::SetUpFilterList(std::vector<std::string>& items, std::vector<std::string>& keys)
{
    ForgetRecordCount();
    FillDepartmentLists(&items, &keys);
}

TCrComboConfigureDepartments& CrDepartmentsConfigure()
{
    static TCrComboConfigureDepartments object(false);
    return object;
}

TCrComboConfigureDepartments& CrDepartmentsFreeTextConfigure()
{
    static TCrComboConfigureDepartments object(true);
    return object;
}

void TCrComboDepartmentTransmittalTypes::SetUpCombo(TIncCombo& combo)
{
    TIncComboEngine& e = combo.Engine();
    crComboDropDown(e, "Type;Description", "10;30", 210);
    // All types are listed, with no filter on activity or key.
    TCrDepartmentTrnsmttlTypes& types = KYDao::SuiteStorage().LoadAllCrDepartmentTrnsmttlTypes();
    e.ReplaceItems([&] {
        for (int i = 0; i < types.Count(); ++i) {
            const TCustomCrDepartmentTrnsmttlType& t = *types.ModelAt(i);
            e.AddItemWithKey(CrComboCodeRow(t.TransmittalCode(), t.TransmittalDescr()),
                             std::to_string(t.CrTransmittalTypeId()));
        }
    });
    crComboPickList(e, true);
}

TCrComboDepartmentTransmittalTypes& CrDepartmentTransmittalTypesConfigure()
{
    static TCrComboDepartmentTransmittalTypes object;
    return object;
}

// --- Payment types and codes --------------------------------------------------------

void FillPaymentTypeLists(std::vector<std::string>* rows, std::vector<std::string>* keys, bool withCategories,
                          std::vector<std::string>* descriptions, std::vector<std::string>* codes)
{
    for (std::vector<std::string>* list : {rows, keys, descriptions, codes})
        if (list) list->clear();
    // Every given list gets an entry for each row, so the lists stay aligned by index whichever of
    // them are null.
    const auto add = [&](const std::string& row, const std::string& key, const std::string& code,
                         const std::string& description) {
        if (rows) rows->push_back(row);
        if (keys) keys->push_back(key);
        if (codes) codes->push_back(code);
        if (descriptions) descriptions->push_back(description);
    };
    // Here the query itself filters out inactive types, unlike the department fill, which tests
    // the flag row by row.
    auto reader = KYDao::SuiteStorage().EnumerateCrPaymentTypesFirstPage(
        INT32_MAX, "cr_payment_type_id > 0 and active_Yn = 'y'", "payment_type_code_upper");
    while (reader->NextRow()) {
        const TCustomCrPaymentType& t = *reader->Current();
        add(CrComboCodeRow(t.PaymentTypeCode(), t.PaymentTypeDescr()), std::to_string(t.CrPaymentTypeId()),
            t.PaymentTypeCode(), t.PaymentTypeDescr());
    }
    if (!withCategories) return;
    const char* captions[] = {kCrAllCashDrawers, kCrAllCreditCards, kCrAllLockBoxes};
    // The keys become -1, -2 and -3, which cannot meet a real type's key because the query takes
    // only keys above 0. The caption fills both columns.
    for (int i = 0; i < 3; ++i)
        add(std::string(captions[i]) + ";" + captions[i], std::to_string(-(i + 1)), captions[i], captions[i]);
}

void TCrComboConfigurePaymentTypes::SetUpCombo(TIncCombo& combo)
{
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    crComboDropDown(e, "Code;Description", "15;50", 400);
    std::vector<std::string> rows, keys;
    FillPaymentTypeLists(&rows, &keys, withCategories_);
    e.AttachComboList(nullptr);
    e.ReplaceItems([&] {
        for (size_t i = 0; i < rows.size(); ++i) e.AddItemWithKey(rows[i], keys[i]);
    });
    // Left unsorted to keep the order of the fill: types by code, then the category rows at the
    // end.
    crComboPickList(e, false);
}

void TCrComboConfigurePaymentTypes::SetUpFilterList(std::vector<std::string>& items, std::vector<std::string>& keys)
{
    ForgetRecordCount();
    // The filter shows bare codes, so its items go in as the codes list, and the combined rows and
    // descriptions are not asked for.
    FillPaymentTypeLists(nullptr, &keys, false, nullptr, &items);
}

TCrComboConfigurePaymentTypes& CrPaymentTypesConfigure()
{
    static TCrComboConfigurePaymentTypes object(false);
    return object;
}

TCrComboConfigurePaymentTypes& CrPaymentTypesWithCategoriesConfigure()
{
    static TCrComboConfigurePaymentTypes object(true);
    return object;
}

void TCrComboConfigurePaymentCodes::SetUpCombo(TIncCombo& combo)
{
    TIncComboEngine& e = combo.Engine();
    crComboDropDown(e, "Category;Description", "15;50", 400);
    // An empty condition and the largest count ask for the whole table in one page.
    auto reader = KYDao::SuiteStorage().EnumerateCrPaymentCodesFirstPage(INT32_MAX, "", "payment_code_upper");
    e.ReplaceItems([&] {
        while (reader->NextRow())
            e.AddItemWithKey(CrComboCodeRow(reader->Current()->PaymentCode(), reader->Current()->Descr()),
                             std::to_string(reader->Current()->CrPaymentCodeId()));
    });
    crComboPickList(e, true);
}

TCrComboConfigurePaymentCodes& CrPaymentCodesConfigure()
{
    static TCrComboConfigurePaymentCodes object;
    return object;
}

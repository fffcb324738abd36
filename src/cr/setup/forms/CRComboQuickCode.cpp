/*
 * Sets up the quick-code combos of one department and chooses between a fully loaded list and a
 * type-ahead that queries as the user types. SetUpCombo compares the record count with a
 * threshold: below it, LoadQuickCodeList supplies the rows at once; from it on, the shared
 * TCrComboListQuickCodes is attached and LoadRows fetches a page per filter. Because that list
 * object is shared by the combos, the department travels in each combo's own Values as a
 * "CrDeptID=" entry, which LoadRows reads back.
 */
#include "CRComboQuickCode.h"

#include <climits>

#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_StorageLookups.h"
#include "KysComboAccounts.h"
#include "KysShortQuery.h"
#include "QorText.h"

namespace {

// The comparison is "at least": 99 records load the whole list, 100 switch to type-ahead.
constexpr int kQuickComboTypeAheadFrom = 100;
constexpr int kQuickComboPage = 100;

int32_t quickComboDepartment(const TIncComboEngine& combo)
{
    const TIncComboItems& values = combo.Values();
    // Takes the first entry with the prefix; "CrDeptID=" has 9 characters, so "CrDeptID=12" is
    // read from offset 9 and gives 12. Without such an entry the result is 0, which means all
    // departments.
    for (int i = 0; i < values.Count(); ++i)
        if (values[i].rfind("CrDeptID=", 0) == 0) return std::atoi(values[i].c_str() + 9);
    return 0;
}

}  // namespace

void LoadQuickCodeList(int32_t departmentKey, std::vector<std::string>* items, std::vector<std::string>* keys)
{
    if (items) items->clear();
    if (keys) keys->clear();
    std::string where = " cr_quick_code_id > 0  and Active_Yn = " + kydao::textLiteral("y");
    if (departmentKey != 0) where += " and cr_dept_id = " + kydao::integerLiteral(departmentKey);
    auto reader = KYDao::SuiteStorage().EnumerateCrQuickCodesFirstPage(INT32_MAX, where, "Quick_Code_Descr_Upper");
    while (reader->NextRow()) {
        const TCustomCrQuickCode& row = *reader->Current();
        if (items) items->push_back(row.QuickCodeDescr());
        if (keys) keys->push_back(std::to_string(row.CrQuickCodeId()));
    }
}

std::string TCrComboListQuickCodes::Condition(const std::string& typed, int32_t departmentKey)
{
    // With nothing typed the condition accepts each non-empty description, so the list opens at
    // the start of the alphabet; otherwise the pattern narrows it. Department 0 adds no condition.
    std::string where = typed.empty() ? std::string("Quick_Code_Descr_Upper > ''")
                                      : "Quick_Code_Descr_Upper like " + LikePattern(typed, 3);
    where += " and Active_Yn = " + kydao::textLiteral("y");
    if (departmentKey != 0) where += " and Cr_Dept_ID = " + kydao::integerLiteral(departmentKey);
    return where;
}

void TCrComboListQuickCodes::LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter)
{
    // The text is compared with an upper-case column, so the filter has to be in upper case as
    // well.
    const std::string where = Condition(qor::UpperAscii(filter), quickComboDepartment(combo));
    rows.BeginUpdate();
    rows.Clear();
    // Keys run parallel to the rows: both are emptied here and both grow by one per accepted row,
    // or a chosen row would yield another code's key.
    combo.Keys().clear();
    try {
        auto reader =
            KYDao::SuiteStorage().EnumerateCrQuickCodesFirstPage(kQuickComboPage, where, "Quick_Code_Descr_Upper");
        while (reader->NextRow()) {
            const TCustomCrQuickCode& row = *reader->Current();
            // Rows are skipped after the page has been read, so a page can show fewer than
            // kQuickComboPage codes.
            if (row.CrQuickCodeId() <= 0) continue;
            rows.Add(row.QuickCodeDescr());
            combo.Keys().push_back(std::to_string(row.CrQuickCodeId()));
        }
    } catch (...) {
        // BeginUpdate has to be balanced on the error path too, before the error goes on to the
        // caller.
        rows.EndUpdate();
        throw;
    }
    rows.EndUpdate();
}

std::string TCrComboListQuickCodes::TextOfKey(int key)
{
    const TCustomCrQuickCode* row = KYDao::SuiteStorage().FindCrQuickCode(key);
    return row ? row->QuickCodeDescr() : std::string();
}

std::string TCrComboConfigureQuickCodes::CountSql() const
{
    // Inactive codes count as well, since there is no Active_Yn condition: 60 active and 50
    // inactive codes make 110 and lead to type-ahead.
    std::string sql = "Select count(*) from cr_quick_codes where   cr_quick_Code_ID <> 0 ";
    if (departmentKey_ != 0) sql += " and Cr_Dept_ID = " + kydao::integerLiteral(departmentKey_);
    return sql;
}

void TCrComboConfigureQuickCodes::RecountRecords()
{
    TKysComboConfigure::RecountRecords();
    RecordCount = KysCount(CountSql());
}

void TCrComboConfigureQuickCodes::SetUpCombo(TIncCombo& combo, int32_t departmentKey)
{
    // The count is of one department.
    if (departmentKey != departmentKey_) ForgetRecordCount();
    // CountSql reads this member, so it has to be set before the count for the new department is
    // taken.
    departmentKey_ = departmentKey;
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    e.UseValues = false;
    // Removes the department entry of an earlier setup; quickComboDepartment takes the first
    // match, so a leftover would win over the new one.
    e.Values().Clear();
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.DropDownOptions.Titles = false;
    e.DropDownOptions.TitleText = "Description";
    e.DropDownOptions.ColWidths = "40";
    e.DropDownOptions.Width = 275;
    if (RecordCount >= kQuickComboTypeAheadFrom) {
        // The department goes with the list before the rows are replaced:
        // the quick code shown is looked for again among its own only.
        e.AttachComboList(&CrQuickCodesList());
        e.SetListSorted(false);
        e.ReplaceItems([&] { e.Values().Add("CrDeptID=" + std::to_string(departmentKey_)); });
    } else {
        // Detaches the type-ahead list, which may still be attached from a department with more
        // codes.
        e.AttachComboList(nullptr);
        std::vector<std::string> items, keys;
        LoadQuickCodeList(departmentKey_, &items, &keys);
        e.SetListSorted(false);
        e.ReplaceItems([&] {
            for (size_t i = 0; i < items.size(); ++i) e.AddItemWithKey(items[i], keys[i]);
        });
        e.SetListSorted(true);
        e.Style = TComboStyle::csIncSearchEdit;
        e.CanBeBlank = true;
    }
    if (!e.OnNewItem) e.OnNewItem = AcceptNewItem;
}

TCrComboConfigureQuickCodes& CrQuickCodesConfigure()
{
    static TCrComboConfigureQuickCodes object;
    return object;
}

TCrComboListQuickCodes& CrQuickCodesList()
{
    static TCrComboListQuickCodes object;
    return object;
}

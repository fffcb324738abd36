/*
 * Offers summary codes to incremental combos and grid columns, either as a complete list or as a
 * page read while the user types. SetUpCombo remembers the bank filter and lets RecordCount
 * choose: above 99 the filter travels to a shared list object as "Name=value" lines in the combo's
 * Values, otherwise LoadSummaryCodeLists writes items and keys directly. Grid columns get the
 * complete list, and a configurator that may add also hooks AddFromTypedText, which asks, runs the
 * dialog and appends the result. The configurators are static objects, so later reloads and counts
 * use the filter of the last set-up.
 */
#include "CRComboSummaryCodes.h"

#include <QPainter>

#include "CRMTWToolSummaryCodeAddFrm.h"
#include "CRSummaryCodes.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_StorageLookups.h"
#include "KysComboAccounts.h"
#include "KysShortQuery.h"
#include "QorCXGDataSource.h"
#include "QorDialogs.h"
#include "QorGridView.h"
#include "QorText.h"

namespace {

// Compared with ">", so 99 codes are still listed whole and 100 switch the combo to type-ahead.
constexpr int kSumComboTypeAheadAbove = 99;
constexpr int kSumComboPage = 100;

// "(null or 0) or (Cr_Dept_ID in (...))": the shared codes and those of the departments.
std::string sumComboDepartmentTest(const std::string& inner)
{
    // The caller passes operator and operand together: " = 5" ends as (Cr_Dept_ID = 5). The outer
    // parentheses keep the "or" terms from escaping the conditions joined before and after.
    return " and ( ((Cr_Dept_ID is null) or (Cr_Dept_ID = 0))  or (Cr_Dept_ID" + inner + ")) ";
}

std::string sumComboKeyList(const std::vector<int32_t>& keys)
{
    // Keys 3 and 7 become "3,7". No keys give an empty text, which cannot stand inside "in (...)",
    // so the caller tests for an empty list first.
    std::string list;
    for (int32_t key : keys) list += (list.empty() ? "" : ",") + kydao::integerLiteral(key);
    return list;
}

// The code part kept within 26 characters with its ";", the row within 76.
std::string sumComboRow(const std::string& code, const std::string& description)
{
    // A 10-character code takes 11 characters with its separator, which leaves 65 of the 76 for
    // the description.
    std::string row = (code + ";").substr(0, 26);
    row += description;
    return row.substr(0, 76);
}

}  // namespace

// Each row is appended to every list that was given, so one index means the same code in all of
// them. A zero key, a blank account or an empty department list adds no restriction.
void LoadSummaryCodeLists(TIncComboItems* codeAndDescriptionItems, std::vector<std::string>* descriptions,
                          std::vector<std::string>* codes, const std::vector<int32_t>& departmentList,
                          const std::string& bankAccountCode, int64_t bankKey, int32_t departmentKey,
                          TKysGridComboItems* codesWithDescription, std::vector<std::string>* keys)
{
    if (codeAndDescriptionItems) {
        codeAndDescriptionItems->BeginUpdate();
        codeAndDescriptionItems->Clear();
    }
    // Emptied before the query runs, so a failed read cannot leave rows of an earlier filter
    // behind.
    if (descriptions) descriptions->clear();
    if (codes) codes->clear();
    if (codesWithDescription) codesWithDescription->clear();
    if (keys) keys->clear();
    std::string where = "cr_summary_id > 0";
    if (departmentKey != 0) where += sumComboDepartmentTest(" = " + kydao::integerLiteral(departmentKey));
    if (bankKey != 0) where += " and Bank_ID = " + kydao::integerLiteral(bankKey);
    if (!qor::TrimmedView(bankAccountCode).empty())
        where += " and Bank_Account_Code = " + kydao::textLiteral(bankAccountCode);
    // Both department tests may apply and are joined by "and": key 5 together with the list 7
    // leaves only the shared codes, because no other row passes both.
    if (!departmentList.empty()) where += sumComboDepartmentTest(" in (" + sumComboKeyList(departmentList) + ")");
    where += " and Active_Yn = " + kydao::textLiteral("y");
    try {
        // The largest 32-bit value as page size makes the first page hold the whole result.
        auto reader = KYDao::SuiteStorage().EnumerateCrSummaryCodesFirstPage(INT32_MAX, where, "summary_code_upper");
        while (reader->NextRow()) {
            const TCustomCrSummaryCode& row = *reader->Current();
            if (codeAndDescriptionItems)
                codeAndDescriptionItems->Add(sumComboRow(row.SummaryCode(), row.SummaryDescr()));
            if (codes) codes->push_back(row.SummaryCode());
            if (descriptions) descriptions->push_back(row.SummaryDescr());
            if (keys) keys->push_back(std::to_string(row.CrSummaryId()));
            if (codesWithDescription)
                codesWithDescription->push_back({row.SummaryCode(), std::make_shared<TQorPKInfo>(row.SummaryDescr())});
        }
    } catch (...) {
        // The update bracket opened above has to be closed on failure too; the exception then goes
        // on to the caller.
        if (codeAndDescriptionItems) codeAndDescriptionItems->EndUpdate();
        throw;
    }
    if (codeAndDescriptionItems) codeAndDescriptionItems->EndUpdate();
}

// --- Strategies -----------------------------------------------------------------------

std::string TCrComboValidateSummaryCodes::ErrorText()
{
    return "The Summary Code you entered is not valid.\r\rPlease enter or select a summary code from the drop down "
           "list.";
}

bool TCrComboValidateSummaryCodes::IsValueCached(TIncComboEngine& combo, const std::string& text)
{
    // The base check comes first; only on a miss are the codes already in working storage scanned.
    // That comparison is exact, so differing case does not match here.
    if (TQorComboValidate::IsValueCached(combo, text)) return true;
    TCrSummaryCodes& loaded = KYDao::SuiteStorage().CrSummaryCodesWorking();
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->SummaryCode() == text) return true;
    return false;
}

bool TCrComboAddSummaryCodes::CreateRecord(TIncComboEngine&, const std::string&, int&)
{
    // Returns without touching newId, so the caller must not read a key after this false.
    return false;
}

bool TCrComboAddSummaryCodes::ExistsInDatabase(TIncComboEngine& combo, const std::string& text)
{
    if (TQorComboAdd::ExistsInDatabase(combo, text)) return true;
    // The typed text is upper-cased to match the column: "ab1" finds "AB1". Department, bank and
    // active flag play no part in this query, so a code outside the current filter still counts as
    // existing.
    return KysReadFirstField("select first 1 CR_SUMMARY_ID from CR_SUMMARY_CODES where Summary_code_Upper = " +
                             kydao::textLiteral(qor::UpperAscii(text)) + " order by Summary_Code_Upper")
        .Found;
}

// The list object is shared between combos and holds no filter of its own; it reads the bank
// restrictions back from the lines that SetUpCombo put into this combo's Values.
void TCrComboListSummaryCodes::LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter)
{
    const std::string typed = qor::UpperAscii(filter);
    int64_t bankKey = 0;
    std::string bankAccountCode;
    const TIncComboItems& values = combo.Values();
    for (int i = 0; i < values.Count(); ++i) {
        const std::string& line = values[i];
        // The offsets 7 here and 16 below are the lengths of the prefixes: "BankID=42" yields 42.
        // Text that is no number yields 0, which means no bank filter.
        if (line.rfind("BankID=", 0) == 0) bankKey = std::atoll(line.c_str() + 7);
        if (line.rfind("BankAccountCode=", 0) == 0) bankAccountCode = line.substr(16);
    }
    std::string where =
        typed.empty() ? std::string("Summary_Code_Upper > ''") : "Summary_Code_Upper like " + LikePattern(typed, 3);
    where += " and Active_Yn = " + kydao::textLiteral("y");
    if (bankKey != 0) where += " and Bank_ID = " + kydao::integerLiteral(bankKey);
    if (!bankAccountCode.empty()) where += " and Bank_Account_Code = " + kydao::textLiteral(bankAccountCode);
    rows.BeginUpdate();
    rows.Clear();
    // Keys are matched to rows by index, so both are emptied and refilled together.
    combo.Keys().clear();
    try {
        auto reader =
            KYDao::SuiteStorage().EnumerateCrSummaryCodesFirstPage(kSumComboPage, where, "Summary_Code_Upper");
        while (reader->NextRow()) {
            const TCustomCrSummaryCode& row = *reader->Current();
            // Dropped after the page was read, so a page can show fewer than 100 rows.
            if (row.CrSummaryId() <= 0) continue;
            rows.Add(row.SummaryCode() + ";" + row.SummaryDescr());
            combo.Keys().push_back(std::to_string(row.CrSummaryId()));
        }
    } catch (...) {
        rows.EndUpdate();
        throw;
    }
    rows.EndUpdate();
}

std::string TCrComboListSummaryCodes::TextOfKey(int key)
{
    // An unknown key gives an empty text instead of an error.
    const TCustomCrSummaryCode* row = KYDao::SuiteStorage().FindCrSummaryCode(key);
    return row ? row->SummaryCode() : std::string();
}

namespace {

TCrComboValidateSummaryCodes& sumComboValidator()
{
    // Combos are handed a plain pointer to this object; as a function static it is built on first
    // use and outlives the set-up call.
    static TCrComboValidateSummaryCodes object;
    return object;
}

TCrComboAddSummaryCodes& sumComboAdd()
{
    static TCrComboAddSummaryCodes object;
    return object;
}

TCrComboListSummaryCodes& sumComboList()
{
    static TCrComboListSummaryCodes object;
    return object;
}

TQorAddNewDecorator& sumComboAddNewList()
{
    // The decorator owns a list instance of its own, separate from the one sumComboList returns.
    static TQorAddNewDecorator object(std::make_unique<TCrComboListSummaryCodes>());
    return object;
}

}  // namespace

// --- Configurator ----------------------------------------------------------------------

std::string TCrComboConfigureSummaryCodes::CountSql() const
{
    // Follows the remembered filter: with department 5 and no bank, only the department test is
    // appended.
    std::string sql = "Select count(*) from cr_summary_codes where   cr_summary_ID <> 0 ";
    if (departmentKey_ != 0)
        sql += " and ( (Cr_Dept_ID is null) or (Cr_Dept_ID = " + kydao::integerLiteral(departmentKey_) + ")) ";
    if (bankKey_ != 0) sql += " and Bank_ID = " + kydao::integerLiteral(bankKey_);
    if (!qor::TrimmedView(bankAccountCode_).empty())
        sql += " and Bank_Account_Code = " + kydao::textLiteral(bankAccountCode_);
    return sql;
}

void TCrComboConfigureSummaryCodes::RecountRecords()
{
    TKysComboConfigure::RecountRecords();
    // Replaces whatever count the base class left, so the type-ahead choice rests on the filtered
    // number.
    RecordCount = KysCount(CountSql());
}

void TCrComboConfigureSummaryCodes::SetUpCombo(TIncCombo& combo, const std::string& bankAccountCode, int64_t bankKey)
{
    // Stored before anything else because CountSql reads these members. The department is no
    // parameter here: it stays as the last SetUpGridColumn left it, or 0.
    bankKey_ = bankKey;
    bankAccountCode_ = bankAccountCode;
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    e.UseValues = false;
    // Removes the filter lines of an earlier set-up, which LoadRows would otherwise still find.
    e.Values().Clear();
    e.DropDownOptions.Titles = true;
    e.DropDownOptions.TitleText = "Code;Name";
    e.DropDownOptions.ColWidths = "30;40";
    e.DropDownOptions.Width = 400;
    if (RecordCount > kSumComboTypeAheadAbove) {
        e.Values().Add("CrDeptID=" + std::to_string(departmentKey_));
        e.Values().Add("BankID=" + std::to_string(bankKey_));
        e.Values().Add("BankAccountCode=" + bankAccountCode_);
        e.AttachComboList(AllowAddNew ? static_cast<TQorComboList*>(&sumComboAddNewList()) : &sumComboList());
        e.Style = TComboStyle::csIncSearchEdit;
    } else {
        // Detaches the type-ahead list that an earlier set-up with more codes may have attached.
        e.AttachComboList(nullptr);
        e.ReplaceItems([&] {
            LoadSummaryCodeLists(&e.Items(), nullptr, nullptr, departmentList_, bankAccountCode_, bankKey_,
                                 departmentKey_, nullptr, &e.Keys());
            // Entry and key go in at index 0 of both lists to keep them parallel. The key -1
            // cannot clash, since loaded keys are above 0.
            if (AllowAddNew) {
                e.Items().Insert(0, "<Add New>");
                e.Keys().insert(e.Keys().begin(), "-1");
            }
        });
        e.Style = AllowAddNew ? TComboStyle::csIncSearchEdit : TComboStyle::csIncSearch;
    }
    // The rows arrive in code order, and sorting could move "<Add New>" from the top.
    e.SetListSorted(false);
    e.CanBeBlank = true;
    if (AllowAddNew) {
        e.AttachComboAdd(&sumComboAdd());
        e.AttachComboValidate(&sumComboValidator());
        // A handler the form has already set is kept.
        if (!e.OnNewItem) e.OnNewItem = AcceptNewItem;
    } else {
        e.AttachComboAdd(nullptr);
        e.AttachComboValidate(nullptr);
    }
}

void TCrComboConfigureSummaryCodes::SetUpGridColumn(TQorGridView& view, int column, int32_t departmentKey,
                                                    const std::string& bankAccountCode, int64_t bankKey)
{
    departmentKey_ = departmentKey;
    departmentList_.clear();
    bankAccountCode_ = bankAccountCode;
    bankKey_ = bankKey;
    // The old count belonged to the previous filter.
    ForgetRecordCount();
    auto items = std::make_shared<TKysGridComboItems>();
    LoadSummaryCodeLists(nullptr, nullptr, nullptr, {}, bankAccountCode, bankKey, departmentKey, items.get(), nullptr);
    TKysGridComboColumn* c = TKysGridComboColumn::Of(view, column);
    c->SetItems(std::move(items));
    c->DropDownWidth = 350;
    c->DropDownSizeable = true;
    c->DropDownAutoWidth = false;
    c->OnDrawItem = [](QPainter& painter, const QRect& rect, const TKysGridComboItem& item) {
        DrawGridItem(painter, rect, item);
    };
    if (AllowAddNew) {
        c->DropDownListStyle = TKysDropDownListStyle::lsEditList;
        // Captures this configurator and the view by reference, so both must live as long as the
        // column can call the handler.
        c->OnNewLookupDisplayText = [this, &view, column](std::string& text) {
            return AddFromTypedText(view, column, text);
        };
    } else {
        c->DropDownListStyle = TKysDropDownListStyle::lsFixedList;
        c->OnNewLookupDisplayText = nullptr;
    }
}

void TCrComboConfigureSummaryCodes::ReloadGridColumn(TQorGridView& view, int column)
{
    // Passes the members by reference into a method that assigns them again; that self-assignment
    // leaves the account unchanged.
    SetUpGridColumn(view, column, departmentKey_, bankAccountCode_, bankKey_);
}

bool TCrComboConfigureSummaryCodes::AddFromTypedText(TQorGridView& view, int column, std::string& text)
{
    if (qor::TrimmedView(text).empty()) return false;
    std::string description, code;
    int32_t key = 0;
    if (!AskAndAddSummaryCode(text, bankAccountCode_, departmentKey_, description, code, key)) return false;
    TKysGridComboColumn* c = TKysGridComboColumn::Of(view, column);
    // Works on a copy and then swaps it in, so a holder of the old list sees no change. The new
    // code goes to the end and takes its sorted place at the next reload.
    auto items = std::make_shared<TKysGridComboItems>(c->Items() ? *c->Items() : TKysGridComboItems());
    items->push_back({code, std::make_shared<TQorPKInfo>(description)});
    c->SetItems(std::move(items));
    // The dialog may return another code than the one typed, and the cell must show the one
    // returned.
    text = code;
    return true;
}

// The three output values are written only on success; after a No or a cancelled dialog they keep
// what the caller had.
bool AskAndAddSummaryCode(const std::string& typedText, const std::string& bankAccountCode, int32_t departmentKey,
                          std::string& description, std::string& code, int32_t& key)
{
    TCRSummaryCodeOptions options;
    options.BankAccountCode = bankAccountCode;
    options.DepartmentKey = departmentKey;
    options.SummaryCode = typedText;
    std::string question = "Add new summary code \"" + typedText + "\" ?";
    // Must stay the same text as the entry SetUpCombo inserts, or the entry's caption would be
    // offered as the new code.
    if (typedText == "<Add New>") {
        options.SummaryCode.clear();
        question = "Add new summary code";
    }
    if (ShowMsgDialog(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return false;
    if (!RunNewSummaryCodeDialog(options)) return false;
    key = options.NewKey;
    code = options.SummaryCode;
    description = options.Description;
    return true;
}

bool RunNewSummaryCodeDialog(TCRSummaryCodeOptions& options)
{
    TCRMTWToolSummaryCodeAddForm form;
    form.LoadOptions(options);
    if (DialogPresenter().ExecModal(form) != QDialog::Accepted) return false;
    // Copied back only after acceptance, so cancelling leaves the caller's options untouched.
    options = form.Options;
    return true;
}

// Each of the three accessors has its own object, so a filter remembered for one use does not
// change the others.
TCrComboConfigureSummaryCodes& CrSummaryCodesGridConfigure()
{
    static TCrComboConfigureSummaryCodes object(true);
    return object;
}

TCrComboConfigureSummaryCodes& CrSummaryCodesConfigure()
{
    static TCrComboConfigureSummaryCodes object(false);
    return object;
}

TCrComboConfigureSummaryCodes& CrSummaryCodesGoToConfigure()
{
    static TCrComboConfigureSummaryCodes object(false);
    return object;
}

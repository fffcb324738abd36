/*
 * Supplies transaction codes to combos and grid columns, from a cache held in memory or, when
 * there are many codes, by a storage query on the typed text. The cache is read by one joined
 * query on first need and dropped when the table changes or a reload is asked for. The
 * ConfigureFor methods remember a department filter, forget the record count if the filter
 * changed, and leave the choice between whole list and type-ahead to configure. Grid columns are
 * filled from the cache. The type-ahead list object is shared, so it receives its departments
 * through the combo's Values.
 */
#include "CRComboTranCodes.h"

#include <QPainter>
#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "CRComboCodeTables.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_StorageLookups.h"
#include "KysComboAccounts.h"
#include "KysShortQuery.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"
#include "QorIbxModels.h"
#include "QorText.h"

namespace {

// Both limits are compared with ">=": for one department 99 codes are listed whole and 100 start
// type-ahead, for a list of departments the same happens at 29 and 30.
constexpr int kTranComboTypeAheadOne = 100;
constexpr int kTranComboTypeAheadSeveral = 30;
constexpr int kTranComboPage = 100;

// The value "Name=..." of the combo's values, empty when absent.
std::string tranComboValue(const TIncComboEngine& combo, const std::string& name)
{
    // The "=" belongs to the prefix, otherwise a search for "CrDeptID" would also hit the line
    // "CrDeptIDs=3,7".
    const std::string prefix = name + "=";
    const TIncComboItems& values = combo.Values();
    for (int i = 0; i < values.Count(); ++i)
        if (values[i].rfind(prefix, 0) == 0) return values[i].substr(prefix.size());
    return {};
}

bool tranComboHasDepartment(const std::vector<int32_t>& list, int32_t key)
{
    return std::find(list.begin(), list.end(), key) != list.end();
}

}  // namespace

// --- Cache ----------------------------------------------------------------------------

const char* TCrTranCodeCache::Sql()
{
    // The left joins keep a code without detail lines, with a null bank account. A code gives one
    // row per different account: lines on accounts A, A and B give two rows, because distinct
    // merges the equal ones. Load reads the columns by position, so the select order must match
    // it.
    return "select distinct cr_transaction_codes.cr_transaction_code_id, trans_code, trans_code_upper, trans_descr, "
           "dept_name, cr_departments.cr_dept_id, cr_summary_codes.bank_account_code from cr_transaction_codes join "
           "cr_departments on cr_transaction_codes.cr_dept_id = cr_departments.cr_dept_id join cr_calc_types on "
           "cr_transaction_codes.cr_calc_type_id = cr_calc_types.cr_calc_type_id left join "
           "cr_transaction_code_details on cr_transaction_code_details.cr_transaction_code_id = "
           "cr_transaction_codes.cr_transaction_code_id left join cr_summary_codes on cr_summary_codes.cr_summary_id "
           "= cr_transaction_code_details.cr_summary_id where (cr_transaction_codes.cr_transaction_code_id > 0) and "
           "(cr_transaction_codes.active_yn = 'y') ";
}

void TCrTranCodeCache::Load()
{
    // Emptied first, so a failed read leaves the cache marked as not loaded and the next use tries
    // again.
    Clear();
    // Counts attempts, including those that fail further down.
    ++loads_;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery(transaction.get());
    std::vector<TCrTranCodeCacheRow> rows;
    transaction->start();
    try {
        query->prepare(Sql());
        query->open();
        for (; !query->eof(); query->next()) {
            TCrTranCodeCacheRow row;
            row.Key = query->field(0u).asInt32();
            row.Code = query->field(1u).asTrimmedString();
            row.CodeUpper = query->field(2u).asTrimmedString();
            row.Description = query->field(3u).asTrimmedString();
            row.DepartmentName = query->field(4u).asTrimmedString();
            row.DepartmentKey = query->field(5u).asInt32();
            // A missing account stays unset rather than becoming an empty text; the bank filter
            // tests for exactly that.
            if (!query->field(6u).isNull()) row.BankAccountCode = query->field(6u).asTrimmedString();
            rows.push_back(std::move(row));
        }
        query->close();
        transaction->commit();
    } catch (...) {
        // The error may come from the commit itself, so the rollback depends on the transaction
        // still being open.
        if (transaction->inTransaction()) transaction->rollback();
        throw;
    }
    // Reached only after the complete result was read and committed, so a half-read result never
    // enters the cache.
    Assign(std::move(rows));
}

void TCrTranCodeCache::Assign(std::vector<TCrTranCodeCacheRow> rows)
{
    rows_ = std::move(rows);
    // Sorting and counting come before the loaded flag, since readers rely on both once the flag
    // is set.
    order();
    loaded_ = true;
}

void TCrTranCodeCache::Clear()
{
    // Nothing is read again here; the cleared flag makes the next loadCache do it.
    rows_.clear();
    loaded_ = false;
}

void TCrTranCodeCache::order()
{
    // Byte order, as the database orders the upper-case codes.
    std::stable_sort(rows_.begin(), rows_.end(), [](const TCrTranCodeCacheRow& a, const TCrTranCodeCacheRow& b) {
        // Because the sort is stable, rows with equal codes keep the order in which they were
        // read.
        return a.CodeUpper < b.CodeUpper;
    });
    // Counted once per load: a restricted fill then needs no second scan per row.
    std::unordered_map<int32_t, int> counts;
    // Reserving for one key per row is the upper bound, so the map need not grow while counting.
    counts.reserve(rows_.size());
    for (const TCrTranCodeCacheRow& row : rows_) ++counts[row.Key];
    // Key 12 with accounts A and B has two rows, and both get RowsOfCode 2. The bank filter uses
    // this to recognise codes with mixed accounts.
    for (TCrTranCodeCacheRow& row : rows_) row.RowsOfCode = counts[row.Key];
}

// --- Department lists -------------------------------------------------------------------

std::vector<int32_t> CrDepartmentKeys(const std::string& list)
{
    // Quotes and blanks are dropped and each term must be a whole 32-bit number: "'3', 7,x" gives
    // 3 and 7. Unusable terms are skipped without an error, so a list of nothing but such terms
    // gives no keys.
    std::vector<int32_t> keys;
    size_t start = 0;
    // With "<=" a last term that is empty is still visited; its end is the list size, so the next
    // start lies one past it and the loop ends.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string term;
        for (size_t i = start; i < end; ++i)
            if (list[i] != '\'' && list[i] != ' ') term += list[i];
        int32_t key = 0;
        const auto [ptr, ec] = std::from_chars(term.data(), term.data() + term.size(), key);
        // The pointer test rejects trailing characters, as in "7a", and the error code rejects
        // numbers too large for the type.
        if (!term.empty() && ec == std::errc() && ptr == term.data() + term.size()) keys.push_back(key);
        start = end + 1;
    }
    return keys;
}

std::string CrDepartmentKeyText(const std::vector<int32_t>& keys)
{
    // The inverse of CrDepartmentKeys: keys 3 and 7 become "3,7", which that parser reads back
    // unchanged.
    std::string text;
    for (int32_t key : keys) text += (text.empty() ? "" : ",") + std::to_string(key);
    return text;
}

std::string DepartmentOrList(const std::string& fieldName, const std::string& departmentList)
{
    // Parsing first means that only numbers reach the condition text. The field name is inserted
    // as it stands, so it has to come from the program and not from input.
    const std::vector<int32_t> keys = CrDepartmentKeys(departmentList);
    // Without a usable key the result is empty, and the caller has to leave out the joining "and"
    // as well.
    if (keys.empty()) return {};
    std::string terms;
    for (int32_t key : keys)
        terms += (terms.empty() ? "" : " or ") +
                 (" ( " + fieldName + " = " + kydao::textLiteral(std::to_string(key)) + " ) ");
    return "( " + terms + " ) ";
}

// --- Type-ahead -------------------------------------------------------------------------

std::string TCrComboListTranCodes::Condition(const std::string& typed, int32_t departmentKey,
                                             const std::vector<int32_t>& departments)
{
    std::string where = typed.empty() ? std::string(" Active_Yn = 'y' and Trans_Code_Upper > ''")
                                      : " Active_Yn = 'y' and Trans_Code_Upper like " + LikePattern(typed, 3);
    // Department 0 means no restriction.
    if (departmentKey != 0) where += " and Cr_Dept_ID = " + kydao::integerLiteral(departmentKey);
    // Both restrictions would apply together, but the ConfigureFor methods set only one of them
    // and clear the other.
    if (!departments.empty()) where += " and Cr_Dept_ID in (" + CrDepartmentKeyText(departments) + ") ";
    return where;
}

void TCrComboListTranCodes::LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter)
{
    // The column searched holds upper-case codes, so the typed text is brought to the same case.
    const std::string typed = qor::UpperAscii(filter);
    const std::vector<int32_t> one = CrDepartmentKeys(tranComboValue(combo, "CrDeptID"));
    // The single key goes through the list parser as well; a missing or unreadable value becomes 0
    // and so restricts nothing.
    const int32_t departmentKey = one.empty() ? 0 : one.front();
    const std::vector<int32_t> departments = CrDepartmentKeys(tranComboValue(combo, "CrDeptIDs"));
    rows.BeginUpdate();
    rows.Clear();
    // Emptied along with the rows, because a row finds its key by index.
    combo.Keys().clear();
    try {
        auto reader = KYDao::SuiteStorage().EnumerateCrTransactionCodesFirstPage(
            kTranComboPage, Condition(typed, departmentKey, departments), "Trans_Code_Upper");
        while (reader->NextRow()) {
            const TCustomCrTransactionCode& row = *reader->Current();
            if (row.CrTransactionCodeId() <= 0) continue;
            rows.Add(CrComboCodeRow(row.TransCode(), row.TransDescr()));
            combo.Keys().push_back(std::to_string(row.CrTransactionCodeId()));
        }
    } catch (...) {
        // Closes the update bracket before the error goes on, so the row list does not stay in its
        // updating state.
        rows.EndUpdate();
        throw;
    }
    rows.EndUpdate();
}

std::string TCrComboListTranCodes::TextOfKey(int key)
{
    const TCustomCrTransactionCode* row = KYDao::SuiteStorage().FindCrTransactionCode(key);
    // A key that is not found shows as an empty text.
    return row ? row->TransCode() : std::string();
}

// --- Configurator ------------------------------------------------------------------------

class TCrComboConfigureTranCodes::CacheDropper : public IQorComboReloadListener {
public:
    // Keeps only a reference, so the cache has to outlive this listener's registration.
    explicit CacheDropper(TCrTranCodeCache& cache) : cache_(cache) {}
    // Only drops the rows. The next fill reads them again, so several table events in a row cost
    // one query at most.
    void ComboSourceChanged(const IQorTableObserver&) override { cache_.Clear(); }

private:
    TCrTranCodeCache& cache_;
};

TCrComboConfigureTranCodes::TCrComboConfigureTranCodes(bool allowTyping, bool showDepartment)
    : TKysComboConfigure("cr_transaction_codes"),
      AllowTyping(allowTyping),
      ShowDepartment(showDepartment),
      dropper_(std::make_unique<CacheDropper>(cache_))
{
    // First of the listeners: the combos that reload after it read afresh.
    AddReloadListener(dropper_.get());
}

TCrComboConfigureTranCodes::~TCrComboConfigureTranCodes()
{
    // Must happen before the members are destroyed, or the base class would be left with a pointer
    // to a deleted listener.
    RemoveReloadListener(dropper_.get());
}

void TCrComboConfigureTranCodes::loadCache()
{
    // A loaded cache is reused even if it holds no rows, because the flag decides and not the row
    // count.
    if (!cache_.Loaded()) cache_.Load();
}

// Filters the cached rows in memory, so changing the department or account needs no new query. Any
// output list may be null; those given are emptied first and then filled in code order.
void TCrComboConfigureTranCodes::LoadTranCodeLists(int32_t departmentKey, const std::vector<int32_t>& departmentList,
                                                   const std::string& bankAccountCode,
                                                   TKysGridComboItems* codesWithDescription,
                                                   std::vector<std::string>* codeDescriptionDepartmentItems,
                                                   std::vector<std::string>* keys, std::vector<std::string>* codes,
                                                   std::vector<std::string>* descriptions,
                                                   std::vector<std::string>* codeDescriptionItems)
{
    for (std::vector<std::string>* list :
         {codeDescriptionDepartmentItems, keys, codes, descriptions, codeDescriptionItems})
        if (list) list->clear();
    if (codesWithDescription) codesWithDescription->clear();
    loadCache();
    // With account A asked for, a code whose rows name A and B has RowsOfCode 2 and is left out,
    // while one whose lines all use A has a single row and stays.
    const bool byBank = !bankAccountCode.empty();
    // One entry per code: the lists stay parallel (a code and its key at the
    // same index) even where two departments share a code's text.
    std::unordered_set<int32_t> listed;
    for (const TCrTranCodeCacheRow& row : cache_.Rows()) {
        if (departmentKey != 0 && row.DepartmentKey != departmentKey) continue;
        if (!departmentList.empty() && !tranComboHasDepartment(departmentList, row.DepartmentKey)) continue;
        // A row without an account never matches a requested one.
        if (byBank && (!row.BankAccountCode || *row.BankAccountCode != bankAccountCode)) continue;
        // The code's lines use more than one bank account (or one and none).
        if (byBank && row.RowsOfCode > 1) continue;
        // Runs after the filters, so a rejected row does not use up its key. Without a bank filter
        // a code with two accounts has two rows, and only the first is listed.
        if (!listed.insert(row.Key).second) continue;
        if (codeDescriptionItems) codeDescriptionItems->push_back(row.Code + ";" + row.Description);
        if (descriptions) descriptions->push_back(row.Description);
        if (codes) codes->push_back(row.Code);
        if (keys) keys->push_back(std::to_string(row.Key));
        if (codeDescriptionDepartmentItems)
            codeDescriptionDepartmentItems->push_back(row.Code + ";" + row.Description + ";" + row.DepartmentName);
        if (codesWithDescription)
            codesWithDescription->push_back({row.Code, std::make_shared<TQorPKInfo>(row.Description)});
    }
}

void TCrComboConfigureTranCodes::FillKeyAndItemLists(std::vector<std::string>& keys, std::vector<std::string>& items,
                                                     int32_t departmentKey)
{
    // The empty list and the empty account switch those two filters off; only the department
    // restricts the result.
    LoadTranCodeLists(departmentKey, {}, "", nullptr, nullptr, &keys, nullptr, nullptr, &items);
}

std::string TCrComboConfigureTranCodes::CountSql() const
{
    // Counts codes rather than cached rows, so a code with two bank accounts counts once.
    std::string sql = "Select count(*) from cr_transaction_codes where cr_transaction_code_id <> 0 and active_yn = 'y'";
    if (departmentKey_ != 0) sql += " and Cr_Dept_ID = " + kydao::integerLiteral(departmentKey_);
    return sql;
}

void TCrComboConfigureTranCodes::RecountRecords()
{
    TKysComboConfigure::RecountRecords();
    // Overrides the count the base class made, so that the remembered department is taken into
    // account.
    RecordCount = KysCount(CountSql());
}

void TCrComboConfigureTranCodes::ConfigureForDepartment(TIncCombo& combo, int32_t departmentKey)
{
    loadCache();
    // Setting up again for the same department keeps the count and saves a query.
    if (departmentKey != departmentKey_ || !departmentList_.empty()) ForgetRecordCount();
    departmentKey_ = departmentKey;
    departmentList_.clear();
    configure(combo, kTranComboTypeAheadOne);
}

void TCrComboConfigureTranCodes::ConfigureForDepartments(TIncCombo& combo, const std::vector<int32_t>& departments)
{
    loadCache();
    if (departmentKey_ != 0 || departments != departmentList_) ForgetRecordCount();
    // The single key and the list exclude each other; a key left from an earlier call would
    // otherwise narrow this list.
    departmentKey_ = 0;
    departmentList_ = departments;
    configure(combo, kTranComboTypeAheadSeveral);
}

// Expects the filter members to be set and an outdated count to be forgotten, which both callers
// do first.
void TCrComboConfigureTranCodes::configure(TIncCombo& combo, int typeAheadFrom)
{
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    e.UseValues = false;
    // Filter lines of an earlier set-up must not reach the type-ahead query.
    e.Values().Clear();
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.DropDownOptions.Titles = true;
    e.DropDownOptions.TitleText = ShowDepartment ? "Code;Description;Department" : "Code;Description";
    e.DropDownOptions.ColWidths = ShowDepartment ? "25;30;40" : "30;40";
    e.DropDownOptions.Width = ShowDepartment ? 500 : 400;
    e.Style = AllowTyping ? TComboStyle::csIncSearchEdit : TComboStyle::csIncSearch;
    if (RecordCount >= typeAheadFrom) {
        // Takes out the items of an earlier whole list; from here on the attached list supplies
        // the rows.
        e.ReplaceItems([] {});
        e.Values().Add("CrDeptID=" + std::to_string(departmentKey_));
        if (!departmentList_.empty()) e.Values().Add("CrDeptIDs=" + CrDepartmentKeyText(departmentList_));
        e.AttachComboList(&CrTranCodesList());
        e.SetListSorted(false);
    } else {
        // A combo that was in type-ahead before must stop querying once its items are complete.
        e.AttachComboList(nullptr);
        std::vector<std::string> items, keys;
        // The same vector receives three-part or two-part rows, whichever fits the column titles
        // chosen above.
        LoadTranCodeLists(departmentKey_, departmentList_, "", nullptr, ShowDepartment ? &items : nullptr, &keys,
                          nullptr, nullptr, ShowDepartment ? nullptr : &items);
        // Sorting stays off while rows are added and is switched on once all of them are in.
        e.SetListSorted(false);
        e.ReplaceItems([&] {
            // Items and keys have equal length because LoadTranCodeLists appends to both for each
            // listed code.
            for (size_t i = 0; i < items.size(); ++i) e.AddItemWithKey(items[i], keys[i]);
        });
        e.SetListSorted(true);
    }
    e.CanBeBlank = true;
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
    if (AllowTyping) {
        e.AutoSelect = false;
        // Leaves a handler in place that the form has set itself.
        if (!e.OnNewItem) e.OnNewItem = AcceptNewItem;
    }
}

void TCrComboConfigureTranCodes::ReloadCombo(TIncCombo& combo)
{
    ClearCodeCache();
    // Needed explicitly: the filter stays the same below, so the ConfigureFor methods would keep
    // the old count.
    ForgetRecordCount();
    if (departmentList_.empty())
        ConfigureForDepartment(combo, departmentKey_);
    else
        ConfigureForDepartments(combo, departmentList_);
}

// The callers set department and bank account beforehand; this method reads them from the members.
void TCrComboConfigureTranCodes::setUpColumn(TQorGridView& view, int column, int width)
{
    loadCache();
    // A column is restricted by one department at most, so a list remembered for a combo is
    // dropped.
    departmentList_.clear();
    ForgetRecordCount();
    auto items = std::make_shared<TKysGridComboItems>();
    LoadTranCodeLists(departmentKey_, {}, bankAccountCode_, items.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
    TKysGridComboColumn* c = TKysGridComboColumn::Of(view, column);
    c->OnDrawItem = [](QPainter& painter, const QRect& rect, const TKysGridComboItem& item) {
        DrawGridItem(painter, rect, item);
    };
    c->DropDownAutoWidth = false;
    c->DropDownWidth = width;
    c->DropDownSizeable = true;
    c->SetItems(std::move(items));
    c->DropDownListStyle = TKysDropDownListStyle::lsFixedList;
    // The list is fixed, so a handler left on the column for typed codes is removed.
    c->OnNewLookupDisplayText = nullptr;
    c->OnPopup = [](QWidget& editor) { TKysComboAccountUtils::ScrollCurrentToTop(editor); };
}

void TCrComboConfigureTranCodes::SetUpGridColumn(TQorGridView& view, int column, int32_t departmentKey)
{
    departmentKey_ = departmentKey;
    // Otherwise the account of an earlier SetUpGridColumnForBank would go on filtering this
    // column.
    bankAccountCode_.clear();
    setUpColumn(view, column, 375);
}

void TCrComboConfigureTranCodes::SetUpGridColumnForBank(TQorGridView& view, int column, int32_t departmentKey,
                                                        const std::string& bankAccountCode)
{
    departmentKey_ = departmentKey;
    bankAccountCode_ = bankAccountCode;
    // ReloadGridColumn uses the same rule, so a reload keeps the width: 375 without an account,
    // 230 with one.
    setUpColumn(view, column, bankAccountCode.empty() ? 375 : 230);
}

void TCrComboConfigureTranCodes::ReloadGridColumn(TQorGridView& view, int column)
{
    // The department and account stay remembered; only the rows are read afresh.
    ClearCodeCache();
    setUpColumn(view, column, bankAccountCode_.empty() ? 375 : 230);
}

TCrComboConfigureTranCodes& CrTranCodesConfigure()
{
    // The arguments are AllowTyping and ShowDepartment. This object and the search one remember
    // their filters separately.
    static TCrComboConfigureTranCodes object(false, false);
    return object;
}

TCrComboConfigureTranCodes& CrTranCodesSearchConfigure()
{
    static TCrComboConfigureTranCodes object(true, true);
    return object;
}

TCrComboListTranCodes& CrTranCodesList()
{
    // One object serves the combos of both configurators, which works because LoadRows takes its
    // filter from the combo passed in.
    static TCrComboListTranCodes object;
    return object;
}

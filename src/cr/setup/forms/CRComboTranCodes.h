#pragma once
// The transaction-code combos. One configurator class fills the incremental
// combos (go-to, quick search, report filters, copy tool) and the
// transaction-code columns of grids (receipt lines, quick-code lines).
//
// Each configurator keeps a cache of the active codes: one row per code and
// distinct bank account of its lines (a code without lines, or with a line
// without summary code, gives a row without bank account), read once by one
// query in a short transaction of its own and filtered in memory for every
// combo. The cache is dropped whenever codes may have changed
// (ClearCodeCache: the transaction-code window after a save or delete, the
// copy tool, the receipt report filter; both configurators when a database
// is opened; every table event on cr_transaction_codes).
//
// The department filters are predicates over the cached rows, never SQL.
// A department list is held as integer keys; the type-ahead list receives
// it in the combo's values as keys joined by "," and reads back only the
// integer terms, so no text of a caller reaches a statement.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KysComboConfigure.h"
#include "KysGridComboColumn.h"
#include "QorComboList.h"

class TIncCombo;
class TQorGridView;

// One row of the cache.
struct TCrTranCodeCacheRow {
    int32_t Key = 0;
    std::string Code, CodeUpper, Description, DepartmentName;
    int32_t DepartmentKey = 0;
    // None for a code without lines or a line without summary code.
    std::optional<std::string> BankAccountCode;
    // Rows of the same code in the whole cache (its bank accounts, the
    // missing one included).
    int RowsOfCode = 0;
};

// The active codes with their departments and bank accounts, in upper-case
// code order.
class TCrTranCodeCache {
public:
    // The cache's query (exactly the statement the code tables document).
    static const char* Sql();
    bool Loaded() const { return loaded_; }
    // Runs the query in a transaction of its own (committed; rolled back and
    // raised again on error, leaving the cache unloaded).
    void Load();
    void Clear();
    const std::vector<TCrTranCodeCacheRow>& Rows() const { return rows_; }
    // Reads of the database so far (tests and benchmarks see rereads).
    int Loads() const { return loads_; }
    // Rows taken from outside (benchmarks).
    void Assign(std::vector<TCrTranCodeCacheRow> rows);

private:
    void order();
    std::vector<TCrTranCodeCacheRow> rows_;
    bool loaded_ = false;
    int loads_ = 0;
};

// The integer terms of a comma-separated list of department keys (apostrophes
// and blanks ignored; a term that is not an integer is dropped).
std::vector<int32_t> CrDepartmentKeys(const std::string& list);
// The keys joined by ",".
std::string CrDepartmentKeyText(const std::vector<int32_t>& keys);

// "( " + " ( field = 'key' ) " joined by " or " + " ) " for the integer keys
// of the list; empty for an empty list. For report filters that combine it
// with their own conditions.
std::string DepartmentOrList(const std::string& fieldName, const std::string& departmentList);

// The type-ahead of transaction codes: the first 100 active codes (read from
// the database, not the cache) whose upper-case code begins with the first
// three typed characters, of the department ("CrDeptID") or departments
// ("CrDeptIDs") in the combo's values.
class TCrComboListTranCodes : public TQorComboList {
public:
    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override;
    std::string TextOfKey(int key) override;
    // The filter for the typed text and departments.
    static std::string Condition(const std::string& typed, int32_t departmentKey,
                                 const std::vector<int32_t>& departments);
};

class TCrComboConfigureTranCodes : public TKysComboConfigure {
public:
    TCrComboConfigureTranCodes(bool allowTyping, bool showDepartment);
    ~TCrComboConfigureTranCodes() override;

    // The combo accepts typed text that is not in the list.
    bool AllowTyping;
    // The drop-down shows a department column.
    bool ShowDepartment;

    // Fills the lists given (any may be null) from the cache (loaded first
    // when needed): department 0 is every department, an empty list no
    // filter, a bank account code keeps only codes whose lines all use that
    // account. One entry per code, in upper-case code order.
    void LoadTranCodeLists(int32_t departmentKey, const std::vector<int32_t>& departmentList,
                           const std::string& bankAccountCode, TKysGridComboItems* codesWithDescription,
                           std::vector<std::string>* codeDescriptionDepartmentItems, std::vector<std::string>* keys,
                           std::vector<std::string>* codes, std::vector<std::string>* descriptions,
                           std::vector<std::string>* codeDescriptionItems);
    // Keys and "code;description" items of one department.
    void FillKeyAndItemLists(std::vector<std::string>& keys, std::vector<std::string>& items, int32_t departmentKey);

    // From 100 codes of the department on (30 over several departments) the
    // combo types ahead; below, it lists them all.
    void ConfigureForDepartment(TIncCombo& combo, int32_t departmentKey);
    void ConfigureForDepartments(TIncCombo& combo, const std::vector<int32_t>& departments);
    // The cache dropped, then the combo set up again as it was.
    void ReloadCombo(TIncCombo& combo);

    // A fixed drop-down of one department's codes (0: all).
    void SetUpGridColumn(TQorGridView& view, int column, int32_t departmentKey);
    // The same, of the codes whose lines use only that bank account.
    void SetUpGridColumnForBank(TQorGridView& view, int column, int32_t departmentKey,
                                const std::string& bankAccountCode);
    // The cache dropped, then the column set up again with the remembered
    // department (and bank account, for a column restricted to one).
    void ReloadGridColumn(TQorGridView& view, int column);

    // Drops the cache; the next set-up reads it again.
    void ClearCodeCache() { cache_.Clear(); }
    TCrTranCodeCache& Cache() { return cache_; }

    // Active codes of the department (all departments for 0 or a list).
    void RecountRecords() override;
    std::string CountSql() const;

    int32_t DepartmentKey() const { return departmentKey_; }
    const std::vector<int32_t>& DepartmentList() const { return departmentList_; }

private:
    void loadCache();
    void configure(TIncCombo& combo, int typeAheadFrom);
    void setUpColumn(TQorGridView& view, int column, int width);

    TCrTranCodeCache cache_;
    int32_t departmentKey_ = 0;
    std::vector<int32_t> departmentList_;
    std::string bankAccountCode_;
    // Drops the cache on every table event, before the subscribed combos reload.
    class CacheDropper;
    std::unique_ptr<CacheDropper> dropper_;
};

// The plain configurator (go-to combo, copy tool, grid columns, new-receipt
// frame, receipt report filter) and the search one (quick search of the
// transaction-code window, transaction-code report filter: typing allowed,
// department column shown).
TCrComboConfigureTranCodes& CrTranCodesConfigure();
TCrComboConfigureTranCodes& CrTranCodesSearchConfigure();
TCrComboListTranCodes& CrTranCodesList();

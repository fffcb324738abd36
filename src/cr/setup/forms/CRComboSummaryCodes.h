#pragma once
// The summary-code combos: one configurator class fills incremental combos,
// grid columns and list-box filters with the active summary codes of the
// shared and given departments (and, where given, of one bank account). A
// grid column may take a code that does not exist yet: the user is asked,
// and the new-summary-code dialog inserts it after the summary-code checks.
//
// Every value that reaches SQL goes through the literal writers; a list of
// departments is built from integer keys.
#include <cstdint>
#include <string>
#include <vector>

#include "KysComboConfigure.h"
#include "KysGridComboColumn.h"
#include "QorComboList.h"

class TIncCombo;
class TIncComboItems;
class TQorGridView;

class TCrComboValidateSummaryCodes : public TQorComboValidate {
public:
    std::string ErrorText() override;
    bool IsValueCached(TIncComboEngine& combo, const std::string& text) override;
};

class TCrComboAddSummaryCodes : public TQorComboAdd {
public:
    // Adding from an incremental combo does nothing.
    bool CreateRecord(TIncComboEngine& combo, const std::string& text, int& newId) override;
    bool ExistsInDatabase(TIncComboEngine& combo, const std::string& text) override;
};

class TCrComboListSummaryCodes : public TQorComboList {
public:
    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override;
    std::string TextOfKey(int key) override;
};

// The options of the new-summary-code dialog; NewKey is -1 until it saved.
struct TCRSummaryCodeOptions {
    int32_t NewKey = -1;
    std::string BankAccountCode, CreditAccount, SummaryCode, DebitAccount, Description;
    bool Active = true;
    int32_t DepartmentKey = 0;
};

// Fills the given lists (any may be null) with the active summary codes of
// the filter, in code order.
void LoadSummaryCodeLists(TIncComboItems* codeAndDescriptionItems, std::vector<std::string>* descriptions,
                          std::vector<std::string>* codes, const std::vector<int32_t>& departmentList,
                          const std::string& bankAccountCode, int64_t bankKey, int32_t departmentKey,
                          TKysGridComboItems* codesWithDescription, std::vector<std::string>* keys);

// Asks whether to add the typed code and runs the dialog; true with the new code's values.
bool AskAndAddSummaryCode(const std::string& typedText, const std::string& bankAccountCode, int32_t departmentKey,
                          std::string& description, std::string& code, int32_t& key);
bool RunNewSummaryCodeDialog(TCRSummaryCodeOptions& options);

class TCrComboConfigureSummaryCodes : public TKysComboConfigure {
public:
    explicit TCrComboConfigureSummaryCodes(bool allowAddNew)
        : TKysComboConfigure("cr_summary_codes"), AllowAddNew(allowAddNew)
    {
    }

    bool AllowAddNew;

    // More than 99 codes: type-ahead; else every code listed (with "<Add New>" first when adding is allowed).
    void SetUpCombo(TIncCombo& combo, const std::string& bankAccountCode, int64_t bankKey);
    void RecountRecords() override;
    void SetUpGridColumn(TQorGridView& view, int column, int32_t departmentKey, const std::string& bankAccountCode,
                         int64_t bankKey);
    // Again with the remembered filter (after a table event).
    void ReloadGridColumn(TQorGridView& view, int column);
    // The column's handler of a typed code that is not listed.
    bool AddFromTypedText(TQorGridView& view, int column, std::string& text);

    int32_t DepartmentKey() const { return departmentKey_; }
    // The count statement of the remembered filter.
    std::string CountSql() const;

private:
    int32_t departmentKey_ = 0;
    std::vector<int32_t> departmentList_;
    int64_t bankKey_ = 0;
    std::string bankAccountCode_;
};

// The grid configurator (adds), the plain one and the go-to one (neither adds).
TCrComboConfigureSummaryCodes& CrSummaryCodesGridConfigure();
TCrComboConfigureSummaryCodes& CrSummaryCodesConfigure();
TCrComboConfigureSummaryCodes& CrSummaryCodesGoToConfigure();

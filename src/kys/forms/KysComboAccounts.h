#pragma once
// The combos of the chart of accounts: funds, activities (departments),
// account codes and whole ledger accounts. Small tables fill the combo
// whole; an account-code or ledger-account table of 750 rows or more turns
// the combo into a type-ahead list that reads at most 750 rows per typed
// pattern, with a validator that refuses a text outside the list. The grid
// columns of ledger accounts share one process-wide cache of the chart.
//
// Every value that reaches SQL is written by the literal writers; the
// type-ahead patterns use at most three characters of each typed part, and
// the combo's own incremental search narrows the page further.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KysComboConfigure.h"
#include "KysGridComboColumn.h"

class TIncCombo;
class TIncComboEngine;
class TIncComboItems;
class TQorGridView;

// The account types that limit the account-code and ledger-account lists.
enum class TKysAccountType {
    atAllTypes,
    atCurrentAssets,
    atCurrentLiabilities,
    atExpenditures,
    atFundEquity,
    atLongTermAssets,
    atUnnamed,
    atRevenues
};

class TKysAccountTypes {
public:
    constexpr TKysAccountTypes() = default;
    TKysAccountTypes(std::initializer_list<TKysAccountType> types);
    bool Has(TKysAccountType type) const { return bits_ & bit(type); }
    bool operator==(const TKysAccountTypes&) const = default;
    static TKysAccountTypes All() { return {TKysAccountType::atAllTypes}; }
    // No type limits the list: all types, or no named type at all (an empty
    // in-list would leave a dangling "Account_Type_Code" in the SQL).
    bool Unfiltered() const
    {
        return Has(TKysAccountType::atAllTypes) || (bits_ & ~bit(TKysAccountType::atUnnamed)) == 0;
    }

private:
    static uint8_t bit(TKysAccountType type) { return static_cast<uint8_t>(1u << static_cast<unsigned>(type)); }
    uint8_t bits_ = 0;
};

// " in ('Current Assets','Revenues')" of the named members; empty when none.
std::string AccountTypesInList(TKysAccountTypes types);

// --- Fill operations (a null list is skipped) --------------------------------

void FillFundItems(std::string_view cycleCode, TIncComboItems* rows, std::vector<std::string>* keys,
                   TKysGridComboItems* codesWithDescriptions);
void FillActivityItems(TIncComboItems* rows, std::vector<std::string>* keys, bool useLoaded);
void FillAccountCodeItems(TIncComboItems* rows, std::vector<std::string>* keys, TKysAccountTypes types, bool useLoaded);
void FillLedgerAccountItems(TIncComboItems* rows, std::vector<std::string>* keys, TKysAccountTypes types,
                            bool useLoaded);

// --- List strategies -------------------------------------------------------------

// The rows a type-ahead list reads per pattern.
inline constexpr int kKysTypeAheadRows = 750;

class TKysComboListAccountCodes : public TQorComboList {
public:
    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override;
    // The WHERE text and order for a typed text.
    virtual void Condition(const std::string& typed, std::string& where, std::string& order) const;
};

class TKysComboListAccountCodesFiltered : public TKysComboListAccountCodes {
public:
    explicit TKysComboListAccountCodesFiltered(TKysAccountTypes types) : types_(types) {}
    void Condition(const std::string& typed, std::string& where, std::string& order) const override;

private:
    TKysAccountTypes types_;
};

class TKysComboListLedgerAccounts : public TQorComboList {
public:
    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override;
    // The WHERE text for a typed text (upper-cased by the caller).
    static std::string Condition(const std::string& typed);
    // A range of the account-text index that holds every row Condition
    // admits ("<text> starting with '<prefix>'"), so that the server walks
    // that range only; empty when the typed text bounds nothing. The prefix
    // is the fund code compared whole (blanks at its end dropped, as "="
    // ignores them), or, when only a fund is typed, the typed characters of
    // its pattern before any wildcard.
    static std::string IndexBound(const std::string& typed);
};

class TKysComboListLedgerAccountsFiltered : public TQorComboList {
public:
    explicit TKysComboListLedgerAccountsFiltered(TKysAccountTypes types) : types_(types) {}
    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override;
    virtual std::string Condition(const std::string& typed) const;
    // Whether a row with a blank subaccount code is listed.
    virtual bool KeepsBlankSubaccounts() const { return false; }

protected:
    TKysAccountTypes types_;
};

class TKysComboListLedgerAccountsFilteredFundOnly : public TKysComboListLedgerAccountsFiltered {
public:
    using TKysComboListLedgerAccountsFiltered::TKysComboListLedgerAccountsFiltered;
    std::string Condition(const std::string& typed) const override;
    bool KeepsBlankSubaccounts() const override { return true; }
};

// --- Validation strategies ---------------------------------------------------------

class TKYSComboValidateFundCode : public TQorComboValidate {
public:
    std::string ErrorText() override;
};

class TKYSComboValidateActivityCode : public TQorComboValidate {
public:
    std::string ErrorText() override;
};

class TKYSComboValidateAccountCode : public TQorComboValidate {
public:
    std::string ErrorText() override;
    bool IsValueCached(TIncComboEngine& combo, const std::string& text) override;
};

class TKysComboValidateLedgerAccounts : public TQorComboValidate {
public:
    std::string ErrorText() override;
    bool IsValueCached(TIncComboEngine& combo, const std::string& text) override;
};

// --- The ledger account cache ---------------------------------------------------------

class TKysLedgerAccounts {
public:
    // Reads the chart (of the given types) in a short read-only transaction
    // of its own; the cache is cleared first.
    void Reload(TKysAccountTypes types);
    void Clear();
    bool IsEmpty() const { return texts_.empty(); }
    int Count() const { return static_cast<int>(texts_.size()); }
    int Loads() const { return loads_; }

    // Account text + ";" + description.
    const std::vector<std::string>& Rows() const { return rows_; }
    // Account text + three blanks + description: what the grid columns show.
    const TKysGridComboItemsPtr& GridItems() const { return gridItems_; }
    const std::vector<std::string>& Texts() const { return texts_; }
    // Account text with its description holder.
    const TKysGridComboItems& TextsWithDescriptions() const { return holders_; }

private:
    std::vector<std::string> rows_;
    TKysGridComboItemsPtr gridItems_;
    std::vector<std::string> texts_;
    TKysGridComboItems holders_;
    int loads_ = 0;
    size_t lastCount_ = 0;  // accounts of the last load: room made for as many
};

// --- Configurators ----------------------------------------------------------------

class TKYSComboConfigureFundCode : public TKysComboConfigure {
public:
    TKYSComboConfigureFundCode() : TKysComboConfigure("gl_cht_funds") {}
    void SetUpCombo(TIncCombo& combo, std::string_view cycleCode);
    void SetUpGridColumn(TQorGridView& view, int column, std::string_view cycleCode);
};

class TKYSComboConfigureActivityCode : public TKysComboConfigure {
public:
    TKYSComboConfigureActivityCode() : TKysComboConfigure("gl_cht_activities") {}
    void SetUpCombo(TIncCombo& combo, bool useLoaded);
};

class TKYSComboConfigureAccountCode : public TKysComboConfigure {
public:
    TKYSComboConfigureAccountCode() : TKysComboConfigure("gl_cht_accounts") {}
    void SetUpCombo(TIncCombo& combo, TKysAccountTypes types, bool useLoaded);
    void RecountRecords() override;
    TKysAccountTypes Types() const { return types_; }
    // The count statement for the stored types.
    std::string CountSql() const;

private:
    TKysAccountTypes types_ = TKysAccountTypes::All();
};

class TKYSComboConfigureLedgerAccount : public TKysComboConfigure {
public:
    TKYSComboConfigureLedgerAccount() : TKysComboConfigure("gl_cht_subaccounts") {}
    void SetUpCombo(TIncCombo& combo, TKysAccountTypes types, bool fundOnly, bool useLoaded);
    // Shows the cache (loaded first when empty) in the column.
    void SetUpGridColumn(TQorGridView& view, int column, TKysAccountTypes types);
    // Clears the cache, then sets the column up (reloading the cache).
    void RefreshGridColumn(TQorGridView& view, int column, TKysAccountTypes types);
    void RefreshCache(TKysAccountTypes types);
    void RecountRecords() override;
    TKysAccountTypes Types() const { return types_; }
    std::string CountSql() const;

private:
    TKysAccountTypes types_ = TKysAccountTypes::All();
};

class TKysComboAccountUtils {
public:
    // The current item of the editor's drop-down becomes its first visible row.
    static void ScrollCurrentToTop(QWidget& editor);
};

// The OnNewItem handler of free-typing combos: the text is accepted.
void AcceptNewItem(TIncComboEngine& combo);

// --- Process-wide objects, made on first use -------------------------------------------

TKYSComboValidateFundCode& KysFundCodeValidator();
TKYSComboConfigureFundCode& KysFundCodeConfigure();
TKYSComboValidateActivityCode& KysActivityCodeValidator();
TKYSComboConfigureActivityCode& KysActivityCodeConfigure();
TKysComboListAccountCodes& KysAccountCodeList();
TKYSComboValidateAccountCode& KysAccountCodeValidator();
TKYSComboConfigureAccountCode& KysAccountCodeConfigure();
TKYSComboConfigureLedgerAccount& KysLedgerAccountConfigure();
TKysComboListLedgerAccounts& KysLedgerAccountList();
TKysComboValidateLedgerAccounts& KysLedgerAccountValidator();
TKysLedgerAccounts& KysLedgerAccounts();

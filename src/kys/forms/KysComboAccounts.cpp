/*
 * Fills, searches and validates the drop-down lists of funds, activities, account codes and ledger
 * accounts, in combos and in grid columns. For account codes and ledger accounts the record count
 * decides how a combo works: a short list is loaded whole, a long one gets a list strategy that
 * queries one page for the typed text and a validator. Ledger columns in grids take their items
 * from one cache that is read in a single pass. Strategies, validators, configurators and the
 * cache are process-wide objects handed out by the functions at the end, except the type-filtered
 * lists, which belong to their combo.
 */
#include "KysComboAccounts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QObject>

#include "IncCombo.h"
#include "IncComboEngine.h"
#include "IncComboItems.h"
#include "IncRowText.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_StorageLookups.h"
#include "KYSAccountLabels.h"
#include "KysShortQuery.h"
#include "QorText.h"

namespace {

// Serves as condition, range bound and order of the shared ledger list. The server uses an
// expression index only for an expression that matches it, so the text must stay the same in all
// three places.
constexpr const char* kKysLedgerOrder = "Fund_Code || Activity_Code || Account_Code || SubAccount_Code";

// A list strategy that only one combo uses: it lives as long as the combo
// (a child object of the widget) and is replaced by the next set-up.
class KysOwnedComboList : public QObject {
public:
    // The combo is the QObject parent, so it deletes the holder and with it the list; the combo is
    // handed only a plain pointer to the list.
    KysOwnedComboList(TIncCombo& combo, std::unique_ptr<TQorComboList> list) : QObject(&combo), list_(std::move(list))
    {
        // The class has no Q_OBJECT, so findChild cannot tell it from other QObjects by type: the
        // name alone identifies the holder, and no other direct child of a combo may carry it.
        setObjectName(QStringLiteral("ownedComboList"));
    }
    TQorComboList* List() const { return list_.get(); }

private:
    std::unique_ptr<TQorComboList> list_;
};

void kysAttachOwnedList(TIncCombo& combo, std::unique_ptr<TQorComboList> list)
{
    // Looked up before the new holder is made: both have the same name, and a later search could
    // return the new one.
    KysOwnedComboList* previous =
        combo.findChild<KysOwnedComboList*>(QStringLiteral("ownedComboList"), Qt::FindDirectChildrenOnly);
    auto* holder = new KysOwnedComboList(combo, std::move(list));
    combo.AttachComboList(holder->List());
    // The old list is freed only after the combo points at the new one. On a first set-up there is
    // none, and deleting null does nothing.
    delete previous;
}

void kysDetachOwnedList(TIncCombo& combo)
{
    // Detached first, so that the combo does not point at a freed list; without an owned list the
    // delete gets null.
    combo.AttachComboList(nullptr);
    delete combo.findChild<KysOwnedComboList*>(QStringLiteral("ownedComboList"), Qt::FindDirectChildrenOnly);
}

// Titles shown, columns "20;30", 400 pixels wide.
void kysAccountDropDown(TIncComboEngine& e, const std::string& titles)
{
    e.DropDownOptions.Titles = true;
    e.DropDownOptions.TitleText = titles;
    e.DropDownOptions.ColWidths = "20;30";
    e.DropDownOptions.Width = 400;
}

std::string kysCaption(std::string TKYSAccountLabels::*caption)
{
    // The pointer to member picks the label. Without a labels object the result is empty, which
    // the callers take as the sign to use their built-in wording.
    const TKYSAccountLabels* labels = KYSAccountLabels();
    return labels ? labels->*caption : std::string();
}

void kysAcceptNewItemUnlessHandled(TIncComboEngine& e)
{
    if (!e.OnNewItem) e.OnNewItem = AcceptNewItem;
}

// 750 rows or more: the type-ahead list (the shared one, or one of the
// combo's own) and the validator that refuses a text outside it.
void kysTypeAhead(TIncCombo& combo, TQorComboList* shared, std::unique_ptr<TQorComboList> owned,
                  TQorComboValidate& validator)
{
    TIncComboEngine& e = combo.Engine();
    e.Style = TComboStyle::csIncSearchEdit;
    if (owned) {
        kysAttachOwnedList(combo, std::move(owned));
    } else {
        // Frees a filtered list left from an earlier set-up before the shared list, which the
        // combo does not own, is attached.
        kysDetachOwnedList(combo);
        e.AttachComboList(shared);
    }
    e.AttachComboValidate(&validator);
    e.AutoSelect = false;
    kysAcceptNewItemUnlessHandled(e);
}

// Fewer rows: the combo lists them whole, without a validator.
void kysWholeList(TIncCombo& combo)
{
    // The combo may have been set up for type-ahead before, with more rows or another filter. Its
    // list and its validator are both taken away, or they would stay attached to a combo that now
    // holds its rows itself.
    kysDetachOwnedList(combo);
    combo.Engine().AttachComboValidate(nullptr);
}

void kysBegin(TIncComboItems* rows)
{
    if (rows) {
        rows->BeginUpdate();
        rows->Clear();
    }
}

void kysEnd(TIncComboItems* rows)
{
    if (rows) rows->EndUpdate();
}

// Clears the lists, fills them through `fill` and ends the update in every case.
template <class Fill>
void kysFill(TIncComboItems* rows, std::vector<std::string>* keys, Fill fill)
{
    // Keys and rows are emptied together because they are filled in step. When fill throws, the
    // rows added so far stay and the error goes on to the caller.
    if (keys) keys->clear();
    kysBegin(rows);
    try {
        fill();
    } catch (...) {
        kysEnd(rows);
        throw;
    }
    kysEnd(rows);
}

void kysAddRow(TIncComboItems* rows, std::vector<std::string>* keys, const std::string& code,
               const std::string& description)
{
    // The code "01" with the description "General" gives the row "01;General", in the column order
    // of the drop-down titles, and the key "01". Rows and keys grow together, so an entry added
    // here has the same index in both.
    if (rows) rows->Add(code + ";" + description);
    if (keys) keys->push_back(code);
}

// Rows of ledger accounts from a reader, skipping blank subaccounts unless kept.
void kysAddLedgerRows(TGlChtSubaccountsEnumerator& reader, TIncComboItems* rows, std::vector<std::string>* keys,
                      bool keepBlankSubaccounts)
{
    // The key is the whole account text put together from the four codes, not the subaccount code.
    // Blank subaccounts are dropped after the query, so a page can give fewer list rows than it
    // read.
    while (reader.NextRow()) {
        const TCustomGlChtSubaccount* a = reader.Current();
        if (!keepBlankSubaccounts && qor::TrimmedView(a->SubaccountCode()).empty()) continue;
        kysAddRow(rows, keys,
                  TKYAccountUtils::AccountText(a->FundCode(), a->ActivityCode(), a->AccountCode(), a->SubaccountCode()),
                  a->Description());
    }
}

void kysAddLedgerRow(const TCustomGlChtSubaccount& a, TIncComboItems* rows, std::vector<std::string>* keys)
{
    if (qor::TrimmedView(a.SubaccountCode()).empty()) return;
    kysAddRow(rows, keys,
              TKYAccountUtils::AccountText(a.FundCode(), a.ActivityCode(), a.AccountCode(), a.SubaccountCode()),
              a.Description());
}

// Indexed by the numeric value of TKysAccountType, so the order must follow the enum. The quotes
// belong to the texts because they go into the SQL as they stand.
const char* const kKysAccountTypeTexts[] = {
    "", "'Current Assets'", "'Current Liabilities'", "'Expenses/Expenditures'", "'Fund Equity'", "'Long-Term Assets'",
    "", "'Revenues'"};

// The typed text split at its first empty part: the LIKE pattern of that
// part, the parts before it compared by equality.
std::string kysLedgerCondition(const std::string& typed, const std::string& accountColumn)
{
    // With fund 01, activity 10 and nothing more, the result is Fund_Code = '01' and Activity_Code
    // like the pattern made from 10; the account and subaccount columns are then not mentioned.
    std::string fund, activity, account, subaccount;
    TKYAccountUtils::SplitAccountText(typed, fund, activity, account, subaccount);
    const std::string fundIs = "Fund_Code = " + kydao::textLiteral(fund);
    // Without an activity the pattern is made from the whole typed text, not from the split fund
    // part.
    if (activity.empty()) return "Fund_Code like " + TQorComboList::LikePattern(typed, 3);
    if (account.empty()) return fundIs + " and " + "Activity_Code like " + TQorComboList::LikePattern(activity, 3);
    // The name of the account column comes from the caller, since the joined queries must qualify
    // it; the other columns go unqualified in both forms.
    const std::string activityIs = "Activity_Code = " + kydao::textLiteral(activity);
    if (subaccount.empty())
        return fundIs + " and " + activityIs + " and " + accountColumn + " like " +
               TQorComboList::LikePattern(account, 3);
    return fundIs + " and " + activityIs + " and " + accountColumn + " = " + kydao::textLiteral(account) + " and " +
           "SubAccount_Code like " + TQorComboList::LikePattern(subaccount, 3);
}

}  // namespace

// --- Account types ------------------------------------------------------------------

TKysAccountTypes::TKysAccountTypes(std::initializer_list<TKysAccountType> types)
{
    for (TKysAccountType type : types) bits_ |= bit(type);
}

std::string AccountTypesInList(TKysAccountTypes types)
{
    std::string list;
    // Runs from 1 to 7, the last position of kKysAccountTypeTexts. Types 1 and 7 together give "
    // in ('Current Assets','Revenues')".
    for (int i = 1; i < 8; ++i) {
        const auto type = static_cast<TKysAccountType>(i);
        if (type == TKysAccountType::atUnnamed || !types.Has(type)) continue;
        if (!list.empty()) list += ",";
        list += kKysAccountTypeTexts[i];
    }
    // With nothing to list the result is empty, which would leave a column name without a
    // comparison in the SQL; that is why the callers ask Unfiltered() before they add the
    // condition.
    return list.empty() ? std::string() : " in (" + list + ")";
}

// --- Fill operations ---------------------------------------------------------------------

void FillFundItems(std::string_view cycleCode, TIncComboItems* rows, std::vector<std::string>* keys,
                   TKysGridComboItems* codesWithDescriptions)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // kysFill empties only rows and keys, so the third list is emptied here. If the fill fails, it
    // keeps the funds added so far.
    if (codesWithDescriptions) codesWithDescriptions->clear();
    kysFill(rows, keys, [&] {
        auto add = [&](const TCustomGlChtFund& fund) {
            kysAddRow(rows, keys, fund.FundCode(), fund.Description());
            if (codesWithDescriptions)
                codesWithDescriptions->push_back({fund.FundCode(), std::make_shared<TQorPKInfo>(fund.Description())});
        };
        if (!cycleCode.empty()) {
            std::unique_ptr<TGlChtFundsEnumerator> reader = storage.EnumerateGlChtFundsByCycleCode(cycleCode);
            while (reader->NextRow()) add(*reader->Current());
        } else {
            TGlChtFunds& funds = storage.LoadAllGlChtFunds();
            for (int i = 0; i < funds.Count(); ++i) add(*funds.ModelAt(i));
        }
    });
}

void FillActivityItems(TIncComboItems* rows, std::vector<std::string>* keys, bool useLoaded)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    kysFill(rows, keys, [&] {
        if (useLoaded) {
            TGlChtActivities& loaded = storage.GlChtActivitiesWorking();
            for (int i = 0; i < loaded.Count(); ++i)
                kysAddRow(rows, keys, loaded.ModelAt(i)->ActivityCode(), loaded.ModelAt(i)->Description());
            return;
        }
        auto reader = storage.EnumerateGlChtActivitiesBySql(" from gl_cht_activities order by Activity_Code");
        while (reader->NextRow())
            kysAddRow(rows, keys, reader->Current()->ActivityCode(), reader->Current()->Description());
    });
}

void FillAccountCodeItems(TIncComboItems* rows, std::vector<std::string>* keys, TKysAccountTypes types, bool useLoaded)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    kysFill(rows, keys, [&] {
        // The types narrow only the query below; loaded accounts are listed as they stand, so a
        // caller that passes useLoaded must have loaded the accounts it wants.
        if (useLoaded) {
            TGlChtAccounts& loaded = storage.GlChtAccountsWorking();
            for (int i = 0; i < loaded.Count(); ++i)
                kysAddRow(rows, keys, loaded.ModelAt(i)->AccountCode(), loaded.ModelAt(i)->Description());
            return;
        }
        const std::string tail = types.Unfiltered() ? std::string(" from gl_cht_accounts order by Account_Code")
                                                    : " from gl_cht_accounts WHERE Account_Type_Code " +
                                                          AccountTypesInList(types) + " order by Account_Code";
        auto reader = storage.EnumerateGlChtAccountsBySql(tail);
        while (reader->NextRow())
            kysAddRow(rows, keys, reader->Current()->AccountCode(), reader->Current()->Description());
    });
}

void FillLedgerAccountItems(TIncComboItems* rows, std::vector<std::string>* keys, TKysAccountTypes types,
                            bool useLoaded)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    kysFill(rows, keys, [&] {
        if (useLoaded) {
            TGlChtSubaccounts& loaded = storage.GlChtSubaccountsWorking();
            for (int i = 0; i < loaded.Count(); ++i) kysAddLedgerRow(*loaded.ModelAt(i), rows, keys);
            return;
        }
        // The accounts table is joined only for a type filter, because the type is read from that
        // table. The join brings in a second account code column, so the columns of the filtered
        // form are qualified.
        const std::string tail =
            types.Unfiltered()
                ? std::string(
                      "from gl_cht_subaccounts order by Fund_Code, Activity_Code, Account_Code, SubAccount_code")
                : "from gl_cht_subaccounts join gl_cht_accounts on gl_cht_subaccounts.account_code = "
                  "gl_cht_accounts.account_code " +
                      std::string(" WHERE gl_cht_accounts.Account_Type_Code ") + AccountTypesInList(types) +
                      " order by gl_cht_subaccounts.Fund_Code, gl_cht_subaccounts.Activity_Code, "
                      "gl_cht_subaccounts.Account_Code, gl_cht_subaccounts.SubAccount_code";
        auto reader = storage.EnumerateGlChtSubaccountsBySql(tail);
        kysAddLedgerRows(*reader, rows, keys, false);
    });
}

// --- List strategies ---------------------------------------------------------------------

void TKysComboListAccountCodes::Condition(const std::string& typed, std::string& where, std::string& order) const
{
    if (qor::TrimmedView(typed).empty()) {
        where = "Account_Code > ''";
        order.clear();
    } else {
        where = "Account_Code like " + LikePattern(typed, 3);
        order = "Account_Code";
    }
}

void TKysComboListAccountCodes::LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter)
{
    std::string where, order;
    Condition(qor::Upper1252(filter), where, order);
    // Obtained before kysFill clears the rows: when this call fails, the old list stays.
    auto reader = KYDao::SuiteStorage().EnumerateGlChtAccountsFirstPage(kKysTypeAheadRows, where, order);
    kysFill(&rows, &combo.Keys(), [&] {
        while (reader->NextRow())
            kysAddRow(&rows, &combo.Keys(), reader->Current()->AccountCode(), reader->Current()->Description());
    });
}

void TKysComboListAccountCodesFiltered::Condition(const std::string& typed, std::string& where,
                                                  std::string& order) const
{
    // Blank text is filtered as well: for type 7 it gives Account_Code > '' and Account_Type_Code
    // in ('Revenues').
    TKysComboListAccountCodes::Condition(typed, where, order);
    if (!types_.Unfiltered()) where += " and Account_Type_Code " + AccountTypesInList(types_);
}

std::string TKysComboListLedgerAccounts::Condition(const std::string& typed)
{
    if (qor::TrimmedView(typed).empty()) return std::string(kKysLedgerOrder) + " > ''";
    return kysLedgerCondition(typed, "Account_Code");
}

// Gives an extra condition beside the one from Condition, written so that the server can start its
// index walk at the right place. It must not be narrower than Condition, or matching accounts
// would be missing from the list. An empty result means no bound.
std::string TKysComboListLedgerAccounts::IndexBound(const std::string& typed)
{
    if (qor::TrimmedView(typed).empty()) return {};
    std::string fund, activity, account, subaccount;
    TKYAccountUtils::SplitAccountText(typed, fund, activity, account, subaccount);
    std::string prefix;
    if (activity.empty()) {
        // "Fund_Code like": the pattern's characters before a wildcard.
        prefix = typed.substr(0, 3);
        // STARTING WITH takes percent and underscore literally, so the prefix ends before the
        // first of them: "1%5" gives 1, "01" stays whole, and "%5" leaves nothing and so no bound.
        prefix = prefix.substr(0, prefix.find_first_of("%_"));
    } else {
        // "Fund_Code =": a stored code may carry blanks after the typed one.
        prefix = fund;
        while (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
    }
    if (prefix.empty()) return {};
    return std::string(kKysLedgerOrder) + " starting with " + kydao::textLiteral(prefix);
}

void TKysComboListLedgerAccounts::LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter)
{
    // Condition and bound are built from the same upper-case text; otherwise the bound could shut
    // out what the condition accepts.
    const std::string typed = qor::Upper1252(filter);
    const std::string where = Condition(typed);
    const std::string bound = IndexBound(typed);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<TGlChtSubaccountsEnumerator> reader;
    if (qor::TrimmedView(typed).empty()) {
        reader = storage.EnumerateGlChtSubaccountsFirstPage(kKysTypeAheadRows, where, "");
    } else {
        // Ordered by the account text alone: the server then walks the text
        // index and stops after the page. The key columns the storage puts
        // after an order would make it sort every matching account first.
        // The bound keeps the walk to the typed fund's range: without it a
        // text that matches few accounts walked the whole chart.
        reader = std::make_unique<TGlChtSubaccountsEnumerator>(
            storage, std::vector<std::string>{"       select first " + std::to_string(kKysTypeAheadRows) + " *",
                                              "         from GL_CHT_SUBACCOUNTS",
                                              "      where (" + where + ")" + (bound.empty() ? "" : " and " + bound),
                                              std::string("        order by ") + kKysLedgerOrder});
    }
    kysFill(&rows, &combo.Keys(), [&] { kysAddLedgerRows(*reader, &rows, &combo.Keys(), false); });
}

std::string TKysComboListLedgerAccountsFiltered::Condition(const std::string& typed) const
{
    std::string where = qor::TrimmedView(typed).empty()
                            ? std::string(
                                  "Fund_Code || Activity_Code || gl_cht_subaccounts.Account_Code || "
                                  "SubAccount_Code > ''")
                            : kysLedgerCondition(typed, "gl_cht_subaccounts.Account_Code");
    if (!types_.Unfiltered()) where += " and gl_cht_accounts.Account_Type_Code " + AccountTypesInList(types_);
    return where;
}

std::string TKysComboListLedgerAccountsFilteredFundOnly::Condition(const std::string& typed) const
{
    // The typed text as a whole is matched against the fund code; it is not split, so activity or
    // account parts do not become conditions of their own.
    std::string where = qor::TrimmedView(typed).empty()
                            ? std::string(
                                  "Fund_Code || Activity_Code || gl_cht_subaccounts.Account_Code || "
                                  "SubAccount_Code > ''")
                            : "Fund_Code like " + LikePattern(typed, 3);
    if (!types_.Unfiltered()) where += " and gl_cht_accounts.Account_Type_Code " + AccountTypesInList(types_);
    return where;
}

void TKysComboListLedgerAccountsFiltered::LoadRows(TIncComboEngine& combo, TIncComboItems& rows,
                                                   const std::string& filter)
{
    // SetUpCombo leaves sorting on; it is switched off here so that the rows keep the query's
    // order by fund, activity, account and subaccount.
    combo.SetListSorted(false);
    const std::string tail =
        " from gl_cht_subaccounts join gl_cht_accounts on gl_cht_subaccounts.account_code = "
        "gl_cht_accounts.account_code WHERE " +
        Condition(qor::Upper1252(filter));
    // The account code is qualified: both tables of the join have one.
    auto reader = KYDao::SuiteStorage().EnumerateGlChtSubaccountsFirstPageBySql(
        tail, kKysTypeAheadRows, "Fund_code, Activity_Code, gl_cht_subaccounts.Account_Code, SubAccount_code");
    kysFill(&rows, &combo.Keys(), [&] { kysAddLedgerRows(*reader, &rows, &combo.Keys(), KeepsBlankSubaccounts()); });
}

// --- Validation strategies -------------------------------------------------------------------

std::string TKYSComboValidateFundCode::ErrorText()
{
    const std::string caption = kysCaption(&TKYSAccountLabels::ShortFundCaption);
    if (caption.empty())
        return "The Fund code you entered is not valid.\r\rPlease enter or select a Fund code from the drop down list.";
    return "The " + caption + " you entered is not valid." + "\r" + "\r" + "Please enter or select a " + caption +
           " from the drop down list.";
}

std::string TKYSComboValidateActivityCode::ErrorText()
{
    const std::string caption = kysCaption(&TKYSAccountLabels::ShortDepartmentCaption);
    if (caption.empty())
        return "The Department code you entered is not valid.\r\rPlease enter or select a department code from the "
               "drop down list.";
    return "The " + caption + " you entered is not valid." + "\r" + "\r" + "Please enter or select a " +
           qor::LowerAscii(caption) + " from the drop down list.";
}

std::string TKYSComboValidateAccountCode::ErrorText()
{
    const std::string caption = kysCaption(&TKYSAccountLabels::ShortAccountCaption);
    if (qor::TrimmedView(caption).empty())
        return "The Account code you entered is not valid.\r\rPlease enter or select a Account code from the drop "
               "down list.";
    return "The " + caption + " you entered is not valid." + "\r" + "\r" + "Please enter or " + "select a " + caption +
           " from the drop down list.";
}

bool TKYSComboValidateAccountCode::IsValueCached(TIncComboEngine& combo, const std::string& text)
{
    // The base check comes first. A type-ahead combo holds only one page of rows, so a valid code
    // can be absent from it and still be among the accounts the storage has loaded. The comparison
    // below is exact, case and blanks included.
    if (TQorComboValidate::IsValueCached(combo, text)) return true;
    TGlChtAccounts& loaded = KYDao::SuiteStorage().GlChtAccountsWorking();
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->AccountCode() == text) return true;
    return false;
}

std::string TKysComboValidateLedgerAccounts::ErrorText()
{
    return "The Ledger Account you entered is not valid.\r\rPlease enter or select a ledger account from the drop "
           "down list.";
}

bool TKysComboValidateLedgerAccounts::IsValueCached(TIncComboEngine& combo, const std::string& text)
{
    if (TQorComboValidate::IsValueCached(combo, text)) return true;
    TGlChtSubaccounts& loaded = KYDao::SuiteStorage().GlChtSubaccountsWorking();
    for (int i = 0; i < loaded.Count(); ++i) {
        // The text must have the exact form AccountText gives, as the keys of the list do; it is
        // rebuilt for one loaded account after another until one matches.
        const TCustomGlChtSubaccount* a = loaded.ModelAt(i);
        if (TKYAccountUtils::AccountText(a->FundCode(), a->ActivityCode(), a->AccountCode(), a->SubaccountCode()) ==
            text)
            return true;
    }
    return false;
}

// --- The ledger account cache -------------------------------------------------------------------

void TKysLedgerAccounts::Clear()
{
    rows_.clear();
    // A grid column may still share the old items, so the pointer is let go instead of the list
    // being emptied under it. lastCount_ stays for the next Reload.
    gridItems_.reset();
    texts_.clear();
    holders_.clear();
}

void TKysLedgerAccounts::Reload(TKysAccountTypes types)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Made before Clear, so that a failure here leaves the cache as it was.
    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery(transaction.get());
    Clear();
    ++loads_;
    const std::string sql =
        types.Unfiltered()
            ? std::string(
                  "select * from gl_cht_subaccounts order by Fund_Code, Activity_Code, Account_Code, "
                  "SubAccount_code")
            : "select * from gl_cht_subaccounts join gl_cht_accounts on gl_cht_subaccounts.account_code = "
              "gl_cht_accounts.account_code " +
                  std::string(" WHERE gl_cht_accounts.Account_Type_Code ") + AccountTypesInList(types) +
                  " order by gl_cht_subaccounts.Fund_Code, gl_cht_subaccounts.Activity_Code, "
                  "gl_cht_subaccounts.Account_Code, gl_cht_subaccounts.SubAccount_code";
    // Filled as a separate list and handed over at the end, so a column that shares the earlier
    // items does not see them change.
    auto grid = std::make_shared<TKysGridComboItems>();
    // A reload reads about as many accounts as the last one: room for them
    // at once (the other lists keep theirs through Clear).
    grid->reserve(lastCount_);
    rows_.reserve(lastCount_);
    texts_.reserve(lastCount_);
    holders_.reserve(lastCount_);
    const auto joined = [](const std::string& text, std::string_view separator, const std::string& description) {
        std::string row;
        row.reserve(text.size() + separator.size() + description.size());
        row.append(text).append(separator).append(description);
        return row;
    };
    // Started outside the try: when the start fails there is nothing to roll back, and the cache
    // stays cleared.
    transaction->start();
    try {
        query->prepare(sql);
        query->open();
        // "select *" over the join lists the subaccount's columns first.
        for (; !query->eof(); query->next()) {
            // Fields are read by position: 0 fund, 1 activity, 2 account, 3 subaccount, 4
            // description. Another column order in the table would mix them up without an error.
            const std::string subaccount = query->field(3u).asTrimmedString();
            if (qor::TrimmedView(subaccount).empty()) continue;
            std::string text =
                TKYAccountUtils::AccountText(query->field(0u).asTrimmedString(), query->field(1u).asTrimmedString(),
                                             query->field(2u).asTrimmedString(), subaccount);
            std::string description = query->field(4u).asTrimmedString();
            // The account goes into four lists, at the same index in each. A semicolon separates
            // text and description in the combo rows, three blanks do so in the grid. The moves
            // come last, since both strings are needed until then.
            rows_.push_back(joined(text, ";", description));
            grid->push_back({joined(text, "   ", description), nullptr});
            texts_.push_back(text);
            holders_.push_back({std::move(text), std::make_shared<TQorPKInfo>(std::move(description))});
        }
        query->close();
        transaction->commit();
    } catch (...) {
        // What was read before the failure is kept, and its count becomes the size hint for the
        // next load.
        lastCount_ = grid->size();
        gridItems_ = std::move(grid);
        if (transaction->inTransaction()) transaction->rollback();
        throw;
    }
    lastCount_ = grid->size();
    gridItems_ = std::move(grid);
}

// --- Configurators -------------------------------------------------------------------

void AcceptNewItem(TIncComboEngine& combo)
{
    combo.NewItemAccepted = true;
}

void TKYSComboConfigureFundCode::SetUpCombo(TIncCombo& combo, std::string_view cycleCode)
{
    TIncComboEngine& e = combo.Engine();
    const std::string caption = kysCaption(&TKYSAccountLabels::ShortFundCaption);
    kysAccountDropDown(e, caption.empty() ? "Fund Code;Description" : caption + ";Description");
    // Sorting is off while the rows go in and on again once they are complete.
    e.SetListSorted(false);
    e.ReplaceItems([&] { FillFundItems(cycleCode, &e.Items(), &e.Keys(), nullptr); });
    kysDetachOwnedList(combo);
    e.AttachComboAdd(nullptr);
    // The funds are listed whole whatever their number, yet unlike in kysWholeList a validator is
    // attached.
    e.AttachComboValidate(&KysFundCodeValidator());
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.SetListSorted(true);
    e.Style = TComboStyle::csIncSearchEdit;
    e.CanBeBlank = true;
    kysAcceptNewItemUnlessHandled(e);
}

void TKYSComboConfigureFundCode::SetUpGridColumn(TQorGridView& view, int column, std::string_view cycleCode)
{
    ForgetRecordCount();
    TKysGridComboColumn* c = TKysGridComboColumn::Of(view, column);
    // A new list for this column alone; rows and keys are null because the grid needs only the
    // codes with their descriptions.
    auto items = std::make_shared<TKysGridComboItems>();
    FillFundItems(cycleCode, nullptr, nullptr, items.get());
    c->SetSorted(true);
    c->SetItems(std::move(items));
    c->OnDrawItem = [](QPainter& p, const QRect& r, const TKysGridComboItem& item) { DrawGridItem(p, r, item); };
    c->DropDownAutoWidth = false;
    c->DropDownWidth = 330;
    c->DropDownSizeable = true;
    c->DropDownListStyle = TKysDropDownListStyle::lsEditFixedList;
}

void TKYSComboConfigureActivityCode::SetUpCombo(TIncCombo& combo, bool useLoaded)
{
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    const std::string caption = kysCaption(&TKYSAccountLabels::ShortDepartmentCaption);
    kysAccountDropDown(e, caption.empty() ? "Department Code;Description" : caption + ";Description");
    e.SetListSorted(false);
    e.ReplaceItems([&] { FillActivityItems(&e.Items(), &e.Keys(), useLoaded); });
    kysDetachOwnedList(combo);
    e.AttachComboAdd(nullptr);
    // As with funds, the validator does not depend on the number of rows: RecordCount is not
    // tested here.
    e.AttachComboValidate(&KysActivityCodeValidator());
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.SetListSorted(true);
    e.Style = TComboStyle::csIncSearchEdit;
    e.CanBeBlank = true;
    kysAcceptNewItemUnlessHandled(e);
}

std::string TKYSComboConfigureAccountCode::CountSql() const
{
    return "Select count(*) from gl_cht_accounts " +
           (types_.Unfiltered() ? std::string() : " WHERE Account_Type_Code " + AccountTypesInList(types_));
}

void TKYSComboConfigureAccountCode::RecountRecords()
{
    TKysComboConfigure::RecountRecords();
    RecordCount = KysCount(CountSql());
}

void TKYSComboConfigureAccountCode::SetUpCombo(TIncCombo& combo, TKysAccountTypes types, bool useLoaded)
{
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    const std::string caption = qor::Trimmed(kysCaption(&TKYSAccountLabels::ShortAccountCaption));
    kysAccountDropDown(e, caption.empty() ? "Account Code;Description" : caption + ";Description");
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.SetListSorted(false);
    e.Style = TComboStyle::csIncSearchEdit;
    e.CanBeBlank = true;
    types_ = types;
    // At 750 accounts the combo queries a page for the typed text; at 749 it gets them all at
    // once, and only then does useLoaded matter.
    if (RecordCount >= kKysTypeAheadRows) {
        std::unique_ptr<TQorComboList> own;
        if (!types.Unfiltered()) own = std::make_unique<TKysComboListAccountCodesFiltered>(types);
        kysTypeAhead(combo, &KysAccountCodeList(), std::move(own), KysAccountCodeValidator());
    } else {
        kysWholeList(combo);
        e.ReplaceItems([&] { FillAccountCodeItems(&e.Items(), &e.Keys(), types, useLoaded); });
    }
    e.SetListSorted(true);
}

std::string TKYSComboConfigureLedgerAccount::CountSql() const
{
    // The form without a filter needs no join; in the other the aliases sa and a keep the two
    // account code columns apart. Blank subaccounts are counted too, so the count can exceed the
    // rows a list shows.
    if (types_.Unfiltered()) return "Select count(*) from gl_cht_subaccounts";
    return "Select count(*) from gl_cht_subaccounts sa join gl_cht_accounts a on sa.account_code = a.account_code " +
           std::string(" WHERE a.Account_Type_Code ") + AccountTypesInList(types_);
}

void TKYSComboConfigureLedgerAccount::RecountRecords()
{
    TKysComboConfigure::RecountRecords();
    RecordCount = KysCount(CountSql());
}

void TKYSComboConfigureLedgerAccount::SetUpCombo(TIncCombo& combo, TKysAccountTypes types, bool fundOnly,
                                                 bool useLoaded)
{
    TIncComboEngine& e = combo.Engine();
    // CountSql reads types_, so it is set before ApplyToCombo and before RecordCount is tested.
    types_ = types;
    ApplyToCombo(e);
    kysAccountDropDown(e, "Account;Description");
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.SetListSorted(false);
    // Holds for the whole list only: kysTypeAhead changes the style to csIncSearchEdit.
    e.Style = TComboStyle::csIncSearch;
    e.CanBeBlank = true;
    if (RecordCount >= kKysTypeAheadRows) {
        std::unique_ptr<TQorComboList> own;
        // All types share one list; a filtered list belongs to its combo.
        if (fundOnly && !types.Unfiltered())
            own = std::make_unique<TKysComboListLedgerAccountsFilteredFundOnly>(types);
        else if (!types.Unfiltered())
            own = std::make_unique<TKysComboListLedgerAccountsFiltered>(types);
        // Without a type filter own is null and the shared list is attached, whatever fundOnly
        // says.
        kysTypeAhead(combo, &KysLedgerAccountList(), std::move(own), KysLedgerAccountValidator());
    } else {
        kysWholeList(combo);
        e.ReplaceItems([&] { FillLedgerAccountItems(&e.Items(), &e.Keys(), types, useLoaded); });
    }
    e.SetListSorted(true);
}

void TKYSComboConfigureLedgerAccount::SetUpGridColumn(TQorGridView& view, int column, TKysAccountTypes types)
{
    ForgetRecordCount();
    TKysGridComboColumn* c = TKysGridComboColumn::Of(view, column);
    c->OnDrawItem = [](QPainter& p, const QRect& r, const TKysGridComboItem& item) { DrawGridItem(p, r, item); };
    c->DropDownAutoWidth = false;
    c->DropDownWidth = 330;
    c->DropDownSizeable = true;
    TKysLedgerAccounts& cache = KysLedgerAccounts();
    // The cache does not note its types: once filled it serves later columns as it is, whatever
    // types they pass. RefreshGridColumn and RefreshCache read it again for other types.
    if (cache.IsEmpty()) cache.Reload(types);
    c->SetItems(cache.GridItems());
    c->DropDownListStyle = TKysDropDownListStyle::lsEditFixedList;
}

void TKYSComboConfigureLedgerAccount::RefreshGridColumn(TQorGridView& view, int column, TKysAccountTypes types)
{
    // Emptied first, because SetUpGridColumn reloads only an empty cache.
    KysLedgerAccounts().Clear();
    SetUpGridColumn(view, column, types);
}

void TKYSComboConfigureLedgerAccount::RefreshCache(TKysAccountTypes types)
{
    // Reads the accounts again without touching a column; a column set up earlier gets the new
    // items only when it is set up again.
    KysLedgerAccounts().Clear();
    KysLedgerAccounts().Reload(types);
}

void TKysComboAccountUtils::ScrollCurrentToTop(QWidget& editor)
{
    // Acts only on a QComboBox with a current row: the cast gives null for another widget, and the
    // index is -1 when nothing is selected.
    auto* combo = qobject_cast<QComboBox*>(&editor);
    if (!combo || !combo->view() || combo->currentIndex() < 0) return;
    combo->view()->scrollTo(combo->model()->index(combo->currentIndex(), 0), QAbstractItemView::PositionAtTop);
}

// --- Process-wide objects -----------------------------------------------------------

TKYSComboValidateFundCode& KysFundCodeValidator()
{
    // Created on first use and kept to the end of the program, as are the other objects below, so
    // the plain pointers that combos hold to them stay valid.
    static TKYSComboValidateFundCode object;
    return object;
}

TKYSComboConfigureFundCode& KysFundCodeConfigure()
{
    static TKYSComboConfigureFundCode object;
    return object;
}

TKYSComboValidateActivityCode& KysActivityCodeValidator()
{
    static TKYSComboValidateActivityCode object;
    return object;
}

TKYSComboConfigureActivityCode& KysActivityCodeConfigure()
{
    static TKYSComboConfigureActivityCode object;
    return object;
}

TKysComboListAccountCodes& KysAccountCodeList()
{
    static TKysComboListAccountCodes object;
    return object;
}

TKYSComboValidateAccountCode& KysAccountCodeValidator()
{
    static TKYSComboValidateAccountCode object;
    return object;
}

TKYSComboConfigureAccountCode& KysAccountCodeConfigure()
{
    // One object for all combos of this kind: types_ and RecordCount carry over from one set-up to
    // the next.
    static TKYSComboConfigureAccountCode object;
    return object;
}

TKYSComboConfigureLedgerAccount& KysLedgerAccountConfigure()
{
    static TKYSComboConfigureLedgerAccount object;
    return object;
}

TKysComboListLedgerAccounts& KysLedgerAccountList()
{
    static TKysComboListLedgerAccounts object;
    return object;
}

TKysComboValidateLedgerAccounts& KysLedgerAccountValidator()
{
    static TKysComboValidateLedgerAccounts object;
    return object;
}

TKysLedgerAccounts& KysLedgerAccounts()
{
    // One cache for the process, so several grid columns share one read of the chart.
    static TKysLedgerAccounts object;
    return object;
}

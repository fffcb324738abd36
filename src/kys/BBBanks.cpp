/*
 * Puts the bank-book rules on top of the storage's row classes for banks, bank accounts and
 * account funds. Placeholders in the rows are turned into empty text, and lookups try the working
 * collections before they query the database. Account checks hand their result back as messages or
 * as a question text, where empty means nothing to ask. The payroll and payables option rows
 * influence which funds an account shows and owns. StoreFundList relies on the code that
 * DataLoaded kept, and finders need RegisterBankClasses to have run, because they return null for
 * a row of another class.
 */
#include "BBBanks.h"

#include <QByteArray>
#include <QLocale>
#include <algorithm>
#include <climits>

#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Lookups.h"
#include "KYDao_StorageLookups.h"
#include "KYSAccountLabels.h"
#include "KysCodeUsage.h"
#include "KysShortQuery.h"
#include "QorDateTime.h"
#include "QorExceptions.h"
#include "QorStrUtils.h"
#include "QorText.h"

const ModelClass TBBBank::Class{"TBBBank", &MakeModel<TBBBank>};
const ModelClass TBBBankAccount::Class{"TBBBankAccount", &MakeModel<TBBBankAccount>};
const ModelClass TBbBankAccountFund::Class{"TBbBankAccountFund", &MakeModel<TBbBankAccountFund>};

namespace {

// Stored in place of an empty name or number. The setters write it and the matching getters turn
// it back into empty text, so both sides must use this same constant.
constexpr const char* kBBUnknown = "<Unknown>";
// Stored when the routing number is cleared; RoutingNumber() gives it back as empty.
constexpr const char* kBBNoRouting = "000000000";
// Passed as the page size, so that the "first page" holds the whole result.
constexpr int32_t kBBNoRowLimit = INT32_MAX;

KYDao::TStorage& bbStorage()
{
    return KYDao::SuiteStorage();
}

std::string bbText(std::string_view value)
{
    return kydao::textLiteral(value);
}

std::string bbKey(int64_t key)
{
    return kydao::integerLiteral(key);
}

// The fund rows of one bank account, in fund order.
std::vector<TCustomBbBankAccountFund*> bbFundRows(int64_t bankId, std::string_view code)
{
    // The rows are gathered before the caller acts on them, so StoreFundList can add and delete
    // rows without this reader still being open.
    std::vector<TCustomBbBankAccountFund*> rows;
    auto reader = bbStorage().EnumerateBbBankAccountFundsFirstPage(
        kBBNoRowLimit, " Bank_ID = " + bbKey(bankId) + " and Bank_Account_Code = " + bbText(code), "Fund_Code");
    while (reader->NextRow()) rows.push_back(reader->Current());
    return rows;
}

void bbAddFund(TBBFundList& list, std::string_view code)
{
    // A fund already listed keeps its place, and its description is not looked up again.
    if (!FundListHas(list, code))
        list.push_back({std::string(code), std::make_shared<TQorPKInfo>(FundDescription(code))});
}

// "%1 may not be blank.  Please enter a %2." with the caption, else the fixed text.
std::string bbBlankMessage(const std::string& caption, const std::string& fixed)
{
    // With the caption "Dept" the text reads "Dept may not be blank.  Please enter a dept.";
    // without one the caller's full sentence is used.
    if (caption.empty()) return fixed;
    return FormatWinMessage("%1 may not be blank.  Please enter a %2.", {caption, qor::LowerAscii(caption)});
}

std::string bbCaption(std::string TKYSAccountLabels::*caption)
{
    const TKYSAccountLabels* labels = KYSAccountLabels();
    // Without labels the result is empty, which makes bbBlankMessage fall back to its fixed text.
    return labels ? labels->*caption : std::string();
}

}  // namespace

bool FundListHas(const TBBFundList& list, std::string_view code)
{
    return std::any_of(list.begin(), list.end(), [&](const TBBFundEntry& e) { return e.Code == code; });
}

TCustomPrOption* PayrollOptionRow()
{
    // Reads the table only while nothing is loaded, then uses the first row. An empty table gives
    // null, which callers have to expect.
    TPrOptions* rows = &bbStorage().PrOptionsWorking();
    if (rows->Count() == 0) rows = &bbStorage().LoadAllPrOptions();
    return rows->Count() > 0 ? rows->ModelAt(0) : nullptr;
}

TCustomApOption* PayablesOptionRow()
{
    TApOptions* rows = &bbStorage().ApOptionsWorking();
    if (rows->Count() == 0) rows = &bbStorage().LoadAllApOptions();
    return rows->Count() > 0 ? rows->ModelAt(0) : nullptr;
}

// Blanks count as digits here and empty text passes: "12 34" and "" are both true, "1.5" is false.
bool IsDigitsOnly(std::string_view text)
{
    // A minus sign is no digit, so a negative number fails here too.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '0' && c <= '9'); });
}

std::string FundDescription(std::string_view fund)
{
    // A blank fund has no description, so no query is spent on it.
    if (qor::TrimmedView(fund).empty()) return {};
    const TCustomGlChtFund* row = bbStorage().GlChtFundsWorking().FindByKey(fund);
    if (!row) row = bbStorage().FindGlChtFund(fund);
    return row ? row->Description() : std::string();
}

void RegisterBankClasses(KYDao::TStorage& storage)
{
    storage.SetBbBanksClass(TBBBank::Class);
    storage.SetBbBankAccountsClass(TBBBankAccount::Class);
    storage.SetBbBankAccountFundsClass(TBbBankAccountFund::Class);
}

namespace {

// The stored rows that name an account of the bank: the one with the code,
// or any of them for an empty code.
std::vector<TKysCodeReference> bbAccountReferences(int64_t bankId, const std::string& code)
{
    const std::string bank = kydao::integerLiteral(bankId);
    const auto of = [&](const std::string& bankColumn, const std::string& codeColumn) {
        // For bank 3 and an empty code the condition is just "BANK_ID = 3", which matches rows
        // naming any account of that bank.
        std::string condition = bankColumn + " = " + bank;
        if (!code.empty()) condition += " and " + codeColumn + " = " + kydao::textLiteral(code);
        return condition;
    };
    const std::string account = of("BANK_ID", "BANK_ACCOUNT_CODE");
    // The first text of each entry is the wording for messages, the second the table to search.
    // PR_OPTIONS names two accounts in separate column pairs; the parentheses keep each bank
    // together with its own code on either side of the "or".
    return {
        {"receipts", "CR_RECEIPT_BANKS", account},
        {"deposits", "CR_DEPOSITS", account},
        {"summary codes", "CR_SUMMARY_CODES", account},
        {"bank reconciliations", "CR_BANK_RECONCILIATIONS", account},
        {"bank account entries", "BB_BANK_ACCOUNT_ENTRIES", account},
        {"vouchers", "AP_VOUCHERS", account},
        {"voucher templates", "AP_VOUCHER_TEMPLATES", account},
        {"the payroll settings", "PR_OPTIONS",
         "(" + of("PR_CHECKING_BANK_ID", "PR_CHECKING_BANK_ACCOUNT_CODE") + ") or (" +
             of("DD_BANK_ID", "DD_BANK_ACCOUNT_CODE") + ")"},
    };
}

}  // namespace

// Pass a real code: an empty one widens the search to all accounts of the bank.
void BbRefuseDeleteOfUsedBankAccount(int64_t bankId, std::string_view code)
{
    KysRefuseDeleteWhenUsed("bank account", bbAccountReferences(bankId, std::string(code)));
}

void BbRefuseDeleteOfUsedBank(int64_t bankId)
{
    // The empty code asks for users of any account of the bank. They are all collected first, so
    // that the message names every kind of use at once.
    const std::vector<std::string> users = KysCodeUsers(bbAccountReferences(bankId, ""));
    if (!users.empty())
        throw qor::Exception("This bank's accounts are used by " + KysJoinWords(users) +
                             ", so the bank may not be deleted.  Make its accounts inactive instead.");
}

// --- Banks -------------------------------------------------------------------------

TBBBank::TBBBank()
{
    ReleaseBankAccounts();
}

TBBBank::~TBBBank()
{
    // The account list may outlive the bank in the heap: its new items no
    // longer reach this bank.
    if (alive_) *alive_ = nullptr;
}

const TPropertyTable& TBBBank::PublishedProperties() const
{
    using Getter = std::string (TBBBank::*)() const;
    using Setter = void (TBBBank::*)(std::string_view);
    const auto text = [](const char* name, Getter get, Setter set) {
        return MakeProp<TBBBank>(
            name, TTypeKind::tkLString, "string",
            [get](const TBBBank& b) { return QVariant(QByteArray::fromStdString((b.*get)())); },
            [set](TBBBank& b, const QVariant& v) { (b.*set)(v.toByteArray().toStdString()); });
    };
    // Built once and shared by all banks. It publishes the translating accessors, so readers of
    // these four properties get empty text instead of the stored placeholders.
    static const TPropertyTable table = [&] {
        TPropertyTable t = TCustomBbBank::PublishedProperties();
        t.Add(text("RoutingNumber", &TBBBank::RoutingNumber, &TBBBank::SetRoutingNumber));
        t.Add(text("DirectDepName", &TBBBank::DirectDepName, &TBBBank::SetDirectDepName));
        t.Add(text("DirectDepNbr", &TBBBank::DirectDepNbr, &TBBBank::SetDirectDepNbr));
        t.Add(text("DirectDepCheckDigit", &TBBBank::DirectDepCheckDigit, &TBBBank::SetDirectDepCheckDigit));
        return t;
    }();
    return table;
}

std::string TBBBank::RoutingNumber() const
{
    // Short numbers are stored with blanks in front, so they are trimmed before the comparison and
    // for the caller.
    const std::string stored = qor::Trimmed(RoutingNbr());
    return stored == kBBNoRouting ? std::string() : stored;
}

void TBBBank::SetRoutingNumber(std::string_view value)
{
    if (value.empty()) {
        SetRoutingNbr(kBBNoRouting);
        return;
    }
    // A value of blanks only is not empty above; it is trimmed to nothing, stored as nine blanks
    // and read back as empty.
    std::string stored = qor::Trimmed(value);
    // Fills up to nine characters from the left: "1234567" is stored with two blanks in front.
    // Longer text is kept at its full length.
    if (stored.size() < 9) stored.insert(0, 9 - stored.size(), ' ');
    SetRoutingNbr(stored);
}

std::string TBBBank::DirectDepName() const
{
    return DirectDepositName() == kBBUnknown ? std::string() : DirectDepositName();
}

void TBBBank::SetDirectDepName(std::string_view value)
{
    SetDirectDepositName(qor::TrimmedView(value).empty() ? std::string_view(kBBUnknown) : value);
}

std::string TBBBank::DirectDepNbr() const
{
    return DirectDepositNbr() == kBBUnknown ? std::string() : DirectDepositNbr();
}

void TBBBank::SetDirectDepNbr(std::string_view value)
{
    // The stored values before and after are compared, not the argument, so setting the same
    // number again, or blank over the placeholder, leaves the check digit alone.
    const std::string old = DirectDepositNbr();
    SetDirectDepositNbr(qor::TrimmedView(value).empty() ? std::string_view(kBBUnknown) : value);
    const std::string stored = DirectDepositNbr();
    // A read-only model must not have its check digit written either.
    if (stored == old || IsModelReadOnly()) return;
    if (stored != kBBUnknown) {
        std::string number = stored;
        if (IsAllDigits(number)) {
            // ComputeCheckDigit accepts exactly 8 digits and throws for anything else. "12345" is
            // filled up to "00012345", and "123456789" is cut to its last eight, "23456789".
            if (number.size() < 8) number.insert(0, 8 - number.size(), '0');
            number = number.substr(number.size() - 8);
        }
        SetDirectDepositCheckDigit(TKysDdCheckDigit().ComputeCheckDigit(number));
    } else {
        SetDirectDepositCheckDigit("0");
    }
    // The check digit changed as a side effect of another property, so listeners have to be told
    // about it separately.
    if (OnPropertiesChanged) OnPropertiesChanged({"DirectDepCheckDigit"});
}

// "0" is the stored form of no check digit; SetDirectDepCheckDigit writes it for empty text.
std::string TBBBank::DirectDepCheckDigit() const
{
    return DirectDepositCheckDigit() == "0" ? std::string() : DirectDepositCheckDigit();
}

void TBBBank::SetDirectDepCheckDigit(std::string_view value)
{
    SetDirectDepositCheckDigit(value.empty() ? std::string_view("0") : value);
}

TBbBankAccounts& TBBBank::bbBankAccounts()
{
    // Fetched on the first call and kept, so the returned reference holds until
    // ReleaseBankAccounts drops the list.
    if (!accounts_) {
        accounts_ = bbStorage().FetchBbBankAccountsByBankId(BankId());
        // A shared cell with a pointer back to this bank. The list's callback holds its own share,
        // so it can still look into the cell after the bank is gone and finds null there.
        // Capturing this directly would leave it with a dangling pointer.
        alive_ = std::make_shared<TBBBank*>(this);
        accounts_->OnNewItem = [alive = alive_](TCustomModels&, TCustomModel* item) {
            if (*alive) (*alive)->SetBankIdOfChild(item);
        };
        accounts_->SetSyncCache(true);
    }
    return *accounts_;
}

// The key is read when the item is added, not when the list was fetched, so a bank key assigned in
// between is used. Items that are not bank accounts are left alone.
void TBBBank::SetBankIdOfChild(TCustomModel* item)
{
    if (auto* account = dynamic_cast<TCustomBbBankAccount*>(item)) account->SetBankId(BankId());
}

void TBBBank::ReleaseBankAccounts()
{
    // The list is handed back only while the storage still has its collections open; after that
    // just the pointer is dropped.
    if (accounts_ && bbStorage().CollectionsOpen()) bbStorage().ReleaseHeapObject(accounts_);
    accounts_ = nullptr;
    // The cell is emptied before this share is given up, because the old list's callback may live
    // on with its own share. The next bbBankAccounts() makes a new cell.
    if (alive_) *alive_ = nullptr;
    alive_.reset();
}

TLedgerFlavor TBBBank::Ledgerflavor() const
{
    TGlChtOptions* rows = &bbStorage().GlChtOptionsWorking();
    if (rows->Count() == 0) rows = &bbStorage().LoadAllGlChtOptions();
    // A missing option row is treated like an unknown flavor code: both mean lfLocalUnit.
    if (rows->Count() == 0) return TLedgerFlavor::lfLocalUnit;
    const std::string& flavor = rows->ModelAt(0)->LedgerFlavor();
    if (flavor == "SL") return TLedgerFlavor::lfSchool;
    if (flavor == "PS") return TLedgerFlavor::lfPrivateSector;
    return TLedgerFlavor::lfLocalUnit;
}

TBBBank* TBBBank::FindByKey(int64_t bankId)
{
    TCustomBbBank* row = bbStorage().BbBanksWorking().FindByKey(bankId);
    if (!row) row = static_cast<TCustomBbBank*>(kydao::FindRow(bbStorage().EnumerateBbBanksByKey(bankId)));
    // The cast gives null both for a bank that was not found and for a row made as another class.
    return dynamic_cast<TBBBank*>(row);
}

TBBBank* TBBBank::FindByName(std::string_view name)
{
    // Both sides are compared in upper case, so "First Bank" finds "FIRST BANK". Loaded banks win
    // over the table, and the first match is taken.
    const std::string upper = qor::UpperAscii(std::string(name));
    TBbBanks& loaded = bbStorage().BbBanksWorking();
    for (int i = 0; i < loaded.Count(); ++i)
        if (qor::UpperAscii(loaded.ModelAt(i)->Name()) == upper) return dynamic_cast<TBBBank*>(loaded.ModelAt(i));
    return dynamic_cast<TBBBank*>(
        kydao::FindRow(bbStorage().EnumerateBbBanksBySql("from bb_banks where Upper(Name) = " + bbText(upper))));
}

// --- Bank accounts -------------------------------------------------------------------

void TBBBankAccount::DataLoaded()
{
    TCustomBbBankAccount::DataLoaded();
    // Keeps the code as it was read. Once the user changes it, this is the only way for
    // StoreFundList to find the fund rows stored under the former code.
    loadedCode_ = BankAccountCode();
}

std::string TBBBankAccount::Account() const
{
    return LedgerAccountText(FundCode(), ActivityCode(), AccountCode(), SubaccountCode());
}

void TBBBankAccount::SetAccount(std::string_view value)
{
    // All four codes are overwritten, also those for which the split yields empty text.
    std::string fund, activity, account, subaccount;
    SplitLedgerAccountText(value, fund, activity, account, subaccount);
    SetFundCode(fund);
    SetActivityCode(activity);
    SetAccountCode(account);
    SetSubaccountCode(subaccount);
}

std::string TBBBankAccount::BankAccountNumber() const
{
    return BankAccountNbr() == kBBUnknown ? std::string() : BankAccountNbr();
}

void TBBBankAccount::SetBankAccountNumber(std::string_view value)
{
    SetBankAccountNbr(value.empty() ? std::string_view(kBBUnknown) : value);
}

TBBBank* TBBBankAccount::Bank() const
{
    return TBBBank::FindByKey(BankId());
}

std::string TBBBankAccount::LastReconcileDateStr() const
{
    // Follows the default locale's short format, so the text is for display and not for parsing or
    // storing.
    return QLocale().toString(qor::DateTime(LastReconcileDate()).toQDate(), QLocale::ShortFormat).toStdString();
}

bool TBBBankAccount::ApUsesCommonCash()
{
    const TCustomApOption* options = PayablesOptionRow();
    return options && options->UseCommonCash() == "y";
}

bool TBBBankAccount::DisplayBankAccountFund() const
{
    // The fund is hidden only with common cash and an agency flag of exactly "n"; any other flag,
    // even an empty one, shows it.
    return !ApUsesCommonCash() || AgencyFund() != "n";
}

bool TBBBankAccount::EnableCashAccountFunds() const
{
    const TCustomPrOption* payroll = PayrollOptionRow();
    const bool payrollAccount = payroll && BankAccountCode() == payroll->PrCheckingBankAccountCode();
    // The fund list is for accounts whose own fund is hidden, except the payroll checking account.
    return !payrollAccount && !DisplayBankAccountFund();
}

int32_t TBBBankAccount::ApVoucherCount() const
{
    // Matches the code alone, so vouchers count whatever their bank.
    return KysCount("Select Count(*) from ap_vouchers where bank_account_code = " + bbText(BankAccountCode()));
}

// With 1001 as the next number this returns 1001 and leaves 1002 in the object. Nothing is saved
// here; that is up to the caller.
int32_t TBBBankAccount::TakeNextCheckNumber()
{
    const int32_t number = NextCheckNbr();
    SetNextCheckNbr(number + 1);
    return number;
}

// E-checks count on their own, apart from the paper check numbers.
int32_t TBBBankAccount::TakeNextECheckNumber()
{
    const int32_t number = NextEcheckNumber();
    SetNextEcheckNumber(number + 1);
    return number;
}

std::string TBBBankAccount::LowestFundForCashAccount() const
{
    const TKysFirstField lowest = KysReadFirstField(
        "Select min(Fund_Code) from gl_cht_subaccounts where activity_code = " + bbText(ActivityCode()) +
        " and account_code = " + bbText(AccountCode()) + " and subaccount_code = " + bbText(SubaccountCode()));
    // min() over no rows is null and arrives as blank text. The lowest fund of the whole chart
    // then serves instead.
    if (!qor::TrimmedView(lowest.Text).empty()) return lowest.Text;
    return KysReadFirstField("Select min(Fund_Code) from gl_cht_subaccounts ").Text;
}

bool TBBBankAccount::PayrollAllowsAgencyFund(std::string_view code)
{
    const TCustomPrOption* payroll = PayrollOptionRow();
    // False needs all three: a payroll row, its shared flag at "n" and the code of the payroll
    // checking account. Without a payroll row every code is allowed.
    return !(payroll && payroll->SharedCheckingAcctsYn() == "n" && code == payroll->PrCheckingBankAccountCode());
}

std::string TBBBankAccount::PayrollFundOfAccount(std::string_view code)
{
    if (PayrollAllowsAgencyFund(code)) return {};
    // No null check is needed: PayrollAllowsAgencyFund returned false, which it does only when the
    // payroll row exists.
    return PayrollOptionRow()->PrFundCode();
}

// Replaces the list, while FillFundList adds to what is there. The single entry is made even for a
// blank fund.
void TBBBankAccount::FillOwnFund(TBBFundList& list) const
{
    list.clear();
    list.push_back({FundCode(), std::make_shared<TQorPKInfo>(FundDescription(FundCode()))});
}

void TBBBankAccount::FillFundList(TBBFundList& list, bool includeOwnFund) const
{
    for (const TCustomBbBankAccountFund* row : bbFundRows(BankId(), BankAccountCode()))
        bbAddFund(list, row->FundCode());
    // The account's own fund joins the list only for the payroll checking account that does not
    // share, and only when it is not an agency account. It goes last unless a fund row already
    // named it.
    if (includeOwnFund && !IsAgencyFund() && !PayrollAllowsAgencyFund(BankAccountCode())) bbAddFund(list, FundCode());
}

bool TBBBankAccount::HasCashAccountFunds() const
{
    TBBFundList list;
    FillFundList(list, true);
    return !list.empty();
}

std::string TBBBankAccount::CashAccountFundsText() const
{
    TBBFundList list;
    FillFundList(list, true);
    std::string text;
    for (const TBBFundEntry& e : list) {
        if (!text.empty()) text += ",";
        text += e.Code;
    }
    return text;
}

void TBBBankAccount::StoreFundList(const std::vector<std::string>& codes)
{
    KYDao::TStorage& storage = bbStorage();
    // The existing rows are still filed under the code the account had when it was loaded, so they
    // are searched by that one. New rows below get the current code.
    const std::string oldCode = loadedCode_ != BankAccountCode() ? loadedCode_ : BankAccountCode();
    std::vector<std::string> stored;
    for (const TCustomBbBankAccountFund* row : bbFundRows(BankId(), oldCode)) stored.push_back(row->FundCode());
    for (const std::string& code : codes) {
        // Codes found are struck off, so what is left in stored at the end is no longer wanted.
        // With an unchanged account code, stored 01,02 and wanted 02,03: 02 is struck off, 03 is
        // added, and 01 remains to be deleted.
        auto found = std::find(stored.begin(), stored.end(), code);
        if (found != stored.end()) {
            stored.erase(found);
            continue;
        }
        // Catches a fund named twice in codes: the second time it is no longer in stored, but its
        // row is found here, even if it was only just added.
        if (TBbBankAccountFund::FindByKeyAndFund(BankId(), BankAccountCode(), code)) continue;
        TCustomBbBankAccountFund* row = storage.BbBankAccountFundsWorking().AddModel();
        // The working collection finds and deletes fund rows by this key, so a new row gets one
        // from the generator.
        row->SetBankAccountFundId(storage.NextGeneratorValue("bb_bank_account_fund_ids", 1));
        row->SetBankId(BankId());
        row->SetBankAccountCode(BankAccountCode());
        row->SetFundCode(code);
    }
    for (const std::string& code : stored)
        if (TBbBankAccountFund* row = TBbBankAccountFund::FindByKeyAndFund(BankId(), oldCode, code))
            storage.BbBankAccountFundsWorking().DeleteByKey(row->BankAccountFundId());
}

bool TBBBankAccount::CheckCanBeInactive(qor::StringList& messages) const
{
    // No check returns early, so the user sees every obstacle at once. Messages are added without
    // clearing the list, because CheckRules calls this with its own messages already in it.
    bool canBe = true;
    if (const TCustomPrOption* payroll = PayrollOptionRow();
        payroll && BankAccountCode() == payroll->PrCheckingBankAccountCode()) {
        messages.add("This bank account code is setup to be the payroll bank and cannot be marked as inactive.");
        canBe = false;
    }
    if (const TCustomApOption* payables = PayablesOptionRow();
        payables && BankAccountCode() == payables->DefaultBankAccountCode()) {
        messages.add("This bank account code is setup to be the default bank for AP and cannot be marked as inactive.");
        canBe = false;
    }
    const std::string ofAccount =
        " where Bank_ID = " + bbKey(BankId()) + " and Bank_Account_code = " + bbText(BankAccountCode());
    // An existence test: one voucher is enough, and a null first field means there was none. Only
    // vouchers with status "open" stand in the way.
    if (!KysReadFirstField("select first 1 voucher_id from ap_vouchers" + ofAccount + " and status = " + bbText("open"))
             .IsNull) {
        messages.add("You have open vouchers using this bank account code and so it may not be marked as inactive.");
        canBe = false;
    }
    // Same test for summary codes; inactive ones do not count.
    if (!KysReadFirstField("select first 1 cr_summary_id from cr_summary_codes" + ofAccount +
                           " and active_yn = " + bbText("y"))
             .IsNull) {
        messages.add(
            "This Bank Acct Code is used in an active Summary Code.  Set the Summary Code to use a different Bank Acct "
            "Code before you set this bank acct code to inactive.");
        canBe = false;
    }
    return canBe;
}

bool TBBBankAccount::CheckRules(qor::StringList& messages) const
{
    // The outcome is in messages, not in the return value, which is true either way. An empty list
    // means that the rules hold.
    messages.clear();
    if (qor::TrimmedView(BankAccountCode()).empty())
        messages.add("Bank account code may not be blank.  Please enter a code.");
    // The fund is demanded only where it is displayed; under common cash a non-agency account may
    // leave it blank.
    if (DisplayBankAccountFund() && qor::TrimmedView(FundCode()).empty())
        messages.add(bbBlankMessage(bbCaption(&TKYSAccountLabels::ShortFundCaption),
                                    "Fund may not be blank.  Please enter a fund."));
    if (qor::TrimmedView(ActivityCode()).empty())
        messages.add(bbBlankMessage(bbCaption(&TKYSAccountLabels::ShortDepartmentCaption),
                                    "Department may not be blank.  Please enter a department."));
    if (qor::TrimmedView(AccountCode()).empty())
        messages.add(bbBlankMessage(bbCaption(&TKYSAccountLabels::ShortAccountCaption),
                                    "Account may not be blank.  Please enter an account."));
    if (qor::TrimmedView(SubaccountCode()).empty())
        messages.add(bbBlankMessage(bbCaption(&TKYSAccountLabels::ShortSubAccountCaption),
                                    "Sub-Account may not be blank.  Please enter a sub-account."));
    if (!ActiveYnBool()) CheckCanBeInactive(messages);
    return true;
}

TBBBankAccount* TBBBankAccount::FindByKey(int64_t bankId, std::string_view code)
{
    TCustomBbBankAccount* row = bbStorage().BbBankAccountsWorking().FindByKey(bankId, code);
    if (!row) row = bbStorage().FindBbBankAccount(bankId, code);
    return dynamic_cast<TBBBankAccount*>(row);
}

TBBBankAccount* TBBBankAccount::LookUpCode(std::string_view code)
{
    // Searches by code without a bank. If several banks use the code, the first loaded match is
    // returned.
    TBbBankAccounts& loaded = bbStorage().BbBankAccountsWorking();
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.ModelAt(i)->BankAccountCode() == code) return dynamic_cast<TBBBankAccount*>(loaded.ModelAt(i));
    return dynamic_cast<TBBBankAccount*>(kydao::FindRow(
        bbStorage().EnumerateBbBankAccountsBySql("from bb_bank_accounts where Bank_Account_Code = " + bbText(code))));
}

void TBBBankAccount::LoadOtherCashAccounts(std::string_view code, CashAccountTable& table)
{
    table.clear();
    // All accounts are read and the reader is closed first, since finding their funds below runs
    // further queries.
    std::vector<TCustomBbBankAccount*> accounts;
    auto reader =
        bbStorage().EnumerateBbBankAccountsBySql("from bb_bank_accounts where Bank_Account_Code <> " + bbText(code));
    while (reader->NextRow()) accounts.push_back(reader->Current());
    reader.reset();
    for (TCustomBbBankAccount* a : accounts) {
        // An agency account has just its own fund and so gives one row.
        if (a->AgencyFund() == "y") {
            table.push_back(
                {a->FundCode(), a->ActivityCode(), a->AccountCode(), a->SubaccountCode(), a->BankAccountCode()});
            continue;
        }
        // Other accounts give one row for each fund: two funds make two rows with the same
        // activity, account and subaccount. An account without fund rows adds nothing to the
        // table.
        TBBFundList funds;
        if (auto* account = dynamic_cast<TBBBankAccount*>(a)) {
            account->FillFundList(funds, false);
        } else {
            // A row of another class has no FillFundList, so its fund rows are read directly, with
            // the same result.
            for (const TCustomBbBankAccountFund* row : bbFundRows(a->BankId(), a->BankAccountCode()))
                bbAddFund(funds, row->FundCode());
        }
        for (const TBBFundEntry& fund : funds)
            table.push_back(
                {fund.Code, a->ActivityCode(), a->AccountCode(), a->SubaccountCode(), a->BankAccountCode()});
    }
}

void TBBBankAccount::FindSharedCashAccounts(std::string_view fund, std::string_view activity, std::string_view account,
                                            std::string_view subaccount, bool isAgency, std::string& question,
                                            const CashAccountTable& table, const std::vector<std::string>& fundList)
{
    question.clear();
    // With all three codes blank there is no ledger account to compare yet.
    if (qor::TrimmedView(std::string(activity) + std::string(account) + std::string(subaccount)).empty()) return;
    std::string codes;
    auto add = [&](const CashAccountRow& row) {
        if (!codes.empty()) codes += ",";
        codes += row.BankAccountCode;
    };
    for (const CashAccountRow& row : table) {
        if (row.ActivityCode != activity || row.AccountCode != account || row.SubAccountCode != subaccount) continue;
        // An agency account is compared by its single fund, others by each fund of the list. The
        // table must come from LoadOtherCashAccounts with this account's code, or the account
        // would match itself.
        if (isAgency) {
            if (row.FundCode == fund) add(row);
        } else {
            for (const std::string& code : fundList)
                if (code == row.FundCode) add(row);
        }
    }
    if (!codes.empty())
        question = FormatWinMessage(
            "Only one bank account should be associated with a GL cash account. This bank account shares the same "
            "account information with bank account code %1.  Neither account will be able to reconcile with General "
            "Ledger.  Do you wish to save this bank account anyway?",
            {codes});
}

void TBBBankAccount::WarnFundChange(std::string_view fund, bool isAgency, std::string& question,
                                    const std::vector<std::string>& fundList) const
{
    question.clear();
    // An agency account whose fund is still blank is not complete enough to judge.
    if (fund.empty() && isAgency) return;
    // The warning is about summary codes, so there is nothing to ask when none uses this account
    // code.
    if (!KysReadFirstField("select first 1 cr_summary_id from cr_summary_codes where Bank_Account_Code = " +
                           bbText(BankAccountCode()))
             .Found)
        return;
    TBBFundList own;
    FillFundList(own, true);
    // Only funds that disappear matter. With own funds 01,02 the new list 01,03 lacks 02 and leads
    // to the question; 01,02,03 does not.
    const bool missing = std::any_of(own.begin(), own.end(), [&](const TBBFundEntry& e) {
        return std::find(fundList.begin(), fundList.end(), e.Code) == fundList.end();
    });
    if (missing || isAgency != IsAgencyFund() || (!fund.empty() && fund != FundCode()))
        question =
            "Please ensure that all Summary Codes for this Bank Acct Code are using funds for this Bank Acct Code. If "
            "a "
            "Summary Code is configured for a different fund, a journal entry into the wrong account in GL will be "
            "created.  Do you wish to continue?";
}

namespace {

// A blank or unchanged value clears the question and asks nothing. Unlike WarnFundChange this does
// not check whether a summary code uses the account.
void bbWarnChange(std::string_view value, const std::string& current, const char* what, std::string& question)
{
    question.clear();
    if (value.empty() || value == current) return;
    question = std::string("Please ensure that all Summary Codes for this Bank Acct Code are using the ") + what +
               " for this Bank Acct Code. If a Summary Code is configured for a different " + what +
               ", a journal entry into the wrong account in GL will be created.  Do you wish to continue?";
}

}  // namespace

void TBBBankAccount::WarnActivityChange(std::string_view activity, std::string& question) const
{
    bbWarnChange(activity, ActivityCode(), "department", question);
}

void TBBBankAccount::WarnAccountChange(std::string_view account, std::string& question) const
{
    bbWarnChange(account, AccountCode(), "account", question);
}

void TBBBankAccount::WarnSubaccountChange(std::string_view subaccount, std::string& question) const
{
    bbWarnChange(subaccount, SubaccountCode(), "subaccount", question);
}

// --- Funds of a bank account ---------------------------------------------------------------

std::string TBbBankAccountFund::FundDesc() const
{
    return FundDescription(FundCode());
}

TBbBankAccountFund* TBbBankAccountFund::FindByKeyAndFund(int64_t bankId, std::string_view code, std::string_view fund)
{
    // Fund rows are keyed by their own number, so bank, code and fund are compared one by one.
    // Looking here first also finds rows that StoreFundList added and that are not saved yet.
    TBbBankAccountFunds& loaded = bbStorage().BbBankAccountFundsWorking();
    for (int i = 0; i < loaded.Count(); ++i) {
        TCustomBbBankAccountFund* row = loaded.ModelAt(i);
        if (row->BankId() == bankId && row->BankAccountCode() == code && row->FundCode() == fund)
            return dynamic_cast<TBbBankAccountFund*>(row);
    }
    auto reader = bbStorage().EnumerateBbBankAccountFundsFirstPage(
        kBBNoRowLimit,
        " Bank_ID = " + bbKey(bankId) + " and Bank_Account_Code = " + bbText(code) + " and Fund_Code = " + bbText(fund),
        "");
    return dynamic_cast<TBbBankAccountFund*>(kydao::FindRow(std::move(reader)));
}

// --- Check digit --------------------------------------------------------------------------

std::string TKysDdCheckDigit::ComputeCheckDigit(std::string_view number) const
{
    if (number.size() != 8)
        throw qor::Exception(FormatWinMessage(
            "Bank identification number must be 8 characteres.  Value passed was \"%1\"", {std::string(number)}));
    // Each digit is multiplied by the weight of its position and the products are added up, so
    // leading zeros and the exact length matter.
    int sum = 0;
    for (size_t i = 0; i < 8; ++i) sum += DigitValue(number.substr(i, 1)) * weights_[i];
    // The digit that fills the sum up to the next multiple of ten: 47 gives "3". A sum of 50 gives
    // "0", where the subtraction alone would make it 10.
    return sum % 10 == 0 ? "0" : std::to_string(10 - sum % 10);
}

int TKysDdCheckDigit::DigitValue(std::string_view text)
{
    std::string kept;
    // Dollar signs, commas and white space are dropped wherever they stand, before any digit is
    // read.
    for (char c : text)
        if (c != '$' && c != ',' && c != ' ' && c != '\t' && c != '\n' && c != '\r') kept += c;
    std::string digits;
    for (char c : kept) {
        // Reading ends at the first other character: "$1,234.56" gives 1234, while "-5" leaves no
        // digits and throws below.
        if (c < '0' || c > '9') break;
        digits += c;
    }
    // Nine digits are at most 999999999, which fits a 32-bit int, so std::stoi cannot overflow.
    if (digits.empty() || digits.size() > 9) throw qor::EConvertError("'" + digits + "' is not a valid integer value");
    return std::stoi(digits);
}

/*
 * Computes the totals of a bank reconciliation from its deposit and withdrawal lines and publishes
 * them as properties beside the stored columns. The lines are loaded from the storage on first use
 * and kept, and the totals are summed anew from them at each call, so a changed selection shows at
 * once. The ledger side is separate: LoadGLBalances has to run, or the balance be set, before the
 * uncleared balance means anything. Registering puts these classes into the storage's class slots
 * in place of the default ones.
 */
#include "CRBankReconciliationBusinessRules.h"

#include <climits>

#include "BBBankAccountEntries.h"
#include "CROptionBusinessRules.h"
#include "CRPublishedProps.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Procedures.h"
#include "KysRounding.h"
#include "QorStrUtils.h"

// Each descriptor pairs a class name with the function that makes an instance;
// RegisterCrBankRecClasses hands them to the storage.
const ModelClass TCRBankReconciliation::Class{"TCRBankReconciliation", &MakeModel<TCRBankReconciliation>};
const ModelClass TCRBankRecDeposit::Class{"TCRBankRecDeposit", &MakeModel<TCRBankRecDeposit>};
const ModelClass TCRBankRecWithdrawal::Class{"TCRBankRecWithdrawal", &MakeModel<TCRBankRecWithdrawal>};
const ModelClass TCrBankRecGlsummary::Class{"TCrBankRecGlsummary", &MakeModel<TCrBankRecGlsummary>};

namespace {

// Passed as the row limit of a first-page fetch, so that the one page holds all the lines.
constexpr int32_t kBankRecAllLines = INT32_MAX;

// Only a count of exactly 1 takes the singular text; 0 gives "0 Deposits (plus):". The count
// replaces %1.
std::string BankRecCountCaption(int count, const char* plural, const char* singular)
{
    return FormatWinMessage(count == 1 ? singular : plural, {std::to_string(count)});
}

// Publishes a money getter without a setter. The value leaves as a double, so exact comparisons
// belong on the getters and not on the property.
template <class R>
TPropInfo BankRecMoneyProp(std::string name, qor::Money (R::*get)() const)
{
    return MakeProp<R>(std::move(name), TTypeKind::tkFloat, "Currency",
                       [get](const R& r) { return QVariant((r.*get)().toDouble()); });
}

template <class R>
TPropInfo BankRecIntProp(std::string name, int (R::*get)() const)
{
    return MakeProp<R>(std::move(name), TTypeKind::tkInteger, "Integer",
                       [get](const R& r) { return QVariant((r.*get)()); });
}

}  // namespace

// Exactly one character is accepted: "yes", "y " and an empty flag all count as no.
bool CrBankRecYes(std::string_view flag)
{
    return flag.size() == 1 && (flag[0] == 'y' || flag[0] == 'Y');
}

// ---------------------------------------------------------------------------
// The reconciliation

TCRBankReconciliation::TCRBankReconciliation()
{
    ReleaseOwnedLists();
}

// The line lists live on the storage's heap and are not given back here, so they may outlive this
// object. Clearing the shared pointer makes their new-line handlers do nothing from then on.
TCRBankReconciliation::~TCRBankReconciliation()
{
    if (alive_) *alive_ = nullptr;
}

// Only a found account is cached; after a null the next call searches again. A cached account is
// not checked against a changed bank or account code, so ForgetBankAccount or ReleaseOwnedLists is
// needed after such a change.
TCustomBbBankAccount* TCRBankReconciliation::bbBankAccount() const
{
    if (!bankAccount_) bankAccount_ = KYDao::SuiteStorage().FindBbBankAccount(BankId(), BankAccountCode());
    return bankAccount_;
}

// The key is written into the query at the first call. If the key changes later, the kept list
// still holds the lines of the old one until ReleaseOwnedLists.
TCrBankRecDeposits& TCRBankReconciliation::CrBankRecDeposits() const
{
    if (!deposits_) {
        // The method is const, but the handler needs a modifiable model and alive_ is not mutable.
        auto* self = const_cast<TCRBankReconciliation*>(this);
        deposits_ = KYDao::SuiteStorage().FetchCrBankRecDepositsFirstPage(
            kBankRecAllLines, "CR_BANK_RECONCILIATION_ID = " + kydao::integerLiteral(CrBankReconciliationId()),
            "Deposit_Date");
        if (!self->alive_) self->alive_ = std::make_shared<TCRBankReconciliation*>(self);
        // The handler holds its own copy of the shared pointer instead of capturing this, so it
        // can still ask whether the model exists after the model is gone. Both line lists share
        // the same pointer.
        deposits_->OnNewItem = [alive = alive_](TCustomModels&, TCustomModel* item) {
            if (*alive) (*alive)->SetParentKeyOfNewLine(item);
        };
        deposits_->SetSyncCache(true);
    }
    return *deposits_;
}

TCrBankRecWithdrawals& TCRBankReconciliation::CRBankRecWithdrawals() const
{
    if (!withdrawals_) {
        auto* self = const_cast<TCRBankReconciliation*>(this);
        // Bank-book checks first, then the withdrawal-type deposits.
        withdrawals_ = KYDao::SuiteStorage().FetchCrBankRecWithdrawalsBySql(
            ", case when CR_BANK_REC_WITHDRAWALS.cr_deposit_id is null then 1 else 2 end sort_order from "
            "CR_BANK_REC_WITHDRAWALS where CR_BANK_RECONCILIATION_ID = " +
            kydao::integerLiteral(CrBankReconciliationId()) + " order by sort_order, check_num, withdrawal_date");
        if (!self->alive_) self->alive_ = std::make_shared<TCRBankReconciliation*>(self);
        withdrawals_->OnNewItem = [alive = alive_](TCustomModels&, TCustomModel* item) {
            if (*alive) (*alive)->SetParentKeyOfNewLine(item);
        };
        withdrawals_->SetSyncCache(true);
    }
    return *withdrawals_;
}

// The key is read when the line is added, not when the list was loaded. An item that is neither a
// deposit nor a withdrawal line, or is null, is left alone.
void TCRBankReconciliation::SetParentKeyOfNewLine(TCustomModel* item)
{
    if (auto* deposit = dynamic_cast<TCustomCrBankRecDeposit*>(item))
        deposit->SetCrBankReconciliationId(CrBankReconciliationId());
    else if (auto* withdrawal = dynamic_cast<TCustomCrBankRecWithdrawal*>(item))
        withdrawal->SetCrBankReconciliationId(CrBankReconciliationId());
}

void TCRBankReconciliation::ReleaseOwnedLists()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (storage.CollectionsOpen()) {
        // The heap may have been emptied already (an apply); then there is nothing to give back.
        if (deposits_) storage.ReleaseHeapObject(deposits_);
        if (withdrawals_) storage.ReleaseHeapObject(withdrawals_);
    }
    deposits_ = nullptr;
    withdrawals_ = nullptr;
    bankAccount_ = nullptr;
    // Handlers of the old lists keep their copy of the pointer, so it has to be cleared before
    // this reference is dropped. The next load makes a new one, and the old handlers stay silent
    // even though the model lives on.
    if (alive_) *alive_ = nullptr;
    alive_.reset();
}

bool TCRBankReconciliation::IgnoreSubAccountsYnBool() const
{
    return CrBankRecYes(IgnoreSubAccountsYn());
}

void TCRBankReconciliation::SetIgnoreSubAccountsYnBool(bool value)
{
    SetIgnoreSubAccountsYn(value ? "y" : "n");
}

TCrBankRecStatus TCRBankReconciliation::BankrecStatusEnum() const
{
    return TCrConvertEnum::BankRecStatusFromCode(BankRecStatus());
}

void TCRBankReconciliation::SetBankrecStatusEnum(TCrBankRecStatus value)
{
    SetBankRecStatus(TCrConvertEnum::BankRecStatusCode(value));
}

// Splits all lines into two sums in one pass; a line whose flag is not "y" or "Y" is unselected,
// so every line counts exactly once. The first call may read the lines from the database.
TCRBankReconciliation::Sums TCRBankReconciliation::DepositSums() const
{
    Sums sums;
    const TCrBankRecDeposits& lines = CrBankRecDeposits();
    for (int i = 0, n = lines.Count(); i < n; ++i) {
        const TCustomCrBankRecDeposit* line = lines.ModelAt(i);
        if (CrBankRecYes(line->SelectedYn())) {
            sums.selected += line->DepositAmt();
            ++sums.selectedCount;
        } else {
            sums.unselected += line->DepositAmt();
            ++sums.unselectedCount;
        }
    }
    return sums;
}

TCRBankReconciliation::Sums TCRBankReconciliation::WithdrawalSums() const
{
    Sums sums;
    const TCrBankRecWithdrawals& lines = CRBankRecWithdrawals();
    for (int i = 0, n = lines.Count(); i < n; ++i) {
        const TCustomCrBankRecWithdrawal* line = lines.ModelAt(i);
        if (CrBankRecYes(line->SelectedYn())) {
            sums.selected += line->Amount();
            ++sums.selectedCount;
        } else {
            sums.unselected += line->Amount();
            ++sums.unselectedCount;
        }
    }
    return sums;
}

// The total is set to zero first, so a failing query leaves 0 and not the sum of an earlier
// statement date or account. Without a current option record the accounts count as not shared. A
// null result gives a total of 0 and is passed on to the caller, who must expect it.
TCrBankrecGlaccountBalResultSet* TCRBankReconciliation::LoadGLBalances()
{
    SetGLBalanceAsOf(qor::Money());
    const TCROption* option = CurrentCrOption();
    const bool shared = option && option->SharedCheckingAcctsBool();
    TCrBankrecGlaccountBalResultSet* rows = KYDao::SuiteStorage().SelectCrBankrecGlaccountBal(
        shared ? "y" : "n", BankAccountCode(), qor::DateTime(StatementDate()), IgnoreSubAccountsYn());
    qor::Money total;
    for (int i = 0, n = rows ? rows->Count() : 0; i < n; ++i) total += rows->Items(i)->Amount;
    SetGLBalanceAsOf(total);
    return rows;
}

qor::Money TCRBankReconciliation::TotalDepositAmt() const
{
    return TKysRounding::RoundMoneyToCents(DepositSums().selected);
}

int TCRBankReconciliation::TotalDepositCount() const
{
    return DepositSums().selectedCount;
}

qor::Money TCRBankReconciliation::TotalWithdrawalAmt() const
{
    return WithdrawalSums().selected;
}

int TCRBankReconciliation::TotalWithdrawalCount() const
{
    return WithdrawalSums().selectedCount;
}

// With a starting balance of 1,000.00, selected deposits of 250.00 and selected withdrawals of
// 400.00 the cleared balance is 850.00.
qor::Money TCRBankReconciliation::ClearedBalance() const
{
    return StartingBalance() + TotalDepositAmt() - TotalWithdrawalAmt();
}

// Statement minus cleared: an ending balance of 900.00 against 850.00 cleared gives 50.00, and a
// negative result means that more was cleared than the statement shows. IsBalanced needs exactly
// zero, so even a fraction of a cent in the withdrawals counts.
qor::Money TCRBankReconciliation::Difference() const
{
    return EndingBalance() - ClearedBalance();
}

qor::Money TCRBankReconciliation::TotalUnclearedDepositAmt() const
{
    return DepositSums().unselected;
}

int TCRBankReconciliation::TotalUnclearedDepositCount() const
{
    return DepositSums().unselectedCount;
}

qor::Money TCRBankReconciliation::TotalUnclearedWithdrawalAmt() const
{
    return WithdrawalSums().unselected;
}

int TCRBankReconciliation::TotalUnclearedWithdrawalCount() const
{
    return WithdrawalSums().unselectedCount;
}

qor::Money TCRBankReconciliation::UnclearedBalance() const
{
    return GLBalanceAsOf() - TotalUnclearedDepositAmt() + TotalUnclearedWithdrawalAmt();
}

// The statement balance is subtracted here, whereas Difference starts from it, so the two signs
// run opposite ways.
qor::Money TCRBankReconciliation::OutstandingDifference() const
{
    return UnclearedBalance() - EndingBalance();
}

std::string TCRBankReconciliation::TotalDepositCountCaption() const
{
    return BankRecCountCaption(TotalDepositCount(), "%1 Deposits (plus):", "%1 Deposit (plus):");
}

std::string TCRBankReconciliation::TotalWithdrawalCountCaption() const
{
    return BankRecCountCaption(TotalWithdrawalCount(),
                               "%1 Checks/Withdrawals (minus):", "%1 Check/Withdrawal (minus):");
}

std::string TCRBankReconciliation::TotalUnclearedDepositCountCaption() const
{
    return BankRecCountCaption(TotalUnclearedDepositCount(),
                               "%1 Outstanding Deposits (minus):", "%1 Outstanding Deposit (minus):");
}

std::string TCRBankReconciliation::TotalUnclearedWithdrawalCountCaption() const
{
    return BankRecCountCaption(TotalUnclearedWithdrawalCount(),
                               "%1 Outstanding Withdrawals (plus):", "%1 Outstanding Withdrawal (plus):");
}

const TPropertyTable& TCRBankReconciliation::PublishedProperties() const
{
    using R = TCRBankReconciliation;
    // Built once, at the first call, and shared by all instances. The captured this serves only to
    // call the base class's version, and the accessors receive their object as a parameter, so the
    // table does not depend on the instance that built it.
    static const TPropertyTable table = [this] {
        TPropertyTable t = TCustomCrBankReconciliation::PublishedProperties();
        t.Add(CrBoolProp<R>("IgnoreSubAccountsYnBool", &R::IgnoreSubAccountsYnBool, &R::SetIgnoreSubAccountsYnBool));
        // The status travels as the ordinal of the enumeration: setting 2 selects brsReconciled
        // and stores "r". Reordering the members would change what users of this property read and
        // write.
        t.Add(MakeProp<R>(
            "BankrecStatusEnum", TTypeKind::tkInteger, "Integer",
            [](const R& r) { return QVariant(static_cast<int>(r.BankrecStatusEnum())); },
            [](R& r, const QVariant& v) { r.SetBankrecStatusEnum(static_cast<TCrBankRecStatus>(v.toInt())); }));
        t.Add(BankRecMoneyProp<R>("ClearedBalance", &R::ClearedBalance));
        t.Add(BankRecMoneyProp<R>("Difference", &R::Difference));
        t.Add(BankRecMoneyProp<R>("TotalDepositAmt", &R::TotalDepositAmt));
        t.Add(BankRecMoneyProp<R>("TotalWithdrawalAmt", &R::TotalWithdrawalAmt));
        t.Add(BankRecIntProp<R>("TotalDepositCount", &R::TotalDepositCount));
        t.Add(CrStringProp<R>("TotalDepositCountCaption", &R::TotalDepositCountCaption));
        t.Add(BankRecIntProp<R>("TotalWithdrawalCount", &R::TotalWithdrawalCount));
        t.Add(CrStringProp<R>("TotalWithdrawalCountCaption", &R::TotalWithdrawalCountCaption));
        t.Add(BankRecMoneyProp<R>("GLBalanceAsOf", &R::GLBalanceAsOf));
        t.Add(BankRecIntProp<R>("TotalUnclearedDepositCount", &R::TotalUnclearedDepositCount));
        t.Add(BankRecIntProp<R>("TotalUnclearedWithdrawalCount", &R::TotalUnclearedWithdrawalCount));
        t.Add(CrStringProp<R>("TotalUnclearedDepositCountCaption", &R::TotalUnclearedDepositCountCaption));
        t.Add(BankRecMoneyProp<R>("TotalUnclearedDepositAmt", &R::TotalUnclearedDepositAmt));
        t.Add(CrStringProp<R>("TotalUnclearedWithdrawalCountCaption", &R::TotalUnclearedWithdrawalCountCaption));
        t.Add(BankRecMoneyProp<R>("TotalUnclearedWithdrawalAmt", &R::TotalUnclearedWithdrawalAmt));
        t.Add(BankRecMoneyProp<R>("UnclearedBalance", &R::UnclearedBalance));
        t.Add(BankRecMoneyProp<R>("OutstandingDifference", &R::OutstandingDifference));
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------------------
// Lines

bool TCRBankRecDeposit::SelectedynBool() const
{
    return CrBankRecYes(SelectedYn());
}

void TCRBankRecDeposit::SetSelectedynBool(bool value)
{
    SetSelectedYn(value ? "y" : "n");
}

const TPropertyTable& TCRBankRecDeposit::PublishedProperties() const
{
    using R = TCRBankRecDeposit;
    static const TPropertyTable table = [this] {
        TPropertyTable t = TCustomCrBankRecDeposit::PublishedProperties();
        t.Add(CrBoolProp<R>("SelectedynBool", &R::SelectedynBool, &R::SetSelectedynBool));
        return t;
    }();
    return table;
}

bool TCRBankRecWithdrawal::SelectedynBool() const
{
    return CrBankRecYes(SelectedYn());
}

void TCRBankRecWithdrawal::SetSelectedynBool(bool value)
{
    SetSelectedYn(value ? "y" : "n");
}

// The bank-book entry is asked first. A line without an entry id, or whose entry is not found,
// falls back to its own check number, and a null number gives an empty text instead of the null
// marker's digits.
std::string TCRBankRecWithdrawal::CheckOrEChkNbr() const
{
    if (BankAccountEntryId() != NullInteger) {
        if (const TCustomBbBankAccountEntry* entry = TBBBankAccountEntry::EntryByKey(BankAccountEntryId()))
            return TBBBankAccountEntry::CheckOrEChkNbrOf(*entry);
    }
    return CheckNum() == NullInteger ? std::string() : std::to_string(CheckNum());
}

const TPropertyTable& TCRBankRecWithdrawal::PublishedProperties() const
{
    using R = TCRBankRecWithdrawal;
    static const TPropertyTable table = [this] {
        TPropertyTable t = TCustomCrBankRecWithdrawal::PublishedProperties();
        t.Add(CrBoolProp<R>("SelectedynBool", &R::SelectedynBool, &R::SetSelectedynBool));
        t.Add(CrStringProp<R>("CheckOrEChkNbr", &R::CheckOrEChkNbr));
        return t;
    }();
    return table;
}

std::string TCrBankRecGlsummary::AccountNbr() const
{
    return TKYAccountUtils::AccountText(FundCode(), ActivityCode(), AccountCode(), SubaccountCode());
}

// All four codes are overwritten at each call. The parts start out empty, so one that the split
// does not fill clears its code rather than keeping the old value.
void TCrBankRecGlsummary::SetAccountNbr(std::string_view text)
{
    std::string fund, activity, account, subaccount;
    TKYAccountUtils::SplitAccountText(text, fund, activity, account, subaccount);
    SetFundCode(fund);
    SetActivityCode(activity);
    SetAccountCode(account);
    SetSubaccountCode(subaccount);
}

const TPropertyTable& TCrBankRecGlsummary::PublishedProperties() const
{
    using R = TCrBankRecGlsummary;
    static const TPropertyTable table = [this] {
        TPropertyTable t = TCustomCrBankRecGlsummary::PublishedProperties();
        t.Add(CrStringProp<R>("AccountNbr", &R::AccountNbr, &R::SetAccountNbr));
        return t;
    }();
    return table;
}

void RegisterCrBankRecClasses(KYDao::TStorage& storage)
{
    storage.SetCrBankReconciliationsClass(TCRBankReconciliation::Class);
    storage.SetCrBankRecDepositsClass(TCRBankRecDeposit::Class);
    storage.SetCrBankRecWithdrawalsClass(TCRBankRecWithdrawal::Class);
    storage.SetCrBankRecGlsummarysClass(TCrBankRecGlsummary::Class);
}

// Puts the default class back into each slot that RegisterCrBankRecClasses fills; a class added
// there needs its counterpart here.
void UnregisterCrBankRecClasses(KYDao::TStorage& storage)
{
    storage.SetCrBankReconciliationsClass(TDefaultCrBankReconciliation::Class);
    storage.SetCrBankRecDepositsClass(TDefaultCrBankRecDeposit::Class);
    storage.SetCrBankRecWithdrawalsClass(TDefaultCrBankRecWithdrawal::Class);
    storage.SetCrBankRecGlsummarysClass(TDefaultCrBankRecGlsummary::Class);
}

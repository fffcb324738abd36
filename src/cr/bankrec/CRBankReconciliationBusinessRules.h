#pragma once
// A bank reconciliation: one statement of one bank account matched against
// the deposits and the checks and withdrawals recorded for it. The business
// classes of its four tables: the reconciliation with its totals, its
// deposit lines, its check and withdrawal lines and its ledger balance
// lines. The clerk marks a line "selected" when it is on the statement.
//
// Sums are exact in money (ten-thousandths); only the cleared deposits'
// total is rounded to cents, halves away from zero.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "CrTypes.h"
#include "KYDao_cr_bankrec.h"
#include "Money.h"
#include "QorExposePkInterface.h"

namespace KYDao {
class TStorage;
}
class TCustomBbBankAccount;
class TCrBankrecGlaccountBalResultSet;

class TCRBankReconciliation : public TCustomCrBankReconciliation, public IQorExposePK {
public:
    static const ModelClass Class;
    TCRBankReconciliation();
    ~TCRBankReconciliation() override;

    int32_t PrimaryKeyValue() const override { return CrBankReconciliationId(); }
    void DataLoaded() override {}
    const TPropertyTable& PublishedProperties() const override;

    // The reconciled account, looked up on first use; null when it is gone.
    TCustomBbBankAccount* bbBankAccount() const;
    // The lines, read on first use and kept until ReleaseOwnedLists; they
    // live on the storage's model heap and mirror its working collections
    // (emptying them deletes the lines). A line added to them takes this
    // reconciliation's key.
    TCrBankRecDeposits& CrBankRecDeposits() const;
    TCrBankRecWithdrawals& CRBankRecWithdrawals() const;
    bool DepositLinesLoaded() const { return deposits_ != nullptr; }
    bool WithdrawalLinesLoaded() const { return withdrawals_ != nullptr; }
    // Gives the cached account and both line lists back and forgets them.
    void ReleaseOwnedLists();
    void ForgetBankAccount() const { bankAccount_ = nullptr; }

    // "y"/"n": read without case, written lower case.
    bool IgnoreSubAccountsYnBool() const;
    void SetIgnoreSubAccountsYnBool(bool value);
    TCrBankRecStatus BankrecStatusEnum() const;
    void SetBankrecStatusEnum(TCrBankRecStatus value);

    // The ledger balance of the account's cash accounts at the statement
    // date; not stored, set by the manager's account grid (0 until then).
    qor::Money GLBalanceAsOf() const { return glBalanceAsOf_; }
    void SetGLBalanceAsOf(qor::Money value) { glBalanceAsOf_ = value; }
    // The ledger balances of the account's cash accounts at the statement
    // date, one row per ledger account (CR_BANKREC_GLACCOUNT_BAL with the
    // shared-checking option and the sub-account flag); GLBalanceAsOf
    // becomes their sum. The rows belong to the storage's model heap.
    TCrBankrecGlaccountBalResultSet* LoadGLBalances();

    qor::Money TotalDepositAmt() const;
    int TotalDepositCount() const;
    qor::Money TotalWithdrawalAmt() const;
    int TotalWithdrawalCount() const;
    qor::Money ClearedBalance() const;
    qor::Money Difference() const;
    bool IsBalanced() const { return Difference() == qor::Money(); }
    qor::Money TotalUnclearedDepositAmt() const;
    int TotalUnclearedDepositCount() const;
    qor::Money TotalUnclearedWithdrawalAmt() const;
    int TotalUnclearedWithdrawalCount() const;
    qor::Money UnclearedBalance() const;
    qor::Money OutstandingDifference() const;
    std::string TotalDepositCountCaption() const;
    std::string TotalWithdrawalCountCaption() const;
    std::string TotalUnclearedDepositCountCaption() const;
    std::string TotalUnclearedWithdrawalCountCaption() const;

private:
    struct Sums {
        qor::Money selected, unselected;
        int selectedCount = 0, unselectedCount = 0;
    };
    Sums DepositSums() const;
    Sums WithdrawalSums() const;
    void SetParentKeyOfNewLine(TCustomModel* item);

    mutable TCustomBbBankAccount* bankAccount_ = nullptr;
    mutable TCrBankRecDeposits* deposits_ = nullptr;
    mutable TCrBankRecWithdrawals* withdrawals_ = nullptr;
    // Tells the lists' new-line events whether this model still exists.
    std::shared_ptr<TCRBankReconciliation*> alive_;
    qor::Money glBalanceAsOf_;
};

class TCRBankRecDeposit : public TCustomCrBankRecDeposit, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrBankRecDepositId(); }
    void DataLoaded() override {}
    const TPropertyTable& PublishedProperties() const override;
    bool SelectedynBool() const;
    void SetSelectedynBool(bool value);
};

class TCRBankRecWithdrawal : public TCustomCrBankRecWithdrawal, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrBankRecWithdrawalId(); }
    void DataLoaded() override {}
    const TPropertyTable& PublishedProperties() const override;
    bool SelectedynBool() const;
    void SetSelectedynBool(bool value);
    // The check number as printed: the bank-book entry's number ("E" in
    // front for an e-check) when the entry is found, else the line's number.
    std::string CheckOrEChkNbr() const;
};

class TCrBankRecGlsummary : public TCustomCrBankRecGlsummary, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrBankRecGlsummaryId(); }
    void DataLoaded() override {}
    const TPropertyTable& PublishedProperties() const override;
    // The ledger account text of the four codes; set splits such a text.
    std::string AccountNbr() const;
    void SetAccountNbr(std::string_view text);
};

// "y" in any case.
bool CrBankRecYes(std::string_view flag);

// The four reconciliation classes into their class slots, and back.
void RegisterCrBankRecClasses(KYDao::TStorage& storage);
void UnregisterCrBankRecClasses(KYDao::TStorage& storage);

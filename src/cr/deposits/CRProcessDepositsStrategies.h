#pragma once
// Every posting of cash receipts to the general ledger goes through a
// consolidation: the deposit run, a receipt posted when it is saved, the
// void of a receipt or of a deposit, reopened receipts and returned items.
// A consolidation owns the current ledger transaction, adds distribution
// lines to its entries (merging lines of one account where its kind says
// so), drops zero entries, checks the balance and links the transaction to
// deposits. The kind follows the ledger posting option, the transmittal role
// of the user's department and the department's consolidated-entries flag.
//
// Every transaction a consolidation made must balance in total and within
// each fund before the caller applies: BeforeApply() stamps the entries with
// their transaction's date and source and raises EGlOutOfBalance otherwise.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "CrTypes.h"
#include "KYDao_Models.h"
#include "QorDateTime.h"
#include "QorExceptions.h"

class TCRDepartment;
class TCRReceipt;
class TCrReceiptDetailDistEntry;
class TCrReceiptDetailDistEntries;

class ECrProcessDepositException : public qor::Exception {
public:
    using qor::Exception::Exception;
};

class EGlOutOfBalance : public ECrProcessDepositException {
public:
    using ECrProcessDepositException::ECrProcessDepositException;
};

inline constexpr const char* kCrGlOutOfBalance =
    "Processing deposit for date %s, G/L Transaction is out of balance by %m.";
inline constexpr const char* kCrDepositTrxDescription = "CASH RECEIPTS DEPOSIT";
inline constexpr const char* kCrVoidedTrxDescription = "VOIDED FROM CASH RECEIPTS";
inline constexpr const char* kCrVoidedDepositTrxDescription = "VOIDED DEPOSIT FROM CASH RECEIPTS";
inline constexpr const char* kCrReceiptWithoutDetails = "Cannot deposit a receipt without details - receipt# %s";
inline constexpr const char* kCrReceiptWithoutDistributions =
    "Cannot deposit a receipt without details distributions - receipt# %s";
inline constexpr const char* kCrDepositWithoutReceipts =
    "Deposit %d for bank account %s did not have any receipts that were deposited or transmitted, so could not void.";
inline constexpr const char* kCrDepositDateNotSet = "Deposit Date not set";
inline constexpr const char* kCrLinkNeedsTransaction =
    "GL Transaction must be created before calling CreateCrDepositGlTrx";

class TCrConsolidation {
public:
    TCrConsolidation() = default;
    virtual ~TCrConsolidation() = default;
    TCrConsolidation(const TCrConsolidation&) = delete;
    TCrConsolidation& operator=(const TCrConsolidation&) = delete;

    // The run's deposit date, or the receipt's payment date when one receipt
    // posts at save time; zero when not given.
    qor::DateTime DepositDate;
    // The current link row (CR_DEPOSIT_GL_TRXS), or null.
    TCustomCrDepositGlTrx* LinkRow = nullptr;
    // Set while a returned item is posted or a deposited receipt that the
    // bank returned is reversed: the money leaves the bank and the revenue
    // at once, and no deposit run will move a clearing account for it.
    bool ReturningItem = false;

    // The current ledger transaction, or null.
    virtual TCustomGlTrxTransaction* Transaction() { return transaction_; }

    virtual TCustomGlTrxTransaction* NewDepositTransaction(TCustomCrDeposit& deposit, qor::DateTime date);
    // None for a receipt with nothing to post (no row added, no cycle number
    // taken); a receipt without lines of any other amount is refused.
    virtual TCustomGlTrxTransaction* NewReceiptTransaction(TCRReceipt& receipt, qor::DateTime date);
    virtual TCustomGlTrxEntry* FindEntryForAccount(const TCrReceiptDetailDistEntry& line);
    virtual TCustomGlTrxEntry* FindEntryForAccountForVoid(TCrReceiptDetailDistEntry& line);
    virtual std::string EntryDescription(TCRReceipt& receipt, const TCrReceiptDetailDistEntry& line);
    virtual void CheckAccountExists(const TCrReceiptDetailDistEntry& line);
    virtual qor::DateTime TransactionDateFor(TCRReceipt& receipt);
    virtual void AddDistribution(TCRReceipt& receipt, TCrReceiptDetailDistEntry& line);
    virtual TCustomGlTrxTransaction* BeginReceiptTransaction(TCRReceipt& receipt);
    virtual TCustomGlTrxTransaction* BeginVoidTransaction(TCRReceipt& receipt, std::string_view description,
                                                          qor::DateTime date);
    virtual void RemoveZeroEntries();
    // Every transaction this consolidation made, and every fund within each,
    // must sum to zero; else EGlOutOfBalance naming the sum, or the first
    // unbalanced fund's sum and a line "Fund " + its code.
    virtual void CheckBalanced();
    virtual TCustomGlTrxEntry* VoidDistribution(TCRReceipt& receipt, TCrReceiptDetailDistEntry& line);
    virtual void LinkToDeposit(int32_t depositId);
    virtual TCustomGlTrxTransaction* BeginVoidDepositTransaction(TCustomCrDeposit& deposit,
                                                                 std::string_view description, qor::DateTime date);

    // When a transaction exists, a new link row with its cycle key.
    void AddLinkRow();
    // The link row of a returned item's reversing deposit.
    virtual TCustomCrDepositGlTrx* LinkReturnedItemDeposit(TCustomCrDeposit& deposit);
    // The last step before an apply: every entry of the transactions made
    // here takes its transaction's date and source code, then CheckBalanced.
    void BeforeApply();

    // The names the receipt side uses.
    virtual void CreateGLTransactionForVoid(TCRReceipt& receipt, std::string_view description, qor::DateTime date)
    {
        BeginVoidTransaction(receipt, description, date);
    }
    virtual void Void(TCRReceipt& receipt, TCrReceiptDetailDistEntry& entry) { VoidDistribution(receipt, entry); }
    virtual void CreateCrDepositGLTrxForReturnedItem(TCustomCrDeposit& deposit) { LinkReturnedItemDeposit(deposit); }

    // The transactions this consolidation made, in order.
    const std::vector<TCustomGlTrxTransaction*>& Transactions() const { return made_; }

    // A receipt of zero without lines (the clerk confirmed it, and lines of
    // zero are not stored) has nothing to deposit or post: it begins no
    // transaction, and a run marks it deposited with the others.
    static bool NothingToPost(TCRReceipt& receipt);

protected:
    void SetTransaction(TCustomGlTrxTransaction* transaction);
    // A new entry of the current transaction for the line's debit-side account.
    TCustomGlTrxEntry* NewEntry(const TCrReceiptDetailDistEntry& line);
    // The first entry of the current transaction with that account, or null.
    TCustomGlTrxEntry* LookUpEntry(const TCrReceiptDetailDistEntry& line);
    TCustomCrDepositGlTrx* NewLinkRow();
    // The receipt keys of the deposit's rows, in order.
    virtual std::vector<int32_t> DepositReceiptIds(TCustomCrDeposit& deposit);

private:
    using EntryKey = std::tuple<const TCustomGlTrxTransaction*, std::string, std::string, std::string, std::string>;
    using CycleKey = std::tuple<std::string, double, int32_t>;
    void RebuildEntryIndex();
    // The position in made_ of the entry's transaction, or -1.
    int MadeIndexOf(const TCustomGlTrxEntry& entry) const;
    // The open mdate of the fiscal year of the cycle code and day, read from
    // the ledger once per pair: the fiscal years do not change under one
    // posting, and a run of one transaction per receipt would otherwise read
    // them in a committed transaction of its own for every receipt.
    qor::DateTime CycleMDateOf(const std::string& cycleCode, qor::DateTime date);

    TCustomGlTrxTransaction* transaction_ = nullptr;
    std::vector<TCustomGlTrxTransaction*> made_;
    std::map<CycleKey, int> madeIndex_;
    std::map<EntryKey, TCustomGlTrxEntry*> entries_;  // first entry per transaction and account
    // Ledger accounts already found in the chart: a run's lines repeat a few
    // accounts, and the chart does not change under the run.
    std::set<std::tuple<std::string, std::string, std::string, std::string>> checkedAccounts_;
    std::map<std::pair<std::string, double>, qor::DateTime> cycleMDates_;  // by cycle code and day
};

// One transaction per receipt, referenced by its number; entries never merged.
class TCrConsolidationNone : public TCrConsolidation {
public:
    TCustomGlTrxTransaction* NewReceiptTransaction(TCRReceipt& receipt, qor::DateTime date) override;
    TCustomGlTrxEntry* FindEntryForAccount(const TCrReceiptDetailDistEntry& line) override;
    std::string EntryDescription(TCRReceipt& receipt, const TCrReceiptDetailDistEntry& line) override;
    TCustomGlTrxTransaction* BeginReceiptTransaction(TCRReceipt& receipt) override;
    void LinkToDeposit(int32_t depositId) override;
};

// One transaction for the run, entries merged by account.
class TCrConsolidationByAccount : public TCrConsolidation {
public:
    TCustomGlTrxTransaction* BeginReceiptTransaction(TCRReceipt& receipt) override;
};

// Posting at save time: one transaction, only the cash and clearing
// accounts merged.
class TCrConsolidationPostPerReceipt : public TCrConsolidation {
public:
    TCustomGlTrxEntry* FindEntryForAccount(const TCrReceiptDetailDistEntry& line) override;
    // A returned item's clearing line posts to the cash account it stands for.
    void AddDistribution(TCRReceipt& receipt, TCrReceiptDetailDistEntry& line) override;
    TCustomGlTrxTransaction* BeginReceiptTransaction(TCRReceipt& receipt) override;
    TCustomGlTrxEntry* VoidDistribution(TCRReceipt& receipt, TCrReceiptDetailDistEntry& line) override;
    void LinkToDeposit(int32_t depositId) override;

    static bool IsCashAccount(const TCrReceiptDetailDistEntry& line);
    static bool IsClearingAccount(const TCrReceiptDetailDistEntry& line);
    static bool IsDueToOrDueFromAccount(const TCrReceiptDetailDistEntry& line);

private:
    // The copy of a returned receipt's clearing line onto the cash account
    // that the clearing account stands for: the per-receipt deposit credit
    // account it replaced, else the cash account of the line's bank account.
    static void ClearingToCash(TCrReceiptDetailDistEntry& copy, const TCrReceiptDetailDistEntry& line);
};

class TCrConsolidationPostPerReceiptSingleReceipt : public TCrConsolidationPostPerReceipt {
public:
    TCustomGlTrxTransaction* BeginReceiptTransaction(TCRReceipt& receipt) override;
};

// A sending department under posting at save time: the run writes no
// ledger transaction. Its receipts did post when they were saved, so from
// the start of a void on it reverses them as the per-receipt kind does.
class TCrConsolidationDoNotUpdateGL : public TCrConsolidationPostPerReceipt {
public:
    TCustomGlTrxTransaction* NewReceiptTransaction(TCRReceipt& receipt, qor::DateTime date) override;
    TCustomGlTrxEntry* FindEntryForAccount(const TCrReceiptDetailDistEntry& line) override;
    std::string EntryDescription(TCRReceipt& receipt, const TCrReceiptDetailDistEntry& line) override;
    void AddDistribution(TCRReceipt& receipt, TCrReceiptDetailDistEntry& line) override;
    TCustomGlTrxTransaction* BeginReceiptTransaction(TCRReceipt& receipt) override;
    TCustomGlTrxTransaction* BeginVoidTransaction(TCRReceipt& receipt, std::string_view description,
                                                  qor::DateTime date) override;
    TCustomGlTrxTransaction* BeginVoidDepositTransaction(TCustomCrDeposit& deposit, std::string_view description,
                                                         qor::DateTime date) override;
    void LinkToDeposit(int32_t depositId) override;

private:
    bool voiding_ = false;
};

// No posting at all.
class TCrConsolidationGlNone : public TCrConsolidation {
public:
    void AddDistribution(TCRReceipt& receipt, TCrReceiptDetailDistEntry& line) override;
    void RemoveZeroEntries() override {}
    void CheckBalanced() override {}
    TCustomGlTrxTransaction* BeginReceiptTransaction(TCRReceipt& receipt) override;
    TCustomGlTrxTransaction* BeginVoidTransaction(TCRReceipt& receipt, std::string_view description,
                                                  qor::DateTime date) override;
    TCustomGlTrxEntry* VoidDistribution(TCRReceipt& receipt, TCrReceiptDetailDistEntry& line) override;
    TCustomGlTrxTransaction* BeginVoidDepositTransaction(TCustomCrDeposit& deposit, std::string_view description,
                                                         qor::DateTime date) override;
    // Nothing to link without a ledger transaction.
    TCustomCrDepositGlTrx* LinkReturnedItemDeposit(TCustomCrDeposit& deposit) override;
};

class TCrConsolidationFactory {
public:
    using Maker = std::function<std::unique_ptr<TCrConsolidation>(TCRDepartment* department, bool forOneReceipt)>;
    TCrConsolidationFactory() = delete;

    static std::unique_ptr<TCrConsolidation> ForDepartment(TCRDepartment* department, bool singleReceipt);
    static std::unique_ptr<TCrConsolidation> ForReturnedItem(TCRReceipt& receipt);
    static std::unique_ptr<TCrConsolidation> CreateForReturnedItem(TCRReceipt& receipt)
    {
        return ForReturnedItem(receipt);
    }
    static std::unique_ptr<TCrConsolidation> ForReopenedReceipt(TCRReceipt& receipt, bool singleReceipt);
    static std::unique_ptr<TCrConsolidation> ForVoidDeposit();

    // The consolidation a receipt void or returned item uses: the registered
    // maker's; raises kCrLedgerReversalNotAvailable while none is registered.
    static std::unique_ptr<TCrConsolidation> Create(TCRDepartment* department, bool forOneReceipt);
    static bool Available();
    // Installs the maker of Create; null removes it.
    static void Register(Maker maker);
    // Makes Create use ForDepartment (the program does this at start-up).
    static void RegisterLedgerConsolidations();
};

// --- Deposit strategies ------------------------------------------------------
//
// A deposit run hands three jobs to small strategies: which deposit rows a
// receipt's money goes into (one deposit per bank account of the run), how
// each deposited receipt changes, and how a receipt's ledger lines reach the
// run's consolidation. The factories pick the kind from the options, the
// transmittal role of the user's department and the caller.

class TCrReceiptsList;
class TCRPostOneReceipt;
class TCRProcessDeposits;
class TCRReceiptBusinessRules;

// Receipt id (decimal text) -> key of the link row recorded for it, in the
// order the run recorded them; a lookup takes the first pair of a name.
using TCrReceiptLinkIds = std::vector<std::pair<std::string, int32_t>>;

inline constexpr const char* kCrDepositNotSet = "FCrDeposit not set";

class TCrDepositStrategy {
public:
    TCrDepositStrategy() = default;
    virtual ~TCrDepositStrategy() = default;
    TCrDepositStrategy(const TCrDepositStrategy&) = delete;
    TCrDepositStrategy& operator=(const TCrDepositStrategy&) = delete;

    virtual void AddReceiptToDeposits(TCRReceipt& receipt, TCrConsolidation& consolidation) = 0;
    virtual void BeginRun(qor::DateTime depositDate);
    virtual void FinishRun() {}
    virtual void LinkLedgerTransactions(TCrReceiptsList& receipts, const TCrReceiptLinkIds& receiptLinkIds);
    // The status of the run's deposits from the payment-method filter of its
    // criteria: a type id (the status of that type's payment code), or
    // -1/-2/-3 for every type of the cash drawer, credit and lock-box codes;
    // a sending department makes transmittals.
    virtual void ChooseDepositStatus(int32_t paymentMethodId);

    // The deposit last used; a programming error before the first one.
    int32_t CurrentDepositId() const;
    TCustomCrDeposit* CurrentDeposit() const { return deposit_; }
    // The deposits the last AddReceiptToDeposits added its receipt to, each
    // once, in the order of the receipt's bank totals.
    const std::vector<int32_t>& ReceiptDepositIds() const { return receiptDeposits_; }

    // The run's department (not owned).
    TCRDepartment* Department = nullptr;
    qor::DateTime DepositDate;
    // The status new deposits take; a caller may set it after the factory
    // chose it (a returned item makes "n" deposits).
    TCrDepositStatus DepositStatus = TCrDepositStatus::dsDeposit;

    // The names the receipt side uses.
    void BeginUpdate(qor::DateTime depositDate) { BeginRun(depositDate); }
    void AddReceipt(TCRReceipt& receipt, TCrConsolidation& consolidation)
    {
        AddReceiptToDeposits(receipt, consolidation);
    }
    void FinishUpdate() { FinishRun(); }

protected:
    TCustomCrDeposit* deposit_ = nullptr;
    std::vector<int32_t> receiptDeposits_;
};

// One deposit per bank account of the run.
class TCrDepositPerBank : public TCrDepositStrategy {
public:
    // A run fills only the deposits it makes itself: a deposit read in
    // (perhaps reconciled) or pending from other work is never found, so
    // nothing of the storage needs emptying first.
    void BeginRun(qor::DateTime depositDate) override;
    void AddReceiptToDeposits(TCRReceipt& receipt, TCrConsolidation& consolidation) override;
    // Links each deposit of a receipt to the ledger transaction recorded for
    // that receipt, once per deposit and transaction.
    void LinkLedgerTransactions(TCrReceiptsList& receipts, const TCrReceiptLinkIds& receiptLinkIds) override;
    virtual void LinkDepositToTransaction(TCustomCrDeposit& deposit, TCrConsolidation& consolidation);
    // The run's deposit of the bank total's bank account, made when the run
    // has none yet; it becomes the current deposit.
    TCustomCrDeposit& DepositForBankAccount(const TCustomCrReceiptBank& bankTotal);
    // The deposit of that bank account that this run made, or null.
    TCustomCrDeposit* RunDepositForBankAccount(int64_t bankId, std::string_view bankAccountCode) const;
    // The deposits this run made, in the order it made them.
    const std::vector<int32_t>& MadeDepositIds() const { return made_; }

private:
    std::vector<int32_t> made_;
};

// One deposit per bank account, linked to the run's one ledger transaction.
class TCrDepositPerBankConsolidated : public TCrDepositPerBank {
public:
    void LinkDepositToTransaction(TCustomCrDeposit& deposit, TCrConsolidation& consolidation) override;
};

class TCrDepositFactory {
public:
    TCrDepositFactory() = delete;
    static std::unique_ptr<TCrDepositStrategy> ForDepartment(TCRDepartment* department, int32_t paymentMethodId);
    static std::unique_ptr<TCrDepositStrategy> Create(TCRDepartment* department, int32_t paymentMethodId)
    {
        return ForDepartment(department, paymentMethodId);
    }
};

class TCrProcessDepositUtils {
public:
    TCrProcessDepositUtils() = delete;
    // The deposit's first link row, else a new one of that deposit.
    static TCustomCrDepositGlTrx& DepositLinkRow(const TCustomCrDeposit& deposit);
};

// --- Receipt updaters ----------------------------------------------------------

class TCrUpdateReceipt {
public:
    explicit TCrUpdateReceipt(TCrDepositStrategy* depositStrategy) : depositStrategy_(depositStrategy) {}
    virtual ~TCrUpdateReceipt() = default;
    TCrUpdateReceipt(const TCrUpdateReceipt&) = delete;
    TCrUpdateReceipt& operator=(const TCrUpdateReceipt&) = delete;

    virtual TCRReceipt* Receipt() const { return receipt_; }
    virtual void SetReceipt(TCRReceipt* receipt) { receipt_ = receipt; }
    virtual TCrDepositStrategy* DepositStrategy() const { return depositStrategy_; }
    virtual void UpdateStatus() = 0;

private:
    TCRReceipt* receipt_ = nullptr;
    TCrDepositStrategy* depositStrategy_;
};

class TCrUpdateReceiptDefault : public TCrUpdateReceipt {
public:
    using TCrUpdateReceipt::TCrUpdateReceipt;
    void UpdateStatus() override;
};

class TCrUpdateReceiptSendTransmittal : public TCrUpdateReceipt {
public:
    using TCrUpdateReceipt::TCrUpdateReceipt;
    void UpdateStatus() override;
};

// Forwards everything to the updater it owns.
class TCrUpdateReceiptDecorator : public TCrUpdateReceipt {
public:
    explicit TCrUpdateReceiptDecorator(std::unique_ptr<TCrUpdateReceipt> wrapped);
    TCRReceipt* Receipt() const override { return wrapped_->Receipt(); }
    void SetReceipt(TCRReceipt* receipt) override { wrapped_->SetReceipt(receipt); }
    TCrDepositStrategy* DepositStrategy() const override { return wrapped_->DepositStrategy(); }
    void UpdateStatus() override { wrapped_->UpdateStatus(); }
    TCrUpdateReceipt& Wrapped() const { return *wrapped_; }

private:
    std::unique_ptr<TCrUpdateReceipt> wrapped_;
};

// Posting by deposit: the receipt takes the deposit date as its transaction
// date (today when the run has no date, as its ledger transaction does).
class TCrUpdateReceiptSetTrxDate : public TCrUpdateReceiptDecorator {
public:
    using TCrUpdateReceiptDecorator::TCrUpdateReceiptDecorator;
    void UpdateStatus() override;
};

class TCrUpdateReceiptFactory {
public:
    TCrUpdateReceiptFactory() = delete;
    // Keeps an updater of the wanted kind, else makes one for the strategy;
    // posting by deposit wraps it to set the transaction date. The caller
    // sets the receipt afterwards.
    static void Prepare(std::unique_ptr<TCrUpdateReceipt>& updater, TCRReceipt& receipt,
                        TCrDepositStrategy& depositStrategy);
};

// --- Ledger posters --------------------------------------------------------------

class TCrPostToGL {
public:
    TCrPostToGL() = default;
    virtual ~TCrPostToGL() = default;
    TCrPostToGL(const TCrPostToGL&) = delete;
    TCrPostToGL& operator=(const TCrPostToGL&) = delete;

    virtual void PostReceipt(TCRReceipt& receipt, TCrConsolidation& consolidation) = 0;
    virtual void VoidReceipt(TCRReceipt& receipt, TCrConsolidation& consolidation) = 0;
    // The name the receipt side uses.
    void Execute(TCRReceipt& receipt, TCrConsolidation& consolidation) { PostReceipt(receipt, consolidation); }
};

// The receipt's ledger preview, line by line.
class TCrPostToGLDefault : public TCrPostToGL {
public:
    void PostReceipt(TCRReceipt& receipt, TCrConsolidation& consolidation) override;
    void VoidReceipt(TCRReceipt& receipt, TCrConsolidation& consolidation) override;
};

class TCrPostToGLNone : public TCrPostToGL {
public:
    void PostReceipt(TCRReceipt&, TCrConsolidation&) override {}
    void VoidReceipt(TCRReceipt&, TCrConsolidation&) override {}
};

// A receipt that posted when it was saved: at the deposit only its clearing
// account moves to the deposit accounts.
class TCrPostToGLReceiptAtDeposit : public TCrPostToGL {
public:
    void PostReceipt(TCRReceipt& receipt, TCrConsolidation& consolidation) override;
    void VoidReceipt(TCRReceipt&, TCrConsolidation&) override {}

    // The clearing account of a receipt that posted at save time moved to
    // the deposit accounts of distribution d; the lines made go to the
    // scratch list and at once to the consolidation.
    static void MoveClearingToDeposit(TCrConsolidation& consolidation, TCrReceiptDetailDistEntries& lines,
                                      TCRReceipt& receipt, const TCrReceiptDetailDistEntry& d);
};

// The poster for each caller; posting option "n" posts nothing whoever asks.
class TCrPostToGLFactory {
public:
    TCrPostToGLFactory() = delete;
    static std::unique_ptr<TCrPostToGL> ForCaller(const TCRPostOneReceipt& caller);
    static std::unique_ptr<TCrPostToGL> ForCaller(const TCRReceiptBusinessRules& caller);
    static std::unique_ptr<TCrPostToGL> ForCaller(const TCRProcessDeposits& caller);
    template <class Caller>
    static std::unique_ptr<TCrPostToGL> Create(const Caller& caller)
    {
        return ForCaller(caller);
    }
    // What the callers get: a deposit run, and a receipt posted or voided
    // on its own (the one-receipt poster, the receipt rules).
    static std::unique_ptr<TCrPostToGL> ForDepositRun();
    static std::unique_ptr<TCrPostToGL> ForReceipt();
};

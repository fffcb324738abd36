#pragma once
// A cash receipt: the item class of cr_receipts, so every receipt the
// storage reads or creates is one. Beside its columns it carries its detail
// lines (read on first use, with a copy of them as read, to tell whether
// they changed), its deposit amounts per bank account and its ledger
// preview.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "CrTypes.h"
#include "KYDao_Models.h"
#include "KYSBusinessRules.h"
#include "Money.h"
#include "QorDateTime.h"
#include "QorExposePkInterface.h"
#include "QorTransactionDateRule.h"
#include "StringList.h"

class TCRDepartment;
class TCrReceiptDetailEntry;
class TCrReceiptDetailEntries;
class TReceiptPayments;
class TQORUIPublisher;
class TCrReceiptDetailDistEntries;
class TCrReceiptLoadGLPreview;
class TCrConsolidation;

// The ORDER BY of rows found through another index than their key's (the
// lines of one receipt, the rows of one line, a receipt by department and
// number): the key as an expression, so the server finds the few rows through
// that index and sorts them. Ordered by the bare key it walks the key index of
// the whole table in order and tests every row against the other index.
inline std::string CrSortedKeyOrder(std::string_view keyColumn)
{
    return std::string(keyColumn) + " + 0";
}

class TCRReceipt : public TCustomCrReceipt, public IQorExposePK {
public:
    static const ModelClass Class;
    TCRReceipt();
    ~TCRReceipt() override;

    int32_t PrimaryKeyValue() const override { return CrReceiptId(); }
    // Filled from the database: the receipt counts as initialized.
    void DataLoaded() override { IsDataInitialized = true; }
    const TPropertyTable& PublishedProperties() const override;

    // The columns with behaviour: the payment amounts follow one another,
    // a new payment type sets the status and which amounts may be typed, a
    // new receipt date moves the transaction date, a new department drops
    // the lines, and the void reason and memo keep 1024 characters.
    void SetColInt(int column, int64_t value) override;
    void SetColMoney(int column, qor::Money value) override;
    void SetColNumber(int column, double value) override;
    void SetColText(int column, std::string_view value) override;

    // The receipt of the working collection with that key, else read from
    // the database, else null.
    static TCustomCrReceipt* FindReceipt(int32_t id);
    static TCRReceipt* FindCrReceipt(int32_t id);

    // A receipt of the database or of the working collection has that
    // department and number.
    static bool ReceiptNumberUsed(int32_t deptId, int32_t number);

    TCRDepartment* Department() const;
    std::string ReceiptNbrstr() const { return std::to_string(ReceiptNum()); }
    // The number as users see it: department prefix and padded number.
    std::string UIReceiptNbr() const;
    TCrReceiptStatusEnum CurrentStatus() const;
    void ChangeStatus(TCrReceiptStatusEnum status);
    bool IsVoided() const { return CurrentStatus() == TCrReceiptStatusEnum::esVoided; }
    // A returned item or a void's reversing receipt: it pays money back, so
    // its amounts are below zero by design.
    bool PaysBack() const;
    // The status row's code text; empty when there is none.
    std::string StatusStr() const;
    bool HasBeenReturnedYnBool() const;
    void SetHasBeenReturnedYnBool(bool value);
    // The transaction date may be typed unless the deposit sets it (posting
    // by deposit, not a returned item).
    bool TransactionDateEditable() const;
    void UpdateTransactionDateEditable();

    // Set after the row was loaded, after the reader filled the lines and
    // after the rules created a new receipt; the payment setters and the line
    // recalculation act only then.
    bool IsDataInitialized = false;
    // Set while CalculateAmounts runs: the payment setters do not
    // recalculate then.
    bool CalculatingAmounts = false;
    // Set while the receipt is voided: amounts stay as they are.
    bool Voiding = false;
    bool AutoCalculateAmounts = true;
    // The transaction date before its last change.
    double PriorTransactionDate = 0;
    // The publisher of the rules that edit the receipt (not owned); the
    // setters notify only through it.
    TQORUIPublisher* Publisher = nullptr;
    // Written as a returned item: bank totals never positive, the
    // return-receipt accounts replace the resolved ones.
    bool EnteredAsReturnedItem = false;

    // The lines, read by the detail reader on first use.
    TCrReceiptDetailEntries& CRReceiptDetails();
    // The reader's new collection, owned by the receipt from now on.
    TCrReceiptDetailEntries& ReplaceDetails(std::unique_ptr<TCrReceiptDetailEntries> lines);
    // A copy of the lines as they were read.
    TCrReceiptDetailEntries& LoadedDetails();
    bool DetailsChanged();
    qor::Money TotalDistribution();

    // The receipt's rows of cr_receipt_banks, read on first use and kept.
    TCrReceiptBanks& CrReceiptBanks();
    // The receipt's check rows ordered by check number, read on first use.
    TCrReceiptCheckDetails& CRReceiptCheckDetails();
    qor::Money TotalForBankAccount(int64_t bankId, std::string_view bankAccountCode);
    // Forgets the bank rows read; they are read again on next use.
    void ReleaseBanks();

    // The ledger preview, rebuilt on every read.
    TCrReceiptDetailDistEntries& GLPreview();
    bool HasPreview() const { return preview_ != nullptr; }
    TCrReceiptLoadGLPreview& PreviewBuilder() { return *previewBuilder_; }

    // When false, the lines must total RequiredTotal exactly (an edited
    // transmitted receipt, a received transmittal's summary receipt).
    bool TotalIsFree = true;
    qor::Money RequiredTotal;

    // The payment code of the receipt's payment type; the cash drawer when
    // the type is unknown.
    TCrPaymentCodesEnum CrPaymentTypeEnum() const;
    // The quick code's lines of active codes replace the receipt's lines.
    void LoadQuickCode(int32_t quickCodeId);
    // Check numbers typed or check rows stored.
    bool HasChecksToEndorse();

    // Warnings shown before deposits: one per distribution account (debit,
    // then credit) that the ledger does not have.
    void CollectAccountWarnings(qor::StringList& messages);
    // Replaces the receipt's warning rows by the current warnings (pending
    // changes of the working collection).
    void RecordWarnings();
    // Deletes the receipt's warning rows, stored and pending.
    void RemoveWarnings();
    bool HasWarnings();

    // Total paid and change from the amount due: away from the cash drawer
    // the total is the amount due; at the drawer cash and check add up, cash
    // taking the rest of the amount due when cashFromDue.
    void CalculateAmounts(bool cashFromDue, bool notifyCheck);
    // The detail writer's rows (only when the lines changed).
    void SaveTransactions();
    // One check row from the typed check numbers and amount, unless the
    // amount-received form stored check rows of this receipt already.
    void SaveCheckDetails();

    // Releases the lazily read collections; they are read again on next use.
    void ResetOwned();

    // Void, returned item and edit by reversal (CRReceiptVoid.cpp). Each
    // works on the storage's working collections; the caller applies.
    // Voids a receipt that is not deposited by a reversing receipt; gives
    // the reversing receipt's shown number.
    void VoidUndeposited(std::string& reversingNumber);
    // Returned item of a deposited receipt; the consolidation already holds
    // the ledger transaction of the return.
    void ReturnItem(TCrConsolidation* consolidation, const std::string& reason, qor::DateTime date);
    // Undoes the deposit of the receipt after its deposit was voided.
    void ReopenAfterDepositVoid(TCrConsolidation* consolidation, TCrDepositStatus depositStatus);
    // This new receipt as the copy of a voided one, for editing.
    void CopyFromVoided(TCRReceipt& oldReceipt, TCrReceiptStatusEnum status);
    // Raises ECrReceiptException while a live transmittal or bank deposit
    // holds this transmitted receipt.
    void GuardTransmittedReceipt();

private:
    void BindLineEvents();
    void LineChanged(TCrReceiptDetailEntry& line);
    void LineDeleted(const TCrReceiptDetailEntry* line);
    // The amount due (and on a returned item the paid amounts) from the
    // lines' total.
    void AmountsFromLines(qor::Money total);
    void PaymentTypeChanged();
    void DepartmentChanged();
    // Marks the names, then metadata and a refresh (nothing without publisher).
    void Announce(std::initializer_list<const char*> names);

    std::unique_ptr<TCrReceiptDetailEntries> details_;
    std::unique_ptr<TCrReceiptDetailEntries> loadedDetails_;
    std::unique_ptr<TCrReceiptDetailDistEntries> preview_;
    std::unique_ptr<TCrReceiptLoadGLPreview> previewBuilder_;
    TCrReceiptBanks* banks_ = nullptr;
    TCrReceiptCheckDetails* checks_ = nullptr;
};

// Messages of the receipt checks.
inline constexpr const char* kCrRcptDeptBlank = "Department may not be blank.  Please enter a department.";
inline constexpr const char* kCrRcptDateBlank = "Receipt Date may not be blank.  Please enter a receipt date.";
inline constexpr const char* kCrRcptCashNegative = "Total Cash may not be less than zero.";
inline constexpr const char* kCrRcptChangeNegative =
    "The Change Returned may not be less than zero.  Please correct the amount received for this receipt.";
inline constexpr const char* kCrRcptPaymentBlank = "Payment Method may not be blank.  Please enter a payment method.";
inline constexpr const char* kCrRcptOutOfBalance =
    "The GL Preview is out of balance.  This must be corrected before you may save this record.";
inline constexpr const char* kCrRcptFundOutOfBalance =
    "This receipt will create an out of balance journal entry.  Please review the receipt G/L Preview tab, and "
    "check the Transaction Code and Summary Code settings for inconsistencies.";
inline constexpr const char* kCrRcptZeroDebit =
    "The GL Preview total debit amount is zero.  This must be corrected before you may save this record.";
inline constexpr const char* kCrRcptNoLines = "Receipt must have at least one transaction entered before saving.";
inline constexpr const char* kCrRcptCycleCodes = "All transactions must have the same cycle code.";
inline constexpr const char* kCrRcptTranDateBlank =
    "Transaction Date may not be blank.  Please enter a transaction date.";
inline constexpr const char* kCrRcptTranDateEarly = "The transaction date may not be less than the receipt date.";
inline constexpr const char* kCrRcptNoneSeveralRows =
    "Transaction code %1 has more than one detail line and may not be used when the calculation type is None.";
inline constexpr const char* kCrRcptNoneSeveralRowsHelp =
    "Please edit the transaction code and remove the extra detail lines, or change the calculation type.";
inline constexpr const char* kCrRcptRequiredTotal =
    "The total amount for this receipt must be %m. The current receipt amount is %m. Please change the "
    "distributions so that the total matches the required amount.";

inline constexpr const char* kCrRcptAccountMissing =
    "Account Number \"%1\" on line with description \"%2\" was not found in G/L. ";

// The rules of one receipt: its checks before a save (every message at
// once) and the lookups the receipts window needs.
class TCRReceiptBusinessRules : public TKYSBusinessRules {
public:
    explicit TCRReceiptBusinessRules(TCRReceipt& receipt,
                                     std::unique_ptr<IQorTransactionDateValidator> validator = nullptr);
    ~TCRReceiptBusinessRules() override;
    // Rules over a new receipt added to the storage's working collection
    // (marked initialized; InitNewItem gives it its defaults).
    static std::unique_ptr<TCRReceiptBusinessRules> CreateEmpty(
        std::unique_ptr<IQorTransactionDateValidator> validator = nullptr);

    TCRReceipt& Receipt() const { return *receipt_; }
    bool HasReceipt() const { return receipt_ != nullptr; }

    // New receipts take the user's default department (the receipts window
    // turns it off while it copies an edited receipt) and payment type.
    static bool UseDefaultDepartment;
    static bool UseDefaultPaymentType;

    // Set by the window: 0 browse, 2 new.
    int EditMode = 0;
    void SetEditMode(int mode) { EditMode = mode; }

    // A real key at once, number 0 (given at save), the user's default
    // department and payment type, the remembered dates (the transaction
    // date blank when the deposit sets it), status not deposited.
    void InitNewItem() override;
    // The checks, then the save.
    void CheckRules();
    // Asks first; on Yes the receipt leaves the working collection.
    void DeleteRow();
    void DeleteData() override { DeleteRow(); }
    // Takes the receipt out of the working collection; the rules hold no
    // receipt afterwards.
    void RemoveReceipt();
    // Whether the date falls in a prior fiscal year for the receipt's cycle;
    // the fiscal-year rule raises for a date outside the allowed years.
    bool IsPriorYearDate(double date);

    // The checks alone, in their fixed order; one EQorSimpleOrDetailException
    // with every message. Sets the cycle code, the amount due and (posting
    // per deposit) clears the transaction date, also when a check fails.
    void CheckReceipt();
    void CheckAll() override { CheckReceipt(); }
    // Two steps of CheckReceipt, each adding its messages, for receipts made
    // elsewhere than in the window. The payments: cash and check never below
    // zero on a receipt of money taken in. The dates: the transaction date by
    // the posting option (posting per deposit clears it: the deposit sets
    // it), the receipt date by the fiscal-year rule for the receipt's cycle
    // code.
    void CheckPayments(qor::StringList& messages);
    void CheckDates(qor::StringList& messages);
    // Adds the save's rows to the storage's working collections: a new
    // number of the department, detail, distribution and bank rows, the
    // check row. The caller applies the storage; after a failed apply
    // DiscardSaveRows takes exactly these rows out again.
    void SaveData() override;
    void DiscardSaveRows();
    // A new number of the receipt's department (after the database refused
    // a duplicate).
    void TakeNewReceiptNumber();

    // The check rows as the amount-received form shows them, and back: the
    // receipt's pending check rows are replaced by one row per payment.
    void LoadCheckPayments(TReceiptPayments& payments);
    void StoreCheckPayments(const TReceiptPayments& payments);

    // Debit accounts of the preview missing from the ledger, each once,
    // joined by ",".
    void MissingLedgerAccounts(std::string& list, int& count);

private:
    TCRReceipt* receipt_;
    std::unique_ptr<IQorTransactionDateValidator> dateValidator_;
    // Row counts of the working collections before the save added its rows.
    int savedDetails_ = -1, savedDists_ = 0, savedBanks_ = 0, savedChecks_ = 0;
    int savedTransactions_ = 0, savedEntries_ = 0;

public:
    // Void or returned item of the receipt, applied to the database; false
    // when nothing was done (another status, or the clerk cancelled). A
    // failed apply takes the void's rows out again; a reversing number that
    // another workstation took meanwhile is replaced by the next one.
    bool VoidOrReturn(TCrConsolidation* consolidation = nullptr);
    // The deposited receipt returned from the cash-adjustment wizard with the
    // clerk's reason and date, applied to the database: its reversing ledger
    // transaction is described by the reason. False when the receipt is no
    // longer deposited. The transaction is made inside the apply, so a failed
    // apply followed by a retry writes it once.
    bool ReturnDepositedReceipt(const std::string& reason, qor::DateTime date);
    // The returned item entered in the cash-adjustment wizard.
    void SaveReturnedItem();
    void PostReturnedItem();
    // The void-reason dialog of the window, editable, started with the
    // reason and date given; false when the clerk cancels (no dialog: the
    // returned item is not made).
    std::function<bool(std::string& reason, qor::DateTime& date)> AskVoidReason;
};

// The dates a new receipt starts with, and the remembering of a saved
// receipt's dates. The receipts-window user options answer them once they
// are set here; until then a new receipt starts on today's date and nothing
// is remembered.
struct TCrReceiptDateDefaults {
    std::function<double()> PaymentDate;
    std::function<double()> TransactionDate;
    std::function<void(double transactionDate, double paymentDate)> Remember;
};
TCrReceiptDateDefaults& CrReceiptDateDefaults();

// The business class of cr_receipts in the storage's slot.
void RegisterCrReceiptClasses(KYDao::TStorage& storage);
void UnregisterCrReceiptClasses(KYDao::TStorage& storage);

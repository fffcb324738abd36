#pragma once
// A cash receipt: the item class of cr_receipts, so every receipt the
// storage reads or creates is one. Beside its columns it carries its detail
// lines (read on first use, with a copy of them as read, to tell whether
// they changed), its deposit amounts per bank account and its ledger
// preview.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "CrTypes.h"
#include "KYDao_Models.h"
#include "KYSBusinessRules.h"
#include "Money.h"
#include "QorDateTime.h"
#include "QorExposePkInterface.h"

class TCRDepartment;
class TCrReceiptDetailEntries;
class TCrReceiptDetailDistEntries;
class TCrReceiptLoadGLPreview;
class TCrConsolidation;

class TCRReceipt : public TCustomCrReceipt, public IQorExposePK {
public:
    static const ModelClass Class;
    TCRReceipt();
    ~TCRReceipt() override;

    int32_t PrimaryKeyValue() const override { return CrReceiptId(); }
    const TPropertyTable& PublishedProperties() const override;  // CRReceiptPublished.cpp
    // Filled from the database: the receipt counts as initialized.
    void DataLoaded() override { IsDataInitialized = true; }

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

    // Set after the row was loaded, after the reader filled the lines and
    // after the rules created a new receipt; the line recalculation acts only
    // then.
    bool IsDataInitialized = false;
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
    // The detail writer's rows (only when the lines changed).
    void SaveTransactions();
    // One check row from the typed check numbers and amount, unless the
    // amount-received form stored check rows already.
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

    std::unique_ptr<TCrReceiptDetailEntries> details_;
    std::unique_ptr<TCrReceiptDetailEntries> loadedDetails_;
    std::unique_ptr<TCrReceiptDetailDistEntries> preview_;
    std::unique_ptr<TCrReceiptLoadGLPreview> previewBuilder_;
    TCrReceiptBanks* banks_ = nullptr;
};

// Messages of the receipt checks.
inline constexpr const char* kCrRcptDeptBlank = "Department may not be blank.  Please enter a department.";
inline constexpr const char* kCrRcptDateBlank = "Receipt Date may not be blank.  Please enter a receipt date.";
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

inline constexpr const char* kCrRcptPostingNotAvailable =
    "Receipts cannot be saved while the ledger is posted by receipt: posting a single receipt is not available "
    "in this version.  Please post by deposit.";

class IQorTransactionDateValidator;

// The rules of one receipt: its checks before a save (every message at
// once) and the lookups the receipts window needs.
class TCRReceiptBusinessRules : public TKYSBusinessRules {
public:
    explicit TCRReceiptBusinessRules(TCRReceipt& receipt,
                                     std::unique_ptr<IQorTransactionDateValidator> validator = nullptr);
    ~TCRReceiptBusinessRules() override;

    TCRReceipt& Receipt() const { return *receipt_; }

    // The checks alone, in their fixed order; one EQorSimpleOrDetailException
    // with every message. Sets the cycle code, the amount due and (posting
    // per deposit) clears the transaction date, also when a check fails.
    void CheckReceipt();
    void CheckAll() override { CheckReceipt(); }
    // Adds the save's rows to the storage's working collections: a new
    // number of the department, detail, distribution and bank rows, the
    // check row. The caller applies the storage; after a failed apply
    // DiscardSaveRows takes exactly these rows out again.
    void SaveData() override;
    void DiscardSaveRows();
    // A new number of the receipt's department (after the database refused
    // a duplicate).
    void TakeNewReceiptNumber();

    // Debit accounts of the preview missing from the ledger, each once,
    // joined by ",".
    void MissingLedgerAccounts(std::string& list, int& count);

private:
    TCRReceipt* receipt_;
    std::unique_ptr<IQorTransactionDateValidator> dateValidator_;
    // Row counts of the working collections before the save added its rows.
    int savedDetails_ = -1, savedDists_ = 0, savedBanks_ = 0, savedChecks_ = 0;

public:
    // Void or returned item of the receipt, applied to the database; false
    // when nothing was done (another status, or the clerk cancelled). A
    // failed apply takes the void's rows out again; a reversing number that
    // another workstation took meanwhile is replaced by the next one.
    bool VoidOrReturn(TCrConsolidation* consolidation = nullptr);
    // The returned item entered in the cash-adjustment wizard.
    void SaveReturnedItem();
    void PostReturnedItem();
    // The void-reason dialog of the window, editable, started with the
    // reason and date given; false when the clerk cancels (no dialog: the
    // returned item is not made).
    std::function<bool(std::string& reason, qor::DateTime& date)> AskVoidReason;
};

// The business class of cr_receipts in the storage's slot.
void RegisterCrReceiptClasses(KYDao::TStorage& storage);
void UnregisterCrReceiptClasses(KYDao::TStorage& storage);

#pragma once
// The lines of a receipt as the clerk edits them: one transaction code each,
// with quantity, amount, description and memo, and the ledger distributions
// the line's code makes of its amount. A change of code, quantity or amount
// tells the owning receipt (through the collection's item-changed event,
// with the kind of change) and rebuilds the distributions, unless they were
// typed in the transaction window.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "CRReceiptDetailDistEntries.h"
#include "Money.h"
#include "QorCustomModels.h"
#include "StringList.h"

class TCRReceipt;
class TCRTransactionCode;

inline constexpr const char* kCrLineTransactionCodeChanged = "TransactionCodeChanged";
inline constexpr const char* kCrLineQtyChanged = "QtyChanged";
inline constexpr const char* kCrLineAmountChanged = "AmountChanged";

// The largest amount a clerk may type into a receipt line: what an amount
// edit holds in its thirteen characters (9999999999.99). A larger one is
// a slip of the finger far more often than a payment, and the lines grid
// could not show it whole.
inline constexpr qor::Money kCrLargestLineAmount = qor::Money::fromCents(999999999999);
inline constexpr const char* kCrLineAmountTooLarge =
    "A receipt line may hold at most %1.  Please check the amount and enter it again.";

// A line's amount at its code's rate: whole cents, halves away from zero,
// as the window shows it and its distributions and bank rows are stored.
// The rate and the quantity keep their four decimals.
qor::Money CrLineAmountAtRate(qor::Money rate, qor::Money quantity);

class TCrReceiptDetailEntry : public TCustomModel {
public:
    static const ModelClass Class;

    qor::Money Amount() const { return amount_; }
    // A positive amount on a returned receipt is stored negative.
    void SetAmount(qor::Money value);
    qor::Money Quantity() const { return quantity_; }
    void SetQuantity(qor::Money value);
    const std::string& TransactionCode() const { return transactionCode_; }
    // A known code of the receipt's department also gives description and key.
    void SetTransactionCode(std::string_view code);

    int32_t CrReceiptID = 0;
    int32_t Crtransactioncodeid = 0;
    int32_t Crreceiptdetailid = 0;
    std::string Description;
    std::string Memo;
    // The distributions were typed in the transaction window: never rebuilt.
    bool WindowWasUsed = false;

    // Created empty on first use, owned by the line.
    TCrReceiptDetailDistEntries& CrReceiptDetailDistEntries();

    // The kind of the change being notified (one of the constants above).
    std::string ChangeKind;
    // The distributions are rebuilt only while set (the reader clears it
    // while it fills a line).
    bool RefreshEnabled = true;

    TCRReceipt* OwnerReceipt() const;
    // Without an owner a line counts as initialized and as read-only.
    bool LineDataInitialized() const;
    bool LineReadOnly() const;

    void Assign(TCustomModel& source) override;
    // Same code, quantity, amount, description and memo: a changed amount is
    // a changed line, so the writer stores it.
    bool IsSameAs(const TCustomModel& other) const override;
    // Column checks, then the line's own; answers the column checks.
    bool Validate(qor::StringList& messages);
    void Clear();
    bool ColumnAllowsFocus(std::string_view columnName) const;
    static bool DisplayTransactionWindow(std::string_view columnName, std::string_view transactionCode, int32_t deptId);
    void RefreshDistributions();
    void ResetDescription();
    // Same class, code and memo (exact), quantity and amount: the receipt
    // leaves the deleted line out of its total by this test.
    bool SameLine(const TCrReceiptDetailEntry& other) const;

    const TPropertyTable& PublishedProperties() const override;

private:
    TCRTransactionCode* CodeInOwnerDepartment() const;
    void Changed(const char* kind);

    qor::Money amount_;
    qor::Money quantity_;
    std::string transactionCode_;
    std::unique_ptr<TCrReceiptDetailDistEntries> dists_;
};

class TCrReceiptDetailEntries : public TCustomModels {
public:
    enum MergeOption { moOverwrite = 0, moAppend = 1, moAppendAll = 2 };

    explicit TCrReceiptDetailEntries(TCRReceipt* receipt = nullptr)
        : TCustomModels(TCrReceiptDetailEntry::Class, receipt), Receipt(receipt)
    {
    }

    // The receipt that owns the lines; null for a loose collection.
    TCRReceipt* const Receipt;

    TCrReceiptDetailEntry* ItemAt(int index) const;
    TCrReceiptDetailEntry* AddLine();
    // Same count, and every line equals some line of the other, in any position.
    bool Equals(const TCrReceiptDetailEntries& other) const;
    // The first line of the same transaction code in upper case.
    TCrReceiptDetailEntry* FindLine(const TCrReceiptDetailEntry& line) const;
    // 0 overwrites the line of the same code and appends the rest; 1 and 2
    // append a copy of every source line; any other option is a programming
    // error (qor::EAssertionFailed "Unknown merge option").
    void Merge(const TCrReceiptDetailEntries& source, int option);
    void RemoveZeroAmountLines();
    // Drops zero amounts, then validates every line; true without messages.
    bool Validate(qor::StringList& messages);
    qor::Money TotalAmount() const;
};

#pragma once
// Between the receipt's lines in memory and its rows: the writer turns the
// lines into pending rows of cr_receipt_details, cr_receipt_detail_dists and
// cr_receipt_banks (cents remainder per line, accounts resolved), the reader
// builds the lines from the stored rows. Also the business classes of the
// receipt's sub-tables.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "KYDao_Models.h"
#include "Money.h"
#include "QorExposePkInterface.h"

class TCRReceipt;
class TCrReceiptDetailEntry;
class TCrReceiptDetailEntries;

class TCRReceiptBank : public TCustomCrReceiptBank, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrReceiptsBanksId(); }
    // The working rows first (exact comparison), else the database; null when none.
    static TCustomCrReceiptBank* FindByReceiptBankAccount(int32_t receiptId, int64_t bankId,
                                                          std::string_view bankAccountCode);
};

class TCRReceiptDetail : public TCustomCrReceiptDetail, public IQorExposePK {
public:
    static const ModelClass Class;
    TCRReceiptDetail() { ResetOwned(); }
    int32_t PrimaryKeyValue() const override { return CrReceiptDetailId(); }
    const TPropertyTable& PublishedProperties() const override;
    // The code of the row's transaction code ("n/a" read as empty).
    std::string TransactionCode() const;
    // A code of the receipt's department gives its key; else nothing changes.
    void SetTransactionCode(std::string_view code);
    // The row's distribution rows, read on first use and kept.
    TCrReceiptDetailDists& CRReceiptDetailDists();
    void ResetOwned();

private:
    TCrReceiptDetailDists* dists_ = nullptr;
};

class TCRReceiptDetailDist : public TCustomCrReceiptDetailDist, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrReceiptDetailDistId(); }
};

class TCRReceiptsWarning : public TCustomCrReceiptsWarning, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrReceiptWarningId(); }
};

class TCrReceiptDetailWriter {
public:
    virtual ~TCrReceiptDetailWriter() = default;
    // Write even when the lines did not change since they were read.
    bool Force = false;
    // Add no detail rows: each line's own key is the detail key of its
    // distributions (rewriting saved receipts).
    bool ExistingDetails = false;
    // Lines whose stored distribution rows stand: they only count to the
    // bank rows (not owned).
    const std::set<const TCrReceiptDetailEntry*>* KeptLines = nullptr;

    virtual void WriteDetailRows(TCRReceipt& receipt, TCrReceiptDetailEntries& lines) = 0;
    virtual void Execute(TCRReceipt& receipt, TCrReceiptDetailEntries& lines);
};

class TCrReceiptDetailWriterCash : public TCrReceiptDetailWriter {
public:
    void WriteDetailRows(TCRReceipt& receipt, TCrReceiptDetailEntries& lines) override;
    // What one distribution adds to its bank row: the amount written to the
    // distribution row (its cents remainder included), signed here.
    virtual qor::Money DepositAmount(const TCRReceipt& receipt, qor::Money written,
                                     const TCrReceiptDetailEntry& line) const;
};

class TCrReceiptDetailWriterReturnedItem : public TCrReceiptDetailWriterCash {
public:
    // Never positive: a returned item takes money out of the bank.
    qor::Money DepositAmount(const TCRReceipt& receipt, qor::Money written,
                             const TCrReceiptDetailEntry& line) const override;
};

class TCrReceiptDetailWriterFactory {
public:
    // The returned-item writer for a receipt entered as a returned item, else the cash writer.
    static std::unique_ptr<TCrReceiptDetailWriter> CreateWriter(const TCRReceipt* receipt);
};

class TCrReceiptDetailReader {
public:
    virtual ~TCrReceiptDetailReader() = default;
    virtual void Execute(TCRReceipt& receipt) = 0;
};

class TCrReceiptDetailReaderCash : public TCrReceiptDetailReader {
public:
    void Execute(TCRReceipt& receipt) override;
};

class TCrReceiptDetailReaderFactory {
public:
    // Null for no receipt.
    static std::unique_ptr<TCrReceiptDetailReader> CreateReader(const TCRReceipt* receipt);
};

// The classes of cr_receipt_banks, cr_receipt_details, cr_receipt_detail_dists
// and cr_receipts_warnings in the storage's slots.
void RegisterCrReceiptDetailClasses(KYDao::TStorage& storage);
void UnregisterCrReceiptDetailClasses(KYDao::TStorage& storage);

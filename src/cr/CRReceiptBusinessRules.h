#pragma once
// A cash receipt: the item class of cr_receipts, so every receipt the
// storage reads or creates is one. Beside its columns it carries its detail
// lines (read on first use, with a copy of them as read, to tell whether
// they changed), its deposit amounts per bank account and its ledger
// preview.
#include <cstdint>
#include <memory>
#include <string_view>

#include "CrTypes.h"
#include "KYDao_Models.h"
#include "Money.h"
#include "QorExposePkInterface.h"

class TCRDepartment;
class TCrReceiptDetailEntries;
class TCrReceiptDetailDistEntries;
class TCrReceiptLoadGLPreview;

class TCRReceipt : public TCustomCrReceipt, public IQorExposePK {
public:
    static const ModelClass Class;
    TCRReceipt();
    ~TCRReceipt() override;

    int32_t PrimaryKeyValue() const override { return CrReceiptId(); }
    // Filled from the database: the receipt counts as initialized.
    void DataLoaded() override { IsDataInitialized = true; }

    // The receipt of the working collection with that key, else read from
    // the database, else null.
    static TCustomCrReceipt* FindReceipt(int32_t id);
    static TCRReceipt* FindCrReceipt(int32_t id);

    TCRDepartment* Department() const;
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

    // Releases the lazily read collections; they are read again on next use.
    void ResetOwned();

private:
    void BindLineEvents();

    std::unique_ptr<TCrReceiptDetailEntries> details_;
    std::unique_ptr<TCrReceiptDetailEntries> loadedDetails_;
    std::unique_ptr<TCrReceiptDetailDistEntries> preview_;
    std::unique_ptr<TCrReceiptLoadGLPreview> previewBuilder_;
    TCrReceiptBanks* banks_ = nullptr;
};

// The business class of cr_receipts in the storage's slot.
void RegisterCrReceiptClasses(KYDao::TStorage& storage);
void UnregisterCrReceiptClasses(KYDao::TStorage& storage);

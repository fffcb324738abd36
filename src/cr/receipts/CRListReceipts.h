#pragma once
// The rows of the receipts list and of a deposit's receipts, the rules over a
// receipts list row, and the set of receipts a deposit run works on with the
// checks of that selection.
#include <cstdint>
#include <memory>
#include <string>

#include "CRListRows.h"
#include "CrTypes.h"
#include "KYDao_cr_receipts.h"
#include "KYDao_cr_views.h"
#include "QorExposePkInterface.h"

class TCRReceipt;
class TCustomCrReceipt;

class TCRListReceipt : public TCustomCrListReceipt, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrReceiptId(); }
    void DataLoaded() override {}

    std::string TransactionDateStr() const;
    std::string PaymentdateStr() const;
    std::string AmountDueStr() const;
    // Department prefix and padded number.
    std::string UIReceiptNbr() const;
    std::string ReceiptNbrstr() const { return std::to_string(ReceiptNum()); }
    std::string StatusStr() const { return StatusCode(); }
    bool HasBeenReturnedYnBool() const;

    TCrReceiptStatusEnum StatusEnum() const { return TCrConvertEnum::ReceiptStatusFromKey(CrReceiptStatusCodeId()); }
    // Not for voided, imported, returned, deposited or transmitted receipts,
    // nor for one returned already.
    bool MayVoid() const;
    // Not deposited, pending or transmitted only.
    bool MayEdit() const;

    const TPropertyTable& PublishedProperties() const override;
};

class TCRListDepositReceipt : public TCustomCrListDepositReceipt, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return CrDepositDetailId(); }
    void DataLoaded() override {}

    std::string Transactiondatestr() const;
    std::string UIReceiptNbr() const;
    std::string UIReceiptNbrNoPrefix() const;
    // The receipt of the working collection or of the database; null when gone.
    TCustomCrReceipt* CRReceipt() const;
    bool ReceiptvoidedBool() const;
    bool IsDeposited() const;
    bool IsReconciled() const;
    // Date (display text) and key of the first deposit of the receipt whose
    // status is "d"; both empty when there is none.
    void DepositDateAndKey(std::string& dateText, std::string& depositKey) const;

    const TPropertyTable& PublishedProperties() const override;
};

// Rules over a receipts list row. Its delete asks first and removes the
// receipt by key from the working collection (the caller applies).
class TCRListReceiptBusinessRules : public TCRListRulesOf<TCRListReceiptBusinessRules, TCrListReceipts> {
    friend TCRListRulesOf;
    using TCRListRulesOf::TCRListRulesOf;

public:
    // A new row of the class the storage keeps for the receipts list.
    static std::unique_ptr<TCRListReceiptBusinessRules> CreateEmptyRow();
    void DeleteRow() override;
};

// The receipts a deposit run works on (not owned).
class TCrReceiptsList {
public:
    explicit TCrReceiptsList(TCrReceipts& receipts) : receipts_(&receipts) {}

    int ReceiptCount() const;
    TCRReceipt* ReceiptAt(int index) const;
    // One department (unless the user's department receives transmittals),
    // one cycle and at least one bank account among the receipts; otherwise
    // one EQorSimpleOrDetailException with every message found.
    void CheckDepositSelection() const;

private:
    TCrReceipts* receipts_;
};

inline constexpr const char* kCrDepositSelectionHeading =
    "Multiple validation errors occurred prior to deposit processing";

void RegisterCrListReceiptClasses(KYDao::TStorage& storage);

#pragma once
// Bank-book entries: the status and type words stored in
// BB_BANK_ACCOUNT_ENTRIES and the business class the storage makes for its
// rows once RegisterBankAccountEntryClass ran, with enumerated access, the
// printed check number and the payables vouchers and vendors an entry paid.
//
// Words are compared exactly, with case: "open" is not "Open".
#include <cstdint>
#include <string>
#include <string_view>

#include "KYDao_Models.h"

namespace KYDao {
class TStorage;
}

enum class TBBBankAccountEntryStatus : uint8_t {
    esNA,
    esUnprinted,
    esOpen,
    esCleared,
    esVoided,
    esImported,
    esUnprocessed
};

enum class TBBBankAccountEntryType : uint8_t { etNA, etDeposit, etWithdrawl, etCheck, etCharge, etCredit, etECheck };

class TBbConvertEnum {
public:
    static std::string StatusWord(TBBBankAccountEntryStatus status);
    // qor::Exception "unknown EntryStatus in GetEntryStatusCode" for any other word.
    static TBBBankAccountEntryStatus StatusFromWord(std::string_view word);
    static std::string TypeWord(TBBBankAccountEntryType type);
    // qor::Exception "unknown EntryType in GetEntryTypeCode" for any other word.
    static TBBBankAccountEntryType TypeFromWord(std::string_view word);
};

class TBBBankAccountEntry : public TCustomBbBankAccountEntry {
public:
    static const ModelClass Class;

    const TPropertyTable& PublishedProperties() const override;

    int64_t BankID() const { return BankId(); }
    void SetBankID(int64_t value) { SetBankId(value); }
    TBBBankAccountEntryStatus EntryStatusCode() const { return TBbConvertEnum::StatusFromWord(EntryStatus()); }
    void SetEntryStatusCode(TBBBankAccountEntryStatus value) { SetEntryStatus(TBbConvertEnum::StatusWord(value)); }
    TBBBankAccountEntryType EntryTypeCode() const { return TBbConvertEnum::TypeFromWord(EntryType()); }
    void SetEntryTypeCode(TBBBankAccountEntryType value) { SetEntryType(TBbConvertEnum::TypeWord(value)); }
    bool NeedsUiAuditCode() const { return NeedsUiAudit() == "y"; }
    void SetNeedsUiAuditCode(bool value) { SetNeedsUiAudit(value ? "y" : "n"); }
    bool IsHandWrittenCheck() const { return IsHandWritten() == "y"; }
    void SetIsHandWrittenCheck(bool value) { SetIsHandWritten(value ? "y" : "n"); }
    // The entry number as printed: "E" in front for an e-check.
    std::string CheckOrEChkNbr() const { return CheckOrEChkNbrOf(*this); }
    // The same for a row of the generated class.
    static std::string CheckOrEChkNbrOf(const TCustomBbBankAccountEntry& entry);

    // The payables vouchers this entry paid and their vendors, read anew on
    // each call into collections of the storage's model heap.
    TApVouchers* Vouchers() const;
    TApVendors* ApVendors() const;

    // The loaded entry with that key, else the row read by key; null when none.
    static TCustomBbBankAccountEntry* EntryByKey(int64_t key);
};

// Makes the storage create TBBBankAccountEntry for bank-book entry rows.
void RegisterBankAccountEntryClass(KYDao::TStorage& storage);

/*
 * Turns the status and type words of bank-book entries into enum values and back, and publishes
 * them with other derived values as properties of the storage's row class. Each word table is
 * indexed by enum value, so one pair of templates serves both: writing takes the word at the
 * enum's position, reading searches for the word and returns its position. Vouchers and vendors
 * are not held here but queried from the suite storage by the entry's key. A storage makes its
 * rows as this class only after RegisterBankAccountEntryClass ran on it.
 */
#include "BBBankAccountEntries.h"

#include <QByteArray>
#include <QVariant>
#include <array>

#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_StorageLookups.h"
#include "QorExceptions.h"

const ModelClass TBBBankAccountEntry::Class{"TBBBankAccountEntry", &MakeModel<TBBBankAccountEntry>};

namespace {

// The order must match TBBBankAccountEntryStatus, since the enumerator's number is the index:
// esCleared is 3 and takes "Cleared". Rows hold these words, so a changed spelling makes existing
// rows fail in StatusFromWord.
constexpr std::array<const char*, 7> kBBEntryStatusWords = {"N/A",    "Unprinted", "Open",       "Cleared",
                                                            "Voided", "Imported",  "Unprocessed"};
// Same index rule as the status words. Spellings are stored data too, "Withdrawl" included, and
// must stay as the rows have them.
constexpr std::array<const char*, 7> kBBEntryTypeWords = {"N/A",    "Deposit", "Withdrawl", "Check",
                                                          "Charge", "Credit",  "E-Check"};

// A value beyond the table yields the first word, "N/A", so writing a code never throws, unlike
// reading one.
template <class E, std::size_t N>
std::string bbEntryWord(const std::array<const char*, N>& words, E value)
{
    const auto index = static_cast<std::size_t>(value);
    return index < N ? words[index] : words[0];
}

// An empty word matches no entry and throws as well. E occurs only in the return type, so callers
// have to name it.
template <class E, std::size_t N>
E bbEntryFromWord(const std::array<const char*, N>& words, std::string_view word, const char* unknown)
{
    for (std::size_t i = 0; i < N; ++i)
        if (word == words[i]) return static_cast<E>(i);
    throw qor::Exception(unknown);
}

std::string bbEntryKeyTail(int64_t key)
{
    return kydao::integerLiteral(key);
}

}  // namespace

std::string TBbConvertEnum::StatusWord(TBBBankAccountEntryStatus status)
{
    return bbEntryWord(kBBEntryStatusWords, status);
}

TBBBankAccountEntryStatus TBbConvertEnum::StatusFromWord(std::string_view word)
{
    return bbEntryFromWord<TBBBankAccountEntryStatus>(kBBEntryStatusWords, word,
                                                      "unknown EntryStatus in GetEntryStatusCode");
}

std::string TBbConvertEnum::TypeWord(TBBBankAccountEntryType type)
{
    return bbEntryWord(kBBEntryTypeWords, type);
}

TBBBankAccountEntryType TBbConvertEnum::TypeFromWord(std::string_view word)
{
    return bbEntryFromWord<TBBBankAccountEntryType>(kBBEntryTypeWords, word, "unknown EntryType in GetEntryTypeCode");
}

const TPropertyTable& TBBBankAccountEntry::PublishedProperties() const
{
    using E = TBBBankAccountEntry;
    // The member pointers are captured by value, so the accessors stay valid after this helper
    // returns. The setter also tries toBool() because text such as "true" converts to the number
    // 0.
    const auto boolean = [](const char* name, bool (E::*get)() const, void (E::*set)(bool)) {
        TPropInfo p = MakeProp<E>(
            name, TTypeKind::tkEnumeration, "Boolean",
            [get](const E& e) { return QVariant(static_cast<qlonglong>((e.*get)() ? 1 : 0)); },
            [set](E& e, const QVariant& v) { (e.*set)(v.toLongLong() != 0 || v.toBool()); });
        p.ValueNames = {"False", "True"};
        return p;
    };
    // Built on the first call and shared by all entries; the accessors therefore take the entry as
    // an argument.
    static const TPropertyTable table = [&] {
        TPropertyTable t = TCustomBbBankAccountEntry::PublishedProperties();
        t.Add(MakeProp<E>(
            "BankID", TTypeKind::tkInt64, "Int64",
            [](const E& e) { return QVariant(static_cast<qlonglong>(e.BankID())); },
            [](E& e, const QVariant& v) { e.SetBankID(v.toLongLong()); }));
        // The getter decodes the stored word, so reading this property throws for a row with an
        // unknown status.
        TPropInfo status = MakeProp<E>(
            "EntryStatusCode", TTypeKind::tkEnumeration, "TBBBankAccountEntryStatus",
            [](const E& e) { return QVariant(static_cast<qlonglong>(e.EntryStatusCode())); },
            [](E& e, const QVariant& v) { e.SetEntryStatusCode(static_cast<TBBBankAccountEntryStatus>(v.toInt())); });
        // Must follow the enum's order, because the getter publishes the plain number: 2 is
        // esOpen.
        status.ValueNames = {"esNA", "esUnprinted", "esOpen", "esCleared", "esVoided", "esImported", "esUnprocessed"};
        t.Add(status);
        TPropInfo type = MakeProp<E>(
            "EntryTypeCode", TTypeKind::tkEnumeration, "TBBBankAccountEntryType",
            [](const E& e) { return QVariant(static_cast<qlonglong>(e.EntryTypeCode())); },
            [](E& e, const QVariant& v) { e.SetEntryTypeCode(static_cast<TBBBankAccountEntryType>(v.toInt())); });
        type.ValueNames = {"etNA", "etDeposit", "etWithdrawl", "etCheck", "etCharge", "etCredit", "etECheck"};
        t.Add(type);
        t.Add(boolean("NeedsUiAuditCode", &E::NeedsUiAuditCode, &E::SetNeedsUiAuditCode));
        t.Add(boolean("IsHandWrittenCheck", &E::IsHandWrittenCheck, &E::SetIsHandWrittenCheck));
        // Has no setter, as the text is computed from the entry number and type.
        t.Add(MakeProp<E>("CheckOrEChkNbr", TTypeKind::tkLString, "string",
                          [](const E& e) { return QVariant(QByteArray::fromStdString(e.CheckOrEChkNbr())); }));
        return t;
    }();
    return table;
}

std::string TBBBankAccountEntry::CheckOrEChkNbrOf(const TCustomBbBankAccountEntry& entry)
{
    // Compares the stored word instead of decoding it, so rows of the generated class work and an
    // unknown type does not throw. Entry 1042 gives "E1042" as an e-check and "1042" otherwise.
    const std::string number = std::to_string(entry.BankAccountEntryNbr());
    return entry.EntryType() == kBBEntryTypeWords[static_cast<std::size_t>(TBBBankAccountEntryType::etECheck)]
               ? "E" + number
               : number;
}

TApVouchers* TBBBankAccountEntry::Vouchers() const
{
    return KYDao::SuiteStorage().FetchApVouchersBySql(
        "from ap_vouchers join ap_voucher_checks chk   on ap_vouchers.voucher_id = chk.voucher_id where "
        "chk.bank_account_entry_id = " +
        bbEntryKeyTail(BankAccountEntryId()));
}

TApVendors* TBBBankAccountEntry::ApVendors() const
{
    // A check row names a voucher but no vendor, so the path to the vendor runs through
    // ap_vouchers.
    return KYDao::SuiteStorage().FetchApVendorsBySql(
        "from ap_vendors join ap_vouchers on ap_vendors.vendor_id = ap_vouchers.vendor_id join ap_voucher_checks chk   "
        "on ap_vouchers.voucher_id = chk.voucher_id where chk.bank_account_entry_id = " +
        bbEntryKeyTail(BankAccountEntryId()));
}

TCustomBbBankAccountEntry* TBBBankAccountEntry::EntryByKey(int64_t key)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (TCustomBbBankAccountEntry* loaded = storage.BbBankAccountEntriesWorking().FindByKey(key)) return loaded;
    return storage.FindBbBankAccountEntry(key);
}

void RegisterBankAccountEntryClass(KYDao::TStorage& storage)
{
    storage.SetBbBankAccountEntriesClass(TBBBankAccountEntry::Class);
}

/*
 * Reads and writes two dates in the user option file and bends what is read by the default-date
 * option. Both dates take the same path and differ only in their key. UseRememberedReceiptDates
 * plugs the pair into the receipt rules, so that new receipts start on these dates and a save
 * stores its own.
 */
#include "CRMRWUserOptions.h"
#include "CRReceiptBusinessRules.h"

#include "CROptionBusinessRules.h"
#include "CRUserOption.h"
#include "KYDao.h"
#include "QorConversions.h"
#include "QorIniFile.h"
#include "QorText.h"

namespace {

constexpr const char* kCrMrwSection = "Receipts";
constexpr const char* kCrMrwPaymentDate = "LastPaymentDate";
constexpr const char* kCrMrwTransactionDate = "LastTransactionDate";

// Without an options row the dates are kept as stored (the option's default).
TCrDefaultDateOptionEnum crMrwDateOption()
{
    const TCROption* options = CurrentCrOption();
    return options ? options->DefaultDateOptionEnum() : TCrDefaultDateOptionEnum::ddBlank;
}

qor::DateTime crMrwToday()
{
    return KYDao::SuiteStorage().ServerDate();
}

qor::DateTime crMrwRemembered(const char* key)
{
    const std::string text = TCRUserOption::File().ReadString(kCrMrwSection, key, "");
    qor::DateTime stored;
    // Blank text stays a blank date and is not parsed.
    if (!qor::TrimmedView(text).empty()) stored = TextToDate(text);
    switch (crMrwDateOption()) {
        case TCrDefaultDateOptionEnum::ddLast: {
            const qor::DateTime today = crMrwToday();
            // The later of the two wins: a stored day 100 with today at 105 gives 105, while a
            // stored 110 stays 110.
            return stored.days() < today.days() ? today : stored;
        }
        case TCrDefaultDateOptionEnum::ddToday:
            return crMrwToday();
        case TCrDefaultDateOptionEnum::ddBlank:
            break;
    }
    return stored;
}

void crMrwRemember(const char* key, qor::DateTime date)
{
    TCustomIniFile& file = TCRUserOption::File();
    // The date is kept as display text, so crMrwRemembered must be able to parse what is written
    // here.
    file.WriteString(kCrMrwSection, key, DateToDisplay(date));
    file.UpdateFile();
}

}  // namespace

qor::DateTime TCRMRWUserOptions::PaymentDate()
{
    return crMrwRemembered(kCrMrwPaymentDate);
}

qor::DateTime TCRMRWUserOptions::TransactionDate()
{
    return crMrwRemembered(kCrMrwTransactionDate);
}

void TCRMRWUserOptions::SetPaymentDate(qor::DateTime date)
{
    crMrwRemember(kCrMrwPaymentDate, date);
}

void TCRMRWUserOptions::SetTransactionDate(qor::DateTime date)
{
    crMrwRemember(kCrMrwTransactionDate, date);
}

void TCRMRWUserOptions::ResetDates()
{
    switch (crMrwDateOption()) {
        case TCrDefaultDateOptionEnum::ddBlank:
            SetPaymentDate(qor::DateTime());
            SetTransactionDate(qor::DateTime());
            break;
        case TCrDefaultDateOptionEnum::ddToday:
            SetPaymentDate(crMrwToday());
            SetTransactionDate(crMrwToday());
            break;
        // Nothing is stored here: an older date is raised to today when it is read.
        case TCrDefaultDateOptionEnum::ddLast:
            break;
    }
}

void UseRememberedReceiptDates()
{
    // The last function takes the transaction date first. Both arguments are plain doubles, so
    // swapping them would still compile.
    CrReceiptDateDefaults() =
        TCrReceiptDateDefaults{[] { return TCRMRWUserOptions::PaymentDate().days(); },
                               [] { return TCRMRWUserOptions::TransactionDate().days(); },
                               [](double transactionDate, double paymentDate) {
                                   TCRMRWUserOptions::SetTransactionDate(qor::DateTime(transactionDate));
                                   TCRMRWUserOptions::SetPaymentDate(qor::DateTime(paymentDate));
                               }};
}

/*
 * Counts the old open entries, puts the question to the user and clears them if told to.
 * RunClearing drives the steps, and its result tells the caller whether to go on. The count and
 * the update take their condition from the same builder and differ in the day count they pass.
 * That count is fixed for the first and follows the dialog's choice for the second.
 */
#include "CRBankRecClearChecks.h"

#include "BBBanks.h"
#include "CRClearChecksPromptFrm.h"
#include "KYDao_DomainValidates.h"
#include "KysShortQuery.h"
#include "QorAnsi.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorFormatSettings.h"

#include <QLabel>

namespace {

// The count always looks sixty days back, whatever is cleared afterwards.
constexpr int kClearChecksCountDays = 60;

}  // namespace

TCrBankRecClearChecks::TCrBankRecClearChecks(TBBBankAccount* bankAccount, qor::DateTime statementDate)
    : bankAccount_(bankAccount), statementDate_(statementDate)
{
}

std::string TCrBankRecClearChecks::EntriesCondition(int days) const
{
    // The limit is inclusive: for a statement of 31 March 2024 and 60 days, an entry dated 31
    // January 2024 still matches.
    return "Bank_ID = " + kydao::integerLiteral(bankAccount_->BankId()) +
           " and Bank_Account_Code = " + kydao::textLiteral(bankAccount_->BankAccountCode()) +
           " and Entry_Status = " + kydao::textLiteral("Open") +
           " and Entry_Date <= " + kydao::dateLiteral(qor::DateTime(statementDate_.days() - days));
}

bool TCrBankRecClearChecks::OfferFor(TBBBankAccount* bankAccount, qor::DateTime statementDate)
{
    if (!bankAccount || bankAccount->ReconcileDoneYnBool()) return true;
    TCrBankRecClearChecks clearing(bankAccount, statementDate);
    return clearing.RunClearing();
}

bool TCrBankRecClearChecks::RunClearing()
{
    if (!HasOldOpenChecks()) return true;
    const auto [answer, days] = AskAboutOldChecks(oldCheckCount_);
    // Must be set before ClearChecksBefore, which builds its date limit from dayCount_.
    dayCount_ = days;
    if (answer == mrYes) ClearChecksBefore();
    // Ignore goes on with the checks left open; an answer other than Yes or Ignore stops the
    // reconciliation.
    return answer == mrYes || answer == mrIgnore;
}

bool TCrBankRecClearChecks::HasOldOpenChecks()
{
    if (!bankAccount_) return false;
    oldCheckCount_ =
        KysCount("Select count(*) from bb_bank_account_entries where  " + EntriesCondition(kClearChecksCountDays));
    return oldCheckCount_ > 0;
}

std::string TCrBankRecClearChecks::OldChecksQuestion(int32_t count)
{
    const bool negative = count < 0;
    // Widened to 64 bits before the sign is turned, because the lowest int32_t has no positive
    // 32-bit counterpart.
    const std::string digits = std::to_string(negative ? -static_cast<int64_t>(count) : count);
    const std::string number = (negative ? "-" : "") + GroupThousands(digits, qor::formatSettings().thousandSeparator);
    return "You have " + number + " open check" + (count > 1 ? "s" : "") +
           " older than sixty days.  These can be cleared now, before you reconcile this bank account.";
}

std::pair<int, int> TCrBankRecClearChecks::AskAboutOldChecks(int32_t count)
{
    TCRClearChecksPromptForm form;
    form.lblWarning()->setText(qor::ansiToQString(OldChecksQuestion(count)));
    const int answer = DialogPresenter().ExecModal(form);
    int days = 0;
    if (answer == mrYes) days = form.ClearChecksIndex() == 1 ? 90 : 60;
    return {answer, days};
}

void TCrBankRecClearChecks::ClearChecksBefore()
{
    if (!bankAccount_) return;
    KysExecuteStatement("update bb_bank_account_entries set Entry_Status = 'Cleared' where " +
                        EntriesCondition(dayCount_));
}

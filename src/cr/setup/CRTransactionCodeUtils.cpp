/*
 * Works out which ledger accounts a transaction-code line or a receipt distribution posts to, and
 * tests funds against bank accounts and summary codes. A side's own account comes first, and a
 * wholly blank side is taken from the summary code. When the ledger is posted per receipt, one
 * side is then moved to the clearing account and the replaced account is remembered. The due-to
 * question and the cycle search walk the lines of a transaction code through that same resolution.
 * The fund checks add messages to the caller's list, and one of them can open a dialog and write
 * fund rows at once. Options and rows come from the current option and the suite storage, not from
 * parameters.
 */
#include "CRTransactionCodeUtils.h"

#include <algorithm>
#include <vector>

#include "BBBankAccountFundsDialogs.h"
#include "BBBanks.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRSummaryCodes.h"
#include "CRTransactionCodes.h"
#include "FbTransaction.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Domains.h"
#include "KYSFiscalYear.h"
#include "KYSUtils.h"
#include "KysShortQuery.h"
#include "QorDialogs.h"
#include "QorStrUtils.h"
#include "QorText.h"

const ModelClass TGlChtSubaccount::Class{"TGlChtSubaccount", &MakeModel<TGlChtSubaccount>};

namespace {

bool crResolveBlank(std::string_view text)
{
    return qor::TrimmedView(text).empty();
}

// The key wins over the code, and 0 means no key. A key that finds nothing gives null; the code is
// not tried then.
TCRSummaryCode* crResolveSummary(int32_t summaryId, std::string_view summaryCode)
{
    if (summaryId != 0) return TCRSummaryCodeBusinessRules::FindByKey(summaryId);
    if (!crResolveBlank(summaryCode)) return TCRSummaryCodeBusinessRules::FindByCode(summaryCode);
    return nullptr;
}

// The side that touches the bank goes to the clearing account (same fund);
// the account it replaces is remembered. A side that already is the clearing
// account keeps the account remembered on the entry.
void crResolveDivert(TCrAccountParts& side, TCrAccountParts& remembered, const TCROption& options,
                     const std::string* rememberedText)
{
    // Only activity, account and subaccount are replaced. With clearing activity 0, account 999
    // and no subaccount, fund 10, activity 0, account 101 becomes fund 10, activity 0, account
    // 999.
    const std::string activity = options.CrClearingActivityCodeStr();
    const std::string account = options.CrClearingAccountCodeStr();
    const std::string subaccount = options.CrClearingSubAcctCodeStr();
    // Without this test a side diverted earlier would be remembered as the clearing account
    // itself, and the account it replaced would be lost. Lines of a transaction code pass null
    // here and go straight to the replacement.
    if (rememberedText && side.Activity == activity && side.Account == account && side.SubAccount == subaccount) {
        remembered.SetText(*rememberedText);
        return;
    }
    // The copy must come before the three assignments, which overwrite the account to be
    // remembered.
    remembered = side;
    side.Activity = activity;
    side.Account = account;
    side.SubAccount = subaccount;
}

void crResolveSummarySides(const TCRSummaryCode& summary, TCrAccountParts& debit, TCrAccountParts& credit)
{
    debit.Fill(summary.DebitFundCode(), summary.DebitActivityCode(), summary.DebitAccountCode(),
               summary.DebitSubaccountCode());
    credit.Fill(summary.CreditFundCode(), summary.CreditActivityCode(), summary.CreditAccountCode(),
                summary.CreditSubaccountCode());
}

}  // namespace

// --- Account parts ---------------------------------------------------------

namespace {

TCrAccountParts crResolveColumns(const kydao::TTableModel& row, const char* fundColumn)
{
    // Relies on the table keeping fund, activity, account and subaccount in four adjacent columns
    // in this order. If the fund is column 5, columns 5 to 8 are read; CrSetColumnsAccountText
    // writes by the same rule.
    const int first = row.Info().columnIndex(fundColumn);
    TCrAccountParts parts;
    parts.Fill(row.ColText(first), row.ColText(first + 1), row.ColText(first + 2), row.ColText(first + 3));
    return parts;
}

}  // namespace

std::string CrColumnsAccountText(const kydao::TTableModel& row, const char* fundColumn)
{
    const TCrAccountParts parts = crResolveColumns(row, fundColumn);
    // The subaccount is left out of this test but counts in IsBlank, so a side holding nothing but
    // a subaccount has an empty text and is still not blank.
    if (crResolveBlank(parts.Fund + parts.Activity + parts.Account)) return {};
    return LedgerAccountText(parts.Fund, parts.Activity, parts.Account, parts.SubAccount);
}

void CrSetColumnsAccountText(kydao::TTableModel& row, const char* fundColumn, std::string_view text)
{
    TCrAccountParts parts;
    parts.SetText(text);
    const int first = row.Info().columnIndex(fundColumn);
    // All four columns are written, so no part of the earlier account stays behind next to the new
    // ones.
    row.SetColText(first, parts.Fund);
    row.SetColText(first + 1, parts.Activity);
    row.SetColText(first + 2, parts.Account);
    row.SetColText(first + 3, parts.SubAccount);
}

bool CrColumnsAccountBlank(const kydao::TTableModel& row, const char* fundColumn)
{
    return crResolveColumns(row, fundColumn).IsBlank();
}

bool TCrAccountParts::IsBlank() const
{
    // The four parts are joined before trimming, so parts made of spaces alone count as blank.
    return crResolveBlank(Fund + Activity + Account + SubAccount);
}

std::string TCrAccountParts::Text() const
{
    return TKYAccountUtils::AccountText(Fund, Activity, Account, SubAccount);
}

void TCrAccountParts::SetText(std::string_view text)
{
    TKYAccountUtils::SplitAccountText(text, Fund, Activity, Account, SubAccount);
}

void TCrAccountParts::Fill(std::string_view fund, std::string_view activity, std::string_view account,
                           std::string_view subaccount)
{
    Fund = fund;
    Activity = activity;
    Account = account;
    SubAccount = subaccount;
}

void TCrDetailDistInfo::Clear()
{
    // The return-receipt sides are not reset here; both resolvers assign them on every path.
    Debit = {};
    Credit = {};
    CreditFromSummaryIsOwnDebit = false;
    DebitFromSummaryIsOwnCredit = false;
    CycleCode.clear();
    // A distribution row written from these stores SQL null when nothing was diverted.
    PerReceiptDepositDebit.Fill(NullString, NullString, NullString, NullString);
    PerReceiptDepositCredit.Fill(NullString, NullString, NullString, NullString);
}

// --- Resolution ----------------------------------------------------------------

void TCrTransactionCodeUtils::ResolveDetailAccounts(const TCRTransactionCodeDetail& detail, TCrDetailDistInfo& info)
{
    // Callers reuse one info for many lines, so whatever the previous line left has to go first.
    info.Clear();
    info.Debit.Fill(detail.DebitFundCode(), detail.DebitActivityCode(), detail.DebitAccountCode(),
                    detail.DebitSubaccountCode());
    info.Credit.Fill(detail.CreditFundCode(), detail.CreditActivityCode(), detail.CreditAccountCode(),
                     detail.CreditSubaccountCode());
    TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByKey(detail.CrSummaryId());
    if (summary) {
        TCrAccountParts debit, credit;
        crResolveSummarySides(*summary, debit, credit);
        // A side is inherited whole or not at all: with any part of its own filled, nothing is
        // taken from the summary code, so parts of two accounts are not mixed.
        if (info.Debit.IsBlank()) {
            info.Debit = debit;
            // Notes that the inherited debit is the very account the line credits. If the line
            // credits 10-0-101 and the summary code's debit is also 10-0-101, the flag is set. The
            // credit side below is treated alike.
            if (!info.Debit.IsBlank() && detail.CreditAcntNbr() == info.Debit.Text())
                info.DebitFromSummaryIsOwnCredit = true;
        }
        if (info.Credit.IsBlank()) {
            info.Credit = credit;
            if (!info.Credit.IsBlank() && detail.DebitAcntNbr() == info.Credit.Text())
                info.CreditFromSummaryIsOwnDebit = true;
        }
    }
    // Copied before the diversion, so the return-receipt sides keep the accounts as resolved,
    // without the clearing account.
    info.ReturnReceiptDebit = info.Debit;
    info.ReturnReceiptCredit = info.Credit;
    if (!summary) return;
    const TCROption* options = CurrentCrOption();
    if (!options->PosttoGLViaReceipts()) return;
    // The summary code decides the side, not the line: its debit fund selects the debit, and its
    // credit fund counts only when the debit fund is blank. At most one side is diverted.
    const bool divertDebit = !crResolveBlank(summary->DebitFundCode());
    const bool divertCredit = !divertDebit && !crResolveBlank(summary->CreditFundCode());
    // The remembered account changes sides: a replaced debit goes to the deposit credit, a
    // replaced credit to the deposit debit. With debit 10-0-101 and clearing account 999, Debit
    // becomes 10-0-999, while PerReceiptDepositCredit and ReturnReceiptDebit hold 10-0-101.
    if (divertDebit) crResolveDivert(info.Debit, info.PerReceiptDepositCredit, *options, nullptr);
    if (divertCredit) crResolveDivert(info.Credit, info.PerReceiptDepositDebit, *options, nullptr);
}

void TCrTransactionCodeUtils::ResolveDistributionAccounts(const TCrReceiptDetailDistEntry& entry,
                                                          TCrDetailDistInfo& info)
{
    info.Clear();
    info.Debit.Fill(entry.DebitFund, entry.DebitActivity, entry.DebitAccount, entry.DebitSubAccount);
    info.Credit.Fill(entry.CreditFund, entry.CreditActivity, entry.CreditAccount, entry.CreditSubAccount);
    // Here the summary code is read only to fill a blank side; the diversion further down looks it
    // up for itself.
    if (info.Debit.IsBlank() || info.Credit.IsBlank()) {
        if (TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByKey(entry.CrSummaryID)) {
            TCrAccountParts debit, credit;
            crResolveSummarySides(*summary, debit, credit);
            if (info.Debit.IsBlank()) info.Debit = debit;
            if (info.Credit.IsBlank()) info.Credit = credit;
        }
    }
    // Taken from the entry as stored rather than from Debit and Credit, because those may already
    // hold the clearing account.
    info.ReturnReceiptDebit.Fill(entry.ReturnReceiptDebitFund, entry.ReturnReceiptDebitActivity,
                                 entry.ReturnReceiptDebitAccount, entry.ReturnReceiptDebitSubAccount);
    info.ReturnReceiptCredit.Fill(entry.ReturnReceiptCreditFund, entry.ReturnReceiptCreditActivity,
                                  entry.ReturnReceiptCreditAccount, entry.ReturnReceiptCreditSubAccount);
    const TCROption* options = CurrentCrOption();
    if (!options->PosttoGLViaReceipts()) return;
    TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByKey(entry.CrSummaryID);
    if (!summary) return;
    const bool divertDebit = !crResolveBlank(summary->DebitFundCode());
    const bool divertCredit = !divertDebit && !crResolveBlank(summary->CreditFundCode());
    if (divertDebit) {
        // Handing over the account remembered on the entry makes the step repeatable: a debit
        // already on the clearing account stays there, and the deposit credit is read back from
        // this text.
        const std::string remembered = entry.PerReceiptDepositCreditAccntNbr();
        crResolveDivert(info.Debit, info.PerReceiptDepositCredit, *options, &remembered);
    }
    if (divertCredit) {
        const std::string remembered = entry.PerReceiptDepositDebitAccntNbr();
        crResolveDivert(info.Credit, info.PerReceiptDepositDebit, *options, &remembered);
    }
}

// --- Fund and bank tests --------------------------------------------------------

bool TCrTransactionCodeUtils::BankAccountHasFund(const TBBBankAccount& account, std::string_view fund)
{
    TBBFundList funds;
    account.FillFundList(funds, true);
    return FundListHas(funds, fund);
}

// True only after the fund rows are committed. Answering No, cancelling the dialog, choosing no
// funds or a failed insert all give false, and the callers in this program then add their own
// message that funds must be set up.
bool TCrTransactionCodeUtils::AskToSetUpBankFunds(const TBBBankAccount& account)
{
    const std::string code = account.BankAccountCode();
    const std::string question = FormatWinMessage(
        "You must setup bank account fund(s) for %1 before you may save this record.  Do you wish to edit them now?",
        {code});
    if (ShowMsgDialog(question, TMsgDlgType::mtError, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) return false;
    TBankFundFormOptions options;
    options.BankAccountCode = code;
    if (!RunBankAccountFundsDialog(options) || options.Funds.empty()) return false;
    // Only the fund rows are written, in a transaction of their own: the
    // record being checked is not stored before its checks end.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // One transaction covers all funds: if the second of three inserts fails, the first is rolled
    // back with it.
    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    transaction->start();
    try {
        for (const TBBFundEntry& fund : options.Funds) {
            // Built outside the table layer, which would refuse a text the
            // database cannot store: refused the same way here.
            const kydao::TableInfo& table = kydao::info::table_BB_BANK_ACCOUNT_FUNDS;
            kydao::CheckStorableText(table, "BANK_ACCOUNT_CODE", code);
            kydao::CheckStorableText(table, "FUND_CODE", fund.Code);
            std::unique_ptr<TQorIbxQuery> insert = storage.CreateQuery(transaction.get());
            insert->prepare(
                "insert into BB_BANK_ACCOUNT_FUNDS (BANK_ACCOUNT_FUND_ID, BANK_ID, BANK_ACCOUNT_CODE, "
                "FUND_CODE) values (gen_id(bb_bank_account_fund_ids, 1), " +
                kydao::integerLiteral(account.BankId()) + ", " + kydao::textLiteral(code) + ", " +
                kydao::textLiteral(fund.Code) + ")");
            insert->execute();
            insert->close();
        }
        transaction->commit();
    } catch (const std::exception& e) {
        // A failed commit also lands here, so the transaction is rolled back only if it is still
        // open. The error is shown and not passed on, which lets the caller's other checks
        // continue.
        if (transaction->inTransaction()) transaction->rollback();
        ShowMsgDialog(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return false;
    }
    return true;
}

void TCrTransactionCodeUtils::CheckDebitAgainstBankFunds(int32_t summaryId, std::string_view summaryCode,
                                                         qor::StringList& messages, std::string_view /*creditFund*/,
                                                         std::string_view debitFund)
{
    TCRSummaryCode* summary = crResolveSummary(summaryId, summaryCode);
    // With no summary code, no debit fund or no bank account there is nothing to compare, and no
    // message is added.
    if (!summary || crResolveBlank(debitFund)) return;
    TBBBankAccount* account = summary->BbBankAccount();
    if (!account) return;
    if (!CurrentCrOption()->SharedCheckingAcctsBool()) {
        // Without shared checking the debit fund must equal the account's single fund: 20 against
        // 10 adds the message, 10 against 10 does not.
        if (debitFund != account->FundCode())
            messages.add(
                FormatWinMessage("The Debit Account # must match the bank account fund of %1.", {account->FundCode()}));
        return;
    }
    // An existing fund list is simply tested. The question that can write new rows is kept for an
    // account that has no list yet.
    if (account->HasCashAccountFunds()) {
        if (!BankAccountHasFund(*account, debitFund))
            messages.add(FormatWinMessage("The Debit Account # must match the bank account fund(s) of %1.",
                                          {account->CashAccountFundsText()}));
        return;
    }
    if (!AskToSetUpBankFunds(*account))
        messages.add(FormatWinMessage("You must setup bank account fund(s) for %1 before you may save this record.",
                                      {account->BankAccountCode()}));
}

void TCrTransactionCodeUtils::CheckSharedCheckingFunds(int32_t summaryId, std::string_view summaryCode,
                                                       qor::StringList& messages, std::string_view creditFund,
                                                       std::string_view debitFund)
{
    if (!CurrentCrOption()->SharedCheckingAcctsBool()) return;
    TCRSummaryCode* summary = crResolveSummary(summaryId, summaryCode);
    if (!summary) return;
    const bool hasDebit = !crResolveBlank(debitFund);
    const bool hasCredit = !crResolveBlank(creditFund);
    // With one side blank, the other is compared with the summary code's opposite side, which is
    // what ResolveDetailAccounts would fill in. Debit fund 10 with no credit, on a summary code
    // crediting fund 20, adds a message; if the summary code's credit fund is blank, nothing is
    // compared.
    if (hasDebit && hasCredit) {
        if (debitFund != creditFund) messages.add("Your debit and credit account numbers must be in the same fund.");
    } else if (hasDebit) {
        if (!crResolveBlank(summary->CreditFundCode()) && debitFund != summary->CreditFundCode())
            messages.add(
                "Your debit account number fund must match the credit account number fund for the summary code.");
    } else if (hasCredit) {
        if (!crResolveBlank(summary->DebitFundCode()) && creditFund != summary->DebitFundCode())
            messages.add(
                "Your credit account number fund must match the debit account number fund for the summary code.");
    }
}

std::string TCrTransactionCodeUtils::DueToDueFromQuestion(TCrTransactionCodeDetails& details)
{
    const bool shared = CurrentCrOption()->SharedCheckingAcctsBool();
    TCrDetailDistInfo info;
    for (int i = 0; i < details.Count(); ++i) {
        auto* detail = dynamic_cast<TCRTransactionCodeDetail*>(details.ModelAt(i));
        if (!detail) continue;
        TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByKey(detail->CrSummaryId());
        TBBBankAccount* account = summary ? summary->BbBankAccount() : nullptr;
        if (!account) continue;
        // With shared checking, lines whose bank account is not an agency fund are skipped and
        // cannot raise the question.
        if (shared && !account->IsAgencyFund()) continue;
        ResolveDetailAccounts(*detail, info);
        // The resolved sides are compared, inherited accounts included. A diversion does not
        // affect the result because it keeps the fund. The first line with, say, debit fund 10 and
        // credit fund 20 ends the search, so one question stands for all lines; an empty result
        // means there is nothing to ask.
        if (!info.DebitIsBlank() && !info.CreditIsBlank() && info.Debit.Fund != info.Credit.Fund)
            return "This entry will cause due-to and due-from entries to be written.  Do you wish to continue?";
    }
    return {};
}

void TCrTransactionCodeUtils::FindSingleCycleCode(TCrTransactionCodeDetails& details, TCrDetailDistInfo& info)
{
    info.Clear();
    TKysTestFiscalYear& years = KysTestFiscalYear();
    // With a single fiscal year the answer does not depend on the lines, so they are not read.
    if (!years.HasSeveralFiscalYears()) {
        info.CycleCode = years.OnlyCycleCode();
        return;
    }
    std::vector<std::string> cycles;
    // Keeps each cycle once, ignoring case: "a" after "A" adds nothing, and the first spelling is
    // the one returned.
    auto collect = [&cycles](const std::string& cycle) {
        const std::string upper = qor::UpperAscii(cycle);
        if (std::none_of(cycles.begin(), cycles.end(),
                         [&](const std::string& c) { return qor::UpperAscii(c) == upper; }))
            cycles.push_back(cycle);
    };
    for (int i = 0; i < details.Count(); ++i) {
        auto* detail = dynamic_cast<TCRTransactionCodeDetail*>(details.ModelAt(i));
        if (!detail) continue;
        ResolveDetailAccounts(*detail, info);
        if (TCRSummaryCode* summary = TCRSummaryCodeBusinessRules::FindByKey(detail->CrSummaryId()))
            collect(NullAsEmpty(summary->CycleCodeDn()));
        collect(years.CycleCodeFor(info.Debit.Fund));
        collect(years.CycleCodeFor(info.Credit.Fund));
    }
    // Inside the loop info served as working space, so the last line's accounts are cleared before
    // the result is set. Cycles A and A give A; A and B leave the cycle code empty.
    info.Clear();
    if (cycles.size() == 1) info.CycleCode = cycles.front();
}

// Looks for one line that does not match and negates the result, so a summary code used by no line
// counts as matching. The null test is needed because in SQL a comparison of null with <> is not
// true, and such a line would otherwise be missed.
bool TCrTransactionCodeUtils::TransactionCreditFundsMatch(int32_t summaryId, std::string_view fund)
{
    // A line without its own credit fund (null) does not match.
    return !KysReadFirstField(
                "select first 1 CR_TRANSACTION_CODE_DETAIL_ID from CR_TRANSACTION_CODE_DETAILS "
                "where CR_SUMMARY_ID = " +
                kydao::integerLiteral(summaryId) + " and (CREDIT_FUND_CODE is null or CREDIT_FUND_CODE <> " +
                kydao::textLiteral(fund) + ")")
                .Found;
}

// --- Chart subaccounts -------------------------------------------------------------

const TPropertyTable& TGlChtSubaccount::PublishedProperties() const
{
    static const TPropertyTable table = [] {
        TPropertyTable t = kydao::TableProperties(kydao::info::table_GL_CHT_SUBACCOUNTS);
        // A computed property with a getter only. The value is wrapped in a QByteArray, in keeping
        // with the byte-string kind it is declared with.
        t.Add(MakeProp<TGlChtSubaccount>("AccountNbr", TTypeKind::tkLString, "string", [](const TGlChtSubaccount& m) {
            return QVariant(QByteArray::fromStdString(m.AccountNbr()));
        }));
        return t;
    }();
    return table;
}

std::string TGlChtSubaccount::AccountNbr() const
{
    return TKYAccountUtils::AccountText(FundCode(), ActivityCode(), AccountCode(), SubaccountCode());
}

TCustomGlChtSubaccount* TGlChtSubaccount::FindAccount(std::string_view fund, std::string_view activity,
                                                      std::string_view account, std::string_view subaccount)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Loaded rows come first, so accounts not yet applied are found as well. All four parts must
    // be equal as stored, without trimming or change of case; the storage is asked by the same
    // four parts only when no loaded row fits.
    TGlChtSubaccounts& loaded = storage.GlChtSubaccountsWorking();
    for (int i = 0; i < loaded.Count(); ++i) {
        TCustomGlChtSubaccount* row = loaded.ModelAt(i);
        if (row->FundCode() == fund && row->ActivityCode() == activity && row->AccountCode() == account &&
            row->SubaccountCode() == subaccount)
            return row;
    }
    return storage.FindGlChtSubaccount(fund, activity, account, subaccount);
}

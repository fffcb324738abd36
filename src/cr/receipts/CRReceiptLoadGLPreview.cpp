/*
 * Turns receipt lines into the debit and credit entries of the ledger preview, and rebuilds stored
 * distributions from transaction codes. Rebuild empties Target and sends each Source line down the
 * deposit path or the receipt path, as the posting option says. Both paths make a small list of
 * two entries per distribution, which BalanceAndMerge balances by itself before adding it to
 * Target. BuildDistributions fills Target differently, with the distributions of a single line,
 * and the three balance checks only read what Target then holds. Refresh works on Source and the
 * storage: it deletes old rows first and writes the new ones at the end, even after a failure.
 */
#include "CRReceiptLoadGLPreview.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BBBanks.h"
#include "CRDepartmentBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptDetailsIO.h"
#include "CRReceiptUtils.h"
#include "CRSummaryCodes.h"
#include "CRTransactionCodeUtils.h"
#include "CRTransactionCodes.h"
#include "CrBalanceFunds.h"
#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "KysRounding.h"
#include "MoneyProduct.h"
#include "QorText.h"

namespace {

bool glPreviewStatusKeepsAccounts(const TCustomCrReceipt* receipt)
{
    // A null receipt fails the cast as well, so an unknown receipt counts as one whose accounts
    // are not kept.
    const auto* typed = dynamic_cast<const TCRReceipt*>(receipt);
    if (!typed) return false;
    const TCrReceiptStatusEnum status = typed->CurrentStatus();
    return status == TCrReceiptStatusEnum::esDeposited || status == TCrReceiptStatusEnum::esReturned;
}

// The line of a returned receipt whose amount the setter negated: the
// line is negative where the rows' shares add up to more than 0.
bool glPreviewLineNegatedForReturn(const TCustomCrReceipt* receipt, const TCrReceiptDetailEntry& line,
                                   const std::vector<qor::Money>& shares)
{
    const auto* typed = dynamic_cast<const TCRReceipt*>(receipt);
    if (!typed || typed->CurrentStatus() != TCrReceiptStatusEnum::esReturned) return false;
    qor::Money total;
    for (const qor::Money share : shares) total += share;
    // Example: shares of 10.00 and 20.00 on a line of -30.00 give true. Shares that already add up
    // to -30.00 give false, so they are not negated a second time.
    return line.Amount() < qor::Money() && total > qor::Money();
}

using GlPreviewParts = std::array<std::string TCrReceiptDetailDistEntry::*, 4>;

// One side of a distribution as the preview shows it, its account in the
// entry's debit fields.
struct GlPreviewSide {
    // Set for at most one of the two sides of a distribution, since AddLineForReceipts diverts the
    // credit only when it does not divert the debit.
    bool divert;
    GlPreviewParts own;         // the side's account in the distribution
    GlPreviewParts remembered;  // where a diverted side keeps the account it replaced
    // The fund of the opposite side. A diverted side is booked in it, so both entries of the
    // distribution carry the same fund.
    std::string TCrReceiptDetailDistEntry::*otherFund;
};

// Adds one entry to the list in one of three ways: a diverted side with its accounts kept, a
// diverted side moved to the clearing account, or the side's own account unchanged. The caller
// gives the amount its sign, positive for the debit side and negative for the credit side.
void glPreviewAddSide(TCrReceiptDetailDistEntries& entries, const TCrReceiptDetailDistEntry& e,
                      const TCrReceiptDetailEntry& line, const GlPreviewSide& side, bool keepAccounts,
                      const TCROption* options, qor::Money amount)
{
    TCrReceiptDetailDistEntry& out = *entries.AddEntry();
    if (side.divert && keepAccounts) {
        // Deposited or returned: the distribution already holds both accounts.
        for (size_t i = 0; i < 4; ++i) out.*side.remembered[i] = e.*side.remembered[i];
        out.DebitFund = e.*side.own[0];
        out.DebitActivity = e.*side.own[1];
        out.DebitAccount = e.*side.own[2];
        out.DebitSubAccount = e.*side.own[3];
    } else if (side.divert) {
        // The side's own account moves to the remembered fields and the clearing account takes its
        // place. Example: a debit in fund 10 against a credit in fund 20 becomes the clearing
        // account in fund 20, with fund 10 remembered.
        for (size_t i = 0; i < 4; ++i) out.*side.remembered[i] = e.*side.own[i];
        out.DebitFund = e.*side.otherFund;
        // The options are used without a null test here: a side is diverted only when
        // AddLineForReceipts found options that post to the ledger.
        out.DebitActivity = options->CrClearingActivityCodeStr();
        out.DebitAccount = options->CrClearingAccountCodeStr();
        out.DebitSubAccount = options->CrClearingSubAcctCodeStr();
    } else {
        out.DebitFund = e.*side.own[0];
        out.DebitActivity = e.*side.own[1];
        out.DebitAccount = e.*side.own[2];
        out.DebitSubAccount = e.*side.own[3];
    }
    out.AmtPct = e.AmtPct;
    out.Amount = amount;
    out.Memo = line.Description;
    out.CrSummaryID = e.CrSummaryID;
    out.CrreceiptdetailDistid = e.CrreceiptdetailDistid;
    // ReceiptOfDistribution finds a receipt by this key, so it must be carried over for a preview
    // entry to lead back to its receipt.
    out.Crreceiptdetailid = e.Crreceiptdetailid;
}

}  // namespace

// Works in two passes. The first resolves the accounts and the unrounded share of each code row,
// the second sets the amounts, because rounding needs all the shares together. Target is not
// emptied here, so entries it already holds remain.
void TCrReceiptLoadGLPreview::BuildDistributions(const TCrReceiptDetailEntry& line)
{
    if (line.CrReceiptID == 0 || !Target) return;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrDetailDistInfo info = TCrDetailDistInfo::CreateCleared();
    const TCustomCrReceipt* receipt = TCRReceipt::FindReceipt(line.CrReceiptID);
    // A line whose receipt is not found is looked up under department 0. When no code is found,
    // Target stays as it was.
    TCRTransactionCode* code = TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(
        receipt ? receipt->CrDeptId() : 0, line.TransactionCode());
    if (!code) return;
    TCrTransactionCodeDetails& rows = code->CRTransactionCodeDetails();
    std::vector<qor::Money> shares;
    // These pointers are used again after the loop, so entries must keep their address while
    // further ones are added to Target.
    std::vector<TCrReceiptDetailDistEntry*> entries;
    for (int i = 0; i < rows.Count(); ++i) {
        const auto* row = dynamic_cast<const TCRTransactionCodeDetail*>(rows.ModelAt(i));
        // A skipped row adds neither a share nor an entry, which keeps the two vectors the same
        // length and in the same order.
        if (!row) continue;
        TCrTransactionCodeUtils::ResolveDetailAccounts(*row, info);
        TCrReceiptDetailDistEntry& entry = *Target->AddEntry();
        entry.SetDebitAccntNbr(info.DebitAccntNbr());
        entry.SetCreditAccntNbr(info.CreditAccntNbr());
        entry.SetPerReceiptDepositDebitAccntNbr(info.PerReceiptDepositDebitAccntNbr());
        entry.SetPerReceiptDepositCreditAccntNbr(info.PerReceiptDepositCreditAccntNbr());
        entry.CrreceiptdetailDistid = storage.NextProvisionalCrReceiptDetailDistsKey();
        entry.Crreceiptdetailid = line.Crreceiptdetailid;
        entry.CrSummaryID = row->CrSummaryId();
        entry.CrReportingCatid = row->CrReportingCatId();
        entry.Memo.clear();
        entry.ReturnReceiptDebitFund = info.ReturnReceiptDebit.Fund;
        entry.ReturnReceiptDebitActivity = info.ReturnReceiptDebit.Activity;
        entry.ReturnReceiptDebitAccount = info.ReturnReceiptDebit.Account;
        entry.ReturnReceiptDebitSubAccount = info.ReturnReceiptDebit.SubAccount;
        entry.ReturnReceiptCreditFund = info.ReturnReceiptCredit.Fund;
        entry.ReturnReceiptCreditActivity = info.ReturnReceiptCredit.Activity;
        entry.ReturnReceiptCreditAccount = info.ReturnReceiptCredit.Account;
        entry.ReturnReceiptCreditSubAccount = info.ReturnReceiptCredit.SubAccount;
        // Stays zero unless the code works by percent. Flat and window codes also use the row's
        // AmtPct, but as a rate or an amount of money.
        entry.AmtPct = qor::Money();
        // The whole line amount is the share when none of the three calculation types below
        // applies.
        qor::Money share = line.Amount();
        if (code->CalcTypePercent()) {
            // Each row takes its own percent; percents missing from 100 are
            // never turned into money.
            share = qor::MoneyProduct(line.Amount(), row->AmtPct(), 100);
            entry.AmtPct = row->AmtPct();
        } else if (code->CalcTypeFlat()) {
            // The line's own amount plays no part here: a rate of 2.50 and a quantity of 4 give
            // 10.00 even if the line holds another amount. That is why the sign has to be settled
            // after the loop.
            share = qor::MoneyProduct(row->AmtPct(), line.Quantity());
        } else if (code->CalcTypeWindow()) {
            share = row->AmtPct();
        }
        shares.push_back(share);
        entries.push_back(&entry);
    }
    // A returned receipt holds its lines negated (the amount setter). A flat
    // line's rows come from the code's rates, so they are negated with it:
    // its rows, bank rows, deposit and ledger then reverse, as a None or
    // Percent line's do. (A Window line's rows come from the transaction
    // window, which exchanges their accounts instead.)
    const bool negated = code->CalcTypeFlat() && glPreviewLineNegatedForReturn(receipt, line, shares);
    // Has to happen before the rounding, so that the shares have the same sign as the total they
    // are spread over. A line of -10.00 with a computed share of 10.00 continues with -10.00.
    if (negated)
        for (qor::Money& share : shares) share = -share;
    // In cents as the detail writer stores them, so the preview shows what is
    // saved. A flat line computed at its code's rate was rounded once, from
    // the code's total rate; its rows, each rounded from its own rate, could
    // add up to a cent more or less, so they spread the line itself and the
    // bank rows and the deposit made from them equal it.
    const bool flatAtItsRate = code->CalcTypeFlat() && code->DetailTotal() == code->TotalAmtPct();
    // Example: two rows at a rate of 0.126 and a quantity of 1 make a line of 0.25. Rounded one by
    // one the rows would be 0.13 each, or 0.26 together, so they are fitted to 0.25 instead.
    const qor::Money atRate = flatAtItsRate ? CrLineAmountAtRate(code->TotalAmtPct(), line.Quantity()) : qor::Money();
    // A line whose amount differs from the computed one, whichever its sign, is not spread. Its
    // shares are rounded with the remainder carried from row to row.
    const bool spreadsLine = flatAtItsRate && (line.Amount() == atRate || line.Amount() == -atRate);
    const std::vector<qor::Money> amounts = spreadsLine
                                                ? TKysRounding::RoundRowsToTotal(shares, negated ? -atRate : atRate)
                                                : TKysRounding::RoundRowsCarryingRemainder(shares);
    for (size_t i = 0; i < entries.size(); ++i) entries[i]->Amount = amounts[i];
}

void TCrReceiptLoadGLPreview::Rebuild()
{
    if (!Target) return;
    // Emptied before Source is tested, so a missing Source leaves an empty preview and not the
    // entries of an earlier one.
    Target->ClearModels();
    if (!Source) return;
    const TCROption* options = CurrentCrOption();
    // Without options the lines take the receipt path, where nothing is diverted and both sides
    // keep their own accounts.
    const bool viaDeposits = options && options->PosttoGLViaDeposits();
    for (int i = 0; i < Source->Count(); ++i) {
        const TCrReceiptDetailEntry& line = *Source->ItemAt(i);
        if (viaDeposits)
            AddLineForDeposits(line);
        else
            AddLineForReceipts(line);
    }
}

// Completes the entries of one distribution. The balancing rows must be in the list before it is
// merged, because Target receives only what the list holds at that moment.
void TCrReceiptLoadGLPreview::BalanceAndMerge(const TCrReceiptDetailEntry& line, TCrReceiptDetailDistEntries& entries,
                                              const TCrReceiptDetailDistEntry& distribution)
{
    TCrBalanceFundsFactory::ForBankAccount(entries, distribution.SummaryBankAccount())->AddBalancingRows();
    const TCustomCrReceipt* receipt = TCRReceipt::FindReceipt(line.CrReceiptID);
    const TCRDepartment* department = receipt ? TCRDepartment::FindByKey(receipt->CrDeptId()) : nullptr;
    // The department's setting picks the merge mode. When the receipt or its department is not
    // found, moAppendAll is used.
    Target->MergeFrom(entries, department && department->ConsjrnlenriesynBool()
                                   ? TCrReceiptDetailDistEntries::moAppend
                                   : TCrReceiptDetailDistEntries::moAppendAll);
}

void TCrReceiptLoadGLPreview::AddLineForDeposits(const TCrReceiptDetailEntry& line)
{
    // The accessor is not const, hence the cast. The distributions are only read here.
    auto& dists = const_cast<TCrReceiptDetailEntry&>(line).CrReceiptDetailDistEntries();
    for (int i = 0; i < dists.Count(); ++i) {
        const TCrReceiptDetailDistEntry& e = *dists.ItemAt(i);
        // A fresh list for each distribution, so its balancing rows are worked out from its own
        // two entries and not from those of its neighbours.
        TCrReceiptDetailDistEntries entries;
        TCrReceiptDetailDistEntry& d = *entries.AddEntry();
        d.SetDebitAccntNbr(e.DebitAccntNbr());
        d.AmtPct = e.AmtPct;
        d.Amount = e.Amount;
        d.Memo = line.Description;
        d.CrSummaryID = e.CrSummaryID;
        TCrReceiptDetailDistEntry& c = *entries.AddEntry();
        // The credit account also goes into the debit fields and only the sign marks it as a
        // credit. A distribution of 50.00 gives entries of 50.00 and -50.00, which add up to zero
        // as IsOutOfBalance expects.
        c.SetDebitAccntNbr(e.CreditAccntNbr());
        c.AmtPct = e.AmtPct;
        c.Amount = -e.Amount;
        c.Memo = line.Description;
        c.CrSummaryID = e.CrSummaryID;
        BalanceAndMerge(line, entries, e);
    }
}

void TCrReceiptLoadGLPreview::AddLineForReceipts(const TCrReceiptDetailEntry& line)
{
    const TCROption* options = CurrentCrOption();
    // False without options as well as for the option that posts nothing. No side is diverted
    // then, and glPreviewAddSide never touches the options.
    const bool posts = options && !options->PosttoGLNone();
    auto& dists = const_cast<TCrReceiptDetailEntry&>(line).CrReceiptDetailDistEntries();
    for (int i = 0; i < dists.Count(); ++i) {
        const TCrReceiptDetailDistEntry& e = *dists.ItemAt(i);
        // Found through the distribution's detail key in the working collection. If there is none,
        // the accounts are not kept and a diverted side is computed from the options.
        const TCustomCrReceipt* receipt = TCrReceiptUtils::ReceiptOfDistribution(e);
        const TCRSummaryCode* summary = e.SummaryCodeRow();
        const bool divertDebit = posts && summary && !summary->DebitFundCode().empty();
        // The debit side has precedence: a summary code with both fund codes filled diverts the
        // debit only. Diverting both would leave two clearing entries and neither original
        // account.
        const bool divertCredit = posts && summary && !summary->CreditFundCode().empty() && !divertDebit;
        const bool keepAccounts = glPreviewStatusKeepsAccounts(receipt);
        TCrReceiptDetailDistEntries entries;

        using E = TCrReceiptDetailDistEntry;
        // The debit side: diverted, the bank's debit goes to the clearing account and the
        // account it replaced is remembered as the per-receipt deposit credit account.
        GlPreviewSide debit{divertDebit,
                            {&E::DebitFund, &E::DebitActivity, &E::DebitAccount, &E::DebitSubAccount},
                            {&E::PerReceiptDepositCreditFund, &E::PerReceiptDepositCreditActivity,
                             &E::PerReceiptDepositCreditAccount, &E::PerReceiptDepositCreditSubAccount},
                            &E::CreditFund};
        // Mirrors the debit side: a diverted credit goes to the clearing account in the debit's
        // fund, and its own account is remembered as the per-receipt deposit debit account.
        GlPreviewSide credit{divertCredit,
                             {&E::CreditFund, &E::CreditActivity, &E::CreditAccount, &E::CreditSubAccount},
                             {&E::PerReceiptDepositDebitFund, &E::PerReceiptDepositDebitActivity,
                              &E::PerReceiptDepositDebitAccount, &E::PerReceiptDepositDebitSubAccount},
                             &E::DebitFund};
        glPreviewAddSide(entries, e, line, debit, keepAccounts, options, e.Amount);
        glPreviewAddSide(entries, e, line, credit, keepAccounts, options, -e.Amount);
        BalanceAndMerge(line, entries, e);
    }
}

bool TCrReceiptLoadGLPreview::IsOutOfBalance() const
{
    qor::Money total;
    if (Target)
        for (int i = 0; i < Target->Count(); ++i) total += Target->ItemAt(i)->Amount;
    // Debits are positive and credits negative, so a balanced preview adds up to zero. A missing
    // or empty Target counts as balanced.
    return !total.isZero();
}

bool TCrReceiptLoadGLPreview::HasDebitAmount() const
{
    qor::Money total;
    if (Target)
        for (int i = 0; i < Target->Count(); ++i) total += Target->ItemAt(i)->DrAmount();
    return total > qor::Money();
}

// Stricter than IsOutOfBalance: 50.00 in fund 10 and -50.00 in fund 20 add up to zero, yet both
// funds are out of balance.
bool TCrReceiptLoadGLPreview::HasFundOutOfBalance() const
{
    std::map<std::string, qor::Money> funds;
    if (Target)
        for (int i = 0; i < Target->Count(); ++i) {
            const TCrReceiptDetailDistEntry& entry = *Target->ItemAt(i);
            // An entry may name a credit fund, a debit fund or both. With the same fund on both
            // sides the two steps cancel out, and a blank fund is left out.
            if (!qor::TrimmedView(entry.CreditFund).empty()) funds[entry.CreditFund] -= entry.Amount;
            if (!qor::TrimmedView(entry.DebitFund).empty()) funds[entry.DebitFund] += entry.Amount;
        }
    for (const auto& [fund, total] : funds)
        if (!total.isZero()) return true;
    return false;
}

// For each line the old distribution rows are deleted, then, once per receipt, its bank rows, and
// then the distributions are rebuilt from the code. Writing waits until the loop is over, because
// the bank rows of a receipt depend on all its lines.
void TCrReceiptLoadGLPreview::Refresh(bool refreshDescriptions)
{
    if (!Source) return;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::vector<TCRReceipt*> receipts;  // receipts with a refreshed line, in order
    // Holds addresses of Source lines, so Source must not gain or lose lines before writeAll has
    // run.
    std::set<const TCrReceiptDetailEntry*> refreshed;

    // The rows of every receipt with a refreshed line are written again,
    // also when a later line fails: distribution rows for the refreshed
    // lines, bank rows from all of the receipt's lines.
    auto writeAll = [&] {
        auto writer = TCrReceiptDetailWriterFactory::CreateWriter(nullptr);
        writer->Force = true;
        writer->ExistingDetails = true;
        for (TCRReceipt* receipt : receipts) {
            TCrReceiptDetailEntries lines;
            std::set<const TCrReceiptDetailEntry*> kept;
            for (int i = 0; i < Source->Count(); ++i) {
                const TCrReceiptDetailEntry& line = *Source->ItemAt(i);
                if (line.CrReceiptID != receipt->CrReceiptId()) continue;
                TCrReceiptDetailEntry& copy = *lines.AddLine();
                copy.Assign(const_cast<TCrReceiptDetailEntry&>(line));
                // The writer sees the copies, so the kept set must hold their addresses and not
                // those of the Source lines.
                if (!refreshed.count(&line)) kept.insert(&copy);
            }
            writer->KeptLines = &kept;
            writer->Execute(*receipt, lines);
            // The set ends with this pass of the loop, so the writer must not go on pointing to
            // it.
            writer->KeptLines = nullptr;
        }
    };

    try {
        for (int i = 0; i < Source->Count(); ++i) {
            TCrReceiptDetailEntry& line = *Source->ItemAt(i);
            TCRReceipt* receipt = TCRReceipt::FindCrReceipt(line.CrReceiptID);
            const TCRTransactionCode* code = TCRTransactionCodeBusinessRules::FindByKey(line.Crtransactioncodeid);
            // Window lines are left alone because their rows do not come from the code's rates. If
            // another line of the receipt is refreshed, they are passed to the writer as kept
            // lines. A line whose code is not found is still refreshed.
            if (!receipt || (code && code->CalcTypeWindow())) continue;

            TCrReceiptDetailDistEntries& dists = line.CrReceiptDetailDistEntries();
            for (int j = 0; j < dists.Count(); ++j) {
                const int32_t key = dists.ItemAt(j)->CrreceiptdetailDistid;
                // Must come before ClearModels, which drops the entries holding the keys. Entries
                // for which the storage finds no row have nothing to delete.
                if (storage.FindCrReceiptDetailDist(key)) storage.CrReceiptDetailDistsWorking().DeleteByKey(key);
            }
            dists.ClearModels();

            if (std::find(receipts.begin(), receipts.end(), receipt) == receipts.end()) {
                // The procedures join the pending rows in one transaction:
                // the caller's apply commits them together or rolls all back.
                if (!storage.UpdatesBegun()) storage.BeginUpdates();
                TCrReceiptBanks& banks = receipt->CrReceiptBanks();
                // The keys are collected first, so that deleting rows cannot disturb the walk
                // through the bank collection.
                std::vector<int32_t> bankKeys;
                for (int j = 0; j < banks.Count(); ++j) bankKeys.push_back(banks.ModelAt(j)->CrReceiptsBanksId());
                for (const int32_t key : bankKeys) {
                    if (storage.FindCrReceiptBank(key)) storage.CrReceiptBanksWorking().DeleteByKey(key);
                    storage.ExecCrDeleteReceiptBank(key);
                }
                if (refreshDescriptions) storage.ExecCrRefreshTrxentryDescr(receipt->CrReceiptId());
                receipt->ReleaseBanks();
                receipts.push_back(receipt);
            }
            // Marked before the rebuild, since the line's old rows are already deleted: if
            // RefreshDistributions throws, writeAll still treats the line as refreshed and not as
            // kept.
            refreshed.insert(&line);
            line.RefreshDistributions();
        }
    } catch (...) {
        // The old rows of the receipts handled so far are already deleted, so their replacements
        // are written before the caller gets the exception.
        writeAll();
        throw;
    }
    writeAll();
}

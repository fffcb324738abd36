/*
 * Turns receipt lines held in memory into pending detail, distribution and bank rows, and builds
 * the lines again from stored rows. A factory chooses the writer by whether the receipt was
 * entered as a returned item; both writers share one loop and differ only in the sign of what they
 * add to a bank row. Another factory chooses the reader: one queries the storage per receipt and
 * per line, the other takes its rows from the current prefetch, which has read many receipts in
 * batches. Both readers fill lines through the same helper, then tell the receipt that its data is
 * loaded.
 */
#include "CRReceiptDetailsIO.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "BBBanks.h"
#include "CRPublishedProps.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptDetailsPrefetch.h"
#include "CRTransactionCodeUtils.h"
#include "CRTransactionCodes.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Lookups.h"
#include "KYDao_StorageLookups.h"
#include "KysRounding.h"
#include "QorStrUtils.h"

const ModelClass TCRReceiptBank::Class{"TCRReceiptBank", &MakeModel<TCRReceiptBank>};
const ModelClass TCRReceiptDetail::Class{"TCRReceiptDetail", &MakeModel<TCRReceiptDetail>};
const ModelClass TCRReceiptDetailDist::Class{"TCRReceiptDetailDist", &MakeModel<TCRReceiptDetailDist>};
const ModelClass TCRReceiptsWarning::Class{"TCRReceiptsWarning", &MakeModel<TCRReceiptsWarning>};

// Must run before receipts are read: the readers cast each detail row to TCRReceiptDetail and skip
// rows of any other class.
void RegisterCrReceiptDetailClasses(KYDao::TStorage& storage)
{
    storage.SetCrReceiptBanksClass(TCRReceiptBank::Class);
    storage.SetCrReceiptDetailsClass(TCRReceiptDetail::Class);
    storage.SetCrReceiptDetailDistsClass(TCRReceiptDetailDist::Class);
    storage.SetCrReceiptsWarningsClass(TCRReceiptsWarning::Class);
}

// Puts the default model classes back in the same four slots, so the storage no longer refers to
// the classes defined here.
void UnregisterCrReceiptDetailClasses(KYDao::TStorage& storage)
{
    storage.SetCrReceiptBanksClass(TDefaultCrReceiptBank::Class);
    storage.SetCrReceiptDetailsClass(TDefaultCrReceiptDetail::Class);
    storage.SetCrReceiptDetailDistsClass(TDefaultCrReceiptDetailDist::Class);
    storage.SetCrReceiptsWarningsClass(TDefaultCrReceiptsWarning::Class);
}

// --- Sub-table rows -----------------------------------------------------------------------

TCustomCrReceiptBank* TCRReceiptBank::FindByReceiptBankAccount(int32_t receiptId, int64_t bankId,
                                                               std::string_view bankAccountCode)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Bank rows added earlier in the same write are still pending, so a query alone would miss
    // them and a second distribution to the same account would get a second bank row.
    TCrReceiptBanks& working = storage.CrReceiptBanksWorking();
    for (int i = 0; i < working.Count(); ++i) {
        TCustomCrReceiptBank* row = working.ModelAt(i);
        if (row->CrReceiptId() == receiptId && row->BankId() == bankId && row->BankAccountCode() == bankAccountCode)
            return row;
    }
    // A new receipt has no stored rows.
    if (receiptId <= 0) return nullptr;
    // Runs only when no working row matched; a page size of one is enough because a single row is
    // returned.
    return static_cast<TCustomCrReceiptBank*>(kydao::FindRow(storage.EnumerateCrReceiptBanksFirstPage(
        1,
        " cr_receipt_id = " + kydao::integerLiteral(receiptId) + " and Bank_ID = " + kydao::integerLiteral(bankId) +
            " and Bank_Account_Code = " + kydao::textLiteral(bankAccountCode),
        CrSortedKeyOrder("CR_RECEIPTS_BANKS_ID"))));
}

const TPropertyTable& TCRReceiptDetail::PublishedProperties() const
{
    // Built once, on the first call, and shared by all rows: the table's own columns plus
    // TransactionCode, which is no column but is worked out from the transaction code key by the
    // getter and setter below.
    static const TPropertyTable table = [] {
        using C = TCRReceiptDetail;
        TPropertyTable t = kydao::TableProperties(kydao::info::table_CR_RECEIPT_DETAILS);
        t.Add(CrStringProp<C>("TransactionCode", &C::TransactionCode, &C::SetTransactionCode));
        return t;
    }();
    return table;
}

std::string TCRReceiptDetail::TransactionCode() const
{
    // The row stores only the key, so the code's text is looked up at each call; a key without a
    // transaction code gives an empty string.
    const TCRTransactionCode* code = TCRTransactionCodeBusinessRules::FindByKey(CrTransactionCodeId());
    return code ? NAToEmpty(code->TransCode()) : std::string();
}

void TCRReceiptDetail::SetTransactionCode(std::string_view code)
{
    // The same code text is looked up within one department, which is taken from the owning
    // receipt. CrReceiptId must therefore be set on the row before this is called; with no receipt
    // found, department 0 is searched.
    const TCustomCrReceipt* receipt = TCRReceipt::FindReceipt(CrReceiptId());
    const TCRTransactionCode* found =
        TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(receipt ? receipt->CrDeptId() : 0, code);
    if (found) SetCrTransactionCodeId(found->CrTransactionCodeId());
}

TCrReceiptDetailDists& TCRReceiptDetail::CRReceiptDetailDists()
{
    // The rows are fetched for the detail key held at the first call and then kept, so a later
    // change of key or of stored rows is not seen until ResetOwned is called. INT32_MAX as the
    // page size puts all rows on the first page.
    if (!dists_)
        dists_ = KYDao::SuiteStorage().FetchCrReceiptDetailDistsFirstPage(
            INT32_MAX, "CR_RECEIPT_DETAIL_ID = " + kydao::integerLiteral(CrReceiptDetailId()),
            CrSortedKeyOrder("CR_RECEIPT_DETAIL_DIST_ID"));
    return *dists_;
}

void TCRReceiptDetail::ResetOwned()
{
    // The collection came from the storage and goes back to it rather than being deleted here.
    // Clearing the pointer makes the next use fetch again; the constructor may call this too, as
    // the pointer starts null.
    if (dists_) KYDao::SuiteStorage().ReleaseHeapObject(dists_);
    dists_ = nullptr;
}

// --- Writers ------------------------------------------------------------------------------

namespace {

// Copies one distribution's resolved accounts into its row. The debit and credit sides can be
// replaced for a returned item, while the per-receipt deposit accounts are written as resolved in
// either case.
void receiptWriterPutAccounts(TCustomCrReceiptDetailDist& row, const TCrDetailDistInfo& info, bool returnedItem)
{
    // Working copies, so the replacement below leaves the caller's info as it was resolved.
    TCrAccountParts debit = info.Debit;
    TCrAccountParts credit = info.Credit;
    if (returnedItem) {
        // A non-empty part of the return-receipt set replaces the resolved one.
        auto take = [](std::string& part, const std::string& returned) {
            // Each part is decided by itself: with a resolved fund 10 and account 1000, and a
            // return set holding only account 2000, the row gets fund 10 and account 2000.
            if (!returned.empty()) part = returned;
        };
        take(debit.Fund, info.ReturnReceiptDebit.Fund);
        take(debit.Activity, info.ReturnReceiptDebit.Activity);
        take(debit.Account, info.ReturnReceiptDebit.Account);
        take(debit.SubAccount, info.ReturnReceiptDebit.SubAccount);
        take(credit.Fund, info.ReturnReceiptCredit.Fund);
        take(credit.Activity, info.ReturnReceiptCredit.Activity);
        take(credit.Account, info.ReturnReceiptCredit.Account);
        take(credit.SubAccount, info.ReturnReceiptCredit.SubAccount);
    }
    row.SetDebitFund(debit.Fund);
    row.SetDebitActivity(debit.Activity);
    row.SetDebitAccount(debit.Account);
    row.SetDebitSubaccount(debit.SubAccount);
    row.SetCreditFund(credit.Fund);
    row.SetCreditActivity(credit.Activity);
    row.SetCreditAccount(credit.Account);
    row.SetCreditSubaccount(credit.SubAccount);
    row.SetPerRcptDepDebitFund(info.PerReceiptDepositDebit.Fund);
    row.SetPerRcptDepDebitActivity(info.PerReceiptDepositDebit.Activity);
    row.SetPerRcptDepDebitAccount(info.PerReceiptDepositDebit.Account);
    row.SetPerRcptDepDebitSubaccount(info.PerReceiptDepositDebit.SubAccount);
    row.SetPerRcptDepCreditFund(info.PerReceiptDepositCredit.Fund);
    row.SetPerRcptDepCreditActivity(info.PerReceiptDepositCredit.Activity);
    row.SetPerRcptDepCreditAccount(info.PerReceiptDepositCredit.Account);
    row.SetPerRcptDepCreditSubaccount(info.PerReceiptDepositCredit.SubAccount);
}

// The receipt's bank row of the account, made when there is none yet, with
// the amount added.
TCustomCrReceiptBank& receiptWriterAddToBank(TCRReceipt& receipt, const TBBBankAccount& account, qor::Money amount)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCustomCrReceiptBank* bank =
        TCRReceiptBank::FindByReceiptBankAccount(receipt.CrReceiptId(), account.BankId(), account.BankAccountCode());
    // A new row gets its provisional key and starts at zero, so the addition below works alike for
    // new and found rows. Receipt, bank and account code must be filled here, because the next
    // search for the same account matches on these three.
    if (!bank) {
        bank = storage.CrReceiptBanksWorking().AddModel();
        bank->SetCrReceiptsBanksId(storage.NextProvisionalCrReceiptBanksKey());
        bank->SetCrReceiptId(receipt.CrReceiptId());
        bank->SetBankId(account.BankId());
        bank->SetBankAccountCode(account.BankAccountCode());
        bank->SetDepositAmt(qor::Money());
    }
    // Adds to whatever the row already holds, so each distribution may be passed in only once per
    // write.
    bank->SetDepositAmt(bank->DepositAmt() + amount);
    return *bank;
}

}  // namespace

void TCrReceiptDetailWriter::Execute(TCRReceipt& receipt, TCrReceiptDetailEntries& lines)
{
    // Unchanged lines leave the pending rows untouched unless Force is set. A direct call to
    // WriteDetailRows skips this test.
    if (!Force && !receipt.DetailsChanged()) return;
    WriteDetailRows(receipt, lines);
}

void TCrReceiptDetailWriterCash::WriteDetailRows(TCRReceipt& receipt, TCrReceiptDetailEntries& lines)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Changes the caller's collection, not a copy: lines with a zero amount are gone from it
    // afterwards. Done before the loop, so the count and indexes below stay steady.
    lines.RemoveZeroAmountLines();
    TCrDetailDistInfo info = TCrDetailDistInfo::CreateCleared();
    for (int i = 0; i < lines.Count(); ++i) {
        TCrReceiptDetailEntry& line = *lines.ItemAt(i);
        // Lines are matched by address, so the set must point at the very objects in this
        // collection; an equal copy of a line does not count as kept.
        const bool kept = KeptLines && KeptLines->count(&line) != 0;
        int32_t detailKey = line.Crreceiptdetailid;
        // A new detail row is made only for an ordinary write. With ExistingDetails the line's own
        // key serves for its new distribution rows, and for a kept line neither detail nor
        // distribution rows are added.
        if (!ExistingDetails && !kept) {
            TCustomCrReceiptDetail* detail = storage.CrReceiptDetailsWorking().AddModel();
            detailKey = storage.NextProvisionalCrReceiptDetailsKey();
            detail->SetCrReceiptDetailId(detailKey);
            // Has to precede the transaction code, since SetTransactionCode finds the department
            // through this receipt key.
            detail->SetCrReceiptId(receipt.CrReceiptId());
            if (auto* typed = dynamic_cast<TCRReceiptDetail*>(detail))
                typed->SetTransactionCode(line.TransactionCode());
            else if (const TCRTransactionCode* code = TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(
                         receipt.CrDeptId(), line.TransactionCode()))
                detail->SetCrTransactionCodeId(code->CrTransactionCodeId());
            // Only the first 255 characters of the description are stored; the memo goes in whole.
            detail->SetDescription(line.Description.substr(0, 255));
            detail->SetMemo(line.Memo);
            detail->SetQuantity(line.Quantity());
            detail->SetAmount(line.Amount());
        }
        TCrReceiptDetailDistEntries& entries = line.CrReceiptDetailDistEntries();
        // Collected for the whole line first, because rounding needs all its distributions
        // together. The result is read by the same index j as the entries, so their order must not
        // change in between.
        std::vector<qor::Money> amounts;
        amounts.reserve(static_cast<size_t>(entries.Count()));
        for (int j = 0; j < entries.Count(); ++j) amounts.push_back(entries.ItemAt(j)->Amount);
        // Rounding is done once per line, so the cents remainder is carried among that line's
        // distributions and does not spill over into another line. These amounts feed both the
        // distribution rows and the bank rows.
        const std::vector<qor::Money> written = TKysRounding::RoundRowsCarryingRemainder(amounts);
        for (int j = 0; j < entries.Count(); ++j) {
            const TCrReceiptDetailDistEntry& entry = *entries.ItemAt(j);
            // A kept line's stored row stands, and names the bank row made
            // anew that it adds to.
            TCustomCrReceiptDetailDist* row =
                kept ? storage.FindCrReceiptDetailDist(entry.CrreceiptdetailDistid) : nullptr;
            if (!kept) {
                row = storage.CrReceiptDetailDistsWorking().AddModel();
                // Fills the shared info record for this entry, so it must come right before the
                // accounts are put into the row; the record is reused for the next distribution.
                TCrTransactionCodeUtils::ResolveDistributionAccounts(entry, info);
                row->SetCrReceiptDetailDistId(storage.NextProvisionalCrReceiptDetailDistsKey());
                row->SetCrReceiptDetailId(detailKey);
                row->SetCrSummaryId(entry.CrSummaryID);
                row->SetCrReportingCatId(entry.CrReportingCatid);
                receiptWriterPutAccounts(*row, info, receipt.EnteredAsReturnedItem);
                row->SetQuantity(entry.Quantity);
                row->SetAmtPct(entry.AmtPct);
                row->SetAmount(written[static_cast<size_t>(j)]);
            }
            // The bank row takes what the distribution row holds, so a
            // receipt's bank totals equal its distributions; the row names
            // it, as its summary code may deposit elsewhere later.
            int32_t bankKey = NullInteger;
            // A distribution without a summary bank account adds to no bank row, and its row is
            // given NullInteger as bank key. This also applies to a kept line, whose stored row
            // has its earlier bank key overwritten.
            if (const TBBBankAccount* account = entry.SummaryBankAccount())
                bankKey = receiptWriterAddToBank(receipt, *account,
                                                 DepositAmount(receipt, written[static_cast<size_t>(j)], line))
                              .CrReceiptsBanksId();
            // The row can be null only for a kept line whose stored distribution was not found;
            // its amount has been added to the bank row all the same.
            if (row) row->SetCrReceiptsBanksId(bankKey);
        }
    }
}

qor::Money TCrReceiptDetailWriterCash::DepositAmount(const TCRReceipt& receipt, qor::Money written,
                                                     const TCrReceiptDetailEntry& line) const
{
    // Reverses the sign rather than forcing it: on a returned receipt with a line from the
    // transaction window, 25.00 is deposited as -25.00 and -25.00 as 25.00. In other cases the
    // written amount passes unchanged.
    if (receipt.CurrentStatus() == TCrReceiptStatusEnum::esReturned && line.WindowWasUsed) return -written;
    return written;
}

qor::Money TCrReceiptDetailWriterReturnedItem::DepositAmount(const TCRReceipt&, qor::Money written,
                                                             const TCrReceiptDetailEntry&) const
{
    // Only a positive amount is turned round: 25.00 becomes -25.00, while -25.00 and zero stay as
    // they are.
    return written > qor::Money() ? -written : written;
}

std::unique_ptr<TCrReceiptDetailWriter> TCrReceiptDetailWriterFactory::CreateWriter(const TCRReceipt* receipt)
{
    // The choice rests on how the receipt was entered, not on its current status. A receipt that
    // was returned later still gets the cash writer, which looks at the status itself; so does a
    // null receipt.
    if (receipt && receipt->EnteredAsReturnedItem) return std::make_unique<TCrReceiptDetailWriterReturnedItem>();
    return std::make_unique<TCrReceiptDetailWriterCash>();
}

// --- Readers ------------------------------------------------------------------------------

namespace {

// One stored line with its distribution rows, as the lines hold it.
void receiptReaderAddLine(TCrReceiptDetailEntries& lines, const TCRReceiptDetail& row,
                          const std::vector<const TCustomCrReceiptDetailDist*>& dists)
{
    TCrReceiptDetailEntry& line = *lines.AddLine();
    // Without this, setting code, amount and quantity below would rebuild the distributions from
    // the transaction code, and the stored ones would be added to those.
    line.RefreshEnabled = false;
    // The destructor switches refreshing on again at every way out, also when a setter throws, so
    // the line reacts to the clerk's later edits.
    struct RefreshAgain {
        TCrReceiptDetailEntry& line;
        ~RefreshAgain() { line.RefreshEnabled = true; }
    } refreshAgain{line};
    line.Crreceiptdetailid = row.CrReceiptDetailId();
    line.CrReceiptID = row.CrReceiptId();
    line.Crtransactioncodeid = row.CrTransactionCodeId();
    // Goes before the description, since a known code also fills in its own description; the
    // stored text, which the clerk may have changed, then replaces it.
    line.SetTransactionCode(row.TransactionCode());
    line.Description = row.Description();
    line.Memo = row.Memo();
    line.SetAmount(row.Amount());
    line.SetQuantity(row.Quantity());
    TCrReceiptDetailDistEntries& entries = line.CrReceiptDetailDistEntries();
    // The stored distributions are copied as they stand, with their own keys. The writer needs
    // CrreceiptdetailDistid later to find the stored row of a kept line.
    for (const TCustomCrReceiptDetailDist* dist : dists) {
        const TCustomCrReceiptDetailDist& d = *dist;
        TCrReceiptDetailDistEntry& e = *entries.AddEntry();
        e.CrreceiptdetailDistid = d.CrReceiptDetailDistId();
        e.Crreceiptdetailid = d.CrReceiptDetailId();
        e.CrSummaryID = d.CrSummaryId();
        e.CrReportingCatid = d.CrReportingCatId();
        e.DebitFund = d.DebitFund();
        e.DebitActivity = d.DebitActivity();
        e.DebitAccount = d.DebitAccount();
        e.DebitSubAccount = d.DebitSubaccount();
        e.CreditFund = d.CreditFund();
        e.CreditActivity = d.CreditActivity();
        e.CreditAccount = d.CreditAccount();
        e.CreditSubAccount = d.CreditSubaccount();
        e.Quantity = d.Quantity();
        e.AmtPct = d.AmtPct();
        e.Amount = d.Amount();
        e.PerReceiptDepositDebitFund = d.PerRcptDepDebitFund();
        e.PerReceiptDepositDebitActivity = d.PerRcptDepDebitActivity();
        e.PerReceiptDepositDebitAccount = d.PerRcptDepDebitAccount();
        e.PerReceiptDepositDebitSubAccount = d.PerRcptDepDebitSubaccount();
        e.PerReceiptDepositCreditFund = d.PerRcptDepCreditFund();
        e.PerReceiptDepositCreditActivity = d.PerRcptDepCreditActivity();
        e.PerReceiptDepositCreditAccount = d.PerRcptDepCreditAccount();
        e.PerReceiptDepositCreditSubAccount = d.PerRcptDepCreditSubaccount();
    }
}

// The lines of a receipt whose rows a prefetch read.
class TCrReceiptDetailReaderPrefetched : public TCrReceiptDetailReader {
public:
    explicit TCrReceiptDetailReaderPrefetched(const TCrReceiptDetailPrefetch& rows) : rows_(rows) {}
    void Execute(TCRReceipt& receipt) override
    {
        // The receipt takes ownership of the new, empty collection, and the lines are then added
        // to it in place, so they can reach their receipt while being filled.
        TCrReceiptDetailEntries& lines = receipt.ReplaceDetails(std::make_unique<TCrReceiptDetailEntries>(&receipt));
        for (const TCRReceiptDetail* row : rows_.DetailsOf(receipt.CrReceiptId()))
            receiptReaderAddLine(lines, *row, rows_.DistributionsOf(row->CrReceiptDetailId()));
        // Called after the last line, because the line setters report changes to the receipt while
        // the lines are being filled.
        receipt.DataLoaded();
    }

private:
    // A reference, not a copy: the prefetch must outlive this reader.
    const TCrReceiptDetailPrefetch& rows_;
};

// Keys per IN list: well below the server's limit of 1,500 items.
constexpr size_t kReceiptPrefetchChunk = 500;

// "IN (...)" lists of at most the chunk's number of keys.
std::vector<std::string> receiptPrefetchKeyLists(const std::vector<int32_t>& keys)
{
    // Each string holds just the keys separated by commas; the callers add the parentheses. 1,200
    // keys give lists of 500, 500 and 200, and no keys give no list, hence no query.
    std::vector<std::string> lists;
    for (size_t from = 0; from < keys.size(); from += kReceiptPrefetchChunk) {
        std::string list;
        const size_t to = std::min(keys.size(), from + kReceiptPrefetchChunk);
        for (size_t i = from; i < to; ++i) {
            if (!list.empty()) list += ", ";
            list += kydao::integerLiteral(keys[i]);
        }
        lists.push_back(list);
    }
    return lists;
}

// Top of a chain of nested prefetches, linked through previous_; null while there is none.
TCrReceiptDetailPrefetch* currentReceiptPrefetch = nullptr;

// Shared empty results, so that the lookups below can return a reference even when nothing was
// found.
const std::vector<TCRReceiptDetail*> kNoReceiptDetails;
const std::vector<const TCustomCrReceiptDetailDist*> kNoReceiptDists;

}  // namespace

TCrReceiptDetailPrefetch::TCrReceiptDetailPrefetch(const std::vector<int32_t>& receiptIds)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::vector<int32_t> receipts;
    receipts.reserve(receiptIds.size());
    // Gives every requested receipt an entry, even if it turns out to have no lines, and passes a
    // repeated key on only once. A key in two lists would have its rows added twice.
    for (const int32_t id : receiptIds)
        if (details_.try_emplace(id).second) receipts.push_back(id);
    std::vector<int32_t> detailIds;
    for (const std::string& list : receiptPrefetchKeyLists(receipts)) {
        // One receipt's key stands in a single list, so all its rows come from one query and keep
        // that query's order, which is the order the unbatched reader asks for too.
        TCrReceiptDetails* rows = storage.FetchCrReceiptDetailsFirstPage(INT32_MAX, "Cr_Receipt_ID in (" + list + ")",
                                                                         CrSortedKeyOrder("CR_RECEIPT_DETAIL_ID"));
        for (int i = 0; i < rows->Count(); ++i) {
            auto* row = dynamic_cast<TCRReceiptDetail*>(rows->ModelAt(i));
            if (!row) continue;
            details_[row->CrReceiptId()].push_back(row);
            // Gathered over all receipts, so the second pass reads the distributions in batches
            // instead of one query per line.
            detailIds.push_back(row->CrReceiptDetailId());
        }
    }
    for (const std::string& list : receiptPrefetchKeyLists(detailIds)) {
        TCrReceiptDetailDists* rows = storage.FetchCrReceiptDetailDistsFirstPage(
            INT32_MAX, "CR_RECEIPT_DETAIL_ID in (" + list + ")", CrSortedKeyOrder("CR_RECEIPT_DETAIL_DIST_ID"));
        for (int i = 0; i < rows->Count(); ++i) {
            const TCustomCrReceiptDetailDist* row = rows->ModelAt(i);
            dists_[row->CrReceiptDetailId()].push_back(row);
        }
    }
    // Made current only when all rows are read: if a fetch throws, the earlier prefetch stays
    // current, and no destructor would run to restore it.
    previous_ = currentReceiptPrefetch;
    currentReceiptPrefetch = this;
}

TCrReceiptDetailPrefetch::~TCrReceiptDetailPrefetch()
{
    // Prefetches are expected to end in the reverse order of their creation, as nested local
    // objects do; each then hands back to the one before it.
    if (currentReceiptPrefetch == this) currentReceiptPrefetch = previous_;
}

TCrReceiptDetailPrefetch* TCrReceiptDetailPrefetch::Current()
{
    return currentReceiptPrefetch;
}

const std::vector<TCRReceiptDetail*>& TCrReceiptDetailPrefetch::DetailsOf(int32_t receiptId) const
{
    // A receipt that was not requested and one without lines both give an empty list here, so the
    // result does not tell them apart.
    const auto found = details_.find(receiptId);
    return found == details_.end() ? kNoReceiptDetails : found->second;
}

const std::vector<const TCustomCrReceiptDetailDist*>& TCrReceiptDetailPrefetch::DistributionsOf(int32_t detailId) const
{
    const auto found = dists_.find(detailId);
    return found == dists_.end() ? kNoReceiptDists : found->second;
}

void TCrReceiptDetailReaderCash::Execute(TCRReceipt& receipt)
{
    TCrReceiptDetailEntries& lines = receipt.ReplaceDetails(std::make_unique<TCrReceiptDetailEntries>(&receipt));
    TCrReceiptDetails* rows = KYDao::SuiteStorage().FetchCrReceiptDetailsFirstPage(
        INT32_MAX, "Cr_Receipt_ID = " + kydao::integerLiteral(receipt.CrReceiptId()),
        CrSortedKeyOrder("CR_RECEIPT_DETAIL_ID"));
    for (int i = 0; i < rows->Count(); ++i) {
        auto* row = dynamic_cast<TCRReceiptDetail*>(rows->ModelAt(i));
        if (!row) continue;
        // Runs one more query for each line, which adds up over many receipts; the prefetch exists
        // for that case.
        TCrReceiptDetailDists& stored = row->CRReceiptDetailDists();
        std::vector<const TCustomCrReceiptDetailDist*> dists;
        dists.reserve(static_cast<size_t>(stored.Count()));
        for (int j = 0; j < stored.Count(); ++j) dists.push_back(stored.ModelAt(j));
        receiptReaderAddLine(lines, *row, dists);
    }
    receipt.DataLoaded();
}

std::unique_ptr<TCrReceiptDetailReader> TCrReceiptDetailReaderFactory::CreateReader(const TCRReceipt* receipt)
{
    if (!receipt) return nullptr;
    // The prefetched rows serve only a receipt with a positive key that the current prefetch
    // holds; others are read from the storage. Only the innermost prefetch is asked, not those it
    // is nested in.
    if (const TCrReceiptDetailPrefetch* rows = TCrReceiptDetailPrefetch::Current())
        if (receipt->CrReceiptId() > 0 && rows->Holds(receipt->CrReceiptId()))
            return std::make_unique<TCrReceiptDetailReaderPrefetched>(*rows);
    return std::make_unique<TCrReceiptDetailReaderCash>();
}

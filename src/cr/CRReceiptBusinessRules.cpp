/*
 * Keeps a cash receipt together with its lazily read lines, bank rows and ledger preview, and
 * checks a receipt and prepares its rows for storing. The lines are read on first use and feed the
 * preview, whose balance results the checks then judge. The checks gather their messages and raise
 * them as one exception, setting some receipt fields on the way. A save appends rows to the
 * storage's shared working collections and remembers how long these were before, so that a failed
 * apply by the caller can be undone by cutting them back to that length.
 */
#include "CRReceiptBusinessRules.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "CRDepartmentBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptDetailsIO.h"
#include "CRReceiptLoadGLPreview.h"
#include "CRReceiptUtils.h"
#include "CRTransactionCodes.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYDao_Domains.h"
#include "KYDao_StorageLookups.h"
#include "KYSFiscalYear.h"
#include "QorAmountText.h"
#include "QorConversions.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "QorTransactionDateRule.h"

const ModelClass TCRReceipt::Class{"TCRReceipt", &MakeModel<TCRReceipt>};

TCRReceipt::TCRReceipt() : previewBuilder_(std::make_unique<TCrReceiptLoadGLPreview>())
{
    // ResetOwned writes through previewBuilder_, so the initializer above must have created the
    // builder first.
    ResetOwned();
}

TCRReceipt::~TCRReceipt()
{
    // The bank rows belong to the storage's heap; the lines to the receipt.
    banks_ = nullptr;
}

TCustomCrReceipt* TCRReceipt::FindReceipt(int32_t id)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (!storage.CollectionsOpen()) return nullptr;
    // The working collection comes first, so a receipt being worked on is found before its stored
    // row. Keys of zero or below are looked up there alone and never reach the database.
    if (TCustomCrReceipt* receipt = storage.CrReceiptsWorking().FindByKey(id)) return receipt;
    if (id <= 0) return nullptr;
    return storage.FindCrReceipt(id);
}

TCRReceipt* TCRReceipt::FindCrReceipt(int32_t id)
{
    // Gives null for an id not found, and also for a row built as another class, as happens while
    // the default receipt class is registered.
    return dynamic_cast<TCRReceipt*>(FindReceipt(id));
}

bool TCRReceipt::ReceiptNumberUsed(int32_t deptId, int32_t number)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const TCrReceipts* stored = storage.FetchCrReceiptsFirstPage(
        INT32_MAX, "Cr_Dept_ID = " + std::to_string(deptId) + " and Receipt_Num = " + std::to_string(number), "");
    if (stored->Count() > 0) return true;
    // Numbers given to receipts still waiting in memory are not in the database yet, so the
    // working rows are compared as well.
    TCrReceipts& working = storage.CrReceiptsWorking();
    for (int i = 0; i < working.Count(); ++i)
        if (working.ModelAt(i)->CrDeptId() == deptId && working.ModelAt(i)->ReceiptNum() == number) return true;
    return false;
}

std::string TCRReceipt::UIReceiptNbr() const
{
    return TCrReceiptUtils::ReceiptNumberText(ReceiptNum(), CrDeptId());
}

TCRDepartment* TCRReceipt::Department() const
{
    return TCRDepartment::FindByKey(CrDeptId());
}

TCrReceiptStatusEnum TCRReceipt::CurrentStatus() const
{
    return TCrConvertEnum::ReceiptStatusFromKey(CrReceiptStatusCodeId());
}

void TCRReceipt::ChangeStatus(TCrReceiptStatusEnum status)
{
    SetCrReceiptStatusCodeId(TCrConvertEnum::ReceiptStatusKey(status));
}

TCrReceiptDetailEntries& TCRReceipt::CRReceiptDetails()
{
    if (!details_) {
        // The reader hands its lines over through ReplaceDetails. Without a reader, or when it
        // delivers nothing, the receipt gets an empty collection, so callers can rely on a valid
        // reference.
        if (auto reader = TCrReceiptDetailReaderFactory::CreateReader(this)) reader->Execute(*this);
        if (!details_) ReplaceDetails(std::make_unique<TCrReceiptDetailEntries>(this));
        // The copy is taken before a caller can touch the lines; DetailsChanged compares against
        // it later.
        loadedDetails_ = std::make_unique<TCrReceiptDetailEntries>();
        loadedDetails_->Assign(*details_);
        // Bound after reading, so the handler's quantity of 1 does not overwrite what the reader
        // filled in.
        BindLineEvents();
        details_->SetSyncCache(true);
    }
    return *details_;
}

TCrReceiptDetailEntries& TCRReceipt::ReplaceDetails(std::unique_ptr<TCrReceiptDetailEntries> lines)
{
    // Destroys the previous collection, so references to it end here. The copy of the lines and
    // the new-line handler are not touched; CRReceiptDetails sets those up on the first read.
    details_ = std::move(lines);
    return *details_;
}

TCrReceiptDetailEntries& TCRReceipt::LoadedDetails()
{
    // Called for its side effect: the first read of the lines also creates the copy returned
    // below.
    CRReceiptDetails();
    return *loadedDetails_;
}

bool TCRReceipt::DetailsChanged()
{
    return !CRReceiptDetails().Equals(LoadedDetails());
}

qor::Money TCRReceipt::TotalDistribution()
{
    return CRReceiptDetails().TotalAmount();
}

void TCRReceipt::BindLineEvents()
{
    // A new line counts once and belongs to this receipt; the rules that
    // edit the receipt add the recalculation of its amounts.
    details_->OnNewItem = [this](TCustomModels&, TCustomModel* item) {
        auto* line = dynamic_cast<TCrReceiptDetailEntry*>(item);
        if (!line) return;
        line->SetQuantity(qor::Money::fromUnits(1));
        line->CrReceiptID = CrReceiptId();
    };
}

TCrReceiptBanks& TCRReceipt::CrReceiptBanks()
{
    // The rows are fetched for the receipt id held at this moment and then kept, so later changes
    // in the database show up only after ReleaseBanks.
    if (!banks_)
        banks_ = KYDao::SuiteStorage().FetchCrReceiptBanksFirstPage(
            INT32_MAX, " Cr_Receipt_ID = " + std::to_string(CrReceiptId()), "");
    return *banks_;
}

qor::Money TCRReceipt::TotalForBankAccount(int64_t bankId, std::string_view bankAccountCode)
{
    qor::Money total;
    TCrReceiptBanks& banks = CrReceiptBanks();
    for (int i = 0; i < banks.Count(); ++i) {
        const TCustomCrReceiptBank* row = banks.ModelAt(i);
        // Both bank and account code must match, and several rows may. Rows of 10.00 and 5.00 for
        // bank 4 account "A" and 7.00 for bank 4 account "B" give 15.00 for "A"; no match gives
        // zero.
        if (row->BankId() == bankId && row->BankAccountCode() == bankAccountCode) total += row->DepositAmt();
    }
    return total;
}

TCrPaymentCodesEnum TCRReceipt::CrPaymentTypeEnum() const
{
    const TCRPaymentType* type = TCRPaymentType::FindByKey(CrPaymentTypeId());
    // An unknown payment type therefore also passes the cash-drawer test in SaveCheckDetails.
    return type ? type->PaymentCodeEnum() : TCrPaymentCodesEnum::pcCashDrawer;
}

void TCRReceipt::SaveTransactions()
{
    auto writer = TCrReceiptDetailWriterFactory::CreateWriter(this);
    writer->Execute(*this, CRReceiptDetails());
}

void TCRReceipt::SaveCheckDetails()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (CrPaymentTypeEnum() != TCrPaymentCodesEnum::pcCashDrawer) return;
    // Looks at the whole working collection, not just at rows of this receipt: one row already
    // waiting there is enough to skip this one.
    if (storage.CrReceiptCheckDetailsWorking().Count() > 0) return;
    const std::string numbers(qor::TrimmedView(CheckNumbers()));
    // Either a check number or a nonzero amount is enough for a row; blanks alone do not count as
    // a number.
    if (numbers.empty() && CheckAmountPaid() == qor::Money()) return;
    auto* row = static_cast<TCustomCrReceiptCheckDetail*>(storage.CrReceiptCheckDetailsWorking().AddModel());
    row->SetCrReceiptId(CrReceiptId());
    // Keeps the first 25 characters of the text as typed; the trimmed copy above serves just for
    // the empty test.
    row->SetCheckNumber(std::string_view(CheckNumbers()).substr(0, 25));
    row->SetAmount(CheckAmountPaid());
}

TCrReceiptDetailDistEntries& TCRReceipt::GLPreview()
{
    if (!preview_) preview_ = std::make_unique<TCrReceiptDetailDistEntries>(this);
    // Set again on every call, because ResetOwned clears both pointers and ReplaceDetails may have
    // put another line collection in place.
    previewBuilder_->Target = preview_.get();
    previewBuilder_->Source = &CRReceiptDetails();
    previewBuilder_->Rebuild();
    return *preview_;
}

void TCRReceipt::ReleaseBanks()
{
    if (banks_) KYDao::SuiteStorage().ReleaseHeapObject(banks_);
    banks_ = nullptr;
}

void TCRReceipt::ResetOwned()
{
    // The builder holds plain pointers to the preview and the lines, so they are cleared before
    // those objects are destroyed.
    ReleaseBanks();
    previewBuilder_->Target = nullptr;
    previewBuilder_->Source = nullptr;
    preview_.reset();
    loadedDetails_.reset();
    details_.reset();
}

// --- Rules ------------------------------------------------------------------

TCRReceiptBusinessRules::TCRReceiptBusinessRules(TCRReceipt& receipt,
                                                 std::unique_ptr<IQorTransactionDateValidator> validator)
    : TKYSBusinessRules(&receipt), receipt_(&receipt), dateValidator_(std::move(validator))
{
    if (!dateValidator_) dateValidator_ = std::make_unique<TKYFiscalYearDateValidator>();
}

TCRReceiptBusinessRules::~TCRReceiptBusinessRules() = default;

namespace {

std::string CrReceiptRulesCycleOf(const TCRTransactionCode& code)
{
    // A null cycle code becomes an empty one, so null and empty compare as the same cycle.
    return IsNullString(code.CycleCodeDn()) ? std::string() : code.CycleCodeDn();
}

}  // namespace

void TCRReceiptBusinessRules::CheckReceipt()
{
    TCRReceipt& r = *receipt_;
    qor::StringList& messages = ErrorList();
    messages.clear();
    auto require = [&messages](bool condition, const std::string& text) {
        if (!condition) messages.add(text);
    };
    // An existing preview is used as last built. After changing lines, call GLPreview again before
    // checking, or the balance checks judge the old lines.
    if (!r.HasPreview()) r.GLPreview();
    const TCrReceiptLoadGLPreview& preview = r.PreviewBuilder();
    TCrReceiptDetailEntries& lines = r.CRReceiptDetails();

    require(r.CrDeptId() != 0, kCrRcptDeptBlank);
    require(r.PaymentDate() != 0, kCrRcptDateBlank);
    require(r.ChangeDue() >= qor::Money(), kCrRcptChangeNegative);
    require(r.CrPaymentTypeId() > 0, kCrRcptPaymentBlank);
    require(!preview.IsOutOfBalance(), kCrRcptOutOfBalance);
    require(!preview.HasFundOutOfBalance(), kCrRcptFundOutOfBalance);
    // AmountDue is still the value from before this check, since it is set from the lines further
    // down. Receipts with a zero or negative amount due skip the debit test.
    if (r.AmountDue() > qor::Money() && lines.Count() > 0) require(preview.HasDebitAmount(), kCrRcptZeroDebit);
    require(lines.Count() > 0, kCrRcptNoLines);

    TKysTestFiscalYear& years = KysTestFiscalYear();
    // The first line whose code is known in the department sets the cycle, and later known codes
    // must match it. Cycles A, B, B leave A on the receipt and add the message for each B. Unknown
    // codes are passed over; if none is known the cycle becomes empty.
    if (years.HasSeveralFiscalYears()) {
        bool found = false;
        std::string cycle;
        for (int i = 0; i < lines.Count(); ++i) {
            const TCRTransactionCode* code = TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(
                r.CrDeptId(), lines.ItemAt(i)->TransactionCode());
            if (!code) continue;
            if (!found) {
                found = true;
                cycle = CrReceiptRulesCycleOf(*code);
            } else if (CrReceiptRulesCycleOf(*code) != cycle) {
                messages.add(kCrRcptCycleCodes);
            }
        }
        r.SetCycleCodeDn(cycle);
    } else {
        r.SetCycleCodeDn(years.OnlyCycleCode());
    }

    const TCROption* options = CurrentCrOption();
    if (options && options->PosttoGLViaReceipts()) {
        require(r.TransactionDate() != 0, kCrRcptTranDateBlank);
        // The zero test keeps a blank transaction date from being reported a second time as too
        // early. Equal dates pass.
        if (r.TransactionDate() != 0 && r.PaymentDate() > r.TransactionDate()) messages.add(kCrRcptTranDateEarly);
    } else if (options && options->PosttoGLViaDeposits() && r.CurrentStatus() != TCrReceiptStatusEnum::esReturned) {
        // A returned receipt keeps its transaction date even when posting goes by deposit.
        r.SetTransactionDate(0);
    }
    // Runs after the cycle code is set, because the validator takes it. Its exception becomes one
    // more message, so the remaining checks still run.
    try {
        dateValidator_->Validate(r.CycleCodeDn(), qor::DateTime(r.PaymentDate()));
    } catch (const std::exception& e) {
        messages.add(e.what());
    }

    for (int i = 0; i < lines.Count(); ++i) {
        const TCrReceiptDetailEntry& line = *lines.ItemAt(i);
        // Lines with a zero amount may use a code with several detail rows.
        if (line.Amount() == qor::Money()) continue;
        TCRTransactionCode* code =
            TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(r.CrDeptId(), line.TransactionCode());
        if (code && code->CalcTypeNone() && code->CRTransactionCodeDetails().Count() > 1)
            messages.add(FormatWinMessage(kCrRcptNoneSeveralRows, {line.TransactionCode()}) + "\n\r" +
                         kCrRcptNoneSeveralRowsHelp);
    }

    r.SetAmountDue(r.TotalDistribution());
    if (!r.TotalIsFree && r.TotalDistribution() != r.RequiredTotal) {
        std::string text = kCrRcptRequiredTotal;
        // Each pass replaces the first "%m" left, so the order of the amounts matters: with 50
        // required and 45 on the lines, 50 fills the first place and 45 the second.
        for (const qor::Money amount : {r.RequiredTotal, r.TotalDistribution()})
            text.replace(text.find("%m"), 2, FormatMoneyText('m', -1, amount));
        messages.add(text);
    }
    if (messages.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", messages);
}

void TCRReceiptBusinessRules::SaveData()
{
    TKYSBusinessRules::SaveData();
    TCRReceipt& r = *receipt_;
    // Refused before anything is added: a receipt must never be stored
    // without the ledger posting its option asks for.
    const TCROption* options = CurrentCrOption();
    // Summary receipts are exempt from this refusal. It comes before the counts and the number, so
    // a refused receipt has neither drawn a number here nor added its lines.
    if (options && options->PosttoGLViaReceipts() && r.CurrentStatus() != TCrReceiptStatusEnum::esSummary)
        throw qor::Exception(kCrRcptPostingNotAvailable);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Counted before the rows are added; DiscardSaveRows treats these counts as the index of the
    // first row to remove.
    savedDetails_ = storage.CrReceiptDetailsWorking().Count();
    savedDists_ = storage.CrReceiptDetailDistsWorking().Count();
    savedBanks_ = storage.CrReceiptBanksWorking().Count();
    savedChecks_ = storage.CrReceiptCheckDetailsWorking().Count();
    r.SetReceiptNum(TCrReceiptUtils::TakeNextReceiptNumber(r.CrDeptId()));
    r.SaveTransactions();
    r.SaveCheckDetails();
}

void TCRReceiptBusinessRules::DiscardSaveRows()
{
    // Only the rows this save appended: a retry must store each row once,
    // and rows other work added before (an edit's void rows) stay.
    if (savedDetails_ < 0) return;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Deletes from the end so the remaining indexes stay valid: with 5 rows and a start of 3, rows
    // 4 and 3 go and 0 to 2 stay. This relies on the save's rows still being the last ones.
    auto dropFrom = [](TCustomModels& rows, int from) {
        for (int i = rows.Count() - 1; i >= from; --i) rows.DeleteModel(i);
    };
    dropFrom(storage.CrReceiptDetailsWorking(), savedDetails_);
    dropFrom(storage.CrReceiptDetailDistsWorking(), savedDists_);
    dropFrom(storage.CrReceiptBanksWorking(), savedBanks_);
    dropFrom(storage.CrReceiptCheckDetailsWorking(), savedChecks_);
    receipt_->ReleaseBanks();
    // Marks the save as undone, so a second call removes nothing.
    savedDetails_ = -1;
}

void TCRReceiptBusinessRules::TakeNewReceiptNumber()
{
    receipt_->SetReceiptNum(TCrReceiptUtils::TakeNextReceiptNumber(receipt_->CrDeptId()));
}

void TCRReceiptBusinessRules::MissingLedgerAccounts(std::string& list, int& count)
{
    // Membership of the account itself: a substring test would take fund
    // "10" as listed once "110" is.
    list.clear();
    count = 0;
    std::vector<std::string> listed;
    // Rebuilds the preview, so the answer follows the current lines. If accounts 110, 10 and 110
    // are missing, the list is "110,10" and the count 2.
    TCrReceiptDetailDistEntries& preview = receipt_->GLPreview();
    for (int i = 0; i < preview.Count(); ++i) {
        const std::string account = preview.ItemAt(i)->DebitAccntNbr();
        if (account.empty() || TKYAccountUtils::AccountExists(account)) continue;
        if (std::find(listed.begin(), listed.end(), account) != listed.end()) continue;
        listed.push_back(account);
        list += (list.empty() ? "" : ",") + account;
        ++count;
    }
}

void RegisterCrReceiptClasses(KYDao::TStorage& storage)
{
    // FindCrReceipt depends on this registration, since its cast succeeds only for receipts built
    // as TCRReceipt.
    storage.SetCrReceiptsClass(TCRReceipt::Class);
    RegisterCrReceiptDetailClasses(storage);
}

void UnregisterCrReceiptClasses(KYDao::TStorage& storage)
{
    storage.SetCrReceiptsClass(TDefaultCrReceipt::Class);
    UnregisterCrReceiptDetailClasses(storage);
}

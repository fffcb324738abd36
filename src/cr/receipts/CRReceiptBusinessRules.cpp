/*
 * Keeps a cash receipt consistent while it is edited, then checks and saves it. The receipt's
 * column setters and line events react to what is typed and recalculate the amounts that depend on
 * it. The rules object acts as the receipt's publisher, fills new receipts and collects every
 * objection before it refuses one. A save only appends rows to the working collections of the
 * shared suite storage; the caller applies them, or takes them back through DiscardSaveRows.
 * Lines, checks, banks and preview are loaded on first use and dropped together by ResetOwned.
 */
#include "CRReceiptBusinessRules.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRPostOneReceipt.h"
#include "CRPublishedProps.h"
#include "CRQuickCodeBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRReceiptDetailsIO.h"
#include "CRReceiptLineCodeCheck.h"
#include "CRReceiptLoadGLPreview.h"
#include "CRReceiptPaymentsList.h"
#include "CRReceiptStatusCodeBusinessRules.h"
#include "CRReceiptUtils.h"
#include "CRTransactionCodes.h"
#include "CRUserDefaults.h"
#include "CRUserOption.h"
#include "CrCodeTableSupport.h"
#include "KYAccountUtils.h"
#include "KYDao.h"
#include "KYDao_Domains.h"
#include "KYDao_StorageLookups.h"
#include "KYSClock.h"
#include "KYSFiscalYear.h"
#include "QorAmountText.h"
#include "QorBusinessRules.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "QorTransactionDateRule.h"

// The storage makes its receipts through this class once RegisterCrReceiptClasses has handed it
// over.
const ModelClass TCRReceipt::Class{"TCRReceipt", &MakeModel<TCRReceipt>};

namespace {

// Callers keep the result in function-local statics, so each name is looked up once and the
// setters then compare plain numbers.
int CrReceiptColumn(const char* name)
{
    return kydao::info::table_CR_RECEIPTS.columnIndex(name);
}

// The clerk's texts of a receipt keep this many characters.
constexpr size_t kCrReceiptLongTextLength = 1024;

}  // namespace

// One shared set for the whole program, returned by reference so that it can be replaced. A
// function left empty is allowed: InitNewItem then uses today, and SaveData remembers nothing.
TCrReceiptDateDefaults& CrReceiptDateDefaults()
{
    static TCrReceiptDateDefaults defaults;
    return defaults;
}

// The preview builder must exist before the body runs, because ResetOwned dereferences it.
TCRReceipt::TCRReceipt() : previewBuilder_(std::make_unique<TCrReceiptLoadGLPreview>())
{
    ResetOwned();
}

TCRReceipt::~TCRReceipt()
{
    // The bank and check rows belong to the storage's heap; the lines to the
    // receipt.
    banks_ = nullptr;
    checks_ = nullptr;
}

// The working collection is asked first, so a receipt with pending changes is found as it stands
// now and not as stored. A key of zero or below is looked for among the working rows only.
TCustomCrReceipt* TCRReceipt::FindReceipt(int32_t id)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (!storage.CollectionsOpen()) return nullptr;
    if (TCustomCrReceipt* receipt = storage.CrReceiptsWorking().FindByKey(id)) return receipt;
    if (id <= 0) return nullptr;
    return storage.FindCrReceipt(id);
}

// Null also when the row found is not a TCRReceipt, as with one made while the default class was
// registered.
TCRReceipt* TCRReceipt::FindCrReceipt(int32_t id)
{
    return dynamic_cast<TCRReceipt*>(FindReceipt(id));
}

// Looks among the stored receipts and then among the working ones, whose numbers may not be
// applied yet. The working receipts include the one being edited, so a receipt that already
// carries the number counts as a user of it.
bool TCRReceipt::ReceiptNumberUsed(int32_t deptId, int32_t number)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const TCrReceipts* stored = storage.FetchCrReceiptsFirstPage(
        INT32_MAX, "Cr_Dept_ID = " + std::to_string(deptId) + " and Receipt_Num = " + std::to_string(number),
        CrSortedKeyOrder("CR_RECEIPT_ID"));
    if (stored->Count() > 0) return true;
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

// The two statuses under which amounts below zero are legitimate. CheckPayments skips its sign
// checks for them.
bool TCRReceipt::PaysBack() const
{
    const TCrReceiptStatusEnum status = CurrentStatus();
    return status == TCrReceiptStatusEnum::esReturned || status == TCrReceiptStatusEnum::esVoided;
}

std::string TCRReceipt::StatusStr() const
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (!storage.CollectionsOpen()) return {};
    const TCustomCrReceiptStatusCode* row = TCRReceiptStatusCode::FindByKey(CrReceiptStatusCodeId());
    return row ? row->StatusCode() : std::string();
}

// The setter writes a lower-case letter; upper-casing here makes both cases read alike.
bool TCRReceipt::HasBeenReturnedYnBool() const
{
    return YNToBool(qor::UpperAscii(HasbeenreturnedYn()));
}

void TCRReceipt::SetHasBeenReturnedYnBool(bool value)
{
    SetHasbeenreturnedYn(value ? "y" : "n");
}

// With posting by deposit the date is the deposit's to give, so it is locked, except on a returned
// receipt. Without an options row it stays editable. CheckDates blanks the date for the same
// receipts.
bool TCRReceipt::TransactionDateEditable() const
{
    const TCROption* options = CurrentCrOption();
    return !(options && options->PosttoGLViaDeposits() && CurrentStatus() != TCrReceiptStatusEnum::esReturned);
}

void TCRReceipt::UpdateTransactionDateEditable()
{
    SetPropertyEditable("TransactionDate", TransactionDateEditable());
}

const TPropertyTable& TCRReceipt::PublishedProperties() const
{
    // Built once and shared by all receipts, so the getters take the receipt as an argument and
    // must not capture one.
    static const TPropertyTable table = [] {
        using C = TCRReceipt;
        TPropertyTable t;
        // Reading the transaction date also tells the screen whether it may
        // be typed.
        for (const TPropInfo& column : kydao::TableProperties(kydao::info::table_CR_RECEIPTS).Properties()) {
            // Works on a copy, as the column table is read-only here. The wrapper below holds the
            // column's own getter, so the value read stays the same and only the editable flag is
            // refreshed beforehand.
            TPropInfo p = column;
            if (qor::LowerAscii(p.Name) == "transactiondate")
                p.Get = [get = column.Get](const IQorPublished& o) {
                    const_cast<C&>(static_cast<const C&>(o)).UpdateTransactionDateEditable();
                    return get(o);
                };
            t.Add(std::move(p));
        }
        // Wraps an accessor that returns a collection. Constness is cast away because these
        // accessors load on first use; reading such a property can therefore fetch rows or rebuild
        // the preview.
        auto collection = [](const char* name, const char* type, auto get) {
            TPropInfo p;
            p.Name = name;
            p.Kind = TTypeKind::tkClass;
            p.TypeName = type;
            p.GetObject = [get](const IQorPublished& o) -> IQorPublished* {
                return &get(const_cast<C&>(static_cast<const C&>(o)));
            };
            return p;
        };
        t.Add(collection("CRReceiptDetails", "TCrReceiptDetailEntries",
                         [](C& r) -> IQorPublished& { return r.CRReceiptDetails(); }));
        t.Add(collection("GLPreview", "TCrReceiptDetailDistEntries",
                         [](C& r) -> IQorPublished& { return r.GLPreview(); }));
        t.Add(
            collection("CrReceiptBanks", "TCrReceiptBanks", [](C& r) -> IQorPublished& { return r.CrReceiptBanks(); }));
        t.Add(CrStringProp<C>("StatusStr", &C::StatusStr));
        t.Add(CrStringProp<C>("UIReceiptNbr", &C::UIReceiptNbr));
        t.Add(CrStringProp<C>("ReceiptNbrstr", &C::ReceiptNbrstr));
        t.Add(CrBoolProp<C>("HasBeenReturnedYnBool", &C::HasBeenReturnedYnBool, &C::SetHasBeenReturnedYnBool));
        t.Add(CrBoolProp<C>("IsVoided", &C::IsVoided));
        t.Add(MakeProp<C>("TotalDistribution", TTypeKind::tkFloat, "Currency",
                          [](const C& r) { return QVariant(const_cast<C&>(r).TotalDistribution().toDouble()); }));
        return t;
    }();
    return table;
}

// Marks every name first and refreshes once, so subscribers see the changes together. An empty
// list still refreshes the metadata, which LineChanged relies on for an unknown code. A receipt
// without a publisher stays silent.
void TCRReceipt::Announce(std::initializer_list<const char*> names)
{
    if (!Publisher) return;
    for (const char* name : names) Publisher->MarkPropertyChanged(name);
    Publisher->MarkAllMetadataChanged();
    Publisher->RefreshSubscribers();
}

void TCRReceipt::SetColInt(int column, int64_t value)
{
    static const int department = CrReceiptColumn("CR_DEPT_ID");
    static const int paymentType = CrReceiptColumn("CR_PAYMENT_TYPE_ID");
    if (column != department && column != paymentType) return TCustomCrReceipt::SetColInt(column, value);
    // The old value has to be read before the base class overwrites it.
    const int64_t old = ColInt64(column);
    TCustomCrReceipt::SetColInt(column, value);
    if (!Publisher) return;
    if (column == department) {
        // Choosing the first department of a blank receipt, where the old key is 0, drops nothing;
        // only a move from one department to another does. DepartmentChanged uses the publisher
        // unchecked, which the return above makes possible.
        if (old != value && old != 0) DepartmentChanged();
        Publisher->MarkAllMetadataChanged();
        Publisher->RefreshSubscribers();
    } else if (old != value && !IsModelReadOnly() && IsDataInitialized) {
        PaymentTypeChanged();
    }
}

// Example with 50 due and 50 in cash: a card type sets cash to 0, total paid to 50 and change to
// 0. Going back to the cash drawer gives total 0 and change -50 until an amount is typed.
void TCRReceipt::PaymentTypeChanged()
{
    // Card and lock-box payments are paid in full: no cash or check amounts
    // to type.
    const bool drawer = CrPaymentTypeEnum() == TCrPaymentCodesEnum::pcCashDrawer;
    if (!drawer) {
        SetCashAmountPaid(qor::Money());
        SetCheckAmountPaid(qor::Money());
    }
    for (const char* name : {"CashAmountPaid", "CheckNumbers", "CheckAmountPaid"}) SetPropertyEditable(name, drawer);
    if (CurrentStatus() != TCrReceiptStatusEnum::esReturned) {
        // A returned receipt keeps its status whatever the payment type. A default of zero or
        // below leaves the present status alone as well.
        const int32_t status = TCRPaymentType::DefaultStatusOf(CrPaymentTypeId());
        if (status > 0) SetCrReceiptStatusCodeId(status);
    }
    // Called explicitly because the money setters recalculate only when a value really changes; a
    // receipt whose cash and check were already zero would otherwise keep its old total.
    CalculateAmounts(false, false);
    Announce({"CrReceiptStatusCodeId", "CashAmountPaid", "CheckNumbers", "CheckAmountPaid", "StatusStr"});
}

void TCRReceipt::DepartmentChanged()
{
    // Lines and checks of another department's codes no longer apply: they
    // are read again (for a new receipt: none) and every amount starts over.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The builder points at the lines, so it must let go of them before they are destroyed below.
    previewBuilder_->Source = nullptr;
    loadedDetails_.reset();
    details_.reset();
    if (checks_) storage.ReleaseHeapObject(checks_);
    checks_ = nullptr;
    // Written through the base class, so that this class's own setter does not recalculate after
    // each field from amounts that are only half cleared.
    for (const char* name : {"CASH_AMOUNT_PAID", "CHECK_AMOUNT_PAID", "AMOUNT_DUE", "TOTAL_AMOUNT_PAID", "CHANGE_DUE"})
        TCustomCrReceipt::SetColMoney(CrReceiptColumn(name), qor::Money());
    TCustomCrReceipt::SetColText(CrReceiptColumn("CHECK_NUMBERS"), "");
    for (const char* name : {"CRReceiptDetails", "CRReceiptCheckDetails", "CashAmountPaid", "CheckNumbers",
                             "CheckAmountPaid", "AmountDue", "TotalAmountPaid", "ChangeDue", "FAmountRcvdOptions"})
        Publisher->MarkPropertyChanged(name);
    // Runs once everything is cleared. It reads the payment type again, so the total and change
    // follow the rule of the type in force.
    CalculateAmounts(true, true);
}

// Typed cash stands and the change follows; a typed check makes cash take up the rest. For a
// receipt of 100 at the cash drawer, a check of 30 sets cash to 70 and change to 0. Cash then
// typed as 80 gives total 110 and change 10.
void TCRReceipt::SetColMoney(int column, qor::Money value)
{
    static const int cash = CrReceiptColumn("CASH_AMOUNT_PAID");
    static const int check = CrReceiptColumn("CHECK_AMOUNT_PAID");
    const qor::Money old = ColMoney(column);
    TCustomCrReceipt::SetColMoney(column, value);
    if ((column != cash && column != check) || old == value) return;
    // CalculateAmounts sets cash itself, so without the first flag it would call itself again from
    // here. A receipt that is read-only or still loading keeps its amounts as they come.
    if (CalculatingAmounts || IsModelReadOnly() || !IsDataInitialized) return;
    if (column == cash)
        CalculateAmounts(false, true);
    else
        CalculateAmounts(true, false);
}

void TCRReceipt::SetColNumber(int column, double value)
{
    static const int paymentDate = CrReceiptColumn("PAYMENT_DATE");
    static const int transactionDate = CrReceiptColumn("TRANSACTION_DATE");
    const double old = ColDate(column);
    // The value being replaced is kept, and only when the date really changes, so setting the same
    // date twice does not lose it.
    if (column == transactionDate && old != value) PriorTransactionDate = old;
    TCustomCrReceipt::SetColNumber(column, value);
    if (column != paymentDate || IsModelReadOnly() || !Publisher) return;
    // A receipt date typed over another moves the transaction date along;
    // the first receipt date of a blank receipt does not.
    if (old != value && old != 0) {
        // Enters this method again for the other column, which also records the prior transaction
        // date. It ends there, since only the payment date moves another date along.
        SetTransactionDate(value);
        Announce({"TransactionDate"});
    }
}

void TCRReceipt::SetColText(int column, std::string_view value)
{
    static const int voidReason = CrReceiptColumn("VOID_REASON");
    static const int memo = CrReceiptColumn("MEMO");
    static const int checkNumbers = CrReceiptColumn("CHECK_NUMBERS");
    // The payer's name and address and the clerk's name keep an upper-case
    // copy, which the receipts list sorts and searches by.
    static const std::pair<int, int> upperCopies[] = {
        {CrReceiptColumn("CUSTOMER_NAME"), CrReceiptColumn("CUSTOMER_NAME_UPPER")},
        {CrReceiptColumn("ADDRESS1"), CrReceiptColumn("ADDRESS1_UPPER")},
        {CrReceiptColumn("ADDRESS2"), CrReceiptColumn("ADDRESS2_UPPER")},
        {CrReceiptColumn("CITY"), CrReceiptColumn("CITY_UPPER")},
        {CrReceiptColumn("STATE"), CrReceiptColumn("STATE_UPPER")},
        {CrReceiptColumn("ZIPCODE"), CrReceiptColumn("ZIPCODE_UPPER")},
        {CrReceiptColumn("MODIFIEDBY"), CrReceiptColumn("MODIFIEDBY_UPPER")},
    };
    // Cut before storing, so longer text is shortened without a message.
    if (column == voidReason || column == memo)
        value = value.substr(0, std::min(value.size(), kCrReceiptLongTextLength));
    for (const auto& [source, copy] : upperCopies) {
        if (column != source) continue;
        // Both writes go to the base class with the same value, so a text and its upper-case copy
        // change together.
        TCustomCrReceipt::SetColText(column, value);
        TCustomCrReceipt::SetColText(copy, CrUpper(value));
        return;
    }
    if (column != checkNumbers) return TCustomCrReceipt::SetColText(column, value);
    // Compared before the write; afterwards the two would be equal.
    const bool changed = value != CheckNumbers();
    TCustomCrReceipt::SetColText(column, value);
    if (CalculatingAmounts || IsModelReadOnly() || !IsDataInitialized) return;
    // A check number typed for an amount entered as cash: the amount was a
    // check.
    if (changed && CashAmountPaid() > qor::Money() && CheckAmountPaid() == qor::Money()) {
        // The check is set first because its amount is read from cash. Its setter may refill cash,
        // and the next line clears that. With 100 due at the cash drawer and 40 in cash, the check
        // becomes 40 and cash briefly 60; then cash is 0, total 40 and change -60.
        SetCheckAmountPaid(CashAmountPaid());
        SetCashAmountPaid(qor::Money());
        Announce({"CashAmountPaid", "CheckAmountPaid"});
    }
}

// cashFromDue lets cash be rewritten from the amount due; notifyCheck also announces the check
// fields. While voiding, or with automatic calculation off, all amounts stay as they were set.
void TCRReceipt::CalculateAmounts(bool cashFromDue, bool notifyCheck)
{
    if (Voiding || !AutoCalculateAmounts) return;
    // Clears the flag on every way out. If a setter threw and left it set, later typing would no
    // longer recalculate anything.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(CalculatingAmounts);
    // Other payment types always count as paid in full, so the total is simply the amount due.
    if (CrPaymentTypeEnum() != TCrPaymentCodesEnum::pcCashDrawer) {
        SetTotalAmountPaid(AmountDue());
        SetChangeDue(qor::Money());
    } else {
        // A returned item goes back by check: its check amount is never the
        // cue for cash (a check typed before the lines would otherwise leave
        // its own amount, negated, as cash).
        if (cashFromDue && CurrentStatus() == TCrReceiptStatusEnum::esReturned) {
            SetCashAmountPaid(qor::Money());
        } else if (cashFromDue && (CheckAmountPaid() >= qor::Money() || PaysBack())) {
            // A check below zero is no payment to take the rest from: the
            // cash stays as typed and the save refuses the check.
            const qor::Money rest = AmountDue() - CheckAmountPaid();
            // Cash never goes below zero here. With 100 due, a check of 120 leaves cash at 0,
            // total 120 and change 20.
            SetCashAmountPaid(rest < qor::Money() ? qor::Money() : rest);
        }
        SetTotalAmountPaid(CashAmountPaid() + CheckAmountPaid());
        // May come out negative while the clerk is still typing: 80 paid against 100 due gives
        // -20. CheckReceipt refuses such a receipt at the save.
        SetChangeDue(TotalAmountPaid() - AmountDue());
    }
    if (!Publisher) return;
    Publisher->MarkPropertyChanged("TotalAmountPaid");
    Publisher->MarkPropertyChanged("ChangeDue");
    // Cash is announced only when this call was allowed to rewrite it.
    if (cashFromDue) Publisher->MarkPropertyChanged("CashAmountPaid");
    if (notifyCheck) {
        Publisher->MarkPropertyChanged("CheckAmountPaid");
        Publisher->MarkPropertyChanged("FCheckAmtRcvd");
    }
    Publisher->MarkAllMetadataChanged();
    Publisher->RefreshSubscribers();
}

// Loads the lines on first use, keeps a copy for DetailsChanged and only then binds the events, so
// reading stored lines does not recalculate amounts. Until a collection is in place, a call of
// this method from the reader would start the load again.
TCrReceiptDetailEntries& TCRReceipt::CRReceiptDetails()
{
    if (!details_) {
        if (auto reader = TCrReceiptDetailReaderFactory::CreateReader(this)) reader->Execute(*this);
        // Without a reader, or when it installs no lines, the receipt gets an empty collection, so
        // callers may always dereference the result.
        if (!details_) ReplaceDetails(std::make_unique<TCrReceiptDetailEntries>(this));
        loadedDetails_ = std::make_unique<TCrReceiptDetailEntries>();
        loadedDetails_->Assign(*details_);
        BindLineEvents();
        details_->SetSyncCache(true);
    }
    return *details_;
}

// Swaps the collection only; the snapshot and the events come from the first load in
// CRReceiptDetails. References to the former lines are invalid afterwards.
TCrReceiptDetailEntries& TCRReceipt::ReplaceDetails(std::unique_ptr<TCrReceiptDetailEntries> lines)
{
    details_ = std::move(lines);
    return *details_;
}

TCrReceiptDetailEntries& TCRReceipt::LoadedDetails()
{
    // Called for its load, which creates the snapshot returned below.
    CRReceiptDetails();
    return *loadedDetails_;
}

bool TCRReceipt::DetailsChanged()
{
    // If the lines were not read before, this loads them and compares them with their own fresh
    // copy.
    return !CRReceiptDetails().Equals(LoadedDetails());
}

qor::Money TCRReceipt::TotalDistribution()
{
    return CRReceiptDetails().TotalAmount();
}

// The handlers capture the receipt itself, which holds because the receipt owns the lines they are
// bound to.
void TCRReceipt::BindLineEvents()
{
    // A new line counts once and belongs to this receipt; a changed or
    // deleted line recalculates the amounts.
    details_->OnNewItem = [this](TCustomModels&, TCustomModel* item) {
        auto* line = dynamic_cast<TCrReceiptDetailEntry*>(item);
        if (!line) return;
        line->SetQuantity(qor::Money::fromUnits(1));
        line->CrReceiptID = CrReceiptId();
    };
    details_->OnChangeItem = [this](TCustomModels&, TCustomModel* item) {
        if (auto* line = dynamic_cast<TCrReceiptDetailEntry*>(item)) LineChanged(*line);
    };
    // A model of another class arrives as null, and LineDeleted then leaves no line out of its
    // total.
    details_->OnDeleteItem = [this](TCustomModels&, TCustomModel* item) {
        LineDeleted(dynamic_cast<TCrReceiptDetailEntry*>(item));
    };
}

void TCRReceipt::LineChanged(TCrReceiptDetailEntry& line)
{
    // Copied, so that the writes to the line further down cannot change which branch is taken.
    const std::string kind = line.ChangeKind;
    // An amount changed by hand stands as typed; only the receipt's amounts follow it, and no code
    // is looked up.
    if (kind == kCrLineAmountChanged) return AmountsFromLines(CRReceiptDetails().TotalAmount());
    TCRTransactionCode* code =
        TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(CrDeptId(), line.TransactionCode());
    // Only a flat-rate code prices by quantity. For other codes, and for an unknown one, the
    // amount stays as it is.
    if (kind == kCrLineQtyChanged) {
        if (code && code->CalcTypeFlat()) {
            line.SetAmount(CrLineAmountAtRate(code->TotalAmtPct(), line.Quantity()));
            if (Publisher) Publisher->MarkPropertyChanged("cxgCRReceiptDetails_Amount");
        }
        return;
    }
    if (kind != kCrLineTransactionCodeChanged) return;
    // A flat code sets the amount from its rate and the present quantity. The percent and none
    // types put the quantity back to one and leave the amount to the clerk.
    if (code) {
        if (code->CalcTypeFlat()) {
            line.SetAmount(CrLineAmountAtRate(code->TotalAmtPct(), line.Quantity()));
        } else if (code->CalcTypePercent()) {
            line.SetQuantity(qor::Money::fromUnits(1));
        } else if (code->CalcTypeNone()) {
            line.SetQuantity(qor::Money::fromUnits(1));
            // The line is emptied before the throw, so a refused code does not stay in it. The
            // other calculation types are not tested here; CheckReceipt tests every line with an
            // amount and a known code.
            if (std::string text = CrReceiptLineCodeRefusal(*code, line.TransactionCode()); !text.empty()) {
                line.Clear();
                throw qor::Exception(text);
            }
        }
        Announce({"cxgCRReceiptDetails_TransactionCode", "cxgCRReceiptDetails_Quantity", "cxgCRReceiptDetails_Amount",
                  "cxgCRReceiptDetails_Description"});
    } else {
        Announce({});
    }
}

// Adds up the lines by address, not by content: with lines of 10, 10 and 5, deleting one of the
// tens leaves 15.
void TCRReceipt::LineDeleted(const TCrReceiptDetailEntry* deleted)
{
    // The deleted line itself is left out (it is still in the collection);
    // identical lines beside it still count.
    qor::Money total;
    TCrReceiptDetailEntries& lines = CRReceiptDetails();
    for (int i = 0; i < lines.Count(); ++i)
        if (lines.ItemAt(i) != deleted) total += lines.ItemAt(i)->Amount();
    AmountsFromLines(total);
    GLPreview();
}

// A returned receipt takes the whole total as its check: lines of -25 give amount due, check and
// total paid of -25, with cash and change at 0. Other receipts set the amount due and let
// CalculateAmounts spread it.
void TCRReceipt::AmountsFromLines(qor::Money total)
{
    if (CurrentStatus() == TCrReceiptStatusEnum::esReturned) {
        // Paid back by check in full, no cash and no change: the check
        // setter must not split the amount into cash against an amount due
        // not yet set.
        const bool calculating = CalculatingAmounts;
        CalculatingAmounts = true;
        SetTotalAmountPaid(total);
        SetCheckAmountPaid(total);
        SetCashAmountPaid(qor::Money());
        SetChangeDue(qor::Money());
        SetAmountDue(total);
        CalculatingAmounts = calculating;
        Announce({"AmountDue", "CashAmountPaid", "CheckAmountPaid", "TotalAmountPaid", "ChangeDue"});
        return;
    }
    // Must precede CalculateAmounts, which derives cash and change from it. At the cash drawer,
    // lines of 60 and 40 without a check give cash 100 and change 0.
    SetAmountDue(total);
    Announce({"AmountDue"});
    CalculateAmounts(true, false);
}

// Replaces all lines by those of the quick code. If the key finds no quick code, the lines are
// still cleared and the amounts follow an empty receipt.
void TCRReceipt::LoadQuickCode(int32_t quickCodeId)
{
    TCrReceiptDetailEntries& lines = CRReceiptDetails();
    // Clearing is no deletion of a line the clerk chose: no recalculation
    // per line.
    auto onDelete = std::move(lines.OnDeleteItem);
    // A moved-from function object has no defined content, so it is emptied explicitly before
    // ClearModels can call it.
    lines.OnDeleteItem = nullptr;
    try {
        lines.ClearModels();
        if (TCRQuickCode* quick = TCRQuickCode::FindQuickCode(quickCodeId)) {
            KYDao::TStorage& storage = KYDao::SuiteStorage();
            // The lines are built for this receipt, though apart from its
            // own: a line finds its code, and so its distributions, in the
            // receipt's department.
            TCrReceiptDetailEntries added(this);
            TCrQuickCodeDetails& rows = quick->QuickCodeDetails();
            for (int i = 0; i < rows.Count(); ++i) {
                auto* row = dynamic_cast<TCRQuickCodeDetail*>(rows.ModelAt(i));
                // Rows whose transaction code is no longer active are left out silently.
                if (!row || !row->TranCodeActive()) continue;
                TCrReceiptDetailEntry& line = *added.AddLine();
                line.CrReceiptID = CrReceiptId();
                line.Crreceiptdetailid = storage.NextProvisionalCrReceiptDetailsKey();
                line.SetTransactionCode(row->TranCodeStr());
                line.Description = row->TranCodeDescStr();
                // This separate collection has no line events bound, so nothing derives quantity
                // and amount from the code; both are set here.
                line.SetQuantity(qor::Money::fromUnits(1));
                line.SetAmount(CrLineAmountAtRate(row->Amount(), line.Quantity()));
            }
            lines.Merge(added, TCrReceiptDetailEntries::moOverwrite);
        }
    } catch (...) {
        // The handler goes back on the failure path too; without it, later deletions would no
        // longer update the amounts.
        lines.OnDeleteItem = std::move(onDelete);
        throw;
    }
    lines.OnDeleteItem = std::move(onDelete);
    Publisher ? Publisher->MarkPropertyChanged("CRReceiptDetails") : void();
    // Merged lines are assigned, not typed: the amount due follows them here.
    AmountsFromLines(lines.TotalAmount());
}

// Checks the debit and the credit account of every distribution. An account used by several
// distributions is reported once for each, with the description of its line.
void TCRReceipt::CollectAccountWarnings(qor::StringList& messages)
{
    TCrReceiptDetailEntries& lines = CRReceiptDetails();
    for (int i = 0; i < lines.Count(); ++i) {
        TCrReceiptDetailEntry& line = *lines.ItemAt(i);
        TCrReceiptDetailDistEntries& dists = line.CrReceiptDetailDistEntries();
        for (int j = 0; j < dists.Count(); ++j)
            for (const std::string& account : {dists.ItemAt(j)->DebitAccntNbr(), dists.ItemAt(j)->CreditAccntNbr()})
                if (!TKYAccountUtils::AccountExists(account))
                    messages.add(FormatWinMessage(kCrRcptAccountMissing, {account, line.Description}));
    }
}

// Clears the receipt's warnings in both places they can be: among the stored rows and among the
// pending ones.
void TCRReceipt::RemoveWarnings()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrReceiptsWarnings* stored = storage.FetchCrReceiptsWarningsByCrReceiptId(CrReceiptId());
    stored->SetSyncCache(true);
    // Runs backwards, because a deletion moves the later rows down by one.
    for (int i = stored->Count() - 1; i >= 0; --i) stored->DeleteModel(i);
    storage.ReleaseHeapObject(stored);
    // Warnings recorded since the last apply are not stored yet.
    TCrReceiptsWarnings& working = storage.CrReceiptsWarningsWorking();
    for (int i = working.Count() - 1; i >= 0; --i)
        if (working.ModelAt(i)->CrReceiptId() == CrReceiptId()) working.DeleteModel(i);
}

// Removes the former warnings first, so saving again does not double them. A missing account is
// only recorded here and does not stop the save.
void TCRReceipt::RecordWarnings()
{
    RemoveWarnings();
    qor::StringList messages;
    CollectAccountWarnings(messages);
    TCrReceiptsWarnings& working = KYDao::SuiteStorage().CrReceiptsWarningsWorking();
    for (int i = 0; i < messages.count(); ++i) {
        TCustomCrReceiptsWarning* row = working.AddModel();
        row->SetDescr(messages[i]);
        row->SetCrReceiptId(CrReceiptId());
    }
}

bool TCRReceipt::HasWarnings()
{
    // Pending rows first: reading the stored ones again would bring back
    // rows deleted since the last apply.
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrReceiptsWarnings& working = storage.CrReceiptsWarningsWorking();
    for (int i = 0; i < working.Count(); ++i)
        if (working.ModelAt(i)->CrReceiptId() == CrReceiptId()) return true;
    // A deleted row without a pending one means that the warnings were removed and none recorded
    // since, so the answer is no even if the storage still holds rows.
    TCrReceiptsWarnings& deleted = storage.CrReceiptsWarningsOriginal();
    for (int i = 0; i < deleted.Count(); ++i)
        if (deleted.ModelAt(i)->CrReceiptId() == CrReceiptId()) return false;
    TCrReceiptsWarnings* stored = storage.FetchCrReceiptsWarningsByCrReceiptId(CrReceiptId());
    const bool any = stored->Count() > 0;
    storage.ReleaseHeapObject(stored);
    return any;
}

// Typed check numbers decide first, so the check rows are fetched only when that field is blank.
bool TCRReceipt::HasChecksToEndorse()
{
    return !qor::TrimmedView(CheckNumbers()).empty() || CRReceiptCheckDetails().Count() > 0;
}

// Fetched once and kept, with a page size large enough to take all rows. ReleaseBanks drops the
// rows, so that the next call reads again.
TCrReceiptBanks& TCRReceipt::CrReceiptBanks()
{
    if (!banks_)
        banks_ = KYDao::SuiteStorage().FetchCrReceiptBanksFirstPage(
            INT32_MAX, " Cr_Receipt_ID = " + std::to_string(CrReceiptId()), CrSortedKeyOrder("CR_RECEIPTS_BANKS_ID"));
    return *banks_;
}

// Kept like the bank rows, but sorted by check number. A change of department releases them too,
// so a reference must not be held across one.
TCrReceiptCheckDetails& TCRReceipt::CRReceiptCheckDetails()
{
    if (!checks_)
        checks_ = KYDao::SuiteStorage().FetchCrReceiptCheckDetailsFirstPage(
            INT32_MAX, " Cr_Receipt_ID = " + std::to_string(CrReceiptId()), "check_number");
    return *checks_;
}

// Key and account code must both match, as one bank can have several accounts. Without a match the
// total is zero.
qor::Money TCRReceipt::TotalForBankAccount(int64_t bankId, std::string_view bankAccountCode)
{
    qor::Money total;
    TCrReceiptBanks& banks = CrReceiptBanks();
    for (int i = 0; i < banks.Count(); ++i) {
        const TCustomCrReceiptBank* row = banks.ModelAt(i);
        if (row->BankId() == bankId && row->BankAccountCode() == bankAccountCode) total += row->DepositAmt();
    }
    return total;
}

// A missing or unknown payment type counts as cash drawer, so cash and check can be typed and the
// total follows them.
TCrPaymentCodesEnum TCRReceipt::CrPaymentTypeEnum() const
{
    const TCRPaymentType* type = TCRPaymentType::FindByKey(CrPaymentTypeId());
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
    // Other payment types have no check amounts, so they store no check row.
    if (CrPaymentTypeEnum() != TCrPaymentCodesEnum::pcCashDrawer) return;
    // Rows the amount-received form stored for this receipt stand; rows of
    // another receipt (one browsed before) do not.
    TCrReceiptCheckDetails& checks = storage.CrReceiptCheckDetailsWorking();
    for (int i = 0; i < checks.Count(); ++i)
        if (checks.ModelAt(i)->CrReceiptId() == CrReceiptId()) return;
    const std::string numbers(qor::TrimmedView(CheckNumbers()));
    // Either a number or an amount is enough for a row; with neither there was no check.
    if (numbers.empty() && CheckAmountPaid() == qor::Money()) return;
    auto* row = static_cast<TCustomCrReceiptCheckDetail*>(storage.CrReceiptCheckDetailsWorking().AddModel());
    row->SetCrReceiptId(CrReceiptId());
    // The row takes at most the first 25 characters of the number field.
    row->SetCheckNumber(std::string_view(CheckNumbers()).substr(0, 25));
    row->SetAmount(CheckAmountPaid());
}

// Rebuilds the preview on every call, so it matches the lines as they are now. The collection
// object is created once and refilled, so a reference to it stays valid until ResetOwned, while
// its entries may not.
TCrReceiptDetailDistEntries& TCRReceipt::GLPreview()
{
    if (!preview_) preview_ = std::make_unique<TCrReceiptDetailDistEntries>(this);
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

// Returns the receipt to its unloaded state, so the next accessor call reads again. The builder's
// pointers are cleared before the preview and lines they point to are destroyed.
void TCRReceipt::ResetOwned()
{
    CalculatingAmounts = false;
    ReleaseBanks();
    if (checks_) KYDao::SuiteStorage().ReleaseHeapObject(checks_);
    checks_ = nullptr;
    previewBuilder_->Target = nullptr;
    previewBuilder_->Source = nullptr;
    preview_.reset();
    loadedDetails_.reset();
    details_.reset();
}

// --- Rules ------------------------------------------------------------------

bool TCRReceiptBusinessRules::UseDefaultDepartment = true;
// Both flags are static: switching one off affects every new receipt until it is switched on
// again.
bool TCRReceiptBusinessRules::UseDefaultPaymentType = true;

TCRReceiptBusinessRules::TCRReceiptBusinessRules(TCRReceipt& receipt,
                                                 std::unique_ptr<IQorTransactionDateValidator> validator)
    : TKYSBusinessRules(&receipt), receipt_(&receipt), dateValidator_(std::move(validator))
{
    // From here on the receipt announces its changes through this object. A second rules object on
    // the same receipt takes this over.
    receipt.Publisher = &ChangePublisher();
    if (!dateValidator_) dateValidator_ = std::make_unique<TKYFiscalYearDateValidator>();
}

TCRReceiptBusinessRules::~TCRReceiptBusinessRules()
{
    // Clears the publisher only if it is still this object's, so a newer rules object keeps its
    // own. The receipt is not touched once it is gone.
    if (receipt_ && ModelAlive() && receipt_->Publisher == &ChangePublisher()) receipt_->Publisher = nullptr;
}

std::unique_ptr<TCRReceiptBusinessRules> TCRReceiptBusinessRules::CreateEmpty(
    std::unique_ptr<IQorTransactionDateValidator> validator)
{
    // The storage makes the model from its registered class, so RegisterCrReceiptClasses must have
    // run before.
    auto* receipt = dynamic_cast<TCRReceipt*>(KYDao::SuiteStorage().CrReceiptsWorking().AddModel());
    if (!receipt) throw qor::Exception("The receipt class is not registered with the storage.");
    // Needed for the setters to react to typing. Defaults are not filled in here; InitNewItem does
    // that.
    receipt->IsDataInitialized = true;
    return std::make_unique<TCRReceiptBusinessRules>(*receipt, std::move(validator));
}

// Gives a new receipt its key at once but the number 0; the real number is taken in SaveData, so
// an abandoned receipt uses none up.
void TCRReceiptBusinessRules::InitNewItem()
{
    TKYSBusinessRules::InitNewItem();
    TCRReceipt& r = *receipt_;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    r.SetCrReceiptId(storage.NextGeneratorValue("cr_receipts_ids", 1));
    r.SetReceiptNum(0);
    if (UseDefaultDepartment) r.SetCrDeptId(CrDefaultDepartmentKey());
    const TCrReceiptDateDefaults& dates = CrReceiptDateDefaults();
    const double today = KysToday().days();
    // The payment date goes first, because changing it can carry the transaction date along. The
    // next line then gives the transaction date its own default.
    r.SetPaymentDate(dates.PaymentDate ? dates.PaymentDate() : today);
    r.SetTransactionDate(dates.TransactionDate ? dates.TransactionDate() : today);
    r.SetVoidReason("");
    r.SetDocumentnbr("");
    r.SetHasComeFrom("CR");
    // Set before the payment type below, whose default status may replace this one. In the other
    // order this line would undo it.
    r.ChangeStatus(TCrReceiptStatusEnum::esNotDeposited);
    r.SetHasBeenReturnedYnBool(false);
    r.SetCrOrigReceiptReturnedId(NullInteger);
    // The deposit gives the receipt its transaction date.
    const TCROption* options = CurrentCrOption();
    if (options && options->PosttoGLViaDeposits()) r.SetTransactionDate(0);
    if (UseDefaultPaymentType) r.SetCrPaymentTypeId(TCRUserOption::DefaultPaymentTypeKey());
    r.UpdateTransactionDateEditable();
    TQORUIPublisher& publisher = ChangePublisher();
    for (const char* name : {"Crdeptid", "Paymentdate", "Transactiondate", "CrPaymentTypeId", "HasBeenReturnedYnBool",
                             "CrOrigReceiptReturnedId"})
        publisher.MarkPropertyChanged(name);
    publisher.MarkAllMetadataChanged();
    publisher.RefreshSubscribers();
}

// CheckReceipt throws when it has found anything, so SaveData is reached only by a receipt without
// messages.
void TCRReceiptBusinessRules::CheckRules()
{
    CheckReceipt();
    SaveData();
}

void TCRReceiptBusinessRules::DeleteRow()
{
    if (PoseQuestion(kCrDeleteWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes) RemoveReceipt();
}

// Removes the receipt without asking. The key is read first, and both links are cut before the
// deletion, so that neither this object nor its destructor reaches for a receipt that is gone. A
// second call does nothing.
void TCRReceiptBusinessRules::RemoveReceipt()
{
    if (!receipt_) return;
    const int32_t key = receipt_->CrReceiptId();
    receipt_->Publisher = nullptr;
    receipt_ = nullptr;
    KYDao::SuiteStorage().CrReceiptsWorking().DeleteByKey(key);
}

bool TCRReceiptBusinessRules::IsPriorYearDate(double date)
{
    TCRReceipt& r = *receipt_;
    std::string cycle;
    TKysTestFiscalYear& years = KysTestFiscalYear();
    if (years.HasSeveralFiscalYears()) {
        TCrReceiptDetailEntries& lines = r.CRReceiptDetails();
        // The first line whose code is found decides the cycle. If none is found, the lookup below
        // runs with an empty cycle.
        for (int i = 0; i < lines.Count(); ++i)
            if (const TCRTransactionCode* code = TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(
                    r.CrDeptId(), lines.ItemAt(i)->TransactionCode())) {
                cycle = NullAsEmpty(code->CycleCodeDn());
                break;
            }
    } else {
        cycle = years.OnlyCycleCode();
    }
    qor::DateTime openDate, closeDate;
    bool prior = false;
    // The answer comes back through the prior argument; the open and close dates are not used
    // here.
    TKYAccountUtils::FiscalCycleDates(cycle, qor::DateTime(date), openDate, prior, closeDate);
    return prior;
}

namespace {

std::string CrReceiptRulesCycleOf(const TCRTransactionCode& code)
{
    return NullAsEmpty(code.CycleCodeDn());
}

}  // namespace

// Gathers all objections and throws once at the end, so the clerk sees them together. It is not a
// pure test: it also sets the cycle code and amount due and may blank the transaction date.
void TCRReceiptBusinessRules::CheckReceipt()
{
    TCRReceipt& r = *receipt_;
    qor::StringList& messages = ErrorList();
    messages.clear();
    auto require = [&messages](bool condition, const std::string& text) {
        if (!condition) messages.add(text);
    };
    // The preview of the lines as they are now: a check refused earlier
    // built one of the lines of then.
    r.GLPreview();
    const TCrReceiptLoadGLPreview& preview = r.PreviewBuilder();
    TCrReceiptDetailEntries& lines = r.CRReceiptDetails();

    require(r.CrDeptId() != 0, kCrRcptDeptBlank);
    require(r.PaymentDate() != 0, kCrRcptDateBlank);
    CheckPayments(messages);
    require(r.ChangeDue() >= qor::Money(), kCrRcptChangeNegative);
    require(r.CrPaymentTypeId() > 0, kCrRcptPaymentBlank);
    require(!preview.IsOutOfBalance(), kCrRcptOutOfBalance);
    require(!preview.HasFundOutOfBalance(), kCrRcptFundOutOfBalance);
    // A missing debit is an objection only when money is due and there are lines; an empty receipt
    // gets the message below instead.
    if (r.AmountDue() > qor::Money() && lines.Count() > 0) require(preview.HasDebitAmount(), kCrRcptZeroDebit);
    require(lines.Count() > 0, kCrRcptNoLines);

    TKysTestFiscalYear& years = KysTestFiscalYear();
    if (years.HasSeveralFiscalYears()) {
        // Kept apart from the cycle text because a code's cycle can be empty, and an empty one
        // also counts as the first found.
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

    // Has to follow the cycle code set above, because the date validator is given that code.
    CheckDates(messages);

    for (int i = 0; i < lines.Count(); ++i) {
        const TCrReceiptDetailEntry& line = *lines.ItemAt(i);
        // Lines without an amount are not tested, nor are lines whose code is unknown.
        if (line.Amount() == qor::Money()) continue;
        TCRTransactionCode* code =
            TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(r.CrDeptId(), line.TransactionCode());
        if (!code) continue;
        if (std::string text = CrReceiptLineCodeRefusal(*code, line.TransactionCode()); !text.empty())
            messages.add(text);
    }

    // Taken from the lines once more, so that the stored amount due cannot differ from their sum.
    r.SetAmountDue(r.TotalDistribution());
    if (!r.TotalIsFree && r.TotalDistribution() != r.RequiredTotal) {
        std::string text = kCrRcptRequiredTotal;
        // Each pass fills the first %m still left, so the required total comes before the actual
        // one. The message must contain two of them, since replace throws when none is found.
        for (const qor::Money amount : {r.RequiredTotal, r.TotalDistribution()})
            text.replace(text.find("%m"), 2, FormatMoneyText('m', -1, amount));
        messages.add(text);
    }
    if (messages.count() > 0) throw EQorSimpleOrDetailException::CreateFromList("", messages);
}

void TCRReceiptBusinessRules::CheckPayments(qor::StringList& messages)
{
    const TCRReceipt& r = *receipt_;
    // Money taken in is never below zero; only money paid back is.
    if (r.PaysBack()) return;
    if (r.CashAmountPaid() < qor::Money()) messages.add(kCrRcptCashNegative);
    if (r.CheckAmountPaid() < qor::Money()) messages.add(kCrCheckNotNegative);
}

void TCRReceiptBusinessRules::CheckDates(qor::StringList& messages)
{
    TCRReceipt& r = *receipt_;
    const TCROption* options = CurrentCrOption();
    if (options && options->PosttoGLViaReceipts()) {
        if (r.TransactionDate() == 0) messages.add(kCrRcptTranDateBlank);
        // A blank date gets only the message above, not this one too. Equal dates pass; a payment
        // on day 5 with a transaction on day 4 does not.
        if (r.TransactionDate() != 0 && r.PaymentDate() > r.TransactionDate()) messages.add(kCrRcptTranDateEarly);
    } else if (options && options->PosttoGLViaDeposits() && r.CurrentStatus() != TCrReceiptStatusEnum::esReturned) {
        // The date is blanked, not refused, because the deposit supplies it later.
        r.SetTransactionDate(0);
    }
    // The validator objects by throwing. Its text joins the list, so the remaining checks still
    // run.
    try {
        dateValidator_->Validate(r.CycleCodeDn(), qor::DateTime(r.PaymentDate()));
    } catch (const std::exception& e) {
        messages.add(e.what());
    }
}

void TCRReceiptBusinessRules::SaveData()
{
    TKYSBusinessRules::SaveData();
    TCRReceipt& r = *receipt_;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The counts are taken before any row is appended; DiscardSaveRows deletes from these
    // positions on.
    savedDetails_ = storage.CrReceiptDetailsWorking().Count();
    savedDists_ = storage.CrReceiptDetailDistsWorking().Count();
    savedBanks_ = storage.CrReceiptBanksWorking().Count();
    savedChecks_ = storage.CrReceiptCheckDetailsWorking().Count();
    savedTransactions_ = storage.GlTrxTransactionsWorking().Count();
    savedEntries_ = storage.GlTrxEntriesWorking().Count();
    // The number comes before the posting at the end, because the ledger transaction is referenced
    // by it.
    r.SetReceiptNum(TCrReceiptUtils::TakeNextReceiptNumber(r.CrDeptId()));
    r.SaveTransactions();
    r.SaveCheckDetails();
    if (const TCrReceiptDateDefaults& dates = CrReceiptDateDefaults(); dates.Remember)
        dates.Remember(r.TransactionDate(), r.PaymentDate());
    r.RecordWarnings();
    // Posting by receipt: the ledger rows go with the receipt's rows into
    // the same apply, or neither does.
    TCRPostOneReceipt::PostWhenSaved(r);
}

void TCRReceiptBusinessRules::DiscardSaveRows()
{
    // Only the rows this save appended: a retry must store each row once,
    // and rows other work added before (an edit's void rows) stay.
    if (savedDetails_ < 0) return;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Deletes from the end, so the remaining positions stay valid. With 3 rows before the save and
    // 5 after it, positions 4 and 3 go and 0 to 2 stay.
    auto dropFrom = [](TCustomModels& rows, int from) {
        for (int i = rows.Count() - 1; i >= from; --i) rows.DeleteModel(i);
    };
    dropFrom(storage.CrReceiptDetailsWorking(), savedDetails_);
    dropFrom(storage.CrReceiptDetailDistsWorking(), savedDists_);
    dropFrom(storage.CrReceiptBanksWorking(), savedBanks_);
    dropFrom(storage.CrReceiptCheckDetailsWorking(), savedChecks_);
    dropFrom(storage.GlTrxEntriesWorking(), savedEntries_);
    dropFrom(storage.GlTrxTransactionsWorking(), savedTransactions_);
    // The warnings are recorded again by the retry.
    receipt_->RemoveWarnings();
    receipt_->ReleaseBanks();
    // Marks that nothing is left to discard. A second call would otherwise delete rows that other
    // work has added since.
    savedDetails_ = -1;
}

// The list passed in is emptied first, so it ends up holding exactly the receipt's check rows.
void TCRReceiptBusinessRules::LoadCheckPayments(TReceiptPayments& payments)
{
    payments.Clear();
    TCrReceiptCheckDetails& checks = receipt_->CRReceiptCheckDetails();
    for (int i = 0; i < checks.Count(); ++i)
        payments.Add(std::make_unique<TReceiptPayment>(checks.ModelAt(i)->CheckNumber(), checks.ModelAt(i)->Amount()));
}

// Replaces the receipt's pending check rows by the given payments. SaveCheckDetails then finds
// them and adds none of its own; after an empty list it falls back on the typed number and amount.
void TCRReceiptBusinessRules::StoreCheckPayments(const TReceiptPayments& payments)
{
    // The stored rows are read first, so that they are replaced too.
    receipt_->CRReceiptCheckDetails();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TCrReceiptCheckDetails& rows = storage.CrReceiptCheckDetailsWorking();
    const int32_t key = receipt_->CrReceiptId();
    // The working collection is shared with other receipts, so only rows with this key are
    // deleted.
    for (int i = rows.Count() - 1; i >= 0; --i)
        if (rows.ModelAt(i)->CrReceiptId() == key) rows.DeleteModel(i);
    for (int i = 0; i < payments.ItemCount(); ++i) {
        auto* row = static_cast<TCustomCrReceiptCheckDetail*>(rows.AddModel());
        row->SetCrReceiptCheckDetailId(storage.NextProvisionalCrReceiptCheckDetailsKey());
        row->SetCrReceiptId(key);
        row->SetCheckNumber(payments.Items(i).CheckNumber);
        row->SetAmount(payments.Items(i).Amount);
    }
}

// Numbers are drawn per department, so the receipt's department must be settled before this call.
void TCRReceiptBusinessRules::TakeNewReceiptNumber()
{
    receipt_->SetReceiptNum(TCrReceiptUtils::TakeNextReceiptNumber(receipt_->CrDeptId()));
}

// Lists each missing debit account once, in order of first appearance; credit accounts are not
// looked at. If 10, 110 and 10 are all missing, the list is "10,110" and the count 2.
void TCRReceiptBusinessRules::MissingLedgerAccounts(std::string& list, int& count)
{
    // Membership of the account itself: a substring test would take fund
    // "10" as listed once "110" is.
    list.clear();
    count = 0;
    std::vector<std::string> listed;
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

// Must run before receipts are created or read, since the storage builds its models from the class
// registered at that time.
void RegisterCrReceiptClasses(KYDao::TStorage& storage)
{
    storage.SetCrReceiptsClass(TCRReceipt::Class);
    RegisterCrReceiptDetailClasses(storage);
    // Receipts read their deposits and check rows through these classes.
    RegisterCrDepositClasses(storage);
}

// Puts the default class back. CreateEmpty throws after this, because a new model is then no
// TCRReceipt.
void UnregisterCrReceiptClasses(KYDao::TStorage& storage)
{
    storage.SetCrReceiptsClass(TDefaultCrReceipt::Class);
    UnregisterCrReceiptDetailClasses(storage);
    UnregisterCrDepositClasses(storage);
}

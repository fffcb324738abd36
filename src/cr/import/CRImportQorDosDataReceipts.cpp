/*
 * Converts the DOS receipts in the date range, with their check rows and detail lines, into suite
 * receipts. Run first groups the DOS detail rows by receipt, then takes the receipts one at a time
 * through FillReceipt, FillReceiptDetails and an apply of the storage. FillReceipt has to come
 * first, because it draws the key that the check rows and detail lines carry. It also leaves the
 * DOS stamp in stamp_ and stampReceipt_, where the hook set by Run picks it up during the apply. A
 * receipt that fails is cancelled, logged and counted, and the loop goes on with the next.
 */
#include "CRImportQorDosDataReceipts.h"

#include <algorithm>
#include <charconv>

#include "CRPaymentTypeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRTransactionCodes.h"
#include "FbStatement.h"
#include "KYDao.h"
#include "QorCalendarDateText.h"
#include "QorConversions.h"
#include "QorText.h"

namespace {

// The separator keeps pairs apart that would otherwise read alike: prefix "1" with number "23" and
// prefix "12" with number "3".
std::string dosReceiptDetailKey(std::string_view prefix, std::string_view number)
{
    // A tab cannot survive in a field of an .ASC line.
    return std::string(prefix) + '\t' + std::string(number);
}

bool dosReceiptMemoLess(const std::pair<std::string, std::string>& a, const std::pair<std::string, std::string>& b)
{
    // Lines that differ only in case compare as equal, and the stable sort then keeps them in file
    // order.
    return qor::UpperAscii(a.first + "=" + a.second) < qor::UpperAscii(b.first + "=" + b.second);
}

// A map miss fails the receipt with the map's own message.
template <class Lookup>
int32_t dosReceiptKeyOf(Lookup&& lookup)
{
    try {
        return lookup();
    } catch (const ENotFound& e) {
        throw ECRConversionException(e.what());
    }
}

}  // namespace

int32_t TCRImportQorDosDataReceiptsExec::DosInt(std::string_view text, int32_t fallback)
{
    std::string_view t = qor::TrimmedView(text);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole trimmed text must be the number: " 12 " gives 12, while "12a", "+5", a blank or a
    // value beyond 32 bits gives the fallback.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return fallback;
    return value;
}

double TCRImportQorDosDataReceiptsExec::DosDate(std::string_view text)
{
    std::string normalised, message;
    if (CheckDateText(text, normalised, message)) return TextToDate(normalised).days();
    return TextToDate(text).days();
}

TCRImportQorDosDataReceiptsExec::CityStateZip TCRImportQorDosDataReceiptsExec::SplitCityStateZip(std::string_view text)
{
    CityStateZip out;
    // The first comma ends the city and the first blank after the state ends the state: "Dayton,
    // OH 45402" gives Dayton, OH and 45402. Text without a comma goes whole into City.
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        out.City = std::string(text);
        return out;
    }
    out.City = std::string(text.substr(0, comma));
    const std::string rest = qor::Trimmed(text.substr(comma + 1));
    const size_t blank = rest.find(' ');
    if (blank != std::string::npos) {
        out.State = rest.substr(0, blank);
        out.Zip = rest.substr(blank + 1);
    }
    return out;
}

std::string TCRImportQorDosDataReceiptsExec::MemoLineText(const TDosCRReceiptTran& row)
{
    // Built from the bottom up, so the amount ends on top, then the quantity, then the
    // description. A zero or unreadable quantity adds no line, nor does a zero amount.
    std::string text = row.TranDescrip;
    const int32_t quantity = DosInt(row.Quantity, 0);
    if (quantity != 0) text = "Qty: " + std::to_string(quantity) + "\n" + text;
    const qor::Money amount = TextToCurr(row.TotalAmount);
    if (amount != qor::Money()) text = "Amount: " + CurrToDisplay(amount) + "\n" + text;
    return text;
}

// The map holds pointers into Dos.ReceiptTrans, so that list must not change or be reloaded until
// the receipts are converted.
void TCRImportQorDosDataReceiptsExec::indexDetails()
{
    details_.clear();
    details_.reserve(Dos.Receipts.size());
    for (const TDosCRReceiptTran& row : Dos.ReceiptTrans)
        details_[dosReceiptDetailKey(row.Prefix, row.ReceiptNbr)].push_back(&row);
}

std::string TCRImportQorDosDataReceiptsExec::MemoForCode(std::string_view code) const
{
    std::string memo;
    // Lines are joined in the order of memos_, which FillReceiptDetails has sorted. The blank code
    // picks out the lines above the first code, and a code without memo rows gives an empty text.
    for (const auto& [c, line] : memos_) {
        if (c != code) continue;
        if (!memo.empty()) memo += "\n";
        memo += line;
    }
    return memo;
}

std::string TCRImportQorDosDataReceiptsExec::cycleOfCode(int32_t key)
{
    // Codes do not change while receipts are converted: one read per code.
    auto it = cycles_.find(key);
    // Misses are remembered too, so a code that was not found is not looked up again.
    if (it != cycles_.end()) return it->second;
    TCRTransactionCode* code = TCRTransactionCodeBusinessRules::FindByKey(key);
    // "-" marks a code the database does not hold.
    return cycles_[key] = code ? code->CycleCodeDn() : std::string("-");
}

int32_t TCRImportQorDosDataReceiptsExec::PaymentTypeForDrawer(std::string_view cashDrawer)
{
    // A blank or unreadable drawer counts as drawer 1, which is payment type 1 without a lookup.
    // Drawer "3" is looked up as "Cash Drawer 3".
    const int32_t number = DosInt(cashDrawer, 1);
    if (number == 1) return 1;
    const std::string code = "Cash Drawer " + std::to_string(number);
    if (TCRPaymentType* type = TCRPaymentType::LookUpByCode(code)) return type->CrPaymentTypeId();
    // The new payment type waits in the working set and is saved by the same apply as the receipt
    // that needed it.
    auto& type = NewRow<TCRPaymentType>(Storage.CrPaymentTypesWorking());
    const int32_t key = Storage.NextGeneratorValue("cr_payment_types_ids", 1);
    type.SetCrPaymentTypeId(key);
    type.SetPaymentTypeCode(code);
    type.SetPaymentTypeDescr(code);
    type.SetActiveYn("y");
    type.SetPaymentCodeEnum(TCrPaymentCodesEnum::pcCashDrawer);
    return key;
}

void TCRImportQorDosDataReceiptsExec::AddCheckRow(std::string_view checkNumber, TCRReceipt& receipt, qor::Money amount)
{
    // A check row needs both a number and an amount other than zero; otherwise nothing is added
    // and no key is drawn.
    if (qor::TrimmedView(checkNumber).empty() || amount == qor::Money()) return;
    auto& row = NewRow<TCustomCrReceiptCheckDetail>(Storage.CrReceiptCheckDetailsWorking());
    row.SetCrReceiptCheckDetailId(Storage.NextGeneratorValue("cr_receipt_check_details_ids", 1));
    row.SetCrReceiptId(receipt.CrReceiptId());
    row.SetCheckNumber(checkNumber);
    row.SetAmount(amount);
}

void TCRImportQorDosDataReceiptsExec::FillReceipt(const TDosCRReceipt& dos, TCRReceipt& r)
{
    r.SetCrReceiptId(Storage.NextGeneratorValue("cr_receipts_ids", 1));
    r.SetReceiptNum(DosInt(dos.ReceiptNbr, 0));
    std::string normalised, message;
    // An unreadable date is not an error here: the field is simply not set.
    if (CheckDateText(dos.AccntDate, normalised, message)) r.SetPaymentDate(TextToDate(normalised).days());
    if (CheckDateText(dos.TransDate, normalised, message)) r.SetTransactionDate(TextToDate(normalised).days());
    // An unreadable DOS stamp leaves the storage's own stamp (the time of the conversion).
    stamp_ = DosDate(dos.SystemDate);
    // Key 0 tells the hook in Run to write no stamp for this receipt.
    stampReceipt_ = stamp_ != 0 ? r.CrReceiptId() : 0;
    r.SetCustomerName(dos.Name[0]);
    r.SetAddress1(dos.Name[1]);
    r.SetAddress2(dos.Name[2]);
    const CityStateZip place = SplitCityStateZip(dos.Name[3]);
    r.SetCity(place.City);
    r.SetState(place.State);
    r.SetZipcode(place.Zip);
    r.SetVoidReason("");
    r.SetMemo(dos.Comments);
    r.SetCrPaymentTypeId(PaymentTypeForDrawer(dos.CashDrawerNbr));
    // A department missing from the map raises, and with it the whole receipt is given up.
    r.SetCrDeptId(dosReceiptKeyOf([&] { return Maps.Department.KeyOf(dos.DeptCode); }));
    r.SetAmountDue(TextToCurr(dos.AmountDue));
    r.SetChangeDue(TextToCurr(dos.Change));
    r.SetModifiedby(dos.Initials);
    r.SetModifiedbyUpper(qor::UpperAscii(dos.Initials));
    // HasOwnReceipts tells converted receipts from entered ones by this status.
    r.ChangeStatus(TCrReceiptStatusEnum::esImported);
    r.SetHasbeenreturnedYn("n");

    qor::Money cash = TextToCurr(dos.CashAmt);
    // A negative cash amount is taken as zero before the amounts without a check number are added
    // to it.
    if (cash < qor::Money()) cash = qor::Money();
    qor::Money checks;
    std::string numbers;
    for (size_t k = 0; k < dos.Amount.size(); ++k) {
        const qor::Money amount = TextToCurr(dos.Amount[k]);
        if (amount <= qor::Money()) continue;
        if (qor::TrimmedView(dos.Check[k]).empty()) {
            // An amount with no check number is counted as cash. With cash 20, an amount of 15
            // without a number and 30 on check 101, cash becomes 35, checks 30 and the total paid
            // 65.
            cash = cash + amount;
            continue;
        }
        AddCheckRow(dos.Check[k], r, amount);
        if (!numbers.empty()) numbers += ",";
        numbers += dos.Check[k];
        checks = checks + amount;
    }
    r.SetCashAmountPaid(cash);
    r.SetCheckAmountPaid(checks);
    r.SetElectronicAmountPaid(qor::Money());
    // Run switches the automatic amounts off for the receipt, so the total is set here from the
    // two sums.
    r.SetTotalAmountPaid(cash + checks);
    r.SetCheckNumbers(numbers);
}

bool TCRImportQorDosDataReceiptsExec::FillReceiptDetails(const TDosCRReceipt& dos, TCRReceipt& receipt)
{
    auto found = details_.find(dosReceiptDetailKey(dos.Prefix, dos.ReceiptNbr));
    // Run turns this false into a conversion failure, so a receipt without detail rows is not
    // saved.
    if (found == details_.end() || found->second.empty()) return false;
    const std::vector<const TDosCRReceiptTran*>& rows = found->second;

    // Memo rows belong to the code above them; those above the first code
    // are kept under the blank code and go in front of the first line's memo.
    memos_.clear();
    // A first row with a code starts under that code; a blank one starts under the blank code. For
    // the rows blank, A, blank, B the first memo is filed under blank and the second under A.
    std::string current = qor::Trimmed(rows.front()->TranCode);
    for (const TDosCRReceiptTran* row : rows) {
        const std::string code = qor::Trimmed(row->TranCode);
        if (code.empty())
            memos_.emplace_back(current, MemoLineText(*row));
        else
            current = code;
    }
    // Sorting the lines as code=memo puts the memo lines of one code in text order, not in file
    // order.
    std::stable_sort(memos_.begin(), memos_.end(), dosReceiptMemoLess);
    std::string leading = MemoForCode("");

    bool cycleSet = false;
    for (const TDosCRReceiptTran* row : rows) {
        const std::string code = qor::Trimmed(row->TranCode);
        if (code.empty()) continue;
        auto& line = NewRow<TCustomCrReceiptDetail>(Storage.CrReceiptDetailsWorking());
        line.SetCrReceiptId(receipt.CrReceiptId());
        line.SetCrReceiptDetailId(Storage.NextProvisionalCrReceiptDetailsKey());
        // A code of the receipt's own department first, else one of no department.
        const int32_t key = dosReceiptKeyOf([&] { return Maps.TranCode.KeyOfDept(dos.DeptCode, code); });
        line.SetCrTransactionCodeId(key);
        line.SetDescription(row->TranDescrip);
        std::string memo = MemoForCode(code);
        // Cleared after use, so the leading comments and their warning appear once, on the first
        // line with a code.
        if (!leading.empty()) {
            AddWarning(kDosReceiptExtraComments, kDosReceiptPrefix, dos.DeptCode, dos.ReceiptNbr);
            memo = memo.empty() ? leading : leading + "\n" + memo;
            leading.clear();
        }
        line.SetMemo(memo);
        line.SetQuantity(qor::Money::fromUnits(DosInt(row->Quantity, 0)));
        line.SetAmount(TextToCurr(row->TotalAmount));
        // The cycle comes from the first line whose code the database holds. A code that is held
        // but has no cycle also ends the search, and the receipt's cycle is then not set.
        if (!cycleSet) {
            const std::string cycle = cycleOfCode(key);
            if (cycle != "-") {
                cycleSet = true;
                if (!cycle.empty()) receipt.SetCycleCodeDn(cycle);
            }
        }
    }
    return true;
}

void TCRImportQorDosDataReceiptsExec::Run()
{
    StepName = "Receipts";
    RowsTotal = static_cast<int>(Dos.Receipts.size());
    indexDetails();
    // Codes may have changed since an earlier run of this step, so the remembered cycles last for
    // one run.
    cycles_.clear();
    {
        CategoryScope scope(*this, "Import Receipts");
        // The DOS stamp goes over the storage's stamp inside the apply's own
        // transaction; the storage's hook is handed back however the step ends.
        struct HookScope {
            KYDao::TStorage& storage;
            TCustomModelStorage::NotifyEvent previous;
            ~HookScope() { storage.OnAfterApplyUpdates = previous; }
        } hook{Storage, Storage.OnAfterApplyUpdates};
        // The earlier hook still runs, and runs first. The function keeps a pointer to this step,
        // so it must not stay in the storage after the step: ConvertAll replaces its steps on the
        // next run.
        Storage.OnAfterApplyUpdates = [this, previous = hook.previous](TCustomModelStorage& sender) {
            if (previous) previous(sender);
            if (stampReceipt_ == 0) return;
            fb::Statement q(Storage.Transaction());
            q.prepare("update CR_RECEIPTS set STAMP = ? where CR_RECEIPT_ID = ?");
            q.param(0u).set(qor::DateTime(stamp_));
            q.param(1u).set(stampReceipt_);
            q.execute();
        };

        for (const TDosCRReceipt& dos : Dos.Receipts) {
            const double date = DosDate(dos.TransDate);
            // Both limits are inclusive. An unreadable date counts as day 0, so a start date above
            // 0 leaves that receipt out, while without a start date it is converted.
            const bool inRange =
                (ReceiptDateFrom == 0 || date >= ReceiptDateFrom) && (ReceiptDateTo == 0 || date <= ReceiptDateTo);
            // Counted before the range test, because RowsTotal also includes the receipts outside
            // the range; the progress so reaches its total.
            ++RowsProcessed;
            ReportProgress();
            if (!inRange) continue;
            // Cleared before the new receipt is filled, so the key of the previous one cannot be
            // stamped again.
            stampReceipt_ = 0;
            try {
                TCustomModel* row = Storage.CrReceiptsWorking().AddModel();
                row->DataLoaded();
                auto* receipt = ModelCast<TCRReceipt>(row);
                // The DOS amounts are taken as they are, not worked out again.
                receipt->AutoCalculateAmounts = false;
                FillReceipt(dos, *receipt);
                if (!FillReceiptDetails(dos, *receipt)) throw ECRConversionException(kDosReceiptNoDetails);
                // One apply for each receipt, so a failure costs that receipt and not those saved
                // before it.
                Storage.ApplyUpdates();
                ++RowsImported;
                WarnIfCut(kydao::info::table_CR_RECEIPTS, "CUSTOMER_NAME", "Customer name", dos.Name[0],
                          kDosReceiptPrefix, dos.DeptCode, dos.ReceiptNbr);
            } catch (const std::exception& e) {
                // Drops the pending rows of the failed receipt; otherwise the next apply would try
                // to save them again.
                Storage.CancelUpdates();
                LogFailure(e, kDosReceiptPrefix, dos.DeptCode, dos.ReceiptNbr);
                ++RowsFailed;
            }
        }
        stampReceipt_ = 0;
    }
    // Called after the inner scope has closed, so the storage has its earlier hook back by then.
    // It runs even when no receipt was imported.
    if (OnReceiptsConverted) OnReceiptsConverted();
}

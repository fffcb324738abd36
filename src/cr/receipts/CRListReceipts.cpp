/*
 * Adds display texts and status questions to the rows of the receipts list and of a deposit's
 * receipts, and checks whether a selection of receipts may be deposited together. The two row
 * classes publish their extra values beside the stored columns, so that they can be read by
 * property name. Storage creates rows of these classes only after RegisterCrListReceiptClasses has
 * run. Some answers come from the list row alone, while others look up the receipt or its deposits
 * at each call.
 */
#include "CRListReceipts.h"

#include <QByteArray>
#include <algorithm>
#include <set>
#include <vector>

#include "CRDepartmentBusinessRules.h"
#include "CRDepositBusinessRules.h"
#include "CRPublishedProps.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptUtils.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_cr_deposits.h"
#include "QorConversions.h"
#include "QorText.h"
#include "StringList.h"

// These descriptors are what the registration at the end gives to storage, so that it can create
// rows of the derived classes.
const ModelClass TCRListReceipt::Class{"TCRListReceipt", &MakeModel<TCRListReceipt>};
const ModelClass TCRListDepositReceipt::Class{"TCRListDepositReceipt", &MakeModel<TCRListDepositReceipt>};

namespace {

template <class Row>
TPropInfo listReceiptText(const char* name, std::string (Row::*text)() const)
{
    // The lambda keeps the member pointer and gets its row as an argument, so one table entry
    // serves any row of the class. The text goes out as raw bytes, without a change of character
    // set.
    return MakeProp<Row>(name, TTypeKind::tkString, "String",
                         [text](const Row& row) { return QVariant(QByteArray::fromStdString((row.*text)())); });
}

// Works on a copy, so the base class's table keeps only its own properties.
TPropertyTable listReceiptExtended(const TPropertyTable& columns, std::initializer_list<TPropInfo> extra)
{
    TPropertyTable table = columns;
    for (const TPropInfo& p : extra) table.Add(p);
    return table;
}

TCrReceiptStatusEnum listReceiptStatusOf(const TCustomCrReceipt* receipt)
{
    // A missing receipt counts as esAll. That matches neither deposited nor reconciled, so both
    // questions are answered with no instead of failing on null.
    return receipt ? TCrConvertEnum::ReceiptStatusFromKey(receipt->CrReceiptStatusCodeId())
                   : TCrReceiptStatusEnum::esAll;
}

// Sorted, without duplicates, joined by ", ".
std::string listReceiptJoined(const std::set<std::string>& items)
{
    std::string text;
    // The set supplies the order and drops repeats: "B", "A", "B" gives "A, B". An empty set gives
    // an empty text.
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

}  // namespace

// --- Receipts list row ---------------------------------------------------------------

std::string TCRListReceipt::TransactionDateStr() const
{
    return DateToDisplay(qor::DateTime(TransactionDate()));
}

std::string TCRListReceipt::PaymentdateStr() const
{
    return DateToDisplay(qor::DateTime(PaymentDate()));
}

std::string TCRListReceipt::AmountDueStr() const
{
    return CurrToDisplay(AmountDue());
}

std::string TCRListReceipt::UIReceiptNbr() const
{
    return TCrReceiptUtils::ReceiptNumberText(ReceiptNum(), CrDeptId());
}

bool TCRListReceipt::HasBeenReturnedYnBool() const
{
    // Accepts the flag in either case; any other content, empty included, counts as not returned.
    return qor::UpperAscii(HasbeenreturnedYn()) == "Y";
}

bool TCRListReceipt::MayVoid() const
{
    // The five statuses listed refuse voiding outright, without a look at the returned flag.
    switch (StatusEnum()) {
        case TCrReceiptStatusEnum::esVoided:
        case TCrReceiptStatusEnum::esImported:
        case TCrReceiptStatusEnum::esReturned:
        case TCrReceiptStatusEnum::esDeposited:
        case TCrReceiptStatusEnum::esTransmitted:
            return false;
        default:
            return HasbeenreturnedYn() != "y";
    }
}

// Judged by status alone. A transmitted receipt may be edited although MayVoid refuses it, so the
// two answers can't be derived from each other.
bool TCRListReceipt::MayEdit() const
{
    const TCrReceiptStatusEnum status = StatusEnum();
    return status == TCrReceiptStatusEnum::esNotDeposited || status == TCrReceiptStatusEnum::esPending ||
           status == TCrReceiptStatusEnum::esTransmitted;
}

const TPropertyTable& TCRListReceipt::PublishedProperties() const
{
    using R = TCRListReceipt;
    // Built once, on the first call, and then shared by the rows of this class. The receipts
    // search matches "ReceiptNbrstr" and "StatusStr" by name to find the columns to sort by, so a
    // renamed property must be changed there too.
    static const TPropertyTable table = listReceiptExtended(
        TCustomCrListReceipt::PublishedProperties(),
        {listReceiptText<R>("TransactionDateStr", &R::TransactionDateStr),
         listReceiptText<R>("PaymentdateStr", &R::PaymentdateStr), listReceiptText<R>("AmountDueStr", &R::AmountDueStr),
         listReceiptText<R>("UIReceiptNbr", &R::UIReceiptNbr), listReceiptText<R>("ReceiptNbrstr", &R::ReceiptNbrstr),
         listReceiptText<R>("StatusStr", &R::StatusStr),
         CrBoolProp<R>("HasBeenReturnedYnBool", &R::HasBeenReturnedYnBool)});
    return table;
}

// --- Deposit receipts row ------------------------------------------------------------

std::string TCRListDepositReceipt::Transactiondatestr() const
{
    return DateToDisplay(qor::DateTime(TransactionDate()));
}

std::string TCRListDepositReceipt::UIReceiptNbr() const
{
    return TCrReceiptUtils::ReceiptNumberText(ReceiptNum(), CrDeptId());
}

std::string TCRListDepositReceipt::UIReceiptNbrNoPrefix() const
{
    return TCrReceiptUtils::PaddedReceiptNumber(ReceiptNum());
}

TCustomCrReceipt* TCRListDepositReceipt::CRReceipt() const
{
    return TCRReceipt::FindReceipt(CrReceiptId());
}

bool TCRListDepositReceipt::ReceiptvoidedBool() const
{
    return qor::UpperAscii(Receiptvoidedyn()) == "Y";
}

// Asks the receipt for its present status, not the list row, so each call costs a lookup.
// IsReconciled works the same way.
bool TCRListDepositReceipt::IsDeposited() const
{
    return listReceiptStatusOf(CRReceipt()) == TCrReceiptStatusEnum::esDeposited;
}

bool TCRListDepositReceipt::IsReconciled() const
{
    return listReceiptStatusOf(CRReceipt()) == TCrReceiptStatusEnum::esReconciled;
}

// Finds the first deposit detail of the receipt, in key order, whose deposit has the status
// dsDeposit. Both texts are cleared at the start, so they come back empty together when there is
// no such deposit.
void TCRListDepositReceipt::DepositDateAndKey(std::string& dateText, std::string& depositKey) const
{
    dateText.clear();
    depositKey.clear();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The limit is the largest 32-bit integer, so the page size cuts nothing off.
    const TCrDepositDetails* details = storage.FetchCrDepositDetailsFirstPage(
        2147483647, "Cr_Receipt_ID = " + kydao::integerLiteral(CrReceiptId()),
        CrSortedKeyOrder("CR_DEPOSIT_DETAIL_ID"));
    for (int i = 0; details && i < details->Count(); ++i) {
        const auto* detail = static_cast<const TCustomCrDepositDetail*>(details->ModelAt(i));
        const TCRDeposit* deposit = TCRDeposit::FindDeposit(detail->CrDepositId());
        // A detail whose deposit can't be found or has another status is passed over, and the
        // search goes on. If the first detail's deposit has another status and the second's is
        // dsDeposit, the second supplies date and key.
        if (!deposit || deposit->StatusEnum() != TCrDepositStatus::dsDeposit) continue;
        dateText = DateToDisplay(qor::DateTime(deposit->CrDepositDate()));
        depositKey = std::to_string(deposit->CrDepositId());
        return;
    }
}

const TPropertyTable& TCRListDepositReceipt::PublishedProperties() const
{
    using R = TCRListDepositReceipt;
    static const TPropertyTable table = listReceiptExtended(
        TCustomCrListDepositReceipt::PublishedProperties(),
        {listReceiptText<R>("Transactiondatestr", &R::Transactiondatestr),
         listReceiptText<R>("UIReceiptNbr", &R::UIReceiptNbr),
         listReceiptText<R>("UIReceiptNbrNoPrefix", &R::UIReceiptNbrNoPrefix),
         CrBoolProp<R>("ReceiptvoidedBool", &R::ReceiptvoidedBool), CrBoolProp<R>("IsDeposited", &R::IsDeposited),
         CrBoolProp<R>("IsReconciled", &R::IsReconciled)});
    return table;
}

// --- Rules over a receipts list row -----------------------------------------------------

std::unique_ptr<TCRListReceiptBusinessRules> TCRListReceiptBusinessRules::CreateEmptyRow()
{
    // Takes the class registered with storage, so a new row has the same extended properties as a
    // row that was read.
    return CreateWithNewRow(KYDao::SuiteStorage().CrListReceiptsClass());
}

// Deletes the receipt behind the row, by the row's primary key; the list row itself is not removed
// here. Nothing happens when the row exposes no key or the deletion isn't confirmed, and the user
// is only asked when there is a key.
void TCRListReceiptBusinessRules::DeleteRow()
{
    const auto* row = dynamic_cast<const IQorExposePK*>(Row());
    if (!row || !ConfirmDelete()) return;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The result isn't used here; the fetch precedes the delete, which goes through the working
    // receipts with the same key.
    storage.FetchCrReceiptsByKey(row->PrimaryKeyValue());
    storage.CrReceiptsWorking().DeleteByKey(row->PrimaryKeyValue());
}

// --- Deposit selection ----------------------------------------------------------------

int TCrReceiptsList::ReceiptCount() const
{
    return receipts_->Count();
}

TCRReceipt* TCrReceiptsList::ReceiptAt(int index) const
{
    // Gives null for a row of another class, so callers have to test the result.
    return dynamic_cast<TCRReceipt*>(receipts_->ModelAt(index));
}

// Gathers the departments, cycles and bank accounts of the whole selection first and judges them
// afterwards, so the clerk sees the problems together in one exception. A normal return means that
// no objection was found.
void TCrReceiptsList::CheckDepositSelection() const
{
    std::set<std::string> departments, cycles, bankAccounts;
    // A receipt without a cycle (stored unfinished) is named, so that the
    // clerk can find it; the null marker would end the message.
    std::vector<std::string> withoutCycle;
    for (int i = 0; i < ReceiptCount(); ++i) {
        TCRReceipt* receipt = ReceiptAt(i);
        if (!receipt) continue;
        // A receipt without a department adds nothing, so it doesn't count as a second department.
        if (const TCRDepartment* department = receipt->Department()) departments.insert(department->DeptName());
        const std::string cycle = NullAsEmpty(receipt->CycleCodeDn());
        // A cycle of blanks only is treated like a missing one.
        if (qor::Trimmed(cycle).empty()) {
            const std::string payer = NullAsEmpty(receipt->CustomerName());
            const std::string number = qor::Trimmed(receipt->UIReceiptNbr());
            withoutCycle.push_back("no cycle (" + payer + " " + CurrToDisplay(receipt->AmountDue()) +
                                   (number.empty() ? ", no receipt number)" : ", receipt " + number + ")"));
        } else {
            cycles.insert(cycle);
        }
        TCrReceiptBanks& banks = receipt->CrReceiptBanks();
        for (int b = 0; b < banks.Count(); ++b)
            bankAccounts.insert(static_cast<const TCustomCrReceiptBank*>(banks.ModelAt(b))->BankAccountCode());
    }
    qor::StringList messages;
    // More than one department is accepted when the user's department receives transmittals.
    if (!TCrTransmittalUtils::UserDepartmentReceives() && departments.size() > 1)
        messages.add(
            "Process Deposits can only be performed on one department at a time.  Please change the filter so that "
            "only one department is in the selected range.  The following departments were found: " +
            listReceiptJoined(departments));
    // The receipts without a cycle count together as one more cycle. Cycle "A" with two such
    // receipts makes 2 and is refused; a selection in which no receipt has a cycle makes 1 and
    // passes this test.
    if (cycles.size() + (withoutCycle.empty() ? 0 : 1) > 1) {
        std::string found = listReceiptJoined(cycles);
        for (const std::string& receipt : withoutCycle) found += (found.empty() ? "" : ", ") + receipt;
        messages.add(
            "Process Deposits can only be performed on one cycle at a time.  Please change the filter so that only "
            "one cycle is in the selected range.  The following cycles were found: " +
            found);
    }
    // An empty selection ends here as well, since it has no bank accounts either.
    if (bankAccounts.empty())
        messages.add("The receipts selected do not have any bank totals for them and cannot be processed.");
    if (messages.count() > 0) throw EQorSimpleOrDetailException::CreateFromList(kCrDepositSelectionHeading, messages);
}

// Must run before storage creates list rows: rows made earlier would be of whatever class was set
// then, without the properties added here.
void RegisterCrListReceiptClasses(KYDao::TStorage& storage)
{
    storage.SetCrListReceiptsClass(TCRListReceipt::Class);
    storage.SetCrListDepositReceiptsClass(TCRListDepositReceipt::Class);
}

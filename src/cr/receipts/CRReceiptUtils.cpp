/*
 * Holds the shared receipt operations: finding the receipt of a distribution, numbering, reading
 * and formatting numbers, checking preferences and starting a print. A TCrReceiptNumbering reads a
 * department's used numbers once and then counts on from its own copy, while TakeNextReceiptNumber
 * makes a new one for each call and so reads them afresh. Printing goes through a hook that has to
 * be installed beforehand.
 */
#include "CRReceiptUtils.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "CRDepartmentBusinessRules.h"
#include "CROptionBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CRUserOption.h"
#include "KYDao.h"
#include "QorConversions.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorIbxModels.h"
#include "QorStrUtils.h"
#include "QorText.h"

// Walks the receipts and their lines until a key matches. A key that matches nothing makes each
// TCRReceipt in the collection produce its lines, so calling this in a loop can be costly.
TCustomCrReceipt* TCrReceiptUtils::ReceiptOfDistribution(const TCrReceiptDetailDistEntry& entry)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    if (!storage.CollectionsOpen()) return nullptr;
    TCrReceipts& receipts = storage.CrReceiptsWorking();
    for (int i = 0; i < receipts.Count(); ++i) {
        auto* receipt = dynamic_cast<TCRReceipt*>(receipts.ModelAt(i));
        if (!receipt) continue;
        TCrReceiptDetailEntries& lines = receipt->CRReceiptDetails();
        for (int j = 0; j < lines.Count(); ++j)
            if (lines.ItemAt(j)->Crreceiptdetailid == entry.Crreceiptdetailid) return receipt;
    }
    return nullptr;
}

namespace {

// A whole number as typed (blanks before it, a sign, decimal digits), else
// `fallback`.
int32_t ReceiptUtilsIntDef(std::string_view text, int32_t fallback)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return fallback;
    text.remove_prefix(start);
    // from_chars accepts a minus sign but no plus sign, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a", "12 " and a number too large for 32 bits all give the
    // fallback.
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// The department's numbers from `from` on, in the database and in the
// working collection, read once so that numbering over a long run of used
// numbers costs one query instead of one per candidate.
std::set<int32_t> ReceiptUtilsUsedNumbers(int32_t deptId, int32_t from)
{
    std::set<int32_t> used;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery();
    query->prepare("select RECEIPT_NUM from CR_RECEIPTS where CR_DEPT_ID = " + std::to_string(deptId) +
                   " and RECEIPT_NUM >= " + std::to_string(from) + " order by RECEIPT_NUM");
    query->open();
    for (; !query->eof(); query->next())
        if (!query->field(0u).isNull()) used.insert(query->field(0u).asInt32());
    query->close();
    if (storage.CollectionsOpen()) {
        TCrReceipts& receipts = storage.CrReceiptsWorking();
        for (int i = 0; i < receipts.Count(); ++i) {
            const TCustomCrReceipt* receipt = receipts.ModelAt(i);
            // Receipts of the working collection may not be in the database yet, so the query
            // alone could let their numbers be given out twice.
            if (receipt->CrDeptId() == deptId && receipt->ReceiptNum() >= from) used.insert(receipt->ReceiptNum());
        }
    }
    return used;
}

}  // namespace

int32_t TCrReceiptUtils::TakeNextReceiptNumber(int32_t deptId)
{
    return TCrReceiptNumbering().Take(deptId);
}

// Example: with 1005 expected next and 1005, 1006 and 1008 in use, the first call returns 1007 and
// the second 1009.
int32_t TCrReceiptNumbering::Take(int32_t deptId)
{
    if (deptId == 0) return 0;
    TCRDepartment* department = TCRDepartment::FindByKey(deptId);
    if (!department) {
        std::string text = kCrNumberingDepartmentMissing;
        text.replace(text.find("%d"), 2, std::to_string(deptId));
        // Thrown before the map or a department is touched, so a failed call uses up no number.
        throw qor::Exception(text);
    }
    auto found = departments_.find(deptId);
    if (found == departments_.end()) {
        const int32_t next = department->NextRcptNum();
        found = departments_.emplace(deptId, TDepartmentNumbers{next, ReceiptUtilsUsedNumbers(deptId, next)}).first;
    }
    TDepartmentNumbers& numbers = found->second;
    int32_t number = numbers.Next;
    // The set is sorted, so a run of used numbers is passed by stepping along it, and the first
    // gap ends the loop. If the expected number is free, it is taken at once.
    for (auto it = numbers.Used.find(number); it != numbers.Used.end() && *it == number; ++it) ++number;
    numbers.Next = number + 1;
    // Numbers given out are not added to Used. Moving Next past them is what prevents a repeat
    // within the run.
    department->SetNextRcptNum(numbers.Next);
    return number;
}

std::string TCrReceiptUtils::PaddedReceiptNumber(int32_t number)
{
    if (number == 0) return {};
    return ZeroPadCode(std::to_string(number), 7);
}

std::string TCrReceiptUtils::ReceiptNumberText(int32_t number, int32_t deptId)
{
    if (number <= 0) return {};
    std::string text = PaddedReceiptNumber(number);
    // A department that is not found leaves the number without a prefix.
    if (deptId != 0)
        if (const TCRDepartment* department = TCRDepartment::FindByKey(deptId)) text = department->DeptPrefix() + text;
    return text;
}

std::string TCrReceiptUtils::PadReceiptNumberText(std::string_view text)
{
    std::string result(qor::TrimmedView(text));
    // The length is that of the text before trimming. "5" stays as it is, while "12" becomes
    // "0000012". Text that is no whole number, or is zero, is returned trimmed.
    if (!result.empty() && text.size() >= 2) {
        const int32_t number = ReceiptUtilsIntDef(result, 0);
        if (number != 0) result = PaddedReceiptNumber(number);
    }
    return result;
}

int32_t TCrReceiptUtils::ReceiptNumberFromText(std::string_view text)
{
    return ReceiptUtilsIntDef(StripLeadingZeros(text), 0);
}

bool TCrReceiptUtils::ParseReceiptNumberText(std::string_view text, std::string& prefix, int32_t& number)
{
    // Both results are reset first, but a prefix may already be set when the answer is false, so
    // callers should use them only after true.
    prefix.clear();
    number = 0;
    std::string_view digits = qor::TrimmedView(text);
    if (digits.empty()) return true;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!isDigit(digits.front())) {
        prefix = std::string(1, digits.front());
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    // "T0" is refused, while "0" without a prefix is accepted as number 0.
    return prefix.empty() || number > 0;
}

// Collects all the messages before throwing, so the user learns of the gaps in one go. Without
// options only the heading is reported.
void TCrReceiptUtils::RequirePreferences()
{
    static const char* const kHeading = "You must setup your preferences before you may add receipts.";
    qor::StringList messages;
    // An account counts as missing only when all three of its parts are blank.
    auto blank = [](const std::string& a, const std::string& b, const std::string& c) {
        return qor::TrimmedView(a + b + c).empty();
    };
    if (const TCROption* options = CurrentCrOption()) {
        // The due-to and due-from accounts are required only when checking accounts are not
        // shared.
        if (!options->SharedCheckingAcctsBool()) {
            if (blank(options->DueToActivityCodeStr(), options->DueToAccountCodeStr(), options->DueToSubAcctCodeStr()))
                messages.add("You must setup your Due To Account in preferences before you may add receipts.");
            if (blank(options->DueFromActivityCodeStr(), options->DueFromAccountCodeStr(),
                      options->DueFromSubAcctCodeStr()))
                messages.add("You must setup your Due From Account in preferences before you may add receipts.");
        }
        // The clearing account is required only when the ledger is posted via receipts, the two
        // conditions being joined.
        if (blank(options->CrClearingActivityCodeStr(), options->CrClearingAccountCodeStr(),
                  options->CrClearingSubAcctCodeStrBlank()) &&
            options->PosttoGLViaReceipts())
            messages.add("You must setup your C/R Clearing Account in preferences before you may add receipts.");
        if (TCRUserOption::DefaultPaymentTypeKey() == 0)
            messages.add("You must setup your Default Payment Method in preferences before you may add receipts.");
    } else {
        messages.add(kHeading);
    }
    if (messages.count() > 0) throw EQorSimpleOrDetailException::CreateFromList(kHeading, messages);
}

int32_t TCrReceiptUtils::DefaultStatusOf(int32_t paymentTypeId)
{
    const TCRPaymentType* type = TCRPaymentType::FindByKey(paymentTypeId);
    if (!type) return 0;
    const TCustomCrPaymentCode* code = TCrPaymentCode::FindByKey(type->CrPaymentCodeId());
    return code ? code->DefaultStatusCodeId() : 0;
}

std::function<void(int32_t, int)>& CrPrintReceiptHook()
{
    // Created at the first call, so the hook can be installed at any point of program start. It is
    // empty until then, which PrintReceiptWithQuestion tests for.
    static std::function<void(int32_t, int)> hook;
    return hook;
}

void TCrReceiptUtils::PrintReceiptWithQuestion(const TCRReceiptBusinessRules* rules, bool afterSave)
{
    if (!rules) return;
    const int copies = TCRUserOption::ReadReceiptCopies();
    // A reprint skips the user's print option and the question altogether.
    if (afterSave) {
        switch (TCRUserOption::ReadPrintReceiptOption()) {
            case TCrPrintReceiptOption::proNever:
                return;
            case TCrPrintReceiptOption::proAsk:
                if (ShowMsgDialog(kCrPrintReceiptQuestion, TMsgDlgType::mtConfirmation,
                                  TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrNo)
                    return;
                break;
            case TCrPrintReceiptOption::proAlways:
                break;
        }
    }
    if (!CrPrintReceiptHook()) {
        ShowNotAvailable("Receipt printing");
        return;
    }
    // A stored number of copies below 1 still prints one.
    CrPrintReceiptHook()(rules->Receipt().CrReceiptId(), copies < 1 ? 1 : copies);
}

/*
 * Turns the receipt search fields into the text of an SQL condition. The preset methods fill the
 * fields for a typical search, and the where methods then read whatever the fields hold at that
 * moment; no text is cached between calls. WhereClause and PageWhereClause share conditions(),
 * which first checks and rewrites the comma lists and then joins one piece per filled field with
 * "and". They differ in the always-shown receipts: the first adds them as an "or", the second only
 * checks their ids. A malformed list or id throws ECrMRWListError, so the caller gets no partial
 * text.
 */
#include "CRMRWSearchCriteria.h"

#include <algorithm>
#include <charconv>

#include "CRDepartmentBusinessRules.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRUserDefaults.h"
#include "CRUserOption.h"
#include "CrCodeTableSupport.h"
#include "KYDao_DomainValidates.h"
#include "QorDebug.h"
#include "QorText.h"

namespace {

// Used both to pad the upper end of a name range and to cut name literals. The two must stay
// equal, or the padding would be cut off or fall short of the literal's full length.
constexpr size_t kMrwNameWidth = 30;
// Texts are cut to the longest literal the receipt searches send.
constexpr int kMrwLiteralCut = 255;

std::string mrwQuoted(std::string_view text)
{
    return kydao::textLiteral(text, kMrwLiteralCut);
}

std::string mrwNameLiteral(std::string_view name)
{
    return kydao::textLiteral(name, static_cast<int>(kMrwNameWidth));
}

std::string mrwDate(qor::DateTime date)
{
    return kydao::dateLiteral(date);
}

// The cast drops any part of a day, so a value holding only a time of day also counts as an open
// date and adds no condition.
bool mrwDayZero(qor::DateTime date)
{
    return static_cast<int64_t>(date.days()) == 0;
}

// Writes " and " only between conditions, so callers can append in any order without tracking
// which comes first. A condition that holds an "or" must bring its own parentheses, because "and"
// binds tighter.
void mrwAppend(std::string& where, const std::string& condition)
{
    if (!where.empty()) where += " and ";
    where += condition;
}

std::string mrwStatusKey(TCrReceiptStatusEnum status)
{
    return kydao::integerLiteral(TCrConvertEnum::ReceiptStatusKey(status));
}

// The payment condition of a payment type key or of the payment code behind
// -1, -2, -3.
std::string mrwPaymentCondition(int32_t id)
{
    // Positive ids are single payment types. Anything else goes to the group lookup, which returns
    // an empty string for values it does not know, so the caller has to test for empty before
    // appending.
    if (id > 0) return "cr_payment_type_id = " + kydao::integerLiteral(id);
    return CrPaymentCodeGroupClause(id);
}

// Marked noreturn because callers go on after the check as if the item were valid. The message
// quotes the complete list, not just the item that failed.
[[noreturn]] void mrwBadKeyList(std::string_view list, std::string_view listName)
{
    throw ECrMRWListError("The " + std::string(listName) + " \"" + std::string(list) +
                          "\" may only hold keys separated by commas.");
}

}  // namespace

std::string CrPaymentCodeGroupClause(int32_t group)
{
    static constexpr TCrPaymentCodesEnum codes[] = {TCrPaymentCodesEnum::pcCashDrawer, TCrPaymentCodesEnum::pcCredit,
                                                    TCrPaymentCodesEnum::pcLockBox};
    // Maps -1, -2, -3 to the array positions 0, 1, 2. For example -2 gives 2 - 1 = 1, the credit
    // code. Zero gives -1 and 5 gives -6, both outside the range, so they return the empty string.
    // The order of the array is therefore part of the meaning of the negative ids.
    const int index = -group - 1;
    if (index < 0 || index > 2) return {};
    const std::string key = kydao::integerLiteral(TCrConvertEnum::PaymentCodeKey(codes[index]));
    return std::string(" cr_payment_type_id in (select cr_payment_type_id from cr_payment_types where ") +
           " cr_payment_code_id in (" + key + ") " + ") ";
}

// Splits at commas and parses each item to a number, so the output carries only rewritten
// integers, commas and the blanks around the items. With plain decimal output, "1, '+2' ,3"
// becomes "1, 2 ,3".
std::string CrMrwKeyList(std::string_view list, std::string_view listName)
{
    std::string out;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        const std::string_view item = list.substr(start, comma == std::string_view::npos ? list.npos : comma - start);
        const size_t first = item.find_first_not_of(" \t\r\n");
        // An item of blanks only is an error, so "1,,2", "1,2," and an empty list all throw.
        // Callers that allow a blank list must test for it first, as conditions() does.
        if (first == std::string_view::npos) mrwBadKeyList(list, listName);
        const size_t last = item.find_last_not_of(" \t\r\n");
        std::string_view core = item.substr(first, last - first + 1);
        if (core.size() >= 2 && core.front() == '\'' && core.back() == '\'') core = core.substr(1, core.size() - 2);
        // std::from_chars does not accept a leading plus sign, so it is taken off before parsing.
        if (!core.empty() && core.front() == '+') core.remove_prefix(1);
        int64_t key = 0;
        const auto [end, ec] = std::from_chars(core.data(), core.data() + core.size(), key);
        // The end pointer must reach the end of the item; otherwise "12x" would pass as 12. A
        // number too large for 64 bits fails through the error code.
        if (core.empty() || ec != std::errc() || end != core.data() + core.size()) mrwBadKeyList(list, listName);
        out += std::string(item.substr(0, first)) + kydao::integerLiteral(key) + std::string(item.substr(last + 1));
        if (comma == std::string_view::npos) break;
        out += ',';
        start = comma + 1;
    }
    return out;
}

// Walks the list by position rather than splitting at commas, because a quoted name may itself
// contain a comma. Each pass reads one name and stops on the comma after it or at the end of the
// list.
std::string CrMrwUserList(std::string_view list)
{
    // Declared to return a string only so that "return bad();" fits the function; it throws every
    // time.
    const auto bad = [&]() -> std::string {
        throw ECrMRWListError("The user list \"" + std::string(list) +
                              "\" may only hold user names separated by commas.");
    };
    std::string out;
    size_t at = 0;
    for (;;) {
        while (at < list.size() && list[at] == ' ') ++at;
        std::string name;
        if (at < list.size() && list[at] == '\'') {
            // A quoted name: doubled apostrophes inside stand for one.
            for (++at;; ++at) {
                // The list ended before the closing apostrophe.
                if (at >= list.size()) return bad();
                if (list[at] == '\'') {
                    // Two apostrophes in a row add one to the name and reading goes on; a single
                    // one closes it. So 'o''neil' is read as o'neil and then upper-cased.
                    if (at + 1 < list.size() && list[at + 1] == '\'') {
                        name += '\'';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                name += list[at];
            }
            while (at < list.size() && list[at] == ' ') ++at;
            // After the closing apostrophe and any spaces only a comma or the end may follow, so
            // 'ann' bob is refused instead of being read as two names.
            if (at < list.size() && list[at] != ',') return bad();
        } else {
            const size_t comma = list.find(',', at);
            // An unquoted name runs to the next comma and is trimmed, so blanks inside it stay. A
            // quoted name keeps its outer blanks too.
            name = qor::Trimmed(list.substr(at, comma == std::string_view::npos ? list.npos : comma - at));
            at = comma == std::string_view::npos ? list.size() : comma;
        }
        // Catches empty and blank names, quoted or not. It also catches a trailing comma: after
        // "ann," the next pass starts at the end of the list and reads an empty name.
        if (qor::TrimmedView(name).empty()) return bad();
        if (!out.empty()) out += ",";
        out += mrwQuoted(CrUpper(name));
        if (at >= list.size()) break;
        ++at;  // the comma
    }
    return out;
}

// QObject cannot be copied, so the fields are assigned one by one. A field added to the class must
// be added here as well, or copied criteria will silently search without it.
void TCRMRWSearchCriteria::CopyCriteria(const TCRMRWSearchCriteria& other)
{
    if (&other == this) return;
    ReceiptStatus = other.ReceiptStatus;
    PayerName = other.PayerName;
    BeginReceiptNbr = other.BeginReceiptNbr;
    EndReceiptNbr = other.EndReceiptNbr;
    BeginPayDate = other.BeginPayDate;
    EndPayDate = other.EndPayDate;
    FilterByDefaultDepartment = other.FilterByDefaultDepartment;
    BeginPayorName = other.BeginPayorName;
    EndPayorName = other.EndPayorName;
    DepartmentList = other.DepartmentList;
    StatusList = other.StatusList;
    PaymentMethodList = other.PaymentMethodList;
    UserList = other.UserList;
    ReportingCatList = other.ReportingCatList;
    CrReceiptID = other.CrReceiptID;
    CycleCode = other.CycleCode;
    TransactionDate = other.TransactionDate;
    BeginTranDate = other.BeginTranDate;
    EndTranDate = other.EndTranDate;
    PaymentMethodID = other.PaymentMethodID;
    BeginTranCode = other.BeginTranCode;
    EndTranCode = other.EndTranCode;
    CheckAmount = other.CheckAmount;
    CheckNumber = other.CheckNumber;
    HasBeenReturned = other.HasBeenReturned;
    BeginDocNbr = other.BeginDocNbr;
    EndDocNbr = other.EndDocNbr;
    TransmittalDeptId = other.TransmittalDeptId;
    AlwaysShownIds = other.AlwaysShownIds;
}

// The status starts as not deposited and is replaced by the default status of the user's default
// payment type when there is one; a lookup result of -1 leaves it alone. The always-shown ids are
// dropped too, so ids to be kept must be added after this call.
void TCRMRWSearchCriteria::ResetToDefaults()
{
    AlwaysShownIds.clear();
    ReceiptStatus = TCrReceiptStatusEnum::esNotDeposited;
    PaymentMethodID = TCRUserOption::DefaultPaymentTypeKey();
    if (PaymentMethodID != -1 && PaymentMethodID != 0) {
        const int32_t status = TCRPaymentType::DefaultStatusOf(PaymentMethodID);
        if (status != -1) ReceiptStatus = TCrConvertEnum::ReceiptStatusFromKey(status);
    }
    for (std::string* text :
         {&PayerName, &CycleCode, &BeginPayorName, &EndPayorName, &DepartmentList, &StatusList, &PaymentMethodList,
          &UserList, &BeginTranCode, &EndTranCode, &CheckNumber, &BeginDocNbr, &EndDocNbr, &ReportingCatList})
        text->clear();
    BeginReceiptNbr = EndReceiptNbr = CrReceiptID = TransmittalDeptId = 0;
    CheckAmount = qor::Money();
    BeginPayDate = EndPayDate = TransactionDate = qor::DateTime();
    FilterByDefaultDepartment = true;
    HasBeenReturned = TCrYesNoAll::ynaAll;
}

// The reset has to come first because it zeroes CrReceiptID. The lines after it lift the default
// status, payment type and department, each of which would be joined with "and" and could hide the
// requested receipt.
void TCRMRWSearchCriteria::SelectSingleReceipt(int32_t id)
{
    ResetToDefaults();
    CrReceiptID = id;
    ReceiptStatus = TCrReceiptStatusEnum::esAll;
    PaymentMethodID = 0;
    FilterByDefaultDepartment = false;
}

void TCRMRWSearchCriteria::SetProcessDepositStatuses()
{
    // The single status must be lifted, since conditions() would join it to the list with "and"
    // and so narrow the result to that one status.
    ReceiptStatus = TCrReceiptStatusEnum::esAll;
    StatusList =
        mrwStatusKey(TCrReceiptStatusEnum::esNotDeposited) + "," + mrwStatusKey(TCrReceiptStatusEnum::esPending);
    if (TCrTransmittalUtils::UserDepartmentReceives())
        if (const TCRDepartment* department = TCrTransmittalUtils::CurrentUserDepartment())
            TransmittalDeptId = department->CrDeptId();
}

// The order matters: ResetToDefaults clears StatusList and TransmittalDeptId, which
// SetProcessDepositStatuses then fills.
void TCRMRWSearchCriteria::ResetForProcessDeposits()
{
    ResetToDefaults();
    SetProcessDepositStatuses();
    if (TCrTransmittalUtils::UserDepartmentReceives()) {
        // A receiving department also needs receipts of other departments, and the default
        // department condition would exclude them. The empty department list makes conditions()
        // take its branch for the receiver.
        FilterByDefaultDepartment = false;
        DepartmentList.clear();
    }
}

// Duplicates are not checked. They do no harm inside an "in" list, but RemoveReceiptId erases one
// entry per call, so an id added twice stays until it is removed twice.
void TCRMRWSearchCriteria::AddReceiptId(int32_t id)
{
    AlwaysShownIds.push_back(std::to_string(id));
}

void TCRMRWSearchCriteria::RemoveReceiptId(int32_t id)
{
    const auto found = std::find(AlwaysShownIds.begin(), AlwaysShownIds.end(), std::to_string(id));
    if (found != AlwaysShownIds.end()) AlwaysShownIds.erase(found);
}

// The check number is matched with a leading wildcard, which an ordinary index cannot serve, and
// the amount is compared with three columns.
bool TCRMRWSearchCriteria::SearchingNonIndexedColumns() const
{
    return !CheckAmount.isZero() || !qor::TrimmedView(CheckNumber).empty();
}

void TCRMRWSearchCriteria::CheckForProcessDeposits(std::vector<std::string>& messages) const
{
    // Zero alone counts as blank; the negative group ids pass as a chosen payment method.
    if (PaymentMethodID == 0) messages.emplace_back(kCrMrwPaymentMethodBlank);
}

bool TCRMRWSearchCriteria::DepartmentIsSendingTransmittals() const
{
    if (DepartmentList.empty() || DepartmentList.find(',') != std::string::npos) return false;
    int32_t key = -1;
    const std::string text = qor::Trimmed(DepartmentList);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), key);
    // Parsing "12x" would leave 12 in the key, so a partial match is set back to -1 like a failed
    // one.
    if (ec != std::errc() || end != text.data() + text.size()) key = -1;
    const TCRDepartment* department = TCRDepartment::FindByKey(key);
    return department && department->TransmittalRole() == TCrTransmittalTypeEnum::ttSend;
}

// Both bounds are inclusive and either may be left blank. With both blank the result is empty
// rather than a sub-select without a condition.
std::string TCRMRWSearchCriteria::TranCodeWhere() const
{
    std::string codes;
    if (!qor::TrimmedView(BeginTranCode).empty()) mrwAppend(codes, "Trans_Code >= " + mrwQuoted(BeginTranCode));
    if (!qor::TrimmedView(EndTranCode).empty()) mrwAppend(codes, "Trans_Code <= " + mrwQuoted(EndTranCode));
    if (codes.empty()) return {};
    return " cr_transaction_code_id in ( select cr_transaction_code_id from cr_transaction_codes where " + codes + ") ";
}

std::string TCRMRWSearchCriteria::WhereClause(std::string_view alias) const
{
    std::string w = conditions(alias);
    // The listed receipts show whatever the other conditions say; those
    // conditions still filter every other receipt.
    const std::vector<int32_t> keys = AlwaysShownKeys();
    if (!keys.empty()) {
        const std::string trimmedAlias = qor::Trimmed(alias);
        const std::string idCol = trimmedAlias.empty() ? "cr_receipt_id" : trimmedAlias + ".cr_receipt_id";
        std::string ids;
        for (const int32_t key : keys) ids += (ids.empty() ? "" : ",") + kydao::integerLiteral(key);
        // With conditions W and keys 7 and 9 the text becomes "( W ) or (cr_receipt_id in (
        // 7,9))". The "or" stands at the top level, so a caller that joins more conditions must
        // put parentheses around the whole result.
        if (!w.empty()) w = " ( " + w + " ) or ";
        w += " (" + idCol + " in ( " + ids + ")) ";
    }
    SendTrace(w);
    return w;
}

std::string TCRMRWSearchCriteria::PageWhereClause(std::string_view alias) const
{
    // The ids are checked all the same: a malformed one is an error here too.
    (void)AlwaysShownKeys();
    std::string w = conditions(alias);
    SendTrace(w);
    return w;
}

std::vector<int32_t> TCRMRWSearchCriteria::AlwaysShownKeys() const
{
    std::vector<int32_t> keys;
    for (const std::string& id : AlwaysShownIds) {
        int32_t key = 0;
        const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), key);
        // Stricter than the key lists: quotes, blanks, a plus sign or a value beyond 32 bits make
        // the id invalid, and the first bad one throws.
        if (id.empty() || ec != std::errc() || end != id.data() + id.size()) mrwBadKeyList(id, "receipt list");
        keys.push_back(key);
    }
    return keys;
}

std::string TCRMRWSearchCriteria::conditions(std::string_view alias) const
{
    // Every list is checked before anything is built.
    const std::string departments =
        qor::TrimmedView(DepartmentList).empty() ? std::string() : CrMrwKeyList(DepartmentList, "department list");
    // A blank list stays an empty string, which later means no condition. This one is not const
    // because the transmittal branches below replace its content.
    std::string statuses =
        qor::TrimmedView(StatusList).empty() ? std::string() : CrMrwKeyList(StatusList, "status list");
    const std::string paymentTypes = qor::TrimmedView(PaymentMethodList).empty()
                                         ? std::string()
                                         : CrMrwKeyList(PaymentMethodList, "payment method list");
    const std::string users = qor::TrimmedView(UserList).empty() ? std::string() : CrMrwUserList(UserList);
    const std::string categories = qor::TrimmedView(ReportingCatList).empty()
                                       ? std::string()
                                       : CrMrwKeyList(ReportingCatList, "reporting category list");

    const std::string trimmedAlias = qor::Trimmed(alias);
    const std::string deptCol = alias.empty() ? " cr_dept_id" : " " + std::string(alias) + ".cr_dept_id";
    const std::string idCol = trimmedAlias.empty() ? "cr_receipt_id" : trimmedAlias + ".cr_receipt_id";

    std::string w;
    if (!PayerName.empty()) mrwAppend(w, " customer_name_upper starts with " + mrwQuoted(CrUpper(PayerName)));
    if (ReceiptStatus != TCrReceiptStatusEnum::esAll)
        mrwAppend(w, "cr_receipt_status_code_id = " + mrwStatusKey(ReceiptStatus));
    // Keeps the latest payment condition so that the status block can repeat it. A payment method
    // list takes the place of the single method here, while in the text itself both apply.
    std::string payment;
    if (PaymentMethodID != 0) {
        payment = mrwPaymentCondition(PaymentMethodID);
        if (!payment.empty()) mrwAppend(w, payment);
    }
    if (FilterByDefaultDepartment) {
        const int32_t key = CrDefaultDepartmentKey();
        if (key > 0) mrwAppend(w, " cr_dept_id = " + kydao::integerLiteral(key));
    }
    if (!qor::TrimmedView(CycleCode).empty())
        mrwAppend(w, " cycle_code_dn = " + kydao::textLiteral(qor::Trimmed(CycleCode), 2));
    if (!qor::TrimmedView(BeginPayorName).empty())
        mrwAppend(w, " customer_name_upper >= " + mrwNameLiteral(CrUpper(BeginPayorName)));
    if (!qor::TrimmedView(EndPayorName).empty()) {
        // The range ends after every name that begins with the typed text.
        std::string to = CrUpper(EndPayorName);
        // Padding with Z lifts the upper bound above longer names with the same start: "SMITH"
        // gets 25 Z's, so "SMITHSON" still sorts below it. Text already at or over the width is
        // not padded, only cut by the literal writer.
        if (to.size() < kMrwNameWidth) to.append(kMrwNameWidth - to.size(), 'Z');
        mrwAppend(w, " customer_name_upper <= " + mrwNameLiteral(to));
    }
    if (!departments.empty()) mrwAppend(w, deptCol + " in ( " + departments + ") ");
    if (!paymentTypes.empty()) {
        payment = " cr_payment_type_id in ( " + paymentTypes + ") ";
        mrwAppend(w, payment);
    }
    if (!statuses.empty()) {
        // The joining " and " is written by hand because the branches below append straight to the
        // text.
        if (!w.empty()) w += " and ";
        const std::string transmitted = mrwStatusKey(TCrReceiptStatusEnum::esTransmitted);
        // No payment method restricts nothing (an empty "and ( )" is no SQL).
        if (payment.empty()) payment = "1=1";
        // Without a transmittal department the status list applies as given. With one, the
        // condition has two halves joined by "or", and the outer parentheses keep that "or" from
        // breaking the surrounding chain of "and".
        if (TransmittalDeptId == 0) {
            w += " cr_receipt_status_code_id in ( " + statuses + ") ";
        } else if (!departments.empty()) {
            // For a single sending department the listed statuses give way to transmitted.
            // Otherwise the chosen departments show their receipts in the listed statuses plus
            // their transmitted ones.
            if (DepartmentIsSendingTransmittals()) statuses = transmitted;
            w += "( ( (cr_receipt_status_code_id in ( " + statuses + ")) " + "   and (" + deptCol + " in ( " +
                 departments + ") ) " + "   and (" + payment + " ) )" + " or " +
                 "( (cr_receipt_status_code_id = " + transmitted + " ) " + "   and (" + deptCol + " in ( " +
                 departments + ") ) " + "   and (" + payment + " ) ) )";
        } else {
            // No department is chosen, so the given status list only switches this block on and
            // its content is replaced. With receiver 12 the result is department 12's own receipts
            // that are not deposited, pending or transmitted, plus the transmitted receipts of
            // departments other than 12.
            statuses = mrwStatusKey(TCrReceiptStatusEnum::esNotDeposited) + ", " +
                       mrwStatusKey(TCrReceiptStatusEnum::esPending) + ", " + transmitted;
            const std::string receiver = kydao::integerLiteral(TransmittalDeptId);
            w += "( ( (cr_receipt_status_code_id in ( " + statuses + ")) " + "   and (" + deptCol + " = " + receiver +
                 ") " + "   and (" + payment + " ) )" + " or " + "( (cr_receipt_status_code_id = " + transmitted +
                 " ) " + "   and (" + deptCol + " <> " + receiver + ") " + "   and (" + payment + " ) ) )";
        }
    }
    if (!mrwDayZero(BeginTranDate)) mrwAppend(w, " transaction_date >= " + mrwDate(BeginTranDate));
    if (!mrwDayZero(EndTranDate)) mrwAppend(w, " transaction_date <= " + mrwDate(EndTranDate));
    if (!users.empty()) mrwAppend(w, " MODIFIEDBY_UPPER in (" + users + ") ");
    // Collected apart from the main text because these columns belong to the transaction codes,
    // not to the receipts list; they go into a sub-select further down.
    std::string codes;
    if (!qor::TrimmedView(BeginTranCode).empty()) mrwAppend(codes, "Trans_Code >= " + mrwQuoted(BeginTranCode));
    if (!qor::TrimmedView(EndTranCode).empty()) mrwAppend(codes, "Trans_Code <= " + mrwQuoted(EndTranCode));
    if (!qor::TrimmedView(BeginDocNbr).empty()) mrwAppend(w, " DocumentNbr >= " + mrwQuoted(BeginDocNbr));
    if (!qor::TrimmedView(EndDocNbr).empty()) mrwAppend(w, " DocumentNbr <= " + mrwQuoted(EndDocNbr));
    std::string reporting;
    if (!categories.empty()) mrwAppend(reporting, " cr_reporting_cat_id in (" + categories + ") ");
    if (BeginReceiptNbr != 0) mrwAppend(w, " receipt_num >= " + kydao::integerLiteral(BeginReceiptNbr));
    if (EndReceiptNbr != 0) mrwAppend(w, " receipt_num <= " + kydao::integerLiteral(EndReceiptNbr));
    if (!mrwDayZero(BeginPayDate)) mrwAppend(w, " payment_date >= " + mrwDate(BeginPayDate));
    if (!mrwDayZero(EndPayDate)) mrwAppend(w, " payment_date <= " + mrwDate(EndPayDate));
    if (CrReceiptID != 0) mrwAppend(w, " " + idCol + " = " + kydao::integerLiteral(CrReceiptID));
    if (!mrwDayZero(TransactionDate)) mrwAppend(w, " transaction_date = " + mrwDate(TransactionDate));
    if (!qor::TrimmedView(CheckNumber).empty())
        mrwAppend(w, " check_numbers like " + mrwQuoted("%" + CheckNumber + "%"));
    // The amount may match the check, the electronic or the total amount. The outer parentheses
    // keep the "or" inside this one condition.
    if (!CheckAmount.isZero()) {
        const std::string a = kydao::moneyLiteral(CheckAmount);
        mrwAppend(w, " ( (check_amount_paid = " + a + ") or (electronic_amount_paid = " + a +
                         ") or (total_amount_paid = " + a + ") )");
    }
    if (HasBeenReturned == TCrYesNoAll::ynaYes) mrwAppend(w, " (HasBeenReturned_YN = 'y') ");
    if (HasBeenReturned == TCrYesNoAll::ynaNo) mrwAppend(w, " (HasBeenReturned_YN = 'n') ");
    // A receipt qualifies when at least one of its details has a code within the range. Both
    // bounds test the same detail, so for a range B to D a receipt with only the codes A and E is
    // not found.
    if (!codes.empty())
        mrwAppend(w, " (" + idCol + " in ( " + "select cr_receipt_id from cr_receipt_details " +
                         "join cr_transaction_codes on cr_receipt_details.cr_transaction_code_id = "
                         "cr_transaction_codes.cr_transaction_code_id " +
                         " where " + codes + ")) ");
    // Reaches the category through the details of the transaction code. The join can yield a
    // receipt several times, but "in" only tests membership, so the receipt is still listed once.
    if (!reporting.empty())
        mrwAppend(w, " (" + idCol + " in ( " + "select cr_receipt_id from cr_receipt_details " +
                         "join cr_transaction_code_details on cr_receipt_details.cr_transaction_code_id = "
                         "cr_transaction_code_details.cr_transaction_code_id " +
                         " where " + reporting + ")) ");
    return w;
}

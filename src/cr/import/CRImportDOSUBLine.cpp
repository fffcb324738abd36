#include "CRImportDOSUBLine.h"

#include <QString>
#include <algorithm>
#include <initializer_list>

#include "CRQorDosCRModels.h"
#include "KYDao_Models.h"
#include "QorAnsi.h"
#include "QorCalendarDateText.h"
#include "QorConversions.h"
#include "QorFormatSettings.h"
#include "QorLoggers.h"
#include "QorStorableText.h"
#include "QorText.h"

namespace {

// "%1", "%2" of a message filled with the arguments in order.
std::string CRImportDOSUBFill(std::string_view format, std::initializer_list<std::string_view> args)
{
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        const size_t n = i + 1 < format.size() ? static_cast<size_t>(format[i + 1] - '1') : args.size();
        if (format[i] == '%' && n < args.size()) {
            out += *(args.begin() + n);
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The largest amount of the receipts' NUMERIC(18,4) columns: 18 digits, in
// ten-thousandths. Within it a receipt's paid total and change stay in range.
constexpr int64_t kCRImportDOSUBLargestRaw = 999999999999999999;

// A blank field is 0; false for a field that is not a number or not an
// amount the receipts hold.
bool CRImportDOSUBAmount(std::string_view text, qor::Money& amount)
{
    amount = qor::Money();
    if (qor::TrimmedView(text).empty()) return true;
    if (TryTextToMoney(text, qor::formatSettings().decimalSeparator, amount) &&
        amount.raw() >= -kCRImportDOSUBLargestRaw && amount.raw() <= kCRImportDOSUBLargestRaw)
        return true;
    amount = qor::Money();
    return false;
}

// Whether the amount read from the text is a whole number of cents, and so
// is every digit written: a reading keeps four decimals and rounds away what
// lies beyond them ("4.99999" reads as 5.0000). A text with an exponent is
// judged by its reading alone.
bool CRImportDOSUBWholeCents(std::string_view text, qor::Money amount)
{
    if (amount != amount.roundedToCents()) return false;
    if (text.find_first_of("eE") != std::string_view::npos) return true;
    const size_t point = text.find(qor::formatSettings().decimalSeparator);
    if (point == std::string_view::npos) return true;
    for (size_t i = point + 1, place = 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++place)
        if (place > 2 && text[i] != '0') return false;
    return true;
}

// A text field of the line, its name in the messages, and the column that
// stores it (none for the receipt key: it groups the lines, and a receipt
// keeps of it what its DOCUMENTNBR holds).
struct CRImportDOSUBTextField {
    int index;
    const char* name;
    const kydao::TableInfo* table;
    const char* column;
};

const CRImportDOSUBTextField kCRImportDOSUBTextFields[] = {
    {0, "IDNumber", nullptr, nullptr},
    {4, "Customer Name", &kydao::info::table_CR_RECEIPTS, "CUSTOMER_NAME"},
    {5, "Address 1", &kydao::info::table_CR_RECEIPTS, "ADDRESS1"},
    {6, "Address 2", &kydao::info::table_CR_RECEIPTS, "ADDRESS2"},
    {7, "City", &kydao::info::table_CR_RECEIPTS, "CITY"},
    {8, "State", &kydao::info::table_CR_RECEIPTS, "STATE"},
    {9, "Zip Code", &kydao::info::table_CR_RECEIPTS, "ZIPCODE"},
    {12, "Check Numbers", &kydao::info::table_CR_RECEIPTS, "CHECK_NUMBERS"},
    {13, "Payment Type", &kydao::info::table_CR_PAYMENT_TYPES, "PAYMENT_TYPE_CODE"},
    {14, "Transaction Code", &kydao::info::table_CR_TRANSACTION_CODES, "TRANS_CODE"},
    {15, "Description", &kydao::info::table_CR_RECEIPT_DETAILS, "DESCRIPTION"},
};
constexpr int kCRImportDOSUBPayerField = 4;
constexpr int kCRImportDOSUBPaymentTypeField = 13;
constexpr int kCRImportDOSUBCodeField = 14;

// The width of the field's column; 0 for a memo or no column.
size_t CRImportDOSUBWidth(const CRImportDOSUBTextField& field)
{
    if (!field.table) return 0;
    const kydao::ColumnInfo& c = field.table->column(field.table->columnIndex(field.column));
    return c.kind == kydao::ColKind::Text ? static_cast<size_t>(c.width) : 0;
}

// A control character, as read: a marker a UTF-8 file's character became is
// no control character, a 0x1A byte of the file is one.
bool CRImportDOSUBHasControl(const QString& read)
{
    for (const QChar c : read)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCRImportLogger

TCRImportLogger::TCRImportLogger(IQorLogger& logger) : logger_(&logger) {}

void TCRImportLogger::BeginLog(const std::string& fileName)
{
    logger_->SaveCategories();
    logger_->BeginProcess();
    logger_->SetSource(kCrImportDOSUBSource);
    logger_->SetCategory(kCrImportDOSUBCategory);
    logger_->SetSubCategory(ReviewMode ? "START - REVIEW" : "START - TRANSFER");
    logger_->AddInfo(fileName);
}

void TCRImportLogger::EndLog(const std::string& fileName)
{
    logger_->SetSubCategory("FINISH");
    logger_->AddInfo(fileName);
    logger_->RestoreCategories();
}

void TCRImportLogger::LogLineError(std::string_view payerName, std::string_view transactionCode,
                                   std::string_view message)
{
    if (qor::TrimmedView(message).empty()) return;
    std::string text;
    if (LineNumber > 0) text = "Line " + std::to_string(LineNumber) + ": ";
    text.append(message);
    if (const std::string_view payer = qor::TrimmedView(payerName); !payer.empty())
        text.append(" for Customer Name: ").append(payer);
    if (const std::string_view code = qor::TrimmedView(transactionCode); !code.empty())
        text.append(" Rate Code: ").append(code);
    logger_->AddError(text);
    ++ErrorCount;
}

// ---------------------------------------------------------------------------
// TCRImportParseLine

TCRImportParseLine::TCRImportParseLine(TCRImportLogger& logger) : logger_(logger) {}

void TCRImportParseLine::SplitColumns(std::string_view line)
{
    line_.assign(line);
    fields_ = TDosAscTable::SplitLine(line);
    refused_.assign(fields_.size(), false);
    const bool complete = Complete();
    auto text = [&](int i) -> std::string { return complete ? fields_[static_cast<size_t>(i)] : std::string(); };
    auto amount = [&](int i) {
        qor::Money value;
        if (complete) CRImportDOSUBAmount(fields_[static_cast<size_t>(i)], value);
        return value;
    };
    IDNumber = text(0);
    PaymentDate = text(1);
    TransactionDate = text(2);
    AmountDue = amount(3);
    PayerName = text(4);
    Address1 = text(5);
    Address2 = text(6);
    City = text(7);
    State = text(8);
    ZipCode = text(9);
    CashPaid = amount(10);
    CheckPaid = amount(11);
    CheckNumbers = text(12);
    PaymentTypeCode = text(13);
    TransactionCode = text(14);
    Description = text(15);
    DetailAmount = amount(16);
}

bool TCRImportParseLine::IsSkippable() const
{
    if (qor::TrimmedView(line_).empty()) return true;
    // A detail amount that is not a number is no zero: the line is checked.
    qor::Money amount;
    return Complete() && CRImportDOSUBAmount(fields_[16], amount) && amount == qor::Money() &&
           CRImportDOSUBWholeCents(fields_[16], amount);
}

void TCRImportParseLine::logError(std::string_view message)
{
    // A refused payer or code is not written into the entry: it is too long
    // for it, or holds a control character.
    const auto shown = [&](int field, const std::string& value) {
        return static_cast<size_t>(field) < refused_.size() && refused_[static_cast<size_t>(field)]
                   ? std::string_view()
                   : std::string_view(value);
    };
    logger_.LogLineError(shown(kCRImportDOSUBPayerField, PayerName), shown(kCRImportDOSUBCodeField, TransactionCode),
                         message);
}

bool TCRImportParseLine::checkDate(const std::string& text, const char* blankMessage)
{
    if (qor::TrimmedView(text).empty()) {
        logError(blankMessage);
        return false;
    }
    std::string normalised, message;
    CheckDateText(text, normalised, message);
    if (qor::TrimmedView(message).empty()) return true;
    logError(message);
    return false;
}

bool TCRImportParseLine::checkAmount(int field, const char* label)
{
    qor::Money amount;
    const std::string& text = fields_[static_cast<size_t>(field)];
    if (!CRImportDOSUBAmount(text, amount))
        logError(CRImportDOSUBFill(kCrImportDOSUBBadAmount, {label, text}));
    else if (!CRImportDOSUBWholeCents(text, amount))
        logError(CRImportDOSUBFill(kCrImportDOSUBFractionOfCent, {label, text}));
    else
        return true;
    return false;
}

bool TCRImportParseLine::ValidateText()
{
    if (!Complete()) {
        logger_.LogLineError({}, {}, CRImportDOSUBFill(kCrImportDOSUBFieldCount, {std::to_string(fields_.size())}));
        return false;
    }
    bool valid = checkDate(PaymentDate, kCrImportDOSUBBlankPaymentDate);
    valid = checkDate(TransactionDate, kCrImportDOSUBBlankTransactionDate) && valid;
    valid = checkAmount(3, "Amount Due") && valid;
    valid = checkAmount(10, "Cash Paid") && valid;
    valid = checkAmount(11, "Check Amount Paid") && valid;
    valid = checkAmount(16, "Detail Amount") && valid;
    return valid;
}

bool TCRImportParseLine::ValidateFields()
{
    if (!Complete()) return true;
    bool valid = true;
    for (const CRImportDOSUBTextField& f : kCRImportDOSUBTextFields) {
        const std::string& text = fields_[static_cast<size_t>(f.index)];
        const QString read = qor::ansiToQString(text);
        // Each whole marker is one or two characters read: fewer than its bytes.
        const bool marked = static_cast<size_t>(read.size()) < text.size();
        const size_t width = CRImportDOSUBWidth(f);
        std::string message;
        if (!marked && width > 0 && text.size() > width)
            message = CRImportDOSUBFill(kCrImportDOSUBTooLong, {f.name, std::to_string(width)});
        else if (CRImportDOSUBHasControl(read))
            message = CRImportDOSUBFill(kCrImportDOSUBControlCharacter, {f.name});
        else if (marked)
            message = qor::UnstorableTextMessage(f.name, text);
        if (message.empty()) continue;
        refused_[static_cast<size_t>(f.index)] = true;
        logError(message);
        valid = false;
    }
    return valid;
}

bool TCRImportParseLine::Validate(int32_t departmentKey)
{
    if (!Complete()) return ValidateText();
    bool valid = ValidateFields();
    if (!refused_[kCRImportDOSUBCodeField]) {
        const TCodeInfo code =
            LookUpTransactionCode ? LookUpTransactionCode(departmentKey, TransactionCode) : TCodeInfo{};
        std::string message;
        if (!code.Exists)
            message = CRImportDOSUBFill(kCrImportDOSUBInvalidTranCode, {TransactionCode});
        else if (!code.CalcTypeNone)
            message = CRImportDOSUBFill(kCrImportDOSUBCalcTypeNotNone, {TransactionCode});
        else
            // The receipts window's refusal: its first line names the code and
            // the reason, the rest is advice for that window.
            message = code.Refusal.substr(0, code.Refusal.find('\n'));
        if (!message.empty()) {
            logError(message);
            valid = false;
        }
    }
    if (!refused_[kCRImportDOSUBPaymentTypeField] && !qor::TrimmedView(PaymentTypeCode).empty() &&
        !(PaymentTypeExists && PaymentTypeExists(PaymentTypeCode))) {
        logError(CRImportDOSUBFill(kCrImportDOSUBInvalidPaymentType, {PaymentTypeCode}));
        valid = false;
    }
    return ValidateText() && valid;
}

#include "CRImportDOSUBLine.h"

#include <initializer_list>

#include "CRQorDosCRModels.h"
#include "QorCalendarDateText.h"
#include "QorConversions.h"
#include "QorFormatSettings.h"
#include "QorLoggers.h"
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
    std::string text(message);
    if (const std::string_view payer = qor::TrimmedView(payerName); !payer.empty())
        text.append(" for Customer Name: ").append(payer);
    if (const std::string_view code = qor::TrimmedView(transactionCode); !code.empty())
        text.append(" Rate Code: ").append(code);
    if (LineNumber > 0) text.append(" Line: ").append(std::to_string(LineNumber));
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
    return Complete() && CRImportDOSUBAmount(fields_[16], amount) && amount == qor::Money();
}

bool TCRImportParseLine::checkDate(const std::string& text, const char* blankMessage)
{
    if (qor::TrimmedView(text).empty()) {
        logger_.LogLineError(PayerName, TransactionCode, blankMessage);
        return false;
    }
    std::string normalised, message;
    CheckDateText(text, normalised, message);
    if (qor::TrimmedView(message).empty()) return true;
    logger_.LogLineError(PayerName, TransactionCode, message);
    return false;
}

bool TCRImportParseLine::checkAmount(int field, const char* label)
{
    qor::Money amount;
    const std::string& text = fields_[static_cast<size_t>(field)];
    if (CRImportDOSUBAmount(text, amount)) return true;
    logger_.LogLineError(PayerName, TransactionCode, CRImportDOSUBFill(kCrImportDOSUBBadAmount, {label, text}));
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

bool TCRImportParseLine::Validate(int32_t departmentKey)
{
    if (!Complete()) return ValidateText();
    bool valid = true;
    const TCodeInfo code = LookUpTransactionCode ? LookUpTransactionCode(departmentKey, TransactionCode) : TCodeInfo{};
    if (!code.Exists) {
        logger_.LogLineError(PayerName, TransactionCode,
                             CRImportDOSUBFill(kCrImportDOSUBInvalidTranCode, {TransactionCode}));
        valid = false;
    } else if (!code.CalcTypeNone) {
        logger_.LogLineError(PayerName, TransactionCode,
                             CRImportDOSUBFill(kCrImportDOSUBCalcTypeNotNone, {TransactionCode}));
        valid = false;
    }
    if (!qor::TrimmedView(PaymentTypeCode).empty() && !(PaymentTypeExists && PaymentTypeExists(PaymentTypeCode))) {
        logger_.LogLineError(PayerName, TransactionCode,
                             CRImportDOSUBFill(kCrImportDOSUBInvalidPaymentType, {PaymentTypeCode}));
        valid = false;
    }
    return ValidateText() && valid;
}

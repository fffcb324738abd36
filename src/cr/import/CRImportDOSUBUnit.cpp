#include "CRImportDOSUBUnit.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "CRDepartmentBusinessRules.h"
#include "CRImportQorDosDataUnit.h"
#include "CRPaymentTypeBusinessRules.h"
#include "CRPostOneReceipt.h"
#include "CRQorDosCRModels.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptLineCodeCheck.h"
#include "CRReceiptLoadGLPreview.h"
#include "CRReceiptUtils.h"
#include "CRTransactionCodes.h"
#include "KYDao.h"
#include "KYDaoWriteUpdates.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Models.h"
#include "KYSFiscalYear.h"
#include "QorAnsi.h"
#include "QorCalendarDateText.h"
#include "QorConversions.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFormatSettings.h"
#include "QorLoggers.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace {

constexpr std::string_view kCRImportDOSUBUtf8Bom = "\xEF\xBB\xBF";

// Reads the file line by line without its line ends (CR LF or LF). A file
// written in UTF-8 is read as the program's 8-bit text: each character
// Windows-1252 lacks becomes its marker, which the line's checks refuse.
class CRImportDOSUBReader {
public:
    CRImportDOSUBReader(const std::string& fileName, bool utf8) : in_(fileName, std::ios::binary), utf8_(utf8)
    {
        if (!in_) throw qor::Exception("Cannot open the file " + fileName);
    }
    bool Next(std::string& line)
    {
        if (!std::getline(in_, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The mark that names the encoding is no text of the first line, also
        // when the text behind it is no UTF-8.
        if (first_ && line.starts_with(kCRImportDOSUBUtf8Bom)) line.erase(0, kCRImportDOSUBUtf8Bom.size());
        if (utf8_) {
            line =
                qor::qStringToAnsi(decoder_.decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size()))));
        }
        first_ = false;
        return true;
    }

private:
    std::ifstream in_;
    bool utf8_;
    bool first_ = true;
    // Every line on its own; a byte-order mark later in the file is a
    // character of its line.
    QStringDecoder decoder_{QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

// Whether the file was written in UTF-8: it holds a byte above 127 and is
// valid UTF-8 throughout. No sequence holds a line feed, so the lines are
// checked one by one.
bool CRImportDOSUBIsUtf8(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    bool high = false;
    std::string line;
    while (std::getline(in, line)) {
        if (std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            continue;
        high = true;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString decoded =
            utf8.decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        if (utf8.hasError()) return false;
    }
    return high;
}

std::string CRImportDOSUBUpper(std::string_view text)
{
    return qor::UpperAscii(qor::Trimmed(text));
}

// A date field of a checked line as the receipt stores it.
double CRImportDOSUBDay(const std::string& text)
{
    std::string normalised, message;
    CheckDateText(text, normalised, message);
    return TextToDate(normalised).days();
}

// The IDNumber as a receipt keeps it: what its DOCUMENTNBR holds.
std::string CRImportDOSUBDocumentNumber(const std::string& idNumber)
{
    const kydao::TableInfo& table = kydao::info::table_CR_RECEIPTS;
    const size_t width = static_cast<size_t>(table.column(table.columnIndex("DOCUMENTNBR")).width);
    return idNumber.substr(0, width);
}

// Days per IN list of the query for imported receipts.
constexpr size_t kCRImportDOSUBDaysPerQuery = 500;

// A message of the receipts window on one line of the event log: its line
// breaks become blanks.
std::string CRImportDOSUBOneLine(std::string_view message)
{
    std::vector<std::string> parts;
    for (size_t start = 0; start <= message.size();) {
        const size_t end = std::min(message.find_first_of("\r\n", start), message.size());
        parts.push_back(qor::Trimmed(message.substr(start, end - start)));
        start = end + 1;
    }
    return JoinNonBlank(parts, " ");
}

}  // namespace

// ---------------------------------------------------------------------------
// TCRImportDOSUB

// The receipts window's fiscal-year rule for a receipt's date, asked once
// per cycle code and day of the run: a file's receipts share a few days.
class TCRImportDOSUB::TDateRule : public IQorTransactionDateValidator {
public:
    explicit TDateRule(std::map<std::pair<std::string, double>, TDateAnswer>& answers) : answers_(answers) {}
    void Validate(const std::string& cycleCode, qor::DateTime date) override
    {
        auto [it, added] = answers_.try_emplace({cycleCode, date.datePart().days()});
        if (added) {
            TKYFiscalYearDateValidator rule;
            try {
                rule.Validate(cycleCode, date);
            } catch (const std::exception& e) {
                it->second.Refused = true;
                it->second.Refusal = e.what();
            }
            it->second.PriorYear = rule.InPriorYear();
        }
        prior_ = it->second.PriorYear;
        if (it->second.Refused) throw qor::Exception(it->second.Refusal);
    }
    bool InPriorYear() const override { return prior_; }

private:
    std::map<std::pair<std::string, double>, TDateAnswer>& answers_;
    bool prior_ = false;
};

TCRImportDOSUB::TCRImportDOSUB(IQorLogger& logger)
    : logger_(logger), line_(std::make_unique<TCRImportParseLine>(logger_))
{
    logger_.ReviewMode = reviewMode_;
    line_->LookUpTransactionCode = [this](int32_t dept, const std::string& code) { return lookUpCode(dept, code); };
    line_->PaymentTypeExists = [this](const std::string& code) {
        const std::string upper = CRImportDOSUBUpper(code);
        auto it = paymentTypes_.find(upper);
        if (it == paymentTypes_.end())
            it = paymentTypes_.emplace(upper, TCRPaymentType::LookUpByCode(qor::Trimmed(code)) != nullptr).first;
        return it->second;
    };
}

TCRImportDOSUB::~TCRImportDOSUB() = default;

void TCRImportDOSUB::SetReviewMode(bool value)
{
    reviewMode_ = value;
    logger_.ReviewMode = value;
}

std::string TCRImportDOSUB::LoggerProcessId() const
{
    return logger_.Logger().ProcessId();
}

TCRImportParseLine::TCodeInfo TCRImportDOSUB::lookUpCode(int32_t departmentKey, const std::string& code)
{
    const std::string key = std::to_string(departmentKey) + '\t' + CRImportDOSUBUpper(code);
    auto it = codes_.find(key);
    if (it == codes_.end()) {
        TCRImportParseLine::TCodeInfo info;
        if (TCRTransactionCode* found =
                TCRTransactionCodeBusinessRules::LookUpCodeInDepartment(departmentKey, CRImportDOSUBUpper(code)))
            info = {true, found->CalcTypeNone(), found->CrTransactionCodeId(), CrReceiptLineCodeRefusal(*found, code)};
        it = codes_.emplace(key, info).first;
    }
    return it->second;
}

int32_t TCRImportDOSUB::TransactionCodeKey(std::string_view code)
{
    return lookUpCode(DepartmentKey, std::string(code)).Key;
}

int TCRImportDOSUB::CountLines(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return 0;
    int lines = 0;
    std::string line;
    while (std::getline(in, line)) ++lines;
    return lines;
}

std::string TCRImportDOSUB::FindFileNoCase(const std::string& fileName)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fileName.empty() || fs::exists(fileName, error)) return fileName;
    const fs::path path(fileName);
    const std::string found = DosFindFileNoCase(path.parent_path().string(), path.filename().string());
    return found.empty() ? fileName : (path.parent_path() / found).string();
}

void TCRImportDOSUB::resetCounters()
{
    lineCount_ = 0;
    lineNumber_ = 0;
    rowsRejected_ = 0;
    amountTotal_ = qor::Money();
    committed_ = false;
    failed_ = false;
    keysMet_.clear();
    receiptKeys_.clear();
    receiptKeyIndex_.clear();
    // Codes may have changed since the last run.
    codes_.clear();
    paymentTypes_.clear();
    dateAnswers_.clear();
    pending_.clear();
    pendingLines_ = 0;
    transferRun_ = false;
    payments_.clear();
    receiptLines_.clear();
    receiptLinesRead_.clear();
    receiptLinesIndex_.clear();
    logger_.ErrorCount = 0;
    logger_.LineNumber = 0;
}

void TCRImportDOSUB::ImportFile(const std::string& fileName)
{
    // A transfer begun while a receipt is being entered would be refused:
    // it is refused before a line is read. A review stores no receipt.
    if (!reviewMode_) KYDao::SuiteStorage().RefuseClaimedWork();
    resetCounters();
    transferRun_ = !reviewMode_;
    logger_.BeginLog(fileName);
    struct EndGuard {
        TCRImportDOSUB& importer;
        const std::string& file;
        ~EndGuard()
        {
            importer.logger_.LineNumber = 0;
            importer.logger_.EndLog(file);
        }
    } endGuard{*this, fileName};

    lineCount_ = CountLines(fileName);
    if (lineCount_ == 0) {
        // Nothing to check and nothing to transfer: the report says so.
        logger_.LogLineError({}, {}, kCrImportDOSUBNoLines);
        return;
    }
    runPass(fileName, 1);
    amountTotal_ = qor::Money();
    if (rowsRejected_ > 0) return;
    if (reviewMode_)
        runPass(fileName, 2);
    else if (confirmRepeatedLines())
        transfer(fileName);
}

void TCRImportDOSUB::runPass(const std::string& fileName, int pass)
{
    // Decided once per file: both passes read it the same way.
    if (pass == 1) utf8_ = CRImportDOSUBIsUtf8(fileName);
    CRImportDOSUBReader reader(fileName, utf8_);
    std::string text;
    for (lineNumber_ = 1; reader.Next(text); ++lineNumber_) {
        if (OnImportStep) OnImportStep(*this, pass, lineCount_, lineNumber_);
        logger_.LineNumber = lineNumber_;
        line_->SplitColumns(text);
        if (pass == 1) {
            if (line_->IsSkippable()) continue;
            bool valid = false;
            try {
                valid = line_->Validate(DepartmentKey);
                if (!valid)
                    ++rowsRejected_;
                else
                    payments_.push_back(paymentKey());
            } catch (const std::exception& error) {
                // A look-up that fails refuses its line, named like any other.
                logger_.LogLineError(line_->PayerName, line_->TransactionCode, error.what());
                ++rowsRejected_;
            }
            addToReceiptLines(!valid);
            continue;
        }
        if (line_->IsSkippable()) continue;
        // Keys group lines exactly as SaveLine makes receipts of them.
        if (keysMet_.insert(line_->IDNumber).second) {
            // A total beyond the money range (thousands of receipts of
            // trillions) stays at the range's end.
            int64_t total = 0;
            if (__builtin_add_overflow(amountTotal_.raw(), line_->AmountDue.raw(), &total))
                total = line_->AmountDue.raw() < 0 ? INT64_MIN : INT64_MAX;
            amountTotal_ = qor::Money::fromRaw(total);
        }
        if (!reviewMode_) SaveLine();
    }
    logger_.LineNumber = 0;
    if (pass == 1) rejectRefusedReceipts();
}

void TCRImportDOSUB::addToReceiptLines(bool rejected)
{
    const TCRImportParseLine& l = *line_;
    // Keys group lines exactly as SaveLine makes receipts of them.
    auto [it, added] = receiptLinesIndex_.try_emplace(l.IDNumber, receiptLinesRead_.size());
    if (added) {
        TReceiptLines receipt;
        receipt.IDNumber = l.IDNumber;
        receipt.AmountDue = l.AmountDue;
        receipt.CashPaid = l.CashPaid;
        receipt.CheckPaid = l.CheckPaid;
        if (!rejected) {
            receipt.PaymentDate = CRImportDOSUBDay(l.PaymentDate);
            receipt.TransactionDate = CRImportDOSUBDay(l.TransactionDate);
        }
        receiptLinesRead_.push_back(std::move(receipt));
    }
    TReceiptLines& receipt = receiptLinesRead_[it->second];
    receipt.LinesTotal += l.DetailAmount;
    receipt.Lines.push_back({lineNumber_, l.PayerName, l.TransactionCode});
    receipt.LineRejected = receipt.LineRejected || rejected;
}

void TCRImportDOSUB::rejectRefusedReceipts()
{
    for (const TReceiptLines& receipt : receiptLinesRead_) {
        // A receipt with a line refused already is refused: its amounts may
        // be those of fields that could not be read.
        if (receipt.LineRejected) continue;
        std::vector<std::string> messages;
        if (receipt.LinesTotal != receipt.AmountDue)
            messages.push_back(
                DosFormatText(kCrImportDOSUBLinesNotAmountDue,
                              {receipt.IDNumber, CurrToDisplay(receipt.AmountDue), CurrToDisplay(receipt.LinesTotal)}));
        if (receipt.Paid() < receipt.AmountDue)
            messages.push_back(
                DosFormatText(kCrImportDOSUBPaidBelowAmountDue,
                              {receipt.IDNumber, CurrToDisplay(receipt.Paid()), CurrToDisplay(receipt.AmountDue)}));
        std::vector<std::string> firstLine = messages;
        for (std::string& refusal : windowRefusals(receipt)) firstLine.push_back(std::move(refusal));
        for (size_t i = 0; i < receipt.Lines.size(); ++i) {
            const TPendingLine& line = receipt.Lines[i];
            const std::vector<std::string>& own = i == 0 ? firstLine : messages;
            if (own.empty()) continue;
            logger_.LineNumber = line.Line;
            for (const std::string& message : own) logger_.LogLineError(line.PayerName, line.TransactionCode, message);
            ++rowsRejected_;
        }
    }
    logger_.LineNumber = 0;
}

std::vector<std::string> TCRImportDOSUB::windowRefusals(const TReceiptLines& lines)
{
    std::vector<std::string> refusals;
    try {
        // The receipt as the transfer would store it, on its own: the rules
        // asked read none of its lines.
        TCRReceipt receipt;
        receipt.SetCrDeptId(DepartmentKey);
        receipt.SetCrReceiptStatusCodeId(StatusKey);
        receipt.SetCrPaymentTypeId(PaymentTypeKey);
        receipt.SetCycleCodeDn(CycleCode);
        receipt.SetPaymentDate(lines.PaymentDate);
        receipt.SetTransactionDate(lines.TransactionDate);
        receipt.SetAmountDue(lines.AmountDue);
        receipt.SetCashAmountPaid(lines.CashPaid);
        receipt.SetCheckAmountPaid(lines.CheckPaid);
        receipt.SetTotalAmountPaid(lines.Paid());
        receipt.SetChangeDue(lines.Paid() - lines.AmountDue);
        TCRReceiptBusinessRules rules(receipt, std::make_unique<TDateRule>(dateAnswers_));
        qor::StringList messages;
        rules.CheckPayments(messages);
        rules.CheckDates(messages);
        for (int i = 0; i < messages.count(); ++i) refusals.push_back(CRImportDOSUBOneLine(messages[i]));
    } catch (const std::exception& error) {
        refusals.push_back(error.what());
    }
    return refusals;
}

void TCRImportDOSUB::transfer(const std::string& fileName)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const KYDao::TStorage::TWorkMark work(storage);
    storage.BeginUpdates();
    failedRow_ = nullptr;
    // Read within the transaction, so that what it reads is what it sees.
    numbering_ = TCrReceiptNumbering();
    try {
        runPass(fileName, 2);
        flush();
        storeReceiptRows();
        storage.CommitProcedures(true);
        committed_ = true;
    } catch (const std::exception& error) {
        // The row that failed at a flush names its line; anything else
        // failed on the line in hand.
        TPendingLine where = current_;
        if (failedRow_ && pending_.count(failedRow_)) where = pending_.at(failedRow_);
        KYDao::RollbackUpdates(storage);
        failTransfer(error, where);
    }
    pending_.clear();
    pendingLines_ = 0;
}

void TCRImportDOSUB::failTransfer(const std::exception& error, const TPendingLine& line)
{
    failed_ = true;
    receiptKeys_.clear();
    receiptKeyIndex_.clear();
    receiptLines_.clear();
    const int saved = logger_.LineNumber;
    logger_.LineNumber = line.Line;
    logger_.LogLineError(line.PayerName, line.TransactionCode, error.what());
    logger_.LineNumber = saved;
    ++rowsRejected_;
}

void TCRImportDOSUB::flush()
{
    if (pendingLines_ == 0) return;
    KYDao::WriteUpdatesWithoutCommit(KYDao::SuiteStorage(), &failedRow_);
    pending_.clear();
    pendingLines_ = 0;
}

void TCRImportDOSUB::SaveLine()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const TCRImportParseLine& l = *line_;
    current_ = {lineNumber_, l.PayerName, l.TransactionCode};
    int32_t receiptKey = 0;
    if (auto it = receiptKeyIndex_.find(l.IDNumber); it != receiptKeyIndex_.end()) {
        TCustomCrReceipt* receipt = TCRReceipt::FindReceipt(it->second);
        if (!receipt) throw qor::Exception("The receipt of IDNumber " + l.IDNumber + " was not found");
        receiptKey = receipt->CrReceiptId();
    } else {
        // Numbering first: it reads the department row into the collection
        // the receipt is then written with.
        const int32_t number = numbering_.Take(DepartmentKey);
        auto* receipt = static_cast<TCustomCrReceipt*>(storage.CrReceiptsWorking().AddModel());
        pending_[receipt] = current_;
        receiptKey = storage.NextGeneratorValue("cr_receipts_ids", 1);
        receipt->SetCrReceiptId(receiptKey);
        receipt->SetReceiptNum(number);
        receipt->SetCrDeptId(DepartmentKey);
        receipt->SetPaymentDate(CRImportDOSUBDay(l.PaymentDate));
        receipt->SetTransactionDate(CRImportDOSUBDay(l.TransactionDate));
        receipt->SetAmountDue(l.AmountDue);
        receipt->SetCashAmountPaid(l.CashPaid);
        receipt->SetCheckAmountPaid(l.CheckPaid);
        receipt->SetTotalAmountPaid(l.CashPaid + l.CheckPaid);
        // Change is what was paid beyond the amount due, as receipts entered
        // on screen keep it.
        receipt->SetChangeDue(l.CashPaid + l.CheckPaid - l.AmountDue);
        receipt->SetCycleCodeDn(CycleCode);
        receipt->SetCustomerName(l.PayerName);
        receipt->SetAddress1(l.Address1);
        receipt->SetAddress2(l.Address2);
        receipt->SetCity(l.City);
        receipt->SetState(l.State);
        receipt->SetZipcode(l.ZipCode);
        receipt->SetCheckNumbers(l.CheckNumbers);
        receipt->SetCrPaymentTypeId(PaymentTypeKey);
        receipt->SetCrReceiptStatusCodeId(StatusKey);
        // The IDNumber stays with the receipt, so that the file put back is known.
        receipt->SetDocumentnbr(CRImportDOSUBDocumentNumber(l.IDNumber));
        receiptKeys_.emplace_back(l.IDNumber, receiptKey);
        receiptLines_.push_back(current_);
        receiptKeyIndex_.emplace(l.IDNumber, receiptKey);
    }
    TCustomModel* row = storage.CrReceiptDetailsWorking().AddModel();
    row->DataLoaded();
    auto* detail = static_cast<TCustomCrReceiptDetail*>(row);
    pending_[detail] = current_;
    detail->SetCrReceiptId(receiptKey);
    detail->SetCrReceiptDetailId(storage.NextProvisionalCrReceiptDetailsKey());
    detail->SetCrTransactionCodeId(TransactionCodeKey(l.TransactionCode));
    detail->SetDescription(l.Description);
    detail->SetMemo("");
    detail->SetQuantity(qor::Money::fromUnits(1));
    detail->SetAmount(l.DetailAmount);
    if (++pendingLines_ >= LinesPerWrite) flush();
}

std::vector<int32_t> TCRImportDOSUB::SavedReceiptKeys() const
{
    std::vector<int32_t> keys;
    keys.reserve(receiptKeys_.size());
    for (const auto& entry : receiptKeys_) keys.push_back(entry.second);
    return keys;
}

void TCRImportDOSUB::RefreshSavedReceipts()
{
    if (OnRefreshReceipts && !receiptKeys_.empty()) OnRefreshReceipts(SavedReceiptKeys());
}

void TCRImportDOSUB::WriteStatistics(qor::StringList& list) const
{
    // A transfer that did not commit (refused, declined or rolled back)
    // imported nothing; a review counts the lines that passed the checks.
    const bool storedNothing = transferRun_ && !committed_;
    const int imported = storedNothing ? 0 : lineCount_ - rowsRejected_;
    list.clear();
    list.add(std::string("Context: ") + kCrImportDOSUBCategory);
    list.add("Rows Imported: " + std::to_string(imported));
    list.add("Rows Rejected: " + std::to_string(rowsRejected_));
    list.add("Rows Processed: " + std::to_string(lineCount_));
    list.add("Total Rows Processed: " + std::to_string(lineCount_));
    list.add("Total Amount Imported: " + CurrToDisplay(storedNothing ? qor::Money() : amountTotal_));
}

bool TCRImportDOSUB::TPaymentKey::operator<(const TPaymentKey& other) const
{
    if (IDNumber != other.IDNumber) return IDNumber < other.IDNumber;
    if (PaymentDate != other.PaymentDate) return PaymentDate < other.PaymentDate;
    return AmountDue < other.AmountDue;
}

TCRImportDOSUB::TPaymentKey TCRImportDOSUB::paymentKey() const
{
    const TCRImportParseLine& l = *line_;
    return {CRImportDOSUBDocumentNumber(l.IDNumber), CRImportDOSUBDay(l.PaymentDate), l.AmountDue};
}

int TCRImportDOSUB::countRepeatedLines() const
{
    if (payments_.empty()) return 0;
    std::set<double> days;
    for (const TPaymentKey& p : payments_) days.insert(p.PaymentDate);
    // The receipts an import made on those days, read in a transaction of
    // their own: the storage's stays as it was.
    std::set<TPaymentKey> imported;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    transaction->start();
    try {
        std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery(transaction.get());
        for (auto day = days.begin(); day != days.end();) {
            std::string list;
            for (size_t n = 0; day != days.end() && n < kCRImportDOSUBDaysPerQuery; ++day, ++n)
                list += (list.empty() ? "" : ", ") + kydao::dateLiteral(qor::DateTime(*day));
            query->prepare("select DOCUMENTNBR, PAYMENT_DATE, AMOUNT_DUE from CR_RECEIPTS where PAYMENT_DATE in (" +
                           list + ") and DOCUMENTNBR <> ''");
            query->open();
            for (; !query->eof(); query->next())
                imported.insert({query->field(0u).asString(), std::trunc(query->field(1u).asDateTime().days()),
                                 query->field(2u).asMoney()});
            query->close();
        }
    } catch (...) {
        if (transaction->inTransaction()) transaction->rollback();
        throw;
    }
    if (transaction->inTransaction()) transaction->rollback();
    int repeated = 0;
    for (const TPaymentKey& p : payments_) repeated += imported.count(p) ? 1 : 0;
    return repeated;
}

bool TCRImportDOSUB::confirmRepeatedLines()
{
    const int repeated = countRepeatedLines();
    if (repeated == 0) return true;
    const std::string count = std::to_string(repeated), lines = std::to_string(payments_.size());
    if (ShowMsgDialog(DosFormatText(kCrImportDOSUBRepeatedQuestion, {count, lines}), TMsgDlgType::mtConfirmation,
                      {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
        return true;
    logger_.LogLineError({}, {}, DosFormatText(kCrImportDOSUBRepeatedRefused, {count, lines}));
    return false;
}

void TCRImportDOSUB::storeReceiptRows()
{
    // Each receipt's distributions and bank rows from its written lines, as
    // the receipts window saves them and the refresh rebuilds them: deposits
    // see the imported money without a refresh.
    int inBatch = 0;
    for (size_t i = 0; i < receiptKeys_.size(); ++i) {
        current_ = receiptLines_[i];
        TCRReceipt* receipt = TCRReceipt::FindCrReceipt(receiptKeys_[i].second);
        if (!receipt) throw qor::Exception("The receipt of IDNumber " + receiptKeys_[i].first + " was not found");
        TCrReceiptLoadGLPreview rows;
        rows.Source = &receipt->CRReceiptDetails();
        rows.Refresh(false);
        receipt->RecordWarnings();
        // Posting per receipt, the receipt posts as the receipts window's save
        // posts it: the deposit then moves its money out of the clearing
        // account.
        TCRPostOneReceipt::PostWhenSaved(*receipt);
        if (++inBatch >= LinesPerWrite) {
            KYDao::WriteUpdatesWithoutCommit(KYDao::SuiteStorage(), &failedRow_);
            inBatch = 0;
        }
    }
    KYDao::WriteUpdatesWithoutCommit(KYDao::SuiteStorage(), &failedRow_);
}

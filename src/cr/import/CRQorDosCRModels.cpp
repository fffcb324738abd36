#include "CRQorDosCRModels.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "QorText.h"

namespace fs = std::filesystem;

namespace {

bool dosFolderReadable(const std::string& folder)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    return !ec;
}

std::string dosReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw qor::EFileError("Cannot open file \"" + path + "\". No such file or directory");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool dosEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (qor::UpperAsciiChar(a[i]) != qor::UpperAsciiChar(b[i])) return false;
    return true;
}

// A next receipt number written as a number that is no whole number of 32
// bits ("1e9", "12.5", 14 digits) would not survive the conversion; a text
// that is no number at all starts the numbering at 1, as the conversion of
// the departments has it.
void dosCheckNextReceiptNumber(const std::string& text)
{
    const std::string_view t = qor::TrimmedView(text);
    if (t.empty()) return;
    const char* end = t.data() + t.size();
    int32_t whole = 0;
    if (const auto [at, ec] = std::from_chars(t.data(), end, whole); ec == std::errc() && at == end) return;
    double number = 0;
    const char* start = t.front() == '+' ? t.data() + 1 : t.data();
    if (const auto [at, ec] = std::from_chars(start, end, number); at != end || start == end) return;
    throw qor::Exception("Field 'NextRcptNumb' holds '" + text + "', which is no whole receipt number");
}

// Empties a list and makes room for the file's rows at once: a large file
// then never moves the rows read so far.
template <class Row>
void dosResetRows(std::vector<Row>& rows, int expected)
{
    rows.clear();
    rows.reserve(static_cast<size_t>(std::max(expected, 0)));
}

}  // namespace

std::string DosFindFileNoCase(const std::string& folder, std::string_view name)
{
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
    if (ec) return {};
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return {};
        std::string entry = it->path().filename().string();
        if (dosEqualNoCase(entry, name)) return entry;
    }
    return {};
}

std::vector<std::string> TDosAscTable::SplitLine(std::string_view line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < line.size()) {
        size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(qor::Trimmed(line.substr(start)));
            break;
        }
        fields.push_back(qor::Trimmed(line.substr(start, tab - start)));
        start = tab + 1;
    }
    return fields;
}

TDosAscTable::TDosAscTable(std::string label, std::string text) : label_(std::move(label)), text_(std::move(text))
{
    std::string_view line;
    if (readLine(line)) header_ = SplitLine(line);
}

bool TDosAscTable::readLine(std::string_view& line)
{
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();
    line = std::string_view(text_).substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = end + 1;
    ++lineNumber_;
    return true;
}

bool TDosAscTable::Next()
{
    std::string_view line;
    if (!readLine(line)) {
        fields_.clear();
        return false;
    }
    fields_ = SplitLine(line);
    return true;
}

const std::string& TDosAscTable::Field(std::string_view column) const
{
    for (size_t i = 0; i < header_.size(); ++i) {
        if (!dosEqualNoCase(header_[i], column)) continue;
        if (i < fields_.size()) return fields_[i];
        break;
    }
    throw qor::Exception("Field '" + std::string(column) + "' not found in dos table: '" + label_ + "'");
}

TDosCRStorage::TDosCRStorage() = default;

void TDosCRStorage::SetPath(const std::string& path)
{
    std::string p = path;
    if (!p.empty() && p.back() != '/') p += '/';
    path_ = p;
}

void TDosCRStorage::SetOpen(bool open)
{
    if (open == open_) return;
    if (open)
        ReadAllFiles();
    else
        CloseFiles();
}

void TDosCRStorage::CloseFiles()
{
    Departments.clear();
    PassThru.clear();
    open_ = false;
}

void TDosCRStorage::ApplyUpdates()
{
    throw qor::Exception("Not Implemented: TDosCRStorage.ApplyUpdates");
}

void TDosCRStorage::CancelUpdates()
{
    throw qor::Exception("Not Implemented: TDosCRStorage.CancelUpdates");
}

int TDosCRStorage::CountFileRecords(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    int lines = 0;
    char last = '\n';
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        std::streamsize n = in.gcount();
        for (std::streamsize i = 0; i < n; ++i)
            if (buf[i] == '\n') ++lines;
        last = buf[n - 1];
    }
    if (last != '\n') ++lines;
    return lines > 0 ? lines - 1 : 0;
}

std::string TDosCRStorage::PassThruFileName() const
{
    std::string dataDir = path_.empty() ? std::string("./") : path_;
    fs::path parent = fs::path(dataDir.substr(0, dataDir.size() - 1)).parent_path();
    std::string exeDir = DosFindFileNoCase(parent.string(), "exe");
    if (!exeDir.empty()) {
        std::string exeFolder = (parent / exeDir).string() + "/";
        std::string name = DosFindFileNoCase(exeFolder, "crpass");
        if (!name.empty()) return exeFolder + name;
    }
    std::string name = DosFindFileNoCase(dataDir, "crpass");
    return dataDir + (name.empty() ? std::string("crpass") : name);
}

void TDosCRStorage::readPassThru()
{
    std::string text = dosReadWholeFile(PassThruFileName());
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    PassThru.clear();
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string line = qor::Trimmed(lines[i]);
        size_t blank = line.find(' ');
        if (blank == std::string::npos) {
            PassThru.add(line + "=");
            continue;
        }
        std::string value = qor::Trimmed(std::string_view(line).substr(blank + 1));
        if (!value.empty() && value.front() == '"') value.erase(0, 1);
        if (!value.empty() && value.back() == '"') value.pop_back();
        PassThru.add(line.substr(0, blank) + "=" + qor::Trimmed(value));
    }
}

void TDosCRStorage::progress()
{
    if (OnReadProgress) OnReadProgress(*this);
}

void TDosCRStorage::readFile(const char* fileName, const std::function<void(const TDosAscTable&)>& fillRow,
                             const std::function<void()>& clearList)
{
    std::string label = fileName;
    if (label == "DEPTCODE.ASC") label += ".";
    std::string dataDir = path_.empty() ? std::string("./") : path_;
    std::string found = DosFindFileNoCase(dataDir, fileName);
    std::string fullName = dataDir + (found.empty() ? std::string(fileName) : found);
    RecordsInFile = CountFileRecords(fullName);
    RecordsRead = 0;
    progress();
    if (!open_) return;
    clearList();
    if (!dosFolderReadable(dataDir)) return;
    int line = 0;
    try {
        TDosAscTable table(label, dosReadWholeFile(fullName));
        line = 1;
        for (;;) {
            ++RecordsRead;
            progress();
            bool more = table.Next();
            line = table.LineNumber();
            if (!table.Fields().empty()) fillRow(table);
            if (!more) break;
            if (CancelImport) throw qor::EAbort("Operation aborted");
        }
    } catch (const qor::Exception& e) {
        throw ECriticalError("Error on file " + path_ + fileName + ": " + e.message(), fullName, line);
    }
}

TDosCRReceipt* TDosCRStorage::FindByNumberAndPrefix(std::string_view receiptNbr, std::string_view prefix)
{
    std::string key = std::string(receiptNbr) + '\x01' + std::string(prefix);
    auto it = receiptIndex_.find(key);
    return it == receiptIndex_.end() ? nullptr : &Receipts[it->second];
}

void TDosCRStorage::ReadAllFiles()
{
    StageNumber = 0;
    open_ = true;
    readPassThru();
    auto stage = [this](const char* name) {
        ++StageNumber;
        StageName = name;
    };
    auto numbered = [](const TDosAscTable& t, const char* prefix, TDos6& out, const char* suffix = "") {
        for (int i = 0; i < 6; ++i) out[i] = t.Field(prefix + std::to_string(i + 1) + suffix);
    };

    stage("Departments");
    readFile(
        "DEPTCODE.ASC",
        [this](const TDosAscTable& t) {
            dosCheckNextReceiptNumber(t.Field("NextRcptNumb"));
            Departments.push_back(
                {t.Field("DeptCode"), t.Field("DeptName"), t.Field("DeptPrefix"), t.Field("NextRcptNumb")});
        },
        [this] { dosResetRows(Departments, RecordsInFile); });

    stage("Standard Names");
    readFile(
        "NAMES.ASC",
        [this](const TDosAscTable& t) {
            Names.push_back({t.Field("NameCode"), t.Field("Name-Line1"), t.Field("Name-Line2"), t.Field("Street Name"),
                             t.Field("Direction"), t.Field("Address"), t.Field("City"), t.Field("State"),
                             t.Field("ZipCode"), t.Field("Phone")});
            BbBankNameCodeToStandardName.AddValue(Names.back().NameCode, Names.back().NameLine1);
        },
        [this] {
            dosResetRows(Names, RecordsInFile);
            BbBankNameCodeToStandardName.Clear();
            BbBankNameCodeToStandardName.Reserve(RecordsInFile);
        });

    stage("Banks");
    readFile(
        "BANKS.ASC",
        [this](const TDosAscTable& t) {
            const std::string& bank = t.Field("BankCode");
            const std::string& name = t.Field("NameCode");
            if (qor::TrimmedView(bank + name).empty()) return;
            Banks.push_back({bank, name, t.Field("Account#"), BbBankNameCodeToStandardName.ValueOfOrBlank(name)});
        },
        [this] { dosResetRows(Banks, RecordsInFile); });

    stage("Summary Codes");
    readFile(
        "SUMMARY.ASC",
        [this](const TDosAscTable& t) {
            SummaryCodes.push_back({t.Field("SummaryCode"), t.Field("Description"), t.Field("Debit#"),
                                    t.Field("Credit#"), t.Field("BankCode")});
        },
        [this] { dosResetRows(SummaryCodes, RecordsInFile); });

    stage("Transaction Codes");
    readFile(
        "TRANCODE.ASC",
        [this, &numbered](const TDosAscTable& t) {
            TDosCRTranCode row;
            row.DeptCode = t.Field("DeptCode");
            row.TranCode = t.Field("TranCode");
            row.TranDescrip = t.Field("TranDescrip");
            row.TotalAmtPct = t.Field("TotalAmt/Pct");
            row.CalcType = t.Field("CalcType");
            numbered(t, "Debit#", row.Debit);
            numbered(t, "Description", row.Description);
            numbered(t, "BankCode#", row.BankCode);
            numbered(t, "DeptSumCode", row.DeptSumCode);
            numbered(t, "Credit#", row.Credit);
            numbered(t, "Amt/Pct#", row.AmtPct);
            numbered(t, "LdgrSumCode", row.LdgrSumCode);
            TranCodes.push_back(std::move(row));
        },
        [this] { dosResetRows(TranCodes, RecordsInFile); });

    stage("Quick Codes");
    readFile(
        "QUIKCODE.ASC",
        [this](const TDosAscTable& t) {
            QuickCodes.push_back(
                {t.Field("DeptCode"), t.Field("QuickCode"), t.Field("CodeDescrip"), t.Field("TranCode")});
        },
        [this] { dosResetRows(QuickCodes, RecordsInFile); });

    if (!ReadReceiptFiles) return;

    stage("Receipts");
    readFile(
        "RECEIPTS.ASC",
        [this](const TDosAscTable& t) {
            TDosCRReceipt r;
            r.Prefix = t.Field("Prefix");
            r.ReceiptNbr = t.Field("Receipt#");
            r.AccntDate = t.Field("AccntDate");
            r.TransDate = t.Field("TransDate");
            r.SystemDate = t.Field("SystemDate");
            r.STime = t.Field("Time");
            r.Cash = t.Field("Cash");
            r.CashDrawerNbr = t.Field("CashDrawer#");
            r.NameCode = t.Field("NameCode");
            for (int i = 0; i < 4; ++i) r.Name[i] = t.Field("Name#" + std::to_string(i + 1));
            r.DeptCode = t.Field("DeptCode");
            r.QuickCode = t.Field("QuickCode");
            for (int i = 0; i < 7; ++i) r.Check[i] = t.Field("Check#" + std::to_string(i + 1));
            r.InvoiceNbr = t.Field("Invoice#");
            r.Comments = t.Field("Comments");
            r.Tran2GL = t.Field("Tran2GL");
            r.AmountDue = t.Field("AmountDue$");
            r.AmountPaid = t.Field("AmountPaid$");
            r.Change = t.Field("Change$");
            for (int i = 0; i < 7; ++i) r.Amount[i] = t.Field("Amount#" + std::to_string(i + 1) + "$");
            r.CashAmt = t.Field("Cash$");
            r.Charge = t.Field("Charge$");
            r.Initials = t.Field("Initials");
            receiptIndex_.emplace(r.ReceiptNbr + '\x01' + r.Prefix, Receipts.size());
            Receipts.push_back(std::move(r));
        },
        [this] {
            dosResetRows(Receipts, RecordsInFile);
            receiptIndex_.clear();
        });

    stage("Receipt Detail");
    readFile(
        "TRANSACT.ASC",
        [this](const TDosAscTable& t) {
            TDosCRReceiptTran d{t.Field("Receipt#"), t.Field("TranCode"), t.Field("TranDescrip"),
                                t.Field("Quantity"), t.Field("Prefix"),   t.Field("Total$Amount")};
            ReceiptTrans.push_back(d);
            TDosCRReceipt* receipt = FindByNumberAndPrefix(d.ReceiptNbr, d.Prefix);
            if (!receipt || !receipt->BankCode.empty()) return;
            for (int i = 1; i <= 6; ++i) {
                const std::string& bank = t.Field("BankCode" + std::to_string(i));
                if (!bank.empty()) {
                    receipt->BankCode = bank;
                    break;
                }
            }
        },
        [this] { dosResetRows(ReceiptTrans, RecordsInFile); });
}

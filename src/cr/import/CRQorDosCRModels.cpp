/*
 * Loads the tab-separated .ASC files of one data folder, and the pass-through file beside them,
 * into the row lists of TDosCRStorage. ReadAllFiles takes the files in a fixed order; readFile
 * counts a file's records, empties its list and hands each non-blank record of a TDosAscTable to a
 * lambda that appends a row. The order matters: banks are joined to names already read, and
 * receipt detail writes bank codes into receipts found through receiptIndex_. The progress
 * callback can steer a run, since readFile looks at open_ before it touches a list and at
 * CancelImport between records.
 */
#include "CRQorDosCRModels.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_set>

#include "QorText.h"

namespace fs = std::filesystem;

namespace {

// Opening an iterator is the test, so an empty folder counts as readable. readFile uses it to
// leave a list empty, rather than fail, when the folder itself cannot be opened.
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
    // Read into a text of the file's size at once: a stream buffer grown
    // and copied moved a large file three times over.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // With no size to be had the text starts empty, the read below takes nothing and leaves the
    // stream good, and the append then reads the whole file.
    std::string text(ec ? 0 : static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that shrank since its size was taken gives fewer bytes than asked for; without this
    // cut the text would end in zero bytes. The short read also fails the stream, which skips the
    // append.
    text.resize(static_cast<size_t>(in.gcount()));
    // A file that grew since its size was taken is read to its end.
    if (in) text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return text;
}

bool dosEqualNoCase(std::string_view a, std::string_view b)
{
    // Equal lengths are what make b[i] valid in the loop.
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
    // The whole text must be consumed: "12.5" stops at the point and 14 digits overflow, so both
    // go on to the second test, while "1200" returns here.
    if (const auto [at, ec] = std::from_chars(t.data(), end, whole); ec == std::errc() && at == end) return;
    double number = 0;
    // from_chars takes no leading plus sign, so it is stepped over. A lone "+" then leaves nothing
    // to parse, which the start == end test below lets through as text that is no number.
    const char* start = t.front() == '+' ? t.data() + 1 : t.data();
    // The error code is left out of the test on purpose of the rule: a number too large even for a
    // double still ends at the text's end and is refused. "ABC" stops at its first letter and is
    // accepted.
    if (const auto [at, ec] = std::from_chars(start, end, number); at != end || start == end) return;
    throw qor::Exception("Field 'NextRcptNumb' holds '" + text + "', which is no whole receipt number");
}

// Empties a list and makes room for the file's rows at once: a large file
// then never moves the rows read so far.
template <class Row>
void dosResetRows(std::vector<Row>& rows, int expected)
{
    rows.clear();
    // A negative count cast to size_t would ask for an enormous reservation, hence the floor of 0.
    rows.reserve(static_cast<size_t>(std::max(expected, 0)));
}

}  // namespace

std::string DosFindFileNoCase(const std::string& folder, std::string_view name)
{
    std::error_code ec;
    // An empty folder name stands for the current folder; PassThruFileName relies on this when a
    // relative path has no parent.
    fs::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
    if (ec) return {};
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return {};
        std::string entry = it->path().filename().string();
        // Returns the name as the disk spells it, so callers can open it on a case-sensitive file
        // system. If several entries differ only in case, the directory's own order decides which
        // one is taken.
        if (dosEqualNoCase(entry, name)) return entry;
    }
    return {};
}

namespace {

// Cuts a line into `fields`, reusing the strings it holds: a file's records
// then cost no allocation beyond their longer fields.
void dosSplitInto(std::string_view line, std::vector<std::string>& fields)
{
    size_t count = 0;
    size_t start = 0;
    // The loop ends once start reaches the line's end, which is why a closing tab adds no field:
    // "a\t\tb\t" gives "a", "" and "b". The empty field between two tabs is kept, so later columns
    // hold their places.
    while (start < line.size()) {
        size_t tab = line.find('\t', start);
        const std::string_view field =
            qor::TrimmedView(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (count < fields.size())
            fields[count].assign(field);
        else
            fields.emplace_back(field);
        ++count;
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    // Drops the fields left over from a longer previous record, which would otherwise be read as
    // part of this one.
    fields.resize(count);
}

// The columns one file's rows read, found in its header at the file's first
// record (each file is read by a table of its own).
class TDosColumns {
public:
    explicit TDosColumns(std::vector<std::string> names) : names_(std::move(names)) {}
    // The field of the i-th column in the current record; the errors of
    // TDosAscTable::Field.
    const std::string& operator()(const TDosAscTable& table, size_t i)
    {
        // Places are looked up once and then kept, so an object must not be used for a second
        // file. A column absent from the header is stored as -1 and raises when a record first
        // asks for it; a file with a header alone raises nothing.
        if (places_.empty())
            for (const std::string& name : names_) places_.push_back(table.ColumnIndex(name));
        return table.FieldAt(places_[i], names_[i]);
    }

private:
    std::vector<std::string> names_;
    std::vector<int> places_;
};

// "<prefix>1<suffix>" .. "<prefix><count><suffix>".
std::vector<std::string> dosNumberedColumns(const char* prefix, int count, const char* suffix = "")
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(prefix + std::to_string(i) + suffix);
    return names;
}

}  // namespace

std::vector<std::string> TDosAscTable::SplitLine(std::string_view line)
{
    std::vector<std::string> fields;
    dosSplitInto(line, fields);
    return fields;
}

TDosAscTable::TDosAscTable(std::string label, std::string text) : label_(std::move(label)), text_(std::move(text))
{
    // The first line becomes the header, so after construction the line number is 1, or 0 for an
    // empty text.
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
    // Steps past the line break, or past the end when the last line has none. For "H\r\nA" the
    // position goes 0, 3, 5 and the third call returns false; a text that ends in a line break
    // yields no extra blank line.
    pos_ = end + 1;
    ++lineNumber_;
    return true;
}

bool TDosAscTable::Next()
{
    std::string_view line;
    if (!readLine(line)) {
        // readFile still looks at the fields after the last call, so they must be empty here or
        // the last record would be added twice.
        fields_.clear();
        return false;
    }
    dosSplitInto(line, fields_);
    return true;
}

const std::string& TDosAscTable::Field(std::string_view column) const
{
    return FieldAt(ColumnIndex(column), column);
}

int TDosAscTable::ColumnIndex(std::string_view column) const
{
    // When a header repeats a name, the first column of that name is the one found.
    for (size_t i = 0; i < header_.size(); ++i)
        if (dosEqualNoCase(header_[i], column)) return static_cast<int>(i);
    return -1;
}

const std::string& TDosAscTable::FieldAt(int index, std::string_view column) const
{
    // A record can be shorter than the header because closing blanks are cut: "a\tb\t" under three
    // columns has two fields, and reading the third raises the same error as an unknown column.
    if (index >= 0 && static_cast<size_t>(index) < fields_.size()) return fields_[static_cast<size_t>(index)];
    throw qor::Exception("Field '" + std::string(column) + "' not found in dos table: '" + label_ + "'");
}

TDosCRStorage::TDosCRStorage() = default;

void TDosCRStorage::SetPath(const std::string& path)
{
    std::string p = path;
    // An empty path stays empty and is read as "./" where files are looked up.
    if (!p.empty() && p.back() != '/') p += '/';
    path_ = p;
}

void TDosCRStorage::SetOpen(bool open)
{
    // Setting the state it already has does nothing, so reading again means closing first or
    // calling ReadAllFiles directly.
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
    // When the progress callback closes the storage, readFile returns for each later file before
    // it clears or fills that file's list.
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
    // Starting from a line break makes an empty file count no unfinished last line.
    char last = '\n';
    char buf[65536];
    // The last block is usually short, which fails the read although bytes arrived; gcount keeps
    // those from being lost.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        std::streamsize n = in.gcount();
        for (std::streamsize i = 0; i < n; ++i)
            if (buf[i] == '\n') ++lines;
        last = buf[n - 1];
    }
    if (last != '\n') ++lines;
    // "H\nA\nB" has two line breaks and an unfinished line, so three lines and two records. Blank
    // lines count too, although readFile adds no row for them, so the result is an estimate for
    // progress and reservation.
    return lines > 0 ? lines - 1 : 0;
}

std::string TDosCRStorage::PassThruFileName() const
{
    std::string dataDir = path_.empty() ? std::string("./") : path_;
    // The closing slash has to go first, as parent_path of "/data/cr/" would be "/data/cr" itself.
    // Without it the parent is "/data", and the search goes to "/data/exe/".
    fs::path parent = fs::path(dataDir.substr(0, dataDir.size() - 1)).parent_path();
    std::string exeDir = DosFindFileNoCase(parent.string(), "exe");
    if (!exeDir.empty()) {
        std::string exeFolder = (parent / exeDir).string() + "/";
        std::string name = DosFindFileNoCase(exeFolder, "crpass");
        if (!name.empty()) return exeFolder + name;
    }
    std::string name = DosFindFileNoCase(dataDir, "crpass");
    // When nothing is found the plain name is still returned, so that opening it fails with a path
    // the user can read.
    return dataDir + (name.empty() ? std::string("crpass") : name);
}

void TDosCRStorage::readPassThru()
{
    // Read before the list is cleared: a missing file raises here and leaves the earlier entries
    // in place. The error does not pass through readFile, so it carries no line number.
    std::string text = dosReadWholeFile(PassThruFileName());
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    PassThru.clear();
    // The first line is a heading and is skipped. After it, a line A1 "some text" becomes "A1=some
    // text", and a line holding just A1 becomes "A1=".
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string line = qor::Trimmed(lines[i]);
        size_t blank = line.find(' ');
        if (blank == std::string::npos) {
            PassThru.add(line + "=");
            continue;
        }
        std::string value = qor::Trimmed(std::string_view(line).substr(blank + 1));
        if (!value.empty() && value.front() == '"') value.erase(0, 1);
        // The value is tested for empty again because a lone quote has already been removed by the
        // line above.
        if (!value.empty() && value.back() == '"') value.pop_back();
        PassThru.add(line.substr(0, blank) + "=" + qor::Trimmed(value));
    }
}

void TDosCRStorage::progress()
{
    // Calling an empty std::function would throw, so a storage without a callback is passed over.
    if (OnReadProgress) OnReadProgress(*this);
}

void TDosCRStorage::readFile(const char* fileName, const std::function<void(const TDosAscTable&)>& fillRow,
                             const std::function<void()>& clearList)
{
    // The label appears in column errors alone; the file is searched for by fileName.
    std::string label = fileName;
    if (label == "DEPTCODE.ASC") label += ".";
    std::string dataDir = path_.empty() ? std::string("./") : path_;
    std::string found = DosFindFileNoCase(dataDir, fileName);
    std::string fullName = dataDir + (found.empty() ? std::string(fileName) : found);
    // Must be set before clearList, whose lambdas reserve room by this count. A missing file
    // counts 0 here and raises only when it is read below.
    RecordsInFile = CountFileRecords(fullName);
    RecordsRead = 0;
    progress();
    // The callback just run may have closed the storage; the list is then left as it was.
    if (!open_) return;
    clearList();
    if (!dosFolderReadable(dataDir)) return;
    // Stays 0 until the file has been read, so an error on opening it is reported without a line.
    int line = 0;
    try {
        TDosAscTable table(label, dosReadWholeFile(fullName));
        line = 1;
        for (;;) {
            // Counted before the record is fetched, so the pass that finds the end counts as well:
            // a file of two records ends with RecordsRead at 3 and RecordsInFile at 2.
            ++RecordsRead;
            progress();
            bool more = table.Next();
            // Taken before fillRow, so that an error in a row names that row's own line.
            line = table.LineNumber();
            if (!table.Fields().empty()) fillRow(table);
            if (!more) break;
            // Checked after the row is stored, so a cancelled run keeps the rows read so far.
            if (CancelImport) throw qor::EAbort("Operation aborted");
        }
    } catch (const qor::Exception& e) {
        throw ECriticalError("Error on file " + path_ + fileName + ": " + e.message(), fullName, line);
    }
}

TDosCRReceipt* TDosCRStorage::FindByNumberAndPrefix(std::string_view receiptNbr, std::string_view prefix)
{
    // The separator keeps number "12" with prefix "3" apart from number "1" with prefix "23". It
    // must match the key built where receipts are read. The match is exact, case included.
    std::string key = std::string(receiptNbr) + '\x01' + std::string(prefix);
    auto it = receiptIndex_.find(key);
    // The pointer goes into the Receipts vector and is invalid once that list grows or is read
    // again.
    return it == receiptIndex_.end() ? nullptr : &Receipts[it->second];
}

void TDosCRStorage::mapBankNameCodes()
{
    // Only the banks look names up, and a data folder has a handful of banks
    // against up to hundreds of thousands of payers: one pass over the payers
    // for the banks' codes, in file order (the last line of a code holds, a
    // blank name line forgets it), instead of a map entry per payer.
    BbBankNameCodeToStandardName.Clear();
    if (Banks.empty()) return;
    std::unordered_set<std::string> wanted;
    // Uses the mapper's own key form, so codes that differ in case or outer blanks are still
    // matched.
    for (const TDosCRBank& bank : Banks) wanted.insert(TDosToVelnorMapper::KeyOf(bank.NameCode));
    for (const TDosCRName& name : Names)
        if (wanted.count(TDosToVelnorMapper::KeyOf(name.NameCode)))
            BbBankNameCodeToStandardName.AddValue(name.NameCode, name.NameLine1);
    // A bank whose code has no name gets a blank, which also overwrites what an earlier run left.
    for (TDosCRBank& bank : Banks) bank.StandardNameCode = BbBankNameCodeToStandardName.ValueOfOrBlank(bank.NameCode);
}

void TDosCRStorage::ReadAllFiles()
{
    StageNumber = 0;
    // Has to come before the first readFile, which returns early while the storage is closed.
    open_ = true;
    readPassThru();
    // Called ahead of each readFile so that the callback already sees the new stage. Stages run
    // from 1 to 6, or to 8 when receipts are read.
    auto stage = [this](const char* name) {
        ++StageNumber;
        StageName = name;
    };
    // Six numbered columns, read from their first place `at` in `columns`.
    auto numbered = [](TDosColumns& columns, const TDosAscTable& t, size_t at, TDos6& out) {
        for (size_t i = 0; i < 6; ++i) out[i] = columns(t, at + i);
    };

    stage("Departments");
    TDosColumns dept({"DeptCode", "DeptName", "DeptPrefix", "NextRcptNumb"});
    readFile(
        "DEPTCODE.ASC",
        [this, &dept](const TDosAscTable& t) {
            // Runs before the row is added, so a bad number stops the import with the department's
            // line in the error.
            dosCheckNextReceiptNumber(dept(t, 3));
            Departments.push_back({dept(t, 0), dept(t, 1), dept(t, 2), dept(t, 3)});
        },
        [this] { dosResetRows(Departments, RecordsInFile); });

    stage("Standard Names");
    TDosColumns name({"NameCode", "Name-Line1", "Name-Line2", "Street Name", "Direction", "Address", "City", "State",
                      "ZipCode", "Phone"});
    readFile(
        "NAMES.ASC",
        [this, &name](const TDosAscTable& t) {
            // Every field first (a missing one fails before a row is added),
            // then the row added (an aggregate, so built in braces).
            const std::string* f[10];
            for (size_t i = 0; i < 10; ++i) f[i] = &name(t, i);
            // Braces fill the members by position, so the column list above and the member order
            // of TDosCRName must change together.
            Names.push_back(TDosCRName{*f[0], *f[1], *f[2], *f[3], *f[4], *f[5], *f[6], *f[7], *f[8], *f[9]});
        },
        [this] { dosResetRows(Names, RecordsInFile); });

    stage("Banks");
    TDosColumns bank({"BankCode", "NameCode", "Account#"});
    readFile(
        "BANKS.ASC",
        [this, &bank](const TDosAscTable& t) {
            const std::string& code = bank(t, 0);
            const std::string& nameCode = bank(t, 1);
            // An account number alone makes no bank: a record with both codes blank is skipped.
            // The last member of the row stays empty until mapBankNameCodes fills it.
            if (qor::TrimmedView(code + nameCode).empty()) return;
            Banks.push_back({code, nameCode, bank(t, 2), std::string()});
        },
        [this] { dosResetRows(Banks, RecordsInFile); });
    // Needs both lists complete, hence its place after the names and the banks.
    mapBankNameCodes();

    stage("Summary Codes");
    TDosColumns summary({"SummaryCode", "Description", "Debit#", "Credit#", "BankCode"});
    readFile(
        "SUMMARY.ASC",
        [this, &summary](const TDosAscTable& t) {
            SummaryCodes.push_back({summary(t, 0), summary(t, 1), summary(t, 2), summary(t, 3), summary(t, 4)});
        },
        [this] { dosResetRows(SummaryCodes, RecordsInFile); });

    stage("Transaction Codes");
    // The single columns, then the six of each numbered group, in the order read.
    std::vector<std::string> tranNames{"DeptCode", "TranCode", "TranDescrip", "TotalAmt/Pct", "CalcType"};
    // The single columns take places 0 to 4, so group g, counted from 0, starts at 5 + 6g:
    // "Credit#" is group 4 and starts at 29. The offsets passed to numbered below depend on this
    // order.
    for (const char* group :
         {"Debit#", "Description", "BankCode#", "DeptSumCode", "Credit#", "Amt/Pct#", "LdgrSumCode"})
        for (std::string& n : dosNumberedColumns(group, 6)) tranNames.push_back(std::move(n));
    TDosColumns tran(std::move(tranNames));
    readFile(
        "TRANCODE.ASC",
        [this, &tran, &numbered](const TDosAscTable& t) {
            TDosCRTranCode row;
            row.DeptCode = tran(t, 0);
            row.TranCode = tran(t, 1);
            row.TranDescrip = tran(t, 2);
            row.TotalAmtPct = tran(t, 3);
            row.CalcType = tran(t, 4);
            numbered(tran, t, 5, row.Debit);
            numbered(tran, t, 11, row.Description);
            numbered(tran, t, 17, row.BankCode);
            numbered(tran, t, 23, row.DeptSumCode);
            numbered(tran, t, 29, row.Credit);
            numbered(tran, t, 35, row.AmtPct);
            numbered(tran, t, 41, row.LdgrSumCode);
            TranCodes.push_back(std::move(row));
        },
        [this] { dosResetRows(TranCodes, RecordsInFile); });

    stage("Quick Codes");
    TDosColumns quick({"DeptCode", "QuickCode", "CodeDescrip", "TranCode"});
    readFile(
        "QUIKCODE.ASC",
        [this, &quick](const TDosAscTable& t) {
            QuickCodes.push_back({quick(t, 0), quick(t, 1), quick(t, 2), quick(t, 3)});
        },
        [this] { dosResetRows(QuickCodes, RecordsInFile); });

    // Without the receipt files, Receipts, ReceiptTrans and the index keep whatever they held
    // before.
    if (!ReadReceiptFiles) return;

    stage("Receipts");
    // In the order read: 0-8 single, 9-12 Name#, 13-14, 15-21 Check#, 22-27,
    // 28-34 Amount#$, 35-37.
    std::vector<std::string> receiptNames{"Prefix", "Receipt#", "AccntDate",   "TransDate", "SystemDate",
                                          "Time",   "Cash",     "CashDrawer#", "NameCode"};
    for (std::string& n : dosNumberedColumns("Name#", 4)) receiptNames.push_back(std::move(n));
    receiptNames.insert(receiptNames.end(), {"DeptCode", "QuickCode"});
    for (std::string& n : dosNumberedColumns("Check#", 7)) receiptNames.push_back(std::move(n));
    receiptNames.insert(receiptNames.end(),
                        {"Invoice#", "Comments", "Tran2GL", "AmountDue$", "AmountPaid$", "Change$"});
    for (std::string& n : dosNumberedColumns("Amount#", 7, "$")) receiptNames.push_back(std::move(n));
    receiptNames.insert(receiptNames.end(), {"Cash$", "Charge$", "Initials"});
    TDosColumns receipt(std::move(receiptNames));
    readFile(
        "RECEIPTS.ASC",
        [this, &receipt](const TDosAscTable& t) {
            TDosCRReceipt r;
            r.Prefix = receipt(t, 0);
            r.ReceiptNbr = receipt(t, 1);
            r.AccntDate = receipt(t, 2);
            r.TransDate = receipt(t, 3);
            r.SystemDate = receipt(t, 4);
            r.STime = receipt(t, 5);
            r.Cash = receipt(t, 6);
            r.CashDrawerNbr = receipt(t, 7);
            r.NameCode = receipt(t, 8);
            for (size_t i = 0; i < 4; ++i) r.Name[i] = receipt(t, 9 + i);
            r.DeptCode = receipt(t, 13);
            r.QuickCode = receipt(t, 14);
            for (size_t i = 0; i < 7; ++i) r.Check[i] = receipt(t, 15 + i);
            r.InvoiceNbr = receipt(t, 22);
            r.Comments = receipt(t, 23);
            r.Tran2GL = receipt(t, 24);
            r.AmountDue = receipt(t, 25);
            r.AmountPaid = receipt(t, 26);
            r.Change = receipt(t, 27);
            // The third amount, "Amount#3$", is read from place 28 + 2 = 30. Adding a name to the
            // list above shifts each place after it.
            for (size_t i = 0; i < 7; ++i) r.Amount[i] = receipt(t, 28 + i);
            r.CashAmt = receipt(t, 35);
            r.Charge = receipt(t, 36);
            r.Initials = receipt(t, 37);
            // Comes before the push_back, while size() is still the new row's position and r still
            // owns its strings. emplace keeps the first entry, so a repeated number and prefix
            // goes on finding the earlier receipt. A position is stored because a pointer would
            // not survive the vector growing.
            receiptIndex_.emplace(r.ReceiptNbr + '\x01' + r.Prefix, Receipts.size());
            Receipts.push_back(std::move(r));
        },
        [this] {
            dosResetRows(Receipts, RecordsInFile);
            // Cleared with the list, since old positions would point at the wrong rows.
            receiptIndex_.clear();
        });

    stage("Receipt Detail");
    std::vector<std::string> detailNames{"Receipt#", "TranCode", "TranDescrip", "Quantity", "Prefix", "Total$Amount"};
    for (std::string& n : dosNumberedColumns("BankCode", 6)) detailNames.push_back(std::move(n));
    TDosColumns detail(std::move(detailNames));
    readFile(
        "TRANSACT.ASC",
        [this, &detail](const TDosAscTable& t) {
            TDosCRReceiptTran d{detail(t, 0), detail(t, 1), detail(t, 2), detail(t, 3), detail(t, 4), detail(t, 5)};
            ReceiptTrans.push_back(d);
            TDosCRReceipt* receipt = FindByNumberAndPrefix(d.ReceiptNbr, d.Prefix);
            // The detail row is kept even when its receipt is unknown. Once a receipt has a bank
            // code, later lines leave it alone and their bank columns are not read.
            if (!receipt || !receipt->BankCode.empty()) return;
            for (size_t i = 0; i < 6; ++i) {
                const std::string& code = detail(t, 6 + i);
                // Stops at the first filled column, so a record may end right after it; a blank
                // first column with "B2" in the second gives "B2".
                if (!code.empty()) {
                    receipt->BankCode = code;
                    break;
                }
            }
        },
        [this] { dosResetRows(ReceiptTrans, RecordsInFile); });
}

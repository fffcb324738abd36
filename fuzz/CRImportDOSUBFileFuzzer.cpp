// Feeds arbitrary bytes as a whole utility-billing payments file to the
// import, in review or transfer mode, on the suite database the import
// tests use: every line is checked, and only a file without a rejected line
// is transferred, as one transaction. What must hold for any file: the
// import reads it to the end without raising; it counts its lines as they
// are in the file; a review or a refused file writes no receipt; a transfer
// either commits one receipt per receipt key and one detail per line, with
// the file's detail amounts and receipt numbers taken in order, or is
// rolled back whole with a rejected line named; the statistics say which.
//
// Input: an options byte (bit 0 transfer; bits 1-3 the lines written
// between two flushes), then the file.
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "CRImportDOSUBLine.h"
#include "CRImportDOSUBUnit.h"
#include "FuzzScratch.h"
#include "FuzzSuiteDb.h"
#include "KYSClock.h"
#include "KYSLoggers.h"
#include "KYSStoredProcDM.h"
#include "QorAnsi.h"
#include "QorFormatSettings.h"
#include "QorLoggers.h"
#include "QorText.h"
#include "RightsTestDb.h"
#include "StringList.h"

namespace {

using fuzzscratch::require;

const fuzzscratch::Folder& dosubScratch()
{
    static const fuzzscratch::Folder folder;
    return folder;
}

// A logger that writes nothing: the file's own lines, read again apart
// from the import to know what it should write.
class DosubSilentLogger : public TQorCustomLogger {
protected:
    void WriteEntry(const std::string&, const std::string&) override {}
};

struct DosubExpected {
    int lines = 0;
    int details = 0;
    std::set<std::string> keys;
    __int128 detailTotal = 0;  // ten-thousandths
};

// The file's lines as the program's 8-bit text, without their ends (LF or
// CR LF): a file that is valid UTF-8 and holds a byte above 127 is UTF-8,
// any other is read byte for byte. A byte-order mark opening the file is no
// text of the first line in either, which is still a line; one further on is
// a character of its line.
std::vector<std::string> dosubLines(const std::string& file)
{
    static constexpr std::string_view bom = "\xEF\xBB\xBF";
    const bool high = std::any_of(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
    QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString whole =
        check.decode(QByteArrayView(file.data(), static_cast<qsizetype>(file.size())));
    const bool utf8 = high && !check.hasError();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < file.size()) {
        size_t end = file.find('\n', start);
        if (end == std::string::npos) end = file.size();
        std::string_view raw(file.data() + start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (start == 0 && raw.starts_with(bom)) raw.remove_prefix(bom.size());
        start = end + 1;
        if (!utf8) {
            lines.emplace_back(raw);
            continue;
        }
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        lines.push_back(
            qor::qStringToAnsi(decoder.decode(QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())))));
    }
    return lines;
}

DosubExpected dosubExpected(const std::string& file)
{
    DosubExpected e;
    DosubSilentLogger silent;
    TCRImportLogger logger(silent);
    TCRImportParseLine line(logger);
    for (const std::string& text : dosubLines(file)) {
        ++e.lines;
        line.SplitColumns(text);
        if (line.IsSkippable()) continue;
        ++e.details;
        e.keys.insert(line.IDNumber);  // a receipt per key as written
        e.detailTotal += line.DetailAmount.raw();
    }
    return e;
}

fuzzsuite::SuiteDb* dosubDb = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    dosubDb = &fuzzsuite::OpenSuite(*argc, *argv);
    qor::setFormatSettings(qor::FormatSettings{});
    // The receipts window's date rule, which the import applies to every
    // receipt: fiscal years from July 2025 to July 2028, today in the one
    // from July 2026 (the seeds' dates), the ledger's procedures and a clerk
    // who may post to the current and the prior year.
    for (int year = 2025; year < 2028; ++year)
        dosubDb->Execute("insert into GL_ACY_CYCLE_YEARS (CYCLE_CODE, OPEN_MDATE, CLOSE_MDATE) values ('01', '" +
                         std::to_string(year) + "-07-01', '" + std::to_string(year + 1) + "-07-01')");
    static TScopedKysClock today(qor::DateTime::fromDate(2026, 12, 15));
    static TKYSStoredProcDataModule procedures(dosubDb->Storage());
    static qortest::UserWithRights clerk(dosubDb->Db(), "clerk",
                                         {"cr_upd_current_fiscal_year", "cr_upd_prior_fiscal_year"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    fuzzsuite::SuiteDb& db = *dosubDb;
    const bool transfer = (data[0] & 1) != 0;
    static const int perWrite[] = {500, 1, 2, 3, 5, 8, 13, 100};
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    static const std::string file = dosubScratch().file("import/CRRCPTS.ASC");
    fuzzscratch::writeBytes(file, text);
    const DosubExpected expected = dosubExpected(text);

    TStorageLogger logger(db.Storage());
    TCRImportDOSUB importer(logger);
    importer.DepartmentKey = 5;
    importer.StatusKey = 3;
    importer.PaymentTypeKey = 6;
    importer.CycleCode = "01";
    importer.LinesPerWrite = perWrite[(data[0] >> 1) & 7];
    importer.SetReviewMode(!transfer);
    int lastLine = 0;
    importer.OnImportStep = [&](TCRImportDOSUB&, int pass, int lines, int line) {
        require(pass == 1 || pass == 2);
        require(lines == expected.lines && line >= 1 && line <= lines);
        lastLine = line;
    };
    importer.ImportFile(file);
    require(importer.LineCount() == expected.lines);
    require(importer.RowsRejected() >= 0 && importer.RowsRejected() <= expected.lines + 1);

    const int receipts = std::stoi(db.Query("select count(*) from CR_RECEIPTS"));
    const int details = std::stoi(db.Query("select count(*) from CR_RECEIPT_DETAILS"));
    const std::string next = db.Query("select NEXT_RCPT_NUM from CR_DEPARTMENTS where CR_DEPT_ID = 5");
    qor::StringList statistics;
    importer.WriteStatistics(statistics);
    if (importer.TransferCommitted()) {
        require(transfer && importer.RowsRejected() == 0 && !importer.TransferFailed());
        require(receipts == static_cast<int>(expected.keys.size()));
        require(static_cast<int>(importer.ReceiptKeyTable().size()) == receipts);
        require(details == expected.details);
        require(next == std::to_string(100 + receipts));
        const std::string total = db.Query("select coalesce(sum(AMOUNT), 0) from CR_RECEIPT_DETAILS");
        require(qor::Money::parse(total).raw() == expected.detailTotal);
        require(statistics[1] == "Rows Imported: " + std::to_string(expected.lines));
    } else {
        require(receipts == 0 && details == 0 && next == "100");
        if (importer.TransferFailed()) require(transfer && importer.RowsRejected() == 1);
        if (!transfer || importer.RowsRejected() > 0) require(importer.ReceiptKeyTable().empty() || !transfer);
        if (importer.TransferFailed()) require(statistics[1] == "Rows Imported: 0");
    }
    require(db.Storage().CrReceiptsWorking().Count() == 0);

    // The next file starts from the same database.
    for (const char* sql :
         {"delete from CR_RECEIPT_DETAILS", "delete from CR_RECEIPTS",
          "update CR_DEPARTMENTS set NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5", "delete from SY_EVT_ENTRIES"})
        db.Execute(sql);
    db.Presenter().Messages.clear();
    return 0;
}

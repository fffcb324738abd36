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
#include <vector>

#include "CRImportDOSUBLine.h"
#include "CRImportDOSUBUnit.h"
#include "FuzzScratch.h"
#include "FuzzSuiteDb.h"
#include "KYSLoggers.h"
#include "QorAnsi.h"
#include "QorFormatSettings.h"
#include "QorLoggers.h"
#include "QorText.h"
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

// The file as the program's 8-bit text: a file that is valid UTF-8 and holds
// a byte above 127 is UTF-8 (its byte-order mark no text), any other is
// read byte for byte.
std::string dosubText(const std::string& file)
{
    const bool high = std::any_of(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = utf8.decode(QByteArrayView(file.data(), static_cast<qsizetype>(file.size())));
    if (!high || utf8.hasError()) return file;
    return qor::qStringToAnsi(decoded.startsWith(QChar(0xFEFF)) ? decoded.mid(1) : decoded);
}

DosubExpected dosubExpected(const std::string& file)
{
    DosubExpected e;
    DosubSilentLogger silent;
    TCRImportLogger logger(silent);
    TCRImportParseLine line(logger);
    const std::string text = dosubText(file);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view raw(text.data() + start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        start = end + 1;
        ++e.lines;
        line.SplitColumns(raw);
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
    for (const char* sql : {"delete from CR_RECEIPT_DETAILS", "delete from CR_RECEIPTS",
                            "update CR_DEPARTMENTS set NEXT_RCPT_NUM = 100 where CR_DEPT_ID = 5",
                            "delete from SY_EVT_ENTRIES"})
        db.Execute(sql);
    db.Presenter().Messages.clear();
    return 0;
}

/*
 * Gives the report tests one fixed set of data and the checks for what a report makes of it.
 * FillReportFixture registers receipts and their lines with the caller's pipelines, the two row
 * sets being tied by the receipt number. RunTool hands back what an outside program prints, and
 * ExpectPdfPagesLikePictures uses it to turn a PDF into pictures before it compares them with the
 * stored ones. Failures are recorded through gtest.
 */
#include "ReportFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStringList>

using namespace qor::reports;

namespace qortest {

std::string ReportFixturePath()
{
    return std::string(QOR_REPORTS_FIXTURES) + "/receipts.rtm";
}

qor::DateTime ReportFixtureDate()
{
    return qor::DateTime::fromDateTime(2026, 3, 14, 15, 9, 26);
}

// The values of a row must stand in the order in which the fields are added here. With no receipts
// both row sets are still registered, just empty.
void FillReportFixture(TQorReportPipelines& pipelines, int receipts)
{
    auto head = std::make_shared<TQorReportRowSet>();
    head->addField("DEPT", ReportFieldType::Text);
    head->addField("RECEIPT", ReportFieldType::Integer);
    head->addField("PAYER", ReportFieldType::Text);
    head->addField("AMOUNT", ReportFieldType::Money);
    head->addField("NOTES", ReportFieldType::Memo);
    head->addField("PAID", ReportFieldType::Boolean);
    auto lines = std::make_shared<TQorReportRowSet>();
    lines->addField("RECEIPT", ReportFieldType::Integer);
    lines->addField("CODE", ReportFieldType::Text);
    lines->addField("LINEAMT", ReportFieldType::Money);
    const char* depts[] = {"CLERK", "PARKS", "WATER"};
    for (int i = 1; i <= receipts; ++i) {
        std::string notes;
        if (i == 5)
            for (int n = 1; n <= 70; ++n)
                notes += (n > 1 ? "\r\n" : "") + std::string("Note line ") + std::to_string(n) + " of the permit";
        // The cents differ between neighbours: receipt 4 has 4000 and receipt 5 has 5025. The two
        // lines below split that amount into 49.25 and 1.00, so a receipt's lines add up to its
        // head.
        const int64_t cents = 1000 * i + 25 * (i % 4);
        // Integer division puts the departments in unbroken runs, which grouping needs: with 12
        // receipts, 1 to 4 are CLERK, 5 to 8 PARKS and 9 to 12 WATER.
        head->appendRow({std::string(depts[(i - 1) * 3 / receipts]), int64_t(i),
                         "Payer " + std::to_string(i) + " O'Neil", qor::Money::fromCents(cents), notes, (i % 2) == 0});
        lines->appendRow({int64_t(i), "FEE-" + std::to_string(i), qor::Money::fromCents(cents - 100)});
        lines->appendRow({int64_t(i), "TAX-" + std::to_string(i), qor::Money::fromCents(100)});
    }
    pipelines.add("ppReceipts", "Receipts", head);
    pipelines.add("ppLines", "Lines", lines);
}

std::string RunTool(const std::string& program, const std::vector<std::string>& arguments)
{
    QProcess process;
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    process.start(QString::fromStdString(program), args);
    // Waits up to two minutes for the program to end before its output is read.
    process.waitForFinished(120000);
    const std::string out = process.readAllStandardOutput().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program;
    EXPECT_EQ(process.exitCode(), 0) << program << ": " << process.readAllStandardError().toStdString();
    return out;
}

void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts)
{
    size_t at = 0;
    for (const std::string& p : parts) {
        const size_t found = text.find(p, at);
        // Stops at the first missing part, as there is no place to search on from. It leaves this
        // function only; the calling test goes on.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << p << "\n" << text;
        // Moves past the whole part, so a text listed twice must also appear twice.
        at = found + p.size();
    }
}

void ExpectPdfPagesLikePictures(const std::string& pdf, const std::string& workPrefix, const std::string& reference,
                                int pages, double maxOffPercent)
{
    RunTool("pdftoppm", {"-r", "50", "-gray", "-png", pdf, workPrefix});
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const QImage got(QString::fromStdString(workPrefix + "-" + std::to_string(p) + ".png"));
        const std::string expectedPath =
            std::string(QOR_REPORTS_FIXTURES) + "/" + reference + "-" + std::to_string(p) + ".png";
        // Written before the expected picture is loaded, so in an update run the page is compared
        // with itself.
        if (std::getenv("QOR_UPDATE_REPORT_PICTURES")) got.save(QString::fromStdString(expectedPath));
        const QImage expected(QString::fromStdString(expectedPath));
        ASSERT_FALSE(expected.isNull()) << expectedPath;
        // The loops below read both pictures at the same coordinates, so a difference in size has
        // to end the check here.
        ASSERT_EQ(got.size(), expected.size());
        const QImage a = got.convertToFormat(QImage::Format_Grayscale8);
        const QImage b = expected.convertToFormat(QImage::Format_Grayscale8);
        int64_t off = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64) ++off;
        // Both sides are multiplied out instead of divided: a page of 400 by 500 pixels has
        // 200,000, and at 1 % up to 2,000 may differ.
        EXPECT_LE(double(off) * 100, maxOffPercent * double(int64_t(a.width()) * a.height()))
            << off << " pixels differ";
    }
}

}  // namespace qortest

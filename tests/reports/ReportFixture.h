#pragma once
// The fixture report (groups, a memo across a page break, a sub-report,
// page n of m, totals) and its data, shared by the engine and device tests
// and the benchmark.
#include <memory>
#include <string>

#include "QorReportData.h"
#include "QorReportLayout.h"

namespace qortest {

std::string ReportFixturePath();
// Receipts of three departments; receipt 5 has a memo long enough to cross
// a page; each receipt has two lines in the sub-report. rows scales the data.
void FillReportFixture(qor::reports::TQorReportPipelines& pipelines, int receipts = 12);
// The print date every fixture run uses.
qor::DateTime ReportFixtureDate();
// Runs a command and answers its standard output; fails the test on a
// non-zero exit.
std::string RunTool(const std::string& program, const std::vector<std::string>& arguments);
// Each text appears in the text after the previous one.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts);
// The PDF's pages drawn at 50 dpi in grey (pdftoppm, files workPrefix-n.png)
// look like the committed pictures <fixtures>/<reference>-n.png: at most
// maxOffPercent % of the pixels (1 % unless told) differ by more than 64 grey
// levels. Sparse pages (a short listing) pass a smaller share, or a moved
// band or a changed font stays under 1 %. With QOR_UPDATE_REPORT_PICTURES set
// the pictures are written anew.
void ExpectPdfPagesLikePictures(const std::string& pdf, const std::string& workPrefix, const std::string& reference,
                                int pages, double maxOffPercent = 1.0);

}  // namespace qortest

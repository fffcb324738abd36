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

}  // namespace qortest

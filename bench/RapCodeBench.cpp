// Template code of a detail band run over 1,000 and 100,000 records:
// microseconds per record (the band's code and a label's text code, as the
// layout calls them for each record), and how often the code is compiled
// per template load.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "QorRapFunctions.h"
#include "QorReportData.h"
#include "QorReportLanguage.h"
#include "QorReportModel.h"

using namespace qor::reports;

namespace {

// Parses a small template once in main, then times its script code without a page layout: the
// benchmark library calls MeasureCode for each row count, which moves the pipeline and calls
// BeforePrint and GetText itself. The parsed definition is shared through rapBenchDefinition, so
// it must be set before the benchmarks run. Each measurement leaves its median in bench::Figures()
// under "code@" and the row count, and main reads the two figures from there for the ratio.
const char* const kRapBenchTemplate =
    "object ppReport: Report\n"
    "  ArchiveFileName = 'Code'\n"
    "  Tag = 1\n"
    "  DataPipeline = ppLines\n"
    "  object Detail: DetailBand\n"
    "    Height = 6\n"
    "    BeforePrint = (\n"
    "      'var Running: currency; Shown: integer;'\n"
    "      'Detail.Visible := Lines.AMOUNT >= 10.00;'\n"
    "      'if Detail.Visible then begin Running := Running + Lines.AMOUNT * 2 / 2; Shown := Shown + 1 end')\n"
    "    object lblName: Label\n"
    "      Caption = ''\n"
    "      Width = 60\n"
    "      Height = 5\n"
    "      OnGetText = (\n"
    "        'if Shown mod 2 = 0 then Text := Replace(Lines.NAME, ''e'', ''E'') else Text := UpperCase(Lines.NAME);'\n"
    "        'Text := Text + '' '' + CurrToStr(Running)')\n"
    "    end\n"
    "  end\n"
    "end\n";

// Stands in for the layout with fixed answers and drops drawn text; the pipelines are the one real
// thing it hands to the template code.
class RapBenchHost : public IQorRapHost {
public:
    explicit RapBenchHost(TQorReportPipelines& pipes) : pipes_(pipes) {}
    int PageNo() const override { return 1; }
    int CurrentColumn() const override { return 1; }
    int DetailCount() const override { return 0; }
    double PrintPositionLeft() const override { return 0; }
    double PrintPositionRight() const override { return 200; }
    double PrintPositionTop() const override { return 0; }
    void AddDrawText(const std::string&, double, double, double, double) override {}
    TQorReportPipelines* Pipelines() const override { return &pipes_; }

private:
    // Held by reference, so the pipelines must outlive the host; MeasureCode declares them first
    // for that.
    TQorReportPipelines& pipes_;
};

std::shared_ptr<ReportDefinition>& rapBenchDefinition()
{
    // Null until main assigns through the returned reference.
    static std::shared_ptr<ReportDefinition> definition;
    return definition;
}

// Seconds per record of one pass over `rows` records: the median of as many
// passes as make 200,000 records (at least 5), so that both sizes are timed
// over the same number of records.
void MeasureCode(int rows)
{
    TQorReportPipelines pipes;
    auto set = std::make_shared<TQorReportRowSet>();
    set->addField("NAME", ReportFieldType::Text);
    set->addField("AMOUNT", ReportFieldType::Money);
    // Amounts run from 0.00 to 49.99, so both outcomes of the template's 10.00 test occur: row 27
    // gets 9.99 and row 28 gets 10.36.
    for (int i = 0; i < rows; ++i)
        set->appendRow({std::string("Receipt line ") + std::to_string(i % 977),
                        qor::Money::fromCents(static_cast<int64_t>((i * 37) % 5000))});
    TQorReportPipeline& lines = pipes.add("ppLines", "Lines", set);
    ReportDefinition& report = *rapBenchDefinition();
    const ReportBand& band = *report.detail;
    const ReportComponent& label = band.components.front();
    RapBenchHost host(pipes);
    std::vector<double> times;
    std::string text;
    // 1,000 rows give 200 passes; 100,000 rows give 2, raised to 5 so that the median has enough
    // values.
    const int passes = std::max(5, 200000 / rows);
    for (int pass = 0; pass < passes; ++pass) {
        TQorRapRun run(report.program, report, host);
        // Creating and starting the run stay outside the timed part.
        run.StartReport();
        const auto t0 = bench::Clock::now();
        for (int i = 0; i < rows; ++i) {
            lines.setCurrent(i);
            // Must come before GetText: the label's code reads Running and Shown, which the band's
            // code updates for this record.
            run.BeforePrint(band);
            text.clear();
            run.GetText(label, text);
        }
        times.push_back(bench::Seconds(t0) / rows);
        run.Restore();
    }
    bench::Figures()["code@" + std::to_string(rows)] = bench::Median(times);
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    // Done before the template is loaded, since its code calls routines such as Replace and
    // CurrToStr.
    RegisterQorRoutines();
    const int compiledBefore = RapCompileCount();
    rapBenchDefinition() = BuildReportDefinition(ParseRtm(kRapBenchTemplate), "code.rtm");
    const int compiledByLoad = RapCompileCount() - compiledBefore;
    for (int n : {1000, 100000})
        benchmark::RegisterBenchmark("DetailCode", bench::RunMeasure, MeasureCode)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A size left out by a benchmark filter has no measured figure; the test of a below then
    // prints 0.0 instead of dividing by zero.
    const double a = bench::Figures()["code@1000"], b = bench::Figures()["code@100000"];
    std::printf("\ncode       %8d: %8.3f us/row %8d: %8.3f us/row  ratio %6.2f (target <= 1.2)\n", 1000, a * 1e6,
                100000, b * 1e6, a > 0 ? b / a : 0.0);
    std::printf("compiles per template load: %d (runs compiled %d more)\n", compiledByLoad,
                RapCompileCount() - compiledBefore - compiledByLoad);
    return 0;
}

// Opening the report selection tree over 200 and 2,000 templates (in 20
// folders, each template with a body of 300 lines after its caption): the
// folder scan, the captions, the tree order and the tree itself.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "QorFormCore.h"
#include "QorReportSelectionFrm.h"

namespace fs = std::filesystem;

namespace {

// Fixes the tree mode and the delimiter in code, so that LoadReportTree scans the .rtm files in
// each pass whatever the base class would answer.
class TreeBenchForm : public TQorAppReportControlForm {
public:
    TQorReportTreeMode ReadTreeMode() override { return TQorReportTreeMode::ScanRtmFiles; }
    std::string ReadDelimiter() override { return "\\"; }
};

// Deletes what an earlier run left under the same name, since leftover templates would spoil the
// count check in MeasureTree. The returned path ends in a slash because the caller appends
// "standard/" and "custom/" directly.
std::string treeBenchFolder(int templates)
{
    const fs::path root = fs::temp_directory_path() / ("qor-tree-bench-" + std::to_string(templates));
    fs::remove_all(root);
    std::string body;
    for (int line = 0; line < 300; ++line) body += "  object Label" + std::to_string(line) + ": Label\r\n  end\r\n";
    for (int i = 0; i < templates; ++i) {
        // The number of folders stays at 20 while their contents grow: 10 templates each at 200,
        // 100 each at 2,000.
        const fs::path folder = root / "standard" / ("folder" + std::to_string(i % 20));
        fs::create_directories(folder);
        std::ofstream out(folder / ("report" + std::to_string(i) + ".rtm"), std::ios::binary);
        out << "object ppReport: Report\r\n  ArchiveFileName = 'Report number " << i << "'\r\n  Tag = " << (i % 7)
            << "\r\n"
            << body << "end\r\n";
    }
    // Left empty, so the expected report count is exactly the number of templates written above.
    fs::create_directories(root / "custom");
    return root.string() + "/";
}

void MeasureTree(int templates)
{
    const std::string root = treeBenchFolder(templates);
    std::vector<double> times;
    for (int pass = 0; pass < 5; ++pass) {
        // A new form for each pass, built before the clock starts, so no pass finds a tree that is
        // already loaded.
        TreeBenchForm form;
        form.StandardFolder = root + "standard/";
        form.CustomFolder = root + "custom/";
        form.Delimiter = "\\";
        const auto t0 = bench::Clock::now();
        form.LoadReportTree();
        times.push_back(bench::Seconds(t0));
        if (form.shAllReports.count() != templates) std::printf("unexpected count %d\n", form.shAllReports.count());
    }
    // main's ReportRatio reads the figures under this "tree" prefix, so the two must be changed
    // together.
    bench::Figures()["tree@" + std::to_string(templates)] = bench::Median(times);
    fs::remove_all(root);
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // One iteration is enough because MeasureTree makes its own five passes and keeps their
    // median.
    for (int n : {200, 2000})
        benchmark::RegisterBenchmark("ReportTree", bench::RunMeasure, MeasureTree)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::ReportRatio("tree", "tree", 200, 2000, 12);
    return 0;
}

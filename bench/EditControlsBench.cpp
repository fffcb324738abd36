// The edit grid and the edit-mode services at two sizes.
//
//   edit_controls_bench [google benchmark flags]
//
// Append: the median time of appending one row to a grid that already holds
// n - 1 rows (rows n .. n + 9 appended, each timed), at n = 50 and 500; the
// median of the rows. Target: ratio <= 2.
// EntryMode: switching a grid of n rows to mode 2 and back to 1, at 50 and
// 500 rows, the two grids in turn; the median of 9, on the wall clock and on
// the process's CPU clock (which the other work of a shared machine disturbs
// far less).
// Target: ratio <= 12.
// Switch/Blank: SwitchControls to view and back, and BlankControls, over a
// form of n controls (a tenth of them in group boxes), at 200 and 2,000;
// the median of 9. Target: ratio <= 12.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "QORCalendarEdit.h"
#include "QORComboBox.h"
#include "QORGrid.h"
#include "QorSetControlEditMode.h"
#include "TestQorCheckBoxv3.h"
#include "TestQorCurrencyEditv3.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Seconds;

std::unique_ptr<TQORGrid> MakeGrid()
{
    auto grid = std::make_unique<TQORGrid>();
    const TQORColumnKind kinds[] = {eckText, eckAmount, eckComboBox, eckDate, eckButton};
    const char* captions[] = {"Account", "Amount", "Fund", "Date", "Notes"};
    for (int c = 0; c < 5; ++c) {
        grid->Columns[c].Caption = captions[c];
        grid->Columns[c].Kind = kinds[c];
        grid->Columns[c].Width = grid->Columns[c].DesignWidth = 90;
    }
    grid->Columns[2].Items = {"General", "Water", "Sewer"};
    grid->Columns[4].DefaultText = "...";
    grid->SetColumnCount(5);
    grid->resize(520, 300);
    grid->show();
    return grid;
}

void MeasureAppend(int n)
{
    auto grid = MakeGrid();
    while (grid->RowCount() < n - 1) {
        grid->AppendRow();
        QCoreApplication::processEvents();
    }
    std::vector<double> times;
    for (int i = 0; i < 10; ++i) {
        // The event loop runs between two keystrokes of a clerk.
        QCoreApplication::processEvents();
        const auto t0 = Clock::now();
        grid->AppendRow();
        times.push_back(Seconds(t0));
    }
    bench::Figures()["append@" + std::to_string(n)] = Median(times);
}

// Both grids are built first and switched in turn, so that each is timed
// after the other has run: a grid timed alone, again and again, keeps its
// widgets in the processor's caches when it is small (50 rows) and not when
// it is large, and the ratio then measures the caches, not the grid. A
// clerk's switch comes after other work, never as the tenth in a row.
void MeasureEntryMode(int)
{
    std::vector<std::unique_ptr<TQORGrid>> grids;
    for (int n : {50, 500}) {
        grids.push_back(MakeGrid());
        while (grids.back()->RowCount() < n) {
            grids.back()->AppendRow();
            QCoreApplication::processEvents();
        }
    }
    std::map<int, std::vector<double>> times, cpuTimes;
    for (int i = 0; i < 9; ++i)
        for (auto& grid : grids) {
            QCoreApplication::processEvents();
            const int n = grid->RowCount();
            const auto t0 = Clock::now();
            const double cpu0 = bench::CpuSeconds();
            grid->SetEntryMode(2);
            grid->SetEntryMode(1);
            cpuTimes[n].push_back(bench::CpuSeconds() - cpu0);
            times[n].push_back(Seconds(t0));
        }
    for (const auto& [n, wall] : times) {
        bench::Figures()["mode@" + std::to_string(n)] = Median(wall);
        bench::Figures()["modecpu@" + std::to_string(n)] = Median(cpuTimes[n]);
    }
}

// n controls: edits, currency edits, combos, dates and check boxes, a tenth
// of them inside group boxes.
std::unique_ptr<QWidget> MakeForm(int n)
{
    auto form = std::make_unique<QWidget>();
    QWidget* parent = form.get();
    for (int i = 0; i < n; ++i) {
        if (i % 10 == 0 && i % 20 != 0) {
            parent = new QGroupBox(form.get());
        } else if (i % 20 == 0) {
            parent = form.get();
        }
        switch (i % 5) {
            case 0:
                (new QLineEdit(parent))->setText("text");
                break;
            case 1:
                (new TQORTestCurrencyEditv3(parent))->setText("$1.00");
                break;
            case 2:
                (new TQORComboBox(parent))->addItems({"a", "b"});
                break;
            case 3:
                new TQORCalendarEdit(parent);
                break;
            case 4:
                (new TTestQorCheckBoxv3(parent))->setChecked(true);
                break;
        }
    }
    return form;
}

void MeasureSwitch(int n)
{
    auto form = MakeForm(n);
    form->resize(800, 600);
    form->show();
    TQorSetControlEditMode mode;
    std::vector<double> switches, blanks;
    for (int i = 0; i < 9; ++i) {
        QCoreApplication::processEvents();
        auto t0 = Clock::now();
        mode.SwitchControls(form.get(), false);
        mode.SwitchControls(form.get(), true);
        switches.push_back(Seconds(t0));
        QCoreApplication::processEvents();
        t0 = Clock::now();
        mode.BlankControls(form.get());
        blanks.push_back(Seconds(t0));
    }
    bench::Figures()["switch@" + std::to_string(n)] = Median(switches);
    bench::Figures()["blank@" + std::to_string(n)] = Median(blanks);
}

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    for (int n : {50, 500})
        benchmark::RegisterBenchmark("AppendRow", bench::RunMeasure, MeasureAppend)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(1);
    benchmark::RegisterBenchmark("EntryMode", bench::RunMeasure, MeasureEntryMode)
        ->Arg(500)
        ->UseManualTime()
        ->Iterations(1);
    for (int n : {200, 2000})
        benchmark::RegisterBenchmark("SwitchBlank", bench::RunMeasure, MeasureSwitch)
            ->Arg(n)
            ->UseManualTime()
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    bench::ReportRatio("append", "append", 50, 500, 2);
    bench::ReportRatio("entrymode", "mode", 50, 500, 12);
    bench::ReportRatio("mode cpu", "modecpu", 50, 500, 12);
    bench::ReportRatio("switch", "switch", 200, 2000, 12);
    bench::ReportRatio("blank", "blank", 200, 2000, 12);
    return 0;
}

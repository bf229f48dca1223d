// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "benchmain.h"

#include "canvas.h"
#include "form1.h"
#include "mapsession.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>

namespace {

constexpr int Repetitions = 7;
const char *const Best = "best";

// Prints as usual and keeps each benchmark's best time per iteration for the summary.
class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> secondsPerIteration;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            const bool best = run.run_type == Run::RT_Aggregate && run.aggregate_name == Best;
            if (run.run_type == Run::RT_Aggregate && !best)
                continue;
            const std::string &name = run.run_name.function_name;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (best || !secondsPerIteration.count(name))
                secondsPerIteration[name] = seconds;
        }
    }
};

void printSummary(const CollectingReporter &reporter, const std::vector<Comparison> &comparisons)
{
    if (comparisons.empty())
        return;
    std::printf("\nSummary\n");
    for (const Comparison &c : comparisons) {
        const auto candidate = reporter.secondsPerIteration.find(c.candidate);
        const auto baseline = reporter.secondsPerIteration.find(c.baseline);
        if (candidate == reporter.secondsPerIteration.end() || baseline == reporter.secondsPerIteration.end()) {
            std::printf("  %s: not measured\n", c.what.c_str());
            continue;
        }
        const double ratio = candidate->second / baseline->second;
        std::printf("  %s: %.1f us against %.1f us, ratio %.3f", c.what.c_str(), candidate->second * 1e6,
                    baseline->second * 1e6, ratio);
        if (c.target > 0)
            std::printf(" (target <= %.2f: %s)", c.target, ratio <= c.target ? "met" : "MISSED");
        std::printf("\n");
    }
}

} // namespace

void bestOfRepetitions(benchmark::internal::Benchmark *b)
{
    b->Repetitions(Repetitions)->ReportAggregatesOnly(true)->ComputeStatistics(Best, [](const std::vector<double> &v) {
        return *std::min_element(v.begin(), v.end());
    });
}

int runBenchmarks(int argc, char **argv, const std::vector<Comparison> &comparisons)
{
    // The figures are taken headless, the same on every machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Large images get their own memory mappings, as in the program itself.
    // Without this, glibc raises its mmap threshold once Google Benchmark has
    // freed a big block, 8 MB images then come from the heap, and copying one
    // becomes several times slower, which skews every comparison.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter, comparisons);
    benchmark::Shutdown();
    return 0;
}

void giveCanvasSize(Form1 &window, const QSize &canvas)
{
    window.show();
    window.resize(canvas.width(), canvas.height() + window.menuBar()->height());
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "The main window was not shown; repaint figures are not meaningful.\n");
    QCoreApplication::processEvents();
}

void drawSpreadOutline(Form1 &window, int count)
{
    const QSize size = window.mapSession().canvas().size();
    window.beginw_Click();
    for (int i = 0; i < count; ++i) {
        // A coarse zig-zag that reaches every part of the canvas.
        const double x = 10 + (i * 397) % (size.width() - 20);
        const double y = 10 + (i * 211) % (size.height() - 20);
        window.Picture1_MouseUp(1, 0, x, y);
    }
    window.endw_Click();
}

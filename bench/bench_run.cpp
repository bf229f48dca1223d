// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// A whole generation run of a 200-point outline through the main window's
// event loop, against 199 ticks of a bare 1 ms timer with an empty slot.

#include "benchmain.h"

#include "form1.h"
#include "mapsession.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int Points = 200;

void BM_GenerationRun(benchmark::State &state)
{
    Form1 window;
    giveCanvasSize(window, QSize(1920, 1080));
    drawSpreadOutline(window, Points);
    QEventLoop loop;
    // Connected after the window's own tick handler, so it sees the run's end at once.
    const auto *abortButton = window.findChild<QPushButton *>(QStringLiteral("Command8"));
    QObject::connect(window.findChild<QTimer *>(QStringLiteral("Timer1")), &QTimer::timeout, &loop, [&] {
        if (!abortButton->isVisible())
            loop.quit();
    });
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        window.run_Click();
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (window.mapSession().genPos() != Points)
            state.SkipWithError("the run did not reach the last point");
    }
}
BENCHMARK(BM_GenerationRun)->UseManualTime()->Iterations(5)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void BM_BareTimerFloor(benchmark::State &state)
{
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (++ticks == Points - 1) {
            timer.stop();
            loop.quit();
        }
    });
    for (auto _ : state) {
        ticks = 0;
        QElapsedTimer clock;
        clock.start();
        timer.start();
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_BareTimerFloor)->UseManualTime()->Iterations(5)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, {{"Run of a 200-point outline", "BM_GenerationRun", "BM_BareTimerFloor", 1.10}});
}

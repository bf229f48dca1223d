// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Peak memory of the program with a 1920 x 1080 canvas after a full run,
// set against the bytes of the images the canvas must hold. The window at
// its start-up size is measured first, so fonts, menus and Qt's own start
// cost are not counted against the canvas.

#include "benchmain.h"

#include "form1.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr double MiB = 1024.0 * 1024.0;

// Peak resident memory of this process so far, from /proc/self/status.
double peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024.0;
    }
    return 0;
}

// The kept image and the window's on-screen copy, 4 bytes a pixel each.
double canvasImageBytes(const QSize &canvas)
{
    return 2.0 * canvas.width() * canvas.height() * 4;
}

// Opens a window whose canvas has the given size (or the start-up size),
// runs a 200-point outline to its end and closes the window.
void runOnce(const QSize &canvas)
{
    Form1 window;
    if (canvas.isValid())
        giveCanvasSize(window, canvas);
    else
        window.show();
    drawSpreadOutline(window, 200);
    QEventLoop loop;
    const auto *abortButton = window.findChild<QPushButton *>(QStringLiteral("Command8"));
    QObject::connect(window.findChild<QTimer *>(QStringLiteral("Timer1")), &QTimer::timeout, &loop, [&] {
        if (!abortButton->isVisible())
            loop.quit();
    });
    window.run_Click();
    loop.exec();
    QCoreApplication::processEvents();
}

void BM_PeakMemoryAfterRun(benchmark::State &state)
{
    const QSize large(1920, 1080);
    const QSize small(401, 310);
    for (auto _ : state) {
        runOnce(QSize());
        const double smallPeak = peakResidentBytes();
        runOnce(large);
        const double largePeak = peakResidentBytes();
        const double images = canvasImageBytes(large) - canvasImageBytes(small);
        const double ratio = (largePeak - smallPeak) / images;
        state.counters["peak_MiB"] = largePeak / MiB;
        state.counters["canvas_MiB"] = (largePeak - smallPeak) / MiB;
        state.counters["images_MiB"] = images / MiB;
        state.counters["ratio"] = ratio;
        std::printf("\nPeak resident memory %.1f MiB with a 1920 x 1080 canvas, %.1f MiB at the start-up size: "
                    "%.1f MiB more for %.1f MiB more canvas images (kept image and screen copy), ratio %.2f\n",
                    largePeak / MiB, smallPeak / MiB, (largePeak - smallPeak) / MiB, images / MiB, ratio);
    }
}
// One pass in a fresh process: a peak can only be taken once.
BENCHMARK(BM_PeakMemoryAfterRun)->Iterations(1)->Unit(benchmark::kMillisecond);

// 地図化 60 times over one 200-point outline in one window at 1920 x 1080,
// against the first run: a run that repeats the one before takes its
// place in the picture's record, so only the history's images (at most
// MapHistory::ImageLimit) may add. Run in a process of its own
// (--benchmark_filter), as the peak of the process is what it reads.
void BM_PeakMemoryOfRepeatedRunsInTheWindow(benchmark::State &state)
{
    for (auto _ : state) {
        Form1 window;
        giveCanvasSize(window, QSize(1920, 1080));
        drawSpreadOutline(window, 200);
        const double before = peakResidentBytes();
        double afterOne = 0;
        for (int run = 0; run < 60; ++run) {
            QEventLoop loop;
            const auto *abortButton = window.findChild<QPushButton *>(QStringLiteral("Command8"));
            const QMetaObject::Connection ended =
                QObject::connect(window.findChild<QTimer *>(QStringLiteral("Timer1")), &QTimer::timeout, &loop, [&] {
                    if (!abortButton->isVisible())
                        loop.quit();
                });
            window.run_Click();
            loop.exec();
            QObject::disconnect(ended);
            QCoreApplication::processEvents();
            if (run == 0)
                afterOne = peakResidentBytes();
        }
        const double afterSixty = peakResidentBytes();
        state.counters["one_MiB"] = afterOne / MiB;
        state.counters["sixty_MiB"] = afterSixty / MiB;
        std::printf("\nPeak resident memory of the window at 1920 x 1080: %.1f MiB before the first run, %.1f MiB "
                    "after it, %.1f MiB after 60 runs over the same outline: ratio %.2f\n",
                    before / MiB, afterOne / MiB, afterSixty / MiB, afterSixty / afterOne);
    }
}
BENCHMARK(BM_PeakMemoryOfRepeatedRunsInTheWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, {});
}

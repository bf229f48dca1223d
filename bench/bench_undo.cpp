// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Undoing and redoing a whole run of a 200-point outline on a 1920 x 1080
// canvas, against one copy of the canvas image, and what the history of ten
// such runs keeps, done and all taken back (at most 64 MiB each).

#include "benchmain.h"

#include "form1.h"
#include "maphistory.h"
#include "mapsession.h"

#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>

#include <sys/resource.h>

namespace {

// Each benchmark builds its own window, grows a map in it by ticking the session by hand, and then
// steps the window's history back and forth. Undo and redo are timed apart: one is on the clock
// while the other, off the clock, puts the state back for the next iteration. A plain image copy
// gives the scale for both, and a last benchmark reports the memory and step times of ten runs
// piled up.
constexpr int Points = 200;

void runToEnd(MapSession &session)
{
    // Must come before the loop: the ticks go on only while the session says its timer is running.
    // Calling tick() directly spares the timer's waits.
    session.startRun();
    while (session.timerRunning())
        session.tick();
}

// A 1920 x 1080 window whose last step is a whole run of the outline.
MapSession &afterOneRun(Form1 &window)
{
    giveCanvasSize(window, QSize(1920, 1080));
    drawSpreadOutline(window, Points);
    // The session belongs to the window, so the reference is good only while the caller keeps the
    // window alive.
    MapSession &session = window.mapSession();
    runToEnd(session);
    return session;
}

void BM_UndoWholeRun(benchmark::State &state)
{
    Form1 window;
    MapSession &session = afterOneRun(window);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        window.mapHistory().undo();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // More than 200 lines in the record means that lines of the run are still there.
        if (session.canvas().record().lines.size() > std::size_t(Points))
            state.SkipWithError("the run was not taken back");
        // Outside the measured time; it makes the run the last step again for the next undo.
        window.mapHistory().redo();
    }
}
BENCHMARK(BM_UndoWholeRun)->UseManualTime()->Iterations(10)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void BM_RedoWholeRun(benchmark::State &state)
{
    Form1 window;
    MapSession &session = afterOneRun(window);
    // Taken while the run is in place; each redo must bring back this count.
    const std::size_t lines = session.canvas().record().lines.size();
    for (auto _ : state) {
        window.mapHistory().undo();
        QElapsedTimer clock;
        clock.start();
        window.mapHistory().redo();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (session.canvas().record().lines.size() != lines)
            state.SkipWithError("the run did not come back");
    }
}
BENCHMARK(BM_RedoWholeRun)->UseManualTime()->Iterations(10)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void BM_ImageCopy(benchmark::State &state)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        // copy() duplicates the pixels, 1920 x 1080 x 4 = 8,294,400 bytes; plain assignment would
        // only share them.
        QImage copy = image.copy();
        benchmark::DoNotOptimize(copy.bits());
    }
}
BENCHMARK(BM_ImageCopy)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

// The history of ten runs drawn in `window`: its size done and all taken
// back, the peak after the runs, and undo and redo of the tenth run (which lies over nine:
// taking it back redraws them from the record). Taken back, each run keeps
// its lines off the canvas, and the images that spare redrawing them.
// Returns the sizes done and undone, in bytes.
std::pair<std::size_t, std::size_t> measureHistory(benchmark::State &state, Form1 &window)
{
    MapHistory &history = window.mapHistory();
    const std::size_t bytes = history.bytes();
    state.counters["history_MiB"] = double(bytes) / (1 << 20);
    state.counters["steps"] = history.count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024;
    QElapsedTimer clock;
    clock.start();
    history.undo();
    state.counters["undo_tenth_ms"] = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    history.redo();
    state.counters["redo_tenth_ms"] = double(clock.nsecsElapsed()) / 1e6;
    while (history.canUndo())
        history.undo();
    const std::size_t undone = history.bytes();
    state.counters["undone_MiB"] = double(undone) / (1 << 20);
    if (bytes > std::size_t(64) << 20 || undone > std::size_t(64) << 20)
        state.SkipWithError("the history is above 64 MiB");
    return {bytes, undone};
}

void BM_HistoryOfTenRuns(benchmark::State &state)
{
    for (auto _ : state) {
        Form1 window;
        giveCanvasSize(window, QSize(1920, 1080));
        drawSpreadOutline(window, Points);
        for (int i = 0; i < 10; ++i)
            runToEnd(window.mapSession());
        measureHistory(state, window);
    }
}
BENCHMARK(BM_HistoryOfTenRuns)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ten runs that each draw a coast of their own (another line colour before
// each): none takes the place of the one before, so each keeps its lines.
void BM_HistoryOfTenOwnRuns(benchmark::State &state)
{
    for (auto _ : state) {
        Form1 window;
        giveCanvasSize(window, QSize(1920, 1080));
        drawSpreadOutline(window, Points);
        MapSession &session = window.mapSession();
        for (int i = 0; i < 10; ++i) {
            session.setLineColour(qRgb(20 * i, 0, 0));
            runToEnd(session);
        }
        const auto [bytes, undone] = measureHistory(state, window);
        std::printf("\nHistory of ten runs of their own: %.1f MiB done, %.1f MiB all taken back\n",
                    double(bytes) / (1 << 20), double(undone) / (1 << 20));
    }
}
BENCHMARK(BM_HistoryOfTenOwnRuns)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv,
                         {{"Undo of a whole 200-point run", "BM_UndoWholeRun", "BM_ImageCopy", 0},
                          {"Redo of a whole 200-point run", "BM_RedoWholeRun", "BM_ImageCopy", 0}});
}

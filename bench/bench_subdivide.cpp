// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// One SubdivideSegment call on a 300-pixel diagonal, drawn into a 1920 x 1080
// Canvas within a run, against the same subdivisions drawn by one bare
// QPainter on an image, without and with a clip.

#include "barepaintercanvas.h"
#include "benchmain.h"

#include "canvas.h"
#include "canvasops.h"
#include "imagecanvas.h"
#include "maplimits.h"
#include "subdivide.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QSize CanvasSize(1920, 1080);
constexpr int RunSegments = 199;

// About 300 pixels long, at 45 degrees.
SegmentValues diagonal()
{
    return {400.0, 300, 612.0, 512};
}

// Between calls the window repaints, as between two ticks of a run.
void repaintOutsideTheTiming(benchmark::State &state)
{
    state.PauseTiming();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    state.ResumeTiming();
}

// What make-map does to the canvas: a clear with persistent drawing on,
// off and on again, and room for the run's lines.
void startRun(ImageCanvas &image, int subdivisions = MapLimits::DefaultSubdivisions)
{
    image.setPersistentDrawing(true);
    image.clear();
    image.setPersistentDrawing(false);
    image.setPersistentDrawing(true);
    image.reserveLines(std::size_t(RunSegments) * MapLimits::linesPerSegment(subdivisions));
}

void BM_SubdivideSegment_Canvas(benchmark::State &state)
{
    ImageCanvas image;
    image.resize(CanvasSize);
    Canvas canvas(image);
    canvas.show();
    startRun(image);
    QCoreApplication::processEvents();
    int calls = 0;
    for (auto _ : state) {
        SegmentValues seg = diagonal();
        SubdivideSegment(seg, image);
        if (++calls % RunSegments == 0) {
            // A run has at most 199 segments; then make-map starts afresh,
            // as the program does, so the record never outgrows one run.
            state.PauseTiming();
            startRun(image);
            state.ResumeTiming();
        }
        repaintOutsideTheTiming(state);
    }
}
BENCHMARK(BM_SubdivideSegment_Canvas)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

// orvane-render --subdivisions: one call with that many subdivisions,
// within a run on a 1920 x 1080 canvas, seeded as rough coasts are.
void subdivideWithin(benchmark::State &state, int subdivisions)
{
    ImageCanvas image;
    image.resize(CanvasSize);
    startRun(image, subdivisions);
    const SubdivisionParameters parameters{subdivisions, MapLimits::DefaultBumpShare, 1};
    int calls = 0;
    for (auto _ : state) {
        SegmentValues seg = diagonal();
        SubdivideSegment(seg, image, parameters);
        if (++calls % RunSegments == 0) {
            state.PauseTiming();
            startRun(image, subdivisions);
            state.ResumeTiming();
        }
    }
}

void BM_Subdivisions101(benchmark::State &state)
{
    subdivideWithin(state, 101);
}
BENCHMARK(BM_Subdivisions101)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

void BM_Subdivisions1010(benchmark::State &state)
{
    subdivideWithin(state, 1010);
}
BENCHMARK(BM_Subdivisions1010)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

void drawWithBarePainter(benchmark::State &state, bool clipped)
{
    QImage image(CanvasSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        if (clipped)
            painter.setClipRect(image.rect());
        BarePainterCanvas bare(painter);
        SegmentValues seg = diagonal();
        SubdivideSegment(seg, bare);
        painter.end();
        repaintOutsideTheTiming(state);
    }
}

// The bare baseline: one painter, no clip.
void BM_SubdivideSegment_BarePainter(benchmark::State &state)
{
    drawWithBarePainter(state, false);
}
BENCHMARK(BM_SubdivideSegment_BarePainter)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

// The stricter floor: Qt's raster engine draws long lines faster with a clip
// set, and the canvas always has one.
void BM_SubdivideSegment_ClippedPainter(benchmark::State &state)
{
    drawWithBarePainter(state, true);
}
BENCHMARK(BM_SubdivideSegment_ClippedPainter)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv,
                         {{"SubdivideSegment into a 1920x1080 Canvas", "BM_SubdivideSegment_Canvas",
                           "BM_SubdivideSegment_BarePainter", 1.3},
                          {"SubdivideSegment against a clipped bare painter", "BM_SubdivideSegment_Canvas",
                           "BM_SubdivideSegment_ClippedPainter", 1.10},
                          {"--subdivisions 1010 against 101, one seeded call in a run (10.02 x the lines)",
                           "BM_Subdivisions1010", "BM_Subdivisions101", 11}});
}

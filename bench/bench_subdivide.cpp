// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// One SubdivideSegment call on a 300-pixel diagonal, drawn into a 1920 x 1080
// Canvas, against the same subdivisions drawn by one bare QPainter on an image.

#include "barepaintercanvas.h"
#include "benchmain.h"

#include "canvas.h"
#include "imagecanvas.h"
#include "canvasops.h"
#include "subdivide.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QSize CanvasSize(1920, 1080);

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

void BM_SubdivideSegment_Canvas(benchmark::State &state)
{
    ImageCanvas image;
    image.resize(CanvasSize);
    Canvas canvas(image);
    canvas.show();
    image.setPersistentDrawing(false);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        SegmentValues seg = diagonal();
        SubdivideSegment(seg, image);
        repaintOutsideTheTiming(state);
    }
}
BENCHMARK(BM_SubdivideSegment_Canvas)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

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

// A stricter floor: Qt's raster engine draws long lines faster with a clip set.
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
                          {"SubdivideSegment against a clipped painter, for information",
                           "BM_SubdivideSegment_Canvas", "BM_SubdivideSegment_ClippedPainter", 0}});
}

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// One rubber-band mouse move over a 1920 x 1080 canvas with a 200-point
// outline, including the repaint it causes, against the least work that
// shows the same picture: one bare image copy plus the same 200 lines.
// Measured in both states of persistent drawing: on, the move also resets
// the kept image and draws the outline into it.

#include "benchmain.h"

#include "canvas.h"
#include "form1.h"
#include "mapsession.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QSize CanvasSize(1920, 1080);
constexpr int Points = 200;

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

QPointF bandEnd(int iteration)
{
    return {double(100 + iteration % 1700), double(100 + (iteration * 7) % 900)};
}

void measureMoves(benchmark::State &state, bool persistentDrawing)
{
    Form1 window;
    giveCanvasSize(window, CanvasSize);
    drawSpreadOutline(window, Points);
    if (!persistentDrawing) {
        // As after a run: one of fewer than two points ends at once and leaves it off.
        MapSession &session = window.mapSession();
        const Outline kept = session.outline();
        session.restoreOutline(Outline{}, true);
        session.startRun();
        session.tick();
        session.restoreOutline(kept, true);
    }
    window.beginw_Click();
    PaintCounter counter;
    Canvas *picture = window.findChild<Canvas *>(QStringLiteral("Picture1"));
    picture->installEventFilter(&counter);
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        const QPointF p = bandEnd(i++);
        const int paintsBefore = counter.paints;
        QMouseEvent move(QEvent::MouseMove, p, picture->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &move);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (counter.paints != paintsBefore + 1) {
            state.SkipWithError("the move did not cause exactly one repaint");
            break;
        }
    }
}

// Persistent drawing on, as in a window that has not run a map yet.
void BM_RubberBandMove_PersistentOn(benchmark::State &state)
{
    measureMoves(state, true);
}
BENCHMARK(BM_RubberBandMove_PersistentOn)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

// Persistent drawing off, as after a generation run.
void BM_RubberBandMove_PersistentOff(benchmark::State &state)
{
    measureMoves(state, false);
}
BENCHMARK(BM_RubberBandMove_PersistentOff)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

void copyAndDraw(benchmark::State &state, bool clipped)
{
    Form1 window;
    window.mapSession().resizeCanvas(CanvasSize);
    drawSpreadOutline(window, Points);
    const Outline &o = window.mapSession().outline();
    QImage picture(CanvasSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QImage screen(CanvasSize, QImage::Format_RGB32);
    int i = 0;
    for (auto _ : state) {
        const QPointF p = bandEnd(i++);
        QPainter painter(&screen);
        if (clipped)
            painter.setClipRect(screen.rect());
        painter.drawImage(0, 0, picture);
        painter.setPen(Qt::black);
        for (int k = 2; k <= o.PointCount; ++k)
            painter.drawLine(QLineF(o.PointX[k - 1], o.PointY[k - 1], o.PointX[k], o.PointY[k]));
        painter.drawLine(QLineF(o.PointX[o.PointCount], o.PointY[o.PointCount], p.x(), p.y()));
    }
}
// The least work as the issue puts it: a bare painter, no clip.
void BM_ImageCopyAndLines(benchmark::State &state)
{
    copyAndDraw(state, false);
}
BENCHMARK(BM_ImageCopyAndLines)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

// A stricter floor: the raster engine draws long lines several times faster
// with a clip set, as every widget painter has.
void BM_ImageCopyAndClippedLines(benchmark::State &state)
{
    copyAndDraw(state, true);
}
BENCHMARK(BM_ImageCopyAndClippedLines)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(
        argc, argv,
        {{"Rubber-band move, persistent drawing on", "BM_RubberBandMove_PersistentOn", "BM_ImageCopyAndLines", 1.5},
         {"Rubber-band move, persistent drawing off", "BM_RubberBandMove_PersistentOff", "BM_ImageCopyAndLines", 1.5},
         // Stricter floors, for information.
         {"Rubber-band move, persistent drawing off, against clipped lines", "BM_RubberBandMove_PersistentOff",
          "BM_ImageCopyAndClippedLines", 0},
         {"Rubber-band move, persistent drawing on, against clipped lines", "BM_RubberBandMove_PersistentOn",
          "BM_ImageCopyAndClippedLines", 0}});
}

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// A rubber-band mouse move over a 3840 x 2160 canvas with a 200-point
// outline, including the repaint it causes, against one bare copy of an
// image that size: a move repaints only the old and the new band and what
// lies under them, never the whole canvas. Measured in both states of
// persistent drawing.

#include "benchmain.h"

#include "canvas.h"
#include "form1.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const QSize CanvasSize(3840, 2160);
constexpr int Points = 200;

// The mouse wanders in small steps, as a hand does, around the middle.
QPointF wanderingMouse(int step)
{
    const double angle = step * 0.01;
    return {1920 + 600 * std::cos(angle), 1080 + 400 * std::sin(angle * 1.3)};
}

void measureMoves(benchmark::State &state, bool persistentDrawing)
{
    Form1 window;
    giveCanvasSize(window, CanvasSize);
    drawSpreadOutline(window, Points);
    window.beginw_Click();
    if (!persistentDrawing) {
        // After the first segment of a run, later lines go to the screen only.
        window.run_Click();
        window.Timer1_Timer();
        window.findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
    }
    Canvas *picture = window.findChild<Canvas *>(QStringLiteral("Picture1"));
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        const QPointF p = wanderingMouse(i++);
        QMouseEvent move(QEvent::MouseMove, p, picture->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &move);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void BM_Move4k_PersistentOn(benchmark::State &state)
{
    measureMoves(state, true);
}
BENCHMARK(BM_Move4k_PersistentOn)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

void BM_Move4k_PersistentOff(benchmark::State &state)
{
    measureMoves(state, false);
}
BENCHMARK(BM_Move4k_PersistentOff)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

// The bare floor: one copy of the whole picture, as a full repaint needs at least.
void BM_BareImageCopy4k(benchmark::State &state)
{
    QImage picture(CanvasSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QImage screen(CanvasSize, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.drawImage(0, 0, picture);
    }
}
BENCHMARK(BM_BareImageCopy4k)->Apply(bestOfRepetitions)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv,
                         {{"Rubber-band move at 3840 x 2160, persistent drawing on", "BM_Move4k_PersistentOn",
                           "BM_BareImageCopy4k", 0.3},
                          {"Rubber-band move at 3840 x 2160, persistent drawing off", "BM_Move4k_PersistentOff",
                           "BM_BareImageCopy4k", 0.3}});
}

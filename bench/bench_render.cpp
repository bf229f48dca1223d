// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// orvane-render of a 200-point outline at 1920 x 1080, the whole process
// from start to the written BMP, against a bare program that does the same
// drawing and writing with nothing around it (render_bare); and the
// thumbnailer's run of the same outline.

#include "benchmain.h"

#include "outline.h"
#include "outlinefile.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A rough island across the canvas.
QString writeIslandOutline(const QTemporaryDir &dir)
{
    Outline outline;
    outline.PointCount = 200;
    for (int i = 1; i <= 200; ++i) {
        const double angle = 2 * M_PI * (i - 1) / 199;
        const double radius = 1 + 0.15 * std::sin(7 * angle);
        outline.PointX[i] = std::int16_t(960 + 800 * radius * std::cos(angle));
        outline.PointY[i] = std::int16_t(540 + 450 * radius * std::sin(angle));
    }
    const QString path = dir.filePath(QStringLiteral("island.map"));
    if (!writeOutlineFile(path, outline))
        return {};
    return path;
}

void runProcess(benchmark::State &state, const QString &program, const QStringList &options)
{
    QTemporaryDir dir;
    const QString outline = writeIslandOutline(dir);
    const QString output = dir.filePath(QStringLiteral("island.bmp"));
    for (auto _ : state) {
        QProcess process;
        process.start(program, options + QStringList{outline, output});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("the renderer failed");
            break;
        }
    }
}

void BM_OrvaneRender(benchmark::State &state)
{
    runProcess(state, QStringLiteral(ORVANE_RENDER_PATH), {QStringLiteral("--size"), QStringLiteral("1920x1080")});
}
BENCHMARK(BM_OrvaneRender)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

// The thumbnailer's run: the same map fitted into 256 pixels, as a PNG; on
// the bare program's canvas, and on the one it grows to hold the outline.
void BM_OrvaneThumbnail(benchmark::State &state)
{
    runProcess(
        state, QStringLiteral(ORVANE_RENDER_PATH),
        {QStringLiteral("--thumbnail"), QStringLiteral("256"), QStringLiteral("--size"), QStringLiteral("1920x1080")});
}
BENCHMARK(BM_OrvaneThumbnail)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void BM_OrvaneThumbnailWholeOutline(benchmark::State &state)
{
    runProcess(state, QStringLiteral(ORVANE_RENDER_PATH), {QStringLiteral("--thumbnail"), QStringLiteral("256")});
}
BENCHMARK(BM_OrvaneThumbnailWholeOutline)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void BM_BareRender(benchmark::State &state)
{
    runProcess(state, QStringLiteral(RENDER_BARE_PATH), {});
}
BENCHMARK(BM_BareRender)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(
        argc, argv,
        {{"orvane-render, 200 points at 1920 x 1080, whole process", "BM_OrvaneRender", "BM_BareRender", 1.3},
         {"orvane-render --thumbnail 256, same map and canvas, whole process", "BM_OrvaneThumbnail", "BM_BareRender",
          1.3},
         {"orvane-render --thumbnail 256, canvas grown to the outline (2047 x 1115)", "BM_OrvaneThumbnailWholeOutline",
          "BM_BareRender", 0}});
}

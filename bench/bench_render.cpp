// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// orvane-render of a 200-point outline at 1920 x 1080, the whole process
// from start to the written BMP, against a bare program that does the same
// drawing and writing with nothing around it (render_bare); and the
// thumbnailer's run of the same outline.

#include "benchmain.h"

#include "islandoutline.h"
#include "outline.h"
#include "outlinefile.h"

#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include <sys/resource.h>

namespace {

// A rough island across the canvas.
QString writeIslandOutline(const QTemporaryDir &dir)
{
    const Outline outline = benchmarkIsland();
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
// the bare program's canvas, and fitted to the outline alone.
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

// --subdivisions: the same render with ten times the subdivisions, seeded.
void BM_OrvaneRender101(benchmark::State &state)
{
    runProcess(state, QStringLiteral(ORVANE_RENDER_PATH),
               {QStringLiteral("--size"), QStringLiteral("1920x1080"), QStringLiteral("--seed"), QStringLiteral("1")});
}
BENCHMARK(BM_OrvaneRender101)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void BM_OrvaneRender1010(benchmark::State &state)
{
    runProcess(state, QStringLiteral(ORVANE_RENDER_PATH),
               {QStringLiteral("--size"), QStringLiteral("1920x1080"), QStringLiteral("--seed"), QStringLiteral("1"),
                QStringLiteral("--subdivisions"), QStringLiteral("1010")});
}
BENCHMARK(BM_OrvaneRender1010)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

// The largest raster the renderer accepts with an underlay: a 16384 x 1024
// PNG at --scale 4 is 65536 x 4096 pixels, 2^28, 1 GiB. The renderer's peak
// resident memory (the largest child waited for) against those bytes.
void BM_LargestRasterWithUnderlayPeak(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString outline = writeIslandOutline(dir);
    const QString underlay = dir.filePath(QStringLiteral("wide.png"));
    QImage picture(16384, 1024, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgb(x * 7, y, (x ^ y) & 0xff);
    }
    if (!QImageWriter(underlay, "png").write(picture)) {
        state.SkipWithError("cannot write the underlay");
        return;
    }
    picture = QImage();
    const double pixelBytes = 65536.0 * 4096.0 * 4.0;
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(ORVANE_RENDER_PATH),
                      {QStringLiteral("--underlay"), underlay, QStringLiteral("--scale"), QStringLiteral("4"), outline,
                       dir.filePath(QStringLiteral("large.png"))});
        if (!process.waitForFinished(300000) || process.exitCode() != 0) {
            state.SkipWithError("the renderer failed");
            break;
        }
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        const double peak = double(usage.ru_maxrss) * 1024.0;
        state.counters["peak_MiB"] = peak / (1024.0 * 1024.0);
        state.counters["ratio"] = peak / pixelBytes;
        std::printf("\nLargest raster with an underlay (65536 x 4096 from a 16384 x 1024 PNG at --scale 4): peak "
                    "%.0f MiB for %.0f MiB of pixels, ratio %.2f (target <= 1.5: %s)\n",
                    peak / (1024.0 * 1024.0), pixelBytes / (1024.0 * 1024.0), peak / pixelBytes,
                    peak / pixelBytes <= 1.5 ? "met" : "MISSED");
    }
}
// Once: the children's peak only ever grows.
BENCHMARK(BM_LargestRasterWithUnderlayPeak)->Iterations(1)->Unit(benchmark::kMillisecond);

// Islands: small closed outlines (four segments each) on one 1920 x 1080
// canvas, as BMP. Each island's run adds to the one record, so the time
// should grow with their number, not with its square.
void renderIslands(benchmark::State &state, int islands)
{
    QTemporaryDir dir;
    QStringList arguments{QStringLiteral("--size"), QStringLiteral("1920x1080")};
    for (int i = 0; i < islands; ++i) {
        Outline outline;
        outline.PointCount = 5;
        const int x = 40 + (i % 40) * 46, y = 40 + (i / 40 % 20) * 50;
        const int xs[] = {x, x + 36, x + 30, x + 4, x}, ys[] = {y, y + 6, y + 38, y + 30, y};
        for (int p = 0; p < 5; ++p) {
            outline.PointX[p + 1] = std::int16_t(xs[p]);
            outline.PointY[p + 1] = std::int16_t(ys[p]);
        }
        const QString name = dir.filePath(QStringLiteral("island%1.map").arg(i));
        if (!writeOutlineFile(name, outline)) {
            state.SkipWithError("cannot write an outline");
            return;
        }
        arguments.append(name);
    }
    arguments.append(dir.filePath(QStringLiteral("islands.bmp")));
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(ORVANE_RENDER_PATH), arguments);
        if (!process.waitForFinished(300000) || process.exitCode() != 0) {
            state.SkipWithError("the renderer failed");
            break;
        }
    }
}
void BM_OrvaneRender200Islands(benchmark::State &state)
{
    renderIslands(state, 200);
}
BENCHMARK(BM_OrvaneRender200Islands)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void BM_OrvaneRender800Islands(benchmark::State &state)
{
    renderIslands(state, 800);
}
BENCHMARK(BM_OrvaneRender800Islands)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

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
         {"orvane-render --thumbnail 256, the whole outline", "BM_OrvaneThumbnailWholeOutline", "BM_BareRender", 0},
         {"orvane-render --subdivisions 1010 against 101, seeded, whole process", "BM_OrvaneRender1010",
          "BM_OrvaneRender101", 11},
         {"orvane-render, 800 islands against 200 (4 segments each), whole process", "BM_OrvaneRender800Islands",
          "BM_OrvaneRender200Islands", 4.5}});
}

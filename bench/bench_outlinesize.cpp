// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// orvane-render as the outline grows long or is grown again and again,
// whole processes at 1920 x 1080: a 10,000-point GeoJSON outline against a
// 200-point one (the time should follow the points), and the peak memory
// of 60 runs over one 200-point outline against one run (it should not
// follow the runs).

#include "benchmain.h"

#include "islandoutline.h"
#include "outlinefile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

constexpr double MiB = 1024.0 * 1024.0;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A closed rough island of `points` positions (the last on the first)
// across the canvas, as GeoJSON: canvas pixels, y negated.
QString islandGeoJson(int points)
{
    const QString name = folder().filePath(QStringLiteral("island%1.geojson").arg(points));
    if (QFile::exists(name))
        return name;
    QByteArray json = R"({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[)";
    for (int i = 0; i < points; ++i) {
        const int k = i + 1 < points ? i : 0;
        const double angle = 2 * M_PI * k / (points - 1);
        const double radius = 1 + 0.15 * std::sin(7 * angle);
        const int x = int(960 + 800 * radius * std::cos(angle)), y = int(540 + 450 * radius * std::sin(angle));
        json += (i ? ",[" : "[") + QByteArray::number(x) + ',' + QByteArray::number(-y) + ']';
    }
    json += "]]}}\n";
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
        return {};
    return name;
}

QString islandMap()
{
    const QString name = folder().filePath(QStringLiteral("island.map"));
    Outline outline = benchmarkIsland();
    outline.PointX[200] = outline.PointX[1];
    outline.PointY[200] = outline.PointY[1];
    return QFile::exists(name) || writeOutlineFile(name, outline) ? name : QString();
}

// Runs the renderer to its end; its exit status, and its peak resident
// memory in bytes (the process's own, from wait4).
struct Finished
{
    int status = -1;
    double peakBytes = 0;
};

Finished runRenderer(const QStringList &arguments)
{
    std::vector<QByteArray> bytes{QByteArrayLiteral(ORVANE_RENDER_PATH)};
    for (const QString &a : arguments)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    struct rusage usage
    {
    };
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status))
        return {};
    return {WEXITSTATUS(status), double(usage.ru_maxrss) * 1024.0};
}

void renderGeoJson(benchmark::State &state, int points)
{
    const QString input = islandGeoJson(points);
    const QString output = folder().filePath(QStringLiteral("island.bmp"));
    for (auto _ : state) {
        if (runRenderer({QStringLiteral("--size"), QStringLiteral("1920x1080"), input, output}).status != 0) {
            state.SkipWithError("the renderer failed");
            break;
        }
    }
}

void BM_GeoJsonOutlineOf200Points(benchmark::State &state)
{
    renderGeoJson(state, 200);
}
BENCHMARK(BM_GeoJsonOutlineOf200Points)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void BM_GeoJsonOutlineOf10000Points(benchmark::State &state)
{
    renderGeoJson(state, 10000);
}
BENCHMARK(BM_GeoJsonOutlineOf10000Points)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

// 60 runs over the same outline (the one outline named 60 times) against
// one, each in a fresh process: peaks can only be taken once a process.
void BM_PeakMemoryOfRepeatedRuns(benchmark::State &state)
{
    const QString outline = islandMap();
    const QString output = folder().filePath(QStringLiteral("runs.png"));
    for (auto _ : state) {
        const QStringList size{QStringLiteral("--size"), QStringLiteral("1920x1080")};
        const Finished one = runRenderer(QStringList(size) << outline << output);
        QStringList sixty = size;
        for (int i = 0; i < 60; ++i)
            sixty << outline;
        const Finished many = runRenderer(sixty << output);
        if (one.status != 0 || many.status != 0) {
            state.SkipWithError("the renderer failed");
            break;
        }
        const double ratio = many.peakBytes / one.peakBytes;
        state.counters["one_MiB"] = one.peakBytes / MiB;
        state.counters["sixty_MiB"] = many.peakBytes / MiB;
        state.counters["ratio"] = ratio;
        std::printf("\nPeak resident memory of orvane-render at 1920 x 1080: %.1f MiB for 60 runs over one "
                    "200-point outline, %.1f MiB for one run: ratio %.2f (target <= 1.50: %s)\n",
                    many.peakBytes / MiB, one.peakBytes / MiB, ratio, ratio <= 1.5 ? "met" : "MISSED");
    }
}
BENCHMARK(BM_PeakMemoryOfRepeatedRuns)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv,
                         {{"orvane-render of a 10,000-point GeoJSON outline against a 200-point one, whole process",
                           "BM_GeoJsonOutlineOf10000Points", "BM_GeoJsonOutlineOf200Points", 50}});
}

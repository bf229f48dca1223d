// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The coast as a shape: orvane-render of a 200-point outline at
// 1920 x 1080 with --land-colour (GEOS's noding, faces and union of the
// land included) against the same render without it (whole processes), and
// the GeoJSON of that run (the coastlines taken from the record, written
// with the land) against a bare writer of the same coordinates; the land's
// shape by itself, for the figures.

#include "benchmain.h"

#include "canvasexport.h"
#include "coastline.h"
#include "geojson.h"
#include "islandoutline.h"
#include "landshape.h"
#include "mapsession.h"
#include "outline.h"
#include "outlinefile.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// A rough island across the canvas, closed.
Outline islandOutline()
{
    Outline outline = benchmarkIsland();
    outline.PointX[200] = outline.PointX[1];
    outline.PointY[200] = outline.PointY[1];
    return outline;
}

void runRenderer(benchmark::State &state, const QStringList &options)
{
    QTemporaryDir dir;
    const QString outline = dir.filePath(QStringLiteral("island.map"));
    const QString output = dir.filePath(QStringLiteral("island.bmp"));
    if (!writeOutlineFile(outline, islandOutline())) {
        state.SkipWithError("cannot write the outline");
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(ORVANE_RENDER_PATH),
                      QStringList{QStringLiteral("--size"), QStringLiteral("1920x1080")} + options
                          + QStringList{outline, output});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("the renderer failed");
            break;
        }
    }
}

void BM_RenderWithoutLand(benchmark::State &state)
{
    runRenderer(state, {});
}
BENCHMARK(BM_RenderWithoutLand)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void BM_RenderWithLand(benchmark::State &state)
{
    runRenderer(state, {QStringLiteral("--land-colour"), QStringLiteral("d8c890")});
}
BENCHMARK(BM_RenderWithLand)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

// The run, grown once for all the GeoJSON benchmarks.
const MapSession &grownSession()
{
    static MapSession *session = [] {
        auto *s = new MapSession;
        s->resizeCanvas(QSize(1920, 1080));
        s->restoreOutline(islandOutline(), true);
        s->startRun();
        while (s->timerRunning())
            s->tick();
        return s;
    }();
    return *session;
}

// The land of the run, made once for the writers.
const std::vector<LandArea> &grownLand()
{
    static const std::vector<LandArea> areas = landAreas(coastlines(grownSession().canvas().record()));
    return areas;
}

// The land's shape alone: the coastlines and GEOS's work.
void BM_LandShape(benchmark::State &state)
{
    const PictureRecord &record = grownSession().canvas().record();
    std::size_t points = 0;
    for (auto _ : state) {
        const std::vector<LandArea> areas = landAreas(coastlines(record));
        points = areas.empty() || areas[0].isEmpty() ? 0 : std::size_t(areas[0].polygons[0].outer.size());
        benchmark::DoNotOptimize(areas.data());
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_LandShape)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void BM_GeoJson(benchmark::State &state)
{
    const PictureRecord &record = grownSession().canvas().record();
    const std::vector<LandArea> &areas = grownLand();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray json = coastGeoJson(coastlines(record), areas, qRgb(0xd8, 0xc8, 0x90));
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        if (out.write(json) != json.size()) {
            state.SkipWithError("GeoJSON not written");
            break;
        }
        bytes = out.size();
        benchmark::DoNotOptimize(out.data().data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_GeoJson)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

// The same numbers, known beforehand, written in the same form with nothing
// around them (every segment's points in single precision, then the land's
// in double) into the same kind of device.
void BM_BareGeoJsonWriter(benchmark::State &state)
{
    const Coastline coast = coastlines(grownSession().canvas().record()).front();
    const std::vector<LandArea> &areas = grownLand();
    qint64 bytes = 0;
    for (auto _ : state) {
        std::string out;
        out.reserve(4 << 20);
        char buffer[32];
        const auto put = [&](const QPointF &p) {
            out += '[';
            out.append(buffer, std::to_chars(buffer, buffer + 32, float(p.x())).ptr);
            out += ',';
            out.append(buffer, std::to_chars(buffer, buffer + 32, float(-p.y())).ptr);
            out += "],";
        };
        const auto putExactly = [&](const QPointF &p) {
            out += '[';
            out.append(buffer, std::to_chars(buffer, buffer + 32, p.x()).ptr);
            out += ',';
            out.append(buffer, std::to_chars(buffer, buffer + 32, -p.y()).ptr);
            out += "],";
        };
        out += "{\"type\":\"FeatureCollection\",\"features\":[{\"coordinates\":[";
        for (const auto &segment : coast.segments) {
            out += '[';
            for (const QPointF &p : segment)
                put(p);
            out += "],";
        }
        out += "]},{\"coordinates\":[[";
        for (const LandArea &area : areas)
            for (const LandPolygon &polygon : area.polygons)
                for (const QPointF &p : polygon.outer)
                    putExactly(p);
        out += "]]}]}\n";
        QByteArray written;
        QBuffer device(&written);
        device.open(QIODevice::WriteOnly);
        if (device.write(out.data(), qint64(out.size())) != qint64(out.size())) {
            state.SkipWithError("not written");
            break;
        }
        bytes = written.size();
        benchmark::DoNotOptimize(written.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_BareGeoJsonWriter)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv,
                         {{"orvane-render --land-colour, 200 points at 1920 x 1080, whole process", "BM_RenderWithLand",
                           "BM_RenderWithoutLand", 1.3},
                          {"GeoJSON of a 200-point run, coastlines taken from the record, with the land", "BM_GeoJson",
                           "BM_BareGeoJsonWriter", 1.3}});
}

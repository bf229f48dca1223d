// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Loading a 1920 x 1080 PNG underlay through the decoder process, as the
// program and orvane-render do, against decoding it in the calling process:
// the difference is the process start, its confinement (namespaces, view,
// limits, system-call filter) and the hand-back of its pixels.

#include "benchmain.h"

#include "decoderprocess.h"
#include "loadpicture.h"
#include "picture.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A photograph-like picture: smooth colour with grain, which PNG cannot
// squeeze to nothing.
QString writeUnderlay(const QTemporaryDir &dir)
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    QRandomGenerator grain(7);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int noise = int(grain.bounded(16));
            line[x] = qRgb((x / 8 + noise) & 0xFF, (y / 5 + noise) & 0xFF, ((x + y) / 12 + noise) & 0xFF);
        }
    }
    const QString path = dir.filePath(QStringLiteral("underlay.png"));
    picture.save(path, "PNG");
    return path;
}

void BM_UnderlayThroughDecoderProcess(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = writeUnderlay(dir);
    for (auto _ : state) {
        const QImage picture = decodeInDecoderProcess(file, QStringLiteral(ORVANE_DECODE_PATH)).picture;
        if (picture.size() != QSize(1920, 1080)) {
            state.SkipWithError("the decoder process failed");
            break;
        }
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_UnderlayThroughDecoderProcess)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void BM_UnderlayInProcess(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = writeUnderlay(dir);
    for (auto _ : state) {
        const QImage picture = loadPicture(file);
        if (picture.size() != QSize(1920, 1080)) {
            state.SkipWithError("the decoder failed");
            break;
        }
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_UnderlayInProcess)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    initialisePictureDecoding();
    return runBenchmarks(argc, argv,
                         {{"1920 x 1080 PNG underlay: decoder process vs in the program",
                           "BM_UnderlayThroughDecoderProcess", "BM_UnderlayInProcess", 1.5}});
}

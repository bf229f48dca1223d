// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Exporting the picture of a whole 200-point run on a 1920 x 1080 canvas: a
// 4x PNG against the same lines drawn by one bare QPainter and encoded by
// QImageWriter, and the SVG (the pieces that stay) against a bare text writer
// of the same polylines.

#include "benchmain.h"

#include "canvasops.h"
#include "mapexport.h"
#include "picturerecord.h"
#include "subdivide.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The points in wholeRun are centred on 960, 540, the middle of this size, and BM_Svg_BareWriter
// spells out the same width and height in its text. A change here has to be made in both places.
const QSize CanvasSize(1920, 1080);
// Both PNG paths use this factor, so they encode equally large pictures: 1920 x 1080 becomes 7680
// x 4320 pixels.
constexpr int Scale = 4;
const QRgb Sea = qRgb(30, 70, 190);

// Keeps the record of what the canvas would have drawn.
class RecordingOnly : public CanvasOps
{
public:
    PictureRecord record;

    void clear() override {}
    void drawLine(double x1, double y1, double x2, double y2) override { drawLineInColour(x1, y1, x2, y2, m_line); }
    void drawLineInColour(double x1, double y1, double x2, double y2, QRgb colour) override
    {
        // Lines are kept in drawing order, which stayingPolylines needs to join neighbours. Each
        // gets width 1 and the role last given to setLineRole, so a role must be set before the
        // lines it applies to.
        record.lines.push_back({x1, y1, x2, y2, colour, 1, m_role});
    }
    void setLineRole(LineRole role) override { m_role = role; }
    void setPersistentDrawing(bool) override {}
    bool persistentDrawing() const override { return true; }
    QRgb lineColour() const override { return m_line; }
    void setLineColour(QRgb colour) override { m_line = colour; }
    QRgb seaColour() const override { return Sea; }

private:
    QRgb m_line = qRgb(250, 230, 120);
    LineRole m_role = LineRole::Other;
};

// 200 points on a rough circle across the canvas, joined by 199 segments.
const PictureRecord &wholeRun()
{
    // Built on the first call and shared after that. The benchmarks call this before their loops,
    // which keeps the subdivision out of the measured time.
    static const PictureRecord record = [] {
        RecordingOnly canvas;
        canvas.record.startSize = CanvasSize;
        canvas.record.sea = Sea;
        constexpr int Points = 200;
        const auto point = [](int i) {
            const double t = 2 * M_PI * i / Points;
            // The two waves keep r between 430 x 0.86 = 369.8 and 430 x 1.14 = 490.2. With the 1.7
            // stretch, x stays within about 127 to 1793 and y within about 50 to 1030, so the
            // points lie inside the canvas. For i = 0, r is 447.2 and the point is (1720.24, 540).
            const double r = 430 * (1 + 0.1 * std::sin(5 * t) + 0.04 * std::cos(23 * t));
            return QPointF(960 + 1.7 * r * std::cos(t), 540 + r * std::sin(t));
        };
        // Stops at the pair 198 and 199; the last point is not joined back to the first, so the
        // outline stays open.
        for (int i = 0; i + 1 < Points; ++i) {
            const QPointF a = point(i);
            const QPointF b = point(i + 1);
            // Only y is rounded to a whole number. A point shared by two segments rounds the same
            // way in both, so their ends still meet. The casts are needed because braces refuse
            // the narrowing from long.
            SegmentValues seg{a.x(), std::int16_t(std::lround(a.y())), b.x(), std::int16_t(std::lround(b.y()))};
            SubdivideSegment(seg, canvas);
        }
        return canvas.record;
    }();
    return record;
}

QString outputName(const char *name)
{
    // Lives until the program ends, then removes itself and the files in it. Benchmarks giving the
    // same name overwrite each other's file.
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(name));
}

void BM_Png4x_Export(benchmark::State &state)
{
    const PictureRecord &record = wholeRun();
    const QString name = outputName("export.png");
    for (auto _ : state) {
        if (!writeMapPicture(name, record, PictureFormat::Png, {Scale, false}))
            state.SkipWithError("the PNG was not written");
    }
}
BENCHMARK(BM_Png4x_Export)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void drawAndEncodeBare(benchmark::State &state, bool clipped)
{
    const PictureRecord &record = wholeRun();
    const QString name = outputName("bare.png");
    for (auto _ : state) {
        // Made anew in every pass, so allocating and filling the image count towards the baseline.
        // The pixels are undefined until fill.
        QImage image(record.startSize * Scale, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(record.sea));
        QPainter painter(&image);
        // The clip is the whole image, so it cuts nothing off and the picture's extent is
        // unchanged.
        if (clipped)
            painter.setClipRect(image.rect());
        QRgb colour = 0;
        // Any QRgb can be a real line colour, 0 included, so a separate flag forces the pen to be
        // set for the first line.
        bool penSet = false;
        for (const RecordedLine &l : record.lines) {
            // Width is not compared because RecordingOnly gives every line the same one; records
            // with mixed widths would need that check too.
            if (!penSet || l.colour != colour) {
                QPen pen{QColor::fromRgb(l.colour)};
                pen.setWidth(l.width * Scale);
                painter.setPen(pen);
                colour = l.colour;
                penSet = true;
            }
            painter.drawLine(QLineF(l.x1 * Scale, l.y1 * Scale, l.x2 * Scale, l.y2 * Scale));
        }
        // Painting must be finished before the image is encoded.
        painter.end();
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || !QImageWriter(&file, "png").write(image))
            state.SkipWithError("the PNG was not written");
    }
}

// The bare baseline: one painter, no clip.
void BM_Png4x_BarePainter(benchmark::State &state)
{
    drawAndEncodeBare(state, false);
}
BENCHMARK(BM_Png4x_BarePainter)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

// A stricter floor: Qt's raster engine draws long lines faster with a clip set.
void BM_Png4x_ClippedPainter(benchmark::State &state)
{
    drawAndEncodeBare(state, true);
}
BENCHMARK(BM_Png4x_ClippedPainter)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

void BM_Svg_Export(benchmark::State &state)
{
    const PictureRecord &record = wholeRun();
    const QString name = outputName("export.svg");
    for (auto _ : state) {
        if (!writeMapPicture(name, record, PictureFormat::Svg, {}))
            state.SkipWithError("the SVG was not written");
    }
    // Read after the loop, so it costs no measured time and gives the size of the file from the
    // last pass.
    state.counters["bytes"] = double(QFileInfo(name).size());
}
BENCHMARK(BM_Svg_Export)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

struct Polyline
{
    QRgb colour;
    std::vector<QPointF> points;
};

// The pieces that stay joined end to start, made once outside the timing:
// the polylines the SVG holds.
const std::vector<Polyline> &stayingPolylines()
{
    static const std::vector<Polyline> polylines = [] {
        std::vector<Polyline> merged;
        for (const RecordedLine &l : wholeRun().lines) {
            if (l.role != LineRole::StayingPiece)
                continue;
            // A line extends the last polyline only if the colour matches and it starts where that
            // one ended. After (0,0)-(5,2), a line (5,2)-(9,3) gives three points in one polyline,
            // while (9,4)-(12,4) starts another. The empty check must come first, as back() needs
            // an element.
            if (!merged.empty() && merged.back().colour == l.colour
                && merged.back().points.back() == QPointF(l.x1, l.y1))
                merged.back().points.emplace_back(l.x2, l.y2);
            else
                merged.push_back({l.colour, {QPointF(l.x1, l.y1), QPointF(l.x2, l.y2)}});
        }
        return merged;
    }();
    return polylines;
}

// The least an SVG of these polylines costs: one polyline element each,
// QByteArray::number with the SVG's two decimals for every value, one write.
void BM_Svg_BareWriter(benchmark::State &state)
{
    const std::vector<Polyline> &polylines = stayingPolylines();
    const QString name = outputName("bare.svg");
    for (auto _ : state) {
        // The fill #1e46be is Sea, 30, 70, 190, in hexadecimal. It is fixed text and does not
        // follow the constant.
        QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\">\n"
                         "<rect width=\"1920\" height=\"1080\" fill=\"#1e46be\"/>\n"
                         "<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\" stroke-linejoin=\"round\">\n";
        for (const Polyline &p : polylines) {
            svg += "<polyline stroke=\"";
            svg += QColor::fromRgb(p.colour).name().toLatin1();
            svg += "\" points=\"";
            for (const QPointF &point : p.points) {
                svg += QByteArray::number(point.x(), 'f', 2);
                svg += ',';
                svg += QByteArray::number(point.y(), 'f', 2);
                svg += ' ';
            }
            svg += "\"/>\n";
        }
        svg += "</g>\n</svg>\n";
        QFile file(name);
        // A failed write returns -1 and a short one fewer bytes, so comparing with the full size
        // catches both.
        if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
            state.SkipWithError("the SVG was not written");
    }
}
BENCHMARK(BM_Svg_BareWriter)->Apply(bestOfRepetitions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The benchmarks are named by string, so renaming a function means changing its name here as
    // well.
    return runBenchmarks(
        argc, argv,
        {{"4x PNG of a 200-point run", "BM_Png4x_Export", "BM_Png4x_BarePainter", 1.3},
         {"4x PNG against a clipped painter, for information", "BM_Png4x_Export", "BM_Png4x_ClippedPainter", 0},
         {"SVG of a 200-point run", "BM_Svg_Export", "BM_Svg_BareWriter", 1.3}});
}

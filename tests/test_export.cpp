// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "canvasops.h"
#include "linedrawing.h"
#include "mapexport.h"
#include "pdfpagebox.h"
#include "picturerecord.h"
#include "picturereplay.h"
#include "subdivide.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Draws line pictures, records the steps that made them, exports the records to BMP, PNG, SVG and
// PDF and checks the files against the canvas. DrawnCanvas paints a persistent line into its image
// and appends it to its record in one step, so both describe the same picture, and the export and
// the replay work from the record alone. Raster files are read back directly, while SVG and PDF
// first go through an external renderer. Functions ending in _data supply rows, and the slot of
// the same name runs once per row. The slots share one temporary directory and reuse file names,
// so a slot writes a file before reading it.
const QRgb Sea = qRgb(20, 60, 200);
const QRgb Ink = qRgb(240, 220, 40);
const QRgb OtherInk = qRgb(200, 20, 30);

// Draws as the canvas does, into its persistent image with one clipped,
// aliased painter, and keeps the record of every persistent step.
class DrawnCanvas : public CanvasOps
{
public:
    // Public because tests hand it to the exporter on its own. A test may also append to it after
    // drawing, which changes what is exported but not `image`.
    PictureRecord record;
    // May still have an active painter on it while drawing goes on, so call finished() before
    // reading it.
    QImage image;
    // Read afresh for each line, so a change applies from the next line on. It is stored in the
    // record as eight bits, so it has to stay within 0 to 255.
    int penWidth = 1;

    DrawnCanvas(const QSize &size, const QImage &underlay = {})
    {
        // The record is filled before the image is made, because fresh() takes the underlay from
        // the record.
        record.startSize = size;
        record.sea = Sea;
        record.underlay = underlay;
        image = fresh(size);
    }

    // What was drawn stays; new area takes the sea colour and the underlay.
    void resize(const QSize &size)
    {
        // The painter is bound to the old image and clipped to its old size, so it has to end
        // before the image is replaced. The next persistent line begins a new one with the new
        // clip.
        if (m_painter.isActive())
            m_painter.end();
        // Old pixels are copied to the top left corner, so a smaller size crops them for good.
        // After 240 x 160 to 100 x 72 to 260 x 172, lines once drawn right of column 99 are gone,
        // and that area shows sea and underlay again.
        QImage grown = fresh(size);
        QPainter p(&grown);
        p.drawImage(0, 0, image);
        p.end();
        image = grown;
        // The number of lines so far marks the place of the resize: it applies before the line
        // with that index, or after the last line if none follows. Entries are thus appended in
        // ascending order, which remainingInk() relies on.
        record.resizes.push_back({record.lines.size(), size});
    }

    // Leaves image and record alone, so both keep accumulating whatever the caller clears.
    void clear() override {}
    void drawLine(double x1, double y1, double x2, double y2) override { drawLineInColour(x1, y1, x2, y2, m_line); }
    void drawLineInColour(double x1, double y1, double x2, double y2, QRgb colour) override
    {
        // A line that is not persistent is dropped from the image and from the record alike, which
        // keeps the two in step.
        if (!m_persistent)
            return;
        // Begins the painter on demand, as resize(), finished() and leaving persistent mode all
        // end it. A newly begun painter has default settings, so the hint and the clip are set
        // here each time.
        if (!m_painter.isActive()) {
            m_painter.begin(&image);
            m_painter.setRenderHint(QPainter::Antialiasing, false);
            m_painter.setClipRect(image.rect());
        }
        // Colour and width can both change between two lines, so the pen is set for each one.
        m_painter.setPen(canvasPen(colour, penWidth));
        m_painter.drawLine(QLineF(x1, y1, x2, y2));
        // Coordinates are recorded as they came in, before any rounding or clipping. A line that
        // falls outside a small canvas is therefore in the record though it left no pixel in the
        // image.
        record.lines.push_back({x1, y1, x2, y2, colour, std::uint8_t(penWidth), m_role});
    }
    void setPersistentDrawing(bool on) override
    {
        // Leaving persistent mode ends the painter, which frees the image for reading. Entering it
        // begins nothing until a line arrives.
        if (!on)
            if (m_painter.isActive())
                m_painter.end();
        m_persistent = on;
    }
    bool persistentDrawing() const override { return m_persistent; }
    QRgb lineColour() const override { return m_line; }
    void setLineColour(QRgb colour) override { m_line = colour; }
    QRgb seaColour() const override { return Sea; }
    // The role sticks to all lines recorded from now on, until the next call. It does not affect
    // the painting here, only what the record says about a line.
    void setLineRole(LineRole role) override { m_role = role; }

    // Ends any painting and returns the image. Drawing can go on afterwards, since the next
    // persistent line begins the painter again.
    QImage finished()
    {
        if (m_painter.isActive())
            m_painter.end();
        return image;
    }

private:
    // A canvas without lines: sea everywhere, then the underlay at the top left corner, cut off
    // where it exceeds the size. A null underlay draws nothing, so the sea stays.
    QImage fresh(const QSize &size) const
    {
        QImage i(size, QImage::Format_RGB32);
        i.fill(QColor::fromRgb(Sea));
        QPainter p(&i);
        p.drawImage(0, 0, record.underlay);
        return i;
    }

    // Declared after `image`, so it is destroyed first and a painter still active ends while its
    // image exists.
    QPainter m_painter;
    // Off at the start, so a test that calls drawLine() itself has to switch it on first, or
    // nothing is drawn or recorded.
    bool m_persistent = false;
    QRgb m_line = Ink;
    LineRole m_role = LineRole::Other;
};

// `count` points on a rough circle across `size`, always the same.
std::vector<QPointF> roughCircle(const QSize &size, int count)
{
    std::vector<QPointF> points;
    // The smaller side sets the radius, and the x axis is stretched by 1.6 below. For 240 x 160, r
    // is 0.42 * 160 = 67.2.
    const double r = 0.42 * std::min(size.width(), size.height());
    for (int i = 0; i < count; ++i) {
        const double t = 2 * M_PI * i / count;
        // Two fixed waves roughen the outline without any random numbers, so each run gets the
        // same points. At i = 0 the wobble is 1.05, which for 240 x 160 gives x = 120 + 1.6 * 67.2
        // * 1.05 = 232.9 and y = 80.
        const double wobble = 1 + 0.12 * std::sin(7 * t) + 0.05 * std::cos(19 * t);
        points.emplace_back(size.width() / 2.0 + 1.6 * r * wobble * std::cos(t),
                            size.height() / 2.0 + r * wobble * std::sin(t));
    }
    // The last point is not joined to the first, so `count` points make `count` - 1 segments.
    return points;
}

// Draws segments `from` up to but not including `to`, where segment i joins points i and i + 1. A
// `to` beyond the last segment is cut short by the second loop condition, so there is no read past
// the end.
void drawSegments(DrawnCanvas &canvas, const std::vector<QPointF> &points, int from, int to)
{
    for (int i = from; i < to && i + 1 < int(points.size()); ++i) {
        // Only y is rounded to a whole number; x keeps its fraction. A shared point is rounded the
        // same way in both segments that meet there, so they still join.
        SegmentValues seg{points[i].x(), std::int16_t(std::lround(points[i].y())), points[i + 1].x(),
                          std::int16_t(std::lround(points[i + 1].y()))};
        SubdivideSegment(seg, canvas);
    }
}

// The channel ranges keep each pixel apart from the sea: red runs from 40 to 236 and green from
// 120 to 236, while the sea has 20 and 60. Blue alternates between 160 and 90 in squares of 10
// pixels, so a shifted or rescaled underlay shows.
QImage stripes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(40 + x % 50 * 4, 120 + y % 30 * 4, (x / 10 + y / 10) % 2 ? 90 : 160));
    return image;
}

// The variations draw() knows. Width1 and Underlay have no case of their own in its switch,
// because they differ only in what is set up before it.
enum class Scene { Width1, Width4, WidthsAndColours, Underlay, Grow, ShrinkThenGrow };

// A run of several segments of a 12-point outline on a 240 x 160 canvas.
// Sizes are multiples of 4 pixels, whole points on a PDF page.
std::unique_ptr<DrawnCanvas> draw(Scene scene)
{
    const QSize size(240, 160);
    // The shrinking scene has an underlay too, since area regained after a crop must show it
    // again.
    const bool underlay = scene == Scene::Underlay || scene == Scene::ShrinkThenGrow;
    // The underlay is smaller than the canvas, so these scenes contain both bare sea and stripes.
    // The other scenes pass a null image.
    auto canvas = std::make_unique<DrawnCanvas>(size, underlay ? stripes(QSize(130, 90)) : QImage());
    // The points are laid out for the first size and stay the same after a resize, so later
    // segments can run off a smaller canvas.
    const std::vector<QPointF> points = roughCircle(size, 12);
    canvas->penWidth = scene == Scene::Width4 ? 4 : 1;
    // Segments 0 to 3 come first in all scenes, so a resize or a change of pen has lines before it
    // as well as after it.
    drawSegments(*canvas, points, 0, 4);
    switch (scene) {
    case Scene::WidthsAndColours:
        canvas->penWidth = 4;
        canvas->setLineColour(OtherInk);
        drawSegments(*canvas, points, 4, 8);
        // Back to the first pen and colour, so the last segments return to a style used earlier,
        // with another style in between.
        canvas->penWidth = 1;
        canvas->setLineColour(Ink);
        break;
    case Scene::Grow:
        // Segments 4 to 7 are left out here, which leaves a gap in the outline.
        canvas->resize(QSize(300, 200));
        break;
    case Scene::ShrinkThenGrow:
        // These segments are drawn while the canvas is small, so their parts outside 100 x 72 have
        // to be missing from the final picture even though it is larger again.
        canvas->resize(QSize(100, 72));
        drawSegments(*canvas, points, 4, 8);
        canvas->resize(QSize(260, 172));
        break;
    default:
        break;
    }
    // Segments 8 to 10, the last of the 11 that 12 points make. They follow any resize, so a
    // replay that applied all resizes at the end would differ.
    drawSegments(*canvas, points, 8, 11);
    // Called for its effect: the painter ends, so callers can read `image` at once.
    canvas->finished();
    return canvas;
}

// Every scene; with `scaled`, also a "scale" column of 1 for each.
void addScenes(bool scaled = false)
{
    // Columns have to exist before the first row is added. Callers that want further rows add them
    // after this function returns.
    QTest::addColumn<Scene>("scene");
    if (scaled)
        QTest::addColumn<int>("scale");
    const QList<QPair<const char *, Scene>> scenes{{"width 1", Scene::Width1},
                                                   {"width 4", Scene::Width4},
                                                   {"widths 1 and 4, two colours", Scene::WidthsAndColours},
                                                   {"underlay", Scene::Underlay},
                                                   {"grow", Scene::Grow},
                                                   {"shrink then grow, underlay", Scene::ShrinkThenGrow}};
    for (const auto &[name, scene] : scenes) {
        // A row takes its values in column order, one for each column, so the scale may only be
        // streamed if that column was added.
        QTestData &row = QTest::newRow(name) << scene;
        if (scaled)
            row << 1;
    }
}

// QImage's == is false for images of different formats, so pictures read from files are converted
// to the canvas's format before they are compared.
QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// The largest difference in any one channel, with alpha ignored. Sea against Ink differs by 220,
// 160 and 160, so the distance is 220.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Share of the ink pixels (those that differ from `ground`) for which the
// other picture has nothing close within one pixel: antialiased and aliased
// renderings of the same lines score a few percent, missing or misplaced
// lines far more.
double unmatchedInk(const QImage &a, const QImage &b, const QImage &ground)
{
    // Counts the ink pixels of `from` without a counterpart in `in` and adds all its ink pixels to
    // `ink`. `ground` has to cover the size of `from`, because it is read at the same positions.
    const auto unmatched = [&ground](const QImage &from, const QImage &in, int &ink) {
        int count = 0;
        for (int y = 0; y < from.height(); ++y) {
            for (int x = 0; x < from.width(); ++x) {
                const QRgb p = from.pixel(x, y);
                // Less than 64 away from the ground counts as ground, so faint smoothing at the
                // edge of a line is not taken for ink.
                if (channelDistance(p, ground.pixel(x, y)) < 64)
                    continue;
                ++ink;
                bool found = false;
                // Searches the 3 x 3 neighbourhood and stops at the first match. valid() keeps the
                // search inside the picture at its edges.
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found = in.valid(x + dx, y + dy) && channelDistance(p, in.pixel(x + dx, y + dy)) < 96;
                count += !found;
            }
        }
        return count;
    };
    // Counted in both directions, as one pass alone would miss lines that only the other picture
    // has. With 100 ink pixels in each picture and 3 unmatched in one of them, the result is 3 /
    // 200 = 0.015. Two pictures without ink score 0.
    int ink = 0;
    const int missing = unmatched(a, b, ink) + unmatched(b, a, ink);
    return ink ? double(missing) / ink : 0.0;
}

// The picture with no lines: sea and underlay.
QImage groundOf(const PictureRecord &record)
{
    // Works on a copy and starts it at the final size, so the replay needs no resizes. The size is
    // asked of the full record, because the copy has lost its resizes by then.
    PictureRecord bare = record;
    bare.lines.clear();
    bare.resizes.clear();
    bare.startSize = record.finalSize();
    return replayRecord(bare);
}

// A picture rendered at the canvas's size or a multiple, shrunk back to the
// canvas's size, against `reference`.
double unmatchedAtCanvasSize(const QImage &rendered, const QImage &reference, const PictureRecord &record)
{
    // The fast transformation picks existing pixels instead of blending them, so thin lines keep
    // their exact colours for the comparison. From a 4x picture, one pixel of each 4 x 4 block
    // remains.
    const QImage shrunk = rendered.scaled(reference.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return unmatchedInk(shrunk, reference, groundOf(record));
}

// Against the screen's picture.
double unmatchedOnScreen(const QImage &rendered, const DrawnCanvas &canvas)
{
    return unmatchedAtCanvasSize(rendered, canvas.image, canvas.record);
}

// The record without its erasers, the pieces they erase and the lines in
// the sea colour: the ink that remains, as the vectors should draw it.
PictureRecord remainingInk(const PictureRecord &record)
{
    // The copy keeps sizes, sea and underlay; only the lines are filtered and the resize positions
    // adjusted to match.
    PictureRecord kept = record;
    kept.lines.clear();
    std::size_t next = 0;
    // Runs one step past the last line, so that resizes recorded after all lines are handled too.
    for (std::size_t i = 0; i <= record.lines.size(); ++i) {
        // Moves a resize to the same place among the kept lines: if 4 of the 10 lines before it
        // are dropped, its position goes from 10 to 6. Several resizes at one position are all
        // taken in this loop, and their ascending order is what makes a single pass enough.
        for (; next < record.resizes.size() && record.resizes[next].beforeLine == i; ++next)
            kept.resizes[next].beforeLine = kept.lines.size();
        // The extra step exists only for trailing resizes; there is no line at this index to read.
        if (i == record.lines.size())
            break;
        const RecordedLine &l = record.lines[i];
        if (l.role != LineRole::Eraser && l.role != LineRole::ReplacedPiece && l.colour != record.sea)
            kept.lines.push_back(l);
    }
    return kept;
}

// Against the ink that remains, drawn as the screen draws.
double unmatchedRemainingInk(const QImage &rendered, const DrawnCanvas &canvas)
{
    // The reference is a replay at the canvas's own size, not the canvas image, as the image still
    // carries the traces its erasers left. The ground comes from the full record, which has the
    // same final size.
    return unmatchedAtCanvasSize(rendered, replayRecord(remainingInk(canvas.record)), canvas.record);
}

// A file that cannot be opened gives the same empty result as an empty file, so tests that compare
// two reads check the size as well.
QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a tool that CI installs with the setup script; a missing one fails.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // The arguments go to the program as a list, without a shell, so spaces in a path need no
    // quoting.
    process.start(program, arguments);
    // waitForFinished() is false when the program could not start and also when it takes longer
    // than a minute. A crash or a non-zero exit code counts as failure as well.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(QLatin1Char(' ')) << "failed:" << process.errorString()
                             << process.readAllStandardError();
        return {};
    }
    // The added "ok" keeps a success from looking like a failure: with -o, rsvg-convert prints
    // nothing on success, and callers test for an empty result. Callers that search the output use
    // contains(), which the suffix does not disturb.
    return process.readAllStandardOutput() + "ok";
}

// PNG colour type from the header: 2 for RGB, 6 for RGBA.
int pngColourType(const QByteArray &png)
{
    // Offset 25 follows the 8-byte signature, the chunk's length and type (8), width and height
    // (8) and the bit depth (1). Data too short to hold it gives -1, which matches no colour type.
    return png.size() > 25 ? int(static_cast<unsigned char>(png.at(25))) : -1;
}

} // namespace

// Needed outside the unnamed namespace, so that QTest columns and QFETCH can carry the type.
Q_DECLARE_METATYPE(Scene)
Q_DECLARE_METATYPE(PictureFormat)

class TestExport : public QObject
{
    Q_OBJECT

private:
    // One directory for all slots and rows, removed with its contents when the test object goes.
    // Files with the same name replace each other from row to row.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The ending of `name` picks the format, so tests change the format by changing the name.
    // Options are given as scale, then transparent sea.
    bool write(const QString &name, const DrawnCanvas &canvas, ExportOptions options = {})
    {
        return writeMapPicture(path(name), canvas.record, pictureFormatForName(name), options).ok();
    }

    // The file `name` as an independent renderer draws it, aliased like the
    // screen (rsvg-convert honours the SVG's crisp edges): ARGB, null on failure.
    // With `cairo`, a PDF goes through pdftocairo, which samples pixel
    // centres as rsvg-convert does, instead of pdftoppm, which snaps
    // straight lines to the pixel grid.
    QImage rendered(const QString &name, bool cairo = false)
    {
        const QString file = path(name);
        // Only a base name for the PDF tools, which append .png themselves. rsvg-convert writes to
        // exactly this name, and QImage then recognises the PNG by its content.
        const QString png = path(name + QStringLiteral(".render"));
        if (cairo && name.endsWith(QLatin1String(".pdf"))) {
            // At 96 dots an inch, a point is 4/3 of a pixel. A page made at scale 1 has 0.75
            // points for each canvas pixel, so it comes out at the canvas's size.
            const QStringList toPng{QStringLiteral("-r"),
                                    QStringLiteral("96"),
                                    QStringLiteral("-antialias"),
                                    QStringLiteral("none"),
                                    QStringLiteral("-png"),
                                    QStringLiteral("-singlefile"),
                                    file,
                                    png};
            // The null image returned on failure has no size, so the size comparison in the
            // calling test fails before any pixel is read.
            if (run(QStringLiteral("pdftocairo"), toPng).isEmpty())
                return {};
            return QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32);
        }
        if (name.endsWith(QLatin1String(".svg"))) {
            if (run(QStringLiteral("rsvg-convert"),
                    {QStringLiteral("-f"), QStringLiteral("png"), QStringLiteral("-o"), png, file})
                    .isEmpty())
                return {};
            // Kept with alpha, unlike rgb(), so that a caller can tell a transparent background
            // from a painted one.
            return QImage(png).convertToFormat(QImage::Format_ARGB32);
        }
        // Both kinds of smoothing are switched off, for text and for vectors, so the lines have
        // hard edges as on the canvas.
        const QStringList toPng{QStringLiteral("-r"),
                                QStringLiteral("96"),
                                QStringLiteral("-aa"),
                                QStringLiteral("no"),
                                QStringLiteral("-aaVector"),
                                QStringLiteral("no"),
                                QStringLiteral("-png"),
                                QStringLiteral("-singlefile"),
                                file,
                                png};
        if (run(QStringLiteral("pdftoppm"), toPng).isEmpty())
            return {};
        return QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_ARGB32);
    }

private slots:
    void replayAtOneScaleIsTheCanvas_data() { addScenes(); }
    void replayAtOneScaleIsTheCanvas()
    {
        QFETCH(Scene, scene);
        const auto canvas = draw(scene);
        // Guards against a vacuous pass: an empty record would also replay to a matching picture.
        QVERIFY(canvas->record.lines.size() > 1000);
        // Exact equality, with no tolerance. Other tests build on this when they use a replay as
        // their reference.
        QCOMPARE(replayRecord(canvas->record), canvas->image);
    }

    // Enlarged, the raster is what the vectors draw: the ink that remains,
    // with no eraser replayed over the underlay.
    void enlargementDrawsTheRemainingInk_data() { addScenes(); }
    void enlargementDrawsTheRemainingInk()
    {
        QFETCH(Scene, scene);
        const auto canvas = draw(scene);
        // Scale 4 with the sea painted.
        QVERIFY(write(QStringLiteral("four.png"), *canvas, {4, false}));
        const QImage four(path(QStringLiteral("four.png")));
        QCOMPARE(four.size(), canvas->image.size() * 4);
        // But for the pixels where wide and narrow pens round differently.
        const double unmatched = unmatchedRemainingInk(rgb(four), *canvas);
        // The tolerance applies after shrinking to canvas size: at most 2 % of the ink pixels of
        // both pictures together may lack a counterpart within one pixel.
        QVERIFY2(unmatched < 0.02, qPrintable(QString::number(unmatched)));
    }

    // Compares the PNG with the BMP and then the BMP with the canvas, so all three have to agree
    // pixel for pixel. The header bytes are checked as well, because reading through QImage and
    // rgb() would hide an alpha channel.
    void pngAtOneScaleIsTheBmp()
    {
        const auto canvas = draw(Scene::Underlay);
        QVERIFY(write(QStringLiteral("map.bmp"), *canvas));
        QVERIFY(write(QStringLiteral("map.png"), *canvas));
        QCOMPARE(pngColourType(contents(path(QStringLiteral("map.png")))), 2);
        QCOMPARE(contents(path(QStringLiteral("map.bmp"))).at(28), char(24)); // bits a pixel
        const QImage bmp(path(QStringLiteral("map.bmp")));
        QCOMPARE(rgb(QImage(path(QStringLiteral("map.png")))), rgb(bmp));
        QCOMPARE(rgb(bmp), canvas->image);
    }

    // Drawn N times larger, a picture is marked N times as fine (96 dpi
    // times the scale), so it prints at the map's own size.
    void resolutionFollowsTheScale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("scale");
        for (const char *name : {"map.png", "map.bmp"})
            for (int scale : {1, 4, 16})
                QTest::addRow("%s, %dx", name, scale) << QString::fromLatin1(name) << scale;
    }
    void resolutionFollowsTheScale()
    {
        QFETCH(QString, name);
        QFETCH(int, scale);
        const auto canvas = draw(Scene::Width1);
        QVERIFY(write(name, *canvas, {scale, false}));
        const QByteArray bytes = contents(path(name));
        // Puts four bytes together, most significant first: in file order for big-endian data and
        // in reverse for little-endian. The little-endian bytes C4 0E 00 00 give 0x0EC4 = 3780.
        // The cast to unsigned char keeps bytes above 127 from turning negative.
        const auto number = [&bytes](qsizetype at, bool bigEndian) {
            quint32 v = 0;
            for (int i = 0; i < 4; ++i) {
                const quint32 byte = static_cast<unsigned char>(bytes.at(at + (bigEndian ? i : 3 - i)));
                v = v << 8 | byte;
            }
            return v;
        };
        quint32 x = 0, y = 0;
        if (name.endsWith(QLatin1String(".png"))) {
            // The data follows the four letters of the chunk type: x at +4, y at +8 and the unit
            // at +12. PNG stores its numbers big-endian.
            const qsizetype chunk = bytes.indexOf("pHYs");
            QVERIFY(chunk > 0);
            x = number(chunk + 4, true);
            y = number(chunk + 8, true);
            QCOMPARE(int(bytes.at(chunk + 12)), 1); // dots a metre
        } else {
            // The two resolution fields of a BMP: 14 bytes of file header, then 24 and 28 bytes
            // into the info header, both little-endian.
            x = number(38, false);
            y = number(42, false);
        }
        // Rounded once, after scaling: 3780 at 1x, 15118 at 4x and 60472 at 16x. Multiplying the
        // rounded 3780 by 4 would give 15120, which the test does not accept.
        const auto expected = quint32(std::lround(96.0 * scale / 0.0254));
        QCOMPARE(x, expected);
        QCOMPARE(y, expected);
        const QImage read(path(name));
        QCOMPARE(read.dotsPerMeterX(), int(expected));
        QCOMPARE(read.size(), canvas->image.size() * scale);
        // Printed as wide as the canvas is at 96 dpi.
        const double centimetres = 100.0 * read.width() / read.dotsPerMeterX();
        // 240 pixels at 96 dpi are 6.35 cm at any scale: at 4x, 960 pixels at 15118 dots a metre
        // are 6.35 cm too. The margin absorbs the rounding to whole dots a metre.
        QVERIFY2(std::abs(centimetres - 2.54 * canvas->image.width() / 96) < 0.01,
                 qPrintable(QString::number(centimetres)));
    }

    void transparentSeaOutsideTheUnderlay_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("1x") << 1;
        QTest::newRow("3x") << 3;
    }
    void transparentSeaOutsideTheUnderlay()
    {
        QFETCH(int, scale);
        const auto canvas = draw(Scene::ShrinkThenGrow);
        // The opaque BMP of the same scale is the reference that tells which pixels are sea.
        QVERIFY(write(QStringLiteral("opaque.bmp"), *canvas, {scale, false}));
        QVERIFY(write(QStringLiteral("clear.png"), *canvas, {scale, true}));
        QCOMPARE(pngColourType(contents(path(QStringLiteral("clear.png")))), 6);
        const QImage bmp = rgb(QImage(path(QStringLiteral("opaque.bmp"))));
        const QImage png = QImage(path(QStringLiteral("clear.png"))).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(png.size(), bmp.size());
        // The underlay grows with the scale: 130 x 90 becomes 390 x 270 at 3x. Pixels inside this
        // area have to stay opaque whatever their colour.
        const QRect underlay(QPoint(0, 0), canvas->record.underlay.size() * scale);
        int clear = 0;
        for (int y = 0; y < bmp.height(); ++y) {
            for (int x = 0; x < bmp.width(); ++x) {
                // Both conditions count, the exact sea colour and a place outside the underlay.
                // Setting the alpha bits makes the colour comparable with pixel(), which returns
                // opaque values for this format.
                const bool sea = bmp.pixel(x, y) == (Sea | 0xff000000u) && !underlay.contains(x, y);
                // Alpha may only be 0 or 255, so a half transparent pixel at the edge of a line
                // fails too.
                QCOMPARE(qAlpha(png.pixel(x, y)), sea ? 0 : 255);
                if (!sea)
                    QCOMPARE(png.pixel(x, y), bmp.pixel(x, y));
                clear += sea;
            }
        }
        // More than a quarter of the picture has to be clear, which shows that the loop met a good
        // amount of sea and not just opaque pixels.
        QVERIFY(clear > bmp.width() * bmp.height() / 4);
    }

    void svgDrawsTheSamePicture_data()
    {
        // Has to run first, as it creates the two columns that the extra rows fill.
        addScenes(true);
        QTest::newRow("widths 1 and 4, two colours, 2x") << Scene::WidthsAndColours << 2;
        QTest::newRow("grow, 3x") << Scene::Grow << 3;
    }
    void svgDrawsTheSamePicture()
    {
        QFETCH(Scene, scene);
        QFETCH(int, scale);
        const auto canvas = draw(scene);
        QVERIFY(write(QStringLiteral("map.svg"), *canvas, {scale, false}));
        const QByteArray svg = contents(path(QStringLiteral("map.svg")));
        // Lines as vectors; the only picture in it is the underlay.
        QCOMPARE(svg.count("<image "), canvas->record.underlay.isNull() ? 0 : 1);
        // One path for each colour and width, and the few a smaller canvas cropped.
        QVERIFY2(svg.count("<path ") <= 4, qPrintable(QString::number(svg.count("<path "))));
        // Erasers drawn in the sea colour would show over the underlay and on a transparent
        // background, so no stroke may have that colour.
        QVERIFY(!svg.contains("stroke=\"" + QColor::fromRgb(Sea).name().toLatin1()));
        QVERIFY(!run(QStringLiteral("rsvg-convert"),
                     {QStringLiteral("-f"), QStringLiteral("png"), QStringLiteral("-o"),
                      path(QStringLiteral("svg.png")), path(QStringLiteral("map.svg"))})
                     .isEmpty());
        const QImage rendered = rgb(QImage(path(QStringLiteral("svg.png"))));
        QCOMPARE(rendered.size(), canvas->image.size() * scale);
        const double unmatched = unmatchedRemainingInk(rendered, *canvas);
        // Twice the allowance of the PDF and raster tests for the same measure.
        QVERIFY2(unmatched < 0.04, qPrintable(QString::number(unmatched)));
    }

    void svgSizeIsScaledViewBoxIsTheCanvas()
    {
        const auto canvas = draw(Scene::Grow);
        QVERIFY(write(QStringLiteral("big.svg"), *canvas, {3, false}));
        const QByteArray svg = contents(path(QStringLiteral("big.svg")));
        // Only width and height carry the scale: 300 x 200 at 3x is stated as 900 x 600, while the
        // viewBox stays in canvas pixels, so the lines inside can keep canvas coordinates.
        QVERIFY(svg.contains(R"(width="900px" height="600px" viewBox="0 0 300 200")"));
    }

    void pdfIsOnePageOfThePicture_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<int>("scale");
        QTest::newRow("widths and colours, 1x") << Scene::WidthsAndColours << 1;
        QTest::newRow("shrink then grow, 1x") << Scene::ShrinkThenGrow << 1;
        QTest::newRow("width 4, 2x") << Scene::Width4 << 2;
    }
    void pdfIsOnePageOfThePicture()
    {
        QFETCH(Scene, scene);
        QFETCH(int, scale);
        const auto canvas = draw(scene);
        QVERIFY(write(QStringLiteral("map.pdf"), *canvas, {scale, false}));
        const QString pdf = path(QStringLiteral("map.pdf"));
        const QByteArray info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.contains("Pages:           1\n"));
        QVERIFY(info.contains("Creator:         Orvane\n"));
        const QByteArray images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        // pdfimages lists one row per embedded picture, so a match without an underlay would mean
        // that the lines were stored as pixels.
        QCOMPARE(images.contains(" image "), !canvas->record.underlay.isNull());
        // JPEG would alter the colours of the underlay.
        QVERIFY2(!images.contains("jpeg"), images.constData());
        // A pixel is 0.75 points: 240 x 160 at 2x is 480 x 320 pixels, or 360 x 240 points.
        // pdfinfo has to report exactly these numbers.
        const QSize size = canvas->image.size() * scale;
        const QByteArray pageSize = "Page size:       " + QByteArray::number(size.width() * 0.75) + " x "
            + QByteArray::number(size.height() * 0.75) + " pts";
        QVERIFY2(info.contains(pageSize), info.constData());
        // Aliased, as the screen draws: smoothed, erased lines leave faint traces.
        const QStringList toPng{QStringLiteral("-r"),        QStringLiteral("96"),          QStringLiteral("-aa"),
                                QStringLiteral("no"),        QStringLiteral("-aaVector"),   QStringLiteral("no"),
                                QStringLiteral("-png"),      QStringLiteral("-singlefile"), pdf,
                                path(QStringLiteral("page"))};
        QVERIFY(!run(QStringLiteral("pdftoppm"), toPng).isEmpty());
        const QImage page = rgb(QImage(path(QStringLiteral("page.png"))));
        // Rendered at 96 dpi, the page has to return to the exact pixel size, without an extra row
        // or column from a page rounded up to whole points.
        QCOMPARE(page.size(), size);
        const double unmatched = unmatchedRemainingInk(page, *canvas);
        QVERIFY2(unmatched < 0.02, qPrintable(QString::number(unmatched)));
    }

    // The page box is cut to the drawing's exact size in place: every offset
    // the cross-reference table gives still points at its object, exactly
    // (viewers that repair a broken table would hide the fault).
    void pdfCrossReferencesPointAtTheirObjects_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<int>("scale");
        QTest::newRow("width 1, 1x") << Scene::Width1 << 1;
        QTest::newRow("underlay, 3x") << Scene::Underlay << 3;
        QTest::newRow("shrink then grow, 1x") << Scene::ShrinkThenGrow << 1;
    }
    void pdfCrossReferencesPointAtTheirObjects()
    {
        QFETCH(Scene, scene);
        QFETCH(int, scale);
        // Not const, because the record gets one more resize below. The canvas image keeps its old
        // size, which does not matter as only the record is exported.
        auto canvas = draw(scene);
        // 241 x 161 pixels: 180.75 x 120.75 points, a box Qt writes in whole points.
        canvas->record.resizes.push_back({canvas->record.lines.size(), QSize(241, 161)});
        QVERIFY(write(QStringLiteral("xref.pdf"), *canvas, {scale, false}));
        const QByteArray pdf = contents(path(QStringLiteral("xref.pdf")));
        // PDF's y axis points up, so the surplus height is cut at the bottom by raising the lower
        // edge. At 1x the height of 120.75 lies in 121 points, giving a box from 0.25 to 121; at
        // 3x, 362.25 lies in 363 and the edge is 0.75. The width is simply cut to 180.75 or
        // 542.25.
        QVERIFY(pdf.contains("/MediaBox [0 " + QByteArray::number(std::ceil(120.75 * scale) - 120.75 * scale, 'g', 12)
                             + ' ' + QByteArray::number(180.75 * scale, 'g', 12) + ' '));
        static const QRegularExpression tail(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
        // Latin-1 turns each byte into one character, so binary data passes through the match and
        // positions in the string equal byte offsets.
        const QRegularExpressionMatch end = tail.match(QString::fromLatin1(pdf));
        QVERIFY(end.hasMatch());
        const qsizetype table = end.captured(1).toLongLong();
        QVERIFY(pdf.mid(table).startsWith("xref\n"));
        static const QRegularExpression header(QStringLiteral("^xref\\n(\\d+) (\\d+)\\n"));
        // The first 40 bytes are enough for the header line, which holds the first object number
        // and the number of entries.
        const QRegularExpressionMatch h = header.match(QString::fromLatin1(pdf.mid(table, 40)));
        QVERIFY(h.hasMatch());
        const int first = h.captured(1).toInt(), count = h.captured(2).toInt();
        QVERIFY(count > 5);
        // The entries start right after the header line and are read by position, not by
        // searching, so a table of a different layout fails.
        qsizetype at = table + h.capturedLength(0);
        int objects = 0;
        // An entry has exactly 20 bytes: ten digits of offset, a space, five digits of generation,
        // a space, the letter n or f at index 17 and a two-byte line end.
        for (int i = 0; i < count; ++i, at += 20) {
            const QByteArray entry = pdf.mid(at, 20);
            QCOMPARE(entry.size(), 20);
            QVERIFY2(entry.endsWith(" \n") || entry.endsWith("\r\n"), entry.constData());
            // Entries marked f are free and have no object to point at.
            if (entry.at(17) != 'n')
                continue;
            const qsizetype offset = entry.left(10).toLongLong();
            // The table holds no object numbers; they follow from the position, counted from
            // `first`. The text at the offset has to start with this very number, so an offset
            // that is one byte out fails.
            const QByteArray object = QByteArray::number(first + i) + " 0 obj";
            QVERIFY2(pdf.mid(offset, object.size()) == object,
                     qPrintable(QStringLiteral("object %1 at %2: %3")
                                    .arg(first + i)
                                    .arg(offset)
                                    .arg(QString::fromLatin1(pdf.mid(offset, 12)))));
            ++objects;
        }
        // Exactly one entry may be free, the head of the free list. This also shows that the loop
        // really checked the others.
        QCOMPARE(objects, count - 1);
    }

    // A page box Qt does not write today is left as it is, and said so:
    // the page is then Qt's whole points, a PDF all the same.
    void pdfPageBoxLeftAloneWhenUnknown_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QByteArray>("patched"); // empty: left alone
        // A drawing of 180.75 x 120.75 points in a page of 181 x 121: the lower edge rises by 0.25
        // and the right edge drops to 180.75. The other rows differ from this form in one respect
        // each and are to stay unchanged.
        QTest::newRow("as Qt writes it") << QByteArray("/MediaBox [0 0 181.000000 121.000000]")
                                         << QByteArray("/MediaBox [0 0.25 180.75 121]");
        QTest::newRow("spaces inside the brackets") << QByteArray("/MediaBox [ 0 0 181 121 ]") << QByteArray();
        QTest::newRow("not at the origin") << QByteArray("/MediaBox [10 10 191 131]") << QByteArray();
        QTest::newRow("a reference") << QByteArray("/MediaBox 7 0 R") << QByteArray();
        QTest::newRow("four numbers after the origin") << QByteArray("/MediaBox [0 0 181 121 5 5]") << QByteArray();
        QTest::newRow("smaller than the drawing") << QByteArray("/MediaBox [0 0 180 120]") << QByteArray();
        QTest::newRow("two boxes") << QByteArray("/MediaBox [0 0 181 121] /MediaBox [0 0 181 121]") << QByteArray();
        QTest::newRow("unclosed") << QByteArray("/MediaBox [0 0 181 121") << QByteArray();
        QTest::newRow("no box") << QByteArray("/CropBox [0 0 181 121]") << QByteArray();
    }
    void pdfPageBoxLeftAloneWhenUnknown()
    {
        QFETCH(QByteArray, box);
        QFETCH(QByteArray, patched);
        // Just enough of a PDF to surround the box, with text after it that would move if the
        // length changed.
        const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Page " + box + " >>\nendobj\n";
        QString note;
        const QByteArray got = withExactPageBox(pdf, QSizeF(180.75, 120.75), 1, &note);
        // Holds whether or not the box was changed, since a different length would shift the
        // offsets of all later objects.
        QCOMPARE(got.size(), pdf.size());
        if (patched.isEmpty()) {
            QCOMPARE(got, pdf);
            // The note names the drawing's size rounded up to whole points. It is the same for all
            // rows, even where the box says something else or is absent.
            QVERIFY(note.contains(QLatin1String("181 x 121 points")));
        } else {
            // Padded to the old length: no offset after it moves.
            QCOMPARE(got, QByteArray(pdf).replace(box, patched.leftJustified(box.size())));
            // A note appears only when the box was left alone.
            QVERIFY(note.isEmpty());
        }
    }

    void writesAreRepeatable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("scale");
        QTest::newRow("bmp") << QStringLiteral("map.bmp") << 1;
        QTest::newRow("bmp 2x") << QStringLiteral("map.bmp") << 2;
        QTest::newRow("png") << QStringLiteral("map.png") << 1;
        QTest::newRow("png 2x") << QStringLiteral("map.png") << 2;
        QTest::newRow("svg") << QStringLiteral("map.svg") << 1;
        QTest::newRow("pdf") << QStringLiteral("map.pdf") << 1;
    }
    void writesAreRepeatable()
    {
        QFETCH(QString, name);
        QFETCH(int, scale);
        // This scene has an underlay, resizes and cropped lines, so more of the writers' work is
        // covered than with lines alone.
        const auto canvas = draw(Scene::ShrinkThenGrow);
        // The prefix goes in front, so the ending and with it the format stay the same for both
        // files.
        QVERIFY(write(QStringLiteral("first-") + name, *canvas, {scale, false}));
        QVERIFY(write(QStringLiteral("second-") + name, *canvas, {scale, false}));
        QByteArray first = contents(path(QStringLiteral("first-") + name));
        QByteArray second = contents(path(QStringLiteral("second-") + name));
        // Two files that could not be read would be equal, so the size is checked before the
        // comparison.
        QVERIFY(first.size() > 1000);
        if (name.endsWith(QLatin1String(".pdf"))) {
            // Only the creation date in the info dictionary may differ.
            static const QRegularExpression date(QStringLiteral(R"((/CreationDate \(D:)[-+'0-9Z]+)"));
            // Both writes may fall into different seconds. The date's characters are removed and
            // the key is kept, so the rest still has to match byte for byte; Latin-1 brings the
            // bytes back unchanged.
            first = QString::fromLatin1(first).replace(date, QStringLiteral("\\1")).toLatin1();
            second = QString::fromLatin1(second).replace(date, QStringLiteral("\\1")).toLatin1();
        }
        QCOMPARE(first, second);
    }

    // The rows set out the rule: only the last ending of the file name counts, in upper or lower
    // case, and a name with an unknown ending or none means BMP. A dot in a folder's name has no
    // effect.
    void formatByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<PictureFormat>("format");
        QTest::newRow(".PNG") << QStringLiteral("map.PNG") << PictureFormat::Png;
        QTest::newRow(".png") << QStringLiteral("dir.x/map.png") << PictureFormat::Png;
        QTest::newRow(".svg") << QStringLiteral("map.svg") << PictureFormat::Svg;
        QTest::newRow(".Svg") << QStringLiteral("map.Svg") << PictureFormat::Svg;
        QTest::newRow(".pdf") << QStringLiteral("map.pdf") << PictureFormat::Pdf;
        QTest::newRow(".geojson") << QStringLiteral("map.geojson") << PictureFormat::GeoJson;
        QTest::newRow(".GeoJSON") << QStringLiteral("map.GeoJSON") << PictureFormat::GeoJson;
        QTest::newRow(".json") << QStringLiteral("map.json") << PictureFormat::Bmp;
        QTest::newRow(".bmp") << QStringLiteral("map.bmp") << PictureFormat::Bmp;
        QTest::newRow(".txt") << QStringLiteral("map.txt") << PictureFormat::Bmp;
        QTest::newRow("no extension") << QStringLiteral("map") << PictureFormat::Bmp;
        QTest::newRow("extension of the folder only") << QStringLiteral("maps.png/map") << PictureFormat::Bmp;
        QTest::newRow("png in the middle") << QStringLiteral("map.png.bak") << PictureFormat::Bmp;
    }
    void formatByName()
    {
        QFETCH(QString, name);
        QFETCH(PictureFormat, format);
        QCOMPARE(pictureFormatForName(name), format);
    }

    void failuresLeaveTheFile_data()
    {
        QTest::addColumn<QString>("target"); // "folder", "wildcard", "read-only" or "options"
        QTest::addColumn<PictureFormat>("format");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("transparentSea");
        const QList<QPair<const char *, PictureFormat>> formats{{"bmp", PictureFormat::Bmp},
                                                                {"png", PictureFormat::Png},
                                                                {"svg", PictureFormat::Svg},
                                                                {"pdf", PictureFormat::Pdf}};
        // For each format, three targets that cannot be written with valid options, then options
        // that have to be refused for a writable file.
        for (const auto &[name, format] : formats) {
            for (const char *target : {"folder", "wildcard", "read-only"})
                QTest::addRow("%s, %s", target, name) << QString::fromLatin1(target) << format << 1 << false;
            // 0 and 17 lie just outside the scales in use here: 1 and 16 are both written by
            // resolutionFollowsTheScale().
            QTest::addRow("scale 0, %s", name) << QStringLiteral("options") << format << 0 << false;
            QTest::addRow("scale 17, %s", name) << QStringLiteral("options") << format << 17 << false;
            // BMP is the one format here for which a transparent sea is expected to fail.
            if (format == PictureFormat::Bmp)
                QTest::addRow("transparent sea, %s", name) << QStringLiteral("options") << format << 1 << true;
        }
    }
    void failuresLeaveTheFile()
    {
        QFETCH(QString, target);
        QFETCH(PictureFormat, format);
        QFETCH(int, scale);
        QFETCH(bool, transparentSea);
        const auto canvas = draw(Scene::Width1);
        const QByteArray old("what was there");
        // The "options" rows keep this name, so there the export has to refuse before it touches
        // an existing file.
        QString name = path(QStringLiteral("old.file"));
        {
            // The inner scope closes the file, so its content is on disk before the export is
            // tried.
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        if (target == QLatin1String("folder")) {
            name = path(QStringLiteral("folder"));
            QVERIFY(QDir().mkpath(name));
        } else if (target == QLatin1String("wildcard")) {
            name = path(QStringLiteral("old.*"));
        } else if (target == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        // Calls the exporter directly instead of write(), because the format here comes from the
        // row and not from the name.
        QVERIFY(!writeMapPicture(name, canvas->record, format, {scale, transparentSea}));
        QCOMPARE(contents(path(QStringLiteral("old.file"))), old);
        QVERIFY(QFileInfo(path(QStringLiteral("folder"))).isDir() || target != QLatin1String("folder"));
        // Makes the file writable again and removes it, since the next row creates the same file
        // and could not open a read-only one.
        QFile::setPermissions(path(QStringLiteral("old.file")), QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(path(QStringLiteral("old.file")));
    }

    // One line a picture, per pen width and direction, against the screen's
    // pixels: rendered by renderers that sample pixel centres, the vectors
    // light exactly the screen's pixels. Lines at whole and half pixels need
    // the nudge for that (without it every odd-width line at whole pixels
    // is a row off), and lines elsewhere need it to be no more than a nudge.
    void singleLinesHitTheScreensPixels_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("width");
        QTest::addColumn<QLineF>("line");
        // Whole, half and quarter pixel positions, straight and slanted. All of these coordinates
        // are exact in binary, so the checks for straight lines and whole pixels below are
        // reliable.
        const QList<QPair<const char *, QLineF>> lines{
            {"horizontal", QLineF(9, 20, 51, 20)},
            {"vertical", QLineF(30, 8, 30, 44)},
            {"horizontal at half pixels", QLineF(9.5, 20.5, 51.5, 20.5)},
            {"diagonal", QLineF(10, 12, 52, 40)},
            {"diagonal at quarter pixels", QLineF(10.25, 12.5, 52.75, 40.25)}};
        for (const char *format : {"svg", "pdf"})
            for (int width = 1; width <= 10; ++width)
                for (const auto &[name, line] : lines)
                    QTest::addRow("%s, width %d, %s", format, width, name)
                        << QString::fromLatin1(format) << width << line;
    }
    void singleLinesHitTheScreensPixels()
    {
        QFETCH(QString, format);
        QFETCH(int, width);
        QFETCH(QLineF, line);
        DrawnCanvas canvas(QSize(64, 56));
        canvas.penWidth = width;
        // This test draws without SubdivideSegment(), and a new canvas drops lines until
        // persistent drawing is on.
        canvas.setPersistentDrawing(true);
        canvas.drawLine(line.x1(), line.y1(), line.x2(), line.y2());
        const QImage screen = canvas.finished();
        const QString name = QStringLiteral("line.") + format;
        QVERIFY(write(name, canvas));
        // Asks for pdftocairo, as the comparison is by single pixel and needs a renderer that
        // samples pixel centres for both formats.
        const QImage picture = rgb(rendered(name, true));
        QCOMPARE(picture.size(), screen.size());
        int differ = 0, ink = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                // Each position counts, so missing pixels and surplus ones both add to `differ`.
                // `ink` counts the screen's line pixels only and sets the scale for the limits
                // below.
                differ += picture.pixel(x, y) != screen.pixel(x, y);
                ink += screen.pixel(x, y) != (Sea | 0xff000000u);
            }
        }
        const QString counts = QStringLiteral("%1 of %2 ink pixels differ").arg(differ).arg(ink);
        const bool straight = line.dx() == 0 || line.dy() == 0;
        const bool wholePixels = line.p1().toPoint() == line.p1() && line.p2().toPoint() == line.p2();
        // Three limits: none for straight lines at whole pixels, 40 % of the ink for slanted lines
        // of width 1, and for the rest 4 pixels or a fiftieth of the ink, whichever is more. With
        // 90 ink pixels that is 0, 36 and 4; the fiftieth exceeds 4 only from 250 ink pixels on.
        if (straight && wholePixels)
            QVERIFY2(differ == 0, qPrintable(counts));
        else if (width == 1 && !straight) // Qt walks one-pixel lines pixel by pixel, as no renderer does
            QVERIFY2(differ <= ink * 2 / 5, qPrintable(counts));
        else // a few pixels where Qt's round caps, flattened to polygons, leave the renderers' arcs
            QVERIFY2(differ <= std::max(4, ink / 50), qPrintable(counts));
    }

    // A whole 200-point run in one colour and width, as a drawing program
    // gets it: one path for the coast, nothing in the sea colour, and the
    // screen's picture but for the erase traces the screen keeps.
    void runInOneColourAndWidth_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("svg") << QStringLiteral("run.svg");
        QTest::newRow("pdf") << QStringLiteral("run.pdf");
    }
    void runInOneColourAndWidth()
    {
        QFETCH(QString, name);
        DrawnCanvas canvas(QSize(1920, 1080));
        // 200 points make 199 segments, so this is the whole open outline.
        drawSegments(canvas, roughCircle(QSize(1920, 1080), 200), 0, 199);
        canvas.finished();
        QVERIFY(write(name, canvas));
        if (name.endsWith(QLatin1String(".svg"))) {
            const QByteArray svg = contents(path(name));
            QCOMPARE(svg.count("<path "), 1);
            // Together with the next count, this shows how the path is built: 199 sub-paths, with
            // no space before any of their M commands.
            QCOMPARE(svg.count(" M"), 0);
            QCOMPARE(svg.count("M"), 199);                                  // a sub-path a segment
            QCOMPARE(svg.count(QColor::fromRgb(Sea).name().toLatin1()), 1); // the sea's rectangle
            QVERIFY(
                svg.contains("<rect width=\"1920\" height=\"1080\" fill=\"" + QColor::fromRgb(Sea).name().toLatin1()));
        }
        const QImage picture = rendered(name);
        QCOMPARE(picture.size(), canvas.image.size());
        // Measured against the canvas image itself, erase traces included, so the limit is wider
        // than where the remaining ink is the reference.
        const double unmatched = unmatchedOnScreen(rgb(picture), canvas);
        QVERIFY2(unmatched < 0.05, qPrintable(QString::number(unmatched)));

        // Without the sea: the renderer's own background wherever no ink is.
        QVERIFY(write(QStringLiteral("clear-") + name, canvas, {1, true}));
        if (name.endsWith(QLatin1String(".svg")))
            QVERIFY(!contents(path(QStringLiteral("clear-") + name)).contains("<rect"));
        const QImage clear = rendered(QStringLiteral("clear-") + name);
        QCOMPARE(clear.size(), canvas.image.size());
        int ink = 0;
        for (int y = 0; y < clear.height(); ++y) {
            for (int x = 0; x < clear.width(); ++x) {
                const QRgb p = clear.pixel(x, y);
                // The sea colour may appear only where the pixel is fully transparent, so any
                // painted sea fails, whatever background the renderer supplies.
                QVERIFY2(channelDistance(p, Sea) > 0 || qAlpha(p) == 0,
                         qPrintable(QStringLiteral("sea at %1, %2").arg(x).arg(y)));
                ink += qAlpha(p) == 255 && channelDistance(p, Ink) == 0;
            }
        }
        // Without this, an empty picture would pass the loop above.
        QVERIFY(ink > 5000);
    }

    // A whole 200-point run on a 1920 x 1080 canvas.
    void fullRunSizes()
    {
        DrawnCanvas canvas(QSize(1920, 1080));
        drawSegments(canvas, roughCircle(QSize(1920, 1080), 200), 0, 199);
        canvas.finished();
        // SubdivideSegment() draws 504 lines for each segment, erasers and replaced pieces
        // included, so the record holds 100,296 lines. A change in that number shows up here
        // first.
        QCOMPARE(canvas.record.lines.size(), std::size_t(199 * 504));
        const std::size_t recordBytes = sizeof(RecordedLine) * canvas.record.lines.size();
        QVERIFY(write(QStringLiteral("run.svg"), canvas));
        const qint64 svgBytes = QFileInfo(path(QStringLiteral("run.svg"))).size();
        qInfo("200-point run: record %zu bytes (%zu a line), SVG %lld bytes", recordBytes, sizeof(RecordedLine),
              svgBytes);
        // Leaves room for 79 bytes a line at this count, so a larger RecordedLine can exceed the
        // limit.
        QVERIFY(recordBytes <= 8'000'000);
        // 1 MiB over 199 segments is about 5,270 bytes for each, which holds only if the file
        // leaves out most of the recorded detail or writes it compactly.
        QVERIFY(svgBytes <= 1024 * 1024);
    }
};

// Runs the slots without a GUI application, so no display is needed; painting lines into a QImage
// works without one. The moc output is included below because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestExport)
#include "test_export.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// orvane-render's coast as a shape, judged by independent tools: land filled
// under the strokes in every format (rsvg-convert for SVG, pdftocairo for
// PDF), islands grown in turn, the PDF page the canvas's size (pdfinfo) and
// whole (qpdf), and GeoJSON as GDAL's ogrinfo reads it.

#include "coastline.h"
#include "landfill.h"
#include "landfixture.h"
#include "mapsession.h"
#include "mapsvg.h"
#include "outlinefile.h"
#include "sessionfixture.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>
#include <vector>

using namespace LandFixture;

namespace {

// These three are compared with pixels exactly, so they must stay in step with the hex digits
// passed to the renderer: 3070c0 and 403020 in colours(), d8c890 beside each --land-colour.
const QRgb Sea = qRgb(0x30, 0x70, 0xc0);
const QRgb LandColour = qRgb(0xd8, 0xc8, 0x90);
const QRgb Ink = qRgb(0x40, 0x30, 0x20);

// The status keeps -1 unless the program ran to a normal end, so a test that compares it with 0
// also fails when the tool could not be started.
struct Result
{
    int status = -1;
    QByteArray out, err;
};

Result run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is false both when the program never started and when it needs more than two
    // minutes; a crash is caught by the exit status. All three give the default Result, with
    // status -1 and no output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

Result render(const QStringList &arguments)
{
    return run(QStringLiteral(ORVANE_RENDER_PATH), arguments);
}

Outline outlineOf(const QList<QPoint> &points)
{
    return SessionFixture::outlineOf(points);
}

// Scales about the origin, rounds to whole pixels and only then shifts, so the offset is exact.
// With factor 0.4 and offset (230, 150), the point (200, 150) becomes (80, 60) and then (310,
// 210).
QList<QPoint> moved(const QList<QPoint> &points, double factor, QPoint by)
{
    QList<QPoint> out;
    for (const QPoint &p : points)
        out.append((QPointF(p) * factor).toPoint() + by);
    return out;
}

// Two closed islands and an open coast on the start canvas.
const QList<QPoint> SmallIsland = moved(Blob, 0.4, {230, 150});
const QList<QPoint> OpenCoast = moved(OpenBlob, 0.3, {10, 200});
// An island with a wedge of a bay opening to the right, and an islet in it.
const QList<QPoint> Bay{{40, 40}, {370, 40}, {370, 90}, {220, 150}, {370, 210}, {370, 270}, {40, 270}, {40, 40}};
const QList<QPoint> Islet{{320, 145}, {350, 142}, {352, 158}, {322, 156}, {320, 145}};
// A small island in the top left corner, clear of the blob's coast.
const QList<QPoint> FarIsland{{20, 30}, {80, 20}, {90, 70}, {30, 80}, {20, 30}};

// The options shared by the renders here. The colours are fixed to match Sea and Ink; only the
// line width varies.
QStringList colours(int width = 1)
{
    return {QStringLiteral("--sea-colour"), QStringLiteral("3070c0"),       QStringLiteral("--line-colour"),
            QStringLiteral("403020"),       QStringLiteral("--line-width"), QString::number(width)};
}

// Points written as "x y" pairs in a WKT text, y as read.
std::vector<std::vector<QPointF>> wktParts(const QString &wkt)
{
    std::vector<std::vector<QPointF>> parts;
    // Matches only the innermost brackets, those with no bracket inside, so ((1 2,3 4),(5 6,7 8))
    // gives two parts of two points each and the outer pair is passed over.
    static const QRegularExpression part(QStringLiteral("\\(([^()]*)\\)"));
    for (const QRegularExpressionMatch &m : part.globalMatch(wkt)) {
        std::vector<QPointF> points;
        for (const QString &pair : m.captured(1).split(QLatin1Char(','))) {
            const QStringList xy = pair.trimmed().split(QLatin1Char(' '));
            points.emplace_back(xy.value(0).toDouble(), xy.value(1).toDouble());
        }
        parts.push_back(points);
    }
    return parts;
}

// Compares point by point in order, so both sides must start at the same vertex. The file's y has
// the opposite sign, so the two y values are added: 80.25 in the contour and -80.25 in the file
// sum to 0. The tolerance of 1e-4 allows for decimals rounded on the way through text.
bool samePoints(const std::vector<QPointF> &fromFile, const std::vector<QPointF> &contour)
{
    if (fromFile.size() != contour.size())
        return false;
    for (std::size_t i = 0; i < contour.size(); ++i)
        if (std::abs(fromFile[i].x() - contour[i].x()) > 1e-4 || std::abs(fromFile[i].y() + contour[i].y()) > 1e-4)
            return false;
    return true;
}

// A closed outline through n points on a circle, from `turn` radians on,
// visiting every `step`-th: step 2 of 5 draws a pentagram.
QList<QPoint> around(int n, QPointF centre, double radius, double turn, int step = 1)
{
    QList<QPoint> points;
    for (int k = 0; k <= n; ++k) {
        const double angle = turn + 2 * M_PI * double((k * step) % n) / n;
        points.append((centre + radius * QPointF(std::cos(angle), std::sin(angle))).toPoint());
    }
    return points;
}

// The outlines the land is judged on, each a list of islands grown in turn.
struct Map
{
    QList<QList<QPoint>> islands;
    std::optional<QPoint> lake; // a point inside its lake
};

// The rough coast of the seeded map, and its roughness alone.
QStringList rough(bool seeded)
{
    QStringList options{QStringLiteral("--bump"), QStringLiteral("0.2"), QStringLiteral("--subdivisions"),
                        QStringLiteral("400")};
    if (seeded)
        options += QStringList{QStringLiteral("--seed"), QStringLiteral("42")};
    return options;
}

// Stroke pixels with no sea within three pixels: lines across the land.
int inkInsideLand(const QImage &image)
{
    constexpr int Reach = 3;
    int count = 0;
    for (int y = Reach; y + Reach < image.height(); ++y)
        for (int x = Reach; x + Reach < image.width(); ++x) {
            if (image.pixel(x, y) != Ink)
                continue;
            bool nearSea = false;
            for (int v = y - Reach; v <= y + Reach && !nearSea; ++v)
                for (int u = x - Reach; u <= x + Reach && !nearSea; ++u)
                    nearSea = image.pixel(u, v) == Sea;
            count += !nearSea;
        }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Map)

class TestRenderShape : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Returns the full path, ready to be used as a renderer argument. A failed write aborts the
    // whole run, because QVERIFY returns without a value and so cannot be used in a function that
    // returns one.
    QString outlineFile(const QString &name, const QList<QPoint> &points)
    {
        const QString file = path(name);
        if (!writeOutlineFile(file, outlineOf(points)))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    // The file as the tool that judges its format draws it.
    QImage looked(const QString &file)
    {
        // The drawn copy goes beside the file under a longer name, land.svg.look for land.svg, so
        // the file under test is not overwritten.
        const QString png = file + QStringLiteral(".look");
        if (file.endsWith(QLatin1String(".svg"))) {
            if (run(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), png, file}).status != 0)
                return {};
            // RGB32 gives all formats the same opaque pixels, so they can be compared directly
            // with the qRgb constants and with each other.
            return QImage(png).convertToFormat(QImage::Format_RGB32);
        }
        if (file.endsWith(QLatin1String(".pdf"))) {
            // PDF lengths are in points, 72 to the inch, so 96 dots per inch turns 300.75 points
            // back into 401 pixels, one for each canvas pixel. With -singlefile the tool adds .png
            // to the name it is given, which is why the image is read from that longer name.
            if (run(QStringLiteral("pdftocairo"),
                    {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                     file, png})
                    .status
                != 0)
                return {};
            return QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        }
        // Raster formats are read by Qt itself. A file that cannot be read gives a null image, as
        // the failures above do.
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const char *tool : {"rsvg-convert", "pdftocairo", "pdfinfo", "qpdf", "ogrinfo"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is missing: sh scripts/setup-debian.sh").arg(QLatin1String(tool))));
    }

    void landIsWhatTodaysPictureEncloses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("blur"); // how far an antialiasing tool's edge may reach
        QTest::newRow("png") << QStringLiteral("land.png") << 1 << 0;
        // Added to the band around the strokes that is left out of the colour check. It is 0 for
        // rasters, whose pixels are exact, and 1 for SVG and PDF, whose edges are blended when
        // drawn.
        QTest::newRow("bmp, width 3") << QStringLiteral("land.bmp") << 3 << 0;
        QTest::newRow("svg") << QStringLiteral("land.svg") << 1 << 1;
        QTest::newRow("pdf") << QStringLiteral("land.pdf") << 2 << 1;
    }
    // Today's picture, flood-filled from the border, leaves the land
    // unreached; with --land-colour that land, and nothing of the sea,
    // takes the colour, up to the line width beside the strokes.
    void landIsWhatTodaysPictureEncloses()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, blur);
        const QString outline = outlineFile(QStringLiteral("blob.map"), Blob);
        const QString plainFile = path(QStringLiteral("plain.png"));
        const QString landFile = path(name);
        // The reference is a PNG without land, drawn with the same line width, so the strokes of
        // both pictures fall in the same places.
        QCOMPARE(render(colours(width) + QStringList{outline, plainFile}).status, 0);
        const Result r = render(
            colours(width) + QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890"), outline, landFile});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        const QImage plain = looked(plainFile);
        const QImage landed = looked(landFile);
        // Has to come before the loop, which reads both pictures at the same coordinates.
        QCOMPARE(landed.size(), plain.size());

        const std::vector<bool> land = unreached(plain, Sea);
        // The margin is the line width plus one plus the blur: 2 for the png row, 4 for the bmp
        // row at width 3, 3 for svg and 4 for pdf at width 2.
        const std::vector<bool> coast = nearInk(plain, Sea, width + 1 + blur);
        int landPixels = 0, missed = 0, spilt = 0, changedInk = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                // Both masks are stored row by row. On a picture 401 wide, pixel (5, 2) is entry 2
                // * 401 + 5 = 807.
                const std::size_t i = std::size_t(y) * plain.width() + x;
                const QRgb p = landed.pixel(x, y);
                landPixels += land[i];
                // Rasters keep every stroke pixel as it was.
                changedInk += blur == 0 && plain.pixel(x, y) != Sea && p != plain.pixel(x, y);
                // Beside the coast either colour may be right, so only the stroke check above
                // counts there; it has to stay before this line.
                if (coast[i])
                    continue;
                missed += land[i] && p != LandColour;
                spilt += !land[i] && p != Sea;
            }
        // Without a floor the test would pass on a picture with no enclosed land at all, as
        // nothing could then be missed. The canvas has 124310 pixels, so the land must fill about
        // a fifth of it.
        QVERIFY2(landPixels > 25000, qPrintable(QString::number(landPixels)));
        QCOMPARE(missed, 0);
        QCOMPARE(spilt, 0);
        QCOMPARE(changedInk, 0);
    }

    // Inside the coast the land covers the underlay too; outside, and on
    // every stroke, the picture stays as it was.
    void landCoversTheUnderlayInsideTheCoast()
    {
        // The checks give the inside of the coast a pattern that differs from the land colour, so
        // covering them shows up as changed pixels.
        const QString underlay = path(QStringLiteral("checks.png"));
        QVERIFY(SessionFixture::checkerboard(QSize(401, 310)).save(underlay));
        const QString outline = outlineFile(QStringLiteral("blob.map"), Blob);
        const QStringList common = colours() + QStringList{QStringLiteral("--underlay"), underlay, outline};
        QCOMPARE(render(common + QStringList{path(QStringLiteral("under.png"))}).status, 0);
        QCOMPARE(render(QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890")} + common
                        + QStringList{path(QStringLiteral("underland.png"))})
                     .status,
                 0);
        const QImage plain = looked(path(QStringLiteral("under.png")));
        const QImage landed = looked(path(QStringLiteral("underland.png")));
        QCOMPARE(landed.size(), plain.size());
        QCOMPARE(landed.pixel(200, 150), LandColour);
        int changed = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                // Unchanged pixels need no check. Each changed one must have turned into exactly
                // the land colour and must not have been a stroke before, and the first that
                // breaks this ends the test.
                if (landed.pixel(x, y) == plain.pixel(x, y))
                    continue;
                ++changed;
                QCOMPARE(landed.pixel(x, y), LandColour);
                QVERIFY(plain.pixel(x, y) != Ink);
            }
        // Shows that the land was really drawn; two identical pictures would get through the loop
        // without a single check.
        QVERIFY2(changed > 25000, qPrintable(QString::number(changed)));
    }

    void openOutlineIsDrawnWithoutLand_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("png") << QStringLiteral("open.png");
        QTest::newRow("svg") << QStringLiteral("open.svg");
        QTest::newRow("pdf") << QStringLiteral("open.pdf");
    }
    void openOutlineIsDrawnWithoutLand()
    {
        QFETCH(QString, name);
        const QString outline = outlineFile(QStringLiteral("open.map"), OpenBlob);
        const Result r = render(
            colours() + QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890"), outline, path(name)});
        QCOMPARE(r.status, 0);
        // An open outline is no error: the exit status stays 0 and standard error holds a single
        // line naming the file.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.contains("open.map' is open"));
        const QImage picture = looked(path(name));
        // A null picture has no land pixels either, so it must be ruled out before the count of 0
        // means anything.
        QVERIFY(!picture.isNull());
        QCOMPARE(SessionFixture::countPixels(picture, LandColour), 0);
        QVERIFY(SessionFixture::countPixels(picture, Sea) > picture.width() * picture.height() / 2);
    }

    // Each outline grown as 新規作成, 開く and 地図化 grow it in the window, on
    // one canvas; the closed ones filled, the open one not.
    void outlinesGrowAsIslandsOnOneCanvas()
    {
        // The order matters: the session below grows the same three outlines in the same order
        // before the pictures are compared.
        const QStringList files{outlineFile(QStringLiteral("a.map"), Blob),
                                outlineFile(QStringLiteral("b.map"), SmallIsland),
                                outlineFile(QStringLiteral("c.map"), OpenCoast)};
        // Rendered without land, since the session's picture it is compared with holds only sea
        // and strokes.
        QCOMPARE(render(colours() + files + QStringList{path(QStringLiteral("islands.bmp"))}).status, 0);
        const Result r = render(colours() + QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890")}
                                + files + QStringList{path(QStringLiteral("islands.png"))});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.contains("c.map"));

        MapSession session;
        // No --size is passed to the renderer, so its picture equals this one only if its own
        // canvas is also 401 by 310.
        session.resizeCanvas(QSize(401, 310));
        session.setSeaColour(Sea);
        session.setLineColour(Ink);
        for (const QList<QPoint> &points : {Blob, SmallIsland, OpenCoast})
            growOutline(session, points);
        const QImage window = session.canvas().persistentImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(looked(path(QStringLiteral("islands.bmp"))), window);

        const QImage landed = looked(path(QStringLiteral("islands.png")));
        QCOMPARE(landed.pixel(200, 150), LandColour);           // the blob's middle
        // The blob's middle (200, 150) carried through the same scaling as SmallIsland: times 0.4
        // is (80, 60), plus the offset (230, 150) is (310, 210).
        QCOMPARE(landed.pixel(230 + 80, 150 + 60), LandColour); // the small island's middle
        QCOMPARE(landed.pixel(10 + 60, 200 + 50), Sea);         // inside the open coast
        QCOMPARE(landed.pixel(5, 5), Sea);
    }

    void pdfPageIsTheCanvas_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("points");
        // A pixel is 0.75 points, so 401 by 310 gives 300.75 by 232.5, and scale 3 gives three
        // times that. The fractions matter: a page rounded to whole points would not match.
        QTest::newRow("1") << 1 << QStringLiteral("300.75 x 232.5 pts");
        QTest::newRow("3") << 3 << QStringLiteral("902.25 x 697.5 pts");
    }
    // No white edge where the page is larger, nothing cut where smaller.
    void pdfPageIsTheCanvas()
    {
        QFETCH(int, scale);
        QFETCH(QString, points);
        const QString pdf = path(QStringLiteral("page%1.pdf").arg(scale));
        QCOMPARE(
            render(colours()
                   + QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890"), QStringLiteral("--scale"),
                                 QString::number(scale), outlineFile(QStringLiteral("page.map"), Blob), pdf})
                .status,
            0);
        const Result info = run(QStringLiteral("pdfinfo"), {pdf});
        QCOMPARE(info.status, 0);
        // The run of spaces is pdfinfo's own column layout and must match exactly. On failure its
        // whole output is printed.
        QVERIFY2(info.out.contains("Page size:       " + points.toLatin1()), info.out.constData());
        const QImage page = looked(pdf);
        // Drawn at 96 dots per inch, scale 3 gives 902.25 * 96 / 72 = 1203 pixels, which is 401 *
        // 3.
        QCOMPARE(page.size(), QSize(401, 310) * scale);
        // All four borders are walked pixel by pixel. The blob stays clear of them, so anything
        // but sea there is a blended or uncovered page edge.
        for (int x = 0; x < page.width(); ++x) {
            QCOMPARE(page.pixel(x, 0), Sea);
            QCOMPARE(page.pixel(x, page.height() - 1), Sea);
        }
        for (int y = 0; y < page.height(); ++y) {
            QCOMPARE(page.pixel(0, y), Sea);
            QCOMPARE(page.pixel(page.width() - 1, y), Sea);
        }
    }

    // PDF readers take at most 14400 units a side: a larger page is given in
    // units of /UserUnit points, the same picture drawn in them (poppler,
    // which ignores the key, shows it smaller), and the cross-reference
    // table still finds every object when the box's text grew.
    void largePdfPageIsWithinTheLimit_data()
    {
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("units");
        QTest::addColumn<int>("userUnit");
        QTest::newRow("at the limit") << QSize(9600, 320) << 2 << QStringLiteral("14400 x 480 pts") << 1;
        QTest::newRow("beyond it, the box longer than Qt's")
            << QSize(9601, 321) << 2 << QStringLiteral("7200.75 x 240.75 pts") << 2;
        QTest::newRow("the largest side at the largest scale")
            << QSize(16384, 320) << 16 << QStringLiteral("12288 x 240 pts") << 16;
    }
    void largePdfPageIsWithinTheLimit()
    {
        QFETCH(QSize, canvas);
        QFETCH(int, scale);
        QFETCH(QString, units);
        QFETCH(int, userUnit);
        const QString pdf = path(QStringLiteral("large.pdf"));
        QCOMPARE(
            render(colours()
                   + QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890"), QStringLiteral("--size"),
                                 QStringLiteral("%1x%2").arg(canvas.width()).arg(canvas.height()),
                                 QStringLiteral("--scale"), QString::number(scale),
                                 outlineFile(QStringLiteral("large.map"), Blob), pdf})
                .status,
            0);
        const Result info = run(QStringLiteral("pdfinfo"), {pdf});
        QCOMPARE(info.status, 0);
        QVERIFY2(info.out.contains("Page size:       " + units.toLatin1()), info.out.constData());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QRegularExpression key(QStringLiteral("/UserUnit %1\\s").arg(userUnit));
        QCOMPARE(QString::fromLatin1(bytes).contains(key), userUnit != 1);
        QCOMPARE(bytes.contains("/UserUnit"), userUnit != 1);
        QVERIFY(bytes.startsWith(userUnit != 1 ? "%PDF-1.6\n" : "%PDF-1.4\n"));
        // poppler mends a broken cross-reference table in silence; qpdf names it.
        const Result check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        QVERIFY2(check.status == 0 && check.err.isEmpty(), check.err.constData());
        const QImage page = looked(pdf);
        QCOMPARE(page.size(), canvas * scale / userUnit);
        const int s = scale / userUnit;
        QCOMPARE(page.pixel(200 * s, 150 * s), LandColour); // the blob's middle
        QCOMPARE(page.pixel(2, 2), Sea);
        QCOMPARE(page.pixel(page.width() - 3, page.height() - 3), Sea);
    }

    // Each island in a group of its own, named as the GeoJSON numbers it,
    // with a title: its land (one closed path, with its fill and rule)
    // under its coast, so a drawing program picks out one island whole.
    void svgHoldsEachIslandInItsGroup()
    {
        const QString svg = path(QStringLiteral("groups.svg"));
        QCOMPARE(render(colours()
                        + QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890"),
                                      outlineFile(QStringLiteral("a.map"), Blob),
                                      outlineFile(QStringLiteral("c.map"), OpenCoast),
                                      outlineFile(QStringLiteral("far.map"), FarIsland), svg})
                     .status,
                 0);
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QVERIFY(xml.readNextStartElement() && xml.name() == QLatin1String("svg"));
        // Each child of the document: its element, id and title; within an
        // island's group, what lies in it in order ("land", "coast").
        QStringList children, islandTitles, islandIds;
        QList<QStringList> islandParts;
        while (xml.readNextStartElement()) {
            children.append(xml.name().toString());
            if (xml.name() == QLatin1String("title")) {
                QCOMPARE(xml.readElementText(), QStringLiteral("Orvane map"));
                continue;
            }
            if (xml.name() != QLatin1String("g")) {
                xml.skipCurrentElement();
                continue;
            }
            islandIds.append(xml.attributes().value(QLatin1String("id")).toString());
            QStringList parts;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("title")) {
                    islandTitles.append(xml.readElementText());
                    continue;
                }
                QCOMPARE(xml.name(), QLatin1String("g"));
                const QXmlStreamAttributes group = xml.attributes();
                const bool land = group.value(QLatin1String("class")) == QLatin1String("land");
                parts.append(land ? QStringLiteral("land") : QStringLiteral("coast"));
                if (land) {
                    QCOMPARE(group.value(QLatin1String("fill")), QLatin1String("#d8c890"));
                    QCOMPARE(group.value(QLatin1String("fill-rule")), QLatin1String("nonzero"));
                } else {
                    QCOMPARE(group.value(QLatin1String("fill")), QLatin1String("none"));
                }
                int paths = 0;
                while (xml.readNextStartElement()) {
                    QCOMPARE(xml.name(), QLatin1String("path"));
                    const QXmlStreamAttributes a = xml.attributes();
                    if (land) {
                        QVERIFY(a.value(QLatin1String("d")).endsWith(QLatin1Char('Z')));
                    } else {
                        // The strokes as the screen's pen ends and bends them.
                        QCOMPARE(a.value(QLatin1String("stroke")), QLatin1String("#403020"));
                        QCOMPARE(a.value(QLatin1String("stroke-linecap")), QLatin1String("square"));
                        QCOMPARE(a.value(QLatin1String("stroke-linejoin")), QLatin1String("round"));
                    }
                    ++paths;
                    xml.skipCurrentElement();
                }
                QCOMPARE(paths, 1);
            }
            islandParts.append(parts);
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(children,
                 (QStringList{QStringLiteral("title"), QStringLiteral("rect"), QStringLiteral("g"), QStringLiteral("g"),
                              QStringLiteral("g")}));
        QCOMPARE(islandIds,
                 (QStringList{QStringLiteral("island-1"), QStringLiteral("island-2"), QStringLiteral("island-3")}));
        QCOMPARE(islandTitles,
                 (QStringList{QStringLiteral("Island 1"), QStringLiteral("Island 2"), QStringLiteral("Island 3")}));
        const QStringList closed{QStringLiteral("land"), QStringLiteral("coast")};
        QCOMPARE(islandParts, (QList<QStringList>{closed, {QStringLiteral("coast")}, closed}));
    }

    // Islands whose land would cover another's coast share one group, all
    // their land first; and the PDF, which has no groups, draws each
    // island's land and coast together in the same order (pdftocairo -svg
    // shows the order of its fills and strokes).
    void overlappingIslandsShareAGroup_data()
    {
        QTest::addColumn<QList<QList<QPoint>>>("islands");
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QString>("pdfOrder"); // L a land fill, S a coast stroke, repeats joined
        QTest::newRow("apart") << QList<QList<QPoint>>{Blob, moved(Blob, 0.3, {300, 200}), FarIsland}
                               << QStringLiteral("Island 1|Island 2|Island 3") << QStringLiteral("LSLSLS");
        QTest::newRow("overlapping") << QList<QList<QPoint>>{Blob, SmallIsland, FarIsland}
                                     << QStringLiteral("Islands 1 and 2|Island 3") << QStringLiteral("LSLS");
        // Within the bounds of the bay's slanting shores, clear of them.
        QTest::newRow("an islet in a bay")
            << QList<QList<QPoint>>{Bay, Islet} << QStringLiteral("Island 1|Island 2") << QStringLiteral("LSLS");
        // The lake's coast is its own group; the island's land, holed, stays under its own coast.
        QTest::newRow("a lake in an island")
            << QList<QList<QPoint>>{around(12, {200, 155}, 140, 0.1), around(7, {200, 155}, 50, 0.2)}
            << QStringLiteral("Island 1|Island 2") << QStringLiteral("LS");
    }
    void overlappingIslandsShareAGroup()
    {
        QFETCH(QList<QList<QPoint>>, islands);
        QFETCH(QString, titles);
        QFETCH(QString, pdfOrder);
        QStringList arguments = colours() + QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890")};
        for (int i = 0; i < islands.size(); ++i)
            arguments.append(outlineFile(QStringLiteral("island%1.map").arg(i), islands[i]));
        const QString svg = path(QStringLiteral("overlap.svg")), pdf = path(QStringLiteral("overlap.pdf"));
        QCOMPARE(render(arguments + QStringList{svg}).status, 0);
        QCOMPARE(render(arguments + QStringList{pdf}).status, 0);
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        static const QRegularExpression title(QStringLiteral("<g id=\"island-\\d+\">\\n<title>([^<]*)</title>"));
        QStringList got;
        for (const QRegularExpressionMatch &m : title.globalMatch(QString::fromUtf8(file.readAll())))
            got.append(m.captured(1));
        QCOMPARE(got.join(QLatin1Char('|')), titles);

        const QString drawn = path(QStringLiteral("overlap-pdf.svg"));
        QCOMPARE(run(QStringLiteral("pdftocairo"), {QStringLiteral("-svg"), pdf, drawn}).status, 0);
        QFile cairo(drawn);
        QVERIFY(cairo.open(QIODevice::ReadOnly));
        static const QRegularExpression paint(QStringLiteral("(fill|stroke):rgb\\(([0-9.]+)%"));
        QString order;
        for (const QRegularExpressionMatch &m : paint.globalMatch(QString::fromUtf8(cairo.readAll()))) {
            const bool land = m.captured(1) == QLatin1String("fill") && std::lround(m.captured(2).toDouble()) == 85;
            const QChar step = land                        ? QLatin1Char('L')
                : m.captured(1) == QLatin1String("stroke") ? QLatin1Char('S')
                                                           : QChar();
            if (!step.isNull() && !order.endsWith(step))
                order += step;
        }
        QCOMPARE(order, pdfOrder);

        // Every stroke pixel of the raster, where the land lies under all
        // ink, is ink in the SVG and the PDF too: no land covers a coast.
        // Lone pixels are left out: the ends of erased pieces the canvas
        // keeps, which the vectors, drawn from the pieces that stay, lack.
        QCOMPARE(render(arguments + QStringList{path(QStringLiteral("overlap.png"))}).status, 0);
        const QImage reference = looked(path(QStringLiteral("overlap.png")));
        for (const QString &vector : {svg, pdf}) {
            const QImage picture = looked(vector);
            QCOMPARE(picture.size(), reference.size());
            int ink = 0, covered = 0;
            for (int y = 0; y < reference.height(); ++y)
                for (int x = 0; x < reference.width(); ++x) {
                    if (reference.pixel(x, y) != Ink)
                        continue;
                    bool lone = true;
                    for (int v = y - 1; v <= y + 1 && lone; ++v)
                        for (int u = x - 1; u <= x + 1 && lone; ++u)
                            lone = (u == x && v == y) || !reference.valid(u, v) || reference.pixel(u, v) != Ink;
                    if (lone)
                        continue;
                    ++ink;
                    bool found = false;
                    for (int v = y - 1; v <= y + 1 && !found; ++v)
                        for (int u = x - 1; u <= x + 1 && !found; ++u)
                            found = picture.valid(u, v) && qGray(picture.pixel(u, v)) < 128;
                    covered += !found;
                }
            QVERIFY2(
                ink > 1000 && covered <= ink / 200,
                qPrintable(QStringLiteral("%1: %2 of %3 stroke pixels covered").arg(vector).arg(covered).arg(ink)));
        }
    }

    // The land judged by tools that are not ours: a bucket fill of the sea
    // from the border on the PNG (no sea left inside a coast but a lake;
    // no more lines across the land than the same coast grown unseeded),
    // GEOS's validity through GDAL (ogrinfo's SQLite dialect), and
    // rsvg-convert's picture of the SVG (the same land), for the program's
    // coast and the rough seeded one.
    void landJudgedByOtherTools_data()
    {
        QTest::addColumn<Map>("map");
        QTest::addColumn<bool>("seeded");
        const QList<QPoint> rectangle{{60, 60}, {340, 60}, {340, 250}, {60, 250}, {60, 60}};
        const Map maps[] = {
            {{rectangle}, {}},
            {{around(9, {200, 155}, 120, 0.3)}, {}},
            {{moved(Blob, 0.5, {0, 0}), moved(Blob, 0.4, {220, 10}), moved(Blob, 0.45, {120, 150})}, {}},
            {{around(5, {200, 160}, 130, -M_PI / 2, 2)}, {}},
            {{around(12, {200, 155}, 140, 0.1), around(7, {200, 155}, 50, 0.2)}, QPoint(200, 155)},
        };
        const char *names[] = {"rectangle", "tilted 9-gon", "archipelago", "pentagram", "lake"};
        for (int i = 0; i < 5; ++i) {
            QTest::newRow(names[i]) << maps[i] << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, seeded").arg(QLatin1String(names[i])))) << maps[i] << true;
        }
    }
    void landJudgedByOtherTools()
    {
        QFETCH(Map, map);
        QFETCH(bool, seeded);
        QStringList files;
        for (qsizetype i = 0; i < map.islands.size(); ++i)
            files.append(outlineFile(QStringLiteral("judged%1.map").arg(i), map.islands[i]));
        const QStringList land{QStringLiteral("--land-colour"), QStringLiteral("d8c890")};
        const QStringList roughness = seeded ? rough(true) : QStringList();
        const auto draw = [&](const QStringList &options, const QString &name) {
            const Result r = render(colours() + land + options + files + QStringList{path(name)});
            return r.status == 0 && r.err.isEmpty();
        };
        QVERIFY(draw(roughness, QStringLiteral("judged.png")));
        QVERIFY(draw(roughness, QStringLiteral("judged.svg")));
        QVERIFY(draw(roughness, QStringLiteral("judged.geojson")));
        const QImage png = looked(path(QStringLiteral("judged.png")));
        QVERIFY(!png.isNull());

        // No sea shut in by the strokes but the lake.
        const std::vector<bool> outside = reachedFrom(png, Sea, border(png.size()));
        std::vector<bool> lake(outside.size(), false);
        if (map.lake) {
            QCOMPARE(png.pixel(*map.lake), Sea);
            lake = reachedFrom(png, Sea, {*map.lake});
        }
        int pockets = 0, lakePixels = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x) {
                const std::size_t i = std::size_t(y) * png.width() + x;
                lakePixels += lake[i];
                pockets += png.pixel(x, y) == Sea && !outside[i] && !lake[i];
            }
        QCOMPARE(pockets, 0);
        QVERIFY(!map.lake || lakePixels > 2000);
        QVERIFY(SessionFixture::countPixels(png, LandColour) > 10000);

        // A seeded coast is one coast: no more lines inside the land than
        // the same outline grown as roughly without a seed.
        if (seeded) {
            QVERIFY(draw(rough(false), QStringLiteral("unseeded.png")));
            const int unseeded = inkInsideLand(looked(path(QStringLiteral("unseeded.png"))));
            const int inside = inkInsideLand(png);
            QVERIFY2(inside <= unseeded + unseeded / 4 + 8,
                     qPrintable(QStringLiteral("%1 against %2").arg(inside).arg(unseeded)));
        }

        // rsvg-convert draws the SVG's land where the PNG has it, but for a
        // pixel or two beside the strokes, where it blends.
        const QImage svg = looked(path(QStringLiteral("judged.svg")));
        QCOMPARE(svg.size(), png.size());
        const std::vector<bool> coast = nearInk(png, Sea, 2);
        int differ = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                differ += !coast[std::size_t(y) * png.width() + x]
                    && (png.pixel(x, y) == LandColour) != (svg.pixel(x, y) == LandColour);
        QCOMPARE(differ, 0);

        // GEOS, through GDAL, calls every land valid; one land an island,
        // the lake a hole in its island.
        const Result valid = run(QStringLiteral("ogrinfo"),
                                 {QStringLiteral("-ro"), QStringLiteral("-q"), QStringLiteral("-dialect"),
                                  QStringLiteral("sqlite"), QStringLiteral("-sql"),
                                  QStringLiteral("select count(*) as lands, sum(ST_IsValid(geometry)) as valid, "
                                                 "sum(ST_NumInteriorRing(geometry)) as lakes from judged "
                                                 "where kind = 'land'"),
                                  path(QStringLiteral("judged.geojson"))});
        QCOMPARE(valid.status, 0);
        const QByteArray islands = QByteArray::number(map.islands.size() - (map.lake ? 1 : 0));
        QVERIFY2(valid.out.contains("lands (Integer) = " + islands), valid.out.constData());
        QVERIFY2(valid.out.contains("valid (Integer) = " + islands), valid.out.constData());
        QVERIFY2(valid.out.contains(map.lake ? "lakes (Integer) = 1" : "lakes (Integer) = 0"), valid.out.constData());
    }

    // One fill rule for every picture: land whose ring crosses itself (a
    // pentagram in one line, its middle wound round twice) is filled by
    // LandFillRule alike in the raster's own scanline fill and in the SVG
    // as rsvg-convert draws it.
    void oneFillRuleForRasterAndVectors()
    {
        MapSession session;
        session.resizeCanvas(QSize(401, 310));
        session.setSeaColour(Sea);
        const PictureRecord &record = session.canvas().record();
        LandPolygon star;
        for (const QPoint &p : around(5, {200, 160}, 130, -M_PI / 2, 2))
            star.outer.append(QPointF(p));
        const Land land{LandColour, {LandArea{0, {star}}}};
        const QImage raster = withLand(session.canvas().persistentImage(), record, land, 1);
        QFile file(path(QStringLiteral("star.svg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(mapSvg(record, 1, false, &land));
        file.close();
        const QImage vectors = looked(path(QStringLiteral("star.svg")));
        QCOMPARE(vectors.size(), raster.size());
        for (const QImage &picture : {raster, vectors}) {
            QCOMPARE(picture.pixel(200, 160), LandColour); // the middle
            QCOMPARE(picture.pixel(200, 60), LandColour);  // a point
            QCOMPARE(picture.pixel(200, 300), Sea);
        }
        int differ = 0;
        for (int y = 0; y < raster.height(); ++y)
            for (int x = 0; x < raster.width(); ++x)
                differ += (raster.pixel(x, y) == LandColour) != (vectors.pixel(x, y) == LandColour);
        QVERIFY2(differ < 300, qPrintable(QString::number(differ))); // edges only, blended by rsvg-convert
    }

    void geoJsonIsValidForDegenerateOutlines_data()
    {
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QString>("note"); // on standard error, empty for none
        QTest::addColumn<int>("lands");    // land features, -1: any (slivers between the strokes)
        QList<QPoint> doubled = Blob;      // a segment of no length
        doubled.insert(3, doubled[3]);
        QTest::newRow("one point, closed")
            << QList<QPoint>{{90, 90}, {90, 90}, {90, 90}} << QStringLiteral("has no length") << 0;
        QTest::newRow("there and back") << QList<QPoint>{{40, 50}, {300, 200}, {40, 50}} << QString() << -1;
        QTest::newRow("a point twice") << doubled << QString() << 1;
    }
    // RFC 7946: every line two positions or more, every ring four or more
    // and closed; an outline of no length is a Point, and the renderer says so.
    void geoJsonIsValidForDegenerateOutlines()
    {
        QFETCH(QList<QPoint>, points);
        QFETCH(QString, note);
        QFETCH(int, lands);
        const QString json = path(QStringLiteral("degenerate.geojson"));
        const Result r = render(colours() + QStringList{outlineFile(QStringLiteral("degenerate.map"), points), json});
        QCOMPARE(r.status, 0);
        QVERIFY2(note.isEmpty() ? r.err.isEmpty() : r.err.contains(note.toUtf8()), r.err.constData());
        QFile file(json);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray features =
            QJsonDocument::fromJson(file.readAll()).object()[QLatin1String("features")].toArray();
        QVERIFY(!features.isEmpty());
        const auto positions = [](const QJsonArray &list) {
            for (const QJsonValue &p : list)
                if (p.toArray().size() != 2 || !p.toArray()[0].isDouble() || !p.toArray()[1].isDouble())
                    return false;
            return true;
        };
        int landFeatures = 0;
        for (const QJsonValue &f : features) {
            const QJsonObject geometry = f.toObject()[QLatin1String("geometry")].toObject();
            const QString type = geometry[QLatin1String("type")].toString();
            const QJsonArray coordinates = geometry[QLatin1String("coordinates")].toArray();
            if (type == QLatin1String("Point")) {
                QCOMPARE(coordinates.size(), 2);
            } else if (type == QLatin1String("MultiLineString")) {
                QVERIFY(!coordinates.isEmpty());
                for (const QJsonValue &line : coordinates) {
                    QVERIFY(line.toArray().size() >= 2);
                    QVERIFY(positions(line.toArray()));
                }
            } else {
                QVERIFY2(type == QLatin1String("Polygon") || type == QLatin1String("MultiPolygon"), qPrintable(type));
                ++landFeatures;
                const QJsonArray polygons = type == QLatin1String("Polygon") ? QJsonArray{coordinates} : coordinates;
                for (const QJsonValue &polygon : polygons)
                    for (const QJsonValue &ring : polygon.toArray()) {
                        const QJsonArray r = ring.toArray();
                        QVERIFY(r.size() >= 4);
                        QVERIFY(positions(r));
                        QCOMPARE(r.first(), r.last());
                    }
            }
        }
        if (lands >= 0)
            QCOMPARE(landFeatures, lands);
    }

    // Placed on the globe, the map converts to Web Mercator in GDAL, and
    // every coordinate lies within the bounds given.
    void geoBoundsPlaceTheCanvasOnTheGlobe()
    {
        const QString json = path(QStringLiteral("placed.geojson"));
        const QString mercator = path(QStringLiteral("mercator.geojson"));
        QFile::remove(mercator);
        QCOMPARE(render(colours()
                        + QStringList{QStringLiteral("--geo-bounds"), QStringLiteral("-10.5,35,30,60"),
                                      outlineFile(QStringLiteral("a.map"), Blob),
                                      outlineFile(QStringLiteral("b.map"), SmallIsland), json})
                     .status,
                 0);
        const Result converted = run(QStringLiteral("ogr2ogr"),
                                     {QStringLiteral("-t_srs"), QStringLiteral("EPSG:3857"), QStringLiteral("-f"),
                                      QStringLiteral("GeoJSON"), mercator, json});
        QVERIFY2(converted.status == 0 && converted.err.isEmpty(), converted.err.constData());
        QVERIFY(QFile::exists(mercator));
        QFile file(json);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        static const QRegularExpression position(QStringLiteral("\\[(-?[0-9.e+-]+),(-?[0-9.e+-]+)\\]"));
        int count = 0;
        double west = 180, east = -180, south = 90, north = -90;
        for (const QRegularExpressionMatch &m : position.globalMatch(QString::fromLatin1(text))) {
            const double x = m.captured(1).toDouble(), y = m.captured(2).toDouble();
            west = std::min(west, x);
            east = std::max(east, x);
            south = std::min(south, y);
            north = std::max(north, y);
            ++count;
        }
        QVERIFY(count > 1000);
        // The islands span x 90 to 360 and y 60 to 250 of the 401 x 310 canvas.
        const auto longitude = [](double x) { return -10.5 + 40.5 * x / 401; };
        const auto latitude = [](double y) { return 60 - 25.0 * y / 310; };
        QVERIFY2(west > longitude(85) && west < longitude(95) && east > longitude(350) && east < longitude(370),
                 qPrintable(QStringLiteral("%1 %2").arg(west).arg(east)));
        QVERIFY2(north < latitude(55) && north > latitude(65) && south > latitude(255) && south < latitude(245),
                 qPrintable(QStringLiteral("%1 %2").arg(south).arg(north)));
    }

    // Read back by GDAL: a MultiLineString a coastline, one line a segment,
    // a Polygon for each closed one, the points the contour's with y negated.
    void geoJsonReadsBackInOgrinfo()
    {
        const QString json = path(QStringLiteral("islands.geojson"));
        const QString named = path(QStringLiteral("islands.txt"));
        const QStringList files{outlineFile(QStringLiteral("a.map"), Blob),
                                outlineFile(QStringLiteral("b.map"), SmallIsland),
                                outlineFile(QStringLiteral("c.map"), OpenCoast)};
        QCOMPARE(render(colours() + QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890")} + files
                        + QStringList{json})
                     .status,
                 0);
        QCOMPARE(render(colours()
                        + QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890"),
                                      QStringLiteral("--format"), QStringLiteral("geojson")}
                        + files + QStringList{named})
                     .status,
                 0);
        QFile a(json), b(named);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());

        const Result info = run(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), json});
        QCOMPARE(info.status, 0);
        const QString text = QString::fromUtf8(info.out);
        QVERIFY(text.contains(QLatin1String("Feature Count: 5")));
        static const QRegularExpression geometry(QStringLiteral("^  (MULTILINESTRING|POLYGON) (.*)$"),
                                                 QRegularExpression::MultilineOption);
        QStringList types;
        std::vector<QString> wkts;
        for (const QRegularExpressionMatch &m : geometry.globalMatch(text)) {
            types.append(m.captured(1));
            wkts.push_back(m.captured(2));
        }
        QCOMPARE(types,
                 (QStringList{QStringLiteral("MULTILINESTRING"), QStringLiteral("POLYGON"),
                              QStringLiteral("MULTILINESTRING"), QStringLiteral("POLYGON"),
                              QStringLiteral("MULTILINESTRING")}));
        QVERIFY(text.contains(QLatin1String("stroke (String) = #403020")));
        QVERIFY(text.contains(QLatin1String("fill (String) = #d8c890")));

        MapSession session;
        session.resizeCanvas(QSize(401, 310));
        for (const QList<QPoint> &points : {Blob, SmallIsland, OpenCoast})
            growOutline(session, points);
        const std::vector<Coastline> coasts = coastlines(session.canvas().record());
        QCOMPARE(coasts.size(), std::size_t(3));
        const std::size_t lineFeature[] = {0, 2, 4};
        for (std::size_t c = 0; c < coasts.size(); ++c) {
            const std::vector<std::vector<QPointF>> lines = wktParts(wkts[lineFeature[c]]);
            QCOMPARE(lines.size(), coasts[c].segments.size());
            for (std::size_t s = 0; s < lines.size(); ++s)
                QVERIFY2(samePoints(lines[s], coasts[c].segments[s]),
                         qPrintable(QStringLiteral("%1 %2").arg(c).arg(s)));
        }
        // Each land a polygon of one ring, all the coast goes round.
        for (std::size_t c = 0; c < 2; ++c) {
            const std::vector<std::vector<QPointF>> rings = wktParts(wkts[lineFeature[c] + 1]);
            QCOMPARE(rings.size(), std::size_t(1));
            const auto area = [](const auto &ring) {
                double sum = 0;
                for (std::size_t k = 0; k + 1 < std::size_t(ring.size()); ++k)
                    sum += ring[k].x() * ring[k + 1].y() - ring[k + 1].x() * ring[k].y();
                return std::abs(sum / 2);
            };
            const double coastArea = area(coasts[c].ring()), landArea = area(rings[0]);
            QVERIFY2(landArea >= coastArea * 0.999 && landArea <= coastArea * 1.02,
                     qPrintable(QStringLiteral("%1 %2").arg(landArea).arg(coastArea)));
        }
    }
};

// Starts only a QCoreApplication, so no display is needed; QImage and the session's pictures work
// without a window.
QTEST_GUILESS_MAIN(TestRenderShape)
#include "test_rendershape.moc"

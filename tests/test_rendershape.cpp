// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// orvane-render's coast as a shape, judged by independent tools: land filled
// under the strokes in every format (rsvg-convert for SVG, pdftocairo for
// PDF), islands grown in turn, the PDF page the canvas's size (pdfinfo) and
// whole (qpdf), and GeoJSON as GDAL's ogrinfo reads it.

#include "coastline.h"
#include "landfixture.h"
#include "mapsession.h"
#include "outlinefile.h"
#include "sessionfixture.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

using namespace LandFixture;

namespace {

const QRgb Sea = qRgb(0x30, 0x70, 0xc0);
const QRgb LandColour = qRgb(0xd8, 0xc8, 0x90);
const QRgb Ink = qRgb(0x40, 0x30, 0x20);

struct Result
{
    int status = -1;
    QByteArray out, err;
};

Result run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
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

QStringList colours(int width = 1)
{
    return {QStringLiteral("--sea-colour"), QStringLiteral("3070c0"),       QStringLiteral("--line-colour"),
            QStringLiteral("403020"),       QStringLiteral("--line-width"), QString::number(width)};
}

// Points written as "x y" pairs in a WKT text, y as read.
std::vector<std::vector<QPointF>> wktParts(const QString &wkt)
{
    std::vector<std::vector<QPointF>> parts;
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

bool samePoints(const std::vector<QPointF> &fromFile, const std::vector<QPointF> &contour)
{
    if (fromFile.size() != contour.size())
        return false;
    for (std::size_t i = 0; i < contour.size(); ++i)
        if (std::abs(fromFile[i].x() - contour[i].x()) > 1e-4 || std::abs(fromFile[i].y() + contour[i].y()) > 1e-4)
            return false;
    return true;
}

} // namespace

class TestRenderShape : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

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
        const QString png = file + QStringLiteral(".look");
        if (file.endsWith(QLatin1String(".svg"))) {
            if (run(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), png, file}).status != 0)
                return {};
            return QImage(png).convertToFormat(QImage::Format_RGB32);
        }
        if (file.endsWith(QLatin1String(".pdf"))) {
            if (run(QStringLiteral("pdftocairo"),
                    {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                     file, png})
                    .status
                != 0)
                return {};
            return QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        }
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
        QCOMPARE(render(colours(width) + QStringList{outline, plainFile}).status, 0);
        const Result r = render(
            colours(width) + QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890"), outline, landFile});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        const QImage plain = looked(plainFile);
        const QImage landed = looked(landFile);
        QCOMPARE(landed.size(), plain.size());

        const std::vector<bool> land = unreached(plain, Sea);
        const std::vector<bool> coast = nearInk(plain, Sea, width + 1 + blur);
        int landPixels = 0, missed = 0, spilt = 0, changedInk = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const std::size_t i = std::size_t(y) * plain.width() + x;
                const QRgb p = landed.pixel(x, y);
                landPixels += land[i];
                // Rasters keep every stroke pixel as it was.
                changedInk += blur == 0 && plain.pixel(x, y) != Sea && p != plain.pixel(x, y);
                if (coast[i])
                    continue;
                missed += land[i] && p != LandColour;
                spilt += !land[i] && p != Sea;
            }
        QVERIFY2(landPixels > 25000, qPrintable(QString::number(landPixels)));
        QCOMPARE(missed, 0);
        QCOMPARE(spilt, 0);
        QCOMPARE(changedInk, 0);
    }

    // Inside the coast the land covers the underlay too; outside, and on
    // every stroke, the picture stays as it was.
    void landCoversTheUnderlayInsideTheCoast()
    {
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
                if (landed.pixel(x, y) == plain.pixel(x, y))
                    continue;
                ++changed;
                QCOMPARE(landed.pixel(x, y), LandColour);
                QVERIFY(plain.pixel(x, y) != Ink);
            }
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
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.contains("open.map' is open"));
        const QImage picture = looked(path(name));
        QVERIFY(!picture.isNull());
        QCOMPARE(SessionFixture::countPixels(picture, LandColour), 0);
        QVERIFY(SessionFixture::countPixels(picture, Sea) > picture.width() * picture.height() / 2);
    }

    // Each outline grown as 新規作成, 開く and 地図化 grow it in the window, on
    // one canvas; the closed ones filled, the open one not.
    void outlinesGrowAsIslandsOnOneCanvas()
    {
        const QStringList files{outlineFile(QStringLiteral("a.map"), Blob),
                                outlineFile(QStringLiteral("b.map"), SmallIsland),
                                outlineFile(QStringLiteral("c.map"), OpenCoast)};
        QCOMPARE(render(colours() + files + QStringList{path(QStringLiteral("islands.bmp"))}).status, 0);
        const Result r = render(colours() + QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890")}
                                + files + QStringList{path(QStringLiteral("islands.png"))});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.err.contains("c.map"));

        MapSession session;
        session.resizeCanvas(QSize(401, 310));
        session.setSeaColour(Sea);
        session.setLineColour(Ink);
        for (const QList<QPoint> &points : {Blob, SmallIsland, OpenCoast})
            growOutline(session, points);
        const QImage window = session.canvas().persistentImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(looked(path(QStringLiteral("islands.bmp"))), window);

        const QImage landed = looked(path(QStringLiteral("islands.png")));
        QCOMPARE(landed.pixel(200, 150), LandColour);           // the blob's middle
        QCOMPARE(landed.pixel(230 + 80, 150 + 60), LandColour); // the small island's middle
        QCOMPARE(landed.pixel(10 + 60, 200 + 50), Sea);         // inside the open coast
        QCOMPARE(landed.pixel(5, 5), Sea);
    }

    void pdfPageIsTheCanvas_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("points");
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
        QVERIFY2(info.out.contains("Page size:       " + points.toLatin1()), info.out.constData());
        const QImage page = looked(pdf);
        QCOMPARE(page.size(), QSize(401, 310) * scale);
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
        for (std::size_t c = 0; c < 2; ++c) {
            const std::vector<std::vector<QPointF>> rings = wktParts(wkts[lineFeature[c] + 1]);
            QCOMPARE(rings.size(), std::size_t(1));
            const QPolygonF ring = coasts[c].ring();
            std::vector<QPointF> contour(ring.begin(), ring.end());
            std::vector<QPointF> reversed(ring.rbegin(), ring.rend());
            QVERIFY(samePoints(rings[0], contour) || samePoints(rings[0], reversed));
        }
    }
};

QTEST_GUILESS_MAIN(TestRenderShape)
#include "test_rendershape.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// orvane-render's coast as a shape, judged by independent tools: land filled
// under the strokes in every format (rsvg-convert for SVG, pdftocairo for
// PDF), islands grown in turn, the PDF page the canvas's size (pdfinfo),
// and GeoJSON as GDAL's ogrinfo reads it.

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
        for (const char *tool : {"rsvg-convert", "pdftocairo", "pdfinfo", "ogrinfo"})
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

    // One closed path an island, under the strokes, with its fill and rule.
    void svgHoldsOneLandPathAnIsland()
    {
        const QString svg = path(QStringLiteral("islands.svg"));
        QCOMPARE(render(colours()
                        + QStringList{QStringLiteral("--land-colour"), QStringLiteral("d8c890"),
                                      outlineFile(QStringLiteral("a.map"), Blob),
                                      outlineFile(QStringLiteral("b.map"), SmallIsland), svg})
                     .status,
                 0);
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const qsizetype land = text.indexOf("<g id=\"land\"");
        QVERIFY(land > 0);
        const qsizetype landEnd = text.indexOf("</g>", land);
        QVERIFY(land < text.indexOf("stroke=\"#403020\""));
        const QByteArray group = text.mid(land, landEnd - land);
        QVERIFY(group.contains("fill=\"#d8c890\""));
        QVERIFY(group.contains("fill-rule=\"nonzero\""));
        QCOMPARE(group.count("<path d=\"M"), 2);
        QCOMPARE(group.count("Z\"/>"), 2);
        // The strokes as the screen's pen ends and bends them.
        QVERIFY(text.contains("stroke-width=\"1\" stroke-linecap=\"square\" stroke-linejoin=\"round\""));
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

QTEST_GUILESS_MAIN(TestRenderShape)
#include "test_rendershape.moc"

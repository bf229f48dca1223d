// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Outlines read from GeoJSON: the reader on its own, and orvane-render run
// as scripts run it, a .map and its GeoJSON twin giving the same bytes.

#include "geojsonoutline.h"
#include "outlinefile.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

using Points = QList<QPoint>;

constexpr QRgb Sea = qRgb(255, 255, 255);
// The same colour as the d8c890 the tests pass with --land-colour; the two have to be changed
// together.
constexpr QRgb LandColour = qRgb(0xd8, 0xc8, 0x90);

struct Result
{
    // Stays at -1 when the renderer crashed or did not finish, a value that matches neither of the
    // exit codes expected below, 0 and 1.
    int status = -1;
    QString err;
};

Result render(const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment());
    process.start(QStringLiteral(ORVANE_RENDER_PATH), arguments);
    // Waits for up to two minutes; a renderer that fails to start or takes longer gives the
    // default Result, with no error text.
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// An unreadable file and an empty one both give an empty array, so a caller that compares two
// files has to check first that there is something in them.
QByteArray bytesOf(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Aborts the whole test program when the input cannot be written in full, since any result after
// that would be meaningless.
void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
}

// The outline's arrays are used from index 1, so Triangle's four points fill slots 1 to 4. Counts
// and coordinates are narrowed to 16 bits without a check, so the shapes passed in have to stay
// within that range.
Outline outlineOf(const Points &points)
{
    Outline o;
    o.PointCount = std::int16_t(points.size());
    for (int i = 0; i < points.size(); ++i) {
        o.PointX[std::size_t(i + 1)] = std::int16_t(points[i].x());
        o.PointY[std::size_t(i + 1)] = std::int16_t(points[i].y());
    }
    return o;
}

// Positions as the export writes them: canvas pixels, y negated.
QByteArray positions(const Points &points)
{
    // Starting with the bracket makes the size 1 before the first position, and that is how the
    // comma is left out there. (50, 40) and (330, 70) become [[50,-40],[330,-70]].
    QByteArray text = "[";
    for (const QPoint &p : points)
        text += (text.size() > 1 ? "," : "") + QByteArray("[") + QByteArray::number(p.x()) + ","
            + QByteArray::number(-p.y()) + "]";
    return text + "]";
}

// The first ring is the outer one and the rest are holes, as GeoJSON orders them. Rings are
// written as given, so a caller that wants a closed ring repeats its first point.
QByteArray polygon(const QList<Points> &rings)
{
    QByteArray text = R"({"type":"Polygon","coordinates":[)";
    for (int i = 0; i < rings.size(); ++i)
        text += (i ? "," : "") + positions(rings[i]);
    return text + "]}";
}

QByteArray lineString(const Points &points)
{
    return R"({"type":"LineString","coordinates":)" + positions(points) + "}";
}

// The geometry is pasted in as text, which also lets a test pass "null" for a feature without one.
QByteArray feature(const QByteArray &geometry)
{
    return R"({"type":"Feature","properties":{"name":"x"},"geometry":)" + geometry + "}";
}

// An empty list gives a valid collection with an empty array, the input for the "no features"
// refusal.
QByteArray collection(const QByteArrayList &features)
{
    return R"({"type":"FeatureCollection","features":[)" + features.join(',') + "]}";
}

// Its first point comes again at the end, which closes the coast.
const Points Triangle = {{50, 40}, {330, 70}, {120, 270}, {50, 40}};
const Points Square = {{40, 40}, {360, 40}, {360, 270}, {40, 270}, {40, 40}};
// Ends somewhere other than it began, so the coast stays open and encloses no land.
const Points Open = {{30, 200}, {120, 60}, {250, 150}, {370, 40}};
// Inside Square, wound the same way round as it.
const Points Hole = {{130, 110}, {270, 110}, {270, 200}, {130, 200}, {130, 110}};

// Works on its own copy, so the shared constants keep their order.
Points reversed(Points points)
{
    std::reverse(points.begin(), points.end());
    return points;
}

// A closed circle of `n` positions and the first again.
Points circle(int n, QPoint centre, int radius)
{
    Points points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        points.append(centre + QPoint(int(std::lround(radius * std::cos(a))), int(std::lround(radius * std::sin(a)))));
    }
    // Closes the ring, so `n` positions make n + 1 entries and exactly n segments.
    points.append(points.front());
    return points;
}

// A picture the renderer wrote, as the pixels a viewer shows: PNG read
// directly, SVG through rsvg-convert. Null when it could not be read.
QImage pixelsOf(const QString &fileName)
{
    // Without an alpha channel every pixel reads as opaque and can be compared directly with a
    // qRgb() value; a picture that failed to load stays null through the conversion.
    if (!fileName.endsWith(QLatin1String(".svg")))
        return QImage(fileName).convertToFormat(QImage::Format_RGB32);
    const QString png = fileName + QStringLiteral(".png");
    // Blocks until the converter ends. A converter that cannot be started gives a negative result,
    // so that also leads to the null image.
    if (QProcess::execute(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), png, fileName}) != 0)
        return {};
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Two kinds of test share one temporary directory: some call the reader directly on bytes in
// memory, and the others write input files, run the renderer as a process and judge it by exit
// status, error text and the files it leaves. File names are reused from row to row, so the input
// is written afresh for each run.
class TestGeoJsonInput : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Checked once at the start; every test that runs the renderer keeps its files there.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each Polygon's rings in order, its holes wound the other way round;
    // lines as they are; wrappers opened and points passed over.
    void readerFindsEveryOutline()
    {
        // Four outlines are expected from this: the square, its hole and the two lines inside the
        // nested collection. The point and the null geometry add none, and neither is an error.
        const QByteArray json = collection(
            {feature(polygon({Square, Hole})), feature(R"({"type":"Point","coordinates":[3,4]})"), feature("null"),
             feature(R"({"type":"GeometryCollection","geometries":[{"type":"MultiLineString","coordinates":[)"
                     + positions(Open) + "," + positions(Open.mid(1)) + "]}]}")});
        const GeoJsonOutlines read = readGeoJsonOutlines(json);
        QVERIFY2(read.refusal.isEmpty(), qPrintable(read.refusal));
        QCOMPARE(read.outlines.size(), std::size_t(4));
        const auto points = [&](std::size_t i) {
            return Points(read.outlines[i].points.begin(), read.outlines[i].points.end());
        };
        QCOMPARE(points(0), Square);
        QVERIFY(!read.outlines[0].lake);
        // The file winds the hole the same way as the square, so the reader has to turn it round.
        QCOMPARE(points(1), reversed(Hole));
        QVERIFY(read.outlines[1].lake);
        QCOMPARE(points(2), Open);
        QCOMPARE(points(3), Open.mid(1));
        // A hole already wound the other way round stays as it is.
        const GeoJsonOutlines other = readGeoJsonOutlines(polygon({Square, reversed(Hole)}));
        QCOMPARE(other.outlines.size(), std::size_t(2));
        QCOMPARE(Points(other.outlines[1].points.begin(), other.outlines[1].points.end()), reversed(Hole));
    }

    void twinsGiveTheSameBytes_data()
    {
        // One .map file is written for each entry, while all the shapes go into a single GeoJSON
        // file.
        QTest::addColumn<QList<Points>>("maps");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("output");
        const QStringList land{QStringLiteral("--land-colour"), QStringLiteral("d8c890")};
        QTest::newRow("Polygon, PNG") << QList<Points>{Triangle} << polygon({Triangle}) << QStringList() << "png";
        QTest::newRow("Polygon, land, PNG") << QList<Points>{Triangle} << polygon({Triangle}) << land << "png";
        QTest::newRow("Polygon, land, SVG") << QList<Points>{Triangle} << polygon({Triangle}) << land << "svg";
        QTest::newRow("Polygon, land, GeoJSON") << QList<Points>{Triangle} << polygon({Triangle}) << land << "geojson";
        // The seed fixes the random part of the growth, and the row checks that seed and bump act
        // alike on both kinds of input.
        QTest::newRow("Polygon, seeded, BMP") << QList<Points>{Triangle} << polygon({Triangle})
                                              << QStringList{QStringLiteral("--seed"), QStringLiteral("42"),
                                                             QStringLiteral("--bump"), QStringLiteral("0.2")}
                                              << "bmp";
        QTest::newRow("LineString, PNG") << QList<Points>{Open} << lineString(Open) << QStringList() << "png";
        QTest::newRow("MultiPolygon in a Feature, two islands")
            << QList<Points>{Triangle, Square}
            << collection({feature(R"({"type":"MultiPolygon","coordinates":[[)" + positions(Triangle) + "],["
                                   + positions(Square) + "]]}")})
            << land << "png";
    }
    void twinsGiveTheSameBytes()
    {
        QFETCH(QList<Points>, maps);
        QFETCH(QByteArray, json);
        QFETCH(QStringList, options);
        QFETCH(QString, output);
        // Both runs start from the same options, so the input files and the output name are all
        // that differ.
        QStringList fromMaps = options, fromJson = options;
        for (int i = 0; i < maps.size(); ++i) {
            const QString name = path(QStringLiteral("twin%1.map").arg(i));
            QVERIFY(writeOutlineFile(name, outlineOf(maps[i])));
            fromMaps << name;
        }
        const QString jsonName = path(QStringLiteral("twin.geojson"));
        writeFile(jsonName, json);
        fromJson << jsonName;
        const QString a = path(QStringLiteral("from-map.") + output), b = path(QStringLiteral("from-json.") + output);
        // The output path goes last, after the inputs. Both outputs have the same extension, as no
        // --format is given here.
        const Result ra = render(fromMaps << a), rb = render(fromJson << b);
        QCOMPARE(ra.status, 0);
        QVERIFY2(rb.status == 0, qPrintable(rb.err));
        // Two missing files would compare equal as empty arrays, so the comparison below needs
        // this check first.
        QVERIFY(!bytesOf(a).isEmpty());
        QVERIFY(bytesOf(a) == bytesOf(b));
    }

    // The hole's coast is grown like any coast, and inside it the sea stays,
    // whichever way round the file winds it.
    void aHoleIsALake_data()
    {
        QTest::addColumn<Points>("hole");
        QTest::addColumn<QString>("output");
        QTest::newRow("wound as the island, PNG") << Hole << "png";
        QTest::newRow("wound the other way, PNG") << reversed(Hole) << "png";
        QTest::newRow("wound as the island, SVG") << Hole << "svg";
    }
    void aHoleIsALake()
    {
        QFETCH(Points, hole);
        QFETCH(QString, output);
        // The other rows read their PNG directly, so only the SVG row depends on the outside
        // program.
        if (output == QLatin1String("svg") && QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
            QSKIP("rsvg-convert is not installed");
        const QString json = path(QStringLiteral("lake.geojson")), out = path(QStringLiteral("lake.") + output);
        writeFile(json, collection({feature(polygon({Square, hole}))}));
        const Result r = render({QStringLiteral("--land-colour"), QStringLiteral("d8c890"), json, out});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QImage image = pixelsOf(out);
        QVERIFY(!image.isNull());
        // The middle of the hole, which spans x 130 to 270 and y 110 to 200.
        QCOMPARE(image.pixel(200, 155), Sea);       // the lake
        // Halfway between the square's left side at x 40 and the hole's at x 130. The point above
        // the hole is likewise midway, y 75 between 40 and 110. Grown coasts wander, so the
        // samples keep well away from them.
        QCOMPARE(image.pixel(85, 155), LandColour); // the land between the coasts
        QCOMPARE(image.pixel(200, 75), LandColour);
        QCOMPARE(image.pixel(5, 5), Sea); // the sea outside
        int coast = 0;                    // the lake's own coast is grown and drawn
        // Follows one row across the hole, with five pixels to spare beyond its sides at x 130 and
        // 270. A coast all round has to cross that row at least twice.
        for (int x = 125; x <= 275; ++x)
            coast += image.pixel(x, 155) == qRgb(0, 0, 0);
        QVERIFY(coast >= 2);
    }

    // A LineString is a coast that stays open: drawn, never filled.
    void aLineStringIsAnOpenCoast()
    {
        const QString json = path(QStringLiteral("open.geojson")), out = path(QStringLiteral("open.png"));
        writeFile(json, feature(lineString(Open)));
        const Result r = render({QStringLiteral("--land-colour"), QStringLiteral("d8c890"), json, out});
        // An open coast is reported but not refused: the exit status stays 0 and the picture is
        // written.
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.contains(QLatin1String("is open")), qPrintable(r.err));
        const QImage image = pixelsOf(out);
        int ink = 0, land = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                ink += image.pixel(x, y) == qRgb(0, 0, 0);
                land += image.pixel(x, y) == LandColour;
            }
        // Drawn straight and one pixel wide, the three segments would cover about 390 pixels (140
        // + 130 + 120), so passing 500 takes a coast that growth has made longer.
        QVERIFY(ink > 500);
        QCOMPARE(land, 0);
    }

    // With a land colour, each file that encloses no land is named once:
    // a GeoJSON file by all its outlines, a .map grown again by its own
    // run, though that run took the place of the one before.
    void openFilesAreNamed_data()
    {
        QTest::addColumn<QList<QByteArray>>("files"); // .map text, or GeoJSON
        QTest::addColumn<QList<bool>>("named");
        // A .map holds the count, then all x values, then all y values, one to a line. This one is
        // Triangle: x 50, 330, 120, 50 and y 40, 70, 270, 40.
        const QByteArray closedMap = "4\r\n50\r\n330\r\n120\r\n50\r\n40\r\n70\r\n270\r\n40\r\n";
        const QByteArray onePoint = "1\r\n50\r\n50\r\n";
        QTest::newRow("a closed .map, then one of one point")
            << QList<QByteArray>{closedMap, onePoint} << QList<bool>{false, true};
        QTest::newRow("the same closed .map twice")
            << QList<QByteArray>{closedMap, closedMap} << QList<bool>{false, false};
        // The island encloses land, so the first file goes unnamed although it holds an open line
        // too.
        QTest::newRow("a line and an island in one file, then a line")
            << QList<QByteArray>{collection({feature(lineString(Open)), feature(polygon({Square}))}),
                                 feature(lineString(Open))}
            << QList<bool>{false, true};
    }
    void openFilesAreNamed()
    {
        QFETCH(QList<QByteArray>, files);
        QFETCH(QList<bool>, named);
        QStringList arguments{QStringLiteral("--land-colour"), QStringLiteral("d8c890")};
        for (int i = 0; i < files.size(); ++i) {
            // Both formats get the same extension, so the renderer has to tell them apart by
            // content.
            arguments << path(QStringLiteral("file%1.in").arg(i));
            writeFile(arguments.back(), files[i]);
        }
        const Result r = render(arguments << path(QStringLiteral("named.png")));
        QCOMPARE(r.status, 0);
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(r.err.contains(QStringLiteral("file%1.in' is open").arg(i)), named[i]);
        // One line of error text for each file named and nothing besides, so a file named twice
        // fails even though contains() above would accept it.
        QCOMPARE(r.err.count(QLatin1Char('\n')), int(std::count(named.begin(), named.end(), true)));
    }

    // Beyond the window's 200 points: one coast all round, so one island.
    void anOutlineOfThousandsOfPoints()
    {
        // The extension does not say what the format is, so --format has to.
        const QString json = path(QStringLiteral("round.geojson")), out = path(QStringLiteral("round.geojson.out"));
        // With centre (600, 450) and radius 420 the circle spans x 180 to 1020 and y 30 to 870,
        // inside the 1200 by 900 canvas.
        writeFile(json, polygon({circle(1500, {600, 450}, 420)})); // about two pixels a segment
        const Result r = render({QStringLiteral("--land-colour"), QStringLiteral("d8c890"), QStringLiteral("--size"),
                                 QStringLiteral("1200x900"), QStringLiteral("--format"), QStringLiteral("geojson"),
                                 QStringLiteral("--subdivisions"), QStringLiteral("6"), json, out});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // No message at all, so the coast was not taken for an open one.
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const GeoJsonOutlines grown = readGeoJsonOutlines(bytesOf(out));
        QVERIFY2(grown.refusal.isEmpty(), qPrintable(grown.refusal));
        // The coast as lines (one a segment, 1500 of them) and its land.
        QCOMPARE(bytesOf(out).count("\"closed\":true"), 1);
        // The renderer's output is read back with the same reader: each of the 1500 segments comes
        // as a line, and the land as one polygon.
        QCOMPARE(grown.outlines.size(), std::size_t(1500 + 1));
        // The land is written last, after the segments. It runs round the whole coast, so it has
        // more positions than the circle had segments.
        QVERIFY(grown.outlines.back().points.size() > 1500);
    }

    void refusalsSayWhyAndWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("json");
        // A piece of the error text that has to appear; the start of the message, with the file
        // name, is checked separately for every row.
        QTest::addColumn<QString>("words");
        QTest::newRow("no features") << collection({}) << "no features";
        QTest::newRow("points only") << collection({feature(R"({"type":"Point","coordinates":[1,2]})")})
                                     << "no features";
        QTest::newRow("x out of range") << polygon({{{40, 40}, {40000, 40}, {40, 90}, {40, 40}}})
                                        << "a coordinate out of range: [40000, -40] (canvas pixels lie within "
                                           "-32768 to 32767)";
        // Written to the file as 32769, since y is negated, which is one beyond the largest value
        // allowed.
        QTest::newRow("y out of range") << lineString({{40, 40}, {40, -32769}}) << "out of range";
        QTest::newRow("not JSON") << QByteArray(R"({"type":"Polygon",)") << "not JSON: ";
        // The colon is missing, so this checks that the JSON parser's own explanation is passed on
        // to the user.
        QTest::newRow("not JSON, Qt's reason") << QByteArray(R"({"type" "Polygon"})") << "missing name separator";
        QTest::newRow("ring of three positions")
            << polygon({{{40, 40}, {90, 40}, {40, 40}}}) << "a ring of too few positions: 3 (at least 4)";
        // Has the four positions a ring needs, so it gets past the count and is refused for not
        // being closed.
        QTest::newRow("ring left open") << polygon({{{40, 40}, {90, 40}, {90, 90}, {40, 90}}})
                                        << "a ring whose last position is not its first";
        QTest::newRow("line of one position") << lineString({{40, 40}}) << "a line of too few positions";
        // Written out by hand, as the helpers can produce nothing but numbers.
        QTest::newRow("position of text")
            << QByteArray(R"({"type":"LineString","coordinates":[["a",1],[2,3]]})") << "not two numbers";
        QTest::newRow("unknown type") << QByteArray(R"({"type":"Circle","coordinates":[1,2]})") << "type 'Circle'";
    }
    void refusalsSayWhyAndWriteNothing()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, words);
        const QString input = path(QStringLiteral("bad.geojson")), out = path(QStringLiteral("bad.png"));
        writeFile(input, json);
        // All rows share this name, so a picture left by an earlier row or run would make the last
        // check fail wrongly.
        QFile::remove(out);
        const Result r = render({input, out});
        // Exactly 1, so a crash, which render() reports as -1, does not count as a refusal.
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("cannot read outline '%1': ").arg(input)), qPrintable(r.err));
        QVERIFY2(r.err.contains(words), qPrintable(r.err));
        QVERIFY(!QFile::exists(out));
    }
};

// Creates a QCoreApplication, which is enough for processes, files and QImage, so the tests need
// no display.
QTEST_GUILESS_MAIN(TestGeoJsonInput)
#include "test_geojsoninput.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The coast as a shape: each grown segment's contour through the pieces that
// stay, joined into a ring for a closed outline, and that ring, filled, is
// the land today's picture shows.

#include "canvasexport.h"
#include "coastline.h"
#include "landfixture.h"
#include "mapsession.h"
#include "sessionfixture.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>

using namespace LandFixture;

namespace {

using Line = std::tuple<double, double, double, double>;

std::set<Line> stayingPieces(const PictureRecord &record)
{
    std::set<Line> pieces;
    for (const RecordedLine &l : record.lines)
        if (l.role == LineRole::StayingPiece)
            pieces.insert({l.x1, l.y1, l.x2, l.y2});
    return pieces;
}

RecordedLine piece(double x1, double y1, double x2, double y2, LineRole role)
{
    return {x1, y1, x2, y2, qRgb(0, 0, 0), 1, role};
}

void setRoughness(MapSession &session, int subdivisions, std::optional<std::uint64_t> seed)
{
    SubdivisionParameters parameters;
    parameters.subdivisions = subdivisions;
    parameters.seed = seed;
    session.setSubdivision(parameters);
}

} // namespace

class TestCoastShape : public QObject
{
    Q_OBJECT

private slots:
    // By the queue's order, a segment's first quarter, second and third
    // are taken apart three times more (4 x 4 x 4 pieces each) and its last
    // quarter twice (4 x 4): 208 pieces, start to end. The reversed copy
    // (the pair from the end back to the start) and the pairs that start
    // and end at one point are not on the contour.
    void segmentContourRunsThroughThePiecesThatStay()
    {
        MapSession session;
        growOutline(session, {{40, 200}, {350, 60}});
        const PictureRecord &record = session.canvas().record();
        const std::vector<Coastline> coasts = coastlines(record);
        QCOMPARE(coasts.size(), std::size_t(1));
        QVERIFY(!coasts[0].closed);
        QVERIFY(coasts[0].ring().isEmpty());
        QCOMPARE(coasts[0].segments.size(), std::size_t(1));
        const std::vector<QPointF> &contour = coasts[0].segments[0];
        QCOMPARE(contour.front(), QPointF(40, 200));
        QCOMPARE(contour.back(), QPointF(350, 60));
        QCOMPARE(contour.size(), std::size_t(209));
        const std::set<Line> staying = stayingPieces(record);
        for (std::size_t k = 1; k < contour.size(); ++k) {
            const Line step{contour[k - 1].x(), contour[k - 1].y(), contour[k].x(), contour[k].y()};
            QVERIFY2(staying.count(step), qPrintable(QStringLiteral("step %1 is no piece that stays").arg(k)));
        }
        // In order along the segment: each point a little further along it.
        const QPointF along = QPointF(310, -140) / std::hypot(310, -140);
        for (std::size_t k = 1; k < contour.size(); ++k)
            QVERIFY(QPointF::dotProduct(contour[k] - contour[k - 1], along) > 0);
    }

    // Where a piece ends at an unrounded point and the next piece starts at
    // the queue's copy of it, its y rounded, the line keeps both.
    void piecesMeetingAtARoundedPointAreJoined()
    {
        PictureRecord record;
        record.lines = {
            piece(0, 0, 10, 0.4, LineRole::ReplacedPiece), piece(10, 0.4, 20, 5, LineRole::StayingPiece),
            piece(20, 5, 30, 0.6, LineRole::StayingPiece), piece(30, 0.6, 40, 0, LineRole::StayingPiece),
            piece(0, 0, 10, 0, LineRole::Eraser),          piece(0, 0, 2.5, 0, LineRole::StayingPiece),
            piece(2.5, 0, 5, 1, LineRole::StayingPiece),   piece(5, 1, 7.5, 0, LineRole::StayingPiece),
            piece(7.5, 0, 10, 0, LineRole::StayingPiece),
        };
        const std::vector<Coastline> coasts = coastlines(record);
        QCOMPARE(coasts.size(), std::size_t(1));
        const std::vector<QPointF> expected{{0, 0},    {2.5, 0}, {5, 1},    {7.5, 0}, {10, 0},
                                            {10, 0.4}, {20, 5},  {30, 0.6}, {40, 0}};
        QCOMPARE(coasts[0].line(), expected);
    }

    void closedOutlineGivesOneRing()
    {
        MapSession session;
        growOutline(session, Blob);
        const std::vector<Coastline> coasts = coastlines(session.canvas().record());
        QCOMPARE(coasts.size(), std::size_t(1));
        QVERIFY(coasts[0].closed);
        QCOMPARE(coasts[0].segments.size(), std::size_t(Blob.size() - 1));
        for (std::size_t s = 0; s < coasts[0].segments.size(); ++s) {
            QCOMPARE(coasts[0].segments[s].front(), QPointF(Blob[int(s)]));
            QCOMPARE(coasts[0].segments[s].back(), QPointF(Blob[int(s) + 1]));
        }
        const QPolygonF ring = coasts[0].ring();
        QVERIFY(ring.size() > 1000);
        QCOMPARE(ring.front(), ring.back());
        QCOMPARE(coasts[0].colour, session.canvas().lineColour());
    }

    // Outlines grown one after another on one canvas stay apart, even where
    // one starts on the point where the one before it closed.
    void outlinesGrownInTurnAreIslandsOfTheirOwn()
    {
        MapSession session;
        growOutline(session, Blob);
        // Another island from the point where the first closed: a second
        // ring (the same island again would only take the first's place).
        QList<QPoint> smaller;
        for (const QPoint &p : Blob)
            smaller.append((p - Blob[0]) * 4 / 5 + Blob[0]);
        growOutline(session, smaller);
        QList<QPoint> shifted;
        for (const QPoint &p : OpenBlob)
            shifted.append(p / 3 + QPoint(250, 10));
        growOutline(session, shifted);
        const std::vector<Coastline> coasts = coastlines(session.canvas().record());
        QCOMPARE(coasts.size(), std::size_t(3));
        QVERIFY(coasts[0].closed);
        QVERIFY(coasts[1].closed);
        QVERIFY(!coasts[2].closed);
        QCOMPARE(coasts[2].segments.size(), std::size_t(OpenBlob.size() - 1));
        QVERIFY(anyClosed(coasts));
        QVERIFY(!anyClosed({coasts[2]}));
    }

    void closedRunsAreFoundWithoutTheContours_data()
    {
        QTest::addColumn<QList<QList<QPoint>>>("outlines");
        QTest::addColumn<QList<bool>>("closed"); // each run's own lines
        QTest::addColumn<int>("subdivisions");
        QTest::addColumn<std::optional<std::uint64_t>>("seed");
        QList<QPoint> small;
        for (const QPoint &p : Blob)
            small.append(p * 2 / 5 + QPoint(230, 150));
        QList<QPoint> doubled = Blob; // a segment of no length
        doubled.insert(3, doubled[3]);
        // Starts where the open blob ends and ends where it starts: joined,
        // the two close, though neither does alone.
        const QList<QPoint> rest{OpenBlob.back(), {60, 100}, {80, 50}, Blob.front()};
        const std::optional<std::uint64_t> unseeded;
        QTest::newRow("closed") << QList<QList<QPoint>>{Blob} << QList<bool>{true} << 101 << unseeded;
        QTest::newRow("open") << QList<QList<QPoint>>{OpenBlob} << QList<bool>{false} << 101 << unseeded;
        QTest::newRow("one segment") << QList<QList<QPoint>>{{{40, 40}, {300, 250}}} << QList<bool>{false} << 101
                                     << unseeded;
        QTest::newRow("a point twice") << QList<QList<QPoint>>{doubled} << QList<bool>{true} << 101 << unseeded;
        QTest::newRow("islands") << QList<QList<QPoint>>{OpenBlob, small, Blob} << QList<bool>{false, true, true} << 101
                                 << unseeded;
        QTest::newRow("open ones end to start")
            << QList<QList<QPoint>>{OpenBlob, rest} << QList<bool>{false, false} << 101 << unseeded;
        QTest::newRow("77 subdivisions, seeded") << QList<QList<QPoint>>{Blob, OpenBlob} << QList<bool>{true, false}
                                                 << 77 << std::optional<std::uint64_t>(7);
        QTest::newRow("3 subdivisions") << QList<QList<QPoint>>{small, OpenBlob} << QList<bool>{true, false} << 3
                                        << unseeded;
    }
    // anyClosed() of a stretch of the record's lines says what anyClosed()
    // of their coastlines says: for each run's lines, the whole record and
    // stretches that cut through runs.
    void closedRunsAreFoundWithoutTheContours()
    {
        QFETCH(QList<QList<QPoint>>, outlines);
        QFETCH(QList<bool>, closed);
        QFETCH(int, subdivisions);
        QFETCH(std::optional<std::uint64_t>, seed);
        MapSession session;
        setRoughness(session, subdivisions, seed);
        std::vector<std::size_t> starts;
        for (const QList<QPoint> &outline : outlines) {
            starts.push_back(session.canvas().record().lines.size());
            growOutline(session, outline);
        }
        const PictureRecord &record = session.canvas().record();
        starts.push_back(record.lines.size());
        for (qsizetype i = 0; i < outlines.size(); ++i) {
            const std::size_t from = starts[std::size_t(i)], to = starts[std::size_t(i) + 1];
            QCOMPARE(anyClosed(coastlines(record, from, to)), closed[i]);
            QCOMPARE(anyClosed(record, from, to), closed[i]);
        }
        QCOMPARE(anyClosed(record, 0, record.lines.size()), anyClosed(coastlines(record)));
        const std::size_t step = record.lines.size() / 13 + 1;
        for (std::size_t from = 0; from < record.lines.size(); from += step)
            for (std::size_t to = from; to <= record.lines.size() + step; to += step)
                QCOMPARE(anyClosed(record, from, to), anyClosed(coastlines(record, from, to)));
    }

    void landIsValidRings_data() { closedRunsAreFoundWithoutTheContours_data(); }
    // landOf() of the record has land for each closed coast that encloses
    // some, in their order; every ring is closed, outer rings run
    // counter-clockwise as the canvas shows them (twice the area with y
    // down negative) and lakes the other way, as nonzero and GeoJSON want.
    void landIsValidRings()
    {
        QFETCH(QList<QList<QPoint>>, outlines);
        QFETCH(int, subdivisions);
        QFETCH(std::optional<std::uint64_t>, seed);
        MapSession session;
        setRoughness(session, subdivisions, seed);
        for (const QList<QPoint> &outline : outlines)
            growOutline(session, outline);
        const PictureRecord &record = session.canvas().record();
        const std::vector<Coastline> coasts = coastlines(record);
        const Land land = landOf(record, qRgb(1, 2, 3));
        QCOMPARE(land.colour, qRgb(1, 2, 3));
        const auto twiceArea = [](const QPolygonF &ring) {
            double sum = 0;
            for (qsizetype k = 0; k + 1 < ring.size(); ++k)
                sum += ring[k].x() * ring[k + 1].y() - ring[k + 1].x() * ring[k].y();
            return sum;
        };
        std::size_t previous = 0;
        for (const LandArea &island : land.islands) {
            QVERIFY(island.coast < coasts.size());
            QVERIFY(coasts[island.coast].closed);
            QVERIFY(island.coast >= previous);
            previous = island.coast + 1;
            QVERIFY(!island.isEmpty());
            for (const LandPolygon &p : island.polygons) {
                QVERIFY(p.outer.size() >= 4);
                QCOMPARE(p.outer.front(), p.outer.back());
                QVERIFY(twiceArea(p.outer) < 0);
                for (const QPolygonF &hole : p.holes) {
                    QVERIFY(hole.size() >= 4);
                    QCOMPARE(hole.front(), hole.back());
                    QVERIFY(twiceArea(hole) > 0);
                }
            }
        }
        // A point twice is still a closed coast round land.
        QCOMPARE(qsizetype(land.islands.size()),
                 std::count_if(coasts.begin(), coasts.end(), [](const Coastline &c) { return c.closed; }));
    }

    void ringFilledIsTheLandOfTodaysPicture_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1 pixel") << 1;
        QTest::newRow("4 pixels") << 4;
    }
    // The flood fill of the sea from the border leaves the land unreached;
    // the ring, filled, must cover it and stay off the sea, up to the line
    // width beside the strokes.
    void ringFilledIsTheLandOfTodaysPicture()
    {
        QFETCH(int, width);
        MapSession session;
        session.setPenWidth(width);
        growOutline(session, Blob);
        const QImage picture = session.canvas().persistentImage();
        const QRgb sea = session.canvas().seaColour();
        const std::vector<bool> land = unreached(picture, sea);
        const std::vector<bool> coast = nearInk(picture, sea, width + 1);

        QImage filled(picture.size(), QImage::Format_RGB32);
        filled.fill(Qt::white);
        QPainter painter(&filled);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(coastlines(session.canvas().record())[0].ring(), LandFillRule);
        painter.end();

        int landPixels = 0, missed = 0, spilt = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const std::size_t i = std::size_t(y) * picture.width() + x;
                const bool inRing = filled.pixel(x, y) == qRgb(0, 0, 0);
                landPixels += land[i];
                if (coast[i])
                    continue;
                missed += land[i] && !inRing;
                spilt += !land[i] && inRing;
            }
        QVERIFY2(landPixels > 25000, qPrintable(QString::number(landPixels)));
        QCOMPARE(missed, 0);
        QCOMPARE(spilt, 0);
    }

    void bmpAndPngHoldTheSameLand_data()
    {
        QTest::addColumn<bool>("underlay");
        QTest::addColumn<int>("scale");
        QTest::newRow("sea") << false << 1;
        QTest::newRow("underlay") << true << 1;
        QTest::newRow("underlay, scale 2") << true << 2;
    }
    // The BMP lays the land on each row as it writes it; the PNG fills the
    // picture first. Islands that overlap, one over the other and one
    // beside, and an underlay under them must come out the same in both.
    void bmpAndPngHoldTheSameLand()
    {
        QFETCH(bool, underlay);
        QFETCH(int, scale);
        MapSession session;
        session.resizeCanvas(MapLimits::StartCanvasSize);
        if (underlay) {
            QImage picture(MapLimits::StartCanvasSize, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 7 == 0 ? 255 : 40));
            QVERIFY(session.setUnderlay(picture));
        }
        QList<QPoint> beside, over;
        for (const QPoint &p : Blob) {
            beside.append(p / 3 + QPoint(10, 200));
            over.append(p / 2 + QPoint(150, 20));
        }
        growOutline(session, Blob);
        growOutline(session, beside);
        growOutline(session, over);
        ExportOptions options;
        options.scale = scale;
        options.landColour = qRgb(0xd8, 0xc8, 0x90);
        QImage pictures[2];
        const PictureFormat formats[2] = {PictureFormat::Bmp, PictureFormat::Png};
        for (int i = 0; i < 2; ++i) {
            QByteArray bytes;
            QBuffer out(&bytes);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QVERIFY(writeMapPicture(out, session.canvas(), formats[i], options));
            pictures[i] = QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
        }
        QCOMPARE(pictures[0].size(), MapLimits::StartCanvasSize * scale);
        QVERIFY(SessionFixture::countPixels(pictures[0], *options.landColour) > 10000);
        QCOMPARE(pictures[0], pictures[1]);
    }

    // The window's export, given a name ending in .geojson: the coastline on
    // the canvas as lines, one a segment, and its land as a polygon whose
    // ring runs counter-clockwise once y is negated.
    void exportByNameWritesGeoJson()
    {
        MapSession session;
        session.setPenWidth(3);
        growOutline(session, Blob);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("map.GeoJSON"));
        QVERIFY(session.exportPicture(name));
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonObject collection = QJsonDocument::fromJson(file.readAll(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(collection[QLatin1String("type")].toString(), QStringLiteral("FeatureCollection"));
        const QJsonArray features = collection[QLatin1String("features")].toArray();
        QCOMPARE(features.size(), 2);

        const Coastline coast = coastlines(session.canvas().record())[0];
        const QJsonObject line = features[0].toObject();
        QCOMPARE(line[QLatin1String("properties")].toObject()[QLatin1String("stroke-width")].toInt(), 3);
        QCOMPARE(line[QLatin1String("properties")].toObject()[QLatin1String("stroke")].toString(),
                 QStringLiteral("#000000"));
        const QJsonObject lines = line[QLatin1String("geometry")].toObject();
        QCOMPARE(lines[QLatin1String("type")].toString(), QStringLiteral("MultiLineString"));
        const QJsonArray segments = lines[QLatin1String("coordinates")].toArray();
        QCOMPARE(std::size_t(segments.size()), coast.segments.size());
        for (qsizetype s = 0; s < segments.size(); ++s) {
            const QJsonArray points = segments[s].toArray();
            const std::vector<QPointF> &contour = coast.segments[std::size_t(s)];
            QCOMPARE(std::size_t(points.size()), contour.size());
            for (qsizetype k = 0; k < points.size(); ++k) {
                const QJsonArray p = points[k].toArray();
                QCOMPARE(float(p[0].toDouble()), float(contour[std::size_t(k)].x()));
                QCOMPARE(float(p[1].toDouble()), float(-contour[std::size_t(k)].y()));
            }
        }

        const QJsonObject land = features[1].toObject()[QLatin1String("geometry")].toObject();
        QCOMPARE(land[QLatin1String("type")].toString(), QStringLiteral("Polygon"));
        const QJsonArray ring = land[QLatin1String("coordinates")].toArray()[0].toArray();
        QVERIFY(ring.size() >= 4);
        QCOMPARE(ring.first(), ring.last());
        double area = 0;
        for (qsizetype k = 1; k < ring.size(); ++k) {
            const QJsonArray a = ring[k - 1].toArray(), b = ring[k].toArray();
            area += a[0].toDouble() * b[1].toDouble() - b[0].toDouble() * a[1].toDouble();
        }
        QVERIFY(area > 0);
        // What the coast goes round, and a hair more where both copies' strokes bulge.
        const QPolygonF contour = coast.ring();
        double contourArea = 0;
        for (qsizetype k = 1; k < contour.size(); ++k)
            contourArea += contour[k - 1].x() * -contour[k].y() - contour[k].x() * -contour[k - 1].y();
        QVERIFY2(std::abs(area) >= std::abs(contourArea) * 0.999 && std::abs(area) <= std::abs(contourArea) * 1.02,
                 qPrintable(QStringLiteral("%1 %2").arg(area).arg(contourArea)));
    }

    void lineRolesOtherThanGrowthMakeNoCoast()
    {
        MapSession session;
        session.setPenWidth(2);
        session.newOutline();
        session.restoreOutline(SessionFixture::outlineOf(Blob), true);
        session.redrawOutline();
        QVERIFY(coastlines(session.canvas().record()).empty());
    }
};

QTEST_GUILESS_MAIN(TestCoastShape)
#include "test_coastshape.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The canvas's record says what each line of a subdivision is, and the
// vector picture draws exactly the pieces that stay.

#include "imagecanvas.h"
#include "mapsvg.h"
#include "subdivide.h"
#include "vectorpicture.h"

#include <QTest>

#include <cmath>

namespace {

const QRgb Ink = qRgb(200, 30, 10);
const QRgb Sea = qRgb(10, 40, 220);

constexpr int LinesPerCall = MapLimits::LinesPerSegment;
constexpr int PairsTaken = 100;

// One call on a fresh canvas, as the first tick of a run makes it.
std::vector<RecordedLine> subdivided(ImageCanvas &canvas, double x1, int y1, double x2, int y2)
{
    canvas.resize(QSize(160, 120));
    canvas.setSeaColour(Sea);
    canvas.setLineColour(Ink);
    canvas.setPenWidth(1);
    SegmentValues seg{x1, std::int16_t(y1), x2, std::int16_t(y2)};
    SubdivideSegment(seg, canvas);
    return canvas.record().lines;
}

// By the queue's order: line n of a call belongs to subdivision n / 5 + 1;
// its first four lines are the pieces, piece j of subdivision g running
// over queue pair 5 (g - 1) + j, and the fifth erases the pair taken next.
// Pairs 1 to 100 are taken apart again, the others never.
LineRole expectedRole(int n)
{
    const int subdivision = n / 5 + 1;
    const int within = n % 5;
    if (within == 4)
        return LineRole::Eraser;
    const int pair = 5 * (subdivision - 1) + within + 1;
    return pair <= PairsTaken ? LineRole::ReplacedPiece : LineRole::StayingPiece;
}

// An eraser runs over a piece: the same X values, the Y values as the
// queue rounded them (from the double, so a float's .5 may go either way).
bool lies(const RecordedLine &eraser, const RecordedLine &piece)
{
    return eraser.x1 == piece.x1 && eraser.x2 == piece.x2 && std::abs(eraser.y1 - piece.y1) <= 0.5
        && std::abs(eraser.y2 - piece.y2) <= 0.5;
}

} // namespace

class TestLineRoles : public QObject
{
    Q_OBJECT

private slots:
    void segments_data()
    {
        QTest::addColumn<double>("x1");
        QTest::addColumn<int>("y1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<int>("y2");
        QTest::newRow("worked example") << 0.0 << 0 << 100.0 << 0;
        QTest::newRow("reversed") << 100.0 << 0 << 0.0 << 0;
        QTest::newRow("vertical, down") << 0.0 << 0 << 0.0 << 100;
        QTest::newRow("vertical, up") << 0.0 << 100 << 0.0 << 0;
        QTest::newRow("short vertical") << 0.0 << 0 << 0.0 << 2;
        QTest::newRow("zero length") << 5.0 << 5 << 5.0 << 5;
        QTest::newRow("diagonal, real X") << 12.75 << 90 << 140.5 << 17;
    }

    void segments()
    {
        QFETCH(double, x1);
        QFETCH(int, y1);
        QFETCH(double, x2);
        QFETCH(int, y2);
        ImageCanvas canvas;
        const std::vector<RecordedLine> lines = subdivided(canvas, x1, y1, x2, y2);
        QCOMPARE(int(lines.size()), LinesPerCall);

        std::vector<RecordedLine> staying;
        for (int n = 0; n < LinesPerCall; ++n) {
            const RecordedLine &l = lines[std::size_t(n)];
            QCOMPARE(l.role, expectedRole(n));
            // Erasers are the sea-coloured lines, and only they.
            QCOMPARE(l.colour, l.role == LineRole::Eraser ? Sea : Ink);
            if (l.role == LineRole::StayingPiece)
                staying.push_back(l);
        }
        QCOMPARE(int(staying.size()), 324);

        // A replaced piece is erased and then subdivided: the eraser of its
        // pair lies on it, and the next subdivision runs from its start to its end.
        int replaced = 0;
        for (int pair = 1; pair <= PairsTaken; ++pair) {
            const RecordedLine &eraser = lines[std::size_t(5 * pair - 1)];
            const RecordedLine &first = lines[std::size_t(5 * pair)];
            const RecordedLine &last = lines[std::size_t(5 * pair + 3)];
            QCOMPARE(QPointF(first.x1, first.y1), QPointF(eraser.x1, eraser.y1));
            QCOMPARE(QPointF(last.x2, last.y2), QPointF(eraser.x2, eraser.y2));
            if (pair % 5 == 0)
                continue; // the join of two groups, no piece of its own
            const RecordedLine &piece = lines[std::size_t(pair - 1)];
            QCOMPARE(piece.role, LineRole::ReplacedPiece);
            QVERIFY(lies(eraser, piece));
            ++replaced;
        }
        QCOMPARE(replaced, 80);
        // No eraser lies on a piece that stays; the rounding leaves room
        // for doubt only with pieces shorter than a pixel.
        for (const RecordedLine &piece : staying) {
            if (std::hypot(piece.x2 - piece.x1, piece.y2 - piece.y1) <= 1)
                continue;
            for (const RecordedLine &eraser : lines)
                QVERIFY(eraser.role != LineRole::Eraser || !lies(eraser, piece));
        }

        // The vector picture is the staying pieces end to end, nothing else.
        const VectorPicture picture = vectorPicture(canvas.record());
        QCOMPARE(int(picture.paths.size()), 1);
        QCOMPARE(picture.paths[0].colour, Ink);
        QCOMPARE(int(picture.paths[0].polylines.size()), 1);
        std::vector<QPointF> chain{QPointF(staying[0].x1, staying[0].y1), QPointF(staying[0].x2, staying[0].y2)};
        for (std::size_t i = 1; i < staying.size(); ++i) {
            QCOMPARE(QPointF(staying[i].x1, staying[i].y1), QPointF(staying[i - 1].x2, staying[i - 1].y2));
            if (QPointF(staying[i].x2, staying[i].y2) != chain.back())
                chain.emplace_back(staying[i].x2, staying[i].y2);
        }
        QCOMPARE(picture.points, chain);
        QVERIFY(!mapSvg(canvas.record()).contains("stroke=\"" + QColor::fromRgb(Sea).name().toLatin1()));
    }

    // Lines drawn after a call are no part of it (and one in the sea colour
    // draws nothing in vectors); a new sea colour wipes the record with the lines.
    void afterTheCall()
    {
        ImageCanvas canvas;
        subdivided(canvas, 10, 10, 150, 100);
        canvas.setPersistentDrawing(true);
        canvas.setLineColour(Sea);
        canvas.drawLine(1, 2, 3, 4);
        canvas.setLineColour(qRgb(0, 0, 0));
        canvas.drawLine(1, 2, 3, 4);
        QCOMPARE(canvas.record().lines.back().role, LineRole::Other);
        QCOMPARE(vectorPicture(canvas.record()).paths.size(), std::size_t(2));
        canvas.setSeaColour(Ink);
        QVERIFY(canvas.record().lines.empty());
        QVERIFY(vectorPicture(canvas.record()).paths.empty());
    }

    // A polyline joins an earlier path of its colour and width only past
    // paths it cannot touch, so later ink stays over earlier ink.
    void laterInkStaysOnTop()
    {
        const QRgb red = qRgb(220, 0, 0), blue = qRgb(0, 0, 220);
        ImageCanvas canvas;
        canvas.resize(QSize(200, 100));
        canvas.setSeaColour(Sea);
        const auto draw = [&](QRgb colour, QLineF l) {
            canvas.setLineColour(colour);
            canvas.drawLine(l.x1(), l.y1(), l.x2(), l.y2());
        };
        draw(red, QLineF(10, 10, 10, 90));
        draw(blue, QLineF(0, 50, 60, 50));   // over the first red line
        draw(red, QLineF(150, 10, 150, 90)); // far from the blue: joins the first red path
        draw(red, QLineF(40, 10, 40, 90));   // crosses the blue: must come after it
        const VectorPicture picture = vectorPicture(canvas.record());
        QCOMPARE(int(picture.paths.size()), 3);
        QCOMPARE(picture.paths[0].colour, red);
        QCOMPARE(int(picture.paths[0].polylines.size()), 2);
        QCOMPARE(picture.points[picture.paths[0].polylines[1].first], QPointF(150, 10));
        QCOMPARE(picture.paths[1].colour, blue);
        QCOMPARE(picture.paths[2].colour, red);
        QCOMPARE(picture.points[picture.paths[2].polylines[0].first], QPointF(40, 10));
    }
};

QTEST_GUILESS_MAIN(TestLineRoles)
#include "test_lineroles.moc"

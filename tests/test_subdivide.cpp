// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "maplimits.h"
#include "rounding.h"
#include "subdivide.h"
#include "recordingcanvas.h"

#include <QTest>

#include <cmath>

namespace {

using Line = RecordingCanvas::Line;

const QRgb Ink = qRgb(200, 30, 10);
const QRgb Sea = qRgb(10, 40, 220);

constexpr int LinesPerCall = MapLimits::LinesPerSegment;
constexpr int Pairs = 100;

struct Call
{
    RecordingCanvas canvas;
    SegmentValues seg;
};

// One call on a fresh canvas whose persistent drawing is off, as between two ticks.
void subdivide(Call &call, double x1, int y1, double x2, int y2)
{
    call.canvas.line = Ink;
    call.canvas.sea = Sea;
    call.canvas.persistent = false;
    call.seg = {x1, std::int16_t(y1), x2, std::int16_t(y2)};
    SubdivideSegment(call.seg, call.canvas);
}

// Subdivision n (1..101) drew lines 5n - 5 .. 5n - 2; pair k was erased by line 5k - 1.
Line pieceOf(const Call &call, int subdivision, int piece)
{
    return call.canvas.lines.at(5 * (subdivision - 1) + piece);
}
Line erasedPair(const Call &call, int k)
{
    return call.canvas.lines.at(5 * k - 1);
}

bool near(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 1e-4 && std::abs(a.y() - b.y()) < 1e-4;
}

QPointF start(const Line &l)
{
    return {l.x1, l.y1};
}
QPointF finish(const Line &l)
{
    return {l.x2, l.y2};
}

bool isSingle(double v)
{
    return double(float(v)) == v;
}

} // namespace

class TestSubdivide : public QObject
{
    Q_OBJECT

private slots:
    // The four pieces of the first subdivision: P1-A, A-B, B-C, C-P2.
    void firstSubdivisionPieces_data()
    {
        QTest::addColumn<QLine>("segment");
        QTest::addColumn<QPointF>("A");
        QTest::addColumn<QPointF>("B");
        QTest::addColumn<QPointF>("C");
        QTest::newRow("(0,0)-(100,0)") << QLine(0, 0, 100, 0) << QPointF(25, 0) << QPointF(50, 8) << QPointF(75, 0);
        QTest::newRow("(100,0)-(0,0)") << QLine(100, 0, 0, 0) << QPointF(75, 0) << QPointF(50, 8) << QPointF(25, 0);
        QTest::newRow("(0,0)-(0,100) down")
            << QLine(0, 0, 0, 100) << QPointF(0, 25) << QPointF(-8, 50) << QPointF(0, 75);
        QTest::newRow("(0,100)-(0,0) up") << QLine(0, 100, 0, 0) << QPointF(0, 75) << QPointF(8, 50) << QPointF(0, 25);
        QTest::newRow("(0,0)-(0,2)") << QLine(0, 0, 0, 2) << QPointF(0, 0.5) << QPointF(-0.16, 1) << QPointF(0, 1.5);
        QTest::newRow("(0,0)-(30,40)") << QLine(0, 0, 30, 40) << QPointF(7.5, 10) << QPointF(11.8, 22.4)
                                       << QPointF(22.5, 30);
        QTest::newRow("(5,5)-(5,5) zero length")
            << QLine(5, 5, 5, 5) << QPointF(5, 5) << QPointF(5, 5) << QPointF(5, 5);
    }
    void firstSubdivisionPieces()
    {
        QFETCH(QLine, segment);
        QFETCH(QPointF, A);
        QFETCH(QPointF, B);
        QFETCH(QPointF, C);
        Call call;
        subdivide(call, segment.x1(), segment.y1(), segment.x2(), segment.y2());
        const QPointF P1 = segment.p1();
        const QPointF P2 = segment.p2();
        const QList<QPair<QPointF, QPointF>> expected = {{P1, A}, {A, B}, {B, C}, {C, P2}};
        for (int i = 0; i < 4; ++i) {
            const Line l = pieceOf(call, 1, i);
            QVERIFY2(near(start(l), expected[i].first) && near(finish(l), expected[i].second),
                     qPrintable(QStringLiteral("piece %1").arg(i)));
            QCOMPARE(l.colour, Ink);
        }
        // Quarter points are exact; the bump carries the small skew of 1.570795 and 1e-06.
        QCOMPARE(start(pieceOf(call, 1, 1)), A);
        QCOMPARE(start(pieceOf(call, 1, 3)), C);
    }

    void bumpOfTheWorkedExampleSitsAHairLeftOfTheMidline()
    {
        Call call;
        subdivide(call, 0, 0, 100, 0);
        const Line toBump = pieceOf(call, 1, 1);
        QVERIFY(toBump.x2 < 50 && toBump.x2 > 49.9999); // Ox = 8 cos 1.570795, about 1.1e-5
        QCOMPARE(toBump.y2, 8.0);                       // just under 8 in double, 8 in single precision
        Call reversed;
        subdivide(reversed, 100, 0, 0, 0); // quotient -0: the same bump
        QCOMPARE(finish(pieceOf(reversed, 1, 1)), finish(toBump));
    }

    // The pairs taken from the queue, seen as the sea-coloured lines that erase them.
    void queuedPairs_data()
    {
        QTest::addColumn<QLine>("segment");
        QTest::addColumn<int>("pair");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        const QLine worked(0, 0, 100, 0);
        QTest::newRow("(0,0)-(100,0) pair 1") << worked << 1 << QPointF(0, 0) << QPointF(25, 0);
        QTest::newRow("(0,0)-(100,0) pair 2, B's Y stored as 8") << worked << 2 << QPointF(25, 0) << QPointF(50, 8);
        QTest::newRow("(0,0)-(100,0) pair 5 runs back") << worked << 5 << QPointF(100, 0) << QPointF(0, 0);
        QTest::newRow("(0,0)-(100,0) pair 6") << worked << 6 << QPointF(0, 0) << QPointF(6.25, 0);
        QTest::newRow("(0,0)-(100,0) pair 7") << worked << 7 << QPointF(6.25, 0) << QPointF(12.5, 2);
        QTest::newRow("(0,0)-(100,0) pair 9") << worked << 9 << QPointF(18.75, 0) << QPointF(25, 0);
        QTest::newRow("(0,0)-(100,0) pair 10 zero length") << worked << 10 << QPointF(25, 0) << QPointF(25, 0);
        QTest::newRow("(0,0)-(0,2) 0.5 to 0") << QLine(0, 0, 0, 2) << 1 << QPointF(0, 0) << QPointF(0, 0);
        QTest::newRow("(0,0)-(0,2) 1.5 to 2") << QLine(0, 0, 0, 2) << 3 << QPointF(-0.16, 1) << QPointF(0, 2);
        QTest::newRow("(0,0)-(0,10) 2.5 to 2") << QLine(0, 0, 0, 10) << 1 << QPointF(0, 0) << QPointF(0, 2);
        QTest::newRow("(0,0)-(0,10) 7.5 to 8") << QLine(0, 0, 0, 10) << 4 << QPointF(0, 8) << QPointF(0, 10);
        QTest::newRow("(0,-1)-(0,-3) -1.5 to -2") << QLine(0, -1, 0, -3) << 1 << QPointF(0, -1) << QPointF(0, -2);
        QTest::newRow("(0,-1)-(0,-3) -2.5 to -2") << QLine(0, -1, 0, -3) << 4 << QPointF(0, -2) << QPointF(0, -3);
        QTest::newRow("(0,32767)-(100,32767) bump clamped")
            << QLine(0, 32767, 100, 32767) << 2 << QPointF(25, 32767) << QPointF(50, 32767);
    }
    void queuedPairs()
    {
        QFETCH(QLine, segment);
        QFETCH(int, pair);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        Call call;
        subdivide(call, segment.x1(), segment.y1(), segment.x2(), segment.y2());
        const Line erased = erasedPair(call, pair);
        QCOMPARE(erased.colour, Sea);
        QVERIFY2(near(start(erased), from), qPrintable(QStringLiteral("from %1, %2").arg(erased.x1).arg(erased.y1)));
        QVERIFY2(near(finish(erased), to), qPrintable(QStringLiteral("to %1, %2").arg(erased.x2).arg(erased.y2)));
        // Queued Y values are whole numbers.
        QCOMPARE(erased.y1, std::round(erased.y1));
        QCOMPARE(erased.y2, std::round(erased.y2));
    }

    // What every call does, whatever the segment.
    void everyCallHasTheSameStructure_data()
    {
        QTest::addColumn<QLine>("segment");
        QTest::newRow("(0,0)-(100,0)") << QLine(0, 0, 100, 0);
        QTest::newRow("(0,100)-(0,0)") << QLine(0, 100, 0, 0);
        QTest::newRow("(5,5)-(5,5)") << QLine(5, 5, 5, 5);
        QTest::newRow("(10,300)-(310,20) diagonal") << QLine(10, 300, 310, 20);
        QTest::newRow("(-32768,-32768)-(32767,32767)") << QLine(-32768, -32768, 32767, 32767);
    }
    void everyCallHasTheSameStructure()
    {
        QFETCH(QLine, segment);
        Call call;
        subdivide(call, segment.x1(), segment.y1(), segment.x2(), segment.y2());
        const QList<Line> &lines = call.canvas.lines;
        QCOMPARE(lines.size(), LinesPerCall);
        QCOMPARE(call.canvas.persistentSwitches, (QList<bool>{true, false}));
        QCOMPARE(call.canvas.line, Ink);
        int inkLines = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const bool erase = i % 5 == 4;
            QCOMPARE(lines[i].colour, erase ? Sea : Ink);
            QVERIFY(lines[i].persistent);
            QVERIFY(isSingle(lines[i].x1) && isSingle(lines[i].y1) && isSingle(lines[i].x2) && isSingle(lines[i].y2));
            inkLines += !erase;
        }
        QCOMPARE(inkLines, 404);
        for (int k = 1; k <= Pairs; ++k) {
            const Line pair = erasedPair(call, k);
            // Pairs (k, k + 1) follow on from one another...
            if (k > 1)
                QCOMPARE(start(pair), finish(erasedPair(call, k - 1)));
            // ...and the next subdivision runs from the pair's start to its end.
            QCOMPARE(start(pieceOf(call, k + 1, 0)), start(pair));
            QCOMPARE(finish(pieceOf(call, k + 1, 3)), finish(pair));
        }
        // The segment values end as queue points 100 and 101: both copies of
        // queue point 20, the first subdivision's C with its Y rounded.
        const Line last = erasedPair(call, Pairs);
        QCOMPARE(float(call.seg.SegX1), float(last.x1));
        QCOMPARE(double(call.seg.SegY1), last.y1);
        QCOMPARE(float(call.seg.SegX2), float(last.x2));
        QCOMPARE(double(call.seg.SegY2), last.y2);
        const Line firstC = pieceOf(call, 1, 3);
        QCOMPARE(float(call.seg.SegX1), float(firstC.x1));
        QCOMPARE(call.seg.SegX2, call.seg.SegX1);
        QCOMPARE(call.seg.SegY2, call.seg.SegY1);
        QCOMPARE(double(call.seg.SegY1), Rounding::halfEven(firstC.y1));
    }

    void theSameSegmentDrawsTheSameLines()
    {
        Call first;
        Call second;
        subdivide(first, 12, 345, 267, 89);
        subdivide(second, 12, 345, 267, 89);
        QCOMPARE(second.canvas.lines, first.canvas.lines);
        Call other;
        subdivide(other, 12, 345, 267, 90);
        QVERIFY(other.canvas.lines != first.canvas.lines);
    }

    void realSegmentValuesAreUsedUnrounded()
    {
        Call call;
        subdivide(call, 0.25, 0, 100.25, 0);
        QCOMPARE(start(pieceOf(call, 1, 0)), QPointF(0.25, 0));
        QCOMPARE(start(pieceOf(call, 1, 1)), QPointF(25.25, 0));
    }
};

QTEST_GUILESS_MAIN(TestSubdivide)
#include "test_subdivide.moc"

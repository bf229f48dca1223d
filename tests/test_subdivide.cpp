// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "maplimits.h"
#include "mapsession.h"
#include "recordingcanvas.h"
#include "rounding.h"
#include "sessionfixture.h"
#include "subdivide.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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
void subdivide(Call &call, double x1, int y1, double x2, int y2, const SubdivisionParameters &parameters = {})
{
    call.canvas.line = Ink;
    call.canvas.sea = Sea;
    call.canvas.persistent = false;
    call.seg = {x1, std::int16_t(y1), x2, std::int16_t(y2)};
    SubdivideSegment(call.seg, call.canvas, parameters);
}

// Each subdivision's bump, measured on the lines drawn: its height over the
// piece it replaces as a share of that piece's length, and its side (1 left
// of the piece's direction, -1 right), for the pieces drawn rightwards.
struct Bump
{
    double share;
    int side;
};
QList<Bump> bumpsOf(const Call &call, int subdivisions)
{
    QList<Bump> bumps;
    for (int g = 1; g <= subdivisions; ++g) {
        const Line first = call.canvas.lines.at(5 * (g - 1));
        const Line bumpStart = call.canvas.lines.at(5 * (g - 1) + 2);
        const Line last = call.canvas.lines.at(5 * (g - 1) + 3);
        const double dx = last.x2 - first.x1, dy = last.y2 - first.y1;
        const double length = std::hypot(dx, dy);
        if (dx < 1.0)
            continue; // short or leftwards: the bump's side follows the direction
        const double mx = (first.x1 + last.x2) / 2, my = (first.y1 + last.y2) / 2;
        const double ox = bumpStart.x1 - mx, oy = bumpStart.y1 - my;
        const double cross = dx * oy - dy * ox;
        bumps.append({std::hypot(ox, oy) / length, cross > 0 ? 1 : -1});
    }
    return bumps;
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

    // What every call does, whatever the segment and the number of subdivisions.
    void everyCallHasTheSameStructure_data()
    {
        QTest::addColumn<QLine>("segment");
        QTest::addColumn<int>("subdivisions");
        QTest::newRow("(0,0)-(100,0)") << QLine(0, 0, 100, 0) << 101;
        QTest::newRow("(0,100)-(0,0)") << QLine(0, 100, 0, 0) << 101;
        QTest::newRow("(5,5)-(5,5)") << QLine(5, 5, 5, 5) << 101;
        QTest::newRow("(10,300)-(310,20) diagonal") << QLine(10, 300, 310, 20) << 101;
        QTest::newRow("(-32768,-32768)-(32767,32767)") << QLine(-32768, -32768, 32767, 32767) << 101;
        QTest::newRow("one subdivision") << QLine(10, 300, 310, 20) << 1;
        QTest::newRow("two subdivisions") << QLine(10, 300, 310, 20) << 2;
        QTest::newRow("37 subdivisions") << QLine(0, 100, 0, 0) << 37;
        QTest::newRow("1010 subdivisions") << QLine(10, 300, 310, 20) << 1010;
        QTest::newRow("the most subdivisions") << QLine(-32768, -32768, 32767, 32767) << MapLimits::LargestSubdivisions;
    }
    void everyCallHasTheSameStructure()
    {
        QFETCH(QLine, segment);
        QFETCH(int, subdivisions);
        Call call;
        subdivide(call, segment.x1(), segment.y1(), segment.x2(), segment.y2(),
                  {subdivisions, MapLimits::DefaultBumpShare, {}});
        const QList<Line> &lines = call.canvas.lines;
        QCOMPARE(lines.size(), MapLimits::linesPerSegment(subdivisions));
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
        QCOMPARE(inkLines, 4 * subdivisions);
        const int pairs = subdivisions - 1;
        for (int k = 1; k <= pairs; ++k) {
            const Line pair = erasedPair(call, k);
            // Pairs (k, k + 1) follow on from one another...
            if (k > 1)
                QCOMPARE(start(pair), finish(erasedPair(call, k - 1)));
            // ...and the next subdivision runs from the pair's start to its end.
            QCOMPARE(start(pieceOf(call, k + 1, 0)), start(pair));
            QCOMPARE(finish(pieceOf(call, k + 1, 3)), finish(pair));
        }
        if (pairs == 0) {
            QCOMPARE(call.seg.SegX1, double(segment.x1())); // no pair was taken
            QCOMPARE(call.seg.SegY2, segment.y2());
            return;
        }
        // The segment values end as the last pair taken.
        const Line last = erasedPair(call, pairs);
        QCOMPARE(float(call.seg.SegX1), float(last.x1));
        QCOMPARE(double(call.seg.SegY1), last.y1);
        QCOMPARE(float(call.seg.SegX2), float(last.x2));
        QCOMPARE(double(call.seg.SegY2), last.y2);
        if (subdivisions != Pairs + 1)
            return;
        // By default those are queue points 100 and 101: both copies of
        // queue point 20, the first subdivision's C with its Y rounded.
        const Line firstC = pieceOf(call, 1, 3);
        QCOMPARE(float(call.seg.SegX1), float(firstC.x1));
        QCOMPARE(call.seg.SegX2, call.seg.SegX1);
        QCOMPARE(call.seg.SegY2, call.seg.SegY1);
        QCOMPARE(double(call.seg.SegY1), Rounding::halfEven(firstC.y1));
    }

    // Without a seed every bump is the share of its piece, on the one side;
    // a seed spreads the heights over 0.5 to 1.5 times the share and puts
    // bumps on both sides.
    void bumpsFollowTheShareAndTheSeed_data()
    {
        QTest::addColumn<double>("share");
        QTest::addColumn<bool>("seeded");
        QTest::newRow("default") << MapLimits::DefaultBumpShare << false;
        QTest::newRow("0.3") << 0.3 << false;
        QTest::newRow("0.08, seeded") << MapLimits::DefaultBumpShare << true;
        QTest::newRow("0.3, seeded") << 0.3 << true;
    }
    void bumpsFollowTheShareAndTheSeed()
    {
        QFETCH(double, share);
        QFETCH(bool, seeded);
        constexpr int Subdivisions = 1010;
        Call call;
        subdivide(call, -3000, 200, 9000, 200,
                  {Subdivisions, share, seeded ? std::optional<std::uint64_t>(99) : std::nullopt});
        const QList<Bump> bumps = bumpsOf(call, Subdivisions);
        QVERIFY(bumps.size() > 100);
        double lowest = 2, highest = 0;
        int left = 0;
        for (const Bump &bump : bumps) {
            lowest = std::min(lowest, bump.share / share);
            highest = std::max(highest, bump.share / share);
            left += bump.side > 0;
        }
        // Rounded Y values in the queue leave a pixel of slack on short pieces.
        if (seeded) {
            QVERIFY2(lowest >= 0.45 && lowest < 0.6, qPrintable(QString::number(lowest)));
            QVERIFY2(highest > 1.4 && highest <= 1.55, qPrintable(QString::number(highest)));
            QVERIFY2(left > bumps.size() / 4 && left < bumps.size() * 3 / 4, qPrintable(QString::number(left)));
        } else {
            QVERIFY2(lowest > 0.9 && highest < 1.1, qPrintable(QStringLiteral("%1 %2").arg(lowest).arg(highest)));
            QVERIFY(left == 0 || left == bumps.size());
        }
    }

    // Pair (5, 6) grows the segment again from its end back to its start.
    // Each piece that stays of that reversed copy lies on a piece of the
    // first copy, ends in either order: one coast, seeded or not.
    void theReversedCopyRetracesTheFirst_data()
    {
        QTest::addColumn<int>("subdivisions");
        QTest::addColumn<double>("share");
        QTest::addColumn<qint64>("seed"); // -1: none
        QTest::newRow("default") << MapLimits::DefaultSubdivisions << MapLimits::DefaultBumpShare << qint64(-1);
        QTest::newRow("seed 42, bump 0.2") << MapLimits::DefaultSubdivisions << 0.2 << qint64(42);
        QTest::newRow("seed 42, bump 0.2, 400 subdivisions") << 400 << 0.2 << qint64(42);
        QTest::newRow("seed 7, 37 subdivisions") << 37 << 0.3 << qint64(7);
    }
    void theReversedCopyRetracesTheFirst()
    {
        QFETCH(int, subdivisions);
        QFETCH(double, share);
        QFETCH(qint64, seed);
        Call call;
        subdivide(call, 40, 50, 330, 210,
                  {subdivisions, share, seed < 0 ? std::nullopt : std::optional<std::uint64_t>(seed)});
        // Subdivision g (from 0) drew lines 5g .. 5g + 3; its piece k is
        // taken apart by subdivision 5g + k + 1, piece 4 (the join to the
        // next group) included.
        const auto copyOf = [subdivisions](int root) {
            std::vector<int> copy{root};
            for (std::size_t i = 0; i < copy.size(); ++i)
                for (int k = 0; k < 4; ++k)
                    if (const int next = 5 * copy[i] + k + 1; next < subdivisions && next != 5)
                        copy.push_back(next);
            return copy;
        };
        const std::vector<int> first = copyOf(0), reversed = copyOf(5);
        const auto pieces = [&call](const std::vector<int> &copy, bool stayingOnly, int subdivisions) {
            QList<Line> out;
            for (int g : copy)
                for (int k = 0; k < 4; ++k)
                    if (!stayingOnly || 5 * g + k + 1 >= subdivisions)
                        out.append(call.canvas.lines.at(5 * g + k));
            return out;
        };
        const QList<Line> firstPieces = pieces(first, false, subdivisions);
        const QList<Line> reversedStaying = pieces(reversed, true, subdivisions);
        QVERIFY(reversedStaying.size() >= 16);
        const auto nearly = [](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()) < 1e-3; };
        int apart = 0;
        for (const Line &r : reversedStaying) {
            const bool on = std::any_of(firstPieces.begin(), firstPieces.end(), [&](const Line &f) {
                return (nearly(start(r), start(f)) && nearly(finish(r), finish(f)))
                    || (nearly(start(r), finish(f)) && nearly(finish(r), start(f)));
            });
            apart += !on;
        }
        QCOMPARE(apart, 0);
    }

    void aFlatCoastWithoutBumps()
    {
        Call call;
        subdivide(call, 0, 50, 400, 50, {MapLimits::DefaultSubdivisions, 0.0, {}});
        for (const Line &l : call.canvas.lines)
            QVERIFY(l.y1 == 50 && l.y2 == 50);
    }

    // A seeded run draws the same coast each time, and each segment grows
    // in it as it grows alone: its bumps depend on its pieces only.
    void aSeededRunDrawsTheSameCoastEachTime()
    {
        const Outline outline = SessionFixture::outlineOf({{40, 50}, {300, 80}, {200, 260}, {40, 50}});
        const SubdivisionParameters parameters{202, 0.15, 77};
        MapSession session;
        session.resizeCanvas(QSize(401, 310));
        session.setSubdivision(parameters);
        session.restoreOutline(outline, true);
        // A later run draws over the earlier one's coast: its lines are the record's last.
        const std::size_t runLines = std::size_t(3 * MapLimits::linesPerSegment(202));
        const auto run = [&session, runLines] {
            session.startRun();
            while (session.timerRunning())
                session.tick();
            const std::vector<RecordedLine> &lines = session.canvas().record().lines;
            return std::vector<RecordedLine>(lines.end() - std::ptrdiff_t(std::min(runLines, lines.size())),
                                             lines.end());
        };
        const std::vector<RecordedLine> first = run();
        QCOMPARE(first.size(), runLines);
        QCOMPARE(session.canvas().record().lines.size(), runLines);
        const std::vector<RecordedLine> second = run();
        // Drawn again line for line, the second run takes the first's place.
        QCOMPARE(session.canvas().record().lines.size(), runLines);
        QVERIFY(second == first);

        Call segment[3];
        for (int k = 3; k-- > 0;)
            subdivide(segment[k], outline.PointX[k + 1], outline.PointY[k + 1], outline.PointX[k + 2],
                      outline.PointY[k + 2], parameters);
        const int perSegment = MapLimits::linesPerSegment(202);
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < perSegment; ++i) {
                const RecordedLine &l = first[std::size_t(k * perSegment + i)];
                const Line &expected = segment[k].canvas.lines.at(i);
                QVERIFY(l.x1 == expected.x1 && l.y1 == expected.y1 && l.x2 == expected.x2 && l.y2 == expected.y2);
            }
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

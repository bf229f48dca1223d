// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The program's commands on the document, without a window: drawing, the
// edit items, the generation run, sizes, files.

#include "coastline.h"
#include "geojson.h"
#include "landshape.h"
#include "maphistory.h"
#include "maplimits.h"
#include "mapsession.h"
#include "mapsvg.h"
#include "outlinefile.h"
#include "picturereplay.h"
#include "recordingcanvas.h"
#include "sessionfixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace SessionFixture;

namespace {

// Compared with countPixels: when the count of one colour reaches this total, the whole start-up
// canvas has that colour and no line is left on it.
constexpr int StartCanvasPixels = MapLimits::StartCanvasSize.width() * MapLimits::StartCanvasSize.height();

// Four corners, not closed: as they stand they make three segments, so a run needs three ticks.
// After connectFirstAndLast the fourth point becomes (60,60), which leaves a closed triangle of
// (60,60), (300,70) and (290,230), still with three segments.
const QList<QPoint> Square = {{60, 60}, {300, 70}, {290, 230}, {70, 220}};

// The result of mouseUp is dropped, so a session that is not drawing takes none of these points
// and nothing reports it. Tests that depend on the number of points check PointCount themselves.
void addPoints(MapSession &s, const QList<QPoint> &points)
{
    for (const QPoint &p : points)
        s.mouseUp(1, p.x(), p.y());
}

// A session with a canvas of the window's start-up size, drawing `points`.
std::unique_ptr<MapSession> drawingSession(const QList<QPoint> &points = {})
{
    // The canvas gets its size before the first point, so the segments drawn by addPoints land on
    // a picture of the start-up size.
    auto s = std::make_unique<MapSession>();
    s->resizeCanvas(MapLimits::StartCanvasSize);
    s->startDrawing();
    addPoints(*s, points);
    return s;
}

// The slots of an outline count from 1, so the first segment joins slots 1 and 2 and the loop
// starts at 2. With no point or one the result is empty, which is what a canvas without lines must
// match. The order is the drawing order, since the recorded lists are compared element by element.
std::vector<RecordedLine> segmentsOf(const Outline &o, int width = 1, QRgb colour = Black)
{
    std::vector<RecordedLine> lines;
    for (int i = 2; i <= o.PointCount; ++i)
        lines.push_back({double(o.PointX[i - 1]), double(o.PointY[i - 1]), double(o.PointX[i]), double(o.PointY[i]),
                         colour, std::uint8_t(width)});
    return lines;
}

// The lines SubdivideSegment draws for segment k of `o`, recorded call by call.
QList<RecordingCanvas::Line> coastlineCalls(const Outline &o, int k)
{
    // A new recording for each call, so the result holds the lines of segment k alone and a caller
    // can append the results segment by segment. Slot k + 1 is read as well, so k must run from 1
    // to PointCount - 1.
    RecordingCanvas recording;
    SegmentValues seg{double(o.PointX[k]), o.PointY[k], double(o.PointX[k + 1]), o.PointY[k + 1]};
    SubdivideSegment(seg, recording);
    return recording.lines;
}

// The coastline of the first `segments` segments of `o` on a canvas of its own.
QImage coastline(const Outline &o, int segments, QSize size)
{
    // The segments go onto one canvas in the order of a run, because subdividing also draws
    // erasing lines in the sea colour, which can cut into what is already there. Colours and pen
    // width stay at the canvas's defaults, so the picture matches only a session that has not
    // changed them. With `segments` at 0 the result is a blank canvas.
    ImageCanvas reference;
    reference.resize(size);
    for (int k = 1; k <= segments; ++k) {
        SegmentValues seg{double(o.PointX[k]), o.PointY[k], double(o.PointX[k + 1]), o.PointY[k + 1]};
        SubdivideSegment(seg, reference);
    }
    return reference.persistentImage();
}

// A failure ends the whole program through qFatal, because QVERIFY returns without a value and
// cannot be used in a function that returns a path. A short write counts as a failure too. The
// file is closed when the function returns, so the bytes are on disk before the caller opens the
// path.
QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A run of fewer than two points: it ends at its first tick and leaves
// persistent drawing off, as every run does.
void endARun(MapSession &s)
{
    // A copy, because the session's own outline is swapped for an empty one below. With PointCount
    // 0 the position 1 is already at the end, so one tick is enough. The outline and the state of
    // the edit items are put back afterwards; the canvas is not, since startRun has cleared it.
    const Outline kept = s.outline();
    const bool items = s.editItemsEnabled();
    s.restoreOutline(Outline{}, items);
    s.startRun();
    s.tick();
    s.restoreOutline(kept, items);
}

} // namespace

// Qt Test calls each private slot as a test of its own, and a slot with a partner ending in _data
// once for each row of that partner. The tests build their own session, so no state passes from
// one to the next and their order does not matter.
class TestMapSession : public QObject
{
    Q_OBJECT

private slots:
    // --- Drawing -----------------------------------------------------------

    void startsEmptyAndNotDrawing()
    {
        MapSession s;
        QCOMPARE(s.outline().PointCount, 0);
        QVERIFY(!s.drawMode());
        QVERIFY(!s.editItemsEnabled());
        QVERIFY(!s.timerRunning());
        QVERIFY(!s.runButtonShown());
        // The button has its Abort state even while hidden: what it says and whether it is shown
        // are separate values, and runStates checks them separately.
        QCOMPARE(s.runButton(), MapSession::RunButton::Abort);
        QVERIFY(!s.clientUnits());
    }

    void mouseIsIgnoredWhileNotDrawing()
    {
        MapSession s;
        // The canvas has a size and holds the point (50,50), so an empty list of lines below shows
        // that the mouse was ignored, not that there was no room to draw.
        s.resizeCanvas({200, 200});
        s.mouseMove(50, 50);
        QCOMPARE(s.mouseUp(1, 50, 50), MapSession::PointAdded::Ignored);
        QCOMPARE(s.outline().PointCount, 0);
        // Both lists are checked, because a line goes to the record or to the screen lines
        // depending on whether persistent drawing is on.
        QVERIFY(s.canvas().record().lines.empty());
        QVERIFY(s.canvas().screenLines().empty());
    }

    void firstReleaseStoresPointOneAndDrawsNothing()
    {
        auto s = drawingSession({{40, 60}});
        QVERIFY(s->drawMode());
        QCOMPARE(s->outline().PointCount, 1);
        QCOMPARE(QPoint(s->outline().PointX[1], s->outline().PointY[1]), QPoint(40, 60));
        QVERIFY(!s->editItemsEnabled());
        QVERIFY(s->canvas().record().lines.empty());
        // The second point is what makes a segment, from (40,60) to (140,60), and what turns the
        // edit items on. The pixel read below, (90,60), is its midpoint.
        addPoints(*s, {{140, 60}});
        QCOMPARE(s->outline().PointCount, 2);
        QVERIFY(s->editItemsEnabled());
        QCOMPARE(s->canvas().record().lines, segmentsOf(s->outline())); // persistent drawing is still on
        QCOMPARE(s->canvas().persistentImage().pixel(90, 60), Black);
    }

    // Two halves next to each other tell the rounding rule apart. Rounding halves up would turn
    // 10.5 and 11.5 into 11 and 12, while half to even gives 10 and 12. Below zero, -0.5 goes to 0
    // and -1.5 to -2, where rounding away from zero would give -1 for the first.
    void releasePositionsRoundHalfToEven_data()
    {
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<QPoint>("stored");
        QTest::newRow("10.5, 11.5") << QPointF(10.5, 11.5) << QPoint(10, 12);
        QTest::newRow("2.5, 3.5") << QPointF(2.5, 3.5) << QPoint(2, 4);
        QTest::newRow("7.49, 7.51") << QPointF(7.49, 7.51) << QPoint(7, 8);
        QTest::newRow("-0.5, -1.5") << QPointF(-0.5, -1.5) << QPoint(0, -2);
        QTest::newRow("-40, 50") << QPointF(-40, 50) << QPoint(-40, 50); // off the canvas: kept
    }
    void releasePositionsRoundHalfToEven()
    {
        QFETCH(QPointF, pos);
        QFETCH(QPoint, stored);
        auto s = drawingSession();
        QCOMPARE(s->mouseUp(1, pos.x(), pos.y()), MapSession::PointAdded::Added);
        QCOMPARE(s->outline().PointCount, 1);
        QCOMPARE(QPoint(s->outline().PointX[1], s->outline().PointY[1]), stored);
    }

    void rightAndMiddleReleasesAddNothing_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("right") << 2;
        QTest::newRow("middle") << 4;
    }
    void rightAndMiddleReleasesAddNothing()
    {
        QFETCH(int, button);
        // One point is already stored, so a release taken by mistake would draw a segment from it.
        // With an empty outline the checks for no lines would pass in either case.
        auto s = drawingSession({{10, 10}});
        QCOMPARE(s->mouseUp(button, 80, 80), MapSession::PointAdded::Ignored);
        QCOMPARE(s->outline().PointCount, 1);
        QVERIFY(s->canvas().record().lines.empty());
        QVERIFY(s->canvas().screenLines().empty());
    }

    // The band goes from the last point to the mouse, after the outline.
    void rubberBandFollowsTheMouse_data()
    {
        // The rows pair both drawing states with no point, one and three. An empty outline has no
        // last point for the band to start from, so nothing is drawn; one point gives the band
        // alone; three points give two segments and then the band.
        QTest::addColumn<bool>("persistent");
        QTest::addColumn<int>("points");
        QTest::newRow("persistent, empty outline") << true << 0;
        QTest::newRow("persistent, one point") << true << 1;
        QTest::newRow("persistent, three points") << true << 3;
        QTest::newRow("screen only, empty outline") << false << 0;
        QTest::newRow("screen only, one point") << false << 1;
        QTest::newRow("screen only, three points") << false << 3;
    }
    void rubberBandFollowsTheMouse()
    {
        QFETCH(bool, persistent);
        QFETCH(int, points);
        auto s = drawingSession();
        if (!persistent)
            endARun(*s); // off as after a generation run
        // The points come after endARun, so with persistent drawing off their segments go to the
        // screen lines from the start. mid(0, 0) is an empty list, which gives the rows without
        // points.
        addPoints(*s, QList<QPoint>{{10, 100}, {110, 100}, {110, 20}}.mid(0, points));
        // The mouse moves twice, and the expected list is built anew for each move with a single
        // band in it. This shows that a move replaces the earlier band and does not add a second
        // one. The fractions in (110.4, 200.6) must survive: a band's end is not rounded as a
        // stored point is.
        for (const QPointF end : {QPointF(110.4, 200.6), QPointF(300, 100)}) {
            s->mouseMove(end.x(), end.y());
            std::vector<RecordedLine> expected = segmentsOf(s->outline());
            if (points > 0)
                expected.push_back({double(s->outline().PointX[points]), double(s->outline().PointY[points]), end.x(),
                                    end.y(), Black, 1});
            // Lines belong to exactly one of the two lists at a time. The state of persistent
            // drawing picks the list that must hold the outline and the band, and the next check
            // wants the other one empty.
            QCOMPARE(persistent ? s->canvas().record().lines : s->canvas().screenLines(), expected);
            QVERIFY((persistent ? s->canvas().screenLines() : s->canvas().record().lines).empty());
        }
    }

    void endDrawingRedrawsAndLeavesDrawingMode()
    {
        auto s = drawingSession({{10, 10}, {100, 10}, {100, 100}});
        // With persistent drawing off, the outline and the band are both screen lines, so the band
        // from (100,100) to (10,200) shows up in that list until endDrawing clears it and draws
        // the two segments again.
        endARun(*s);
        s->mouseMove(10, 200);
        s->endDrawing();
        QVERIFY(!s->drawMode());
        QCOMPARE(s->canvas().screenLines(), segmentsOf(s->outline())); // the outline, not the band
        s->endDrawing();                                               // again, while not drawing
        QVERIFY(!s->drawMode());
        QCOMPARE(s->canvas().screenLines(), segmentsOf(s->outline()));
        QCOMPARE(s->outline().PointCount, 3);
    }

    void startDrawingExtendsTheOutline()
    {
        // Drawing resumes after the last stored point: the third point adds the segment from
        // (50,10) to (50,50). The record must hold exactly two segments, so neither ending nor
        // starting again leaves a second copy of the first.
        auto s = drawingSession({{10, 10}, {50, 10}});
        s->endDrawing();
        s->startDrawing();
        QVERIFY(s->editItemsEnabled()); // two points: left as they were
        addPoints(*s, {{50, 50}});
        QCOMPARE(s->outline().PointCount, 3);
        QCOMPARE(s->canvas().record().lines, segmentsOf(s->outline()));
    }

    void newEmptiesTheOutlineAndKeepsDrawingMode()
    {
        auto s = drawingSession({{10, 10}, {50, 10}, {50, 50}});
        s->newOutline();
        QCOMPARE(s->outline().PointCount, 0);
        QVERIFY(s->drawMode());
        QVERIFY(!s->editItemsEnabled());
        // (30,10) is the midpoint of the former first segment, from (10,10) to (50,10), so white
        // there means the picture was cleared along with the count.
        QCOMPARE(s->canvas().persistentImage().pixel(30, 10), White);
        QCOMPARE(s->outline().PointX[2], 50); // old slots stay until overwritten
        addPoints(*s, {{200, 200}});
        QCOMPARE(s->outline().PointCount, 1);
        QCOMPARE(s->outline().PointX[1], 200);
    }

    // Cancelling needs at least two points: a single point stays, and so does an empty outline.
    // The edit items follow the count that is left, so going from two points to one turns them off
    // and going from three to two leaves them on.
    void cancelOne_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("itemsAfter");
        QTest::newRow("0 points") << 0 << 0 << false;
        QTest::newRow("1 point") << 1 << 1 << false;
        QTest::newRow("2 points") << 2 << 1 << false;
        QTest::newRow("3 points") << 3 << 2 << true;
    }
    void cancelOne()
    {
        QFETCH(int, points);
        QFETCH(int, after);
        QFETCH(bool, itemsAfter);
        const QList<QPoint> all{{10, 10}, {100, 10}, {100, 100}};
        auto s = drawingSession(all.mid(0, points));
        s->cancelOne();
        QCOMPARE(s->outline().PointCount, after);
        QCOMPARE(s->editItemsEnabled(), itemsAfter);
        if (points >= 2) {
            // Slots count from 1 and the list from 0, so slot 3 is compared with all[2], whose x
            // is 100. Only PointCount goes down; the coordinates above it are not wiped.
            QCOMPARE(s->outline().PointX[points], all[points - 1].x()); // the slot keeps its value
            // The cancelled segment stays until the next clear.
            const QPoint mid = points == 2 ? QPoint(55, 10) : QPoint(100, 55);
            // The midpoint of the segment that was just cancelled: (10,10) to (100,10) for two
            // points, (100,10) to (100,100) for three. endDrawing then redraws from the shorter
            // outline, and the same pixel turns white.
            QCOMPARE(s->canvas().persistentImage().pixel(mid), Black);
            s->endDrawing();
            QCOMPARE(s->canvas().persistentImage().pixel(mid), White);
        }
    }

    // Connecting adds no point. It moves the last one onto the first, so the count stays the same,
    // an empty outline has nothing to move, and a single point is given its own coordinates. With
    // two points both end up at (10,10).
    void connectFirstAndLast_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("0 points") << 0;
        QTest::newRow("1 point") << 1;
        QTest::newRow("2 points") << 2;
        QTest::newRow("4 points") << 4;
    }
    void connectFirstAndLast()
    {
        QFETCH(int, points);
        auto s = drawingSession(QList<QPoint>{{10, 10}, {100, 10}, {100, 100}, {10, 100}}.mid(0, points));
        const Outline before = s->outline();
        s->connectFirstAndLast();
        QCOMPARE(s->outline().PointCount, points);
        // The loop covers the slots beyond the count as well, so a write to a wrong slot shows
        // even where the outline does not use it.
        for (int i = 1; i <= Outline::Capacity; ++i) {
            const bool last = points > 0 && i == points;
            QCOMPARE(s->outline().PointX[i], last ? before.PointX[1] : before.PointX[i]);
            QCOMPARE(s->outline().PointY[i], last ? before.PointY[1] : before.PointY[i]);
        }
        const Outline once = s->outline();
        s->connectFirstAndLast(); // a second time changes no coordinate
        QVERIFY(sameOutline(s->outline(), once));
        if (points == 4) {
            const QImage img = s->canvas().persistentImage();
            // Point 4 moves from (10,100) to (10,10), and the new segment from (100,100) to
            // (10,10) passes through (55,55).
            QCOMPARE(img.pixel(55, 55), Black);  // the closing segment
            // This pixel lies on the earlier segment from (100,100) to (10,100). No segment of the
            // moved outline runs there any more, but connecting draws without clearing first.
            QCOMPARE(img.pixel(55, 100), Black); // stays until the next clear
            addPoints(*s, {{10, 200}});          // continues from the first point
            QCOMPARE(s->outline().PointCount, 5);
            // The midpoint of the segment from (10,10) to (10,200), which shows that point 4 had
            // really taken over the place of point 1.
            QCOMPARE(s->canvas().persistentImage().pixel(10, 105), Black);
        }
    }

    void theTwoHundredthPointIsTheLast()
    {
        auto s = drawingSession();
        // Fills slots 1 to Capacity, with each release reported as Added. The next one has its own
        // result, OutlineFull, which tells a full outline apart from a release that was merely
        // ignored, and it must change neither the points nor the picture.
        for (int i = 0; i < Outline::Capacity; ++i)
            QCOMPARE(s->mouseUp(1, i % 400, 10 + i), MapSession::PointAdded::Added);
        const Outline full = s->outline();
        const QImage before = s->canvas().persistentImage();
        QCOMPARE(s->mouseUp(1, 300, 300), MapSession::PointAdded::OutlineFull);
        QVERIFY(sameOutline(s->outline(), full));
        QCOMPARE(s->canvas().persistentImage(), before);
    }

    // --- The edit items ------------------------------------------------------

    // On once a second point is added; off with fewer than two points after
    // new, start drawing, cancel one or open; no other command turns them on.
    void editItems_data()
    {
        // The third column lists the values editItemsChanged carries, in order. Starting with
        // fewer than two points sends false, and each point from the second on sends true, even if
        // the items are on already. So start and three points give false, true, true: the signal
        // reports a setting, not a change.
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QList<bool>>("signalled");
        using L = QList<bool>;
        QTest::newRow("one point") << QStringList{"start", "add"} << false << L{false};
        QTest::newRow("two points") << QStringList{"start", "add", "add"} << true << L{false, true};
        QTest::newRow("third point") << QStringList{"start", "add", "add", "add"} << true << L{false, true, true};
        QTest::newRow("new") << QStringList{"start", "add", "add", "new"} << false << L{false, true, false};
        QTest::newRow("cancel to one") << QStringList{"start", "add", "add", "cancel"} << false
                                       << L{false, true, false};
        QTest::newRow("cancel to two") << QStringList{"start", "add", "add", "add", "cancel"} << true
                                       << L{false, true, true};
        // Starting again with two points sends nothing, while the first start, on an empty
        // outline, sent false. The check at the start of drawing can turn the items off but not
        // on.
        QTest::newRow("end and start with two")
            << QStringList{"start", "add", "add", "end", "start"} << true << L{false, true};
        QTest::newRow("connect") << QStringList{"start", "add", "add", "connect"} << true << L{false, true};
        QTest::newRow("run") << QStringList{"start", "add", "add", "run", "tick"} << true << L{false, true};
        QTest::newRow("open one point") << QStringList{"start", "add", "add", "open 1"} << false
                                        << L{false, true, false};
        QTest::newRow("open ten points, on before")
            << QStringList{"start", "add", "add", "open 10"} << true << L{false, true};
        // Opening a file does not turn the items on, however many points it has: they stay off
        // here, and no signal is sent. With the items on before, the row above expects them to
        // stay on, again without a signal.
        QTest::newRow("open ten points, off before") << QStringList{"open 10"} << false << L{};
        // Opening without a file name succeeds and still checks the count. The one point there
        // sends a second false; with two points, in the next row, nothing is sent.
        QTest::newRow("no file, one point") << QStringList{"start", "add", "open none"} << false << L{false, false};
        QTest::newRow("no file, two points")
            << QStringList{"start", "add", "add", "open none"} << true << L{false, true};
        // The items are off because of the cancel, and that accounts for the last false. The
        // failed open adds no signal of its own.
        QTest::newRow("failed open") << QStringList{"start", "add", "add", "cancel", "open bad"} << false
                                     << L{false, true, false};
    }
    void editItems()
    {
        QFETCH(QStringList, commands);
        QFETCH(bool, enabled);
        QFETCH(QList<bool>, signalled);
        QTemporaryDir dir;
        // The count, then ten X values from 10 to 55 and ten Y values from 60 to 105. bad.map
        // promises two points but holds a single number, so opening it must fail.
        QByteArray ten("10\r\n");
        for (int i = 0; i < 20; ++i)
            ten += QByteArray::number(10 + i * 5) + "\r\n";
        const QString one = writeFile(dir, "one.map", "1\r\n5\r\n5\r\n");
        const QString tenPoints = writeFile(dir, "ten.map", ten);
        const QString bad = writeFile(dir, "bad.map", "2\r\n1\r\n");
        MapSession s;
        s.resizeCanvas({200, 200});
        // Connected before the first command, so the list holds what the commands send from the
        // start of the row.
        QSignalSpy spy(&s, &MapSession::editItemsChanged);
        int x = 10;
        // Each word of the row becomes one call on the session. A word that is not known fails the
        // test, so a misspelt row cannot pass by doing nothing. The added points move 20 to the
        // right each time, starting at 30, so no two of them coincide.
        for (const QString &c : commands) {
            if (c == QLatin1String("start"))
                s.startDrawing();
            else if (c == QLatin1String("add"))
                s.mouseUp(1, x += 20, 30);
            else if (c == QLatin1String("end"))
                s.endDrawing();
            else if (c == QLatin1String("new"))
                s.newOutline();
            else if (c == QLatin1String("cancel"))
                s.cancelOne();
            else if (c == QLatin1String("connect"))
                s.connectFirstAndLast();
            else if (c == QLatin1String("run"))
                s.startRun();
            else if (c == QLatin1String("tick"))
                s.tick();
            else if (c == QLatin1String("open 1"))
                QVERIFY(s.openOutline(one));
            else if (c == QLatin1String("open 10"))
                QVERIFY(s.openOutline(tenPoints));
            else if (c == QLatin1String("open none"))
                QVERIFY(s.openOutline(QString()));
            else if (c == QLatin1String("open bad"))
                QVERIFY(!s.openOutline(bad));
            else
                QFAIL(qPrintable(c));
        }
        QCOMPARE(s.editItemsEnabled(), enabled);
        QList<bool> seen;
        for (const QList<QVariant> &args : spy)
            seen << args.first().toBool();
        QCOMPARE(seen, signalled);
    }

    // --- The generation run -------------------------------------------------

    void makeMapStartsARun()
    {
        auto s = drawingSession(Square);
        // Connected after the points are drawn, so the single signal counted below comes from
        // startRun alone.
        QSignalSpy runState(s.get(), &MapSession::runStateChanged);
        s->startRun();
        QCOMPARE(runState.size(), 1);
        QVERIFY(s->timerRunning());
        QVERIFY(s->runButtonShown());
        QCOMPARE(s->runButton(), MapSession::RunButton::Abort);
        // The position is the number of the segment the next tick will grow. It is 1 here because
        // starting a run grows nothing yet.
        QCOMPARE(s->genPos(), 1);
        QVERIFY(s->canvas().persistentDrawing());
        QCOMPARE(countPixels(s->canvas().persistentImage(), White), StartCanvasPixels); // the outline is cleared away
        QVERIFY(s->drawMode()); // the run leaves drawing mode alone
        QVERIFY(s->editItemsEnabled());
    }

    // Each tick grows the next segment, exactly as SubdivideSegment draws it.
    void eachTickGrowsTheNextSegment()
    {
        auto s = drawingSession(Square);
        const Outline square = s->outline();
        s->startRun();
        QList<RecordingCanvas::Line> calls;
        for (int k = 1; k <= 3; ++k) {
            s->tick();
            QCOMPARE(s->genPos(), k + 1);
            // The expected list grows by one segment for each tick, so the whole record is
            // compared every time. This also catches a tick that changes or drops lines of an
            // earlier segment.
            calls += coastlineCalls(square, k);
            QCOMPARE(int(s->canvas().record().lines.size()), int(calls.size()));
            for (int i = 0; i < calls.size(); ++i) {
                const RecordedLine &l = s->canvas().record().lines[i];
                // The recorded line is rebuilt in the other canvas's type so the two can be
                // compared. Width and role have no place in that type and are not checked here.
                QCOMPARE((RecordingCanvas::Line{l.x1, l.y1, l.x2, l.y2, l.colour, true}), calls[i]);
            }
            QCOMPARE(s->canvas().persistentImage(), coastline(square, k, MapLimits::StartCanvasSize));
            QVERIFY(!s->canvas().persistentDrawing());
            // Four points make three segments. The third tick grows the last one and ends the run
            // in the same step, leaving the position at 4, equal to PointCount; no extra tick is
            // needed to stop the timer and hide the button.
            QCOMPARE(s->timerRunning(), k < 3);
            QCOMPARE(s->runButtonShown(), k < 3);
        }
        QVERIFY(sameOutline(s->outline(), square)); // the run never writes the outline
    }

    // The run's states: (running, button shown, button) after each step.
    void runStates_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("states"); // "R" running, "S" shown, "a" abort / "r" resume; one per step
        QTest::addColumn<int>("genPos");
        QTest::newRow("run to the end") << 4 << QStringList{"run", "tick", "tick", "tick"}
                                        << QStringList{"RSa", "RSa", "RSa", "a"} << 4;
        // The first press stops the timer, keeps the button shown and turns it to resume. The
        // second goes on from the same position: one tick before the pause and one after it leave
        // the position at 3.
        QTest::newRow("abort and resume") << 4 << QStringList{"run", "tick", "button", "button", "tick"}
                                          << QStringList{"RSa", "RSa", "Sr", "RSa", "RSa"} << 3;
        // Starting a run leaves the button's state alone, so it still says resume while the timer
        // runs. Pressing it then turns it back to abort without stopping the run, and three ticks
        // finish the three segments.
        QTest::newRow("run started from paused keeps resume")
            << 4 << QStringList{"run", "button", "run", "button", "tick", "tick", "tick"}
            << QStringList{"RSa", "Sr", "RSr", "RSa", "RSa", "RSa", "a"} << 4;
        QTest::newRow("paused run ends with resume")
            << 2 << QStringList{"run", "button", "run", "tick"} << QStringList{"RSa", "Sr", "RSr", "r"} << 2;
        QTest::newRow("make map during a run starts over")
            << 4 << QStringList{"run", "tick", "tick", "run"} << QStringList{"RSa", "RSa", "RSa", "RSa"} << 1;
        // With no point or one there is no segment to grow, so the first tick only ends the run
        // and the position stays at 1.
        QTest::newRow("no points") << 0 << QStringList{"run", "tick"} << QStringList{"RSa", "a"} << 1;
        QTest::newRow("one point") << 1 << QStringList{"run", "tick"} << QStringList{"RSa", "a"} << 1;
        QTest::newRow("two points") << 2 << QStringList{"run", "tick"} << QStringList{"RSa", "a"} << 2;
        // The emptied outline does not stop the run at once. The next tick finds position 2 beyond
        // a count of 0 and ends it without growing anything.
        QTest::newRow("new during a run")
            << 4 << QStringList{"run", "tick", "new", "tick"} << QStringList{"RSa", "RSa", "RSa", "a"} << 2;
        // Two ticks bring the position to 3, and the cancel lowers the count from 4 to 3. The next
        // tick finds the position at the count and ends the run, so segment 3 is not grown.
        QTest::newRow("shortened to the position") << 4 << QStringList{"run", "tick", "tick", "cancel", "tick"}
                                                   << QStringList{"RSa", "RSa", "RSa", "RSa", "a"} << 3;
        QTest::newRow("stop keeps the button")
            << 4 << QStringList{"run", "tick", "stop"} << QStringList{"RSa", "RSa", "Sa"} << 2;
    }
    void runStates()
    {
        QFETCH(int, points);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, states);
        QFETCH(int, genPos);
        // Slots beyond the outline hold an earlier outline's points.
        auto s = drawingSession(Square);
        // Emptying keeps the coordinates of Square in their slots, and the row's points overwrite
        // only the first ones. A run that read past PointCount would grow segments from these
        // leftovers, and the states or the picture would differ.
        s->newOutline();
        addPoints(*s, QList<QPoint>{{20, 200}, {380, 40}, {200, 20}, {30, 30}}.mid(0, points));
        const Outline outline = s->outline();
        int segments = 0;
        for (int i = 0; i < steps.size(); ++i) {
            const QString &step = steps[i];
            // Kept to tell a tick that grew a segment from one that only ended the run. The number
            // of segments drawn so far is the highest position reached minus 1; it must not fall
            // when a run starts over, because the earlier coastline stays in the picture.
            const int before = s->genPos();
            if (step == QLatin1String("run"))
                s->startRun();
            else if (step == QLatin1String("tick"))
                s->tick();
            else if (step == QLatin1String("button"))
                s->abortOrResume();
            else if (step == QLatin1String("new"))
                s->newOutline();
            else if (step == QLatin1String("cancel"))
                s->cancelOne();
            else if (step == QLatin1String("stop"))
                s->stopTimer();
            // A run started again redraws the same coastline over what it drew.
            if (step == QLatin1String("tick") && s->genPos() > before)
                segments = std::max(segments, s->genPos() - 1);
            // A finished run leaves just the button's letter, since neither R nor S applies: "a"
            // after an ordinary run, "r" if the run was started from a pause and the button was
            // not pressed again.
            const QString state = QString(s->timerRunning() ? "R" : "") + (s->runButtonShown() ? "S" : "")
                + (s->runButton() == MapSession::RunButton::Abort ? "a" : "r");
            QVERIFY2(state == states[i], qPrintable(QStringLiteral("step %1 (%2): %3").arg(i).arg(step, state)));
        }
        QCOMPARE(int(s->genPos()), genPos);
        if (!steps.contains(QStringLiteral("new")) && !steps.contains(QStringLiteral("cancel")))
            QCOMPARE(s->canvas().persistentImage(), coastline(outline, segments, MapLimits::StartCanvasSize));
    }

    // After a run persistent drawing is off. Make-map clears with it off, so
    // the earlier coastline stays, and then leaves it on: lines drawn before
    // the first tick go into the picture, as on a fresh canvas.
    void makeMapAfterARunDrawsIntoThePictureAgain()
    {
        auto s = drawingSession(Square);
        // A copy of the outline as the run grows it, because a fifth point is added to the session
        // further down.
        const Outline square = s->outline();
        s->startRun();
        for (int k = 1; k < square.PointCount; ++k)
            s->tick();
        QVERIFY(!s->canvas().persistentDrawing());
        const std::size_t coastlineLines = s->canvas().record().lines.size();

        s->startRun();
        QVERIFY(s->canvas().persistentDrawing());
        QCOMPARE(s->canvas().record().lines.size(), coastlineLines);
        QCOMPARE(s->canvas().persistentImage(), coastline(square, square.PointCount - 1, MapLimits::StartCanvasSize));
        // Drawing mode has been on all along, so the new point draws the segment from (70,220) to
        // (200,150). That is the one extra line expected in the record, with none on the screen
        // only.
        addPoints(*s, {{200, 150}});
        QCOMPARE(s->canvas().record().lines.size(), coastlineLines + 1);
        QVERIFY(s->canvas().screenLines().empty());
    }

    // 地図化 again and again over one outline, as the window gives it, with
    // its history or without: the record holds one run's lines, and the
    // picture, its SVG and its coast are one run's, byte for byte. Every run
    // is still taken back and done again.
    void runsOverRunsKeepOneRunsLines_data()
    {
        QTest::addColumn<bool>("withHistory");
        QTest::addColumn<int>("width");
        QTest::newRow("without a history") << false << 1;
        QTest::newRow("with the window's history") << true << 1;
        QTest::newRow("with the window's history, width 4") << true << 4;
    }
    void runsOverRunsKeepOneRunsLines()
    {
        QFETCH(bool, withHistory);
        QFETCH(int, width);
        constexpr int Runs = 60;
        // The width is set before the first point, so outline and coastline are drawn with the
        // same pen. endDrawing comes last: it redraws from the moved points and so removes the old
        // third side, which connecting leaves in the picture.
        const auto closedSquare = [width](MapSession &s) {
            s.setPenWidth(width);
            addPoints(s, Square);
            s.connectFirstAndLast();
            s.endDrawing();
        };
        // The loop relies on the tick that grows the last segment also stopping the timer.
        const auto run = [](MapSession &s) {
            s.startRun();
            while (s.timerRunning())
                s.tick();
        };
        auto once = drawingSession();
        closedSquare(*once);
        run(*once);
        // A reference into the session `once`, which is left alone from here on, so it stays the
        // picture of a single run for all the comparisons below.
        const PictureRecord &one = once->canvas().record();

        auto s = drawingSession();
        // Created before the outline is drawn, so it sees all commands that follow. It is declared
        // after the session it works on and is therefore destroyed before it.
        std::optional<MapHistory> history;
        if (withHistory)
            history.emplace(*s);
        closedSquare(*s);
        for (int i = 0; i < Runs; ++i)
            run(*s);
        // A failed check in here returns from the lambda only. The test is still marked as failed,
        // but the code after the call goes on. The sizes are compared first because QCOMPARE
        // prints both numbers, while the plain comparison of the lines says only that they differ.
        const auto sameAsOnce = [&] {
            QCOMPARE(s->canvas().record().lines.size(), one.lines.size());
            QVERIFY(s->canvas().record().lines == one.lines);
            QCOMPARE(s->canvas().persistentImage(), once->canvas().persistentImage());
            QVERIFY(mapSvg(s->canvas().record()) == mapSvg(one));
            const std::vector<Coastline> coasts = coastlines(s->canvas().record()), onceCoasts = coastlines(one);
            QVERIFY(coastGeoJson(coasts, landAreas(coasts)) == coastGeoJson(onceCoasts, landAreas(onceCoasts)));
        };
        sameAsOnce();
        if (!withHistory)
            return;
        // Each run taken back leaves the one before it: the same picture.
        for (int i = 1; i < Runs; ++i)
            history->undo();
        sameAsOnce();
        // The 59 steps above leave the first run in place. This sixtieth step takes that one back
        // too, and what remains is the outline, with far fewer lines than a coastline.
        history->undo();
        QVERIFY(s->canvas().record().lines.size() < one.lines.size());
        // All 60 runs are done again, and the record must again end up with the lines of one run,
        // not 60 times as many.
        for (int i = 0; i < Runs; ++i)
            history->redo();
        sameAsOnce();
    }

    // A window resized during the run that repeats the one before: the two
    // copies were cropped apart, and the record keeps both.
    void aRunRepeatedAcrossAResizeKeepsBothCopies()
    {
        auto s = drawingSession(Square);
        s->connectFirstAndLast();
        s->endDrawing();
        s->startRun();
        while (s->timerRunning())
            s->tick();
        const std::size_t oneRun = s->canvas().record().lines.size();
        s->startRun();
        // One segment of the second run is drawn before the resize and the other two after it.
        // Going down to 150 by 120 cuts off what lay beyond that, and the outline reaches to x =
        // 300, so the pixels lost then do not come back with the larger size.
        s->tick();
        s->resizeCanvas(QSize(150, 120));
        s->resizeCanvas(MapLimits::StartCanvasSize);
        while (s->timerRunning())
            s->tick();
        // Replaying the record must give the same pixels as the canvas. That works only if the
        // record keeps the lines drawn before the crop apart from the same lines drawn after it.
        QCOMPARE(s->canvas().persistentImage(), replayRecord(s->canvas().record()));
        QVERIFY(s->canvas().record().lines.size() > oneRun);
    }

    void newDuringARunKeepsTheGrownSegment()
    {
        auto s = drawingSession(Square);
        const Outline square = s->outline();
        s->startRun();
        s->tick();
        s->newOutline(); // the clear comes with persistent drawing off
        // The position is 2 and the outline is empty, so this tick ends the run without drawing.
        // The picture must still be that of segment 1, taken from the copy because the session's
        // outline no longer has its points.
        s->tick();
        QCOMPARE(s->canvas().persistentImage(), coastline(square, 1, MapLimits::StartCanvasSize));
    }

    // --- Colours and sizes ---------------------------------------------------

    void penWidthIsKeptBetweenOneAndTen_data()
    {
        // Both ends of the range and the first value outside each: 0 is raised to 1 and 11 lowered
        // to 10, while the values within pass unchanged.
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("kept");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("7") << 7 << 7;
        QTest::newRow("10") << 10 << 10;
        QTest::newRow("11") << 11 << 10;
    }
    void penWidthIsKeptBetweenOneAndTen()
    {
        QFETCH(int, asked);
        QFETCH(int, kept);
        MapSession s;
        s.setPenWidth(asked);
        QCOMPARE(s.canvas().penWidth(), kept);
    }

    void coloursAndWidthApplyToLaterLines()
    {
        auto s = drawingSession({{20, 50}, {200, 50}});
        s->setLineColour(Green);
        s->setPenWidth(7);
        addPoints(*s, {{200, 100}});
        QImage img = s->canvas().persistentImage();
        QCOMPARE(img.pixel(100, 50), Black);
        // Three pixels below the first line, which a width of 7 would cover. White here shows that
        // the earlier line kept its width of 1.
        QCOMPARE(img.pixel(100, 53), White);
        // The new line runs down x = 200, and a width of 7 covers x from 197 to 203, so this is
        // its outermost column.
        QCOMPARE(img.pixel(203, 75), Green);
        s->setSeaColour(Blue);
        img = s->canvas().persistentImage();
        QCOMPARE(countPixels(img, Blue), StartCanvasPixels); // the sea colour wipes every line
        QCOMPARE(s->canvas().lineColour(), Green);
        QCOMPARE(s->outline().PointCount, 3);
    }

    void resizeKeepsTheDrawing_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(640, 480);
        QTest::newRow("smaller") << QSize(200, 100);
    }
    void resizeKeepsTheDrawing()
    {
        QFETCH(QSize, size);
        // The line runs from (0,5) to (150,5), and the pixel (100,5) lies inside the smaller size
        // as well, so one check serves both rows. The bottom right corner must have the sea
        // colour, also where the canvas has grown.
        auto s = drawingSession({{0, 5}, {150, 5}});
        s->resizeCanvas(size);
        const QImage img = s->canvas().persistentImage();
        QCOMPARE(img.size(), size);
        QCOMPARE(img.pixel(100, 5), Black);
        QCOMPARE(img.pixel(img.width() - 1, img.height() - 1), White);
    }

    void underlaySizesTheCanvasAndClearsOnlyWhenThereIsOne()
    {
        auto s = drawingSession({{0, 50}, {300, 50}});
        // An empty picture is refused with false, and neither the size nor the lines are touched.
        QVERIFY(!s->setUnderlay(QImage())); // no picture: nothing changes
        QCOMPARE(s->canvas().persistentImage().pixel(100, 50), Black);
        s->clearUnderlay(); // without an underlay the lines stay
        QCOMPARE(s->canvas().persistentImage().pixel(100, 50), Black);

        QVERIFY(s->setUnderlay(checkerboard({600, 500})));
        QCOMPARE(s->canvas().size(), QSize(600, 500));
        // Comparing with the bare checkerboard shows that the drawn line is gone. The two points
        // are still in the outline, since an underlay clears the canvas and not the document.
        QCOMPARE(s->canvas().persistentImage(), checkerboard({600, 500}));
        QCOMPARE(s->outline().PointCount, 2);
        s->clearUnderlay();
        QVERIFY(s->canvas().underlay().isNull());
        QCOMPARE(countPixels(s->canvas().persistentImage(), White), 600 * 500);
    }

    // --- Files ---------------------------------------------------------------

    void saveWritesTheFileAndChangesNothing()
    {
        QTemporaryDir dir;
        // The point with x = -5 lies off the canvas and must be written like the others, sign
        // included.
        auto s = drawingSession({{10, 20}, {30, 40}, {-5, 60}});
        const Outline drawn = s->outline();
        const QString name = dir.filePath(QStringLiteral("round trip.map"));
        QVERIFY(s->saveOutline(name));
        QFile f(name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The count comes first, then all X values and after them all Y values, each on a line
        // ending in CR LF. The points are therefore not written as pairs.
        QCOMPARE(f.readAll(), QByteArray("3\r\n10\r\n30\r\n-5\r\n20\r\n40\r\n60\r\n"));
        QVERIFY(sameOutline(s->outline(), drawn));
        // Saving to the path of a folder must report failure instead of success.
        QVERIFY(!s->saveOutline(dir.path()));
    }

    void openTakesTheFileWithEmptySlotsAboveAndSetsUnits()
    {
        QTemporaryDir dir;
        QByteArray file("10\r\n");
        // The largest X, 300, belongs to the fifth point, and the largest Y, 200, to the eighth.
        // The units of 300 by 200 checked below can therefore come only from looking at all
        // points, each axis for itself.
        for (int i = 0; i < 10; ++i)
            file += QByteArray::number(i == 4 ? 300 : 30 + i) + "\r\n";
        for (int i = 0; i < 10; ++i)
            file += QByteArray::number(i == 7 ? 200 : 20 + i) + "\r\n";
        auto s = drawingSession({{0, 100}, {400, 100}});
        const QImage before = s->canvas().persistentImage();
        QVERIFY(s->openOutline(writeFile(dir, "ten.map", file)));
        QCOMPARE(s->outline().PointCount, 10);
        for (int i = 11; i <= Outline::Capacity; ++i)
            QVERIFY(s->outline().PointX[i] == 0 && s->outline().PointY[i] == 0);
        QCOMPARE(s->clientUnits(), std::optional<QSizeF>(QSizeF(300, 200)));
        QCOMPARE(s->canvas().persistentImage(), before); // no redraw
        QVERIFY(s->drawMode());                          // drawing mode is left alone
    }

    void openWithNoPositiveExtentKeepsTheUnits_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("no points") << QByteArray("0\r\n");
        // The X values are -5 and 0, the Y values 10 and 20. Y alone has a positive extent, and
        // that is not enough: the units stay as a pair at the earlier 300 by 200.
        QTest::newRow("no positive x") << QByteArray("2\r\n-5\r\n0\r\n10\r\n20\r\n");
    }
    void openWithNoPositiveExtentKeepsTheUnits()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        MapSession s;
        // Sets the units to 300 by 200 first, so that there is something to keep when the second
        // file is opened.
        QVERIFY(s.openOutline(writeFile(dir, "units.map", "2\r\n300\r\n10\r\n200\r\n5\r\n")));
        QVERIFY(s.openOutline(writeFile(dir, "flat.map", file)));
        // The count is read from the first character of the file, which works for counts of one
        // digit. It shows that the second file was really taken, although the units did not
        // change.
        QCOMPARE(s.outline().PointCount, file.left(1).toInt());
        QCOMPARE(s.clientUnits(), std::optional<QSizeF>(QSizeF(300, 200)));
    }

    void failedOpenLeavesEverythingAsItWas_data() { SessionFixture::addDamagedOutlineRows(); }
    void failedOpenLeavesEverythingAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // Two points make the session differ from a new one in outline, edit items and picture, so
        // a failed open that reset one of them would show. The units have not been set and must
        // stay that way.
        auto s = drawingSession({{20, 20}, {120, 40}});
        s->endDrawing();
        const Outline before = s->outline();
        const QImage canvas = s->canvas().persistentImage();
        QVERIFY(!s->openOutline(writeFile(dir, "damaged.map", bytes)));
        QVERIFY(sameOutline(s->outline(), before));
        QVERIFY(s->editItemsEnabled());
        QVERIFY(!s->clientUnits());
        QCOMPARE(s->canvas().persistentImage(), canvas);
    }

    // Each file command hands back the reason its file failed, so the
    // renderer can name it; a file that cannot be read is a read error, not
    // a file that is not valid.
    void fileCommandsSayWhy_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name"); // @ stands for a temporary folder
        QTest::addColumn<FileError>("expected");
        // On Linux this file can be opened, but reading from its beginning fails because no memory
        // is mapped at address 0. That gives a real read error without a faulty disk.
        QTest::newRow("open: a read error")
            << QStringLiteral("open") << QStringLiteral("/proc/self/mem") << FileError::ReadFailed;
        QTest::newRow("open: not an outline")
            << QStringLiteral("open") << QStringLiteral("@/damaged.map") << FileError::NotValid;
        QTest::newRow("open: no such file")
            << QStringLiteral("open") << QStringLiteral("@/none.map") << FileError::NoSuchFile;
        QTest::newRow("open: a folder") << QStringLiteral("open") << QStringLiteral("@") << FileError::NotRegularFile;
        QTest::newRow("save: a folder") << QStringLiteral("save") << QStringLiteral("@") << FileError::NotRegularFile;
        QTest::newRow("save: no such folder")
            << QStringLiteral("save") << QStringLiteral("@/none/x.map") << FileError::NoFolder;
        QTest::newRow("export: a folder")
            << QStringLiteral("export") << QStringLiteral("@") << FileError::NotRegularFile;
        QTest::newRow("export: no such folder")
            << QStringLiteral("export") << QStringLiteral("@/none/x.bmp") << FileError::NoFolder;
    }
    void fileCommandsSayWhy()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(FileError, expected);
        QTemporaryDir dir;
        writeFile(dir, "damaged.map", "2\r\n1\r\n");
        // Puts the temporary folder in place of the mark, since its path is known only once the
        // test runs. A name without the mark, such as the absolute one, stays as it is.
        name.replace(QLatin1Char('@'), dir.path());
        auto s = drawingSession({{20, 20}, {120, 40}});
        const Outline before = s->outline();
        FileResult result;
        if (command == QLatin1String("open"))
            result = s->openOutline(name);
        else if (command == QLatin1String("save"))
            result = s->saveOutline(name);
        else
            result = s->exportPicture(name);
        QCOMPARE(result.error, expected);
        QVERIFY(sameOutline(s->outline(), before));
    }

    void startUpLoad_data() { SessionFixture::addStartUpFileRows(); }
    void startUpLoad()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, count);
        QTemporaryDir dir;
        // A row without bytes stands for a missing file: nothing is written, and the path leads to
        // a file that does not exist. The row's count says what the outline must then hold.
        const QString name = file.isEmpty() ? dir.filePath(QStringLiteral("none.map")) : writeFile(dir, "s.map", file);
        MapSession s;
        s.resizeCanvas(MapLimits::StartCanvasSize);
        s.loadAtStartup(name);
        QCOMPARE(s.outline().PointCount, count);
        QVERIFY(!s.drawMode());
        QVERIFY(!s.editItemsEnabled());
        // Loading at start-up draws the outline into the record, unlike openOutline, which leaves
        // the canvas alone. It does not turn on drawing mode or the edit items, whatever the
        // count.
        QCOMPARE(s.canvas().record().lines, segmentsOf(s.outline()));
    }

    void exportWritesThePersistentImage()
    {
        QTemporaryDir dir;
        MapSession s;
        s.resizeCanvas({300, 200});
        s.startDrawing();
        s.mouseUp(1, 10, 150);
        s.mouseUp(1, 60, 150);
        s.startRun();
        // Waits on the button and not on a fixed number of ticks; the tick that grows the last
        // segment hides it.
        while (s.runButtonShown())
            s.tick(); // a short coastline, kept; persistent drawing off from here on
        // The clear comes with persistent drawing off, so the coastline stays in the picture. The
        // line from (200,30) to (10,30) drawn next goes to the screen lines, which an export must
        // leave out.
        s.newOutline();
        s.startDrawing();
        s.mouseUp(1, 200, 30);
        s.mouseUp(1, 10, 30); // on the screen only
        const QString name = dir.filePath(QStringLiteral("export.bmp"));
        QVERIFY(s.exportPicture(name));
        QFile f(name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("BM"));
        // In a BMP file the 14 bytes of the file header are followed by the info header, whose
        // field for the colour depth starts 14 bytes in, at byte 28. Its low byte comes first and
        // is enough for the value 24.
        QCOMPARE(int(quint8(bytes[28])), 24); // bits a pixel
        // Images are equal only if their pixels are in comparable formats, so both sides are
        // brought to RGB32 before the comparison.
        const QImage saved = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved, s.canvas().persistentImage().convertToFormat(QImage::Format_RGB32));
        QCOMPARE(saved.pixel(10, 150), Black); // where the coastline starts
        // On the path of the line that was drawn to the screen only. White here shows that it did
        // not get into the file.
        QCOMPARE(saved.pixel(100, 30), White);
        QVERIFY(!s.exportPicture(dir.path()));
    }
};

// Starts the tests with a QCoreApplication, so they run without a display. The generated file
// below must be included because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestMapSession)
#include "test_mapsession.moc"

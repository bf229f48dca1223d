// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The drawing commands reached through the window: buttons, menu entries
// and mouse events on the Canvas. The rules themselves are tested on the
// session (test_mapsession).

#include "guidriver.h"
#include "mainwindowfixture.h"
#include "sessionfixture.h"

#include <QPushButton>
#include <QTest>

using GuiDriver::chooseMenuEntry;
using GuiDriver::clickAt;
using GuiDriver::moveTo;
using namespace MainWindowFixture;
using namespace SessionFixture;

// Drives the main window with synthetic clicks, moves and menu choices, then checks the session's
// outline, the state of the edit items and single pixels of the canvas. Qt Test calls init and
// cleanup around each test function and each data row, so every run starts with a new window, no
// points and drawing off. A test that adds points must therefore turn drawing on first, by the
// button or by calling beginw_Click directly. Expected pixels are chosen on segments between the
// clicked points, mostly at their middle, so that a wrong end point shows as well as a missing
// line.
class TestDrawing : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> w;

    // Sends real clicks in list order, so the session must already be drawing; otherwise they are
    // ignored and the point count stays as it was.
    void addPoints(const QList<QPoint> &points)
    {
        for (const QPoint &p : points)
            clickAt(control<Canvas>(*w, "Picture1"), p);
    }

private slots:
    void init()
    {
        w = shownMainWindow();
        // A failure in init makes Qt Test skip the test function, so no test dereferences a null
        // window.
        QVERIFY(w);
    }
    void cleanup() { w.reset(); }

    void mouseIsIgnoredWhileNotDrawing()
    {
        // The move comes first to show that it starts no rubber band either; the empty line list
        // covers both events.
        moveTo(control<Canvas>(*w, "Picture1"), {50, 50});
        clickAt(control<Canvas>(*w, "Picture1"), {50, 50});
        QCOMPARE(w->mapSession().outline().PointCount, 0);
        QVERIFY(canvasOf(*w).screenLines().empty());
    }

    void clicksAddPointsAndSwitchTheEditItems()
    {
        // Pressed as a button here, so that its connection to the session is tested as well.
        QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton);
        QVERIFY(w->mapSession().drawMode());
        clickAt(control<Canvas>(*w, "Picture1"), {40, 60});
        QCOMPARE(w->mapSession().outline().PointCount, 1);
        // Compared with a filled optional, so an empty answer from the fixture fails just as the
        // wrong state does.
        QCOMPARE(editItemsShown(*w), std::optional<bool>(false));
        clickAt(control<Canvas>(*w, "Picture1"), {140, 60});
        QCOMPARE(w->mapSession().outline().PointCount, 2);
        QCOMPARE(editItemsShown(*w), std::optional<bool>(true));
        // Halfway along the segment from (40, 60) to (140, 60).
        QCOMPARE(screen(*w).pixel(90, 60), Black);
    }

    // The release's own position and button reach the session.
    void releasesReachTheSession_data()
    {
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("count");
        QTest::addColumn<QPoint>("stored");
        // Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12. Rounding halves up
        // would store 11 for the first.
        QTest::newRow("left, 10.5, 11.5") << QPointF(10.5, 11.5) << Qt::LeftButton << 1 << QPoint(10, 12);
        // A release left of the canvas is kept with its negative coordinate, not clamped to the
        // edge.
        QTest::newRow("left, -40, 50") << QPointF(-40, 50) << Qt::LeftButton << 1 << QPoint(-40, 50);
        // With a count of 0 the stored point is not looked at, so its value in this row and the
        // next is only a filler.
        QTest::newRow("right") << QPointF(80, 80) << Qt::RightButton << 0 << QPoint();
        QTest::newRow("middle") << QPointF(80, 80) << Qt::MiddleButton << 0 << QPoint();
    }
    void releasesReachTheSession()
    {
        QFETCH(QPointF, pos);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, count);
        QFETCH(QPoint, stored);
        w->beginw_Click();
        GuiDriver::sendMouse(control<Canvas>(*w, "Picture1"), QEvent::MouseButtonRelease, pos, button);
        QCOMPARE(w->mapSession().outline().PointCount, count);
        // The first point sits at index 1 of the coordinate arrays.
        if (count)
            QCOMPARE(QPoint(w->mapSession().outline().PointX[1], w->mapSession().outline().PointY[1]), stored);
    }

    void rubberBandFollowsTheMouseOnScreenOnly()
    {
        w->beginw_Click();
        canvasOf(*w).setPersistentDrawing(false); // as after a generation run
        // With persistent drawing off, this segment goes to the list of screen lines and stays out
        // of the persistent image, which the checks below rely on.
        addPoints({{10, 100}, {110, 100}});
        // The band now runs from the last point (110, 100) almost straight down, through (110,
        // 150).
        moveTo(control<Canvas>(*w, "Picture1"), {110.4, 200.6});
        QCOMPARE(canvasOf(*w).screenLines().size(), std::size_t(2)); // the segment and the band
        QImage s = screen(*w);
        QCOMPARE(s.pixel(60, 100), Black);
        QCOMPARE(s.pixel(110, 150), Black);
        // The band swings to the horizontal from (110, 100) to (300, 100), so (110, 150) must be
        // clear and (200, 100) inked.
        moveTo(control<Canvas>(*w, "Picture1"), {300, 100});
        s = screen(*w);
        QCOMPARE(s.pixel(110, 150), White); // the old band is gone
        QCOMPARE(s.pixel(200, 100), Black);
        QCOMPARE(canvasOf(*w).persistentImage().pixel(200, 100), White);
        QCOMPARE(s, shown(canvasOf(*w)));
    }

    void endDrawingByButtonAndMenu()
    {
        QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton);
        addPoints({{10, 10}, {100, 10}, {100, 100}});
        canvasOf(*w).setPersistentDrawing(false);
        // Leaves a band on the screen that ending the drawing has to remove; three points make two
        // segments, and the band would be a third line.
        moveTo(control<Canvas>(*w, "Picture1"), {10, 200});
        QTest::mouseClick(control<QPushButton>(*w, "Command5"), Qt::LeftButton);
        QVERIFY(!w->mapSession().drawMode());
        QCOMPARE(canvasOf(*w).screenLines().size(), std::size_t(2)); // the outline, not the band
        QVERIFY(chooseMenuEntry(w->menuBar(), control<QAction>(*w, "beginw")));
        QVERIFY(w->mapSession().drawMode());
        QVERIFY(chooseMenuEntry(w->menuBar(), control<QAction>(*w, "endw")));
        QVERIFY(!w->mapSession().drawMode());
        // Ending and starting again through the menu neither drops nor adds a point.
        QCOMPARE(w->mapSession().outline().PointCount, 3);
    }

    void newByButtonAndMenu_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Command1") << true;
        QTest::newRow("新規作成") << false;
    }
    void newByButtonAndMenu()
    {
        QFETCH(bool, byButton);
        w->beginw_Click();
        addPoints({{10, 10}, {50, 10}, {50, 50}});
        if (byButton)
            QTest::mouseClick(control<QPushButton>(*w, "Command1"), Qt::LeftButton);
        else
            QVERIFY(chooseMenuEntry(w->menuBar(), control<QAction>(*w, "canall")));
        QCOMPARE(w->mapSession().outline().PointCount, 0);
        QCOMPARE(editItemsShown(*w), std::optional<bool>(false));
        // Lies on the first segment, from (10, 10) to (50, 10), so white shows that the old lines
        // left the screen too.
        QCOMPARE(screen(*w).pixel(30, 10), White);
    }

    void cancelOneThroughTheMenu()
    {
        w->beginw_Click();
        addPoints({{10, 10}, {100, 10}, {100, 100}});
        QVERIFY(chooseMenuEntry(w->menuBar(), control<QAction>(*w, "can1")));
        QCOMPARE(w->mapSession().outline().PointCount, 2);
        QVERIFY(chooseMenuEntry(w->menuBar(), control<QAction>(*w, "can1")));
        QCOMPARE(w->mapSession().outline().PointCount, 1);
        QCOMPARE(editItemsShown(*w), std::optional<bool>(false));
        // The helper returns true for a disabled entry as well, so only the count below tells that
        // the last point was kept.
        QVERIFY(chooseMenuEntry(w->menuBar(), control<QAction>(*w, "can1"))); // disabled: nothing happens
        QCOMPARE(w->mapSession().outline().PointCount, 1);
    }

    void connectThroughTheMenu()
    {
        w->beginw_Click();
        addPoints({{10, 10}, {100, 10}, {100, 100}});
        QVERIFY(chooseMenuEntry(w->menuBar(), control<QAction>(*w, "tngel")));
        // The entry moves the last point onto the first: point 3 changes from (100, 100) to (10,
        // 10) and the count stays 3. The next click therefore makes point 4.
        QCOMPARE(QPoint(w->mapSession().outline().PointX[3], w->mapSession().outline().PointY[3]), QPoint(10, 10));
        addPoints({{10, 200}});
        QCOMPARE(w->mapSession().outline().PointCount, 4);
        // Halfway between the joined point (10, 10) and the new one (10, 200).
        QCOMPARE(screen(*w).pixel(10, 105), Black);
    }

    void theTwoHundredAndFirstClickOnlyBeeps()
    {
        w->beginw_Click();
        // Sends bare releases, which are enough to store a point; i moves both coordinates, so
        // consecutive points differ.
        for (int i = 0; i < Outline::Capacity; ++i)
            GuiDriver::sendMouse(control<Canvas>(*w, "Picture1"), QEvent::MouseButtonRelease, QPointF(i % 400, 10 + i),
                                 Qt::LeftButton);
        QCOMPARE(w->mapSession().outline().PointCount, 200);
        // A copy of the full outline, so that the extra click is checked against every stored
        // point and not only the count.
        const Outline full = w->mapSession().outline();
        clickAt(control<Canvas>(*w, "Picture1"), {300, 300});
        QVERIFY(sameOutline(w->mapSession().outline(), full));
        QVERIFY(w->isVisible());
    }
};

QTEST_MAIN(TestDrawing)
#include "test_drawing.moc"

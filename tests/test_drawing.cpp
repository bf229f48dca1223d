// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "canvas.h"
#include "form1.h"
#include "guidriver.h"

#include <QPushButton>
#include <QTest>

using GuiDriver::chooseMenuEntry;
using GuiDriver::clickAt;
using GuiDriver::moveTo;

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);

QImage screen(Form1 &w)
{
    return w.Picture1->grab().toImage();
}

bool editItemsEnabled(Form1 &w)
{
    Q_ASSERT(w.can1->isEnabled() == w.tngel->isEnabled());
    return w.can1->isEnabled();
}

} // namespace

class TestDrawing : public QObject
{
    Q_OBJECT

    Form1 *w = nullptr;

    void addPoints(const QList<QPoint> &points)
    {
        for (const QPoint &p : points)
            clickAt(w->Picture1, p);
    }

private slots:
    void init()
    {
        w = new Form1;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void cleanup()
    {
        delete w;
        w = nullptr;
    }

    void mouseIsIgnoredWhileNotDrawing()
    {
        moveTo(w->Picture1, {50, 50});
        clickAt(w->Picture1, {50, 50});
        QCOMPARE(w->outline.PointCount, 0);
        QCOMPARE(w->Picture1->transientLineCount(), 0);
    }

    void firstReleaseStoresPointOneAndDrawsNothing()
    {
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        QVERIFY(w->DrawMode);
        clickAt(w->Picture1, {40, 60});
        QCOMPARE(w->outline.PointCount, 1);
        QCOMPARE(w->outline.PointX[1], 40);
        QCOMPARE(w->outline.PointY[1], 60);
        QVERIFY(!editItemsEnabled(*w));
        QCOMPARE(w->Picture1->persistentImage().pixel(40, 60), White);

        clickAt(w->Picture1, {140, 60});
        QCOMPARE(w->outline.PointCount, 2);
        QVERIFY(editItemsEnabled(*w));
        QCOMPARE(w->Picture1->persistentImage().pixel(90, 60), Black); // persistent drawing is still on
    }

    void releasePositionsRoundHalfToEven_data()
    {
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<QPoint>("stored");
        QTest::newRow("10.5, 11.5") << QPointF(10.5, 11.5) << QPoint(10, 12);
        QTest::newRow("2.5, 3.5") << QPointF(2.5, 3.5) << QPoint(2, 4);
        QTest::newRow("7.49, 7.51") << QPointF(7.49, 7.51) << QPoint(7, 8);
        QTest::newRow("-0.5, -1.5") << QPointF(-0.5, -1.5) << QPoint(0, -2);
    }
    void releasePositionsRoundHalfToEven()
    {
        QFETCH(QPointF, pos);
        QFETCH(QPoint, stored);
        w->beginw_Click();
        GuiDriver::sendMouse(w->Picture1, QEvent::MouseButtonRelease, pos, Qt::LeftButton);
        QCOMPARE(w->outline.PointCount, 1);
        QCOMPARE(QPoint(w->outline.PointX[1], w->outline.PointY[1]), stored);
    }

    void rightAndMiddleReleasesAddNothing_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void rightAndMiddleReleasesAddNothing()
    {
        QFETCH(Qt::MouseButton, button);
        w->beginw_Click();
        addPoints({{10, 10}});
        clickAt(w->Picture1, {80, 80}, button);
        QCOMPARE(w->outline.PointCount, 1);
        QCOMPARE(w->Picture1->transientLineCount(), 0);
        QCOMPARE(w->Picture1->persistentImage().pixel(45, 45), White);
    }

    void rubberBandFollowsTheMouseOnScreenOnly()
    {
        w->beginw_Click();
        moveTo(w->Picture1, {70, 70});
        QCOMPARE(w->Picture1->transientLineCount(), 0); // empty outline: only a clear

        w->Picture1->setPersistentDrawing(false); // as after a generation run
        addPoints({{10, 100}, {110, 100}});
        moveTo(w->Picture1, {110.4, 200.6});
        QCOMPARE(w->Picture1->transientLineCount(), 2); // the segment and the band
        QImage s = screen(*w);
        QCOMPARE(s.pixel(60, 100), Black);
        QCOMPARE(s.pixel(110, 150), Black);
        moveTo(w->Picture1, {300, 100});
        s = screen(*w);
        QCOMPARE(s.pixel(110, 150), White); // the old band is gone
        QCOMPARE(s.pixel(200, 100), Black);
        QCOMPARE(w->Picture1->persistentImage().pixel(200, 100), White);
    }

    void rubberBandWithOnePointDrawsOnlyTheBand()
    {
        w->Picture1->setPersistentDrawing(false);
        w->beginw_Click();
        addPoints({{20, 20}});
        moveTo(w->Picture1, {60, 20});
        QCOMPARE(w->Picture1->transientLineCount(), 1);
        QCOMPARE(screen(*w).pixel(40, 20), Black);
    }

    void endDrawingRedrawsAndLeavesDrawingMode()
    {
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        addPoints({{10, 10}, {100, 10}, {100, 100}});
        w->Picture1->setPersistentDrawing(false);
        moveTo(w->Picture1, {10, 200});
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QVERIFY(!w->DrawMode);
        QCOMPARE(w->Picture1->transientLineCount(), 2); // the outline, not the band
        QVERIFY(chooseMenuEntry(w->menuBar(), w->endw)); // again, while not drawing
        QVERIFY(!w->DrawMode);
        QCOMPARE(w->Picture1->transientLineCount(), 2);
        QCOMPARE(w->outline.PointCount, 3);
    }

    void startDrawingExtendsTheOutline()
    {
        QVERIFY(chooseMenuEntry(w->menuBar(), w->beginw));
        addPoints({{10, 10}, {50, 10}});
        w->endw_Click();
        QVERIFY(chooseMenuEntry(w->menuBar(), w->beginw));
        QVERIFY(editItemsEnabled(*w)); // two points: left as they were
        addPoints({{50, 50}});
        QCOMPARE(w->outline.PointCount, 3);
        QCOMPARE(w->Picture1->persistentImage().pixel(50, 30), Black);
    }

    void newEmptiesTheOutlineAndKeepsDrawingMode()
    {
        w->beginw_Click();
        addPoints({{10, 10}, {50, 10}, {50, 50}});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->outline.PointCount, 0);
        QVERIFY(w->DrawMode);
        QVERIFY(!editItemsEnabled(*w));
        QCOMPARE(w->Picture1->persistentImage().pixel(30, 10), White);
        QCOMPARE(w->outline.PointX[2], 50); // old slots stay until overwritten
        addPoints({{200, 200}});
        QCOMPARE(w->outline.PointCount, 1);
        QCOMPARE(w->outline.PointX[1], 200);
    }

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
        w->beginw_Click();
        addPoints(QList<QPoint>{{10, 10}, {100, 10}, {100, 100}}.mid(0, points));
        w->can1_Click(); // the entry is disabled below two points; the command still must hold
        QCOMPARE(w->outline.PointCount, after);
        QCOMPARE(editItemsEnabled(*w), itemsAfter);
        if (points >= 2) {
            QCOMPARE(w->outline.PointX[points], points == 2 ? 100 : 100); // the slot keeps its value
            // The cancelled segment stays until the next clear.
            const QPoint mid = points == 2 ? QPoint(55, 10) : QPoint(100, 55);
            QCOMPARE(w->Picture1->persistentImage().pixel(mid), Black);
            w->endw_Click();
            QCOMPARE(w->Picture1->persistentImage().pixel(mid), White);
        }
    }

    void cancelOneThroughTheMenu()
    {
        w->beginw_Click();
        addPoints({{10, 10}, {100, 10}, {100, 100}});
        QVERIFY(chooseMenuEntry(w->menuBar(), w->can1));
        QCOMPARE(w->outline.PointCount, 2);
        QVERIFY(chooseMenuEntry(w->menuBar(), w->can1));
        QCOMPARE(w->outline.PointCount, 1);
        QVERIFY(!editItemsEnabled(*w));
        QVERIFY(chooseMenuEntry(w->menuBar(), w->can1)); // disabled: nothing happens
        QCOMPARE(w->outline.PointCount, 1);
    }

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
        w->beginw_Click();
        const QList<QPoint> all{{10, 10}, {100, 10}, {100, 100}, {10, 100}};
        addPoints(all.mid(0, points));
        const Outline before = w->outline;
        w->tngel_Click();
        QCOMPARE(w->outline.PointCount, points);
        for (int i = 1; i <= 200; ++i) {
            const bool last = points > 0 && i == points;
            QCOMPARE(w->outline.PointX[i], last ? before.PointX[1] : before.PointX[i]);
            QCOMPARE(w->outline.PointY[i], last ? before.PointY[1] : before.PointY[i]);
        }
        const Outline once = w->outline;
        w->tngel_Click(); // a second time changes no coordinate
        QCOMPARE(w->outline.PointX, once.PointX);
        QCOMPARE(w->outline.PointY, once.PointY);
        if (points == 4) {
            QCOMPARE(w->Picture1->persistentImage().pixel(55, 55), Black); // the closing segment
            QCOMPARE(w->Picture1->persistentImage().pixel(55, 100), Black); // stays until the next clear
        }
    }

    void releaseAfterConnectContinuesFromTheFirstPoint()
    {
        w->beginw_Click();
        addPoints({{10, 10}, {100, 10}, {100, 100}});
        QVERIFY(chooseMenuEntry(w->menuBar(), w->tngel));
        addPoints({{10, 200}});
        QCOMPARE(w->outline.PointCount, 4);
        QCOMPARE(w->Picture1->persistentImage().pixel(10, 105), Black);
    }

    void negativePointsStayAndAreDrawnTowards()
    {
        w->beginw_Click();
        addPoints({{50, 50}});
        GuiDriver::sendMouse(w->Picture1, QEvent::MouseButtonRelease, {-40, 50}, Qt::LeftButton);
        QCOMPARE(w->outline.PointX[2], -40);
        QCOMPARE(w->Picture1->persistentImage().pixel(0, 50), Black);
    }

    void theTwoHundredthPointIsTheLast()
    {
        w->beginw_Click();
        for (int i = 0; i < 200; ++i)
            GuiDriver::sendMouse(w->Picture1, QEvent::MouseButtonRelease, QPointF(i % 400, 10 + i), Qt::LeftButton);
        QCOMPARE(w->outline.PointCount, 200);
        const Outline full = w->outline;
        const QImage before = w->Picture1->persistentImage();
        clickAt(w->Picture1, {300, 300});
        QCOMPARE(w->outline.PointCount, 200);
        QCOMPARE(w->outline.PointX, full.PointX);
        QCOMPARE(w->outline.PointY, full.PointY);
        QCOMPARE(w->Picture1->persistentImage(), before);
        QVERIFY(w->isVisible());
    }
};

QTEST_MAIN(TestDrawing)
#include "test_drawing.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The Canvas widget: it shows what its ImageCanvas holds and reports the mouse.

#include "canvas.h"
#include "imagecanvas.h"
#include "sessionfixture.h"

#include <QMouseEvent>
#include <QTest>

using namespace SessionFixture;

// In each test the ImageCanvas is declared before its Canvas, so it is destroyed after the widget
// that shows it.
class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    // The widget shows the persistent image with the screen-only lines over
    // it, follows the canvas's size and repaints after every change.
    void showsWhatTheCanvasHolds()
    {
        ImageCanvas image;
        // Smaller than the canvas, so the comparison covers both the underlay and the bare sea
        // colour around it.
        const QImage under = checkerboard({50, 40});
        image.setUnderlay(under);
        image.resize({160, 120});
        Canvas c(image);
        QCOMPARE(c.size(), QSize(160, 120));
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));

        image.setPenWidth(3);
        image.drawLine(10, 10, 150, 100);
        image.setPersistentDrawing(false);
        image.setLineColour(Red);
        image.drawLine(5, 100, 150, 20);
        QCoreApplication::processEvents();
        // Persistent lines first, then the screen-only ones: where the black and red lines cross,
        // the later one must win, as on the widget.
        std::vector<RecordedLine> lines = image.record().lines;
        lines.insert(lines.end(), image.screenLines().begin(), image.screenLines().end());
        // Images of different formats compare unequal even with equal pixels, so the grab is
        // brought to the format of the reference.
        QCOMPARE(c.grab().toImage().convertToFormat(QImage::Format_RGB32),
                 referenceDrawing({160, 120}, White, under, lines));

        image.clear(); // the screen-only line goes
        image.drawLine(5, 60, 150, 60);
        QCoreApplication::processEvents();
        lines = image.record().lines;
        lines.insert(lines.end(), image.screenLines().begin(), image.screenLines().end());
        QCOMPARE(c.grab().toImage().convertToFormat(QImage::Format_RGB32),
                 referenceDrawing({160, 120}, White, under, lines));

        // Wider but lower than 160 by 120, so one side grows while the other shrinks.
        image.resize({200, 90});
        QCoreApplication::processEvents();
        QCOMPARE(c.size(), QSize(200, 90));
        QCOMPARE(c.grab().toImage().convertToFormat(QImage::Format_RGB32), shown(image));
    }

    void mouseEventsReportRealPixelsButtonAndShift()
    {
        ImageCanvas image;
        image.resize({60, 40});
        Canvas c(image);
        QList<QList<double>> moves, ups;
        connect(&c, &Canvas::mouseMoved, this, [&](int b, int s, double x, double y) {
            moves.append({double(b), double(s), x, y});
        });
        connect(&c, &Canvas::mouseReleased, this, [&](int b, int s, double x, double y) {
            ups.append({double(b), double(s), x, y});
        });
        // A move has no button of its own; the one held down is in the second button argument, and
        // that is what must be reported: left as 1, with Shift as 1.
        QMouseEvent move(QEvent::MouseMove, QPointF(10.5, 11.5), QPointF(10.5, 11.5), Qt::NoButton, Qt::LeftButton,
                         Qt::ShiftModifier);
        QApplication::sendEvent(&c, &move);
        // A release names its button in the first button argument and none is held any more: right
        // gives 2, and Control gives 2.
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(3.25, 4.75), QPointF(3.25, 4.75), Qt::RightButton,
                       Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(&c, &up);
        // The fractions must arrive unrounded. They are exact in binary, so comparing doubles for
        // equality is sound here.
        QCOMPARE(moves, (QList<QList<double>>{{1, 1, 10.5, 11.5}}));
        QCOMPARE(ups, (QList<QList<double>>{{2, 2, 3.25, 4.75}}));
    }
};

QTEST_MAIN(TestCanvas)
#include "test_canvas.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "canvas.h"

#include <QTest>

namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);

QRgb screenPixel(Canvas &c, int x, int y)
{
    return c.grab().toImage().pixel(x, y);
}

int countPixels(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

QImage checkerboard(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, (x + y) % 2 ? qRgb(0, 128, 0) : qRgb(0, 0, 200));
    return img;
}

} // namespace

class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    void startsWhiteWithBlackOnePixelLines()
    {
        Canvas c;
        c.resize(60, 40);
        QCOMPARE(c.persistentImage().size(), QSize(60, 40));
        QCOMPARE(countPixels(c.persistentImage(), White), 60 * 40);
        QVERIFY(c.persistentDrawing());
        c.drawLine(5, 10, 50, 10);
        const QImage img = c.persistentImage();
        QCOMPARE(img.pixel(20, 10), Black);
        QCOMPARE(img.pixel(20, 9), White);
        QCOMPARE(img.pixel(20, 11), White);
    }

    void transientLinesVanishAtClear()
    {
        Canvas c;
        c.resize(60, 40);
        c.setPersistentDrawing(false);
        c.drawLine(0, 20, 59, 20);
        QCOMPARE(screenPixel(c, 30, 20), Black);
        QCOMPARE(c.persistentImage().pixel(30, 20), White); // never in the kept image
        c.clear();
        QCOMPARE(screenPixel(c, 30, 20), White);
    }

    void persistentLinesSurviveClearWithPersistenceOff()
    {
        Canvas c;
        c.resize(60, 40);
        c.drawLine(10, 0, 10, 39);
        c.setPersistentDrawing(false);
        c.drawLine(0, 20, 59, 20);
        c.clear();
        QCOMPARE(screenPixel(c, 10, 5), Black);
        QCOMPARE(screenPixel(c, 30, 20), White);
        QCOMPARE(c.persistentImage().pixel(10, 5), Black);

        c.setPersistentDrawing(true);
        c.clear(); // now the kept image is reset too
        QCOMPARE(countPixels(c.persistentImage(), White), 60 * 40);
    }

    void seaColourErasesEveryLineButKeepsTheUnderlay()
    {
        Canvas c;
        const QImage under = checkerboard({30, 20});
        c.setUnderlay(under);
        QCOMPARE(c.size(), QSize(30, 20)); // auto-size
        c.resize(60, 40);
        c.drawLine(0, 5, 59, 5);
        c.drawLine(0, 30, 59, 30);
        c.setPersistentDrawing(false);
        c.drawLine(0, 35, 59, 35);

        c.setSeaColour(Red);
        const QImage img = c.persistentImage();
        QCOMPARE(img.copy(0, 0, 30, 20), under);
        QCOMPARE(img.pixel(45, 30), Red);
        QCOMPARE(countPixels(img, Red), 60 * 40 - 30 * 20);
        QCOMPARE(screenPixel(c, 45, 35), Red);
    }

    void lineColourAndPenWidthLeaveEarlierLines()
    {
        Canvas c;
        c.resize(60, 40);
        c.drawLine(0, 5, 59, 5);
        c.setLineColour(Red);
        c.setPenWidth(5);
        c.drawLine(0, 30, 59, 30);
        const QImage img = c.persistentImage();
        QCOMPARE(img.pixel(30, 5), Black);
        QCOMPARE(img.pixel(30, 4), White);
        QCOMPARE(img.pixel(30, 6), White);
        QCOMPARE(img.pixel(30, 28), Red);
        QCOMPARE(img.pixel(30, 32), Red);
    }

    void redrawingInSeaColourRemovesALineCompletely_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("width 1") << 1;
        QTest::newRow("width 4") << 4;
        QTest::newRow("width 10") << 10;
    }
    void redrawingInSeaColourRemovesALineCompletely()
    {
        QFETCH(int, width);
        Canvas c;
        c.resize(120, 90);
        c.setPenWidth(width);
        c.drawLine(10.3, 12.7, 97.1, 71.4);
        QVERIFY(countPixels(c.persistentImage(), White) < 120 * 90);
        c.drawLineInColour(10.3, 12.7, 97.1, 71.4, White);
        QCOMPARE(countPixels(c.persistentImage(), White), 120 * 90);
    }

    void wideLinesHaveRoundCaps()
    {
        Canvas c;
        c.resize(60, 40);
        c.setPenWidth(10);
        c.drawLine(20, 20, 40, 20);
        const QImage img = c.persistentImage();
        QCOMPARE(img.pixel(16, 20), Black); // the cap reaches past the end point
        QCOMPARE(img.pixel(15, 15), White); // but is round, not square
    }

    void growingKeepsDrawingAndFillsNewArea()
    {
        Canvas c;
        c.setUnderlay(checkerboard({50, 50}));
        c.resize(30, 30);
        c.drawLine(0, 10, 29, 10);
        c.resize(80, 60);
        const QImage img = c.persistentImage();
        QCOMPARE(img.size(), QSize(80, 60));
        QCOMPARE(img.pixel(15, 10), Black);
        QCOMPARE(img.pixel(40, 10), checkerboard({50, 50}).pixel(40, 10)); // underlay where it reaches
        QCOMPARE(img.pixel(70, 55), White);
    }

    void clearingTheUnderlayResetsTheImageToSea()
    {
        Canvas c;
        c.setUnderlay(checkerboard({20, 20}));
        c.setUnderlay(QImage());
        QCOMPARE(c.size(), QSize(20, 20));
        QCOMPARE(countPixels(c.persistentImage(), White), 400);
    }

    void mouseEventsReportRealPixelsButtonAndShift()
    {
        Canvas c;
        c.resize(60, 40);
        QList<QList<double>> moves, ups;
        connect(&c, &Canvas::mouseMoved, this,
                [&](int b, int s, double x, double y) { moves.append({double(b), double(s), x, y}); });
        connect(&c, &Canvas::mouseReleased, this,
                [&](int b, int s, double x, double y) { ups.append({double(b), double(s), x, y}); });
        QMouseEvent move(QEvent::MouseMove, QPointF(10.5, 11.5), QPointF(10.5, 11.5), Qt::NoButton,
                         Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(&c, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(3.25, 4.75), QPointF(3.25, 4.75), Qt::RightButton,
                       Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(&c, &up);
        QCOMPARE(moves, (QList<QList<double>>{{1, 1, 10.5, 11.5}}));
        QCOMPARE(ups, (QList<QList<double>>{{2, 2, 3.25, 4.75}}));
    }
};

QTEST_MAIN(TestCanvas)
#include "test_canvas.moc"

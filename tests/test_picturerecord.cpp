// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The session's picture record, replayed at 1x, gives its persistent image
// pixel for pixel, whatever the user did since the image was last reset:
// that is what lets every export show what the screen shows.

#include "maplimits.h"
#include "mapsession.h"
#include "picturereplay.h"
#include "sessionfixture.h"

#include <QTest>

#include <functional>

using namespace SessionFixture;

namespace {

using Steps = std::function<void(MapSession &)>;

void drawOutline(MapSession &s, const QList<QPoint> &points)
{
    s.startDrawing();
    for (const QPoint &p : points) {
        s.mouseMove(p.x() + 0.5, p.y() + 0.25);
        s.mouseUp(1, p.x(), p.y());
    }
}

void runToTheEnd(MapSession &s)
{
    s.startRun();
    while (s.timerRunning())
        s.tick();
}

const QList<QPoint> Island{{30, 40}, {200, 30}, {330, 120}, {250, 260}, {60, 220}, {30, 40}};

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestPictureRecord : public QObject
{
    Q_OBJECT

private slots:
    void replayGivesThePersistentImage_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::newRow("outline drawn, rubber band moved") << Steps([](MapSession &s) {
            drawOutline(s, Island);
            s.mouseMove(120, 150);
            s.mouseMove(123, 149);
        });
        QTest::newRow("full run") << Steps([](MapSession &s) {
            drawOutline(s, Island);
            runToTheEnd(s);
        });
        QTest::newRow("width change between runs") << Steps([](MapSession &s) {
            drawOutline(s, Island);
            runToTheEnd(s);
            s.setPenWidth(4);
            runToTheEnd(s);
        });
        QTest::newRow("colour changes") << Steps([](MapSession &s) {
            s.setSeaColour(qRgb(20, 60, 160));
            drawOutline(s, Island);
            s.setLineColour(qRgb(250, 220, 90));
            s.startRun();
            s.tick();
            s.setLineColour(Red);
            s.setPenWidth(3);
            while (s.timerRunning())
                s.tick();
        });
        QTest::newRow("underlay") << Steps([](MapSession &s) {
            QVERIFY(s.setUnderlay(checkerboard(QSize(300, 200))));
            s.resizeCanvas(MapLimits::StartCanvasSize);
            drawOutline(s, Island);
            runToTheEnd(s);
        });
        QTest::newRow("new after a run") << Steps([](MapSession &s) {
            drawOutline(s, Island);
            runToTheEnd(s);
            s.newOutline();
            drawOutline(s, {{10, 10}, {100, 300}});
        });
        QTest::newRow("lines with persistent drawing off") << Steps([](MapSession &s) {
            drawOutline(s, Island);
            runToTheEnd(s);
            drawOutline(s, {{5, 300}, {390, 5}});
            s.mouseMove(200, 200);
            s.endDrawing();
        });
        QTest::newRow("canvas shrunk and grown between lines") << Steps([](MapSession &s) {
            drawOutline(s, Island);
            s.resizeCanvas(QSize(150, 120));
            s.resizeCanvas(MapLimits::StartCanvasSize);
            runToTheEnd(s);
        });
    }
    void replayGivesThePersistentImage()
    {
        QFETCH(Steps, steps);
        MapSession s;
        s.resizeCanvas(MapLimits::StartCanvasSize);
        steps(s);
        const ImageCanvas &canvas = s.canvas();
        const QImage replayed = replayRecord(canvas.record(), 1);
        QCOMPARE(replayed.size(), canvas.size());
        QCOMPARE(replayed.convertToFormat(QImage::Format_RGB32),
                 canvas.persistentImage().convertToFormat(QImage::Format_RGB32));
    }

    // Screen-only lines never enter the record.
    void screenLinesAreNotRecorded()
    {
        MapSession s;
        s.resizeCanvas(MapLimits::StartCanvasSize);
        drawOutline(s, Island);
        runToTheEnd(s);
        const std::size_t recorded = s.canvas().record().lines.size();
        QCOMPARE(recorded, std::size_t(Island.size() - 1) * MapLimits::LinesPerSegment);
        drawOutline(s, {{5, 300}, {390, 5}});
        s.mouseMove(200, 200);
        QVERIFY(!s.canvas().screenLines().empty());
        QCOMPARE(s.canvas().record().lines.size(), recorded);
    }
};

QTEST_GUILESS_MAIN(TestPictureRecord)
#include "test_picturerecord.moc"

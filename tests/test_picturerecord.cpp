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

// Drives whole map sessions through scripted steps and compares the record they leave with the
// image they drew. The later tests work on PictureRecord directly: they take lines off its end and
// put them back, or join two records and split them again. In those, a resize carries the number
// of lines drawn before it, so the numbers must shift whenever lines are removed or added ahead of
// it. Results are checked field by field and, where pictures matter, by replaying.
Q_DECLARE_METATYPE(std::vector<PictureRecord::Resize>)

using namespace SessionFixture;

namespace {

using Steps = std::function<void(MapSession &)>;

// The move before each click is off the clicked place by 0.5 and 0.25, so the session sees
// fractional positions and a move that doesn't end exactly on the point. The helper doesn't call
// endDrawing: a caller that needs drawing ended does so itself.
void drawOutline(MapSession &s, const QList<QPoint> &points)
{
    s.startDrawing();
    for (const QPoint &p : points) {
        s.mouseMove(p.x() + 0.5, p.y() + 0.25);
        s.mouseUp(1, p.x(), p.y());
    }
}

// Ticks are made by hand, so no event loop or waiting is needed. The loop ends only when the
// session stops its own timer.
void runToTheEnd(MapSession &s)
{
    s.startRun();
    while (s.timerRunning())
        s.tick();
}

// The last point repeats the first, so these six points make a closed shape of five sides.
const QList<QPoint> Island{{30, 40}, {200, 30}, {330, 120}, {250, 260}, {60, 220}, {30, 40}};

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestPictureRecord : public QObject
{
    Q_OBJECT

private slots:
    // Each row carries a function instead of values. The test body runs it on a new session that
    // already has the start size.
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
            // The second run goes over the same outline, so the replay matches only if lines of
            // the first run keep the width they were drawn with.
            s.setPenWidth(4);
            runToTheEnd(s);
        });
        QTest::newRow("colour changes") << Steps([](MapSession &s) {
            s.setSeaColour(qRgb(20, 60, 160));
            drawOutline(s, Island);
            s.setLineColour(qRgb(250, 220, 90));
            s.startRun();
            // One tick passes before colour and width change, so the change falls in the middle of
            // a run and not between two.
            s.tick();
            s.setLineColour(Red);
            s.setPenWidth(3);
            while (s.timerRunning())
                s.tick();
        });
        QTest::newRow("underlay") << Steps([](MapSession &s) {
            // A failed check in here leaves only the lambda; the slot still goes on to compare the
            // images. The canvas is then set back to the start size, whatever the underlay did to
            // it.
            QVERIFY(s.setUnderlay(checkerboard(QSize(300, 200))));
            s.resizeCanvas(MapLimits::StartCanvasSize);
            drawOutline(s, Island);
            runToTheEnd(s);
        });
        QTest::newRow("new after a run") << Steps([](MapSession &s) {
            drawOutline(s, Island);
            runToTheEnd(s);
            // The run before this leaves a full record, so the replay would show the old island if
            // the record didn't start over along with the image.
            s.newOutline();
            drawOutline(s, {{10, 10}, {100, 300}});
        });
        QTest::newRow("lines with persistent drawing off") << Steps([](MapSession &s) {
            drawOutline(s, Island);
            runToTheEnd(s);
            // These lines follow a finished run and are meant for the screen alone, so they must
            // be missing from both the replay and the persistent image.
            drawOutline(s, {{5, 300}, {390, 5}});
            s.mouseMove(200, 200);
            s.endDrawing();
        });
        QTest::newRow("canvas shrunk and grown between lines") << Steps([](MapSession &s) {
            drawOutline(s, Island);
            // The island reaches x = 330 and y = 260, so a canvas of 150 by 120 cuts across it
            // before growing back.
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
        // Sizes are compared first, so a wrong canvas size is reported as such and not as
        // differing pixels.
        QCOMPARE(replayed.size(), canvas.size());
        // QImage treats images of different formats as unequal even when they look alike, so both
        // are brought to one format first.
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
        // Five sides give five times LinesPerSegment. The exact number also shows that clicking
        // the outline before the run left no lines of its own in the record.
        QCOMPARE(recorded, std::size_t(Island.size() - 1) * MapLimits::LinesPerSegment);
        drawOutline(s, {{5, 300}, {390, 5}});
        s.mouseMove(200, 200);
        // Without this check the test would pass even if nothing had been drawn on the screen.
        QVERIFY(!s.canvas().screenLines().empty());
        QCOMPARE(s.canvas().record().lines.size(), recorded);
    }

    // Lines taken out from a place and put back: the record is as before,
    // resizes made among the lines back between them; resizes made while
    // they were out follow them.
    void tailTakenAndPutBack_data()
    {
        QTest::addColumn<std::vector<PictureRecord::Resize>>("resizes");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("first");
        QTest::addColumn<std::vector<PictureRecord::Resize>>("madeWhileOut");
        QTest::addColumn<std::vector<PictureRecord::Resize>>("after");
        using R = std::vector<PictureRecord::Resize>;
        QTest::newRow("no resizes") << R{} << 6 << 2 << R{} << R{};
        QTest::newRow("resize before the cut stays") << R{{1, {40, 30}}} << 6 << 2 << R{} << R{{1, {40, 30}}};
        QTest::newRow("resize at the cut stays") << R{{2, {40, 30}}} << 6 << 2 << R{} << R{{2, {40, 30}}};
        QTest::newRow("resizes among the lines go back")
            << R{{3, {40, 30}}, {5, {80, 60}}} << 6 << 2 << R{} << R{{3, {40, 30}}, {5, {80, 60}}};
        // Both resizes stand after the sixth and last line. With equal positions only their order
        // tells which size is final, so the order has to survive.
        QTest::newRow("resizes after the lines go back")
            << R{{6, {40, 30}}, {6, {80, 60}}} << 6 << 2 << R{} << R{{6, {40, 30}}, {6, {80, 60}}};
        // Only two lines are in the record while the tail is out, so the new resize carries 2.
        // Once the four lines are back in front of it, it has to carry 6.
        QTest::newRow("a resize while out follows the lines")
            << R{{4, {40, 30}}} << 6 << 2 << R{{2, {90, 70}}} << R{{4, {40, 30}}, {6, {90, 70}}};
        // Cutting at 9 with only 4 lines takes none and must not run past the end.
        QTest::newRow("cut beyond the end") << R{{3, {40, 30}}} << 4 << 9 << R{} << R{{3, {40, 30}}};
    }
    void tailTakenAndPutBack()
    {
        QFETCH(std::vector<PictureRecord::Resize>, resizes);
        QFETCH(int, lines);
        QFETCH(int, first);
        QFETCH(std::vector<PictureRecord::Resize>, madeWhileOut);
        QFETCH(std::vector<PictureRecord::Resize>, after);
        PictureRecord record{{80, 60}, qRgb(255, 255, 255), {}, {}, resizes};
        for (int i = 0; i < lines; ++i)
            record.lines.push_back({double(i), 0, double(i), 50, qRgb(0, 0, 0), 1});
        // Copied before the cut, because takeTail changes the record itself. The differing x
        // values make a wrong order visible.
        const std::vector<RecordedLine> all = record.lines;
        PictureRecord::Tail tail = record.takeTail(std::size_t(first));
        QCOMPARE(record.lines.size(), std::size_t(std::min(first, lines)));
        for (const PictureRecord::Resize &r : record.resizes)
            QVERIFY(r.beforeLine <= record.lines.size()); // the canvas keeps its sizes
        // Added between taking and putting back, as if the canvas had been resized while the lines
        // were out.
        record.resizes.insert(record.resizes.end(), madeWhileOut.begin(), madeWhileOut.end());
        record.putTail(tail);
        QVERIFY(record.lines == all);
        QCOMPARE(record.resizes.size(), after.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            QCOMPARE(record.resizes[i].beforeLine, after[i].beforeLine);
            QCOMPARE(record.resizes[i].size, after[i].size);
        }
    }

    // A record that started afresh joined to the one before it and split
    // again: each part as it was; the joined one replays as the earlier
    // picture with the later lines drawn on at the later size.
    void joinedAndSplit_data()
    {
        QTest::addColumn<QSize>("earlierEnd");
        QTest::addColumn<QSize>("laterStart");
        QTest::addColumn<bool>("laterResized");
        QTest::newRow("same size") << QSize(80, 60) << QSize(80, 60) << false;
        QTest::newRow("later larger (an underlay)") << QSize(80, 60) << QSize(120, 90) << false;
        QTest::newRow("later smaller") << QSize(80, 60) << QSize(50, 40) << false;
        QTest::newRow("later resized itself") << QSize(80, 60) << QSize(120, 90) << true;
    }
    void joinedAndSplit()
    {
        QFETCH(QSize, earlierEnd);
        QFETCH(QSize, laterStart);
        QFETCH(bool, laterResized);
        // The resize stands before the second line, which runs to x = 75: past the starting width
        // of 60, but inside the 80 reached by then.
        PictureRecord earlier{{60, 50}, qRgb(255, 255, 255), {}, {}, {{1, earlierEnd}}};
        earlier.lines = {{5, 5, 55, 5, qRgb(0, 0, 0), 1}, {5, 10, 75, 10, qRgb(0, 0, 0), 1}};
        PictureRecord later{laterStart, qRgb(0, 0, 200), {}, {}, {}};
        // These lines reach (110, 80) and (100, 85), so they fit on 120 by 90 and are cropped on
        // the smaller canvases.
        later.lines = {{5, 20, 110, 80, qRgb(0, 200, 0), 2}, {100, 5, 100, 85, qRgb(0, 200, 0), 1}};
        if (laterResized)
            later.resizes.push_back({1, QSize(100, 70)});
        // Both are copied up front, so the checks compare with values that neither joining nor
        // splitting has touched.
        const PictureRecord earlierCopy = earlier, laterCopy = later;

        PictureRecord joined = earlier;
        // The seam remembers where the later record begins; split needs it to find the place
        // again.
        const PictureRecord::Seam seam = joined.join(later);
        // Replayed: the earlier picture, grown or cropped to where the later one started, then the later lines.
        PictureRecord onTop{laterStart, earlierCopy.sea, {}, laterCopy.lines, laterCopy.resizes};
        QCOMPARE(joined.finalSize(), later.finalSize());
        QImage drawn = replayRecord(joined);
        QImage reference = replayRecord(onTop);
        // Where the earlier picture lies, the joined one shows it under the later lines.
        QCOMPARE(drawn.size(), reference.size());
        // This pixel is on the earlier record's first line and inside even the 50 by 40 canvas, so
        // it must be black in every row.
        QCOMPARE(drawn.pixel(30, 5), qRgb(0, 0, 0));
        QCOMPARE(drawn.pixel(100, 40) == qRgb(0, 200, 0), reference.pixel(100, 40) == qRgb(0, 200, 0));

        // Splitting cuts joined back to the earlier part and returns the later one. The sea colour
        // and underlay of the later part are handed in, as the caller still has them.
        const PictureRecord split = joined.split(seam, laterCopy.sea, laterCopy.underlay);
        QCOMPARE(joined.startSize, earlierCopy.startSize);
        QVERIFY(joined.lines == earlierCopy.lines);
        QCOMPARE(joined.resizes.size(), earlierCopy.resizes.size());
        QCOMPARE(joined.finalSize(), earlierCopy.finalSize());
        QCOMPARE(split.startSize, laterCopy.startSize);
        QCOMPARE(split.sea, laterCopy.sea);
        QVERIFY(split.lines == laterCopy.lines);
        QCOMPARE(split.resizes.size(), laterCopy.resizes.size());
        for (std::size_t i = 0; i < split.resizes.size(); ++i) {
            QCOMPARE(split.resizes[i].beforeLine, laterCopy.resizes[i].beforeLine);
            QCOMPARE(split.resizes[i].size, laterCopy.resizes[i].size);
        }
        // Comparing the replayed pictures also covers what the field checks above leave out.
        QVERIFY(replayRecord(split) == replayRecord(laterCopy));
    }
};

QTEST_GUILESS_MAIN(TestPictureRecord)
#include "test_picturerecord.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The map's drawing surface without a window: persistent and screen-only
// lines, clears, colours, sizes, and the held-back clear.

#include "imagecanvas.h"
#include "sessionfixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace SessionFixture;

namespace {

// Exercises an ImageCanvas by drawing lines on it and comparing pixels, recorded lines and repaint
// regions with expected ones. The tests share no canvas; each makes its own. The helpers turn one
// list of QLineF into both the draw calls and the records expected from them, so the two sides
// cannot drift apart. Order matters throughout: pen width, line colour and persistence apply to
// lines drawn after they are set, and setting an underlay changes the canvas size, so a test that
// wants another size resizes afterwards.
RecordedLine lineOf(QLineF l, int width, QRgb colour = Black)
{
    return {l.x1(), l.y1(), l.x2(), l.y2(), colour, std::uint8_t(width)};
}

// Draws with whatever pen width, colour and persistence the canvas has at that moment, so callers
// set those first.
void draw(ImageCanvas &c, const QList<QLineF> &lines)
{
    for (const QLineF &l : lines)
        c.drawLine(l.x1(), l.y1(), l.x2(), l.y2());
}

// Expected records in drawing order. The colour is left at lineOf's default, so this fits only
// lines drawn while the canvas's line colour is Black.
std::vector<RecordedLine> recorded(const QList<QLineF> &lines, int width)
{
    std::vector<RecordedLine> out;
    for (const QLineF &l : lines)
        out.push_back(lineOf(l, width));
    return out;
}

// An outline of crossing segments, so that taking one line out must give
// back the lines under it.
const QList<QLineF> Outline5 = {
    {20, 20, 180, 30}, {180, 30, 60, 140}, {60, 140, 190, 150}, {190, 150, 30, 60}, {30, 60, 100, 10}};

} // namespace

class TestImageCanvas : public QObject
{
    Q_OBJECT

private slots:
    void startsWhiteWithBlackOnePixelLines()
    {
        ImageCanvas c;
        c.resize({60, 40});
        QCOMPARE(c.persistentImage().size(), QSize(60, 40));
        QCOMPARE(countPixels(c.persistentImage(), White), 60 * 40);
        QVERIFY(c.persistentDrawing());
        QCOMPARE(c.penWidth(), 1);
        QCOMPARE(c.lineColour(), Black);
        c.drawLine(5, 10, 50, 10);
        const QImage img = c.persistentImage();
        // A one-pixel line at y = 10 must fill that row alone; rows 9 and 11 show that nothing
        // spills over.
        QCOMPARE(img.pixel(20, 10), Black);
        QCOMPARE(img.pixel(20, 9), White);
        QCOMPARE(img.pixel(20, 11), White);
    }

    void linesDrawnWithPersistenceOffVanishAtClear()
    {
        ImageCanvas c;
        c.resize({60, 40});
        c.setPersistentDrawing(false);
        c.drawLine(0, 20, 59, 20);
        // shown() includes the screen-only lines and persistentImage() does not, so the same pixel
        // is read through both.
        QCOMPARE(shown(c).pixel(30, 20), Black);
        QCOMPARE(c.persistentImage().pixel(30, 20), White); // never in the kept image
        QCOMPARE(c.screenLines().size(), std::size_t(1));
        c.clear();
        QVERIFY(c.screenLines().empty());
        QCOMPARE(shown(c).pixel(30, 20), White);
    }

    void persistentLinesSurviveAClearWithPersistenceOff()
    {
        ImageCanvas c;
        c.resize({60, 40});
        c.drawLine(10, 0, 10, 39);
        c.setPersistentDrawing(false);
        c.drawLine(0, 20, 59, 20);
        // Persistence is off here, so this clear may remove only the horizontal line. The vertical
        // one was drawn while persistence was on and has to show through again.
        c.clear();
        QCOMPARE(shown(c).pixel(10, 5), Black);
        QCOMPARE(shown(c).pixel(30, 20), White);
        QCOMPARE(c.persistentImage().pixel(10, 5), Black);

        c.setPersistentDrawing(true);
        c.clear(); // now the kept image is reset too
        QCOMPARE(countPixels(c.persistentImage(), White), 60 * 40);
        QVERIFY(c.record().lines.empty());
    }

    void seaColourErasesEveryLineButKeepsTheUnderlay()
    {
        ImageCanvas c;
        const QImage under = checkerboard({30, 20});
        c.setUnderlay(under);
        QCOMPARE(c.size(), QSize(30, 20)); // auto-size
        // Growing past the 30x20 underlay leaves plain sea to the right of it and below, so both
        // kinds of background are tested.
        c.resize({60, 40});
        // This line crosses the underlay at y = 5, so the later comparison of that corner fails
        // unless the underlay's pixels come back under it. The line at y = 30 lies on sea alone.
        c.drawLine(0, 5, 59, 5);
        c.drawLine(0, 30, 59, 30);
        c.setPersistentDrawing(false);
        c.drawLine(0, 35, 59, 35);

        c.setSeaColour(Red);
        const QImage img = c.persistentImage();
        QCOMPARE(img.copy(0, 0, 30, 20), under);
        QCOMPARE(img.pixel(45, 30), Red);
        // Everything outside the underlay has to be Red: 2400 - 600 = 1800 pixels. The count also
        // relies on the checkerboard having no Red pixel of its own.
        QCOMPARE(countPixels(img, Red), 60 * 40 - 30 * 20);
        QVERIFY(c.screenLines().empty());
        QCOMPARE(c.seaColour(), Red);
    }

    void lineColourAndPenWidthLeaveEarlierLines()
    {
        ImageCanvas c;
        c.resize({60, 40});
        c.drawLine(0, 5, 59, 5);
        c.setLineColour(Red);
        c.setPenWidth(5);
        c.drawLine(0, 30, 59, 30);
        const QImage img = c.persistentImage();
        QCOMPARE(img.pixel(30, 5), Black);
        QCOMPARE(img.pixel(30, 4), White);
        QCOMPARE(img.pixel(30, 6), White);
        // A width of 5 centred on y = 30 covers rows 28 to 32, so both outermost rows are probed.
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
    // Erasing works by drawing the same line again in the sea colour, which is White here. Each
    // pixel the first pass touched must be covered by the second, and the fractional end points
    // make any difference in rounding between the passes show up.
    void redrawingInSeaColourRemovesALineCompletely()
    {
        QFETCH(int, width);
        ImageCanvas c;
        c.resize({120, 90});
        c.setPenWidth(width);
        c.drawLine(10.3, 12.7, 97.1, 71.4);
        // Guards against an empty success: had the first line drawn nothing, the final count would
        // pass anyway.
        QVERIFY(countPixels(c.persistentImage(), White) < 120 * 90);
        c.drawLineInColour(10.3, 12.7, 97.1, 71.4, White);
        QCOMPARE(countPixels(c.persistentImage(), White), 120 * 90);
    }

    void wideLinesHaveRoundCaps()
    {
        ImageCanvas c;
        c.resize({60, 40});
        c.setPenWidth(10);
        c.drawLine(20, 20, 40, 20);
        const QImage img = c.persistentImage();
        // With width 10 the cap has a radius of 5 around (20, 20). This pixel is 4 away and so
        // inside; (15, 15) is about 7.1 away and so outside, though a square cap would reach its
        // corner.
        QCOMPARE(img.pixel(16, 20), Black); // the cap reaches past the end point
        QCOMPARE(img.pixel(15, 15), White); // but is round, not square
    }

    // --- Sizes -------------------------------------------------------------

    void growingKeepsDrawingAndFillsSeaAndUnderlay()
    {
        ImageCanvas c;
        const QImage under = checkerboard({50, 50});
        c.setUnderlay(under);
        // Attached after setUnderlay, which itself resizes the canvas to 50x50, so that the spy
        // counts just the two resize calls below.
        QSignalSpy sizes(&c, &ImageCanvas::sizeChanged);
        c.resize({30, 30});
        c.drawLine(0, 10, 29, 10);
        c.resize({80, 60});
        const QImage img = c.persistentImage();
        QCOMPARE(img.size(), QSize(80, 60));
        QCOMPARE(img.pixel(15, 10), Black);
        // The line was drawn while the canvas was 30 wide and so stops at x = 29. At x = 40 the
        // same row must show bare underlay.
        QCOMPARE(img.pixel(40, 10), under.pixel(40, 10)); // underlay where it reaches
        QCOMPARE(img.pixel(40, 45), under.pixel(40, 45));
        QCOMPARE(img.pixel(70, 55), White);
        QCOMPARE(sizes.size(), 2);
        QCOMPARE(sizes.last().first().toSize(), QSize(80, 60));
    }

    void shrinkingCrops()
    {
        ImageCanvas c;
        c.resize({80, 60});
        c.drawLine(0, 10, 79, 10);
        c.drawLine(0, 50, 79, 50);
        c.resize({40, 30});
        QImage img = c.persistentImage();
        QCOMPARE(img.size(), QSize(40, 30));
        QCOMPARE(img.pixel(20, 10), Black);
        // Growing back must not replay recorded lines into the regained area: (60, 10) lies on the
        // cropped part of the first line and (20, 50) on the second, which was lost whole.
        c.resize({80, 60}); // what was cropped away stays away
        img = c.persistentImage();
        QCOMPARE(img.pixel(20, 10), Black);
        QCOMPARE(img.pixel(60, 10), White);
        QCOMPARE(img.pixel(20, 50), White);
    }

    void underlaySetsTheSizeAndClearingItResetsToSea()
    {
        ImageCanvas c;
        c.resize({300, 200});
        c.drawLine(0, 5, 299, 5);
        // The line at y = 5 would still fall within 20x20, so equality with the bare checkerboard
        // shows that setting an underlay erases the drawing as well as resizing.
        c.setUnderlay(checkerboard({20, 20}));
        QCOMPARE(c.size(), QSize(20, 20));
        QCOMPARE(c.persistentImage(), checkerboard({20, 20}));
        // A null image removes the underlay but leaves the size alone, hence 20 * 20 = 400 white
        // pixels.
        c.setUnderlay(QImage());
        QCOMPARE(c.size(), QSize(20, 20));
        QVERIFY(c.underlay().isNull());
        QCOMPARE(countPixels(c.persistentImage(), White), 400);
    }

    // --- The held-back clear ------------------------------------------------

    // A clear, the same lines again and then other ones leave exactly what
    // drawing only the new lines afresh gives.
    void heldBackClearGivesAFreshDrawing_data()
    {
        QTest::addColumn<bool>("persistent");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QLineF>>("before");
        QTest::addColumn<QList<QLineF>>("after");
        // band1 and band2 share the five outline segments and differ only in the last line, as
        // when a rubber band is dragged from a fixed point.
        const QList<QLineF> band1 = Outline5 + QList<QLineF>{{100, 10, 150, 160}};
        const QList<QLineF> band2 = Outline5 + QList<QLineF>{{100, 10, 20, 150}};
        const QList<QLineF> shorter = Outline5.mid(0, 3);
        // Only the second segment is replaced, so the repeated lines stop matching at index 1 and
        // match again from index 2.
        const QList<QLineF> changedInside = QList<QLineF>{Outline5[0], {180, 30, 120, 100}} + Outline5.mid(2);
        for (bool persistent : {true, false}) {
            for (int width : {1, 4}) {
                const char *mode = persistent ? "persistent" : "screen only";
                QTest::addRow("%s, width %d, band moved", mode, width) << persistent << width << band1 << band2;
                QTest::addRow("%s, width %d, one line fewer", mode, width) << persistent << width << band1 << Outline5;
                QTest::addRow("%s, width %d, outline cut short", mode, width)
                    << persistent << width << band1 << shorter;
                QTest::addRow("%s, width %d, a middle line differs", mode, width)
                    << persistent << width << Outline5 << changedInside;
                QTest::addRow("%s, width %d, the same lines", mode, width) << persistent << width << band1 << band1;
            }
        }
    }
    void heldBackClearGivesAFreshDrawing()
    {
        QFETCH(bool, persistent);
        QFETCH(int, width);
        QFETCH(QList<QLineF>, before);
        QFETCH(QList<QLineF>, after);
        const QSize size(200, 170);
        const QImage under = checkerboard({90, 70});
        // Expected to survive only in the screen-only rows; in the persistent rows the clear below
        // removes it.
        const std::vector<RecordedLine> kept = {lineOf({0, 100, 199, 100}, 2, Red)}; // drawn before, persistent

        ImageCanvas c;
        c.setUnderlay(under);
        // Must follow setUnderlay, which would otherwise leave the canvas at 90x70.
        c.resize(size);
        c.setPenWidth(2);
        c.setLineColour(Red);
        c.drawLine(0, 100, 199, 100);
        c.setLineColour(Black);
        c.setPenWidth(width);
        c.setPersistentDrawing(persistent);
        if (persistent)
            c.clear(); // the red line goes, as any persistent line before a clear
        draw(c, before);
        // The first round goes from the old lines to the new ones; the second repeats the new
        // lines after a clear, and must change nothing.
        for (int round = 0; round < 2; ++round) {
            c.clear();
            draw(c, after);
        }
        QCoreApplication::processEvents();

        const std::vector<RecordedLine> now = recorded(after, width);
        if (persistent) {
            QCOMPARE(c.persistentImage(), referenceDrawing(size, White, under, now));
            QCOMPARE(c.record().lines, now);
            QVERIFY(c.screenLines().empty());
        } else {
            QCOMPARE(c.persistentImage(), referenceDrawing(size, White, under, kept));
            QCOMPARE(c.screenLines(), now);
            // The red line comes first in the list because it was drawn first, and the lines
            // cross.
            std::vector<RecordedLine> all = kept;
            all.insert(all.end(), now.begin(), now.end());
            QCOMPARE(shown(c), referenceDrawing(size, White, under, all));
        }
    }

    // A rubber-band move asks to repaint the old and the new band only.
    void rubberBandMoveRepaintsOnlyTheBands_data()
    {
        QTest::addColumn<bool>("persistent");
        QTest::newRow("persistent") << true;
        QTest::newRow("screen only") << false;
    }
    void rubberBandMoveRepaintsOnlyTheBands()
    {
        QFETCH(bool, persistent);
        ImageCanvas c;
        c.resize({400, 300});
        c.setPersistentDrawing(persistent);
        const QList<QLineF> outline = {{20, 20, 60, 20}, {60, 20, 60, 60}};
        const QLineF oldBand(60, 60, 100, 80), newBand(60, 60, 90, 110);
        draw(c, outline + QList<QLineF>{oldBand});
        // Lets the repaint request for the first drawing go out before the spy is attached, so
        // that it is not counted below.
        QCoreApplication::processEvents();
        QSignalSpy changes(&c, &ImageCanvas::changed);
        c.clear();
        draw(c, outline + QList<QLineF>{newBand});
        QVERIFY(changes.isEmpty()); // asked once the handler has returned
        QCoreApplication::processEvents();
        // The clear and the three lines after it must be gathered into a single request.
        QCOMPARE(changes.size(), 1);
        const QRegion area = changes.first().first().value<QRegion>();
        for (const QLineF &band : {oldBand, newBand})
            for (double t = 0; t <= 1; t += 0.05)
                QVERIFY(area.contains(band.pointAt(t).toPoint()));
        // The bands span (60, 60) to (100, 110) together; the margin of 3 pixels leaves room for
        // the line width and rounding.
        const QRect bothBands = QRectF(oldBand.p1(), oldBand.p2())
                                    .normalized()
                                    .united(QRectF(newBand.p1(), newBand.p2()).normalized())
                                    .toAlignedRect()
                                    .adjusted(-3, -3, 3, 3);
        QVERIFY2((area - QRegion(bothBands)).isEmpty(), "more than the bands is repainted");
        QVERIFY(!area.contains(QPoint(40, 20))); // the outline repeated, nothing to repaint
    }
};

// Creates a QCoreApplication rather than a GUI one, which is enough for processEvents() and for
// drawing into a QImage.
QTEST_GUILESS_MAIN(TestImageCanvas)
#include "test_imagecanvas.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "outline.h"
#include "recordingcanvas.h"

#include <QTest>

// Checks which line calls RedrawOutline makes on a canvas, with RecordingCanvas keeping the calls
// in a list for comparison. Points sit in slots 1 to PointCount, so n points give n - 1 segments
// and fewer than two give none. One test varies the count over a full outline, the other puts
// stray values just above the count.
class TestOutline : public QObject
{
    Q_OBJECT

private slots:
    void redrawDrawsEverySegmentInOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lines");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("one point") << 1 << 0;
        QTest::newRow("two points") << 2 << 1;
        QTest::newRow("full") << 200 << 199;
    }
    void redrawDrawsEverySegmentInOrder()
    {
        QFETCH(int, count);
        QFETCH(int, lines);
        Outline o;
        // All 200 slots are filled whatever the count, so a redraw that ran past PointCount would
        // record extra lines.
        for (int i = 1; i <= 200; ++i) {
            o.PointX[i] = std::int16_t(i * 3);
            o.PointY[i] = std::int16_t(-i);
        }
        o.PointCount = std::int16_t(count);
        RecordingCanvas c;
        RedrawOutline(o, c);
        QCOMPARE(c.lines.size(), lines);
        QCOMPARE(c.clears, 0);
        for (int k = 0; k < lines; ++k) {
            // Segment k ends at point k + 2: k = 0 runs from point 1 at (3, -1) to point 2 at (6,
            // -2).
            const int i = k + 2;
            QCOMPARE(c.lines[k],
                     (RecordingCanvas::Line{double((i - 1) * 3), double(-(i - 1)), double(i * 3), double(-i),
                                            qRgb(0, 0, 0), true}));
        }
    }

    void redrawIgnoresSlotsAboveCount()
    {
        Outline o;
        o.PointCount = 2;
        o.PointX = {0, -5, 10, 999};
        o.PointY = {0, -7, 20, 999};
        RecordingCanvas c;
        c.line = qRgb(1, 2, 3);
        RedrawOutline(o, c);
        QCOMPARE(c.lines.size(), 1);
        QCOMPARE(c.lines[0], (RecordingCanvas::Line{-5, -7, 10, 20, qRgb(1, 2, 3), true}));
    }
};

QTEST_APPLESS_MAIN(TestOutline)
#include "test_outline.moc"

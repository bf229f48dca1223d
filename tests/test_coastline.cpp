// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The coastline to the last bit: every line a subdivision call draws, for a
// table of segments, against data/coastline.txt, which make_coastline.py
// works out from the rule alone (regenerate it with that script, never from
// the program's output).

#include "maplimits.h"
#include "subdivide.h"
#include "recordingcanvas.h"

#include <QFile>
#include <QTest>

#include <bit>
#include <cstdint>

namespace {

const QRgb Ink = qRgb(200, 30, 10);
const QRgb Sea = qRgb(10, 40, 220);

struct ExpectedLine
{
    QRgb colour;
    std::uint32_t bits[4];
};

struct GoldenSegment
{
    QByteArray name;
    int x1, y1, x2, y2;
    QList<ExpectedLine> lines;
};

QList<GoldenSegment> readGolden()
{
    QFile file(QStringLiteral(ORVANE_TEST_DATA_DIR "/coastline.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<GoldenSegment> segments;
    QByteArray name;
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        if (words.first().startsWith('#')) {
            name = words.mid(1).join(' ');
        } else if (words.first() == "segment" && words.size() == 5) {
            segments.append({name, words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt(), {}});
        } else if (words.size() == 5 && !segments.isEmpty()) {
            ExpectedLine line{words[0] == "sea" ? Sea : Ink, {}};
            for (int i = 0; i < 4; ++i)
                line.bits[i] = words[i + 1].toUInt(nullptr, 16);
            segments.last().lines.append(line);
        }
    }
    return segments;
}

std::uint32_t bitsOf(double value)
{
    return std::bit_cast<std::uint32_t>(static_cast<float>(value));
}

} // namespace

class TestCoastline : public QObject
{
    Q_OBJECT

private slots:
    void everyLineToTheLastBit_data()
    {
        QTest::addColumn<int>("index");
        const QList<GoldenSegment> golden = readGolden();
        QVERIFY2(golden.size() >= 14, "data/coastline.txt is missing or short");
        for (int i = 0; i < golden.size(); ++i)
            QTest::newRow(golden[i].name.constData()) << i;
    }
    void everyLineToTheLastBit()
    {
        QFETCH(int, index);
        const GoldenSegment golden = readGolden().at(index);
        QCOMPARE(golden.lines.size(), MapLimits::LinesPerSegment);

        RecordingCanvas canvas;
        canvas.line = Ink;
        canvas.sea = Sea;
        canvas.persistent = false;
        SegmentValues seg{double(golden.x1), std::int16_t(golden.y1), double(golden.x2), std::int16_t(golden.y2)};
        SubdivideSegment(seg, canvas);

        QCOMPARE(canvas.lines.size(), golden.lines.size());
        for (int i = 0; i < canvas.lines.size(); ++i) {
            const RecordingCanvas::Line &drawn = canvas.lines[i];
            const ExpectedLine &expected = golden.lines[i];
            const double ends[4] = {drawn.x1, drawn.y1, drawn.x2, drawn.y2};
            for (int k = 0; k < 4; ++k) {
                // Handed over in single precision, and exactly the value worked out.
                QVERIFY2(double(float(ends[k])) == ends[k], qPrintable(QStringLiteral("line %1").arg(i)));
                if (bitsOf(ends[k]) != expected.bits[k])
                    QFAIL(qPrintable(QStringLiteral("line %1, coordinate %2: %3 drawn, %4 expected")
                                         .arg(i)
                                         .arg(k)
                                         .arg(bitsOf(ends[k]), 8, 16, QLatin1Char('0'))
                                         .arg(expected.bits[k], 8, 16, QLatin1Char('0'))));
            }
            QCOMPARE(drawn.colour, expected.colour);
            QVERIFY(drawn.persistent);
        }
        QCOMPARE(canvas.line, Ink); // the line colour is set back
        QVERIFY(!canvas.persistent);
    }
};

QTEST_GUILESS_MAIN(TestCoastline)
#include "test_coastline.moc"

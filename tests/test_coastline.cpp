// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The coastline to the last bit: every line a subdivision call draws, for a
// table of segments, against data/coastline.txt, which make_coastline.py
// works out from the rule alone (regenerate it with that script, never from
// the program's output).

#include "maplimits.h"
#include "recordingcanvas.h"
#include "subdivide.h"

#include <QFile>
#include <QTest>

#include <bit>
#include <cstdint>

namespace {

// Reads tables of segments with the lines expected of each, runs SubdivideSegment on every segment
// with a RecordingCanvas, and compares the recorded lines in order: coordinates by their bits,
// then colour and persistence. The canvas starts with persistent drawing off, so the tests can
// tell that the call switches it on for its lines and off again afterwards. One test uses the
// default parameters and a data row for each segment, another takes its parameters from the table.
// The last checks the random generator alone.
const QRgb Ink = qRgb(200, 30, 10);
const QRgb Sea = qRgb(10, 40, 220);

struct ExpectedLine
{
    QRgb colour;
    // x1, y1, x2 and y2 as single-precision bit patterns, so that a comparison allows no
    // tolerance.
    std::uint32_t bits[4];
};

struct GoldenSegment
{
    // Text of the nearest '#' line above the segment.
    QByteArray name;
    int x1, y1, x2, y2;
    QList<ExpectedLine> lines;
};

struct GoldenTable
{
    SubdivisionParameters parameters; // the defaults when the file names none
    QList<GoldenSegment> segments;
};

GoldenTable readGolden(const char *fileName = "coastline.txt")
{
    QFile file(QStringLiteral(ORVANE_TEST_DATA_DIR "/") + QLatin1String(fileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    GoldenTable table;
    QList<GoldenSegment> &segments = table.segments;
    QByteArray name;
    while (!file.atEnd()) {
        // A blank line gives one empty word, so first() is valid and no branch below takes the
        // line.
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        if (words.first().startsWith('#')) {
            name = words.mid(1).join(' ');
        } else if (words.first() == "parameters" && words.size() == 4) {
            // A "-" leaves the seed unset, which is different from a seed of 0.
            if (words[1] != "-")
                table.parameters.seed = words[1].toULongLong();
            table.parameters.bumpShare = words[2].toDouble();
            table.parameters.subdivisions = words[3].toInt();
        } else if (words.first() == "segment" && words.size() == 5) {
            // A segment line has five words, as a drawn line has, so this branch must come before
            // the next one.
            segments.append({name, words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt(), {}});
        } else if (words.size() == 5 && !segments.isEmpty()) {
            ExpectedLine line{words[0] == "sea" ? Sea : Ink, {}};
            // The words are hexadecimal: 42200000 stands for 40.0.
            for (int i = 0; i < 4; ++i)
                line.bits[i] = words[i + 1].toUInt(nullptr, 16);
            segments.last().lines.append(line);
        }
    }
    return table;
}

std::uint32_t bitsOf(double value)
{
    // Bits also tell -0.0 (80000000) from 0.0 (00000000), which == takes as equal.
    return std::bit_cast<std::uint32_t>(static_cast<float>(value));
}

// Empty when the lines drawn are the golden ones to the last bit; else what differs first.
QString firstDifference(const QList<RecordingCanvas::Line> &drawn, const QList<ExpectedLine> &golden)
{
    // With equal sizes, golden[i] below is in range for each i.
    if (drawn.size() != golden.size())
        return QStringLiteral("%1 lines drawn, %2 expected").arg(drawn.size()).arg(golden.size());
    for (int i = 0; i < drawn.size(); ++i) {
        const double ends[4] = {drawn[i].x1, drawn[i].y1, drawn[i].x2, drawn[i].y2};
        for (int k = 0; k < 4; ++k) {
            // Handed over in single precision, and exactly the value worked out.
            if (double(float(ends[k])) != ends[k])
                return QStringLiteral("line %1 is not in single precision").arg(i);
            // bitsOf() narrows to float; the check above has shown that this loses nothing.
            if (bitsOf(ends[k]) != golden[i].bits[k])
                return QStringLiteral("line %1, coordinate %2: %3 drawn, %4 expected")
                    .arg(i)
                    .arg(k)
                    .arg(bitsOf(ends[k]), 8, 16, QLatin1Char('0'))
                    .arg(golden[i].bits[k], 8, 16, QLatin1Char('0'));
        }
        if (drawn[i].colour != golden[i].colour)
            return QStringLiteral("line %1 has the wrong colour").arg(i);
        if (!drawn[i].persistent)
            return QStringLiteral("line %1 is not persistent").arg(i);
    }
    return {};
}

RecordingCanvas goldenCanvas()
{
    RecordingCanvas canvas;
    canvas.line = Ink;
    canvas.sea = Sea;
    canvas.persistent = false;
    return canvas;
}

SegmentValues segmentOf(const GoldenSegment &golden)
{
    // The y ends go in as 16-bit integers, so a table's y must lie within -32768 to 32767 to
    // arrive unchanged.
    return {double(golden.x1), std::int16_t(golden.y1), double(golden.x2), std::int16_t(golden.y2)};
}

} // namespace

class TestCoastline : public QObject
{
    Q_OBJECT

private slots:
    void everyLineToTheLastBit_data()
    {
        QTest::addColumn<int>("index");
        const QList<GoldenSegment> golden = readGolden().segments;
        // readGolden() gives an empty table when the file can't be opened; this turns that into a
        // clear message.
        QVERIFY2(golden.size() >= 14, "data/coastline.txt is missing or short");
        for (int i = 0; i < golden.size(); ++i)
            QTest::newRow(golden[i].name.constData()) << i;
    }
    void everyLineToTheLastBit()
    {
        QFETCH(int, index);
        // The index holds because both functions read the same file in the same order.
        const GoldenSegment golden = readGolden().segments.at(index);
        // Checks the table itself, so a truncated file isn't taken for a drawing error.
        QCOMPARE(golden.lines.size(), MapLimits::LinesPerSegment);

        RecordingCanvas canvas = goldenCanvas();
        SegmentValues seg = segmentOf(golden);
        SubdivideSegment(seg, canvas);

        const QString difference = firstDifference(canvas.lines, golden.lines);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(canvas.line, Ink); // the line colour is set back
        QVERIFY(!canvas.persistent);
    }

    // A seed, another bump share and another number of subdivisions: each
    // bump drawn from the seed and its piece's ends.
    void aSeededRunToTheLastBit()
    {
        const GoldenTable table = readGolden("coastline_seed2026.txt");
        QVERIFY2(table.segments.size() >= 14, "data/coastline_seed2026.txt is missing or short");
        const SubdivisionParameters &parameters = table.parameters;
        QCOMPARE(parameters.seed, std::optional<std::uint64_t>(2026));
        // With default values here, the run would not show that the parameters reach the
        // subdivision.
        QVERIFY(parameters.subdivisions != MapLimits::DefaultSubdivisions);
        QVERIFY(parameters.bumpShare != MapLimits::DefaultBumpShare);

        for (const GoldenSegment &golden : table.segments) {
            QCOMPARE(golden.lines.size(), MapLimits::linesPerSegment(parameters.subdivisions));
            RecordingCanvas canvas = goldenCanvas();
            SegmentValues seg = segmentOf(golden);
            SubdivideSegment(seg, canvas, parameters);
            const QString difference = firstDifference(canvas.lines, golden.lines);
            // All segments share one test row, so the message has to name the segment.
            QVERIFY2(difference.isEmpty(), qPrintable(golden.name + ": " + difference));
            QVERIFY(!canvas.persistent);
        }
    }

    // The generator's first draws, as its authors publish them for seed 1234567.
    void splitMix64KnownDraws()
    {
        SplitMix64 generator(1234567);
        QCOMPARE(generator.next(), std::uint64_t(6457827717110365317u));
        QCOMPARE(generator.next(), std::uint64_t(3203168211198807973u));
        QCOMPARE(generator.next(), std::uint64_t(9817491932198370423u));
        // The largest draw stays below 1: its upper 53 bits give (2^53 - 1) / 2^53.
        QCOMPARE(SplitMix64::fraction(~std::uint64_t(0)), 1.0 - 0x1.0p-53);
        // 0x7ff sets just the 11 low bits, which the fraction drops.
        QCOMPARE(SplitMix64::fraction(0x7ff), 0.0);
    }
};

// Needs no window system: the drawing goes to a recorder, not to a widget.
QTEST_GUILESS_MAIN(TestCoastline)
#include "test_coastline.moc"

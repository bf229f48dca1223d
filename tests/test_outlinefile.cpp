// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "outlinefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fills the slots from 1 up, because the count is raised before each store: the first point goes
// to PointX[1] and PointY[1], and slot 0 keeps its default. The list must fit the arrays and each
// coordinate must fit 16 bits; neither is checked here.
Outline outlineOf(const QList<QPoint> &points)
{
    Outline o;
    for (const QPoint &p : points) {
        ++o.PointCount;
        o.PointX[o.PointCount] = std::int16_t(p.x());
        o.PointY[o.PointCount] = std::int16_t(p.y());
    }
    return o;
}

QByteArray fileBytes(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The file is closed when f goes out of scope, so a caller finds all the bytes there once this
// returns. A failed QVERIFY or QCOMPARE leaves only this function: the test is marked as failed,
// but its caller runs on.
void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs the private slots as tests; one with a partner ending in _data runs once for each
// row that partner adds. The folder lasts as long as the test object and is shared, so the tests
// that write into it use file names of their own.
class TestOutlineFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void numberRule_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("7") << QByteArray("7") << true << 7;
        QTest::newRow("-5") << QByteArray("-5") << true << -5;
        QTest::newRow("' 7 '") << QByteArray(" 7 ") << true << 7;
        QTest::newRow("tab 7 tab") << QByteArray("\t7\t") << true << 7;
        // Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14, -2.5 gives -2 and .5
        // gives 0. Anything past the half goes to the nearer number, so 2.51 gives 3.
        QTest::newRow("12.5") << QByteArray("12.5") << true << 12;
        QTest::newRow("13.5") << QByteArray("13.5") << true << 14;
        QTest::newRow("-2.5") << QByteArray("-2.5") << true << -2;
        QTest::newRow("2.51") << QByteArray("2.51") << true << 3;
        QTest::newRow("+8") << QByteArray("+8") << true << 8;
        QTest::newRow("007") << QByteArray("007") << true << 7;
        QTest::newRow(".5") << QByteArray(".5") << true << 0;
        QTest::newRow("32767") << QByteArray("32767") << true << 32767;
        QTest::newRow("-32768") << QByteArray("-32768") << true << -32768;
        // The range applies to the rounded value: 32767.4 rounds to 32767 and fits, while 32767.5
        // rounds to 32768, one above the largest 16-bit number.
        QTest::newRow("32767.4") << QByteArray("32767.4") << true << 32767;
        QTest::newRow("32767.5") << QByteArray("32767.5") << false << 0;
        QTest::newRow("40000") << QByteArray("40000") << false << 0;
        QTest::newRow("-40000") << QByteArray("-40000") << false << 0;
        QTest::newRow("400 digits") << QByteArray(400, '9') << false << 0;
        QTest::newRow("abc") << QByteArray("abc") << false << 0;
        QTest::newRow("empty") << QByteArray("") << false << 0;
        QTest::newRow("blanks") << QByteArray("   ") << false << 0;
        QTest::newRow("-") << QByteArray("-") << false << 0;
        QTest::newRow("- 5") << QByteArray("- 5") << false << 0;
        QTest::newRow("1 2") << QByteArray("1 2") << false << 0;
        // C's strtod accepts exponents, hexadecimal, inf and nan, so the rule is narrower than
        // that function: a sign, digits and a decimal point, with blanks around them.
        QTest::newRow("1e2") << QByteArray("1e2") << false << 0;
        QTest::newRow("0x10") << QByteArray("0x10") << false << 0;
        QTest::newRow("1,000") << QByteArray("1,000") << false << 0;
        QTest::newRow("1.2.3") << QByteArray("1.2.3") << false << 0;
        QTest::newRow("inf") << QByteArray("inf") << false << 0;
        QTest::newRow("nan") << QByteArray("nan") << false << 0;
        // The length is given because the constructor would otherwise stop at the NUL and pass a
        // valid 1. The escape takes three octal digits, so the bytes are 1, NUL and 2.
        QTest::newRow("NUL inside") << QByteArray("1\0002", 3) << false << 0;
    }
    void numberRule()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, ok);
        QFETCH(int, value);
        const std::optional<std::int16_t> n = numberFromLine(line);
        QCOMPARE(n.has_value(), ok);
        if (ok)
            QCOMPARE(int(*n), value);
    }

    // The format is the count, then all x values, then all y values, one number a line with CR LF
    // after each, the last included. For the three points that means 10, 30, -5 and only then 20,
    // 40, 60.
    void writesTheExactFormat_data()
    {
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QList<QPoint>{} << QByteArray("0\r\n");
        QTest::newRow("one point") << QList<QPoint>{{5, -6}} << QByteArray("1\r\n5\r\n-6\r\n");
        QTest::newRow("three points") << QList<QPoint>{{10, 20}, {30, 40}, {-5, 60}}
                                      << QByteArray("3\r\n10\r\n30\r\n-5\r\n20\r\n40\r\n60\r\n");
    }
    void writesTheExactFormat()
    {
        QFETCH(QList<QPoint>, points);
        QFETCH(QByteArray, bytes);
        Outline o = outlineOf(points);
        o.PointX[o.PointCount + 1] = 999; // slots above the count are not written
        const QString name = dir.filePath(QStringLiteral("format.map"));
        QVERIFY(writeOutlineFile(name, o));
        QCOMPARE(fileBytes(name), bytes);
    }

    void roundTripGivesTheOutlineWithEmptySlotsAbove()
    {
        Outline o;
        // All 200 slots get values although only 150 count, so slots 151 to 200 hold numbers (357
        // and 32616 at slot 151) that must not come back. The formulas stay within 16 bits: x runs
        // from -693 to 700, y from 32766 down to 32567.
        for (int i = 1; i <= 200; ++i) {
            o.PointX[i] = std::int16_t(i * 7 - 700);
            o.PointY[i] = std::int16_t(32767 - i);
        }
        o.PointCount = 150;
        const QString name = dir.filePath(QStringLiteral("round.map"));
        QVERIFY(writeOutlineFile(name, o));
        const std::optional<Outline> back = readOutlineFile(name);
        QVERIFY(back);
        QCOMPARE(back->PointCount, 150);
        for (int i = 1; i <= 200; ++i) {
            QCOMPARE(back->PointX[i], i <= 150 ? o.PointX[i] : 0);
            QCOMPARE(back->PointY[i], i <= 150 ? o.PointY[i] : 0);
        }
    }

    void readsGoodFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QPoint>>("points");
        QTest::newRow("0") << QByteArray("0\r\n") << QList<QPoint>{};
        QTest::newRow("200 points") << QByteArray("200\r\n") + QByteArray("1\r\n").repeated(400)
                                    << QList<QPoint>(200, QPoint(1, 1));
        QTest::newRow("trailing lines ignored")
            << QByteArray("1\r\n4\r\n5\r\nabc\r\n\r\n99999\r\n") << QList<QPoint>{{4, 5}};
        QTest::newRow("LF alone") << QByteArray("2\n1\n2\n3\n4\n") << QList<QPoint>{{1, 3}, {2, 4}};
        QTest::newRow("last line without ending") << QByteArray("1\r\n4\r\n5") << QList<QPoint>{{4, 5}};
        QTest::newRow("fractions and blanks")
            << QByteArray(" 2 \r\n12.5\r\n-2.5\r\n13.5\r\n 7 \r\n") << QList<QPoint>{{12, 14}, {-2, 7}};
    }
    void readsGoodFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QPoint>, points);
        const std::optional<Outline> o = readOutline(bytes);
        QVERIFY(o);
        // The whole arrays are compared, so every slot above the count must equal that of a fresh
        // Outline too.
        const Outline expected = outlineOf(points);
        QCOMPARE(o->PointCount, expected.PointCount);
        QCOMPARE(o->PointX, expected.PointX);
        QCOMPARE(o->PointY, expected.PointY);
    }

    // The texts are compared word for word, so a change of wording in the reader needs one here. A
    // file of n points needs 1 + 2n lines: the count, n x values and n y values.
    void refusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fault"); // what the refusal says
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("the file is empty");
        QTest::newRow("empty count line")
            << QByteArray("\r\n") << QStringLiteral("line 1, the count of points, is no whole number");
        QTest::newRow("count abc") << QByteArray("abc\r\n")
                                   << QStringLiteral("line 1, the count of points, is no whole number");
        QTest::newRow("count 201") << QByteArray("201\r\n") + QByteArray("1\r\n").repeated(402)
                                   << QStringLiteral("a count of 201 points is above the limit of 200");
        QTest::newRow("count -1") << QByteArray("-1\r\n1\r\n1\r\n")
                                  << QStringLiteral("a count of -1 points is below 0");
        QTest::newRow("count 3, five lines") << QByteArray("3\r\n1\r\n2\r\n3\r\n4\r\n5\r\n")
                                             << QStringLiteral("the file ends before line 7; 3 points need 7 lines");
        QTest::newRow("x 40000") << QByteArray("1\r\n40000\r\n1\r\n")
                                 << QStringLiteral("line 2 is no number from -32768 to 32767");
        QTest::newRow("y abc") << QByteArray("2\r\n1\r\n2\r\n3\r\nabc\r\n")
                               << QStringLiteral("line 5 is no number from -32768 to 32767");
        QTest::newRow("empty value line")
            << QByteArray("1\r\n\r\n1\r\n") << QStringLiteral("line 2 is no number from -32768 to 32767");
        QTest::newRow("CR alone") << QByteArray("1\r2\r3\r")
                                  << QStringLiteral("line 1, the count of points, is no whole number");
        // Blanks around a number are allowed, so only the length, 301 bytes before the line
        // ending, makes this line wrong.
        QTest::newRow("long line") << QByteArray("1\r\n") + QByteArray(300, ' ') + "4\r\n5\r\n"
                                   << QStringLiteral("line 2 is longer than 256 bytes");
        // The length of 16 keeps the NUL bytes in the array. The first line ends after PNG, so the
        // count line is refused before the long run behind it matters.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(100000, '\xff')
                                << QStringLiteral("line 1, the count of points, is no whole number");
    }
    void refusesDamagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fault);
        QString said;
        QVERIFY(!readOutline(bytes, &said));
        QCOMPARE(said, fault);
    }

    void refusesNamesThatNameNoFile()
    {
        QVERIFY(!readOutlineFile(dir.filePath(QStringLiteral("missing.map"))));
        QVERIFY(!readOutlineFile(dir.path()));
        QVERIFY(!readOutlineFile(dir.filePath(QStringLiteral("*.*"))));
        QVERIFY(!readOutlineFile(QString()));
    }

    void failedWriteLeavesFilesAsTheyWere()
    {
        // This folder hides the member of the same name, so files of other tests do not disturb
        // the count at the end.
        const QTemporaryDir dir;
        const Outline o = outlineOf({{1, 2}, {3, 4}});
        const QString readOnly = dir.filePath(QStringLiteral("readonly.map"));
        writeBytes(readOnly, "old\r\n");
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        QVERIFY(!writeOutlineFile(readOnly, o));
        QCOMPARE(fileBytes(readOnly), QByteArray("old\r\n"));
        QVERIFY(!writeOutlineFile(dir.path(), o));
        QVERIFY(!writeOutlineFile(dir.filePath(QStringLiteral("*.*")), o));
        QVERIFY(!writeOutlineFile(dir.filePath(QStringLiteral("no/such/folder.map")), o));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("*.*"))));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left
    }

    void writeReplacesAnExistingFile()
    {
        const QString name = dir.filePath(QStringLiteral("picture.bmp"));
        // The old content is far longer than the 9 bytes that replace it, so leftovers would show
        // if the file were not cut.
        writeBytes(name, QByteArray(5000, 'x'));
        QVERIFY(writeOutlineFile(name, outlineOf({{1, 2}})));
        QCOMPARE(fileBytes(name), QByteArray("1\r\n1\r\n2\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestOutlineFile)
#include "test_outlinefile.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rounding.h"

#include <QTest>

#include <cmath>
#include <limits>

// Checks the rounding of doubles to whole numbers, where ties go to the even neighbour, and the
// conversion to 16-bit integers, which follows the same rule. Each test function takes its rows
// from the function of the same name ending in _data, so a new case is one more row there.
class TestRounding : public QObject
{
    Q_OBJECT

private slots:
    void halfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("10.5") << 10.5 << 10.0;
        QTest::newRow("11.5") << 11.5 << 12.0;
        QTest::newRow("-0.5") << -0.5 << 0.0;
        QTest::newRow("-1.5") << -1.5 << -2.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("2.4999") << 2.4999 << 2.0;
        QTest::newRow("2.5001") << 2.5001 << 3.0;
        QTest::newRow("-7.6") << -7.6 << -8.0;
        QTest::newRow("12.5") << 12.5 << 12.0;
        QTest::newRow("13.5") << 13.5 << 14.0;
    }
    void halfEven()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(Rounding::halfEven(value), expected);
    }

    void toInt16_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("clamped");
        QTest::newRow("32767") << 32767.0 << true << 32767 << 32767;
        // The range limit applies to the rounded value: 32767.5 ties to the even 32768, one too
        // many, while 32766.5 ties to 32766 and fits.
        QTest::newRow("32767.5") << 32767.5 << false << 0 << 32767;
        QTest::newRow("32766.5") << 32766.5 << true << 32766 << 32766;
        QTest::newRow("-32768") << -32768.0 << true << -32768 << -32768;
        // Below the smallest 16-bit value, yet the tie goes to the even -32768, so it fits.
        QTest::newRow("-32768.5") << -32768.5 << true << -32768 << -32768;
        QTest::newRow("-32769.5") << -32769.5 << false << 0 << -32768;
        QTest::newRow("40000") << 40000.0 << false << 0 << 32767;
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << false << 0 << 32767;
        // NaN is nearer to neither end of the range; the clamped result is 0, not a limit.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false << 0 << 0;
    }
    void toInt16()
    {
        QFETCH(double, value);
        QFETCH(bool, fits);
        QFETCH(int, expected);
        QFETCH(int, clamped);
        const auto r = Rounding::toInt16(value);
        QCOMPARE(r.has_value(), fits);
        // An empty optional must not be dereferenced, so the 0 in the expected column of rows that
        // do not fit is never compared.
        if (fits)
            QCOMPARE(int(*r), expected);
        QCOMPARE(int(Rounding::toInt16Clamped(value)), clamped);
    }
};

QTEST_APPLESS_MAIN(TestRounding)
#include "test_rounding.moc"

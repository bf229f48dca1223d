// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "filefilter.h"

#include <QTest>

// The file-name window's filters, from the text a command hands it.
class TestFileFilter : public QObject
{
    Q_OBJECT

private slots:
    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The text alternates a description and its pattern list, parted by "|". Each pattern
        // comes back in lower and upper case, as *.map and *.MAP, while *.* becomes a plain *.
        QTest::newRow("map files") << QStringLiteral("MAPファイル(*.map)|*.map|すべてのファイル(*.*)|*.*")
                                   << QStringList{QStringLiteral("MAPファイル(*.map) (*.map *.MAP)"),
                                                  QStringLiteral("すべてのファイル(*.*) (*)")};
        // One entry holds both patterns: the semicolons turn into spaces, and each pattern is
        // followed by its upper-case twin.
        QTest::newRow("semicolon list") << QStringLiteral("ピクチャ (*.bmp;*.jpg)|*.bmp;*.jpg")
                                        << QStringList{
                                               QStringLiteral("ピクチャ (*.bmp;*.jpg) (*.bmp *.BMP *.jpg *.JPG)")};
        // B has no pattern list after it, so it yields no entry, and the pair before it still
        // counts.
        QTest::newRow("description without patterns")
            << QStringLiteral("A|*.a|B") << QStringList{QStringLiteral("A (*.a *.A)")};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(nameFiltersFrom(filter), expected);
    }
};

QTEST_GUILESS_MAIN(TestFileFilter)
#include "test_filefilter.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The program's command line belongs to the program: run as
// `test_commandline -reverse` or `test_commandline -style`, the one argument
// is a file name that Qt must not take as its own option.

#include "form1.h"
#include "mapsession.h"
#include "orvaneapplication.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

public:
    explicit TestCommandLine(QString argument)
        : m_argument(std::move(argument))
    {
    }

private slots:
    void theOnlyArgumentIsOpenedAsAFile()
    {
        const OrvaneApplication *app = qobject_cast<OrvaneApplication *>(QCoreApplication::instance());
        QVERIFY(app);
        QCOMPARE(app->outlineFileName(), m_argument);
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        QFile file(m_argument);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("3\r\n20\r\n200\r\n200\r\n50\r\n50\r\n150\r\n");
        file.close();
        {
            Form1 w(app->outlineFileName());
            QCOMPARE(w.mapSession().outline().PointCount, 3);
            QCOMPARE(w.mapSession().outline().PointX[2], 200);
            QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
            QCOMPARE(w.layoutDirection(), Qt::LeftToRight);
        }
        QDir::setCurrent(previous);
    }

private:
    QString m_argument;
};

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    OrvaneApplication app(argc, argv);
    TestCommandLine test(app.outlineFileName());
    char *testArgs[] = {argv[0], nullptr};
    return QTest::qExec(&test, 1, testArgs);
}

#include "test_commandline.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The same outline grown in the program (opened, made into a map and saved
// through "現在の状態をBmpで保存") and by orvane-render gives the same file,
// byte for byte.

#include "filenaming.h"
#include "mainwindowfixture.h"
#include "mapsession.h"
#include "outlinefile.h"

#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

using MainWindowFixture::control;

namespace {

// Points are counted from index 1, so slot 0 is left alone. Dividing by PointCount - 1 puts point
// 40 at a full turn, which closes the outline to within a pixel. The radius stays between 0.65 and
// 0.95 and is divided by 2.5, so a point lies at most 0.38 of the canvas from its middle and none
// falls outside. On 401 by 310 the first point has x = 200 + 0.8 * 160.4 = 328.32, cut to 328, and
// y = 155.
Outline island(QSize canvas)
{
    Outline o;
    o.PointCount = 40;
    for (int i = 1; i <= o.PointCount; ++i) {
        const double angle = 2 * M_PI * (i - 1) / (o.PointCount - 1);
        const double r = 0.8 + 0.15 * std::sin(5 * angle);
        o.PointX[i] = std::int16_t(canvas.width() / 2 + r * canvas.width() / 2.5 * std::cos(angle));
        o.PointY[i] = std::int16_t(canvas.height() / 2 + r * canvas.height() / 2.5 * std::sin(angle));
    }
    return o;
}

} // namespace

class TestRenderVsGui : public QObject
{
    Q_OBJECT

private slots:
    void sameFileBothWays_data()
    {
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QRgb>("sea");
        QTest::addColumn<QRgb>("line");
        QTest::addColumn<int>("width");
        QTest::newRow("start size, defaults") << QSize(401, 310) << qRgb(255, 255, 255) << qRgb(0, 0, 0) << 1;
        QTest::newRow("640x480, colours, width 4")
            << QSize(640, 480) << qRgb(0x30, 0x60, 0xa0) << qRgb(0xf0, 0xe0, 0x90) << 4;
    }
    void sameFileBothWays()
    {
        QFETCH(QSize, canvas);
        QFETCH(QRgb, sea);
        QFETCH(QRgb, line);
        QFETCH(int, width);
        QTemporaryDir dir;
        const QString outline = dir.filePath(QStringLiteral("island.map"));
        QVERIFY(writeOutlineFile(outline, island(canvas)));

        Form1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The menu bar takes its height out of the window, so it is added to leave the canvas at
        // the size asked for. The new size arrives through the event loop, hence the retrying
        // compare before anything is set or loaded.
        window.resize(canvas.width(), canvas.height() + window.menuBar()->height());
        QTRY_COMPARE(window.mapSession().canvas().size(), canvas);
        window.mapSession().setSeaColour(sea);
        window.mapSession().setLineColour(line);
        window.mapSession().setPenWidth(width);
        QVERIFY(!FileNaming::nameFile([&] { window.PicLoad_Click(); }, outline).message);
        window.run_Click();
        // The coast grows on timer ticks after run_Click returns, so saving before Timer1 stops
        // would catch it half grown.
        QTRY_VERIFY_WITH_TIMEOUT(!control<QTimer>(window, "Timer1")->isActive(), 20000);
        const QString fromProgram = dir.filePath(QStringLiteral("program.bmp"));
        QVERIFY(!FileNaming::nameFile([&] { window.mmbmp_Click(); }, fromProgram).message);

        const QString fromRenderer = dir.filePath(QStringLiteral("renderer.bmp"));
        // The mask drops the alpha that qRgb sets, so 0xff3060a0 becomes 3060a0, and the padding
        // keeps black at six digits, 000000.
        const auto hex = [](QRgb c) { return QStringLiteral("%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0')); };
        const int status = QProcess::execute(
            QStringLiteral(ORVANE_RENDER_PATH),
            {QStringLiteral("--size"), QStringLiteral("%1x%2").arg(canvas.width()).arg(canvas.height()),
             QStringLiteral("--sea-colour"), hex(sea), QStringLiteral("--line-colour"), hex(line),
             QStringLiteral("--line-width"), QString::number(width), outline, fromRenderer});
        QCOMPARE(status, 0);
        const QByteArray program = FileNaming::fileBytes(fromProgram);
        // The two BMP headers take 54 bytes, so a pair of empty files cannot pass as equal.
        QVERIFY(program.size() > 54);
        QVERIFY(program == FileNaming::fileBytes(fromRenderer));
    }
};

QTEST_MAIN(TestRenderVsGui)
#include "test_render_vs_gui.moc"

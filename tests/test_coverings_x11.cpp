// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// What covers the main window and goes, on a real X server (Xvfb, started
// for the test): the program's own menus, tooltips and message boxes leave
// the canvas an underlay grew as it is; another program's window, gone
// again, gives it the client area's size. Without Xvfb the tests skip.

#include "coveringwindows.h"
#include "mainwindowfixture.h"
#include "sessionfixture.h"

#include <QExposeEvent>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace MainWindowFixture;
using namespace SessionFixture;

namespace {

// An X server of the test's own, on a display number it picks itself, so
// other sessions on the machine are not disturbed.
class Xvfb
{
public:
    Xvfb()
    {
        const std::string program = QStandardPaths::findExecutable(QStringLiteral("Xvfb")).toStdString();
        if (program.empty()) {
            m_missing = "no Xvfb (package xvfb) to show real windows on";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            m_missing = "no pipe for Xvfb's display number";
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                  static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display number once it accepts clients, or dies.
        std::string number;
        char c;
        while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            m_missing = "Xvfb did not start";
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    ~Xvfb()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const char *missing() const { return m_missing; }

private:
    pid_t m_pid = -1;
    const char *m_missing = nullptr;
};

// Another program's window over `area` of the screen: this test program
// run again with --cover, until its input closes.
int coverWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList place = QString::fromLatin1(argv[2]).split(QLatin1Char(','));
    QWidget cover(nullptr, Qt::FramelessWindowHint);
    cover.setGeometry(place.value(0).toInt(), place.value(1).toInt(), place.value(2).toInt(), place.value(3).toInt());
    cover.show();
    if (!QTest::qWaitForWindowExposed(&cover))
        return 1;
    std::printf("shown\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char c;
        if (read(STDIN_FILENO, &c, 1) <= 0)
            app.quit();
    });
    return app.exec();
}

// Collects what the window system asks a window to draw again.
class ExposeLog : public QObject
{
public:
    QRegion exposed;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        if (event->type() == QEvent::Expose)
            exposed += static_cast<QExposeEvent *>(event)->region();
        QT_WARNING_POP
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestCoveringsX11 : public QObject
{
    Q_OBJECT

public:
    explicit TestCoveringsX11(const char *missing)
        : m_missing(missing)
    {
    }

private slots:
    void init()
    {
        if (m_missing)
            QSKIP(m_missing);
    }

    void underlaySizeAfterTheProgramsOwnWindows_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : CoveringWindows::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void underlaySizeAfterTheProgramsOwnWindows()
    {
        QFETCH(QString, kind);
        auto w = shownMainWindow();
        QVERIFY(w);
        QVERIFY(w->mapSession().setUnderlay(checkerboard({500, 380})));
        ExposeLog log;
        w->windowHandle()->installEventFilter(&log);
        const QRect covered = CoveringWindows::openAndClose(*w, kind);
        QVERIFY(!covered.isEmpty());
        // The X server asks for what the window left uncovered; the canvas keeps its size.
        QTRY_VERIFY(log.exposed.intersects(buttonRow(*w) & covered));
        QCOMPARE(canvasOf(*w).size(), QSize(500, 380));
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), QSize(500, 380));
    }

    void underlaySizeEndsWhenAnotherWindowGoes()
    {
        auto w = shownMainWindow();
        QVERIFY(w);
        QVERIFY(w->mapSession().setUnderlay(checkerboard({500, 380})));
        const QRect row = buttonRow(*w);
        const QPoint at = w->mapToGlobal(row.topLeft());
        QProcess cover;
        cover.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--cover"),
                     QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(row.width()).arg(row.height())});
        QVERIFY(cover.waitForStarted());
        while (!cover.canReadLine())
            QVERIFY2(cover.waitForReadyRead(), "the covering window did not show");
        QCOMPARE(cover.readLine(), QByteArray("shown\n"));
        QCOMPARE(canvasOf(*w).size(), QSize(500, 380));
        cover.closeWriteChannel();
        QVERIFY(cover.waitForFinished());
        QTRY_COMPARE(canvasOf(*w).size(), control<QWidget>(*w, "clientArea")->size());
    }

private:
    static QRect buttonRow(const QWidget &w)
    {
        const auto *area = control<QWidget>(w, "clientArea");
        return QRect(area->mapTo(&w, QPoint(0, 0)), QSize(area->width(), 32));
    }

    const char *m_missing;
};

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--cover")
        return coverWindow(argc, argv);
    const Xvfb xvfb;
    QApplication app(argc, argv);
    TestCoveringsX11 test(xvfb.missing());
    return QTest::qExec(&test, argc, argv);
}

#include "test_coverings_x11.moc"

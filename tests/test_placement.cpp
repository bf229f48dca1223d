// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The windows with a fixed place on the screen stay wholly on it. CTest
// runs this program on a 1280 x 1024 screen at scale 2 (640 x 512 for the
// windows), where the fixed places run off the screen, and on a
// 1920 x 1080 one, where they fit and nothing moves; ORVANE_SCREEN_FITS
// says which.

#include "form4.h"
#include "frmsplash.h"
#include "mainwindowfixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

using MainWindowFixture::control;

namespace {

bool fits()
{
    return qEnvironmentVariable("ORVANE_SCREEN_FITS") == QLatin1String("yes");
}

QRect area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Wholly on the screen; where it had to move, it moved no further than to
// the edges it ran over.
void checkOnScreen(const QWidget &window, bool ranOffRight, bool ranOffBottom)
{
    const QRect frame = window.frameGeometry();
    QVERIFY2(area().contains(frame), qPrintable(describe(frame) + QStringLiteral(" outside ") + describe(area())));
    if (ranOffRight)
        QCOMPARE(frame.right(), area().right());
    if (ranOffBottom)
        QCOMPARE(frame.bottom(), area().bottom());
}

} // namespace

class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(area().size(), fits() ? QSize(1920, 1080) : QSize(640, 512)); }

    void mainWindow()
    {
        Form1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (fits()) {
            QCOMPARE(control<QWidget>(w, "clientArea")->mapToGlobal(QPoint(0, 0)), QPoint(320, 256));
            return;
        }
        checkOnScreen(w, true, true);
        QCOMPARE(control<QWidget>(w, "clientArea")->size(), QSize(401, 310)); // moved, not shrunk
    }

    void fileNameWindow()
    {
        Form4 form;
        QPoint place;
        QRect frame;
        QTimer::singleShot(0, &form, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            place = form.frameGeometry().topLeft();
            frame = form.frameGeometry();
            if (!fits())
                checkOnScreen(form, true, true);
            form.Command2_Click();
        });
        form.showModal();
        QVERIFY(!frame.isEmpty());
        if (fits())
            QCOMPARE(place, QPoint(333, 539));
    }

    void splash()
    {
        auto *splash = new frmSplash;
        control<QTimer>(*splash, "Timer1")->stop();
        const QPoint centred = splash->pos();
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QCOMPARE(splash->frameGeometry().size(), splash->size()); // no frame but its own
        QVERIFY(area().contains(splash->frameGeometry()));
        if (fits())
            QCOMPARE(splash->pos(), centred);
        delete splash;
    }
};

QTEST_MAIN(TestPlacement)
#include "test_placement.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "guidriver.h"
#include "mainwindowfixture.h"
#include "sessionfixture.h"
#include "subdivide.h"

#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using GuiDriver::chooseMenuEntry;
using GuiDriver::clickAt;

namespace {

// The two captions Command8 switches between. The tests compare its text with them exactly, so a
// caption changed in the program has to be changed here too.
const QString Abort = QStringLiteral("中止");
const QString Resume = QStringLiteral("再開");
using namespace MainWindowFixture;
using SessionFixture::White;

// Four points make three segments, so a finished run of this outline is `expected(3)` with
// `genPos()` at 4. The side from the fourth point back to the first is not part of it.
const QList<QPoint> Square = {{60, 60}, {300, 70}, {290, 230}, {70, 220}};

// The coastline of the first `segments` segments of `outline`, grown on a
// canvas of its own of the given size.
QImage coastline(const Outline &outline, int segments, QSize size)
{
    ImageCanvas reference;
    reference.resize(size);
    // Points count from 1: segment k goes from point k to point k + 1, so three segments read
    // points 1 to 4. `segments` has to stay below the outline's point count.
    for (int k = 1; k <= segments; ++k) {
        // Built anew for each segment, so a value changed during the call cannot reach the next
        // one. The X values are cast because braces refuse an implicit conversion from integer to
        // floating point.
        SegmentValues seg{double(outline.PointX[k]), outline.PointY[k], double(outline.PointX[k + 1]),
                          outline.PointY[k + 1]};
        SubdivideSegment(seg, reference);
    }
    return reference.persistentImage();
}

// Lets the event loop run as the program's own does until `done` holds.
// (QTRY_ and qWait sleep 10 ms between rounds, ten times the run's tick.)
bool runEventsUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // A condition is noticed up to 2 ms late, and the run may have ticked again by then. A test
    // that must stop at an exact segment cannot rely on this polling.
    check.start(2);
    // `loop` is also the receiver, so a time limit still pending when the function returns is
    // dropped along with it.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    // Asked once more, so that a timeout comes back as false. `done` is called repeatedly and must
    // have no side effects.
    return done();
}

bool allWhite(const QImage &image)
{
    // An image without pixels counts as white.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != White)
                return false;
    return true;
}

// Gathers the areas a widget is asked to paint.
class PaintRecorder : public QObject
{
public:
    QRegion region;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        // False lets the event go on to the widget, which still paints itself.
        return false;
    }
};

} // namespace

// Drives a shown main window through clicks, menu entries and its timer, and compares the canvas's
// persistent image with a coastline that `coastline()` grows separately from the same points.
// `init()` and `cleanup()` give each test a window of its own, so no run or caption carries over.
class TestGeneration : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> w;

    void drawOutline(const QList<QPoint> &points)
    {
        QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton);
        for (const QPoint &p : points)
            clickAt(control<Canvas>(*w, "Picture1"), p);
    }
    // Points released without press, fast enough for long outlines.
    void drawLongOutline(int count)
    {
        w->beginw_Click();
        for (int i = 0; i < count; ++i) {
            // x stays within 20 to 379 and y within 20 to 269; i = 10 gives (30, 50). The steps of
            // 37 and 53 keep neighbouring points apart, so no segment has length zero.
            const QPointF p(20 + (i * 37) % 360, 20 + (i * 53) % 250);
            GuiDriver::sendMouse(control<Canvas>(*w, "Picture1"), QEvent::MouseButtonRelease, p, Qt::LeftButton);
        }
        w->endw_Click();
    }
    bool runEnds()
    {
        // Command8 is shown as long as a run is going or paused, so its hiding marks the end.
        // Without a run this is true at once: start one first.
        return runEventsUntil([this] { return !control<QPushButton>(*w, "Command8")->isVisible(); });
    }
    // Reads the outline and the canvas size at the moment of the call, so neither may have changed
    // since the run.
    QImage expected(int segments) const { return coastline(w->mapSession().outline(), segments, canvasOf(*w).size()); }
    QImage picture() const { return canvasOf(*w).persistentImage(); }
    bool running() const { return control<QTimer>(*w, "Timer1")->isActive(); }

private slots:
    void init()
    {
        w = shownMainWindow();
        QVERIFY(w);
    }
    void cleanup() { w.reset(); }

    void makeMapStartsARun_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("menu 地図化") << false;
        QTest::newRow("button Command6") << true;
    }
    void makeMapStartsARun()
    {
        QFETCH(bool, byButton);
        drawOutline(Square);
        QVERIFY(!control<QPushButton>(*w, "Command8")->isVisible());
        if (byButton)
            QTest::mouseClick(control<QPushButton>(*w, "Command6"), Qt::LeftButton);
        else
            QVERIFY(chooseMenuEntry(w->menuBar(), control<QAction>(*w, "run")));
        QVERIFY(running());
        QCOMPARE(control<QTimer>(*w, "Timer1")->interval(), 1);
        QVERIFY(control<QPushButton>(*w, "Command8")->isVisible());
        QCOMPARE(control<QPushButton>(*w, "Command8")->text(), Abort);
        // `genPos()` is one more than the number of segments drawn, so 1 means that no tick has
        // come yet.
        QCOMPARE(w->mapSession().genPos(), 1);
        QVERIFY(canvasOf(*w).persistentDrawing());
        QVERIFY(allWhite(picture()));        // the outline drawn before is cleared away
        QVERIFY(w->mapSession().drawMode()); // the run leaves drawing mode alone
        QVERIFY(control<QAction>(*w, "can1")->isEnabled());
    }

    void eachTickRepaintsWhatItDrew()
    {
        drawOutline(Square);
        w->run_Click();
        QTest::mouseClick(control<QPushButton>(*w, "Command8"), Qt::LeftButton); // paused: only the tick below draws
        QCoreApplication::processEvents();                                       // the clear's repaint
        PaintRecorder painted;
        control<Canvas>(*w, "Picture1")->installEventFilter(&painted);
        w->Timer1_Timer();
        QVERIFY(painted.region.isEmpty()); // asked for, not done inside the tick
        QVERIFY(runEventsUntil([&] { return !painted.region.isEmpty(); }));
        const QImage drawn = picture();
        int coastPixels = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (drawn.pixel(x, y) != White) {
                    ++coastPixels;
                    // A coast pixel outside the repainted area would be in the image but not yet
                    // on the screen.
                    QVERIFY2(painted.region.contains(QPoint(x, y)), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                }
            }
        }
        // Shows that the loop had something to check: the first segment spans x = 60 to 300, and a
        // line across those columns sets more than 200 pixels.
        QVERIFY(coastPixels > 200);
    }

    void theTimerRunsTheWholeOutline()
    {
        drawOutline(Square);
        QVERIFY(chooseMenuEntry(w->menuBar(), control<QAction>(*w, "run")));
        QVERIFY(runEnds());
        QVERIFY(!running());
        QCOMPARE(w->mapSession().genPos(), 4);
        QCOMPARE(picture(), expected(3));
        // The last segment must be visible in the picture, or the comparison above would also pass
        // for a run that stopped one segment early.
        QVERIFY(picture() != expected(2));
        QCOMPARE(control<QPushButton>(*w, "Command8")->text(), Abort);
    }

    void pauseAndResumeGiveTheSamePicture()
    {
        drawLongOutline(40);
        // Pause from inside the run, right after the fifth segment.
        QMetaObject::Connection pauser = connect(control<QTimer>(*w, "Timer1"), &QTimer::timeout, w.get(), [this] {
            // Tied to the timer's own signal because `runEventsUntil()` could look several ticks
            // too late. `genPos()` is 6 once five segments are drawn.
            if (w->mapSession().genPos() == 6)
                QTest::mouseClick(control<QPushButton>(*w, "Command8"), Qt::LeftButton);
        });
        w->run_Click();
        QVERIFY(runEventsUntil([this] { return control<QPushButton>(*w, "Command8")->text() == Resume; }));
        disconnect(pauser);
        QVERIFY(!running());
        QVERIFY(control<QPushButton>(*w, "Command8")->isVisible());
        QCOMPARE(w->mapSession().genPos(), 6);
        QCOMPARE(picture(), expected(5)); // the segment in progress completed
        // Long enough for about thirty ticks of a 1 ms timer, had it still been on.
        QTest::qWait(30);
        QCOMPARE(w->mapSession().genPos(), 6); // a paused run stays paused

        QTest::mouseClick(control<QPushButton>(*w, "Command8"), Qt::LeftButton);
        QCOMPARE(control<QPushButton>(*w, "Command8")->text(), Abort);
        QVERIFY(running());
        QVERIFY(runEnds());
        QCOMPARE(w->mapSession().genPos(), 40);
        QCOMPARE(picture(), expected(39));
    }

    void makeMapWhilePausedKeepsTheCaption()
    {
        drawOutline(Square);
        w->run_Click();
        QTest::mouseClick(control<QPushButton>(*w, "Command8"), Qt::LeftButton);
        QCOMPARE(control<QPushButton>(*w, "Command8")->text(), Resume);
        w->run_Click();
        QVERIFY(running());
        QCOMPARE(control<QPushButton>(*w, "Command8")->text(), Resume);
        QTest::mouseClick(control<QPushButton>(*w, "Command8"), Qt::LeftButton); // sets 中止, the timer stays on
        QCOMPARE(control<QPushButton>(*w, "Command8")->text(), Abort);
        QVERIFY(running());
        QVERIFY(runEnds());
        QCOMPARE(picture(), expected(3));

        w->run_Click();
        QTest::mouseClick(control<QPushButton>(*w, "Command8"), Qt::LeftButton);
        w->run_Click(); // ends before any click: the hidden button keeps 再開
        QVERIFY(runEnds());
        QCOMPARE(control<QPushButton>(*w, "Command8")->text(), Resume);
    }

    void otherCommandsWorkBetweenTicks()
    {
        drawLongOutline(200);
        w->run_Click();
        // Greater than, not equal: several ticks can pass between two looks. The 199 segments
        // leave plenty of the run for the commands below.
        QVERIFY(runEventsUntil([this] { return w->mapSession().genPos() > 3; }));
        QVERIFY(chooseMenuEntry(w->menuBar(), control<QAction>(*w, "beginw")));
        QVERIFY(w->mapSession().drawMode());
        GuiDriver::moveTo(control<Canvas>(*w, "Picture1"), {200, 150});
        QVERIFY(int(canvasOf(*w).screenLines().size()) > 0); // outline and rubber band, on screen only
        QVERIFY(runEnds());
        QCOMPARE(w->mapSession().genPos(), 200);
        QVERIFY(w->mapSession().drawMode());
    }

    void aModalWindowDoesNotStopTheRun()
    {
        drawLongOutline(200);
        w->run_Click();
        int progressWhileModal = 0;
        // Fires inside the event loop of `box.exec()`, and closing the box is what lets that call
        // return. The captured local is therefore still alive.
        QTimer::singleShot(60, w.get(), [&] {
            QWidget *modal = QApplication::activeModalWidget();
            progressWhileModal = w->mapSession().genPos();
            if (modal)
                modal->close();
        });
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Orvane"), QStringLiteral("modal"), QMessageBox::Ok,
                        w.get());
        box.exec();
        // No events are handled between `run_Click()` and `box.exec()`, so a position past 1 was
        // reached while the box was open.
        QVERIFY(progressWhileModal > 1);
        QVERIFY(runEnds());
        QCOMPARE(picture(), expected(199));
    }
};

QTEST_MAIN(TestGeneration)
#include "test_generation.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Undo and redo through the main window: the keys, wherever the focus is,
// during a run, and a randomised session of steps, undos and redos.
// Reproducible: ORVANE_HISTORY_SEED=7 ORVANE_HISTORY_STEPS=200 build/tests/test_history_window

#include "canvas.h"
#include "clientarea.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "guidriver.h"
#include "historyfixture.h"
#include "mainwindowfixture.h"
#include "maphistory.h"
#include "mapsession.h"
#include "modalanswer.h"
#include "outlinefile.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace HistoryFixture;
using MainWindowFixture::control;
using MainWindowFixture::shownWindow;

namespace {

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

} // namespace

class TestHistoryWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> w;

    // The keys go to whatever has the focus in the main window, as a user's do.
    QWidget *keyTarget()
    {
        if (QApplication::activeWindow() != w.get()) {
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w.get()))
                qWarning("the main window did not become active");
        }
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus->window() == w.get())
            return focus;
        Canvas *picture = control<Canvas>(*w, "Picture1");
        picture->setFocus();
        return picture;
    }
    void undoKey() { QTest::keyClick(keyTarget(), Qt::Key_Z, Qt::ControlModifier); }
    void redoKey(bool y)
    {
        if (y)
            QTest::keyClick(keyTarget(), Qt::Key_Y, Qt::ControlModifier);
        else
            QTest::keyClick(keyTarget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    void click(QPointF at) { GuiDriver::clickAt(control<Canvas>(*w, "Picture1"), at); }
    void choose(QAction *entry) { QVERIFY(GuiDriver::chooseMenuEntry(w->menuBar(), entry)); }
    // A canvas that an underlay shrank takes the client area's size as the
    // uncovered surface is painted.
    void waitForSizing()
    {
        QTRY_VERIFY(control<Canvas>(*w, "Picture1")->width() >= control<QWidget>(*w, "clientArea")->width()
                    && control<Canvas>(*w, "Picture1")->y() + control<Canvas>(*w, "Picture1")->height()
                        >= control<QWidget>(*w, "clientArea")->height());
    }
    void waitForRunEnd() { QTRY_VERIFY_WITH_TIMEOUT(!control<QPushButton>(*w, "Command8")->isVisible(), 5000); }
    // The colour window, its sea or line button and the colour dialog, answered.
    void chooseColour(QRgb colour, bool sea)
    {
        auto watch = ModalAnswer::whenShown<Form3>([&](Form3 *form) {
            auto dialog = ModalAnswer::whenShown<QColorDialog>([&](QColorDialog *d) {
                d->setCurrentColor(QColor::fromRgb(colour));
                QTest::mouseClick(d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
            QTest::mouseClick(control<QPushButton>(*form, sea ? "Command1" : "Command2"), Qt::LeftButton);
            QTest::mouseClick(control<QPushButton>(*form, "Command3"), Qt::LeftButton);
        });
        choose(control<QAction>(*w, "setcolor"));
        QVERIFY(watch->answered());
    }
    void chooseWidth(int pixels)
    {
        choose(control<QAction>(*w, "ww"));
        Form2 *widthWindow = shownWindow<Form2>();
        QVERIFY(widthWindow);
        control<QScrollBar>(*widthWindow, "HScroll1")->setValue(pixels);
        QTest::mouseClick(control<QPushButton>(*widthWindow, "Command1"), Qt::LeftButton);
    }
    // A menu entry whose file-name window is answered with `name`.
    void chooseFile(const QString &name, QAction *entry)
    {
        auto watch = ModalAnswer::whenShown<Form4>([&](Form4 *form) {
            control<QLineEdit>(*form, "Text1")->setText(name);
            QTest::mouseClick(control<QPushButton>(*form, "Command1"), Qt::LeftButton);
        });
        choose(entry);
        QVERIFY(watch->answered());
    }

private slots:
    void init()
    {
        w = std::make_unique<Form1>();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup() { w.reset(); }

    void keysWorkWhereverTheFocusIs()
    {
        QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton); // 描画開始
        click({10, 10});
        click({60, 40});
        for (QWidget *focus : {control<QWidget>(*w, "Picture1"), control<QWidget>(*w, "Command4")}) {
            focus->setFocus();
            QCOMPARE(w->mapSession().outline().PointCount, 2);
            undoKey();
            QCOMPARE(w->mapSession().outline().PointCount, 1);
            QVERIFY(!control<QAction>(*w, "can1")->isEnabled());
            redoKey(false);
            QCOMPARE(w->mapSession().outline().PointCount, 2);
            QVERIFY(control<QAction>(*w, "can1")->isEnabled());
            undoKey();
            redoKey(true);
            QCOMPARE(w->mapSession().outline().PointCount, 2);
        }
    }

    void undoDuringARunStopsItAndTakesItBack()
    {
        QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton);
        for (int i = 0; i < 40; ++i)
            click({5.0 + i * 9 % 380, 5.0 + i * 37 % 250});
        QTest::mouseClick(control<QPushButton>(*w, "Command5"), Qt::LeftButton); // 描画終了
        const State before = stateOf(w->mapSession());
        QTest::mouseClick(control<QPushButton>(*w, "Command6"), Qt::LeftButton); // 地図化
        // One pass of the event loop at a time: a timer fires at most once a
        // pass, so the run cannot end unseen however loaded the machine is.
        QElapsedTimer patience;
        patience.start();
        while (w->mapSession().genPos() <= 3 && patience.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(control<QTimer>(*w, "Timer1")->isActive());
        QVERIFY(control<QPushButton>(*w, "Command8")->isVisible());
        const QString caption = control<QPushButton>(*w, "Command8")->text();
        control<Canvas>(*w, "Picture1")->setFocus();
        undoKey();
        QVERIFY(!control<QTimer>(*w, "Timer1")->isActive());
        QVERIFY(!control<QPushButton>(*w, "Command8")->isVisible());
        QCOMPARE(control<QPushButton>(*w, "Command8")->text(), caption);
        QVERIFY(sameDocument(stateOf(w->mapSession()), before));
        QTest::qWait(20); // no tick comes any more
        QVERIFY(sameDocument(stateOf(w->mapSession()), before));
    }

    void undoWithNothingToUndoDoesNothing()
    {
        const State start = stateOf(w->mapSession());
        QVERIFY(!w->mapHistory().canUndo());
        undoKey();
        redoKey(false);
        QVERIFY(sameDocument(stateOf(w->mapSession()), start));
        QVERIFY(!control<QPushButton>(*w, "Command8")->isVisible());
    }

    // While drawing, what is shown after an undo is what a mouse move at the
    // pointer shows: the taken-back segment is gone from the screen and the
    // persistent image, the rubber band runs from the last point to the pointer.
    void undoWhileDrawingShowsTheBandAtThePointer()
    {
        QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton);
        click({10, 10});
        click({60, 40});
        click({120, 30});
        GuiDriver::moveTo(control<Canvas>(*w, "Picture1"), {200, 100});
        undoKey();
        QCOMPARE(w->mapSession().outline().PointCount, 2);
        QCoreApplication::processEvents();
        const QImage screen = control<Canvas>(*w, "Picture1")->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const QImage &image : {screen, w->mapSession().canvas().persistentImage()}) {
            QCOMPARE(image.pixel(90, 35), qRgb(255, 255, 255)); // the third segment's middle
            QCOMPARE(image.pixel(130, 70), qRgb(0, 0, 0));      // the band's middle
            QCOMPARE(image.pixel(35, 25), qRgb(0, 0, 0));       // the first segment stays
        }
        redoKey(false);
        QCOMPARE(w->mapSession().outline().PointCount, 3);
        const QImage again = w->mapSession().canvas().persistentImage();
        QCOMPARE(again.pixel(90, 35), qRgb(0, 0, 0));
        QCOMPARE(again.pixel(160, 65), qRgb(0, 0, 0)); // the band from the third point
    }

    // Undo and redo leave the canvas covering the client area; only an
    // underlay load done again gives it the picture's size.
    void undoAndRedoKeepTheCanvasSize()
    {
        QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton);
        click({10, 10});
        click({300, 200});
        QTest::mouseClick(control<QPushButton>(*w, "Command5"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(*w, "Command6"), Qt::LeftButton);
        waitForRunEnd();
        w->resize(w->width() + 120, w->height() + 60);
        QTRY_COMPARE(control<Canvas>(*w, "Picture1")->size(), control<QWidget>(*w, "clientArea")->size());
        undoKey();
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), control<QWidget>(*w, "clientArea")->size());
        QCOMPARE(w->mapSession().canvas().persistentImage().size(), control<QWidget>(*w, "clientArea")->size());
        redoKey(false);
        QCOMPARE(w->mapSession().canvas().persistentImage().size(), control<QWidget>(*w, "clientArea")->size());

        QImage large(700, 500, QImage::Format_RGB32);
        large.fill(qRgb(0, 150, 0));
        QVERIFY(w->mapSession().setUnderlay(large));
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), QSize(700, 500));
        undoKey();
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), control<QWidget>(*w, "clientArea")->size());
        redoKey(false);
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), QSize(700, 500));

        QImage small(100, 80, QImage::Format_RGB32);
        small.fill(qRgb(0, 0, 150));
        QVERIFY(w->mapSession().setUnderlay(small));
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), control<QWidget>(*w, "clientArea")->size());
        undoKey();
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), QSize(700, 500)); // the size before the load
        redoKey(false);
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), control<QWidget>(*w, "clientArea")->size());
        QCOMPARE(w->mapSession().canvas().persistentImage().pixel(50, 40), qRgb(0, 0, 150));
        QCOMPARE(w->mapSession().canvas().persistentImage().pixel(300, 200), qRgb(255, 255, 255));
    }

    // The canvas an underlay grew takes the client area's size when the
    // window's own surface is drawn again, as when the button row is
    // uncovered; an expose of the canvas alone leaves it.
    void underlaySizeEndsAtTheNextExpose()
    {
        QImage picture(500, 380, QImage::Format_RGB32);
        picture.fill(qRgb(0, 150, 0));
        QVERIFY(w->mapSession().setUnderlay(picture));
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), QSize(500, 380));
        const QPoint canvasAt = control<Canvas>(*w, "Picture1")->mapTo(w.get(), QPoint(0, 0));
        QExposeEvent overCanvas(QRegion(QRect(canvasAt + QPoint(10, 10), QSize(50, 50))));
        QCoreApplication::sendEvent(w->windowHandle(), &overCanvas);
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), QSize(500, 380));
        const QPoint rowAt = control<QWidget>(*w, "clientArea")->mapTo(w.get(), QPoint(0, 0));
        QExposeEvent overRow(QRegion(QRect(rowAt, QSize(300, 20))));
        QCoreApplication::sendEvent(w->windowHandle(), &overRow);
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), control<QWidget>(*w, "clientArea")->size());
    }

    // The screen shows what the document holds: after a run, 新規作成 and
    // 開く, 描画終了 shows the opened outline on screen; taking 開く back
    // leaves the empty outline that 保存 then writes, and nothing of the
    // opened one on screen; done again, it is shown again.
    void undoneOpenLeavesNothingOfItOnScreen()
    {
        QTemporaryDir dir;
        const QString map = dir.filePath(QStringLiteral("three.map"));
        Outline opened;
        opened.PointCount = 3;
        const int xs[] = {30, 280, 150}, ys[] = {40, 60, 230};
        for (int i = 0; i < 3; ++i)
            opened.PointX[std::size_t(i + 1)] = std::int16_t(xs[i]),
                                          opened.PointY[std::size_t(i + 1)] = std::int16_t(ys[i]);
        QVERIFY(writeOutlineFile(map, opened).ok());
        QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton); // 描画開始
        click({20, 200});
        click({200, 20});
        QTest::mouseClick(control<QPushButton>(*w, "Command5"), Qt::LeftButton); // 描画終了
        QTest::mouseClick(control<QPushButton>(*w, "Command6"), Qt::LeftButton); // 地図化
        waitForRunEnd();
        QTest::mouseClick(control<QPushButton>(*w, "Command1"), Qt::LeftButton); // 新規作成
        chooseFile(map, control<QAction>(*w, "PicLoad"));                        // 開く
        QTest::mouseClick(control<QPushButton>(*w, "Command5"), Qt::LeftButton);
        const MapSession &s = w->mapSession();
        const auto screen = [&] {
            QCoreApplication::processEvents();
            return control<Canvas>(*w, "Picture1")->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage shown = screen();
        QCOMPARE(s.canvas().screenLines().size(), std::size_t(2));
        QVERIFY(shown != s.canvas().persistentImage().convertToFormat(QImage::Format_RGB32));
        undoKey();
        QCOMPARE(s.outline().PointCount, 0);
        const QString saved = dir.filePath(QStringLiteral("saved.map"));
        QVERIFY(s.saveOutline(saved).ok());
        QCOMPARE(readOutlineFile(saved)->PointCount, 0);
        QVERIFY(s.canvas().screenLines().empty());
        QCOMPARE(screen(), s.canvas().persistentImage().convertToFormat(QImage::Format_RGB32));
        redoKey(false);
        QCOMPARE(s.outline().PointCount, 3);
        QCOMPARE(screen(), shown);
    }

    // Steps, undos and redos at random; undoing every step then gives the
    // start state and redoing every step the end state.
    void randomSession()
    {
        const quint32 seed = quint32(envInt("ORVANE_HISTORY_SEED", 20260));
        const int count = envInt("ORVANE_HISTORY_STEPS", 60);
        qInfo("seed %u, %d steps", seed, count);
        QRandomGenerator rng(seed);
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("under.bmp"));
        QImage under(120, 90, QImage::Format_RGB32);
        under.fill(qRgb(180, 220, 255));
        QVERIFY(under.save(picture, "BMP"));

        QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton);
        const State start = stateOf(w->mapSession());
        for (int i = 0; i < count; ++i) {
            const int pick = rng.bounded(14);
            switch (pick) {
            case 0:
            case 1:
            case 2:
            case 3:
                click({rng.bounded(380.0), rng.bounded(270.0)});
                break;
            case 4:
                choose(control<QAction>(*w, "can1"));
                break;
            case 5:
                choose(control<QAction>(*w, "tngel"));
                break;
            case 6:
                QTest::mouseClick(control<QPushButton>(*w, "Command6"), Qt::LeftButton);
                waitForRunEnd();
                break;
            case 7: {
                const QRgb colour = qRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256));
                chooseColour(colour, rng.bounded(2) == 0);
                break;
            }
            case 8:
                chooseWidth(1 + rng.bounded(10));
                break;
            case 9:
                chooseFile(picture, control<QAction>(*w, "sitae"));
                break;
            case 10:
                choose(control<QAction>(*w, "sitaecls"));
                break;
            case 11:
                QTest::mouseClick(control<QPushButton>(*w, "Command1"), Qt::LeftButton); // 新規作成
                break;
            case 12:
                undoKey();
                break;
            default:
                redoKey(rng.bounded(2) == 0);
                break;
            }
            QVERIFY(!QTest::currentTestFailed());
        }
        waitForRunEnd();
        // The end is the state after the newest step, past any undos at the close.
        for (int i = 0; i < MapHistory::StepLimit && w->mapHistory().canRedo(); ++i)
            redoKey(true);
        // As a redo shows it: while drawing, at the pointer.
        if (w->mapHistory().canUndo()) {
            undoKey();
            redoKey(true);
        }
        waitForSizing();
        const State end = stateOf(w->mapSession());
        for (int i = 0; i < MapHistory::StepLimit && w->mapHistory().canUndo(); ++i)
            undoKey();
        QVERIFY(!w->mapHistory().canUndo());
        waitForSizing();
        if (w->mapHistory().count() < MapHistory::StepLimit)
            QVERIFY(sameDocument(stateOf(w->mapSession()), start));
        for (int i = 0; i < MapHistory::StepLimit && w->mapHistory().canRedo(); ++i)
            redoKey(false);
        QVERIFY(!w->mapHistory().canRedo());
        waitForSizing();
        compareDocument(stateOf(w->mapSession()), end);
    }

    // Every action a user has, at random. After every undo right after a
    // step the state is the one before the step; after every redo right
    // after an undo the one before the undo; undoing the whole history
    // gives the start, redoing it the end; a paused run given back resumes
    // and ends. A failure names its seed and leaves its pictures in the
    // temporary folder. Soak: ORVANE_HISTORY_SEEDS=2000 ORVANE_HISTORY_STEPS=150
    void oracle_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("count");
        const int steps = envInt("ORVANE_HISTORY_STEPS", 40);
        const int seeds = envInt("ORVANE_HISTORY_SEEDS", 100);
        const quint32 first = quint32(envInt("ORVANE_HISTORY_SEED", 20260));
        for (quint32 seed = first; seed < first + quint32(seeds); ++seed)
            QTest::newRow(qPrintable(QString::number(seed))) << seed << steps;
        // Seeds that once failed, at the length they failed at: lines
        // crossing the edge redrawn at another size (30141, 61695, 62521),
        // a run given back before its first tick redone after whole-history
        // redos (30226, 41750, 60811, 60844).
        const std::pair<quint32, int> met[] = {{30141, 40}, {61695, 40}, {62521, 40}, {30226, 40},
                                               {41750, 80}, {60811, 40}, {60844, 40}};
        if (!qEnvironmentVariableIsSet("ORVANE_HISTORY_SEED"))
            for (const auto &[seed, count] : met)
                QTest::newRow(qPrintable(QStringLiteral("met %1").arg(seed))) << seed << count;
    }

    void oracle()
    {
        QFETCH(quint32, seed);
        QFETCH(int, count);
        QRandomGenerator rng(seed);
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("under.bmp"));
        QImage under(120 + int(rng.bounded(400)), 90 + int(rng.bounded(300)), QImage::Format_RGB32);
        under.fill(qRgb(180, 220, 255));
        QVERIFY(under.save(picture, "BMP"));
        const QString map = dir.filePath(QStringLiteral("four.map"));
        {
            Outline o;
            o.PointCount = 4;
            const int xs[] = {15, 260, 300, 40}, ys[] = {45, 38, 250, 200};
            for (int i = 0; i < 4; ++i)
                o.PointX[std::size_t(i + 1)] = std::int16_t(xs[i]), o.PointY[std::size_t(i + 1)] = std::int16_t(ys[i]);
            QVERIFY(writeOutlineFile(map, o).ok());
        }
        MapSession &s = w->mapSession();
        QPushButton *command8 = control<QPushButton>(*w, "Command8");
        // A run is left paused or finished, so no tick falls between two actions.
        const auto runOn = [&] {
            if (rng.bounded(2) == 0)
                waitForRunEnd();
            else if (s.timerRunning())
                QTest::mouseClick(command8, Qt::LeftButton);
        };

        // ORVANE_HISTORY_TRACE=1: the picture and the history after each action.
        const bool tracing = qEnvironmentVariableIsSet("ORVANE_HISTORY_TRACE");
        const auto trace = [&](const char *when) {
            if (tracing)
                qInfo("  %s: picture %llu, %zu lines, persistent %d; %d steps done; run at %d", when,
                      static_cast<unsigned long long>(s.canvas().pictureGeneration()), s.canvas().record().lines.size(),
                      s.canvas().persistentDrawing(), w->mapHistory().index(), s.genPos());
        };

        QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton);
        // Window resizes are no steps: the ends are compared at the first size.
        const QSize windowSize = w->size();
        const auto sizeBack = [&] {
            w->resize(windowSize);
            waitForSizing();
        };
        const State start = stateOf(s);
        const std::vector<RecordedLine> startLines = s.canvas().record().lines;
        bool resized = false;
        QObject sizes;
        QObject::connect(&s.canvas(), &ImageCanvas::sizeChanged, &sizes, [&] { resized = true; });
        enum { Other, StepTaken, Undone } last = Other;
        bool runOpen = false;
        State expected = start;
        for (int i = 0; i < count; ++i) {
            QVERIFY(!s.timerRunning());
            State before = stateOf(s);
            const int done = w->mapHistory().index();
            const int pick = rng.bounded(18);
            if (tracing)
                qInfo("%d: action %d, %d done, draw %d, run %d/%d", i, pick, done, s.drawMode(), s.timerRunning(),
                      s.runButtonShown());
            switch (pick) {
            case 0:
            case 1:
            case 2: {
                const QPointF at(rng.bounded(380.0), rng.bounded(270.0));
                GuiDriver::moveTo(control<Canvas>(*w, "Picture1"), at);
                before = stateOf(s);
                click(at);
                break;
            }
            case 3:
                choose(control<QAction>(*w, "can1"));
                break;
            case 4:
                choose(control<QAction>(*w, "tngel"));
                break;
            case 5:
                QTest::mouseClick(control<QPushButton>(*w, "Command6"), Qt::LeftButton);
                runOn();
                break;
            case 6:
                if (command8->isVisible() && command8->text() == QStringLiteral("再開")) {
                    QTest::mouseClick(command8, Qt::LeftButton);
                    runOn();
                }
                break;
            case 7: {
                const QRgb colour = qRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256));
                chooseColour(colour, rng.bounded(2) == 0);
                break;
            }
            case 8:
                chooseWidth(1 + rng.bounded(10));
                break;
            case 9:
                chooseFile(picture, control<QAction>(*w, "sitae"));
                break;
            case 10:
                choose(control<QAction>(*w, "sitaecls"));
                break;
            case 11:
                QTest::mouseClick(control<QPushButton>(*w, "Command1"), Qt::LeftButton); // 新規作成
                break;
            case 12:
                chooseFile(map, control<QAction>(*w, "PicLoad")); // 開く
                break;
            case 13:
                w->resize(300 + rng.bounded(300), 250 + rng.bounded(250));
                QTRY_COMPARE(control<Canvas>(*w, "Picture1")->width() >= control<QWidget>(*w, "clientArea")->width(),
                             true);
                break;
            case 14:
                (rng.bounded(2) ? control<QPushButton>(*w, "Command4") : control<QPushButton>(*w, "Command5"))
                    ->click(); // 描画開始, 描画終了
                break;
            case 15:
            case 16:
                undoKey();
                break;
            default:
                redoKey(rng.bounded(2) == 0);
                break;
            }
            QVERIFY(!QTest::currentTestFailed());
            trace("after it");
            if (s.timerRunning())
                QTest::mouseClick(command8, Qt::LeftButton); // a run given back running
            // The pointer rests: while drawing, the screen shows what a mouse move there shows.
            if (s.drawMode() && s.pointer())
                GuiDriver::moveTo(control<Canvas>(*w, "Picture1"), *s.pointer());
            const int now = w->mapHistory().index();
            const bool undo = pick == 15 || pick == 16, redo = pick == 17;
            if ((undo && last == StepTaken && now == done - 1) || (redo && last == Undone && now == done + 1)) {
                compareAtStep(stateOf(s), expected);
                if (QTest::currentTestFailed()) {
                    qWarning("seed %u, action %d (%s)", seed, i, undo ? "undo" : "redo");
                    savePictures(seed, stateOf(s), expected);
                    return;
                }
            }
            // A run's step is handed over at its first tick, and what is
            // done before that tick is part of it: nothing is right after a
            // step while it is open, nor when it is handed over.
            const bool openNow = s.runStepOpen();
            if (runOpen || openNow) {
                runOpen = openNow;
                last = Other;
                expected = before;
                continue;
            }
            last = undo && now == done - 1 ? Undone : !undo && !redo && now == done + 1 ? StepTaken : Other;
            expected = before;
        }
        // A paused run finishes.
        if (command8->isVisible() && command8->text() == QStringLiteral("再開"))
            QTest::mouseClick(command8, Qt::LeftButton);
        waitForRunEnd();
        for (int i = 0; i < MapHistory::StepLimit && w->mapHistory().canRedo(); ++i)
            redoKey(true);
        if (w->mapHistory().canUndo()) {
            undoKey();
            redoKey(true);
        }
        if (s.timerRunning())
            waitForRunEnd();
        sizeBack();
        const State end = stateOf(s);
        const std::vector<RecordedLine> endLines = s.canvas().record().lines;
        trace("end");
        for (int i = 0; i < MapHistory::StepLimit && w->mapHistory().canUndo(); ++i) {
            undoKey();
            trace("undo");
        }
        QVERIFY(!w->mapHistory().canUndo());
        sizeBack();
        // Window resizes are no steps. A line redrawn at another canvas size
        // may fall a pixel apart where it crosses the edge, and what a
        // smaller canvas cut off is gone: where the size ever changed, the
        // ends are compared by the lines the pictures were made of, else
        // pixel for pixel.
        const auto compareEnds = [&](State actual, State wanted, const std::vector<RecordedLine> &wantedLines) {
            if (resized) {
                actual.image = wanted.image = QImage();
                compareDocument(actual, wanted);
                if (QTest::currentTestFailed())
                    return;
                const std::vector<RecordedLine> &lines = s.canvas().record().lines;
                QCOMPARE(lines.size(), wantedLines.size());
                QVERIFY(lines == wantedLines);
            } else {
                compareDocument(actual, wanted);
            }
        };
        if (w->mapHistory().count() < MapHistory::StepLimit) {
            compareEnds(stateOf(s), start, startLines);
            if (QTest::currentTestFailed()) {
                qWarning("seed %u: the whole history undone", seed);
                return savePictures(seed, stateOf(s), start);
            }
        }
        for (int i = 0; i < MapHistory::StepLimit && w->mapHistory().canRedo(); ++i) {
            redoKey(false);
            trace("redo");
        }
        QVERIFY(!w->mapHistory().canRedo());
        sizeBack();
        compareEnds(stateOf(s), end, endLines);
        if (QTest::currentTestFailed()) {
            qWarning("seed %u: the whole history redone", seed);
            savePictures(seed, stateOf(s), end);
        }
    }
};

QTEST_MAIN(TestHistoryWindow)
#include "test_history_window.moc"

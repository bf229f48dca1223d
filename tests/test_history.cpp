// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Undo and redo on the map session: every step, then undone and redone,
// gives back the state before and after it, pixel for pixel.

#include "historyfixture.h"
#include "maphistory.h"
#include "mapsession.h"
#include "outlinefile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace HistoryFixture;

namespace {

using Action = void (*)(MapSession &);

// With drawing mode on the outline is shown as ending drawing shows it.
void compareShownOutline(const MapSession &s)
{
    if (!s.drawMode())
        return;
    const auto &shown = s.canvas().screenLines();
    const Outline &o = s.outline();
    QCOMPARE(int(shown.size()), std::max(0, o.PointCount - 1));
    for (int i = 2; i <= o.PointCount; ++i) {
        const RecordedLine &l = shown[std::size_t(i - 2)];
        QCOMPARE(QLineF(l.x1, l.y1, l.x2, l.y2), QLineF(o.PointX[i - 1], o.PointY[i - 1], o.PointX[i], o.PointY[i]));
    }
}

QString mapFile()
{
    static QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("four.map"));
    if (!QFile::exists(name)) {
        Outline o;
        o.PointCount = 4;
        const int xs[] = {5, 60, 70, 10}, ys[] = {5, 8, 50, 40};
        for (int i = 0; i < 4; ++i)
            o.PointX[std::size_t(i + 1)] = std::int16_t(xs[i]), o.PointY[std::size_t(i + 1)] = std::int16_t(ys[i]);
        if (!writeOutlineFile(name, o))
            qFatal("cannot write %s", qPrintable(name));
    }
    return name;
}

void runToEnd(MapSession &s)
{
    s.startRun();
    for (int i = 0; i < 300 && s.timerRunning(); ++i)
        s.tick();
}

void none(MapSession &) {}
void threePoints(MapSession &s)
{
    s.startDrawing();
    s.mouseUp(1, 10, 10);
    s.mouseUp(1, 70, 20);
    s.mouseUp(1, 40, 50);
}
void threePointsEnded(MapSession &s) { threePoints(s), s.endDrawing(); }
void afterRun(MapSession &s) { threePointsEnded(s), runToEnd(s), s.startDrawing(); }
void withUnderlay(MapSession &s)
{
    threePoints(s);
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(qRgb(200, 0, 200));
    s.setUnderlay(picture);
}

} // namespace

Q_DECLARE_METATYPE(Action)

class TestHistory : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MapSession> fresh()
    {
        auto s = std::make_unique<MapSession>();
        s->resizeCanvas(QSize(80, 60));
        return s;
    }

private slots:
    void stepUndoRedo_data()
    {
        QTest::addColumn<Action>("setup");
        QTest::addColumn<Action>("step");
        QTest::newRow("first point") << Action([](MapSession &s) { s.startDrawing(); })
                                     << Action([](MapSession &s) { s.mouseUp(1, 10, 10); });
        QTest::newRow("add point") << Action(threePoints) << Action([](MapSession &s) { s.mouseUp(1, 5, 55); });
        QTest::newRow("add point after a run")
            << Action(afterRun) << Action([](MapSession &s) { s.mouseUp(1, 5, 55); });
        QTest::newRow("cancel one") << Action(threePoints) << Action([](MapSession &s) { s.cancelOne(); });
        QTest::newRow("cancel to one point") << Action([](MapSession &s) {
            s.startDrawing(), s.mouseUp(1, 1, 1), s.mouseUp(1, 30, 30);
        }) << Action([](MapSession &s) { s.cancelOne(); });
        QTest::newRow("connect") << Action(threePoints) << Action([](MapSession &s) { s.connectFirstAndLast(); });
        QTest::newRow("new") << Action(threePoints) << Action([](MapSession &s) { s.newOutline(); });
        QTest::newRow("new after a run") << Action(afterRun) << Action([](MapSession &s) { s.newOutline(); });
        QTest::newRow("open") << Action(threePoints)
                              << Action([](MapSession &s) { QVERIFY(s.openOutline(mapFile())); });
        QTest::newRow("start-up load") << Action(none) << Action([](MapSession &s) { s.loadAtStartup(mapFile()); });
        QTest::newRow("run") << Action(threePointsEnded) << Action(runToEnd);
        QTest::newRow("second run") << Action([](MapSession &s) { threePointsEnded(s), runToEnd(s); })
                                    << Action(runToEnd);
        QTest::newRow("sea colour") << Action(afterRun)
                                    << Action([](MapSession &s) { s.setSeaColour(qRgb(0, 0, 255)); });
        QTest::newRow("line colour") << Action(threePoints)
                                     << Action([](MapSession &s) { s.setLineColour(qRgb(255, 0, 0)); });
        QTest::newRow("width") << Action(threePoints) << Action([](MapSession &s) { s.setPenWidth(7); });
        QTest::newRow("underlay load") << Action(threePoints) << Action([](MapSession &s) {
            QImage picture(120, 90, QImage::Format_RGB32);
            picture.fill(qRgb(0, 200, 0));
            QVERIFY(s.setUnderlay(picture));
        });
        QTest::newRow("underlay clear") << Action(withUnderlay) << Action([](MapSession &s) { s.clearUnderlay(); });
    }

    void stepUndoRedo()
    {
        QFETCH(Action, setup);
        QFETCH(Action, step);
        auto s = fresh();
        setup(*s);
        const int steps = s->history().index();
        const State before = stateOf(*s);
        step(*s);
        const State after = stateOf(*s);
        QCOMPARE(s->history().index(), steps + 1);

        s->undo();
        compareStates(stateOf(*s), before);
        compareShownOutline(*s);
        s->redo();
        compareStates(stateOf(*s), after);
        compareShownOutline(*s);
        // And once more, from the kept states alone.
        s->undo();
        compareStates(stateOf(*s), before);
        s->redo();
        compareStates(stateOf(*s), after);
    }

    void noChangeNoStep_data()
    {
        QTest::addColumn<Action>("setup");
        QTest::addColumn<Action>("step");
        QTest::newRow("cancel one point") << Action([](MapSession &s) { s.startDrawing(), s.mouseUp(1, 3, 3); })
                                          << Action([](MapSession &s) { s.cancelOne(); });
        QTest::newRow("release not drawing") << Action(threePointsEnded)
                                             << Action([](MapSession &s) { s.mouseUp(1, 3, 3); });
        QTest::newRow("right release") << Action(threePoints) << Action([](MapSession &s) { s.mouseUp(2, 3, 3); });
        QTest::newRow("open no file") << Action(threePoints)
                                      << Action([](MapSession &s) { QVERIFY(s.openOutline(QString())); });
        QTest::newRow("open failed") << Action(threePoints) << Action([](MapSession &s) {
            QVERIFY(!s.openOutline(QStringLiteral("/nonexistent/x.map")));
        });
        QTest::newRow("start-up load failed")
            << Action(none) << Action([](MapSession &s) { s.loadAtStartup(QStringLiteral("/nonexistent/x.map")); });
        QTest::newRow("clear without underlay") << Action(threePoints)
                                                << Action([](MapSession &s) { s.clearUnderlay(); });
        QTest::newRow("same width") << Action(none) << Action([](MapSession &s) { s.setPenWidth(1); });
        QTest::newRow("mouse moves") << Action(afterRun) << Action([](MapSession &s) { s.mouseMove(20, 20); });
    }

    void noChangeNoStep()
    {
        QFETCH(Action, setup);
        QFETCH(Action, step);
        auto s = fresh();
        setup(*s);
        const int steps = s->history().count();
        step(*s);
        QCOMPARE(s->history().count(), steps);
    }

    void undoWithNothingToUndoDoesNothing()
    {
        auto s = fresh();
        threePoints(*s);
        while (s->history().canUndo())
            s->undo();
        const State start = stateOf(*s);
        QSignalSpy items(s.get(), &MapSession::editItemsChanged);
        QSignalSpy run(s.get(), &MapSession::runStateChanged);
        s->undo();
        compareStates(stateOf(*s), start);
        QCOMPARE(items.count(), 0);
        QCOMPARE(run.count(), 0);
    }

    void undoDuringARunTakesTheWholeRunBack()
    {
        auto s = fresh();
        threePointsEnded(*s);
        s->abortOrResume(); // caption "再開" before the run, kept through it
        s->abortOrResume();
        const State before = stateOf(*s);
        s->startRun();
        s->tick();
        QVERIFY(s->timerRunning());
        s->abortOrResume();
        QCOMPARE(s->runButton(), MapSession::RunButton::Resume);
        s->undo();
        QVERIFY(!s->timerRunning());
        QVERIFY(!s->runButtonShown());
        QCOMPARE(s->runButton(), MapSession::RunButton::Resume);
        compareStates(stateOf(*s), before);
    }

    void outlineLimitHoldsAfterUndoAndRedo()
    {
        auto s = fresh();
        s->startDrawing();
        for (int i = 0; i < Outline::Capacity; ++i)
            QCOMPARE(s->mouseUp(1, i % 80, i % 60), MapSession::PointAdded::Added);
        QCOMPARE(s->mouseUp(1, 1, 1), MapSession::PointAdded::OutlineFull);
        s->undo();
        QCOMPARE(s->outline().PointCount, Outline::Capacity - 1);
        s->redo();
        QCOMPARE(s->outline().PointCount, Outline::Capacity);
        QCOMPARE(s->mouseUp(1, 1, 1), MapSession::PointAdded::OutlineFull);
        QCOMPARE(s->outline().PointCount, Outline::Capacity);
    }

    void aNewStepDropsTheRedoSteps()
    {
        auto s = fresh();
        threePoints(*s);
        s->undo();
        QVERIFY(s->history().canRedo());
        s->mouseUp(1, 9, 9);
        QVERIFY(!s->history().canRedo());
        QCOMPARE(s->outline().PointCount, 3);
        QCOMPARE(s->outline().PointX[3], 9);
    }

    void keepsAtMostOneHundredSteps()
    {
        auto s = fresh();
        s->startDrawing();
        for (int i = 0; i < 150; ++i)
            s->mouseUp(1, i % 80, i % 60);
        QCOMPARE(s->history().count(), MapHistory::StepLimit);
        while (s->history().canUndo())
            s->undo();
        QCOMPARE(s->outline().PointCount, 50);
    }

    void keepsWithinTheByteLimit()
    {
        auto s = fresh();
        // Each underlay is 16 MB, and so is each kept image.
        for (int i = 0; i < 20; ++i) {
            QImage picture(2048, 2048, QImage::Format_RGB32);
            picture.fill(qRgb(i, 0, 0));
            s->setUnderlay(picture);
        }
        QVERIFY(s->history().bytes() <= MapHistory::ByteLimit);
        QVERIFY(s->history().count() < 20);
        QVERIFY(s->history().count() >= 5);
        s->undo();
        QCOMPARE(s->canvas().underlay().pixel(0, 0), qRgb(18, 0, 0));
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Undo and redo on the map session: every step, then undone and redone,
// gives back the state before and after it, pixel for pixel.

#include "historyfixture.h"
#include "maphistory.h"
#include "mapsession.h"
#include "outlinefile.h"
#include "picturereplay.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace HistoryFixture;

namespace {

using Action = void (*)(MapSession &);

// Gives the path of a four-point outline file, written on the first call and found again on later
// ones. The temporary directory is static, so it lasts until the program ends and the rows that
// open the file can share it. A failed write stops the whole program through qFatal, since those
// rows would then have nothing to load.
QString mapFile()
{
    static QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("four.map"));
    if (!QFile::exists(name)) {
        // Points are stored from index 1: with i = 0 the pair (5, 5) goes to PointX[1] and
        // PointY[1], with i = 3 the pair (10, 40) goes to index 4. All four lie inside the 80 x 60
        // canvas that fresh() gives.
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

// Starts a run and ticks it by hand until its timer stops, so no event loop has to turn. The bound
// of 300 ticks keeps a run that does not stop from hanging the test; a run that needs more ticks
// than that is left unfinished, and nothing is reported here.
void runToEnd(MapSession &s)
{
    s.startRun();
    for (int i = 0; i < 300 && s.timerRunning(); ++i)
        s.tick();
}

// Fills a setup or between column where a row has nothing to do there, so the test bodies can call
// the pointer without a null check.
void none(MapSession &) {}
// Goes on with a run that has been started or resumed already. It leaves out startRun(), which
// would begin another run in place of the one under test.
void runToEndFromHere(MapSession &s)
{
    for (int i = 0; i < 300 && s.timerRunning(); ++i)
        s.tick();
}
// Two clicks, each a step of its own, with drawing left on and the pointer resting at (70, 20).
// They are the first two points of threePoints().
void twoPoints(MapSession &s)
{
    s.startDrawing();
    s.mouseUp(1, 10, 10);
    s.mouseUp(1, 70, 20);
}
// The picture is larger than the 80 x 60 canvas in both directions, so loading it makes the canvas
// 120 x 90. Rows about sizes depend on that change. QVERIFY returns from this helper alone: a
// failure is recorded, but the caller goes on.
void loadLargeUnderlay(MapSession &s)
{
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(qRgb(0, 200, 0));
    QVERIFY(s.setUnderlay(picture));
}
// Leaves drawing on and the pointer at (40, 50). Expected states that move the mouse to (40, 50)
// do so because the last click was here. Three points make two segments, which is where the line
// counts of a short run come from.
void threePoints(MapSession &s)
{
    s.startDrawing();
    s.mouseUp(1, 10, 10);
    s.mouseUp(1, 70, 20);
    s.mouseUp(1, 40, 50);
}
void threePointsEnded(MapSession &s)
{
    threePoints(s), s.endDrawing();
}
// Finished coastline in the picture, drawing switched on again: the setup for steps that must keep
// or wipe what a run drew. Starting to draw is no step, so the history then holds the three points
// and the run.
void afterRun(MapSession &s)
{
    threePointsEnded(s), runToEnd(s), s.startDrawing();
}
// The underlay here is smaller than the canvas, unlike the one of loadLargeUnderlay(). Clearing
// counts as a step only while there is an underlay, so the row that clears one needs this setup.
void withUnderlay(MapSession &s)
{
    threePoints(s);
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(qRgb(200, 0, 200));
    s.setUnderlay(picture);
}

} // namespace

// A session with a history attached, as the window gives it one.
struct TrackedSession : MapSession
{
    // Being a member of the derived class, the history is built after the MapSession it is handed
    // and destroyed before it, so it does not outlive the session it works on.
    MapHistory history{*this};
    void undo() { history.undo(); }
    void redo() { history.redo(); }
};

// Makes the function pointer usable as a column type for addColumn and QFETCH. It has to stand at
// global scope, outside the unnamed namespace, and ahead of the first use of the type in a test.
Q_DECLARE_METATYPE(Action)

namespace {

using Scenario = void (*)(TrackedSession &);

// Counts exact matches only, so a blended or slightly different colour does not count. qRgb()
// gives an opaque colour, and the comparison takes in the alpha byte too.
int pixelsOf(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// The picture of one undisturbed run over the three points, made on a session with no history.
// Scenarios compare with it to show that steps taken during a run and then undone leave no trace,
// so its canvas size must stay that of fresh().
QImage plainRun()
{
    MapSession s;
    s.resizeCanvas(QSize(80, 60));
    threePointsEnded(s);
    runToEnd(s);
    return s.canvas().persistentImage();
}

// Differs from the white sea a session starts with, so that a count of its pixels shows whether a
// change of colour has reached the picture or has been taken back from it.
constexpr QRgb Blue = qRgb(0, 0, 200);
constexpr QRgb Black = qRgb(0, 0, 0);

} // namespace

// A type apart from Action, since a scenario has to reach undo(), redo() and the history, which
// MapSession alone does not offer.
Q_DECLARE_METATYPE(Scenario)

class TestHistory : public QObject
{
    Q_OBJECT

private:
    // Gives a session with a canvas of 80 x 60 and no steps, as resizing is not one. It is handed
    // out by pointer because the history is tied to this very object: the pointer can move, the
    // session stays where it is.
    std::unique_ptr<TrackedSession> fresh()
    {
        auto s = std::make_unique<TrackedSession>();
        s->resizeCanvas(QSize(80, 60));
        return s;
    }

private slots:
    // Every kind of step, undone and redone: the state then is what doing
    // the remaining steps would give, shown as a mouse move at the pointer
    // shows it while drawing.
    void stepUndoRedo_data()
    {
        // Rows name a setup and a single step. The lambdas are wrapped in Action(...) because the
        // stream operator stores the type it is given, and a bare lambda would not match the
        // column's type. They capture nothing, as a lambda that captures does not convert to a
        // function pointer.
        QTest::addColumn<Action>("setup");
        QTest::addColumn<Action>("step");
        QTest::newRow("first point") << Action([](MapSession &s) { s.startDrawing(); })
                                     << Action([](MapSession &s) { s.mouseUp(1, 10, 10); });
        QTest::newRow("add point") << Action(threePoints) << Action([](MapSession &s) { s.mouseUp(1, 5, 55); });
        QTest::newRow("add point after a run")
            << Action(afterRun) << Action([](MapSession &s) { s.mouseUp(1, 5, 55); });
        QTest::newRow("cancel one") << Action(threePoints) << Action([](MapSession &s) { s.cancelOne(); });
        // Two points are the fewest from which one can be cancelled: with only one left,
        // cancelOne() adds no step, as noChangeNoStep() checks.
        QTest::newRow("cancel to one point")
            << Action([](MapSession &s) { s.startDrawing(), s.mouseUp(1, 1, 1), s.mouseUp(1, 30, 30); })
            << Action([](MapSession &s) { s.cancelOne(); });
        QTest::newRow("connect") << Action(threePoints) << Action([](MapSession &s) { s.connectFirstAndLast(); });
        QTest::newRow("new") << Action(threePoints) << Action([](MapSession &s) { s.newOutline(); });
        QTest::newRow("new after a run") << Action(afterRun) << Action([](MapSession &s) { s.newOutline(); });
        QTest::newRow("open") << Action(threePoints)
                              << Action([](MapSession &s) { QVERIFY(s.openOutline(mapFile())); });
        // The run's ticks all fall inside the step: stepUndoRedo() wants the index to rise by
        // exactly one, however many ticks the run takes.
        QTest::newRow("run") << Action(threePointsEnded) << Action(runToEnd);
        QTest::newRow("run while drawing") << Action(threePoints) << Action(runToEnd);
        // The second run starts on a picture that already holds the first one's lines, so undoing
        // it must bring back that coastline and not an empty canvas.
        QTest::newRow("second run") << Action([](MapSession &s) { threePointsEnded(s), runToEnd(s); })
                                    << Action(runToEnd);
        QTest::newRow("sea colour") << Action(afterRun)
                                    << Action([](MapSession &s) { s.setSeaColour(qRgb(0, 0, 255)); });
        // The same change as in the row before but with drawing off, where no mouse move is made
        // to refresh the screen before the states are compared.
        QTest::newRow("sea colour not drawing") << Action([](MapSession &s) { afterRun(s), s.endDrawing(); })
                                                << Action([](MapSession &s) { s.setSeaColour(qRgb(0, 0, 255)); });
        QTest::newRow("line colour") << Action(threePoints)
                                     << Action([](MapSession &s) { s.setLineColour(qRgb(255, 0, 0)); });
        QTest::newRow("width") << Action(threePoints) << Action([](MapSession &s) { s.setPenWidth(7); });
        QTest::newRow("underlay clear") << Action(withUnderlay) << Action([](MapSession &s) { s.clearUnderlay(); });
    }

    // Compares three sessions: one that takes the step and goes back and forth over it, one that
    // stops before the step and one that takes it without any undo. The last two are built by
    // plain calls, so a fault in undo or redo cannot spoil the states compared with.
    void stepUndoRedo()
    {
        QFETCH(Action, setup);
        QFETCH(Action, step);
        auto s = fresh();
        setup(*s);
        // The setup may have taken steps of its own, three for threePoints(), so the check is on
        // the difference and not on a fixed index.
        const int steps = s->history.index();
        step(*s);
        QCOMPARE(s->history.index(), steps + 1);
        // Read after the step, since undo does not bring the pointer back. For "add point" it is
        // (5, 55), the place of the fourth click, so the three-point reference has to show its
        // rubber band reaching there and not to (40, 50).
        const std::optional<QPointF> pointer = s->pointer();
        const auto shownAtPointer = [&](MapSession &r) {
            if (r.drawMode() && pointer)
                r.mouseMove(pointer->x(), pointer->y());
        };
        // The reference gets its mouse move after the setup and not in it, because the pointer is
        // known only once the step has been taken on the first session.
        auto before = fresh();
        setup(*before);
        shownAtPointer(*before);
        auto after = fresh();
        setup(*after);
        step(*after);
        shownAtPointer(*after);

        // After the first round the state no longer comes from the step itself but from a redo, so
        // the second round shows that undo and redo can be repeated without anything wearing away.
        for (int round = 0; round < 2; ++round) { // the second from the kept parts alone
            s->undo();
            compareStates(stateOf(*s), stateOf(*before));
            s->redo();
            compareStates(stateOf(*s), stateOf(*after));
        }
    }

    // Each rule with a change between the step and its undo: `expected`
    // builds what `undos` Ctrl+Z must give; redoing them gives back exactly
    // the state before the undos.
    void rules_data()
    {
        // The order of the columns is the order in which rules() uses them. `undos` counts the
        // steps to take back from the end: changes in `between` may be steps themselves, so 1 can
        // mean a change made during the run, and 2 that change and the run below it.
        QTest::addColumn<Action>("setup");
        QTest::addColumn<Action>("step");
        QTest::addColumn<Action>("between");
        QTest::addColumn<int>("undos");
        QTest::addColumn<Action>("expected");

        // A run stays one step; a change made meanwhile is a step of its own.
        const Action runOneTick = [](MapSession &s) { s.startRun(), s.tick(); };
        QTest::newRow("width during a run, undone")
            << Action(threePointsEnded) << Action(runOneTick)
            << Action([](MapSession &s) { s.setPenWidth(5), runToEndFromHere(s); }) << 1 << Action([](MapSession &s) {
                   threePointsEnded(s), runToEnd(s); // the run's later lines as they would have been
               });
        // The width was set after the run had begun, so it lies above the run in the history: the
        // first undo takes back the width, the second the run with all its lines, those drawn
        // after the change included.
        QTest::newRow("width during a run, run undone too")
            << Action(threePointsEnded) << Action(runOneTick)
            << Action([](MapSession &s) { s.setPenWidth(5), runToEndFromHere(s); }) << 2 << Action(threePointsEnded);
        QTest::newRow("line colour during a run")
            << Action(threePointsEnded) << Action(runOneTick)
            << Action([](MapSession &s) { s.setLineColour(qRgb(200, 0, 0)), runToEndFromHere(s); }) << 1
            << Action([](MapSession &s) { threePointsEnded(s), runToEnd(s); });
        // The clicked point is a step above the run, so one undo removes it from the outline while
        // the run keeps the lines it drew with the point there. That is why the reference clicks
        // the point too and then takes it off by hand.
        QTest::newRow("point during a run") << Action(threePoints) << Action(runOneTick) << Action([](MapSession &s) {
            s.mouseUp(1, 5, 55), runToEndFromHere(s);
        }) << 1 << Action([](MapSession &s) {
            threePoints(s), s.startRun(), s.tick(), s.mouseUp(1, 5, 55), runToEndFromHere(s);
            // The copy still holds the coordinates of the fourth point; lowering PointCount from 4
            // to 3 is what takes it off the outline.
            Outline three = s.outline();
            three.PointCount = 3;
            s.restoreOutline(three, true);
            // Puts the pointer where the click was, as the undo shows the rubber band from the
            // third point to that place.
            s.mouseMove(5, 55);
        });
        // The undo gives back the outline that was cleared, but the run it ended does not start
        // again. The reference therefore goes through the same start, tick and clearing, and then
        // has only its outline restored.
        QTest::newRow("new during a run ends it")
            << Action(threePointsEnded) << Action(runOneTick) << Action([](MapSession &s) { s.newOutline(), s.tick(); })
            << 1 << Action([](MapSession &s) {
                   threePointsEnded(s), s.startRun(), s.tick(), s.newOutline(), s.tick();
                   // Only the count is set back: the row relies on newOutline() leaving the
                   // coordinates of points 1 to 3 in the arrays.
                   Outline three = s.outline();
                   three.PointCount = 3;
                   s.restoreOutline(three, true);
               });

        // The canvas keeps its size.
        QTest::newRow("run, window enlarged")
            << Action(threePointsEnded) << Action(runToEnd)
            << Action([](MapSession &s) { s.resizeCanvas(QSize(120, 90)); }) << 1
            << Action([](MapSession &s) { threePointsEnded(s), s.resizeCanvas(QSize(120, 90)); });
        // The load made the canvas 120 x 90, and taking it back must give 80 x 60 again, since
        // nothing else resized it in between. The mouse move stands for the pointer still resting
        // on the third click.
        QTest::newRow("underlay load") << Action(threePoints) << Action(loadLargeUnderlay) << Action(none) << 1
                                       << Action([](MapSession &s) { threePoints(s), s.mouseMove(40, 50); });
        // Here the size before and after the undo is the same, 80 x 60, so what the row tells
        // apart is the redo: the canvas must not grow to 120 x 90 again, as the window had given
        // it its own size after the load.
        QTest::newRow("underlay load, window back to the size before") // the window's size stays through redo
            << Action(threePoints) << Action(loadLargeUnderlay)
            << Action([](MapSession &s) { s.resizeCanvas(QSize(80, 60)); }) << 1
            << Action([](MapSession &s) { threePoints(s), s.mouseMove(40, 50); });

        // The screen shows what the remaining steps would have shown.
        QTest::newRow("taken-back segment") << Action(twoPoints) << Action([](MapSession &s) { s.mouseUp(1, 40, 50); })
                                            << Action([](MapSession &s) { s.mouseMove(30, 20); }) << 1
                                            << Action([](MapSession &s) { twoPoints(s), s.mouseMove(30, 20); });
        // With no mouse move in between, the pointer is still where the undone click was. The
        // rubber band therefore runs from (70, 20), now the last point again, to (40, 50).
        QTest::newRow("segment taken back before a move")
            << Action(twoPoints) << Action([](MapSession &s) { s.mouseUp(1, 40, 50); }) << Action(none) << 1
            << Action([](MapSession &s) { twoPoints(s), s.mouseMove(40, 50); });
        // Ending the drawing is not a step. One undo takes back the point below it and leaves
        // drawing off, so the reference has two points and draw mode ended.
        QTest::newRow("point, then end drawing")
            << Action(twoPoints) << Action([](MapSession &s) { s.mouseUp(1, 40, 50); })
            << Action([](MapSession &s) { s.endDrawing(); }) << 1
            << Action([](MapSession &s) { twoPoints(s), s.endDrawing(); });
        QTest::newRow("open, then end drawing") // undone, the outline drawn as it then is
            << Action([](MapSession &s) { s.startDrawing(); })
            << Action([](MapSession &s) { QVERIFY(s.openOutline(mapFile())); })
            << Action([](MapSession &s) { s.endDrawing(); }) << 1
            << Action([](MapSession &s) { s.startDrawing(), s.endDrawing(); });
        QTest::newRow("underlay load, then end drawing") // redone, the outline drawn on the underlay again
            << Action(twoPoints) << Action(loadLargeUnderlay) << Action([](MapSession &s) { s.endDrawing(); }) << 1
            << Action([](MapSession &s) { twoPoints(s), s.endDrawing(); });
        QTest::newRow("cancel one after a run and end drawing")
            << Action([](MapSession &s) { threePointsEnded(s), runToEnd(s), s.endDrawing(); })
            << Action([](MapSession &s) { s.cancelOne(); }) << Action(none) << 1
            << Action([](MapSession &s) { threePointsEnded(s), runToEnd(s), s.endDrawing(); });
        // Changing the sea colour wipes the lines drawn so far. After both undos neither the wipe
        // nor the run may show, and the state must equal one that never had either.
        QTest::newRow("sea colour during a run, run undone too")
            << Action(threePointsEnded) << Action(runOneTick)
            << Action([](MapSession &s) { s.setSeaColour(qRgb(0, 0, 200)), runToEndFromHere(s); }) << 2
            << Action(threePointsEnded);

        // Redo gives back a run as it was: running or paused.
        QTest::newRow("running run") << Action(threePointsEnded) << Action(runOneTick) << Action(none) << 1
                                     << Action(threePointsEnded);
        QTest::newRow("paused run") << Action(threePointsEnded) << Action(runOneTick)
                                    << Action([](MapSession &s) { s.abortOrResume(); }) << 1
                                    << Action(threePointsEnded); // Command8 as before the run
    }

    // Goes through setup, step and between on one session, then takes back and redoes `undos`
    // steps twice. What the redo must give comes from a second session led through the same three
    // actions; what the undo must give comes from a third, built by `expected`.
    void rules()
    {
        QFETCH(Action, setup);
        QFETCH(Action, step);
        QFETCH(Action, between);
        QFETCH(int, undos);
        QFETCH(Action, expected);
        auto s = fresh();
        setup(*s);
        step(*s);
        between(*s);
        // Done again, it is shown as a mouse move at the pointer shows it.
        const std::optional<QPointF> pointer = s->pointer();
        // A second session is used because the mouse move that settles the rubber band must not
        // reach the session under test before its undos: it could hide leftovers that the undo has
        // to cope with.
        auto again = fresh();
        setup(*again);
        step(*again);
        between(*again);
        if (again->drawMode() && pointer)
            again->mouseMove(pointer->x(), pointer->y());
        const State done = stateOf(*again);
        auto reference = fresh();
        expected(*reference);
        const State undone = stateOf(*reference);
        for (int round = 0; round < 2; ++round) {
            // The undos are done in one go and compared only at the end. States in between are
            // left to rows of their own, such as the two for a width set during a run, which
            // differ in `undos` alone.
            for (int i = 0; i < undos; ++i)
                s->undo();
            compareStates(stateOf(*s), undone);
            for (int i = 0; i < undos; ++i)
                s->redo();
            compareStates(stateOf(*s), done);
        }
    }

    // Faults found by hand around runs, each as the user met it.
    void aroundRuns_data()
    {
        // Scenarios carry their own checks. A QVERIFY or QCOMPARE that fails leaves the lambda,
        // and as the lambda is the whole test, that ends the row.
        QTest::addColumn<Scenario>("scenario");
        // The resumed run draws its erasers in the sea colour, blue at that time. Undoing the
        // colour has to turn them white again along with the sea, or blue strokes would remain in
        // the picture.
        QTest::newRow("sea while paused, resumed, undone: no erasers left in it") << Scenario([](TrackedSession &s) {
            threePointsEnded(s), s.startRun(), s.tick(), s.abortOrResume();
            s.setSeaColour(Blue);
            s.abortOrResume(), runToEndFromHere(s);
            s.undo();
            QCOMPARE(pixelsOf(s.canvas().persistentImage(), Blue), 0);
            QVERIFY(s.canvas().persistentImage() == plainRun());
        });
        QTest::newRow("colour while paused, undone: the run stays resumable") << Scenario([](TrackedSession &s) {
            threePointsEnded(s), s.startRun(), s.tick(), s.abortOrResume();
            s.setLineColour(qRgb(200, 0, 0));
            s.undo();
            QVERIFY(s.runButtonShown());
            QCOMPARE(s.runButton(), MapSession::RunButton::Resume);
            s.undo(), s.redo(); // the run itself, back paused
            QVERIFY(s.runButtonShown());
            QCOMPARE(s.runButton(), MapSession::RunButton::Resume);
            // Width 1 is what the session has already, so only setting 2 makes a step. That step
            // drops the line colour still waiting to be redone, and the run must stay resumable
            // after it is undone as well.
            s.setPenWidth(1), s.setPenWidth(2), s.undo(); // a new step
            QVERIFY(s.runButtonShown());
            s.abortOrResume(), runToEndFromHere(s);
            QVERIFY(s.canvas().persistentImage() == plainRun());
        });
        // Four points and the sea colour make five steps, hence the loops to 5. When the colour is
        // redone last, it must wipe what the redone points drew on screen, so all 80 x 60 = 4800
        // pixels are blue and no screen line is left.
        QTest::newRow("sea redone after the points: the canvas empty") << Scenario([](TrackedSession &s) {
            s.startDrawing();
            for (const QPoint p : {QPoint(5, 5), QPoint(60, 8), QPoint(70, 50), QPoint(10, 40)})
                s.mouseUp(1, p.x(), p.y());
            s.endDrawing();
            s.setSeaColour(Blue);
            for (int i = 0; i < 5; ++i)
                s.undo();
            for (int i = 0; i < 5; ++i)
                s.redo();
            const QImage image = s.canvas().persistentImage();
            QCOMPARE(pixelsOf(image, Blue), image.width() * image.height());
            QVERIFY(s.canvas().screenLines().empty());
        });
        QTest::newRow("clear before the first tick: the run kept") << Scenario([](TrackedSession &s) {
            threePointsEnded(s), runToEnd(s);
            // Black lines over the same black lines would look alike. In red, the last check can
            // tell that the second run's lines are truly in the picture and were not lost with the
            // clear.
            s.setLineColour(qRgb(200, 0, 0)); // the second run unlike the first
            const QImage before = s.canvas().persistentImage();
            s.startRun();
            s.startDrawing(); // persistent drawing is on until the first tick
            runToEndFromHere(s);
            const QImage after = s.canvas().persistentImage();
            s.undo();
            QVERIFY(s.canvas().persistentImage() == before);
            s.redo();
            QVERIFY(s.canvas().persistentImage() == after);
            QVERIFY(pixelsOf(after, qRgb(200, 0, 0)) > 0);
        });
        // The undone run leaves a paused state behind unless it is taken back too. If the button
        // still stood at Resume, pressing it during the new run would not stop the timer, which is
        // what the end of the scenario checks.
        QTest::newRow("paused run undone, then a new run: its button aborts") << Scenario([](TrackedSession &s) {
            threePointsEnded(s), s.startRun(), s.tick(), s.abortOrResume();
            s.undo();
            QVERIFY(!s.runButtonShown());
            s.startRun();
            QCOMPARE(s.runButton(), MapSession::RunButton::Abort);
            s.tick();
            s.abortOrResume();
            QVERIFY(!s.timerRunning());
        });
        // Clearing the underlay leaves the canvas at 120 x 90, so the second load of the same
        // picture changes no size. Its undo must therefore not go back to 80 x 60, the size before
        // the first load.
        QTest::newRow("underlay loaded again, undone: the size stays") << Scenario([](TrackedSession &s) {
            threePoints(s), loadLargeUnderlay(s), s.clearUnderlay();
            QCOMPARE(s.canvas().size(), QSize(120, 90));
            loadLargeUnderlay(s);
            s.undo();
            QCOMPARE(s.canvas().size(), QSize(120, 90));
            QCOMPARE(s.canvas().persistentImage().size(), QSize(120, 90));
        });
        // Shrinking to 40 x 30 loses what lay outside, and growing back to 80 x 60 does not
        // restore it. An image kept by the run from before the crop must not bring those parts
        // back when the run is undone and redone.
        QTest::newRow("cropped by a smaller window: stays cropped") << Scenario([](TrackedSession &s) {
            threePointsEnded(s), runToEnd(s);
            s.resizeCanvas(QSize(40, 30));
            s.resizeCanvas(QSize(80, 60));
            const QImage cropped = s.canvas().persistentImage();
            s.undo(), s.redo();
            QVERIFY(s.canvas().persistentImage() == cropped);
        });
        // The two steps are the opening and the run; the two startDrawing() calls are none. Both
        // ends of the history are checked, the blank picture with two undos and the last one with
        // two redos, although a drawing not owned by a step came in between.
        QTest::newRow("run undone, then start drawing: the history's ends") << Scenario([](TrackedSession &s) {
            s.startDrawing();
            const QImage blank = s.canvas().persistentImage();
            QVERIFY(s.openOutline(mapFile()));
            s.startRun(), s.tick();
            s.undo();
            s.startDrawing(); // the opened outline drawn into a picture no step made
            s.redo();
            const QImage end = s.canvas().persistentImage();
            s.undo(), s.undo();
            QVERIFY(s.canvas().persistentImage() == blank);
            s.redo(), s.redo();
            QVERIFY(s.canvas().persistentImage() == end);
        });
        QTest::newRow("paused before its first tick: what comes until then is part of the run")
            << Scenario([](TrackedSession &s) {
                   s.startDrawing();
                   s.mouseUp(1, 10, 10);
                   s.startRun(), s.abortOrResume();
                   QVERIFY(s.openOutline(mapFile()));
                   s.mouseMove(50, 40); // the outline redrawn into the picture the run draws on
                   s.abortOrResume(), runToEndFromHere(s);
                   const QImage end = s.canvas().persistentImage();
                   // The click and the run are the two steps. The file opened while the run waited
                   // for its first tick added none, as it went into the run's step.
                   QCOMPARE(s.history.count(), 2);
                   s.undo(), s.undo(), s.redo(), s.redo();
                   QVERIFY(s.canvas().persistentImage() == end);
               });
        QTest::newRow("open, end drawing, join: redone, the outline drawn twice again")
            << Scenario([](TrackedSession &s) {
                   QVERIFY(s.openOutline(mapFile()));
                   s.endDrawing();
                   s.resizeCanvas(QSize(100, 80)), s.resizeCanvas(QSize(80, 60)); // the window, and back
                   s.connectFirstAndLast();
                   const QImage end = s.canvas().persistentImage();
                   s.undo(), s.undo(), s.redo(), s.redo();
                   QVERIFY(s.canvas().persistentImage() == end);
               });
        // The load falls into the run's open step, so a single undo takes back both and the
        // underlay is gone. The canvas stays at 100 x 70, though, because the window resized it
        // after the load had made it 120 x 90.
        QTest::newRow("load before the first tick, then the window: undone, the window's size stays")
            << Scenario([](TrackedSession &s) {
                   threePointsEnded(s), s.startRun(), s.abortOrResume();
                   loadLargeUnderlay(s);
                   QCOMPARE(s.canvas().size(), QSize(120, 90));
                   s.resizeCanvas(QSize(100, 70)); // the window
                   s.abortOrResume(), runToEndFromHere(s);
                   s.undo();
                   QCOMPARE(s.canvas().size(), QSize(100, 70));
                   QVERIFY(s.canvas().underlay().isNull());
               });
        QTest::newRow("run undone after drawing ended: redone, the rubber band's line stays")
            << Scenario([](TrackedSession &s) {
                   twoPoints(s);
                   s.mouseMove(40, 50); // the rubber band's line, in the picture
                   // Started and paused with no tick in between, the run has drawn no line itself,
                   // yet its step is open. Several scenarios use this pair of calls to reach that
                   // state.
                   s.startRun(), s.abortOrResume();
                   s.endDrawing();
                   s.undo(); // the picture before the run, line and all
                   s.connectFirstAndLast();
                   const QImage end = s.canvas().persistentImage();
                   s.undo(), s.undo(), s.undo(), s.redo(), s.redo(), s.redo();
                   QVERIFY(s.canvas().persistentImage() == end);
               });
        // Two starts with no tick between them share one step, so the count rises by one and one
        // undo goes back past both, to the picture from before the first start.
        QTest::newRow("地図化 again before the first tick: one step, taken back whole")
            << Scenario([](TrackedSession &s) {
                   threePointsEnded(s);
                   const int steps = s.history.count();
                   const QImage before = s.canvas().persistentImage();
                   s.startRun(), s.abortOrResume();
                   s.startRun(), runToEndFromHere(s);
                   QCOMPARE(s.history.count(), steps + 1);
                   s.undo();
                   QVERIFY(!s.runButtonShown());
                   QVERIFY(s.canvas().persistentImage() == before);
               });
        QTest::newRow("redo before the first tick: the run's step stays open") << Scenario([](TrackedSession &s) {
            twoPoints(s);
            // Leaves a step that could be redone. Starting the run must drop it, so that the later
            // redo finds nothing and does not close the step the run has open.
            s.undo();
            s.startRun(), s.abortOrResume();
            s.redo(); // the run is a new step: nothing is left to do again
            QVERIFY(s.runStepOpen());
            s.mouseMove(50, 40);
            s.abortOrResume(), runToEndFromHere(s);
            const QImage end = s.canvas().persistentImage();
            // One step for the point that was kept and one for the run; the mouse move between
            // start and first tick adds none.
            QCOMPARE(s.history.count(), 2);
            s.undo(), s.undo(), s.redo(), s.redo();
            QVERIFY(s.canvas().persistentImage() == end);
        });
        // An undo and redo of a run that has not ticked yet must give it back with its step still
        // open. The mouse moves and the width set after that then belong to the run, as they would
        // have without the undo.
        QTest::newRow("given back before its first tick: the run goes on until then")
            << Scenario([](TrackedSession &s) {
                   twoPoints(s);
                   s.startRun(), s.abortOrResume();
                   s.undo(), s.redo();
                   s.mouseMove(50, 40);
                   s.setPenWidth(2);
                   s.mouseMove(40, 30);
                   s.abortOrResume(), runToEndFromHere(s);
                   const QImage end = s.canvas().persistentImage();
                   // Two points and the run. Had the redo closed the run's step, the new pen width
                   // would have been a fourth; instead the one undo that follows takes back the
                   // run and brings the width from 2 to 1.
                   QCOMPARE(s.history.count(), 3);
                   s.undo();
                   QCOMPARE(s.canvas().penWidth(), 1);
                   QVERIFY(!s.runButtonShown());
                   s.undo(), s.undo(), s.redo(), s.redo(), s.redo();
                   QVERIFY(s.canvas().persistentImage() == end);
               });
        QTest::newRow("a line in a run's open step before its first restart: undone, gone")
            << Scenario([](TrackedSession &s) {
                   threePointsEnded(s), runToEnd(s);
                   s.startDrawing();
                   // Taken with drawing on and the first run's coastline in the picture. The line
                   // clicked at (30, 60) and the fresh start of the picture both fall into the
                   // open step of the second run, so one undo has to remove them with it.
                   const State before = stateOf(s);
                   s.startRun(), s.abortOrResume(); // persistent drawing on until the first tick
                   s.mouseUp(1, 30, 60);            // a line into the picture
                   s.endDrawing();                  // the picture started afresh
                   s.abortOrResume(), runToEndFromHere(s);
                   s.undo();
                   compareDocument(stateOf(s), before);
               });
        // The first run is still going when the second takes its place. Undoing the second sets
        // the first going again, and it draws lines that the second one's step did not see when it
        // began; redoing and undoing the second must not lose them.
        QTest::newRow("a run that went on while a later one was taken back: its lines stay through that one's redo")
            << Scenario([](TrackedSession &s) {
                   threePointsEnded(s);
                   s.startRun(), s.tick();
                   s.startRun(), s.tick(); // takes the first one's place
                   s.undo();               // the first run goes on
                   runToEndFromHere(s);
                   const QImage first = s.canvas().persistentImage();
                   s.redo(), s.undo();
                   QVERIFY(s.canvas().persistentImage() == first);
               });
        // The screen can hold traces that no step describes, here from a cancel drawn without a
        // clear and from drawing switched on and off. A redo straight after the undo has to put
        // those back too, so full states are compared and not pictures alone.
        QTest::newRow("redo right after undo: the leftovers the undo found") << Scenario([](TrackedSession &s) {
            threePointsEnded(s), runToEnd(s), s.endDrawing();
            s.cancelOne(); // drawn over the outline on screen, without a clear
            s.startDrawing(), s.endDrawing();
            const State shown = stateOf(s);
            s.undo();
            QCOMPARE(s.outline().PointCount, 3);
            s.redo();
            compareStates(stateOf(s), shown);
        });
        // One point makes no segment, so the run has nothing to draw, but its first tick still
        // switches persistent drawing off. If it stayed on, the clear that startDrawing() brings
        // would wipe the coastline of the earlier run.
        QTest::newRow("a run of one point keeps the earlier coastline") << Scenario([](TrackedSession &s) {
            threePointsEnded(s), runToEnd(s);
            s.newOutline();
            s.startDrawing(), s.mouseUp(1, 30, 30);
            const QImage coastline = s.canvas().persistentImage();
            s.startRun(), s.tick();
            QVERIFY(!s.canvas().persistentDrawing());
            s.startDrawing(); // a clear
            QVERIFY(s.canvas().persistentImage() == coastline);
            s.undo(), s.redo();
            QVERIFY(s.canvas().persistentImage() == coastline);
        });
    }

    void aroundRuns()
    {
        QFETCH(Scenario, scenario);
        auto s = fresh();
        scenario(*s);
    }

    // Takes a paused run back and gives it again, then resumes it. The result has to match a run
    // with neither pause nor undo, which shows that the redo restores how far the run had come as
    // well as the lines it had drawn.
    void pausedRunFinishesAfterRedoAsIfNeverPaused()
    {
        auto s = fresh();
        threePointsEnded(*s);
        s->startRun();
        s->tick();
        s->abortOrResume();
        s->undo();
        s->redo();
        QVERIFY(s->runButtonShown());
        QCOMPARE(s->runButton(), MapSession::RunButton::Resume);
        s->abortOrResume();
        QVERIFY(s->timerRunning());
        runToEndFromHere(*s);
        auto plain = fresh();
        threePointsEnded(*plain);
        runToEnd(*plain);
        QVERIFY(s->canvas().persistentImage() == plain->canvas().persistentImage());
        QVERIFY(!s->runButtonShown());
    }

    // The lines a sea colour wiped during a run come back under those the
    // run drew since; the picture is its record, redrawn.
    void seaColourDuringARunUndoneKeepsTheLaterLines()
    {
        auto s = fresh();
        threePointsEnded(*s);
        s->startRun();
        s->tick();
        // A copy taken now, because the new sea colour empties the record: afterwards it holds
        // only what the run draws from then on.
        const std::vector<RecordedLine> first = s->canvas().record().lines;
        s->setSeaColour(qRgb(0, 0, 200));
        runToEndFromHere(*s);
        const State done = stateOf(*s);
        const std::vector<RecordedLine> later = s->canvas().record().lines;
        s->undo();
        QCOMPARE(s->canvas().seaColour(), qRgb(255, 255, 255));
        // The order matters: lines are painted one over the other, so the wiped ones have to come
        // first and the later ones on top. The vectors are compared element by element, which
        // checks that order too.
        std::vector<RecordedLine> both = first;
        // Taken by value, so an eraser can get its new colour without changing the list it came
        // from.
        for (RecordedLine line : later) {
            if (line.role == LineRole::Eraser)
                line.colour = qRgb(255, 255, 255); // the run's erasers in the sea they would have had
            both.push_back(line);
        }
        QVERIFY(s->canvas().record().lines == both);
        // Paints the record on its own and compares, which shows that picture and record still
        // agree and that no pixel in the picture lacks a line to explain it.
        QVERIFY(s->canvas().persistentImage() == replayRecord(s->canvas().record()));
        s->redo();
        compareStates(stateOf(*s), done);
    }

    // A run over many lines keeps the image it started from: taken back, the
    // picture is that image, the same as one that never had the run.
    void runOverManyLinesIsTakenBackToItsImage()
    {
        const auto manyRuns = [](MapSession &s, int runs) {
            // The eight points run from x = 5 to x = 68 in steps of 9, with y between 5 and 53, so
            // they fit the canvas. They make seven segments, which at 504 lines each is 3528 lines
            // for one run.
            s.startDrawing();
            for (int i = 0; i < 8; ++i)
                s.mouseUp(1, 5 + i * 9, 5 + (i * 37) % 50);
            s.endDrawing();
            // Each run in another colour from the one before, so none takes
            // the place of the one before it.
            for (int i = 0; i < runs; ++i) {
                // Runs 0, 2, 4 and 6 are black, runs 1, 3 and 5 blue. The seventh run is therefore
                // black, while a session that stops after six is left blue; that is why the
                // reference sets black once more by hand.
                s.setLineColour(i % 2 ? Blue : Black);
                runToEnd(s);
            }
        };
        auto s = fresh();
        manyRuns(*s, 7); // 7 x 7 x 504 lines lie under the last run
        const State done = stateOf(*s);
        auto plain = fresh();
        manyRuns(*plain, 6);
        plain->setLineColour(Black); // the colour of the seventh run, a step of its own
        // One undo takes back only the run. The colour set just before it is a step of its own and
        // stays, as it does in the reference.
        s->undo();
        compareStates(stateOf(*s), stateOf(*plain));
        s->redo();
        compareStates(stateOf(*s), done);
        // Undone a second time, the run was put there by a redo and not by its own ticks, and the
        // image it started from must still be at hand.
        s->undo();
        compareStates(stateOf(*s), stateOf(*plain));
    }

    // A run that draws again what the run before it drew, with steps taken
    // between its ticks: its lines stay where those steps left them, so the
    // colour taken back goes back on the run's later lines too.
    void stepsDuringARepeatedRunKeepItsLines()
    {
        auto s = fresh();
        threePointsEnded(*s);
        runToEnd(*s);
        s->startRun();
        s->tick();
        // No tick comes between the two colours, so no line is drawn in blue and the count after
        // the run is 0. One undo then takes back the change to black, the colour is blue again and
        // the lines the run drew after it turn blue with it.
        s->setLineColour(Blue);
        s->setLineColour(Black);
        runToEndFromHere(*s);
        QCOMPARE(pixelsOf(s->canvas().persistentImage(), Blue), 0);
        s->undo();
        QVERIFY(pixelsOf(s->canvas().persistentImage(), Blue) > 0);
        QVERIFY(s->canvas().persistentImage() == replayRecord(s->canvas().record()));
    }

    // A run of many lines keeps the image it made when it is taken back, and
    // doing it again puts that image back; after a resize it draws them.
    void longRunIsDoneAgainFromItsImage_data()
    {
        // The row tells whether the canvas changes size while the run is undone. An image kept at
        // 80 x 60 does not fit a canvas of 90 x 70, so the redo has to paint the lines there
        // instead.
        QTest::addColumn<bool>("resized");
        QTest::newRow("as it was") << false;
        QTest::newRow("window resized meanwhile") << true;
    }
    void longRunIsDoneAgainFromItsImage()
    {
        // The reference is resized before its run and the tested session between undo and redo, so
        // in both the run's lines are painted on a canvas that already has its new size.
        QFETCH(bool, resized);
        const auto longRun = [](MapSession &s) {
            s.startDrawing();
            // The remainders spread the points over x from 3 to 76 and y from 3 to 56, within the
            // canvas. 45 points have 44 gaps between them, and 44 x 504 = 22 176.
            for (int i = 0; i < 45; ++i) // 44 segments, 22 176 lines
                s.mouseUp(1, 3 + (i * 17) % 74, 3 + (i * 29) % 54);
            s.endDrawing();
        };
        auto s = fresh();
        longRun(*s);
        runToEnd(*s);
        auto expected = fresh();
        longRun(*expected);
        if (resized)
            expected->resizeCanvas(QSize(90, 70));
        runToEnd(*expected);
        s->undo();
        if (resized)
            s->resizeCanvas(QSize(90, 70));
        s->redo();
        // Without a resize the picture is checked against the session's own record, painted
        // afresh, since a kept image must show just what the recorded lines would give.
        if (resized) // drawn again at the new size
            QVERIFY(s->canvas().persistentImage() == expected->canvas().persistentImage());
        else
            QVERIFY(s->canvas().persistentImage() == replayRecord(s->canvas().record()));
        // Checked for both rows: putting back an image must bring back the lines behind it as
        // well, or later steps would work from a record that lacks them.
        QCOMPARE(s->canvas().record().lines.size(), expected->canvas().record().lines.size());
    }

    // The load changes the outline but leaves no step, so an undo cannot take the user back to an
    // empty session. The state after the undo must be the loaded one, not merely one with four
    // points.
    void startUpLoadIsWhereTheHistoryBegins()
    {
        auto s = fresh();
        s->loadAtStartup(mapFile());
        QCOMPARE(s->outline().PointCount, 4);
        QVERIFY(!s->history.canUndo());
        const State loaded = stateOf(*s);
        s->undo();
        compareStates(stateOf(*s), loaded);
    }

    // Without a history attached, the session must still record the lines the picture consists of:
    // three points are two segments, so 2 x 504 = 1008 lines.
    void aSessionWithoutHistoryKeepsNothing()
    {
        MapSession plain;
        plain.resizeCanvas(QSize(80, 60));
        threePointsEnded(plain);
        runToEnd(plain);
        QCOMPARE(plain.canvas().record().lines.size(), std::size_t(2 * 504));
        MapStep step; // taking back a step no one kept changes nothing harmful
        plain.takeBack(step);
        QCOMPARE(plain.outline().PointCount, 3);
    }

    // Steps, views, undos and redos at random on the session; undoing every
    // step gives the start and redoing them all the end.
    void randomSession_data()
    {
        // Each row is one seed. ORVANE_HISTORY_SEEDS sets how many there are and
        // ORVANE_HISTORY_SEED the first: with 500 as the first and 3 of them, the rows are 500,
        // 501 and 502.
        QTest::addColumn<quint32>("seed");
        // More for a soak: ORVANE_HISTORY_SEEDS=5000 build-ci/tests/test_history randomSession;
        // ORVANE_HISTORY_SEED=<n> starts at seed n.
        const int seeds = qEnvironmentVariableIsSet("ORVANE_HISTORY_SEEDS")
            ? qEnvironmentVariableIntValue("ORVANE_HISTORY_SEEDS")
            : 200;
        const quint32 first = qEnvironmentVariableIsSet("ORVANE_HISTORY_SEED")
            ? quint32(qEnvironmentVariableIntValue("ORVANE_HISTORY_SEED"))
            : 1;
        for (quint32 seed = first; seed < first + quint32(seeds); ++seed)
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
        // Seeds whose redo right after an undo once showed other rubber-band
        // and outline leftovers than before the undo.
        const quint32 met[] = {3030, 3430, 3632, 6292, 7031, 10639, 12958, 13711, 14098};
        // Naming a first seed leaves these out, so that a chosen seed can be run by itself. The
        // prefix keeps their row names apart from the plain numbers when a long soak reaches the
        // same seeds.
        if (!qEnvironmentVariableIsSet("ORVANE_HISTORY_SEED"))
            for (const quint32 seed : met)
                QTest::newRow(qPrintable(QStringLiteral("met %1").arg(seed))) << seed;
    }

    void randomSession()
    {
        QFETCH(quint32, seed);
        // Seeded by the row, so a failing seed can be run again. The path depends on each number
        // drawn and on the order of drawing: adding, removing or moving a draw sends the seeds,
        // those listed by hand included, down other paths.
        QRandomGenerator rng(seed);
        auto s = fresh();
        s->startDrawing();
        const State start = stateOf(*s);
        // With a window of 80 x 60, one picture leaves some of it uncovered and the other reaches
        // beyond it, so both kinds of size change turn up within steps.
        QImage small(50, 40, QImage::Format_RGB32), large(100, 70, QImage::Format_RGB32);
        small.fill(qRgb(180, 220, 255));
        large.fill(qRgb(255, 220, 180));
        const QSize window = s->canvas().size();
        // As the window does: a canvas that leaves some of it uncovered takes
        // its size at once, within the step that made it smaller.
        QObject::connect(&s->canvas(), &ImageCanvas::sizeChanged, &s->canvas(), [&](QSize size) {
            if (size.width() < window.width() || size.height() < window.height())
                s->resizeCanvas(window);
        });
        // Undo right after a step gives the state before it; redo right
        // after an undo the state before that undo.
        enum { Other, StepTaken, Undone } last = Other;
        State expected = start;
        for (int i = 0; i < 120; ++i) {
            State before = stateOf(*s);
            // An action may turn out to do nothing, such as an undo with nothing to undo or a
            // colour set to the value it has. Comparing the index before and after tells what
            // really happened, whatever was picked.
            const int done = s->history.index();
            // Twenty equal chances. Clicks take three of them and ticks two, so outlines grow and
            // runs get on; 16 has no case of its own and falls to the mouse move at the end.
            const int pick = rng.bounded(20);
            if (qEnvironmentVariableIsSet("ORVANE_HISTORY_TRACE"))
                qInfo("%d: action %d, %d steps done, draw mode %d, run %d/%d", i, pick, done, s->drawMode(),
                      s->runState().timerRunning, s->runState().buttonShown);
            switch (pick) {
            case 0:
            case 1:
            case 2: {
                const double x = rng.bounded(80.0), y = rng.bounded(60.0);
                s->mouseMove(x, y);
                before = stateOf(*s); // the click comes where the pointer went
                s->mouseUp(1, x, y);
                break;
            }
            case 3:
                s->cancelOne();
                break;
            case 4:
                s->connectFirstAndLast();
                break;
            case 5: // the first tick comes before anything the user does
                s->startRun();
                s->tick();
                break;
            case 6:
            case 7:
                if (s->timerRunning())
                    s->tick();
                break;
            case 8:
                s->setSeaColour(qRgb(rng.bounded(256), 0, 0));
                break;
            case 9:
                s->setLineColour(qRgb(0, rng.bounded(256), 0));
                break;
            case 10:
                s->setPenWidth(1 + rng.bounded(10));
                break;
            case 11:
                // The three outcomes are equally likely: a third of the time the underlay is
                // cleared, and the other two thirds are shared evenly between the small and the
                // large picture.
                if (rng.bounded(3) == 0)
                    s->clearUnderlay();
                else
                    s->setUnderlay(rng.bounded(2) ? small : large);
                break;
            case 12:
                s->newOutline();
                break;
            case 13:
                s->undo();
                break;
            case 14:
                s->redo();
                break;
            case 15:
                s->resizeCanvas(window);
                break; // the window resized
            case 17:   // the outline redrawn, into the picture while persistent drawing is on
                if (rng.bounded(2))
                    s->startDrawing();
                else
                    s->endDrawing();
                break;
            case 18:
                QVERIFY(s->openOutline(mapFile()));
                break;
            case 19:
                if (s->runButtonShown())
                    s->abortOrResume();
                break;
            default:
                s->mouseMove(rng.bounded(80.0), rng.bounded(60.0));
                break;
            }
            // As the window does: a canvas that leaves some of it uncovered
            // takes its size (after the step here, so no longer right after it).
            const bool uncovered =
                s->canvas().size().width() < window.width() || s->canvas().size().height() < window.height();
            if (uncovered)
                s->resizeCanvas(window);
            // The pointer rests where it was: while drawing, the screen shows
            // what a mouse move there shows, as an undo and a redo show it.
            if (s->drawMode() && s->pointer())
                s->mouseMove(s->pointer()->x(), s->pointer()->y());
            const int now = s->history.index();
            // Compares only when the history really moved by one step in the direction asked for
            // and the action before was the matching one. A redo needs an undo right before it; an
            // undo needs a step.
            if ((pick == 13 && last == StepTaken && now == done - 1)
                || (pick == 14 && last == Undone && now == done + 1)) {
                compareAtStep(stateOf(*s), expected);
                // The comparison records a failure but does not leave this function. Stopping here
                // keeps the first difference as the one reported, with its pictures, instead of
                // those that would follow from it.
                if (QTest::currentTestFailed()) {
                    qWarning("seed %u, action %d (%s)", seed, i, pick == 13 ? "undo" : "redo");
                    savePictures(seed, stateOf(*s), expected);
                    return;
                }
            }
            // Checked in this order because the size change outweighs the rest. A redo also raises
            // the index by one, so it has to be told apart from a step: it ends as Other, and an
            // undo straight after it is not compared.
            last = uncovered                    ? Other
                : pick == 13 && now == done - 1 ? Undone
                : pick != 14 && now == done + 1 ? StepTaken
                                                : Other;
            // The state from before this action, which for a click is the one after the pointer
            // had moved there. The next action is measured against it.
            expected = before;
        }
        // A run that is paused or still going would leave the end of the history open. Resuming it
        // and ticking until the timer stops settles the last state before the walk to both ends.
        if (s->runButtonShown() && !s->timerRunning())
            s->abortOrResume(); // a paused run finishes
        while (s->timerRunning())
            s->tick();
        const auto sized = [&] {
            if (s->canvas().size().width() < window.width() || s->canvas().size().height() < window.height())
                s->resizeCanvas(window);
        };
        // Steps left undone by the random part are redone first, so that the end taken below is
        // the real end of the history.
        while (s->history.canRedo())
            s->redo(), sized();
        // Goes back and forth over the last step once, so that the end is a state that a redo
        // gave, like the one it is compared with after the full walk.
        if (s->history.canUndo())
            s->undo(), sized(), s->redo(), sized();
        // Window resizes are no steps: both ends are compared at the window's size.
        s->resizeCanvas(window);
        const State end = stateOf(*s);
        while (s->history.canUndo())
            s->undo(), sized();
        // At the step limit the oldest steps may have been dropped, and undoing all that is left
        // would then stop somewhere after the start. Only a shorter history is sure to reach it.
        if (s->history.count() < MapHistory::StepLimit) {
            State back = stateOf(*s);
            // Sets the run state equal on both sides, so that only the rest of the state decides
            // whether the start has been reached.
            back.run = start.run;
            compareDocument(back, start);
            if (QTest::currentTestFailed())
                qWarning("seed %u: the whole history undone", seed);
        }
        while (s->history.canRedo())
            s->redo(), sized();
        s->resizeCanvas(window);
        compareDocument(stateOf(*s), end);
        if (QTest::currentTestFailed()) {
            qWarning("seed %u: the whole history redone", seed);
            savePictures(seed, stateOf(*s), end);
        }
    }

    // Calls that change nothing the history should know of, or that are kept out of it on purpose.
    // An undo would otherwise seem to do nothing for the user, or would take back something that
    // was not a step.
    void noChangeNoStep_data()
    {
        QTest::addColumn<Action>("setup");
        QTest::addColumn<Action>("step");
        QTest::newRow("cancel one point") << Action([](MapSession &s) { s.startDrawing(), s.mouseUp(1, 3, 3); })
                                          << Action([](MapSession &s) { s.cancelOne(); });
        QTest::newRow("release not drawing")
            << Action(threePointsEnded) << Action([](MapSession &s) { s.mouseUp(1, 3, 3); });
        QTest::newRow("right release") << Action(threePoints) << Action([](MapSession &s) { s.mouseUp(2, 3, 3); });
        // An empty name counts as success, as when no file was chosen, while the file that does
        // not exist in the next row is a failure. Neither may leave a step behind.
        QTest::newRow("open no file") << Action(threePoints)
                                      << Action([](MapSession &s) { QVERIFY(s.openOutline(QString())); });
        QTest::newRow("open failed") << Action(threePoints) << Action([](MapSession &s) {
            QVERIFY(!s.openOutline(QStringLiteral("/nonexistent/x.map")));
        });
        QTest::newRow("start-up load") << Action(none) << Action([](MapSession &s) { s.loadAtStartup(mapFile()); });
        QTest::newRow("start-up load failed")
            << Action(none) << Action([](MapSession &s) { s.loadAtStartup(QStringLiteral("/nonexistent/x.map")); });
        QTest::newRow("clear without underlay")
            << Action(threePoints) << Action([](MapSession &s) { s.clearUnderlay(); });
        // A new session draws with width 1, so setting 1 changes nothing. The check in aroundRuns
        // that sets 1 and then 2 depends on this rule.
        QTest::newRow("same width") << Action(none) << Action([](MapSession &s) { s.setPenWidth(1); });
        QTest::newRow("mouse moves") << Action(afterRun) << Action([](MapSession &s) { s.mouseMove(20, 20); });
    }

    void noChangeNoStep()
    {
        QFETCH(Action, setup);
        QFETCH(Action, step);
        auto s = fresh();
        setup(*s);
        // Only the number of steps is compared and not the state, since some rows do change
        // something: the start-up load replaces the outline.
        const int steps = s->history.count();
        step(*s);
        QCOMPARE(s->history.count(), steps);
    }

    void undoWithNothingToUndoDoesNothing()
    {
        auto s = fresh();
        threePoints(*s);
        while (s->history.canUndo())
            s->undo();
        const State start = stateOf(*s);
        // The spies are set up after the loop that empties the history, so they count only signals
        // from the undo that has nothing to do. Any signal there would make the window refresh its
        // menu items or run button for no reason.
        QSignalSpy items(s.get(), &MapSession::editItemsChanged);
        QSignalSpy run(s.get(), &MapSession::runStateChanged);
        s->undo();
        compareStates(stateOf(*s), start);
        QCOMPARE(items.count(), 0);
        QCOMPARE(run.count(), 0);
    }

    // One tick and a pause bring the session in the middle of a run. A single undo then has to
    // remove the lines, stop the timer, hide the button and set its caption back, not just go back
    // by one tick.
    void undoDuringARunTakesTheWholeRunBack()
    {
        auto s = fresh();
        threePointsEnded(*s);
        const State before = stateOf(*s);
        s->startRun();
        s->tick();
        QVERIFY(s->timerRunning());
        s->abortOrResume();
        QCOMPARE(s->runButton(), MapSession::RunButton::Resume);
        s->undo();
        QVERIFY(!s->timerRunning());
        QVERIFY(!s->runButtonShown());
        QCOMPARE(s->runButton(), MapSession::RunButton::Abort); // the caption it had before the run
        QVERIFY(sameDocument(stateOf(*s), before));
    }

    // Only a load taken back or done again changes the canvas's size; after
    // the window gave the canvas its own size, both keep that size.
    void underlayLoadUndoneAfterAResizeKeepsTheSize()
    {
        auto s = fresh();
        threePoints(*s);
        loadLargeUnderlay(*s);
        // This size comes from the window and not from the load, so from here on neither undo nor
        // redo may touch it: the canvas stays at 100 x 70 while the underlay goes and comes back.
        s->resizeCanvas(QSize(100, 70));
        s->undo();
        QCOMPARE(s->canvas().size(), QSize(100, 70));
        QVERIFY(s->canvas().underlay().isNull());
        s->redo();
        QCOMPARE(s->canvas().size(), QSize(100, 70));
        QCOMPARE(s->canvas().underlay().pixel(0, 0), qRgb(0, 200, 0));
        // With the step undone, the window sets the canvas to 80 x 60, just the size it had before
        // the load. The redo then starts where the load did, and so grows the canvas to 120 x 90
        // again.
        s->undo(), s->resizeCanvas(QSize(80, 60)), s->redo();
        QCOMPARE(s->canvas().size(), QSize(120, 90)); // from the size it had before the load
    }

    // The window resized the canvas and gave it the picture's size back:
    // its size all the same, which the undo keeps.
    void underlayLoadUndoneAfterTheWindowResizedItBackKeepsTheSize()
    {
        auto s = fresh();
        threePoints(*s);
        loadLargeUnderlay(*s);
        // The size at the end is the one the load gave, so comparing sizes alone could not tell
        // that the window had stepped in. That it did has to be noticed from the resizes
        // themselves.
        s->resizeCanvas(QSize(100, 70)), s->resizeCanvas(QSize(120, 90));
        s->undo();
        QCOMPARE(s->canvas().size(), QSize(120, 90));
        QVERIFY(s->canvas().underlay().isNull());
        s->redo();
        QCOMPARE(s->canvas().size(), QSize(120, 90));
        QCOMPARE(s->canvas().underlay().pixel(0, 0), qRgb(0, 200, 0));
    }

    void outlineLimitHoldsAfterUndoAndRedo()
    {
        auto s = fresh();
        s->startDrawing();
        // Fills the outline to the last place, each click being accepted. The remainders keep the
        // points on the canvas for any capacity.
        for (int i = 0; i < Outline::Capacity; ++i)
            QCOMPARE(s->mouseUp(1, i % 80, i % 60), MapSession::PointAdded::Added);
        QCOMPARE(s->mouseUp(1, 1, 1), MapSession::PointAdded::OutlineFull);
        // The refused click left no step, so this undo takes back the last accepted point and the
        // count falls to one below the capacity. After the redo the outline must be full again and
        // refuse the next click as before.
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
        QVERIFY(s->history.canRedo());
        // The third point was undone, so this click takes index 3 in its place. The count is 3
        // again, and the x of 9 shows that it is the new point and not the old one at 40.
        s->mouseUp(1, 9, 9);
        QVERIFY(!s->history.canRedo());
        QCOMPARE(s->outline().PointCount, 3);
        QCOMPARE(s->outline().PointX[3], 9);
    }

    void keepsAtMostOneHundredSteps()
    {
        auto s = fresh();
        s->startDrawing();
        for (int i = 0; i < 150; ++i)
            s->mouseUp(1, i % 80, i % 60);
        // 150 clicks make 150 steps, of which the last 100 are kept. Undoing them leaves the 50
        // points whose steps were dropped, still in the outline but no longer to be taken back.
        QCOMPARE(s->history.count(), MapHistory::StepLimit);
        while (s->history.canUndo())
            s->undo();
        QCOMPARE(s->outline().PointCount, 50);
    }

    // Runs over runs of one long outline: every run's step keeps the picture
    // it started on, and that is one picture, shared with the canvas, not a
    // copy a run. Each is still taken back and done again.
    void runsOverRunsKeepOnePicture()
    {
        auto s = std::make_unique<TrackedSession>();
        s->resizeCanvas(QSize(400, 300));
        s->startDrawing();
        // The points lie on an ellipse around (200, 150), with x from 50 to 350 and y from 30 to
        // 270. The last angle, 47 x 0.13 = 6.11, falls short of a full turn of 6.28, so joining
        // first and last adds the 48th segment.
        for (int i = 0; i < 48; ++i) // 48 segments, 24 192 lines: a run keeps its images
            s->mouseUp(1, 200 + 150 * std::cos(i * 0.13), 150 + 120 * std::sin(i * 0.13));
        s->connectFirstAndLast();
        s->endDrawing();
        runToEnd(*s);
        const QImage once = s->canvas().persistentImage();
        const std::size_t lines = s->canvas().record().lines.size();
        for (int i = 0; i < 5; ++i)
            runToEnd(*s);
        // Measured after some repeats, so that what the first runs keep is already counted. Ten
        // more runs may then add less than one image in all; a copy for each would add ten.
        const std::size_t afterFive = s->history.bytes();
        for (int i = 0; i < 10; ++i)
            runToEnd(*s);
        QVERIFY2(s->history.bytes() - afterFive < std::size_t(once.sizeInBytes()),
                 qPrintable(QString::number(s->history.bytes() - afterFive)));
        // A run that repeats the one before takes its place in the record instead of adding to it,
        // so the number of lines stays that of one run.
        QCOMPARE(s->canvas().record().lines.size(), lines);
        QCOMPARE(s->canvas().persistentImage(), once);
        // There have been 1 + 5 + 10 = 16 runs. Fifteen undos lead back to the first, each showing
        // the same picture; the sixteenth takes the first run away, and with it the lines.
        for (int i = 0; i < 15; ++i) {
            s->undo();
            QCOMPARE(s->canvas().persistentImage(), once);
        }
        s->undo();
        QVERIFY(s->canvas().record().lines.size() < lines);
        for (int i = 0; i < 16; ++i)
            s->redo();
        QCOMPARE(s->canvas().persistentImage(), once);
        QCOMPARE(s->canvas().record().lines.size(), lines);
    }

    void keepsWithinTheByteLimit()
    {
        auto s = fresh();
        // Each underlay is 16 MB, and so is each kept image.
        for (int i = 0; i < 20; ++i) {
            // 2048 x 2048 pixels of 4 bytes are 16 777 216 bytes, 16 MB. Each fill differs in its
            // red value, so a pixel tells which load an underlay came from.
            QImage picture(2048, 2048, QImage::Format_RGB32);
            picture.fill(qRgb(i, 0, 0));
            s->setUnderlay(picture);
        }
        QVERIFY(s->history.bytes() <= MapHistory::ByteLimit);
        QVERIFY(s->history.count() < 20);
        // The limit has to drop old steps, but not so many that little is left to undo. Both
        // bounds leave room for changes in what a step keeps.
        QVERIFY(s->history.count() >= 5);
        s->undo();
        // The last load had red 19, so one undo gives the underlay with 18: the newest steps are
        // those that survive when the byte limit drops others.
        QCOMPARE(s->canvas().underlay().pixel(0, 0), qRgb(18, 0, 0));
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The tests therefore have to keep
// to what works without one, such as QImage, and cannot use QPixmap or widgets.
QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"

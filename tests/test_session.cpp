// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// A long randomised session on the main window, reproducible from its seed:
// menu commands and buttons, mouse moves and releases on the canvas,
// generation runs paused, resumed and restarted, opens of good and bad
// files, saves, colour and width changes, underlay loads and clears. After
// every step the program's invariants are checked.
//
// ORVANE_SESSION_SEED=<n> runs that one seed; ORVANE_SESSION_STEPS=<n> sets
// the length (default 400 steps a seed).

#include "filenaming.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "guidriver.h"
#include "mainwindowfixture.h"
#include "modalanswer.h"
#include "outlinefile.h"
#include "sessionfixture.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using MainWindowFixture::canvasOf;
using MainWindowFixture::control;
using ModalAnswer::whenShown;
using SessionFixture::samePoints;

namespace {

// Gives the fallback both when the variable is unset and when its text is not a number that fits
// an int; ok is false in either case.
int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Drives one main window through random user actions. The choices come from m_random, so an added,
// removed or reordered draw changes what every existing seed does from that point on. The caller
// alternates step(), takeFailure() and brokenInvariant(): a step records what went wrong with its
// own action, while the invariants look at the state it left behind.
class Session
{
public:
    Session(quint32 seed, const QString &dir)
        : m_random(seed)
        , m_dir(dir)
    {
        // The fixtures draw their points from m_random too, before the first step, so a change to
        // them also shifts the actions of each seed.
        makeFixtures();
        m_window = std::make_unique<Form1>();
        m_window->show();
    }

    Form1 &w() { return *m_window; }

    // One user action; returns its name for the failure message.
    QString step()
    {
        // The number of case labels is the weight of an action: mouse moves get 3 draws in 20 and
        // releases 2. The default branch takes 18 and 19, so waiting also has 2 in 20.
        switch (pick(20)) {
        case 0:
            return menuOrButton(control<QAction>(w(), "beginw"), control<QPushButton>(w(), "Command4"),
                                "start drawing");
        case 1:
            return menuOrButton(control<QAction>(w(), "endw"), control<QPushButton>(w(), "Command5"), "end drawing");
        case 2:
            return menuOrButton(control<QAction>(w(), "canall"), control<QPushButton>(w(), "Command1"), "new");
        case 3:
            return menuOrButton(control<QAction>(w(), "run"), control<QPushButton>(w(), "Command6"), "make map");
        case 4:
            // The button is on show only while a run is going on or paused, so in other states
            // this step does nothing but still returns its name.
            if (control<QPushButton>(w(), "Command8")->isVisible())
                QTest::mouseClick(control<QPushButton>(w(), "Command8"), Qt::LeftButton);
            return QStringLiteral("abort/resume");
        case 5:
            GuiDriver::chooseMenuEntry(w().menuBar(), control<QAction>(w(), "can1"));
            return QStringLiteral("cancel one");
        case 6:
            GuiDriver::chooseMenuEntry(w().menuBar(), control<QAction>(w(), "tngel"));
            return QStringLiteral("connect");
        case 7:
        case 8:
        case 9:
            GuiDriver::moveTo(control<Canvas>(w(), "Picture1"), randomPoint());
            return QStringLiteral("mouse move");
        case 10:
        case 11:
            return release();
        case 12:
            return openFile();
        case 13:
            return saveFile();
        case 14:
            return changeColour();
        case 15:
            return changeWidth();
        case 16:
            return loadUnderlay();
        case 17:
            GuiDriver::chooseMenuEntry(w().menuBar(), control<QAction>(w(), "sitaecls"));
            return QStringLiteral("clear underlay");
        default:
            // Waits 0 to 3 ms with the event loop running, which gives Timer1 a chance to fire and
            // carry a run forward between actions.
            QTest::qWait(pick(4));
            return QStringLiteral("wait for ticks");
        }
    }

    // The invariants that hold between any two events, in the session and
    // in what the window shows of it.
    QString brokenInvariant()
    {
        // Returns a description of the first rule found broken, or an empty string when all hold.
        // The session is the reference, and the widgets are compared with it.
        const MapSession &s = w().mapSession();
        const Outline &o = s.outline();
        if (o.PointCount < 0 || o.PointCount > Outline::Capacity)
            return QStringLiteral("PointCount %1 out of range").arg(o.PointCount);
        // This holds in one direction only: a paused run has its button shown with the timer
        // stopped.
        if (s.timerRunning() && !s.runButtonShown())
            return QStringLiteral("the run goes on with its button hidden");
        if (control<QTimer>(w(), "Timer1")->isActive() != s.timerRunning())
            return QStringLiteral("Timer1 does not follow the run state");
        if (control<QPushButton>(w(), "Command8")->isVisible() != s.runButtonShown())
            return QStringLiteral("Command8 does not follow the run state");
        // The caption is compared even while the button is hidden, so it has to follow runButton()
        // at all times.
        const QString caption =
            s.runButton() == MapSession::RunButton::Abort ? QStringLiteral("中止") : QStringLiteral("再開");
        if (control<QPushButton>(w(), "Command8")->text() != caption)
            return QStringLiteral("Command8 shows %1").arg(control<QPushButton>(w(), "Command8")->text());
        // A run started from the paused state shows "再開" while the timer
        // runs; "中止" on a shown button always means a running timer.
        if (s.runButtonShown() && s.runButton() == MapSession::RunButton::Abort && !s.timerRunning())
            return QStringLiteral("Command8 offers 中止 but the run is paused");
        // Position 0 is allowed, and so is Capacity itself, because points are numbered from 1.
        if (s.genPos() < 0 || s.genPos() > std::max<int>(1, Outline::Capacity))
            return QStringLiteral("run position %1 out of range").arg(s.genPos());
        if (control<QAction>(w(), "can1")->isEnabled() != s.editItemsEnabled()
            || control<QAction>(w(), "tngel")->isEnabled() != s.editItemsEnabled())
            return QStringLiteral("the edit items do not follow the session");
        if (s.canvas().persistentImage().size() != s.canvas().size())
            return QStringLiteral("persistent image does not match the canvas");
        if (control<Canvas>(w(), "Picture1")->size() != s.canvas().size())
            return QStringLiteral("the Canvas widget does not match the canvas");
        // The same 1 to 10 that changeWidth() picks from.
        const int width = s.canvas().penWidth();
        if (width < 1 || width > 10)
            return QStringLiteral("pen width %1").arg(width);
        return {};
    }

private:
    // Gives 0 to n - 1, so n must be positive; pick(2) serves as a coin toss.
    int pick(int n) { return int(m_random.bounded(n)); }

    // x runs from -50 to just under 450 and y from -50 to just under 350. The braces fix the order
    // of the two draws, x before y, which a plain function call would leave to the compiler.
    QPointF randomPoint()
    {
        // Mostly on the canvas, sometimes outside it, with fractions.
        return {m_random.bounded(500.0) - 50.0, m_random.bounded(400.0) - 50.0};
    }

    QString menuOrButton(QAction *entry, QPushButton *button, const char *what)
    {
        // Both ways in must lead to the same command, so which one was used is left out of the
        // returned name.
        if (pick(2))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            GuiDriver::chooseMenuEntry(w().menuBar(), entry);
        return QString::fromLatin1(what);
    }

    QString release()
    {
        // The left button is listed three times to come up in 3 of 5 releases; the right and
        // middle ones get 1 in 5 each.
        static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                                  Qt::MiddleButton};
        GuiDriver::sendMouse(control<Canvas>(w(), "Picture1"), QEvent::MouseButtonRelease, randomPoint(),
                             buttons[pick(5)]);
        return QStringLiteral("mouse release");
    }

    // True when the command showed a message box.
    static bool nameFile(const std::function<void()> &command, const QString &name)
    {
        return FileNaming::nameFile(command, name).message.has_value();
    }

    QString openFile()
    {
        // A copy, not a reference: the session's own outline may change during the open, and a
        // reference would then compare it with itself.
        const Outline before = w().mapSession().outline();
        // Two values more than there are files. With the five maps of makeFixtures(), 0 to 4 open
        // a good file, 5 the damaged one, and 6 gives the empty name that stands for "Cancel".
        const int which = pick(int(m_maps.size()) + 2);
        if (which >= int(m_maps.size())) {
            // A damaged file or "Cancel": the outline stays as it was.
            const QString name = which == int(m_maps.size()) ? m_dir + "/damaged.map" : QString();
            nameFile([this] { QTest::mouseClick(control<QPushButton>(w(), "Command2"), Qt::LeftButton); }, name);
            expect(samePoints(w().mapSession().outline(), before), "a failed open changed the outline");
            return QStringLiteral("open damaged or cancel");
        }
        nameFile([this] { QTest::mouseClick(control<QPushButton>(w(), "Command2"), Qt::LeftButton); },
                 m_maps[which].first);
        // The expected outline is the one kept in memory when the file was written, so this covers
        // writing and reading together.
        expect(samePoints(w().mapSession().outline(), m_maps[which].second), "open did not give the file's outline");
        return QStringLiteral("open good file");
    }

    QString saveFile()
    {
        // With just three names, a long session soon saves over its own earlier files, which must
        // work as well as creating them.
        const QString name = m_dir + QStringLiteral("/saved %1.map").arg(pick(3));
        const bool failed =
            nameFile([this] { QTest::mouseClick(control<QPushButton>(w(), "Command3"), Qt::LeftButton); }, name);
        expect(!failed, "save showed an error");
        const std::optional<Outline> back = readOutlineFile(name);
        // The && keeps an unreadable file, an empty optional, from being dereferenced; it counts
        // as a failure like a differing outline.
        expect(back && samePoints(*back, w().mapSession().outline()), "the saved file does not read back equal");
        return QStringLiteral("save");
    }

    QString changeColour()
    {
        const bool sea = pick(2);
        const bool cancel = pick(3) == 0;
        // The mask leaves red, green and blue, and fromRgb() makes the colour opaque, so
        // colour.rgb() can be compared directly with the canvas colour.
        const QColor colour = QColor::fromRgb(m_random.generate() & 0xffffff);
        // Declared before formWatch, and so destroyed after it: the callback of formWatch assigns
        // to this variable and must not outlive it.
        std::unique_ptr<ModalAnswer::Watch> dialogWatch;
        const auto formWatch = whenShown<Form3>([&](Form3 *form) {
            // Each watch has to be set up before the click that opens its window, since the window
            // is answered while that click is still being handled. Hence the nesting: the colour
            // dialog's watch is made inside the colour window's callback.
            dialogWatch = whenShown<QColorDialog>([&](QColorDialog *dialog) {
                dialog->setCurrentColor(colour);
                auto *box = dialog->findChild<QDialogButtonBox *>();
                QTest::mouseClick(box->button(cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok),
                                  Qt::LeftButton);
            });
            QTest::mouseClick(sea ? control<QPushButton>(*form, "Command1") : control<QPushButton>(*form, "Command2"),
                              Qt::LeftButton);
            // Closes the colour window, whether the dialog was confirmed or cancelled; the menu
            // command below waits for that.
            QTest::mouseClick(control<QPushButton>(*form, "Command3"), Qt::LeftButton);
        });
        GuiDriver::chooseMenuEntry(w().menuBar(), control<QAction>(w(), "setcolor"));
        if (!cancel) {
            const QRgb now = sea ? canvasOf(w()).seaColour() : canvasOf(w()).lineColour();
            expect(now == colour.rgb(), "the chosen colour was not applied");
        }
        return sea ? QStringLiteral("sea colour") : QStringLiteral("line colour");
    }

    QString changeWidth()
    {
        GuiDriver::chooseMenuEntry(w().menuBar(), control<QAction>(w(), "ww"));
        Form2 *form = nullptr;
        // A line-width window closed in an earlier step may still await deletion and be listed
        // here, so only a visible one counts.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<Form2 *>(top); f && f->isVisible())
                form = f;
        expect(form, "the line-width window did not open");
        const int width = 1 + pick(10);
        control<QScrollBar>(*form, "HScroll1")->setValue(width);
        // One time in four the window is closed by its close box, which must leave the old width
        // although the scroll bar has moved. Otherwise the button applies the bar's value.
        if (pick(4) == 0) {
            const int before = canvasOf(w()).penWidth();
            form->close();
            expect(canvasOf(w()).penWidth() == before, "the close box applied a width");
        } else {
            QTest::mouseClick(control<QPushButton>(*form, "Command1"), Qt::LeftButton);
            expect(canvasOf(w()).penWidth() == width, "戻る did not apply the width");
        }
        return QStringLiteral("line width");
    }

    QString loadUnderlay()
    {
        const bool good = pick(3) != 0;
        const QImage before = canvasOf(w()).underlay();
        const bool failed =
            nameFile([this] { GuiDriver::chooseMenuEntry(w().menuBar(), control<QAction>(w(), "sitae")); },
                     m_dir + (good ? "/under lay.bmp" : "/not a picture.txt"));
        // The two flags must be opposites: a good picture (good true) may not fail, and the text
        // file (good false) must.
        expect(failed != good, "the underlay load reported the wrong outcome");
        if (!good)
            expect(canvasOf(w()).underlay() == before, "a failed load changed the underlay");
        return QStringLiteral("load underlay");
    }

    void makeFixtures()
    {
        // The counts cover an outline with no points, a single point without a line, the shortest
        // line, and a long outline.
        for (int n : {0, 1, 2, 5, 200}) {
            Outline o;
            o.PointCount = std::int16_t(n);
            // Points are stored from index 1 to PointCount; index 0 is not filled.
            for (int i = 1; i <= n; ++i) {
                // x falls between -10 and 409 and y between -10 and 319, so files with negative
                // coordinates are opened and saved too.
                o.PointX[i] = std::int16_t(pick(420) - 10);
                o.PointY[i] = std::int16_t(pick(330) - 10);
            }
            const QString name = m_dir + QStringLiteral("/outline %1.map").arg(n);
            FileNaming::writeBytes(name, outlineFileBytes(o));
            m_maps.append({name, o});
        }
        // The last line holds letters where the others hold numbers, so opening this file has to
        // fail.
        FileNaming::writeBytes(m_dir + "/damaged.map", "3\r\n10\r\n20\r\nabc\r\n");
        FileNaming::writeBytes(m_dir + "/not a picture.txt", "just some text\n");
        QImage picture(120, 90, QImage::Format_RGB32);
        picture.fill(qRgb(90, 140, 200));
        picture.save(m_dir + "/under lay.bmp", "BMP");
    }

    // Records a failed expectation of one step; the test reports it.
    void expect(bool condition, const char *what)
    {
        // Only the first failure is kept until takeFailure() is called, since later ones in the
        // same step may merely follow from it.
        if (!condition && m_failure.isEmpty())
            m_failure = QString::fromUtf8(what);
    }

public:
    // Hands over the message and empties it in one go, so a failure is reported for the step that
    // caused it and not again for the next.
    QString takeFailure() { return std::exchange(m_failure, QString()); }

private:
    QRandomGenerator m_random;
    QString m_dir;
    std::unique_ptr<Form1> m_window;
    // Each file name with the outline it must give when opened; openFile() picks from this list by
    // index.
    QList<QPair<QString, Outline>> m_maps;
    QString m_failure;
};

} // namespace

// Runs one Session per seed. The failure message carries the seed, step and action, which is what
// a rerun with ORVANE_SESSION_SEED needs.
class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void randomSession_data()
    {
        QTest::addColumn<quint32>("seed");
        const int chosen = envNumber("ORVANE_SESSION_SEED", -1);
        // A negative number counts as no choice, just like an unset variable, and leads to the
        // built-in seeds.
        if (chosen >= 0) {
            QTest::addRow("seed %d", chosen) << quint32(chosen);
            return;
        }
        for (quint32 seed : {1u, 2u, 3u, 20261222u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void randomSession()
    {
        QFETCH(quint32, seed);
        // Declared before the session, so the window is destroyed first and the directory with its
        // files is removed last.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Session session(seed, dir.path());
        const int steps = envNumber("ORVANE_SESSION_STEPS", 400);
        for (int i = 0; i < steps; ++i) {
            const QString action = session.step();
            // Both results are fetched before either is checked, because a failed QVERIFY2 leaves
            // the function at once.
            const QString failure = session.takeFailure();
            const QString broken = session.brokenInvariant();
            const QString where = QStringLiteral("seed %1, step %2 (%3): ").arg(seed).arg(i).arg(action);
            QVERIFY2(failure.isEmpty(), qPrintable(where + failure));
            QVERIFY2(broken.isEmpty(), qPrintable(where + broken));
            // Each step must finish the dialogs it opens; one left open would block the input of
            // the steps that follow.
            QVERIFY2(!QApplication::activeModalWidget(), qPrintable(where + "a modal window stayed open"));
        }
        // Let a run in progress finish or pause cleanly before the window goes.
        session.w().mapSession().stopTimer();
    }
};

QTEST_MAIN(TestSession)
#include "test_session.moc"

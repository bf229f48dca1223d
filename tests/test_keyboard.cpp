// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// The main window's keys for its menus: each runs exactly what its menu
// entry runs, and the menus themselves show no shortcut.

#include "filenaming.h"
#include "guidriver.h"
#include "mainwindowfixture.h"

#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>

using MainWindowFixture::control;

namespace {

// Runs a menu command twice, each time in a new window holding the same two-point outline, and
// compares what happened as one line of text. The table pairs a key with its menu entry; outcome()
// sets up the window, fires the command and builds the text. keyRunsItsEntry checks the menu's
// text against a literal, then the key's text against the menu's. The rows that name a file share
// one temporary folder, which initTestCase has to fill before the open row runs. Two further tests
// cover F10 and the look of the menus.
struct KeyRow
{
    const char *name;
    QKeyCombination keys;
    const char *entry; // the menu entry's object name
    bool asksForAFile;
};

const KeyRow Keys[] = {
    {"Ctrl+N new", Qt::CTRL | Qt::Key_N, "canall", false},
    {"Ctrl+O open", Qt::CTRL | Qt::Key_O, "PicLoad", true},
    {"Ctrl+S save", Qt::CTRL | Qt::Key_S, "PicSave", true},
    {"Ctrl+Q quit", Qt::CTRL | Qt::Key_Q, "end", false},
};

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    // Numbers the saved files, so the menu's save and the key's save write different names. The
    // name is not part of the outcome, so the two texts can still be equal.
    int runs = 0;

    // What one command did, from the same start: a two-point outline being
    // drawn. Its file-name window is answered with the open fixture, or
    // with a fresh name whose saved bytes are then part of the outcome.
    QString outcome(const KeyRow &row, const std::function<void(Form1 &)> &trigger)
    {
        auto w = MainWindowFixture::shownMainWindow();
        if (!w)
            return QStringLiteral("no window");
        // The keys are sent to QApplication::focusWidget(), which is null while no window of the
        // program is active.
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            return QStringLiteral("not active");
        int exits = 0;
        QObject::connect(w.get(), &Form1::exitRequested, w.get(), [&exits] { ++exits; });
        w->beginw_Click();
        Canvas *picture = control<Canvas>(*w, "Picture1");
        GuiDriver::clickAt(picture, {10, 10});
        GuiDriver::clickAt(picture, {60, 40});
        picture->setFocus();
        // Made after the set-up, so the count covers the trigger alone.
        QSignalSpy triggered(control<QAction>(*w, row.entry), &QAction::triggered);

        QString title, saved;
        if (row.asksForAFile) {
            const bool opening = qstrcmp(row.entry, "PicLoad") == 0;
            const QString name = opening ? folder.filePath(QStringLiteral("three.map"))
                                         : folder.filePath(QStringLiteral("saved%1.map").arg(++runs));
            const FileNaming::Answers answers = FileNaming::nameFile([&] { trigger(*w); }, name);
            title = answers.form4Title;
            // Hex keeps the line ends visible in a one-line text.
            if (!opening)
                saved = QString::fromLatin1(FileNaming::fileBytes(name).toHex());
        } else {
            trigger(*w);
        }
        return QStringLiteral("triggered %1, window '%2', points %3, exits %4, saved %5")
            .arg(triggered.count())
            .arg(title)
            .arg(w->mapSession().outline().PointCount)
            .arg(exits)
            .arg(saved);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // The count comes first, then the X values 10, 200, 380, then the Y values 20, 290, 40.
        FileNaming::writeBytes(folder.filePath(QStringLiteral("three.map")),
                               "3\r\n10\r\n200\r\n380\r\n20\r\n290\r\n40\r\n");
    }

    void keyRunsItsEntry_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        // In the order of Keys, since row i takes entry i. The saved text is the two clicks, (10,
        // 10) and (60, 40), written as count, X values, Y values.
        const QStringList expected = {
            QStringLiteral("triggered 1, window '', points 0, exits 0, saved "),
            QStringLiteral("triggered 1, window 'Loading File', points 3, exits 0, saved "),
            QStringLiteral("triggered 1, window 'Saving File', points 2, exits 0, saved ")
                + QString::fromLatin1(QByteArray("2\r\n10\r\n60\r\n10\r\n40\r\n").toHex()),
            QStringLiteral("triggered 1, window '', points 2, exits 1, saved "),
        };
        for (int i = 0; i < int(std::size(Keys)); ++i)
            QTest::newRow(Keys[i].name) << i << expected.at(i);
    }

    void keyRunsItsEntry()
    {
        QFETCH(int, index);
        QFETCH(QString, expected);
        const KeyRow &row = Keys[index];
        // A QVERIFY in the lambda returns from the lambda alone; outcome() then goes on and still
        // gives a text.
        const QString byMenu = outcome(row, [&row](Form1 &w) {
            QVERIFY(GuiDriver::chooseMenuEntry(w.menuBar(), control<QAction>(w, row.entry)));
        });
        const QString byKey = outcome(row, [&row](Form1 &) {
            QTest::keyClick(QApplication::focusWidget(), row.keys.key(), row.keys.keyboardModifiers());
        });
        // Checked against the literal first, so a menu and a key that fail in the same way do not
        // pass.
        QCOMPARE(byMenu, expected);
        QCOMPARE(byKey, byMenu);
    }

    // F10 opens the first menu, "ファイル", from wherever the focus is.
    void f10OpensTheFirstMenu()
    {
        auto w = MainWindowFixture::shownMainWindow();
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Focus on a button shows that F10 does not depend on the canvas having it.
        control<QPushButton>(*w, "Command4")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QMenu *file = control<QMenu>(*w, "File");
        QVERIFY(QTest::qWaitForWindowExposed(file));
        QCOMPARE(w->menuBar()->activeAction(), file->menuAction());
        QCOMPARE(file->title(), QStringLiteral("ファイル"));
        file->close();
    }

    // The keys live on the window: no entry shows a shortcut or a mnemonic.
    void menusShowNoShortcut()
    {
        // The menus are read without showing the window.
        Form1 w;
        const auto bar = w.menuBar()->actions();
        QCOMPARE(bar.size(), 4);
        for (QAction *top : bar) {
            QMenu *menu = top->menu();
            QVERIFY(menu);
            QVERIFY(!menu->title().contains(QLatin1Char('&')));
            const auto entries = menu->actions();
            for (QAction *entry : entries) {
                QVERIFY2(entry->shortcuts().isEmpty(), qPrintable(entry->text()));
                QVERIFY(!entry->text().contains(QLatin1Char('&')));
            }
        }
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "coveringwindows.h"
#include "filenaming.h"
#include "form4.h"
#include "guidriver.h"
#include "mainwindowfixture.h"
#include "modalanswer.h"
#include "sessionfixture.h"

#include <QDir>
#include <QExposeEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindowStateChangeEvent>

using namespace MainWindowFixture;
using namespace SessionFixture;

// Drives the main window through its widgets, menu entries and handler methods, then checks what
// the user would see: captions, geometry, canvas size and the outcome of commands. A test builds a
// main window of its own, so no drawing or underlay carries over from one to the next. Slots
// ending in _data fill a table, and Qt Test calls the slot of the same name once for each row,
// where QFETCH reads the columns back. Controls are reached by object name, the drawing through
// canvasOf() and the outline and run state through mapSession(). Where a change arrives through
// the event loop, a test waits with QTRY_ macros or qWait before it compares.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void windowTitleIconAndClientArea()
    {
        Form1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Orvane"));
        QVERIFY(!w.windowIcon().isNull());
        // This is the area below the menu bar, not the whole window; the canvas tests count on the
        // same 401 by 310.
        QCOMPARE(control<QWidget>(w, "clientArea")->size(), QSize(401, 310));
        // Measured at the client area's own corner, so the position already includes whatever the
        // window frame and the menu bar add above it.
        QCOMPARE(control<QWidget>(w, "clientArea")->mapToGlobal(QPoint(0, 0)), QPoint(320, 256));
        QVERIFY(control<QWidget>(w, "clientArea")->mapTo(&w, QPoint(0, 0)).y() >= w.menuBar()->height());
    }

    // Each control carries its name as its object name, which is how the
    // tests reach it.
    void controlsCarryTheirNames_data()
    {
        // The type is the one column; the control's name travels as the tag of the row and is read
        // back with currentDataTag().
        QTest::addColumn<QString>("type");
        const struct
        {
            const char *type;
            const char *names;
        } controls[] = {
            {"ClientArea", "clientArea"},
            {"Canvas", "Picture1"},
            {"QPushButton", "Command1 Command2 Command3 Command4 Command5 Command6 Command7 Command8"},
            {"QLineEdit", "Text1"},
            {"QTimer", "Timer1"},
            {"QMenu", "File comm set hlp"},
            {"QAction",
             "canall PicSave PicLoad mmbmp paint end beginw endw can1 tngel sitae sitaecls run setcolor ww ver"},
        };
        for (const auto &c : controls) {
            const QStringList names = QString::fromLatin1(c.names).split(QLatin1Char(' '));
            // One row for each name, so "File comm set hlp" gives four rows that all expect QMenu.
            for (const QString &name : names)
                QTest::newRow(qPrintable(name)) << QString::fromLatin1(c.type);
        }
    }

    void controlsCarryTheirNames()
    {
        QFETCH(QString, type);
        Form1 w;
        // findChildren rather than findChild, so that two objects sharing a name fail here instead
        // of one of them being picked silently.
        const auto named = w.findChildren<QObject *>(QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(named.size(), 1);
        // The meta-object names the object's own class, so a Canvas or ClientArea has to declare
        // Q_OBJECT to pass, and a base class name would not match.
        QCOMPARE(QString::fromLatin1(named.first()->metaObject()->className()), type);
    }

    // The file-name window opens over the main window with a Text1, a
    // Command1 and a Command2 of its own; the main window's are still found.
    void controlsAreFoundWhileTheFileNameWindowIsOpen()
    {
        Form1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        bool found = false;
        // The watch has to stand before PicSave_Click() is called, because the window it waits for
        // opens during that call. The callback stores its verdict in `found`, since a QVERIFY
        // inside the lambda would leave the lambda and not the test.
        const auto watch = ModalAnswer::whenShown<Form4>([&](Form4 *form) {
            QLineEdit *text1 = control<QLineEdit>(w, "Text1");
            found = text1 != control<QLineEdit>(*form, "Text1") && text1->window() == &w
                && control<QPushButton>(w, "Command1")->window() == &w
                && control<QPushButton>(w, "Command2")->window() == &w;
            // Clicked after the lookups, so that they are made while both windows are open.
            QTest::mouseClick(control<QPushButton>(*form, "Command2"), Qt::LeftButton);
        });
        w.PicSave_Click();
        QVERIFY(watch->answered());
        QVERIFY(found);
    }

    void menusHoldEveryEntryInOrder()
    {
        Form1 w;
        // A "-" stands for a separator, so the position of the separators is compared along with
        // the captions.
        const QList<QPair<QString, QStringList>> expected = {
            {"ファイル", {"新規作成", "保存", "開く", "現在の状態をBmpで保存", "-", "ペイントの起動", "-", "閉じる"}},
            {"描画/地図化",
             {"描画開始", "描画終了", "-", "一つキャンセル", "最初と最後をつなげる", "-", "下絵の読み込み",
              "下絵のクリア", "-", "地図化"}},
            {"設定", {"色", "線の太さ"}},
            {"ヘルプ", {"バージョン情報"}},
        };
        const QList<QAction *> tops = w.menuBar()->actions();
        // Compared before the loop, which uses the same index for both lists and would otherwise
        // run past the end of `expected`.
        QCOMPARE(tops.size(), expected.size());
        for (int m = 0; m < tops.size(); ++m) {
            QCOMPARE(tops[m]->text(), expected[m].first);
            QStringList captions;
            for (QAction *a : tops[m]->menu()->actions()) {
                captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
                // An entry that gains a shortcut fails here, and the message gives its caption.
                QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->text()));
                QVERIFY(!a->isCheckable());
                QVERIFY(a->isVisible());
                // In a fresh window can1 and tngel are the two entries expected to be disabled;
                // all the others, separators included, are enabled.
                const bool editItem = a == control<QAction>(w, "can1") || a == control<QAction>(w, "tngel");
                QCOMPARE(a->isEnabled(), a->isSeparator() || !editItem);
            }
            QCOMPARE(captions, expected[m].second);
        }
    }

    void buttonsSitAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("tooltip");
        // Edge length in pixels of a picture the button's icon must offer; 0 marks a button that
        // shows text instead.
        QTest::addColumn<int>("pictureSize");
        QTest::newRow("Command1") << "Command1" << 0 << 33 << "新規作成" << 16;
        // Neighbours in a group overlap by one pixel column: Command1 is 33 wide and covers x 0 to
        // 32, and Command2 starts at 32.
        QTest::newRow("Command2") << "Command2" << 32 << 33 << "開く" << 16;
        QTest::newRow("Command3") << "Command3" << 64 << 33 << "保存" << 16;
        QTest::newRow("Command4") << "Command4" << 112 << 33 << "描画開始" << 32;
        QTest::newRow("Command5") << "Command5" << 144 << 33 << "描画終了・再描画" << 32;
        QTest::newRow("Command6") << "Command6" << 176 << 33 << "地図化" << 32;
        QTest::newRow("Command7") << "Command7" << 216 << 33 << "ペイントの起動" << 48;
        // The one button with a caption, no tooltip and no picture; it is expected to be hidden
        // until something shows it.
        QTest::newRow("Command8") << "Command8" << 264 << 57 << "" << 0;
    }
    void buttonsSitAtTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(QString, tooltip);
        QFETCH(int, pictureSize);
        Form1 w;
        // Needed for the visibility checks: in a window that is not shown, isVisible() is false
        // for every child, and the hidden button would pass for the wrong reason.
        w.show();
        auto *b = w.findChild<QPushButton *>(name);
        QVERIFY(b);
        QCOMPARE(b->geometry(), QRect(left, 0, width, 33));
        QCOMPARE(b->toolTip(), tooltip);
        if (pictureSize) {
            QVERIFY(b->text().isEmpty());
            const QList<QSize> sizes = b->icon().availableSizes();
            // The icon may hold further sizes; the expected one just has to be among them.
            QVERIFY2(sizes.contains(QSize(pictureSize, pictureSize)), qPrintable(name));
            QVERIFY(b->isVisible());
        } else {
            QCOMPARE(b->text(), QStringLiteral("中止"));
            QVERIFY(!b->isVisible());
        }
    }

    void hiddenFileFieldAndStoppedTimer()
    {
        Form1 w;
        w.show();
        const QLineEdit *text1 = control<QLineEdit>(w, "Text1");
        QCOMPARE(text1->text(), QStringLiteral("Text1"));
        QCOMPARE(text1->geometry(), QRect(128, 8, 73, 18));
        // Every pixel of Text1 lies under Command4..Command6.
        const QRect covered =
            control<QPushButton>(w, "Command4")->geometry() | control<QPushButton>(w, "Command6")->geometry();
        // The united rectangle runs from x 112 to 208 and y 0 to 32, without gaps because the
        // three buttons overlap. Text1 takes x 128 to 200 and y 8 to 25, so it lies wholly inside.
        QVERIFY(covered.contains(text1->geometry()));
        // childAt() gives the topmost visible child at a point. The centre of Text1 is (164, 16),
        // which falls on Command5, so getting Text1 back would mean it had come to the front.
        const QWidget *top = control<QWidget>(w, "clientArea")->childAt(text1->geometry().center());
        QVERIFY(top != text1);
        const QTimer *timer1 = control<QTimer>(w, "Timer1");
        QVERIFY(!timer1->isActive());
        // In milliseconds, the unit of QTimer. With so short an interval the timer type matters,
        // as coarse timers may drift from the time asked for.
        QCOMPARE(timer1->interval(), 1);
        QCOMPARE(timer1->timerType(), Qt::PreciseTimer);
    }

    void canvasStartsWhiteBelowTheButtons()
    {
        Form1 w;
        w.show();
        // The canvas starts 32 pixels down but is as tall as the whole client area, so its
        // rectangle ends at y 341 and not at the area's last row, 309.
        QCOMPARE(control<Canvas>(w, "Picture1")->geometry(), QRect(0, 32, 401, 310));
        const QImage img = canvasOf(w).persistentImage();
        QCOMPARE(img.size(), QSize(401, 310));
        // Equal to the full pixel count, 124310, so a single stray mark would fail.
        QCOMPARE(countPixels(img, White), 401 * 310);
        QCOMPARE(screen(w), img);
        QCOMPARE(canvasOf(w).penWidth(), 1);
        QCOMPARE(canvasOf(w).lineColour(), Black);
        QVERIFY(canvasOf(w).persistentDrawing());
        QCOMPARE(w.mapSession().outline().PointCount, 0);
        QVERIFY(!w.mapSession().drawMode());
        // The helper returns an optional; an empty one differs from false, so a missing answer
        // fails as well.
        QCOMPARE(editItemsShown(w), std::optional<bool>(false));
    }

    void canvasFollowsTheClientArea_data()
    {
        QTest::addColumn<QSize>("clientSize");
        // The two rows lie on either side of the starting 401 by 310, one to make the canvas gain
        // area and one to make it lose some.
        QTest::newRow("larger") << QSize(640, 480);
        QTest::newRow("smaller") << QSize(200, 100);
    }
    void canvasFollowsTheClientArea()
    {
        QFETCH(QSize, clientSize);
        Form1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Drawn before the resize and short enough to survive it: the pixel checked later, x 100,
        // lies on the line and inside even the 200-wide canvas.
        canvasOf(w).drawLine(0, 5, 150, 5);
        // resize() sets the size of the whole window, so the height of the menu bar is added to
        // get the wanted client area.
        w.resize(clientSize + QSize(0, w.menuBar()->height()));
        QTRY_COMPARE(control<QWidget>(w, "clientArea")->size(), clientSize);
        QCOMPARE(control<Canvas>(w, "Picture1")->geometry(), QRect(QPoint(0, 32), clientSize));
        const QImage img = canvasOf(w).persistentImage();
        QCOMPARE(img.size(), clientSize);
        QCOMPARE(img.pixel(100, 5), qRgb(0, 0, 0)); // the drawing stays
        // In the larger row this corner, (639, 479), did not exist before the resize, so it shows
        // that the area gained is filled with white.
        QCOMPARE(img.pixel(img.width() - 1, img.height() - 1), qRgb(255, 255, 255));
    }

    void underlaySizeLastsUntilTheNextResize()
    {
        Form1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QImage picture(600, 500, QImage::Format_RGB32);
        picture.fill(Qt::green);
        // The picture is larger than the client area both ways, so the canvas has to grow beyond
        // what the window can show.
        w.mapSession().setUnderlay(picture);
        QCoreApplication::processEvents();
        QCOMPARE(control<Canvas>(w, "Picture1")->size(), QSize(600, 500));
        // Ten pixels are enough: it is the resize itself, not its amount, that brings the canvas
        // back to the client area.
        w.resize(w.width() + 10, w.height());
        QTRY_COMPARE(control<Canvas>(w, "Picture1")->size(), control<QWidget>(w, "clientArea")->size());
        QCOMPARE(canvasOf(w).size(), control<QWidget>(w, "clientArea")->size());
    }

    // Sizing follows the window being resized, shown or restored, not
    // tooltips, menus, runs or the file-name window painting over it.
    void underlaySizeSurvivesWhatOnlyRepaints()
    {
        auto w = shownMainWindow();
        QVERIFY(w);
        QTemporaryDir dir;
        QImage picture(600, 500, QImage::Format_RGB32);
        picture.fill(qRgb(0, 160, 0));
        const QString underlay = dir.filePath(QStringLiteral("big.bmp"));
        QVERIFY(picture.save(underlay, "BMP"));
        QAction *sitae = control<QAction>(*w, "sitae");
        // The command runs inside nameFile(), which is handed the path to answer with; the negated
        // message requires that none came of it.
        QVERIFY(
            !FileNaming::nameFile([&] { QVERIFY(GuiDriver::chooseMenuEntry(w->menuBar(), sitae)); }, underlay).message);
        // Lets queued events run first. Without the pause a resize that was still pending would
        // come after the comparison and go unseen.
        QTest::qWait(20);
        QCOMPARE(canvasOf(*w).size(), QSize(600, 500));

        // The tooltip of Command2.
        QPushButton *command2 = control<QPushButton>(*w, "Command2");
        const QPoint onCommand2 = command2->rect().center();
        QTest::mouseMove(command2, onCommand2);
        // Sent straight to the button, so the test need not wait for the delay before a tooltip
        // appears.
        QHelpEvent help(QEvent::ToolTip, onCommand2, command2->mapToGlobal(onCommand2));
        QApplication::sendEvent(command2, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QToolTip::hideText();
        QTest::qWait(20);
        QCOMPARE(canvasOf(*w).size(), QSize(600, 500));

        // A menu opened and closed.
        QMenu *file = control<QMenu>(*w, "File");
        QTest::mouseClick(w->menuBar(), Qt::LeftButton, {}, w->menuBar()->actionGeometry(file->menuAction()).center());
        QVERIFY(QTest::qWaitForWindowExposed(file));
        // Closed without choosing an entry, so that no command runs and the popup alone is put to
        // the test.
        file->close();
        QTest::qWait(20);
        QCOMPARE(canvasOf(*w).size(), QSize(600, 500));

        // A run, and the export's file-name window cancelled.
        w->beginw_Click();
        w->Picture1_MouseUp(1, 0, 50, 50);
        // This point lies outside the 401 by 310 client area but inside the 600 by 500 canvas.
        w->Picture1_MouseUp(1, 0, 550, 450);
        QTest::mouseClick(control<QPushButton>(*w, "Command6"), Qt::LeftButton);
        // The run goes on in the event loop after the click, so the export waits until the session
        // reports that it has ended.
        QTRY_VERIFY(!w->mapSession().timerRunning());
        QAction *mmbmp = control<QAction>(*w, "mmbmp");
        QVERIFY(!FileNaming::nameFile([&] { QVERIFY(GuiDriver::chooseMenuEntry(w->menuBar(), mmbmp)); }, QString())
                     .message);
        QTest::qWait(20);
        QCOMPARE(canvasOf(*w).size(), QSize(600, 500));
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), QSize(600, 500));

        const QString exported = dir.filePath(QStringLiteral("export.bmp"));
        QVERIFY(
            !FileNaming::nameFile([&] { QVERIFY(GuiDriver::chooseMenuEntry(w->menuBar(), mmbmp)); }, exported).message);
        // Read back from the disk: the export has the size of the grown canvas, not of the part
        // the window shows.
        QCOMPARE(QImage(exported, "BMP").size(), QSize(600, 500));

        // A real resize still sizes the canvas, which shows that the checks above did not pass
        // merely because sizing had stopped working.
        w->resize(w->width() + 10, w->height());
        QTRY_COMPARE(canvasOf(*w).size(), control<QWidget>(*w, "clientArea")->size());
    }

    // The program's own menus, tooltips and message boxes closing over the
    // button row leave the canvas an underlay grew as it is; the same area
    // uncovered again later, by another program's window, sizes it.
    void underlaySizeAfterWhatCoveredTheButtonRow_data()
    {
        QTest::addColumn<QString>("kind");
        // True when the same area is exposed a second time, after the program's own window has
        // gone.
        QTest::addColumn<bool>("uncoveredAgain");
        for (const QString &kind : CoveringWindows::kinds())
            QTest::newRow(qPrintable(kind)) << kind << false;
        QTest::newRow("another window where the menu was") << QStringLiteral("menu") << true;
    }
    void underlaySizeAfterWhatCoveredTheButtonRow()
    {
        QFETCH(QString, kind);
        QFETCH(bool, uncoveredAgain);
        auto w = shownMainWindow();
        QVERIFY(w);
        // Larger than the client area in both directions, so a fall back to 401 by 310 cannot be
        // missed.
        QVERIFY(w->mapSession().setUnderlay(checkerboard({500, 380})));
        QCOMPARE(canvasOf(*w).size(), QSize(500, 380));
        const QRect covered = CoveringWindows::openAndClose(*w, kind);
        const QWidget *row = control<QWidget>(*w, "clientArea");
        // Guards the test itself: if the covering window missed the top 32 rows, the expose event
        // below would prove nothing about the button row. The row is mapped to window coordinates
        // so that the two rectangles can be compared.
        QVERIFY(covered.intersects(QRect(row->mapTo(w.get(), QPoint(0, 0)), QSize(row->width(), 32))));
        // What the window system asks to be drawn again as the window goes;
        // the offscreen platform asks nothing.
        QExposeEvent uncovered{QRegion(covered)};
        // Sent to the QWindow, which is where Qt receives expose events, and handled before
        // sendEvent() returns, so the size can be compared at once.
        QCoreApplication::sendEvent(w->windowHandle(), &uncovered);
        QCOMPARE(canvasOf(*w).size(), QSize(500, 380));
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), QSize(500, 380));
        if (uncoveredAgain) {
            // The same region once more. The first expose belonged to the closing menu and was
            // passed over; with that used up, this one has to size the canvas.
            QExposeEvent again{QRegion(covered)};
            QCoreApplication::sendEvent(w->windowHandle(), &again);
            QCOMPARE(canvasOf(*w).size(), row->size());
        }
    }

    void showingOrRestoringTheWindowSizesTheCanvas_data()
    {
        QTest::addColumn<bool>("minimise");
        QTest::newRow("hidden and shown") << false;
        QTest::newRow("minimised and restored") << true;
    }
    void showingOrRestoringTheWindowSizesTheCanvas()
    {
        QFETCH(bool, minimise);
        auto w = shownMainWindow();
        QVERIFY(w);
        QTest::qWait(50); // the window system's own events after showing have passed
        w->mapSession().setUnderlay(checkerboard({600, 500}));
        QTest::qWait(50);
        QCOMPARE(canvasOf(*w).size(), QSize(600, 500));
        if (minimise) {
            // What the window system reports as the window comes back from
            // the task bar; the offscreen platform hides and shows no window.
            QWindowStateChangeEvent restored(Qt::WindowMinimized);
            // The event carries the old state. The window itself is not minimised, so old and
            // current state together read as a restore.
            QApplication::sendEvent(w.get(), &restored);
        } else {
            w->hide();
            w->show();
        }
        QTRY_COMPARE(canvasOf(*w).size(), control<QWidget>(*w, "clientArea")->size());
        // The fixed numbers make sure that the client area itself did not change size along the
        // way.
        QCOMPARE(control<Canvas>(*w, "Picture1")->size(), QSize(401, 310));
    }

    // Under a dark desktop palette the picture buttons keep the light face
    // their black line art was drawn on.
    void pictureButtonsKeepALightFaceUnderADarkPalette()
    {
        const QPalette desktop = QApplication::palette();
        // Set before the window is built, so that its buttons are created under the dark palette.
        QApplication::setPalette(QPalette(QColor(40, 40, 48)));
        // The palette belongs to the whole application; the guard puts it back even when a QVERIFY
        // returns early, so later tests are not run in the dark.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(desktop); });
        auto w = shownMainWindow();
        QVERIFY(w);
        for (const char *name : {"Command1", "Command2", "Command3"}) { // 16-pixel pictures: room beside them
            const QImage face = control<QPushButton>(*w, name)->grab().toImage();
            // Beside the picture, inside the bevel.
            const QColor beside = face.pixelColor(4, face.height() / 2);
            // Lightness runs from 0 to 255, and the dark palette's colour has 44, so a face that
            // followed the palette would fall far below 200.
            QVERIFY2(beside.lightness() > 200,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), beside.name())));
        }
    }

    // Each button does what its menu entry does.
    void buttonsDoWhatTheirEntriesDo_data()
    {
        // Command8 has no row, as no menu entry is paired with it here.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("entry");
        QTest::newRow("Command1 新規作成") << "Command1"
                                           << "canall";
        QTest::newRow("Command2 開く") << "Command2"
                                       << "PicLoad";
        QTest::newRow("Command3 保存") << "Command3"
                                       << "PicSave";
        QTest::newRow("Command4 描画開始") << "Command4"
                                           << "beginw";
        QTest::newRow("Command5 描画終了") << "Command5"
                                           << "endw";
        QTest::newRow("Command6 地図化") << "Command6"
                                         << "run";
        QTest::newRow("Command7 ペイントの起動") << "Command7"
                                                 << "paint";
    }
    void buttonsDoWhatTheirEntriesDo()
    {
        QFETCH(QString, button);
        QFETCH(QString, entry);
        struct Outcome
        {
            QString form4Title;
            int points = 0;
            bool drawing = false, running = false, handedOff = false, saved = false;
            // Compares every member, so a field added to Outcome takes part in the comparison by
            // itself.
            bool operator==(const Outcome &) const = default;
        };
        // Plays the whole scene in a fresh window and a fresh directory, so files and state of the
        // first way cannot colour the second.
        const auto outcomeOf = [&](bool byButton) {
            QTemporaryDir dir;
            const QString saved = dir.filePath(QStringLiteral("saved.map"));
            auto w = shownMainWindow();
            w->setProgramDirectory(dir.path()); // no Pbrush there: only the bitmap is written
            w->beginw_Click();
            for (const QPoint p : {QPoint(20, 20), QPoint(200, 40), QPoint(120, 200)})
                w->Picture1_MouseUp(1, 0, p.x(), p.y());
            w->endw_Click();
            // Begins drawing again after the outline was ended, so that a command which ends
            // drawing makes a visible difference.
            w->beginw_Click();
            const auto command = [&] {
                if (byButton)
                    QTest::mouseClick(w->findChild<QPushButton *>(button), Qt::LeftButton);
                else
                    QVERIFY(GuiDriver::chooseMenuEntry(w->menuBar(), w->findChild<QAction *>(entry)));
            };
            Outcome o;
            // These two entries open the file-name window, which has to be answered from within
            // nameFile(). Saving gets a path in the temporary directory; loading gets an empty
            // name.
            if (entry == QLatin1String("PicLoad") || entry == QLatin1String("PicSave"))
                o.form4Title =
                    FileNaming::nameFile(command, entry == QLatin1String("PicSave") ? saved : QString()).form4Title;
            else
                command();
            // The state is read right after the command, before the test goes back to the event
            // loop, so a run just started still shows as running.
            o.points = w->mapSession().outline().PointCount;
            o.drawing = w->mapSession().drawMode();
            o.running = control<QTimer>(*w, "Timer1")->isActive() && w->mapSession().timerRunning();
            o.handedOff = QFile::exists(QDir(dir.path()).filePath(QStringLiteral("orvane.bmp")));
            o.saved = QFile::exists(saved);
            // Stops a run that the command started, so that it does not go on once the outcome is
            // taken.
            control<QTimer>(*w, "Timer1")->stop();
            return o;
        };
        const Outcome byButton = outcomeOf(true);
        const Outcome byEntry = outcomeOf(false);
        // Compared on its own first, because QCOMPARE prints both titles on failure while the
        // QVERIFY on the whole struct cannot.
        QCOMPARE(byButton.form4Title, byEntry.form4Title);
        QVERIFY(byButton == byEntry);
        // And the command did something.
        QVERIFY(byButton.points == 0 || !byButton.drawing || byButton.running || byButton.handedOff || byButton.saved
                || !byButton.form4Title.isEmpty() || button == QLatin1String("Command4"));
    }

    void closeEndsTheProgramAtOnce()
    {
        Form1 w;
        int exits = 0;
        // Counted rather than flagged, so that a request sent twice fails too.
        connect(&w, &Form1::exitRequested, this, [&] { ++exits; });
        w.show();
        // Started by hand in place of a run under way; the entry has to stop it.
        control<QTimer>(w, "Timer1")->start();
        QVERIFY(GuiDriver::chooseMenuEntry(w.menuBar(), control<QAction>(w, "end")));
        QCOMPARE(exits, 1);
        QVERIFY(!control<QTimer>(w, "Timer1")->isActive());
    }

    void closeBoxLeavesNoWindowOpen()
    {
        auto *w = new Form1;
        w->show();
        auto *other = new QWidget;
        // Closing deletes this widget, which is why it is watched through a QPointer, null once
        // the object is gone.
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->show();
        QPointer<QWidget> otherGuard(other);
        // The other window has no parent, so Qt's parent and child handling does not close it; the
        // main window's own closing has to.
        w->close();
        QTRY_VERIFY(!otherGuard || !otherGuard->isVisible());
        QVERIFY(!w->isVisible());
        delete w;
    }
};

// Creates a QApplication, which widgets need before the first of them is built.
QTEST_MAIN(TestForm1)
#include "test_form1.moc"

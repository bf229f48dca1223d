// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "canvas.h"
#include "frmsplash.h"
#include "guidriver.h"
#include "mainwindowfixture.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using GuiDriver::chooseMenuEntry;
using MainWindowFixture::canvasOf;
using MainWindowFixture::control;
using MainWindowFixture::shownWindow;

namespace {

// Exercises one window class in two roles: the start-up splash, which asks for the main window
// through a signal as it closes, and the About window, opened from a main window that already
// exists. Tests enter a role through showStartupSplash() or openAbout(), or build a bare frmSplash
// on the stack when only the constructor's work matters. They find controls by object name, send
// keys and clicks, and then check visibility, timer state and the main window. Qt Test runs
// cleanup() after every test function and data row, which resets the shared members between them.
int visibleSplashWindows()
{
    // Each top-level widget adds 0 or 1: the cast yields null for other windows, and a splash that
    // exists but is hidden adds nothing.
    int count = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        count += qobject_cast<frmSplash *>(top) && top->isVisible();
    return count;
}

// The right edge of a widget, one past its last pixel.
int rightEnd(const QWidget *widget)
{
    // QRect::right() would give one less: a label at x 400 that is 99 wide ends at 499 here, the
    // way the anchors in the label table are written.
    return widget->x() + widget->width();
}

} // namespace

class TestSplash : public QObject
{
    Q_OBJECT

    // The start-up way: the splash loads the main window as it closes.
    std::unique_ptr<Form1> mainWindow;
    // Watched, not owned: the pointer turns null when the closed window destroys itself, so tests
    // can wait for that and cleanup() can delete it without a double free.
    QPointer<frmSplash> splash;
    // Started before the splash is constructed, so the measured time includes the construction and
    // cannot come out shorter than the splash's own timer.
    QElapsedTimer sinceSplashLoaded;
    // Stays -1 until the signal arrives, so a lower-bound check on it also fails when the main
    // window was not loaded.
    qint64 mainWindowLoadedAfter = -1; // ms

    // Plays the part of the program's start-up code. The handler builds the main window and hands
    // it over but does not show it; the tests check that it is visible once the splash has closed.
    void showStartupSplash()
    {
        sinceSplashLoaded.start();
        splash = new frmSplash;
        // Connected before show(), so that no closing of the window can go unheard.
        connect(splash, &frmSplash::loadMainWindow, this, [this] {
            // A second signal fails the test instead of silently replacing the main window. In a
            // lambda the macro returns only from the lambda, not from the test.
            QVERIFY(!mainWindow);
            mainWindowLoadedAfter = sinceSplashLoaded.elapsed();
            mainWindow = std::make_unique<Form1>();
            // The signal is delivered directly within one thread, so the splash already has its
            // main window when the emitting call returns.
            splash->setMainWindow(mainWindow.get());
        });
        splash->show();
    }

    // The About way: a shown main window and "バージョン情報".
    frmSplash *openAbout()
    {
        // An earlier main window, if there is one, is destroyed only after the new one has been
        // built. The returned pointer is not tracked: cleanup() deletes only the start-up splash,
        // so a test that leaves the About window open deletes it itself.
        mainWindow = std::make_unique<Form1>();
        mainWindow->show();
        mainWindow->ver_Click();
        return shownWindow<frmSplash>();
    }

private slots:
    void cleanup()
    {
        // Deleting null does nothing, which covers a splash that has already gone. It goes before
        // the main window it was handed, so it does not outlive it.
        delete splash.data();
        mainWindow.reset();
        mainWindowLoadedAfter = -1;
    }

    void windowLooksAsDesigned()
    {
        showStartupSplash();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        // Takes the border off both sides to compare the client area alone: with a border of 1 the
        // whole window would be 537 by 262.
        QCOMPARE(splash->size() - QSize(2, 2) * splash->frameWidth(), QSize(535, 260));
        QCOMPARE(splash->palette().color(QPalette::Window), QColor(192, 192, 255));
        QCOMPARE(control<QPushButton>(*splash, "Command1")->palette().color(QPalette::Button), QColor(192, 192, 255));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // QRect::center() works in whole pixels, so an even and an odd size cannot share an exact
        // centre; one pixel of difference is allowed.
        QVERIFY(qAbs(splash->frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(splash->frameGeometry().center().y() - screen.center().y()) <= 1);
        // Moves the position from the window's corner to the client area's, so the expected box
        // does not depend on the border width.
        QCOMPARE(control<QFrame>(*splash, "frame")->geometry().translated(-splash->clientOrigin()),
                 QRect(8, 0, 519, 254));

        // The pictures differ in size from their boxes (287 by 294 goes into 175 by 206), so only
        // scaled contents make them fit.
        QCOMPARE(control<QLabel>(*splash, "Image1")->pixmap().size(), QSize(287, 294));
        QVERIFY(control<QLabel>(*splash, "Image1")->hasScaledContents());
        QCOMPARE(control<QLabel>(*splash, "imgLogo")->pixmap().size(), QSize(32, 32));
        QVERIFY(control<QLabel>(*splash, "imgLogo")->hasScaledContents());
        QVERIFY(!control<QPushButton>(*splash, "Command1")->isVisible());
    }

    void controlsSitInTheirBoxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("box");
        QTest::newRow("Image1") << "Image1" << QRect(8, 24, 175, 206);
        QTest::newRow("imgLogo") << "imgLogo" << QRect(240, 96, 89, 87);
        QTest::newRow("rightsLabel") << "rightsLabel" << QRect(224, 184, 225, 13);
        QTest::newRow("lblCompany") << "lblCompany" << QRect(224, 200, 161, 17);
        QTest::newRow("lblWarning") << "lblWarning" << QRect(216, 224, 257, 13);
        QTest::newRow("Command1") << "Command1" << QRect(424, 208, 65, 25);
    }
    void controlsSitInTheirBoxes()
    {
        QFETCH(QString, name);
        QFETCH(QRect, box);
        // Not shown at all: the boxes must be in place once the constructor has run.
        frmSplash window;
        // Searching below the frame also proves that the control lies inside it, which is what the
        // box coordinates are relative to.
        auto *placed = control<QFrame>(window, "frame")->findChild<QWidget *>(name);
        QVERIFY(placed);
        QCOMPARE(placed->geometry(), box);
    }

    // Auto-size labels fit their text; right-aligned ones keep their right edge.
    void boldLabelsFitTheirText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<QPoint>("anchor"); // top-left, or for right-aligned ones top-right end
        QTest::addColumn<bool>("rightAligned");
        QTest::newRow("lblCompanyProduct") << "lblCompanyProduct"
                                           << "Orvane Project" << 18.0 << QPoint(184, 32) << false;
        QTest::newRow("lblProductName") << "lblProductName"
                                        << "Orvane" << 32.25 << QPoint(200, 48) << false;
        QTest::newRow("lblPlatform") << "lblPlatform"
                                     << "For Windows95" << 15.75 << QPoint(499, 136) << true;
        QTest::newRow("lblVersion") << "lblVersion"
                                    << "ﾊﾞｰｼﾞｮﾝ 2.4.0" << 12.0 << QPoint(494, 160) << true;
    }
    void boldLabelsFitTheirText()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(qreal, points);
        QFETCH(QPoint, anchor);
        QFETCH(bool, rightAligned);
        frmSplash window;
        auto *label = control<QFrame>(window, "frame")->findChild<QLabel *>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QVERIFY(label->font().bold());
        // For example, 32.25 points give 43 pixels and 15.75 give 21.
        QCOMPARE(label->font().pixelSize(), qRound(points * 4 / 3)); // a point is 4/3 pixel at 15 twips a pixel
        QVERIFY(label->font().families().startsWith(QStringLiteral("ＭＳ Ｐゴシック")));
        // The width depends on which font the machine really has, so it is compared with the
        // label's own hint rather than with a number.
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
        QCOMPARE(label->y(), anchor.y());
        // A right-aligned label moves its left edge with its text: with the end at 499, a label
        // 120 wide starts at 379.
        QCOMPARE(rightAligned ? rightEnd(label) : label->x(), anchor.x());
    }

    // The desktop's font, however large, changes no font of the window:
    // every label keeps its design size and its text shows whole.
    void fontsKeepTheirSizesWhateverTheDesktopFont()
    {
        const QFont desktopFont = QApplication::font();
        QFont large = desktopFont;
        large.setPointSize(12);
        QApplication::setFont(large);
        frmSplash window;
        // Only the constructor sees the large font. It is put back before the first check, because
        // a failing check returns at once and would leave it set for later tests.
        QApplication::setFont(desktopFont);
        // The first four are the point sizes of the bold label table times 4/3, such as 18 points
        // for 24 pixels.
        const QHash<QString, int> pixels{{"lblCompanyProduct", 24}, {"lblProductName", 43}, {"lblPlatform", 21},
                                         {"lblVersion", 16},        {"rightsLabel", 12},    {"lblCompany", 12},
                                         {"lblWarning", 12}};
        for (auto it = pixels.cbegin(); it != pixels.cend(); ++it) {
            const auto *label = control<QLabel>(window, qPrintable(it.key()));
            QCOMPARE(label->font().pixelSize(), it.value());
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(it.key()));
        }
        QCOMPARE(control<QPushButton>(window, "Command1")->font().pixelSize(), 12);
    }

    // The text colour is fixed with the background: a dark desktop palette
    // leaves black text on the light blue, on the labels and on "戻る".
    void textsStayBlackOnLightBlueWithADarkPalette()
    {
        const QPalette desktopPalette = QApplication::palette();
        QPalette dark(QColor(40, 40, 40), QColor(30, 30, 30));
        // White on dark for each text role, so a label or button that inherited its text colour
        // would show up as white.
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::ButtonText, Qt::white);
        dark.setColor(QPalette::Text, Qt::white);
        QApplication::setPalette(dark);
        frmSplash *about = openAbout();
        // Restored before any check can return early, as the dark palette would otherwise leak
        // into later tests.
        QApplication::setPalette(desktopPalette);
        QVERIFY(QTest::qWaitForWindowExposed(about));
        for (const char *name : {"rightsLabel", "lblVersion", "lblWarning", "lblProductName"})
            QCOMPARE(control<QLabel>(*about, name)->palette().color(QPalette::WindowText), QColor(Qt::black));
        // What is drawn: the darkest pixel of each text is black-ish, the
        // most common one the light blue.
        for (QWidget *shown : {static_cast<QWidget *>(control<QLabel>(*about, "rightsLabel")),
                               static_cast<QWidget *>(control<QPushButton>(*about, "Command1"))}) {
            const QImage image = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The light blue has a grey value of 201, so a label whose text was missing or white
            // would stay far above the limit of 60. The limit is not 0 because smoothed thin
            // strokes may not reach pure black.
            int darkest = 255;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    darkest = std::min(darkest, qGray(image.pixel(x, y)));
            QVERIFY2(darkest < 60, qPrintable(shown->objectName()));
            // One pixel near the top of the middle column, above the text, stands for the
            // background. The mask drops the alpha byte, which RGB32 sets to 0xff.
            QCOMPARE(image.pixel(image.width() / 2, 3) & 0xffffff, QRgb(0xc0c0ff));
        }
        delete about;
    }

    // As the splash the window takes the keyboard, so the first key closes
    // it whatever the window manager focuses; as the About window it only
    // comes to the front, and the main window keeps its keys.
    void splashTakesTheKeyboard()
    {
        showStartupSplash();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QCOMPARE(QWidget::keyboardGrabber(), splash.data());
        // Activation comes back from the window system later, so it has to be waited for.
        QTRY_COMPARE(QApplication::activeWindow(), splash.data());
        // Goes to the focused widget, as a real key would, or to the window when nothing has the
        // focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : splash.data(), Qt::Key_Q);
        QVERIFY(mainWindow && mainWindow->isVisible());
        // The grab must end with the splash, or the main window would get no keys.
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);

        // Replaces the main window that the splash loaded, so the second role starts from a fresh
        // one.
        frmSplash *about = openAbout();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
        QTRY_COMPARE(QApplication::activeWindow(), about);
        delete about;
    }

    void closesByItselfAfter2000msAndLoadsTheMainWindow()
    {
        showStartupSplash();
        QVERIFY(control<QTimer>(*splash, "Timer1")->isActive());
        // The limit is generous so that a slow machine still passes; the next check sets the lower
        // bound.
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow && mainWindow->isVisible(), 5000);
        QVERIFY(mainWindowLoadedAfter >= 1990);
        // At this point the splash may be gone or merely hidden; the last check then waits until
        // it has been destroyed.
        QVERIFY(!splash || !splash->isVisible());
        QCOMPARE(control<Canvas>(*mainWindow, "Picture1")->size(),
                 control<QWidget>(*mainWindow, "clientArea")->size()); // its load has run
        QTRY_VERIFY(!splash);
    }

    // These rows also serve the About window, so a new row tests both roles. Shift does not stop a
    // letter from closing the window but Alt does, and Backspace closes it where Delete does not.
    void typingKeysCloseIt_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("closes");
        const Qt::KeyboardModifiers none;
        QTest::newRow("A") << Qt::Key_A << none << true;
        // The explicit type is needed: a table cell must have exactly the column's type, and a
        // bare Qt::ShiftModifier is a single enum value, not the flags type.
        QTest::newRow("Shift+A") << Qt::Key_A << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
        QTest::newRow("7") << Qt::Key_7 << none << true;
        QTest::newRow("Space") << Qt::Key_Space << none << true;
        QTest::newRow("Return") << Qt::Key_Return << none << true;
        QTest::newRow("Escape") << Qt::Key_Escape << none << true;
        QTest::newRow("Backspace") << Qt::Key_Backspace << none << true;
        QTest::newRow("Delete") << Qt::Key_Delete << none << false;
        QTest::newRow("Alt+A") << Qt::Key_A << Qt::KeyboardModifiers(Qt::AltModifier) << false;
        QTest::newRow("Alt+7") << Qt::Key_7 << Qt::KeyboardModifiers(Qt::AltModifier) << false;
        QTest::newRow("Left") << Qt::Key_Left << none << false;
        QTest::newRow("Down") << Qt::Key_Down << none << false;
        QTest::newRow("Shift") << Qt::Key_Shift << none << false;
        QTest::newRow("F1") << Qt::Key_F1 << none << false;
        QTest::newRow("Tab") << Qt::Key_Tab << none << false;
    }
    void typingKeysCloseIt()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, closes);
        showStartupSplash();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QTest::keyClick(splash, key, modifiers);
        // Read straight after the click: a closed splash is hidden at once, while its destruction
        // waits for the event loop, so the pointer still holds.
        QCOMPARE(splash->isVisible(), !closes);
        // Without a closing key no signal comes, mainWindow stays null and the left side is false.
        QCOMPARE(mainWindow && mainWindow->isVisible(), closes);
    }

    // --- The About role ----------------------------------------------------

    void aboutStaysOpenUntilBackAndKeepsTheDocument()
    {
        mainWindow = std::make_unique<Form1>();
        Form1 &w = *mainWindow;
        w.show();
        // Gives the session a state worth losing: draw mode on, one point and a pen width of 4.
        // The checks after closing look for exactly these.
        w.beginw_Click();
        GuiDriver::clickAt(control<Canvas>(w, "Picture1"), {30, 40});
        w.mapSession().setPenWidth(4);

        QVERIFY(chooseMenuEntry(w.menuBar(), control<QAction>(w, "ver")));
        QPointer<frmSplash> about = shownWindow<frmSplash>();
        QVERIFY(about && about->isVisible());
        QVERIFY(!control<QTimer>(*about, "Timer1")->isActive());
        QVERIFY(control<QPushButton>(*about, "Command1")->isVisible());
        QVERIFY(!about->parentWidget());
        // Neither a child nor modal, so the main window stays usable beside it.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(control<QLabel>(*about, "lblVersion")->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ 2.4.0"));
        QCOMPARE(control<QLabel>(*about, "lblProductName")->text(), QStringLiteral("Orvane"));

        // Longer than the splash's 2000 ms, so a timer left running would have closed the window
        // by now.
        QTest::qWait(2300);
        QVERIFY(about->isVisible());
        QTest::mouseClick(control<QPushButton>(*about, "Command1"), Qt::LeftButton);
        QVERIFY(!about->isVisible());
        QVERIFY(w.isVisible());
        QCOMPARE(w.mapSession().outline().PointCount, 1);
        QVERIFY(w.mapSession().drawMode());
        // Read from the canvas although it was set on the session, so it also shows that the width
        // is still in effect there.
        QCOMPARE(canvasOf(w).penWidth(), 4);
        QTRY_VERIFY(!about);
    }

    // The same keys close the About window, through its focused button too.
    void typingKeysCloseAbout_data() { typingKeysCloseIt_data(); }
    void typingKeysCloseAbout()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, closes);
        frmSplash *about = openAbout();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        control<QPushButton>(*about, "Command1")->setFocus();
        QTest::keyClick(control<QPushButton>(*about, "Command1"), key, modifiers);
        QCOMPARE(about->isVisible(), !closes);
        // A window that stayed open has no other owner here; a closed one destroys itself.
        if (!closes)
            delete about;
    }

    // "戻る" wears the window's light blue, not the style's grey.
    void backButtonFaceIsLightBlue()
    {
        frmSplash *about = openAbout();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        const QImage face =
            control<QPushButton>(*about, "Command1")->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Counts the pixels of each colour, with alpha masked off, so that the most common one can
        // be taken as the face.
        QHash<QRgb, int> counts;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                ++counts[face.pixel(x, y) & 0xffffff];
        // Starting from black needs no special case: value() gives 0 for a colour that is not
        // there, so the first colour counted beats it, and black that is there competes with its
        // real count.
        QRgb most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(most))
                most = it.key();
        QCOMPARE(qRed(most), 192);
        QCOMPARE(qGreen(most), 192);
        QCOMPARE(qBlue(most), 255);
        // At 65 by 25 the button has 1625 pixels, so the face must cover more than 812 of them.
        QVERIFY(counts.value(most) > face.width() * face.height() / 2);
        QCOMPARE(face.pixel(face.width() / 2, 4) & 0xffffff, QRgb(0xc0c0ff)); // the face above the caption
        delete about;
    }

    // Key preview: keys reach the window even while "戻る" has the focus.
    void aboutSeesKeysBeforeItsButton()
    {
        frmSplash *about = openAbout();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        control<QPushButton>(*about, "Command1")->setFocus();
        // Sent to the same window one after another: keys that do not close it must leave it able
        // to react to the X that follows.
        QTest::keyClick(control<QPushButton>(*about, "Command1"), Qt::Key_Right);
        QTest::keyClick(control<QPushButton>(*about, "Command1"), Qt::Key_Shift);
        QVERIFY(about->isVisible());
        QTest::keyClick(control<QPushButton>(*about, "Command1"), Qt::Key_X);
        QVERIFY(!about->isVisible());
    }

    void choosingAboutTwiceLeavesOneWindowInFront()
    {
        mainWindow = std::make_unique<Form1>();
        Form1 &w = *mainWindow;
        w.show();
        QVERIFY(chooseMenuEntry(w.menuBar(), control<QAction>(w, "ver")));
        frmSplash *first = shownWindow<frmSplash>();
        QVERIFY(chooseMenuEntry(w.menuBar(), control<QAction>(w, "ver")));
        // The same pointer means that the second choice reused the open window instead of
        // replacing it.
        QCOMPARE(shownWindow<frmSplash>(), first);
        QCOMPARE(visibleSplashWindows(), 1);
        // Choosing the entry again must not put the window back into its splash role, with the
        // timer running and the button hidden.
        QVERIFY(!control<QTimer>(*first, "Timer1")->isActive());
        QVERIFY(control<QPushButton>(*first, "Command1")->isVisible());
        delete first;
    }

    void closingTheMainWindowClosesAboutForGood()
    {
        mainWindow = std::make_unique<Form1>();
        Form1 &w = *mainWindow;
        w.show();
        w.ver_Click();
        QPointer<frmSplash> about = shownWindow<frmSplash>();
        w.close();
        QVERIFY(!about || !about->isVisible());
        QVERIFY(!w.isVisible());
        // Closing the start-up splash brings up a main window. This wait gives the event loop time
        // to finish the About window's closing, to prove that it does not bring the closed one
        // back.
        QTest::qWait(20);
        QVERIFY(!w.isVisible());
        QTRY_VERIFY(!about);
    }
};

// Creates a QApplication, which widgets need. The moc file is included below it because the
// Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestSplash)
#include "test_splash.moc"

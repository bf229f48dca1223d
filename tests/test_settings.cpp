// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "form2.h"
#include "form3.h"
#include "guidriver.h"
#include "mainwindowfixture.h"
#include "modalanswer.h"
#include "sessionfixture.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <functional>

using GuiDriver::chooseMenuEntry;
using GuiDriver::clickAt;
using namespace MainWindowFixture;
using namespace SessionFixture;

namespace {

// Clicks `button` of the colour window and answers the colour dialog it opens.
bool clickAnsweringDialog(QPushButton *button, const std::function<void(QColorDialog *)> &answer)
{
    // The watch must exist before the click, because the dialog is answered while the click is
    // still being handled. By the time mouseClick() returns, answered() tells whether a dialog
    // appeared at all.
    const auto dialog = ModalAnswer::whenShown<QColorDialog>(answer);
    QTest::mouseClick(button, Qt::LeftButton);
    return dialog->answered();
}

// Copies the bar's state into a style option by hand, since QScrollBar's own initStyleOption() is
// protected. Range, position and page step matter here because the style derives the thumb's place
// and length from them.
QStyleOptionSlider scrollBarOption(QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return option;
}

// Asks the style where the part lies, so the tests do not depend on the pixel sizes of one style.
// The point is in the bar's own coordinates and holds for its current value: the thumb has to be
// looked up again after it moves.
QPoint centreOf(QScrollBar *bar, QStyle::SubControl part)
{
    const QStyleOptionSlider option = scrollBarOption(bar);
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

} // namespace

// Tests the line-width and colour windows through the main window's menu and checks the result on
// the canvas. The two need different handling. Form2 is modeless, so a test opens it and goes on
// working with it in plain sequence. Form3 is modal, so whatever is done to it has to run in a
// callback while the menu command is still under way. Each test starts with a new main window.
class TestSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<Form1> w;

    // Gives null when the menu entry could not be chosen. An already open window is returned
    // again, not replaced.
    Form2 *openLineWidthWindow()
    {
        if (!chooseMenuEntry(w->menuBar(), control<QAction>(*w, "ww")))
            return nullptr;
        return shownWindow<Form2>();
    }

    // Opens the colour window from the menu and runs `inside` on it; returns
    // when the colour window has closed.
    void withColourWindow(const std::function<void(Form3 *)> &inside)
    {
        // The callback must end with the window closed, or the menu command below would not
        // return. `inside` may have closed it already, so Command3 is clicked only if it is still
        // visible.
        const auto colourWindow = ModalAnswer::whenShown<Form3>([inside](Form3 *window) {
            inside(window);
            if (window->isVisible())
                QTest::mouseClick(control<QPushButton>(*window, "Command3"), Qt::LeftButton);
        });
        QVERIFY(chooseMenuEntry(w->menuBar(), control<QAction>(*w, "setcolor")));
        // Catches the case where no colour window came up and `inside` never ran. A failed QVERIFY
        // here returns from this helper only; the calling test is marked as failed but carries on.
        QVERIFY(colourWindow->answered());
        QVERIFY(!qobject_cast<Form3 *>(QApplication::activeModalWidget()));
    }

    // Clicks points of the outline; each new segment goes into the persistent image.
    void addPoints(const QList<QPoint> &points)
    {
        // Only needed for the first call of a test. A later call finds drawing still on and
        // continues the same outline from its last point.
        if (!w->mapSession().drawMode())
            QTest::mouseClick(control<QPushButton>(*w, "Command4"), Qt::LeftButton);
        for (const QPoint &p : points)
            clickAt(control<Canvas>(*w, "Picture1"), p);
    }

private slots:
    void init()
    {
        // A fresh window for each test, so colours, pen width and drawn lines do not carry over.
        w = shownMainWindow();
        QVERIFY(w);
    }
    void cleanup()
    {
        // The line-width window has no owner: it goes with the main window.
        const auto windows = QApplication::topLevelWidgets();
        // Covers windows a test left open as well as closed ones still awaiting deletion. The loop
        // runs over a list taken beforehand, so deleting its entries does not disturb it.
        for (QWidget *top : windows)
            if (qobject_cast<Form2 *>(top))
                delete top;
        w.reset();
    }

    // --- Line width --------------------------------------------------------

    void backWithoutTouchingTheScrollBarSetsOne()
    {
        // Starts from a width other than 1, so that the 1 checked below can only have come from
        // the button.
        w->mapSession().setPenWidth(6);
        // A QPointer turns null when its window is deleted, which lets the test check that the
        // window is gone and not merely hidden.
        QPointer<Form2> window = openLineWidthWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Orvane"));
        QCOMPARE(control<QLabel>(*window, "Label2")->text(), QStringLiteral("1"));
        QCOMPARE(control<QScrollBar>(*window, "HScroll1")->value(), 1);
        QVERIFY(!QApplication::activeModalWidget()); // modeless

        QTest::mouseClick(control<QPushButton>(*window, "Command1"), Qt::LeftButton);
        QCOMPARE(canvasOf(*w).penWidth(), 1);
        QVERIFY(!window->isVisible());
        // Deletion may come only once the event loop runs again, so this is retried and not
        // checked once.
        QTRY_VERIFY(!window); // unloaded
    }

    void closeBoxAppliesNothing()
    {
        w->mapSession().setPenWidth(3);
        QPointer<Form2> window = openLineWidthWindow();
        // The End key jumps to the bar's maximum, 10, so there is a changed value that closing
        // must throw away.
        QTest::keyClick(control<QScrollBar>(*window, "HScroll1"), Qt::Key_End);
        QCOMPARE(control<QLabel>(*window, "Label2")->text(), QStringLiteral("10"));
        window->close();
        QCOMPARE(canvasOf(*w).penWidth(), 3);
        QTRY_VERIFY(!window);
    }

    void sevenThenBackSetsSevenAndReopeningStartsAtOne()
    {
        QPointer<Form2> window = openLineWidthWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The arrow stays in place while the thumb moves, so one point serves all the clicks. Six
        // of them take the value from 1 to 7.
        const QPoint rightArrow = centreOf(control<QScrollBar>(*window, "HScroll1"), QStyle::SC_ScrollBarAddLine);
        for (int i = 0; i < 6; ++i)
            QTest::mouseClick(control<QScrollBar>(*window, "HScroll1"), Qt::LeftButton, {}, rightArrow);
        QCOMPARE(control<QLabel>(*window, "Label2")->text(), QStringLiteral("7"));
        QTest::mouseClick(control<QPushButton>(*window, "Command1"), Qt::LeftButton);
        QCOMPARE(canvasOf(*w).penWidth(), 7);

        addPoints({{20, 100}, {200, 100}}); // later lines are 7 pixels wide
        QCOMPARE(canvasOf(*w).persistentImage().pixel(100, 103), Black);

        // The old window has to be gone first, so that the next opening makes a new one. It starts
        // at 1 even though the pen width is still 7: the window does not take over the current
        // width.
        QTRY_VERIFY(!window);
        window = openLineWidthWindow();
        QVERIFY(window);
        QCOMPARE(control<QScrollBar>(*window, "HScroll1")->value(), 1);
        QCOMPARE(control<QLabel>(*window, "Label2")->text(), QStringLiteral("1"));
        QCOMPARE(canvasOf(*w).penWidth(), 7);
    }

    // Every completed change writes Label2, each moving the value by one.
    void scrollBarChangesWriteTheLabel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expected");
        QTest::newRow("right arrow click") << "add line" << 2;
        // A click in the track moves by the page step, which must be 1 here like the arrow's
        // single step.
        QTest::newRow("click in the track") << "add page" << 2;
        QTest::newRow("Right key") << "key" << 2;
    }
    void scrollBarChangesWriteTheLabel()
    {
        QFETCH(QString, how);
        QFETCH(int, expected);
        Form2 *window = openLineWidthWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QScrollBar *bar = control<QScrollBar>(*window, "HScroll1");
        // Any row other than "key" is a mouse click, and its text selects the part of the bar that
        // is hit.
        if (how == QLatin1String("key"))
            QTest::keyClick(bar, Qt::Key_Right);
        else
            QTest::mouseClick(
                bar, Qt::LeftButton, {},
                centreOf(bar,
                         how == QLatin1String("add line") ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarAddPage));
        QCOMPARE(bar->value(), expected);
        QCOMPARE(control<QLabel>(*window, "Label2")->text(), QString::number(expected));
    }

    void draggedThumbWritesTheLabelOnlyWhenLetGo()
    {
        Form2 *window = openLineWidthWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QScrollBar *bar = control<QScrollBar>(*window, "HScroll1");
        const QPoint thumb = centreOf(bar, QStyle::SC_ScrollBarSlider);
        // Two pixels inside the right edge, far enough to pull the thumb to the end of its track.
        const QPoint farRight(bar->width() - 2, thumb.y());
        GuiDriver::sendMouse(bar, QEvent::MouseButtonPress, thumb, Qt::LeftButton, Qt::LeftButton);
        // The move events carry NoButton as their cause but the left button as held, as in a real
        // drag. The halfway stop makes it a movement in two stages.
        GuiDriver::sendMouse(bar, QEvent::MouseMove, (thumb + farRight) / 2, Qt::NoButton, Qt::LeftButton);
        GuiDriver::sendMouse(bar, QEvent::MouseMove, farRight, Qt::NoButton, Qt::LeftButton);
        // The bar's value follows the thumb during the drag, while the label waits for the
        // release.
        QCOMPARE(bar->value(), 10);
        QCOMPARE(control<QLabel>(*window, "Label2")->text(), QStringLiteral("1"));
        GuiDriver::sendMouse(bar, QEvent::MouseButtonRelease, farRight, Qt::LeftButton);
        QCOMPARE(control<QLabel>(*window, "Label2")->text(), QStringLiteral("10"));
    }

    void secondOpeningOnlyRaisesTheOpenWindow()
    {
        Form2 *window = openLineWidthWindow();
        // Two key presses take the value from 1 to 3. The label still showing 3 afterwards proves
        // that the second opening did not reset the window.
        QTest::keyClick(control<QScrollBar>(*window, "HScroll1"), Qt::Key_Right);
        QTest::keyClick(control<QScrollBar>(*window, "HScroll1"), Qt::Key_Right);
        QCOMPARE(openLineWidthWindow(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(control<QLabel>(*window, "Label2")->text(), QStringLiteral("3"));
        int lineWidthWindows = 0;
        // Adds 1 for each visible Form2; the cast is tested first, so other top-level windows add
        // 0.
        for (QWidget *top : QApplication::topLevelWidgets())
            lineWidthWindows += qobject_cast<Form2 *>(top) && top->isVisible();
        QCOMPARE(lineWidthWindows, 1);
    }

    // Enter on the focused button clicks it, as Space does.
    void enterOnBackAppliesTheWidth_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Enter") << Qt::Key_Return;
        QTest::newRow("keypad Enter") << Qt::Key_Enter;
        QTest::newRow("Space") << Qt::Key_Space;
    }
    void enterOnBackAppliesTheWidth()
    {
        QFETCH(Qt::Key, key);
        QPointer<Form2> window = openLineWidthWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::keyClick(control<QScrollBar>(*window, "HScroll1"), Qt::Key_Right);
        control<QPushButton>(*window, "Command1")->setFocus();
        QTest::keyClick(control<QPushButton>(*window, "Command1"), key);
        QCOMPARE(canvasOf(*w).penWidth(), 2);
        // Either state is fine: the window may already be deleted, or just be hidden and waiting
        // for it.
        QVERIFY(!window || !window->isVisible());
    }

    void enterOnAColourButtonClicksIt_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Enter") << Qt::Key_Return;
        QTest::newRow("Space") << Qt::Key_Space;
    }
    void enterOnAColourButtonClicksIt()
    {
        QFETCH(Qt::Key, key);
        // Set inside the callback before the fallback closing, so it tells whether the key itself
        // closed the window.
        bool closedByKey = false;
        const auto colourWindow = ModalAnswer::whenShown<Form3>([&](Form3 *window) {
            const auto dialog = ModalAnswer::whenShown<QColorDialog>(answerColour(Red, true));
            control<QPushButton>(*window, "Command2")->setFocus();
            QTest::keyClick(control<QPushButton>(*window, "Command2"), key);
            QVERIFY(dialog->answered());
            // With both flags off, the key press cannot have worked through the dialog's
            // default-button handling; the focused button must react to it.
            QVERIFY(!control<QPushButton>(*window, "Command2")->isDefault()
                    && !control<QPushButton>(*window, "Command2")->autoDefault());
            control<QPushButton>(*window, "Command3")->setFocus();
            QTest::keyClick(control<QPushButton>(*window, "Command3"), key);
            closedByKey = !window->isVisible();
            // If the key did not close the window, this does, so that the modal window ends and
            // the test fails at closedByKey instead of hanging.
            if (window->isVisible())
                window->close();
        });
        QVERIFY(chooseMenuEntry(w->menuBar(), control<QAction>(*w, "setcolor")));
        QVERIFY(colourWindow->answered());
        QVERIFY(closedByKey);
        QCOMPARE(canvasOf(*w).lineColour(), Red);
    }

    // --- Colours -----------------------------------------------------------

    void colourWindowIsModalWithItsDesign()
    {
        // A click on "描画開始" sent through the window system, as a user's is.
        const QPushButton *command4 = control<QPushButton>(*w, "Command4");
        // Worked out before the modal window opens, in coordinates of the main window, because the
        // click goes to its window handle and not to the button.
        const QPoint onCommand4 = command4->mapTo(w.get(), command4->rect().center());
        withColourWindow([&](Form3 *window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Form3"));
            QCOMPARE(window->size(), QSize(143, 192));
            QVERIFY(!window->parentWidget());
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, onCommand4);
            QVERIFY(!w->mapSession().drawMode()); // the main window takes no input meanwhile
            for (QPushButton *button :
                 {control<QPushButton>(*window, "Command1"), control<QPushButton>(*window, "Command2"),
                  control<QPushButton>(*window, "Command3")})
                QVERIFY(!button->isDefault() && !button->autoDefault());
        });
        // The same click at the same point must work once the colour window is closed. This shows
        // that the point does hit the button, and that only the modal window held the first click
        // back.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, onCommand4);
        QVERIFY(w->mapSession().drawMode());
    }

    void cancelChangesNeitherColourAndShowsNothing()
    {
        addPoints({{20, 50}, {200, 50}});
        // Starts as false, so that the check after the call also fails if the callback never ran
        // or was left early by a failed QVERIFY.
        bool onlyTheColourWindowAfterwards = false;
        withColourWindow([&](Form3 *window) {
            QVERIFY(clickAnsweringDialog(control<QPushButton>(*window, "Command1"), answerColour(Red, false)));
            QVERIFY(clickAnsweringDialog(control<QPushButton>(*window, "Command2"), answerColour(Blue, false)));
            QTest::qWait(20); // a message box would be up by now
            onlyTheColourWindowAfterwards = QApplication::activeModalWidget() == window;
        });
        QVERIFY(onlyTheColourWindowAfterwards);
        QCOMPARE(canvasOf(*w).seaColour(), White);
        QCOMPARE(canvasOf(*w).lineColour(), Black);
        QCOMPARE(canvasOf(*w).persistentImage().pixel(100, 50), Black);
    }

    void seaColourErasesEveryLineAndKeepsTheUnderlay()
    {
        // Transparent except for an opaque square from 10 to 29 in both directions. The sea colour
        // has to show through around the square but must not cover it.
        QImage underlay(300, 200, QImage::Format_ARGB32);
        underlay.fill(Qt::transparent);
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                underlay.setPixel(x, y, qRgb(200, 0, 200));
        w->mapSession().setUnderlay(underlay);
        addPoints({{0, 100}, {250, 100}});
        canvasOf(*w).setPersistentDrawing(false); // also the lines shown on screen only
        // With persistent drawing off, this line at y = 150 is on the screen only. That is why the
        // pixel at (100, 150) is looked up in the screen image below and not in the persistent
        // one.
        canvasOf(*w).drawLine(0, 150, 250, 150);

        withColourWindow([](Form3 *window) {
            QVERIFY(clickAnsweringDialog(control<QPushButton>(*window, "Command1"), answerColour(Blue, true)));
        });
        QCOMPARE(canvasOf(*w).seaColour(), Blue);
        const QImage kept = canvasOf(*w).persistentImage();
        // The line ran through this pixel, so blue means it was erased and the new sea colour
        // filled in.
        QCOMPARE(kept.pixel(100, 100), Blue);
        QCOMPARE(kept.pixel(20, 20), qRgb(200, 0, 200));
        const QImage shown = screen(*w);
        QCOMPARE(shown.pixel(100, 100), Blue);
        QCOMPARE(shown.pixel(100, 150), Blue);
        QCOMPARE(shown.pixel(20, 20), qRgb(200, 0, 200));
        QCOMPARE(canvasOf(*w).lineColour(), Black);
    }

    void lineColourLeavesEarlierLinesAsTheyAre()
    {
        addPoints({{20, 50}, {200, 50}});
        withColourWindow([](Form3 *window) {
            QVERIFY(clickAnsweringDialog(control<QPushButton>(*window, "Command2"), answerColour(Green, true)));
        });
        QCOMPARE(canvasOf(*w).lineColour(), Green);
        QCOMPARE(canvasOf(*w).seaColour(), White);
        // Drawing is still on, so this goes on from (200, 50): down to (200, 80), then left to
        // (20, 80). The new line crosses x = 100 at y = 80 and stays clear of the old one at y =
        // 50.
        addPoints({{200, 80}, {20, 80}});
        const QImage image = canvasOf(*w).persistentImage();
        QCOMPARE(image.pixel(100, 50), Black);
        QCOMPARE(image.pixel(100, 80), Green);
    }

    // Within one opening the dialog starts from the last confirmed colour,
    // whichever button opened it; a new opening starts from black again,
    // not from the canvas's colours.
    void dialogStartsFromTheLastConfirmedColour()
    {
        // 1 is none of the colours compared below, so a variable that no dialog ever wrote to
        // makes its check fail.
        QRgb first = 1, second = 1, third = 1, afterReopening = 1;
        withColourWindow([&](Form3 *window) {
            QVERIFY(clickAnsweringDialog(control<QPushButton>(*window, "Command1"), answerColour(Red, true, &first)));
            QVERIFY(
                clickAnsweringDialog(control<QPushButton>(*window, "Command2"), answerColour(Green, false, &second)));
            // The green just before was cancelled, so this dialog must open with red again; its
            // blue is then confirmed for the lines.
            QVERIFY(clickAnsweringDialog(control<QPushButton>(*window, "Command2"), answerColour(Blue, true, &third)));
        });
        withColourWindow([&](Form3 *window) {
            QVERIFY(clickAnsweringDialog(control<QPushButton>(*window, "Command1"),
                                         answerColour(Green, false, &afterReopening)));
        });
        QCOMPARE(first, Black);
        QCOMPARE(second, Red);
        QCOMPARE(third, Red);
        // By now the canvas has a red sea and blue lines, so black shows that a new window takes
        // its start from neither.
        QCOMPARE(afterReopening, Black);
        QCOMPARE(canvasOf(*w).seaColour(), Red);
        QCOMPARE(canvasOf(*w).lineColour(), Blue);
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"

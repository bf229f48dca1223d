// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The program's own windows that open over the main window's button row and
// close again: a menu, a tooltip, a message box. Each is opened as a user
// opens it and closed; the result is the part of the main window it covered.

#include "form4.h"
#include "mainwindowfixture.h"
#include "modalanswer.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QToolTip>

namespace CoveringWindows {

// The kinds a test table names.
inline QStringList kinds()
{
    return {QStringLiteral("menu"), QStringLiteral("tooltip"), QStringLiteral("message box")};
}

inline QRect coveredOf(const QWidget &main, const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    return QRect(main.mapFromGlobal(frame.topLeft()), frame.size()) & main.rect();
}

inline QWidget *shownToolTip()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->windowType() == Qt::ToolTip && window->isVisible())
            return window;
    }
    return nullptr;
}

// Opens and closes one window of `kind` over `w`; the part of `w` it
// covered, empty when it did not open.
inline QRect openAndClose(Form1 &w, const QString &kind)
{
    using MainWindowFixture::control;
    QRect covered;
    if (kind == QLatin1String("menu")) {
        // ヘルプ, opened from the menu bar and closed again.
        QMenu *hlp = control<QMenu>(w, "hlp");
        QTest::mouseClick(w.menuBar(), Qt::LeftButton, {}, w.menuBar()->actionGeometry(hlp->menuAction()).center());
        if (!QTest::qWaitForWindowExposed(hlp))
            return {};
        covered = coveredOf(w, *hlp);
        hlp->close();
    } else if (kind == QLatin1String("tooltip")) {
        // ペイントの起動's tooltip, as the pointer resting on Command7 shows it.
        QPushButton *command7 = control<QPushButton>(w, "Command7");
        const QPoint on(command7->width() / 2, 2); // near its top: the tooltip then lies over the row
        QTest::mouseMove(command7, on);
        QHelpEvent help(QEvent::ToolTip, on, command7->mapToGlobal(on));
        QApplication::sendEvent(command7, &help);
        if (!QTest::qWaitFor([] { return shownToolTip() != nullptr; }))
            return {};
        // Qt deletes a hidden tooltip later: watched through a QPointer.
        const QPointer<QWidget> tip = shownToolTip();
        if (!QTest::qWaitForWindowExposed(tip))
            return {};
        covered = coveredOf(w, *tip);
        QToolTip::hideText();
        if (!QTest::qWaitFor([&tip] { return !tip || !tip->isVisible(); }))
            return {};
    } else {
        // 開く's message box for a name that is no file, dragged over the button row.
        std::unique_ptr<ModalAnswer::Watch> boxWatch;
        const auto form4Watch = ModalAnswer::whenShown<Form4>([&](Form4 *form) {
            boxWatch = ModalAnswer::whenShown<QMessageBox>([&](QMessageBox *box) {
                box->move(w.mapToGlobal(QPoint(20, w.menuBar()->height())));
                if (QTest::qWaitForWindowExposed(box))
                    covered = coveredOf(w, *box);
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
            control<QLineEdit>(*form, "Text1")->setText(QStringLiteral("/nonexistent/no.map"));
            QTest::mouseClick(control<QPushButton>(*form, "Command1"), Qt::LeftButton);
        });
        w.PicLoad_Click();
    }
    return covered;
}

} // namespace CoveringWindows

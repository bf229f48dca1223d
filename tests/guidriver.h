// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Drives the real widgets the way a user does: menus opened from the menu
// bar, buttons clicked, mouse events sent to the canvas.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace GuiDriver {

// Opens the menu that holds `entry` from the menu bar and clicks the entry.
// Returns false when the entry could not be reached.
inline bool chooseMenuEntry(QMenuBar *bar, QAction *entry)
{
    for (QAction *top : bar->actions()) {
        QMenu *menu = top->menu();
        if (!menu || !menu->actions().contains(entry))
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        if (!QTest::qWaitForWindowExposed(menu))
            return false;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        if (menu->isVisible())
            menu->close(); // a disabled entry leaves the menu open
        return true;
    }
    return false;
}

inline void sendMouse(QWidget *target, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

inline void moveTo(QWidget *canvas, QPointF pos)
{
    sendMouse(canvas, QEvent::MouseMove, pos, Qt::NoButton);
}

// Press and release, as a click; only the release adds a point.
inline void clickAt(QWidget *canvas, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(canvas, QEvent::MouseButtonPress, pos, button, button);
    sendMouse(canvas, QEvent::MouseButtonRelease, pos, button);
}

} // namespace GuiDriver

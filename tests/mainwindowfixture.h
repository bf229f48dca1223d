// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the tests of the main window share: a shown window, its controls by
// name, what its menus and canvas show, and answers for the colour dialog.

#include "canvas.h"
#include "form1.h"
#include "mapsession.h"
#include "sessionaccess.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

namespace MainWindowFixture {

// Whether `object` belongs to `window` itself, not to a dialog open over it:
// the nearest window above it, menus aside, is `window`.
inline bool belongsTo(const QObject *object, const QWidget *window)
{
    for (const QObject *above = object->parent(); above; above = above->parent()) {
        const auto *widget = qobject_cast<const QWidget *>(above);
        if (widget && widget->isWindow() && !qobject_cast<const QMenu *>(widget))
            return widget == window;
    }
    return false;
}

// The control of `window` (a widget, menu, menu entry or timer) whose object
// name is `name`, as in control<QPushButton>(w, "Command1"). The file-name
// window, a child of the main window, has a Text1 and a Command1 of its own;
// they are never taken. A missing or doubled control ends the test.
template <typename Control>
Control *control(const QWidget &window, const char *name)
{
    Control *found = nullptr;
    const auto candidates = window.findChildren<Control *>(QString::fromLatin1(name));
    for (Control *candidate : candidates) {
        if (!belongsTo(candidate, &window))
            continue;
        if (found)
            qFatal("%s has two controls named %s", qPrintable(window.objectName()), name);
        found = candidate;
    }
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(window.objectName()), Control::staticMetaObject.className(), name);
    return found;
}

// The one shown top-level window of a kind (the line-width window, the
// About window); null when none or several are shown.
template <typename Window>
Window *shownWindow()
{
    Window *found = nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *top : windows) {
        auto *window = qobject_cast<Window *>(top);
        if (!window || !window->isVisible())
            continue;
        if (found)
            return nullptr;
        found = window;
    }
    return found;
}

// A main window, shown and exposed; null when it could not be shown.
inline std::unique_ptr<Form1> shownMainWindow(const QString &commandLine = QString())
{
    auto w = std::make_unique<Form1>(commandLine);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

// Whether the two edit items are enabled; empty when they disagree with each
// other or with the session, which the window must never show.
inline std::optional<bool> editItemsShown(const Form1 &w)
{
    const bool shown = control<QAction>(w, "can1")->isEnabled();
    if (control<QAction>(w, "tngel")->isEnabled() != shown || w.mapSession().editItemsEnabled() != shown)
        return std::nullopt;
    return shown;
}

// The session's canvas, to draw a test picture straight onto it; the
// program's own windows see it only const.
inline ImageCanvas &canvasOf(Form1 &w)
{
    return MapSessionTestAccess::canvas(w.mapSession());
}

// What the Canvas widget shows.
inline QImage screen(Form1 &w)
{
    return control<Canvas>(w, "Picture1")->grab().toImage();
}

// Sets the colour dialog to `colour` and presses OK (or Cancel); reports
// the colour it opened with.
inline std::function<void(QColorDialog *)> answerColour(QRgb colour, bool confirm, QRgb *openedWith = nullptr)
{
    return [=](QColorDialog *dialog) {
        if (openedWith)
            *openedWith = dialog->currentColor().rgb();
        dialog->setCurrentColor(QColor::fromRgb(colour));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QTest::mouseClick(buttons->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    };
}

} // namespace MainWindowFixture

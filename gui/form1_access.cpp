// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Screen readers and keyboards: names for what the window shows only as
// pictures, and the keys users try first for the menus. Nothing here
// changes what the window looks like; the menus show no shortcut.

#include "form1.h"

#include "accessibility.h"
#include "canvas.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

void Form1::nameControlsForScreenReaders()
{
    installAccessibleRoles();
    // A picture alone says nothing to a screen reader; the tooltip says it all.
    for (QPushButton *button : {Command1, Command2, Command3, Command4, Command5, Command6, Command7})
        button->setAccessibleName(button->toolTip());
    Picture1->setAccessibleName(tr("地図を描くキャンバス"));
    for (QMenu *menu : {File, comm, set, hlp})
        menu->setAccessibleName(menu->title());
    // The file-name field is never seen, so it is never announced either.
    hideFromAssistiveTechnology(Text1);
}

// Window shortcuts, so they work wherever the focus is in the main window
// and never while another window is active. Each runs its menu entry itself,
// so a key and the entry cannot drift apart.
void Form1::createMenuShortcuts()
{
    const struct
    {
        const char *name;
        QKeySequence keys;
        QAction *entry;
    } shortcuts[] = {
        {"newShortcut", QKeySequence(Qt::CTRL | Qt::Key_N), canall},
        {"openShortcut", QKeySequence(Qt::CTRL | Qt::Key_O), PicLoad},
        {"saveShortcut", QKeySequence(Qt::CTRL | Qt::Key_S), PicSave},
        {"quitShortcut", QKeySequence(Qt::CTRL | Qt::Key_Q), end},
    };
    for (const auto &s : shortcuts) {
        auto *shortcut = new QShortcut(s.keys, this);
        shortcut->setObjectName(QString::fromLatin1(s.name));
        shortcut->setContext(Qt::WindowShortcut);
        QAction *entry = s.entry;
        connect(shortcut, &QShortcut::activated, entry, &QAction::trigger);
    }

    // F10 opens the first menu, as in GTK and KDE programs.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menuKey->setObjectName(QStringLiteral("menuShortcut"));
    menuKey->setContext(Qt::WindowShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] { menuBar()->setActiveAction(File->menuAction()); });
}

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QPushButton;
class QRect;
class QString;
class QWidget;

// Makes Enter on the focused button click it, as Space does, without making
// it a default button: Enter elsewhere in the window still does nothing.
void clickOnEnter(QPushButton *button);

// A push button named `name` at `place` in `parent` that Enter clicks only
// while it has the focus: it is never the window's default button.
QPushButton *addFocusButton(QWidget *parent, const char *name, const QString &caption, const QRect &place);

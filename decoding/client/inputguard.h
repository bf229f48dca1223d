// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>

// While one lives, the application's windows get no input from the user:
// no key, click, wheel, touch, shortcut or close. Everything else, painting
// and timers, goes on. Used while the program waits for another process, as
// it would in a modal window, without showing one.
class UserInputGuard : public QObject
{
public:
    UserInputGuard();
    ~UserInputGuard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

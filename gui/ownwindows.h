// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QRect>
#include <QRegion>

class QWidget;

// Where the program's own windows other than `main` (menus, tooltips,
// message boxes, dialogs) lie or lay over the screen. Closing or moving
// one uncovers what the window system then asks `main` to draw again,
// though nothing but the program's own window was over it; an expose of
// just that area is the program's own popup closing, not the surface
// being uncovered by something else.
class OwnWindows : public QObject
{
    Q_OBJECT

public:
    explicit OwnWindows(QWidget *main);
    ~OwnWindows() override;

    // The part of `exposed` (in `main`'s coordinates) that none of the
    // program's own windows covered. What they covered and is now exposed
    // is forgotten: the next expose there is someone else's doing.
    QRegion notCoveredByOwnWindows(const QRegion &exposed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void forget(QObject *window);

    QWidget *m_main;
    QHash<const QObject *, QRect> m_shown; // each own window shown now, on the screen
    QRegion m_left;                        // what they covered and left, on the screen
};

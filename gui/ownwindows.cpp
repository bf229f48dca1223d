// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "ownwindows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

// Watches the whole application's events to record, in screen coordinates, where its other windows
// are and were. The event filter fills both records, and notCoveredByOwnWindows() subtracts them
// from an exposed area and uses up the part of m_left that was exposed.
OwnWindows::OwnWindows(QWidget *main)
    : QObject(main)
    , m_main(main)
{
    qApp->installEventFilter(this);
}

OwnWindows::~OwnWindows()
{
    qApp->removeEventFilter(this);
}

QRegion OwnWindows::notCoveredByOwnWindows(const QRegion &exposed)
{
    const QPoint origin = m_main->mapToGlobal(QPoint(0, 0));
    const QRegion onScreen = exposed.translated(origin);
    QRegion covered = m_left;
    for (const QRect &place : std::as_const(m_shown))
        covered += place;
    // Done after `covered` was copied from m_left, so this expose is still excluded and only the
    // next one there counts.
    m_left -= onScreen;
    return (onScreen - covered).translated(-origin);
}

bool OwnWindows::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move && type != QEvent::Resize)
        return false;
    const auto *window = qobject_cast<const QWidget *>(watched);
    if (!window || !window->isWindow() || window == m_main)
        return false;
    // A tooltip moved to another button, a menu replaced by the next one:
    // where it was is left as surely as when it hides.
    const auto was = m_shown.constFind(window);
    if (was != m_shown.constEnd())
        m_left += *was;
    if (type == QEvent::Hide) {
        m_shown.remove(window);
        m_left += window->frameGeometry();
    } else if (window->isVisible()) {
        m_shown.insert(window, window->frameGeometry());
        // Show, move and resize all come through here; the unique connection keeps forget() from
        // being connected again each time.
        connect(window, &QObject::destroyed, this, &OwnWindows::forget, Qt::UniqueConnection);
        m_left += window->frameGeometry();
    }
    return false;
}

void OwnWindows::forget(QObject *window)
{
    m_shown.remove(window);
}

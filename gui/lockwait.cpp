// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "lockwait.h"

#include "inputguard.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <cerrno>

namespace {

// Tries the lock at once, then again on each timer tick inside a nested event loop, until the
// answer is no longer EWOULDBLOCK or the limit has passed. WaitForLocksInEventLoop installs this
// function as the lock waiter and its destructor puts the previous one back.
int waitInEventLoop(const std::function<int()> &tryLock, std::chrono::milliseconds retry,
                    std::chrono::milliseconds limit)
{
    int answer = tryLock();
    if (answer != EWOULDBLOCK)
        return answer;
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    const UserInputGuard guard;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, &loop, [&] {
        answer = tryLock();
        // The limit is checked only after a try, so a wait that runs out returns EWOULDBLOCK.
        if (answer != EWOULDBLOCK || std::chrono::milliseconds(waited.elapsed()) >= limit)
            loop.quit();
    });
    again.start(retry);
    loop.exec();
    QGuiApplication::restoreOverrideCursor();
    return answer;
}

} // namespace

WaitForLocksInEventLoop::WaitForLocksInEventLoop()
    : m_previous(setLockWaiter(waitInEventLoop))
{
}

WaitForLocksInEventLoop::~WaitForLocksInEventLoop()
{
    setLockWaiter(std::move(m_previous));
}

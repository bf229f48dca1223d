// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Answers modal windows the way a user does: a watch waits until a window of
// the wanted type is the active modal one and hands it to the test's answer.
// Start the watch first, then the command that opens the window; keep the
// watch until the command has returned.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ModalAnswer {

class Watch
{
public:
    bool answered() const { return m_answered; }
    ~Watch() { delete m_timer; }

private:
    template <class Window>
    friend std::unique_ptr<Watch> whenShownWithin(std::function<void(Window *)> answer, int patienceMs);

    QTimer *m_timer = new QTimer;
    bool m_answered = false;
    int m_ticks = 0;
};

// After `patienceMs` without such a window the watch closes whatever modal
// window is open, so a test fails instead of hanging.
template <class Window>
std::unique_ptr<Watch> whenShownWithin(std::function<void(Window *)> answer, int patienceMs)
{
    auto watch = std::make_unique<Watch>();
    Watch *self = watch.get();
    self->m_timer->setInterval(10);
    QObject::connect(self->m_timer, &QTimer::timeout, [self, answer, patienceMs] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            self->m_timer->stop();
            self->m_answered = true;
            answer(window);
        } else if (++self->m_ticks > patienceMs / 10) {
            self->m_timer->stop();
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
        }
    });
    self->m_timer->start();
    return watch;
}

// The same, with about five seconds' patience.
template <class Window>
std::unique_ptr<Watch> whenShown(std::function<void(Window *)> answer)
{
    return whenShownWithin<Window>(std::move(answer), 5000);
}

} // namespace ModalAnswer

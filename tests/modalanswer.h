#pragma once

// Answers modal windows the way a user does: waits until a window of the
// wanted type is the active modal one, then hands it to the test's answer.
// Start the watch first, then the command that opens the window.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ModalAnswer {

// True once the answer ran. After about five seconds without such a window
// the watch closes whatever modal window is open, so a test fails instead
// of hanging.
template <class Window>
std::shared_ptr<bool> whenShown(std::function<void(Window *)> answer)
{
    auto answered = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, answered, ticks] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *answered = true;
            answer(window);
        } else if (++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
        }
    });
    timer->start();
    return answered;
}

} // namespace ModalAnswer

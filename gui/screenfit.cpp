// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "screenfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>

namespace {

// The shortest shift of [low, high] into [areaLow, areaHigh]; the low end
// wins where the span is longer than the area.
int shiftInto(int low, int high, int areaLow, int areaHigh)
{
    int shift = 0;
    if (high > areaHigh)
        shift = areaHigh - high;
    if (low + shift < areaLow)
        shift = areaLow - low;
    return shift;
}

void moveOntoScreen(QWidget *window)
{
    const QRect frame = window->frameGeometry();
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QPoint shift(shiftInto(frame.left(), frame.right(), area.left(), area.right()),
                       shiftInto(frame.top(), frame.bottom(), area.top(), area.bottom()));
    if (!shift.isNull())
        window->move(window->pos() + shift);
}

// A window manager frames a window only after it is shown; the first
// activation after a show sees the real frame.
class ScreenFit : public QObject
{
public:
    explicit ScreenFit(QWidget *window)
        : QObject(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show) {
            moveOntoScreen(window);
            m_framed = false;
        } else if (event->type() == QEvent::WindowActivate && !m_framed) {
            moveOntoScreen(window);
            m_framed = true;
        }
        return false;
    }

private:
    bool m_framed = false;
};

} // namespace

void keepOnScreen(QWidget *window)
{
    window->installEventFilter(new ScreenFit(window));
}

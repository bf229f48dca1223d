// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "canvas.h"

#include "imagecanvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <initializer_list>

namespace {

// The handlers' Button and Shift values: bit 0, 1 and 2 for the three
// buttons (left, right, middle) or keys (Shift, Ctrl, Alt) held.
template <typename Flags, typename Flag>
int bitsOf(Flags held, std::initializer_list<Flag> order)
{
    int value = 0, bit = 1;
    for (const Flag flag : order) {
        if (held & flag)
            value |= bit;
        bit <<= 1;
    }
    return value;
}

int buttonValue(Qt::MouseButtons buttons)
{
    return bitsOf(buttons, {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton});
}

int shiftValue(Qt::KeyboardModifiers modifiers)
{
    return bitsOf(modifiers, {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier});
}

} // namespace

Canvas::Canvas(const ImageCanvas &image, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
{
    setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resize(image.size());
    connect(&image, &ImageCanvas::changed, this, qOverload<const QRegion &>(&QWidget::update));
    connect(&image, &ImageCanvas::sizeChanged, this, qOverload<const QSize &>(&QWidget::resize));
}

// Area by area, so each line is drawn only where it meets what changed;
// a rectangle clip is also the raster engine's fast path.
void Canvas::paintEvent(QPaintEvent *event)
{
    const QImage &image = m_image.persistentImage();
    const std::vector<RecordedLine> &lines = m_image.screenLines();
    LinePainter painter;
    painter.begin(this);
    for (const QRect &area : event->region()) {
        painter.setClip(area);
        painter.painter().drawImage(area, image, area);
        painter.drawMeeting(lines, area);
    }
}

void Canvas::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(buttonValue(event->buttons()), shiftValue(event->modifiers()), event->position().x(),
                    event->position().y());
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseReleased(buttonValue(event->button()), shiftValue(event->modifiers()), event->position().x(),
                       event->position().y());
}

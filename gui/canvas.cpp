// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace {

int buttonValue(Qt::MouseButtons buttons)
{
    int value = 0;
    if (buttons & Qt::LeftButton)
        value |= 1;
    if (buttons & Qt::RightButton)
        value |= 2;
    if (buttons & Qt::MiddleButton)
        value |= 4;
    return value;
}

int shiftValue(Qt::KeyboardModifiers modifiers)
{
    int value = 0;
    if (modifiers & Qt::ShiftModifier)
        value |= 1;
    if (modifiers & Qt::ControlModifier)
        value |= 2;
    if (modifiers & Qt::AltModifier)
        value |= 4;
    return value;
}

} // namespace

Canvas::Canvas(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

Canvas::~Canvas()
{
    endImagePainter();
}

QPen Canvas::penFor(QRgb colour, int width) const
{
    QPen pen{QColor::fromRgb(colour)};
    pen.setWidth(width);
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void Canvas::endImagePainter() const
{
    if (m_imagePainter.isActive())
        m_imagePainter.end();
}

void Canvas::markDirty(const QLineF &line, int width)
{
    const double left = std::min(line.x1(), line.x2());
    const double right = std::max(line.x1(), line.x2());
    const double top = std::min(line.y1(), line.y2());
    const double bottom = std::max(line.y1(), line.y2());
    if (std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom))
        return; // such a line draws nothing
    if (!m_dirty) {
        m_dirty = true;
        m_dirtyLeft = left;
        m_dirtyTop = top;
        m_dirtyRight = right;
        m_dirtyBottom = bottom;
    } else {
        m_dirtyLeft = std::min(m_dirtyLeft, left);
        m_dirtyTop = std::min(m_dirtyTop, top);
        m_dirtyRight = std::max(m_dirtyRight, right);
        m_dirtyBottom = std::max(m_dirtyBottom, bottom);
    }
    m_dirtyMargin = std::max(m_dirtyMargin, width / 2 + 2);
    // A burst of hundreds of lines asks for one repaint, not one per line.
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &Canvas::flushDirtyArea, Qt::QueuedConnection);
    }
}

void Canvas::flushDirtyArea()
{
    m_flushQueued = false;
    if (!m_dirty)
        return;
    m_dirty = false;
    // Clamped to just outside the widget, so far-off coordinates stay in integer range.
    const double m = m_dirtyMargin;
    const auto clampX = [&](double x) { return std::clamp(x, -m, width() + m); };
    const auto clampY = [&](double y) { return std::clamp(y, -m, height() + m); };
    const int left = int(std::floor(clampX(m_dirtyLeft) - m));
    const int top = int(std::floor(clampY(m_dirtyTop) - m));
    const int right = int(std::ceil(clampX(m_dirtyRight) + m));
    const int bottom = int(std::ceil(clampY(m_dirtyBottom) + m));
    m_dirtyMargin = 0;
    update(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void Canvas::addLine(const QLineF &line, QRgb colour)
{
    if (m_persistent) {
        syncImageToSize();
        if (m_image.isNull())
            return;
        if (!m_imagePainter.isActive()) {
            m_imagePainter.begin(&m_image);
            m_imagePainter.setRenderHint(QPainter::Antialiasing, false);
            // Qt's raster engine draws long lines several times faster with a clip set.
            m_imagePainter.setClipRect(m_image.rect());
            m_imagePainter.setPen(penFor(colour, m_penWidth));
        } else if (colour != m_imagePenColour || m_penWidth != m_imagePenWidth) {
            m_imagePainter.setPen(penFor(colour, m_penWidth));
        }
        m_imagePenColour = colour;
        m_imagePenWidth = m_penWidth;
        m_imagePainter.drawLine(line);
    } else {
        m_transient.push_back({line, colour, m_penWidth});
    }
    markDirty(line, m_penWidth);
}

void Canvas::drawLine(double x1, double y1, double x2, double y2)
{
    addLine(QLineF(x1, y1, x2, y2), m_lineColour);
}

void Canvas::drawLineInColour(double x1, double y1, double x2, double y2, QRgb colour)
{
    addLine(QLineF(x1, y1, x2, y2), colour);
}

void Canvas::clear()
{
    if (m_persistent)
        resetPersistentImage();
    m_transient.clear();
    update();
}

void Canvas::setPersistentDrawing(bool on)
{
    if (!on)
        endImagePainter();
    m_persistent = on;
}

void Canvas::setLineColour(QRgb colour)
{
    m_lineColour = colour;
}

void Canvas::setSeaColour(QRgb colour)
{
    m_seaColour = colour;
    resetPersistentImage();
    m_transient.clear();
    update();
}

void Canvas::setPenWidth(int pixels)
{
    m_penWidth = pixels;
}

void Canvas::setUnderlay(const QImage &picture)
{
    m_underlay = picture;
    if (!picture.isNull())
        resize(picture.size());
    resetPersistentImage();
    m_transient.clear();
    update();
}

void Canvas::resetPersistentImage()
{
    endImagePainter();
    syncImageToSize();
    if (m_image.isNull())
        return;
    m_image.fill(QColor::fromRgb(m_seaColour));
    if (!m_underlay.isNull()) {
        QPainter p(&m_image);
        p.drawImage(0, 0, m_underlay);
    }
}

QImage Canvas::persistentImage() const
{
    endImagePainter();
    syncImageToSize();
    return m_image;
}

void Canvas::resizeEvent(QResizeEvent *)
{
    syncImageToSize();
}

// A hidden widget gets its resize event only when shown, so every use of the
// image first brings it to the widget's size.
void Canvas::syncImageToSize() const
{
    if (m_image.size() == size())
        return;
    endImagePainter();
    // What was drawn stays; new area takes the sea colour and the underlay.
    QImage grown;
    if (!size().isEmpty()) {
        grown = QImage(size(), QImage::Format_RGB32);
        grown.fill(QColor::fromRgb(m_seaColour));
        QPainter p(&grown);
        if (!m_underlay.isNull())
            p.drawImage(0, 0, m_underlay);
        if (!m_image.isNull())
            p.drawImage(0, 0, m_image);
    }
    m_image = grown;
}

void Canvas::drawPersistentImage(QPainter &painter, const QRect &area) const
{
    painter.drawImage(area, m_image, area);
}

void Canvas::drawTransientLines(QPainter &painter) const
{
    int width = -1;
    QRgb colour = 0;
    for (const TransientLine &t : m_transient) {
        if (t.width != width || t.colour != colour) {
            width = t.width;
            colour = t.colour;
            painter.setPen(penFor(colour, width));
        }
        painter.drawLine(t.line);
    }
}

void Canvas::paintEvent(QPaintEvent *event)
{
    endImagePainter();
    syncImageToSize();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    drawPersistentImage(painter, event->rect());
    drawTransientLines(painter);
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

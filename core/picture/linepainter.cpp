// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "linepainter.h"

#include <utility>

// Draws recorded lines between begin() and end(), setting the painter's pen only when colour or
// width changes.
QPen scaledCanvasPen(QRgb colour, int width, int scale)
{
    QPen pen = canvasPen(colour, width * scale);
    // Width 1 at scale 4 gives a 4-pixel pen, which would otherwise get round caps instead of
    // square.
    pen.setCapStyle(canvasPen(colour, width).capStyle());
    return pen;
}

bool LinePainter::begin(QPaintDevice *device)
{
    end();
    if (!m_painter.begin(device))
        return false;
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setClipRect(QRect(0, 0, device->width(), device->height()));
    // A newly begun painter has a default pen; a kept match would make usePen() skip setPen().
    m_pens = {};
    return true;
}

void LinePainter::end()
{
    if (m_painter.isActive())
        m_painter.end();
}

void LinePainter::drawMeeting(const std::vector<RecordedLine> &lines, const QRect &area)
{
    for (const RecordedLine &l : lines)
        if (lineMeets(l, area))
            draw(l);
}

void LinePainter::switchPen(QRgb colour, int width)
{
    // After A then B, asking for A finds it here; asking for C replaces A and keeps B second.
    std::swap(m_pens[0], m_pens[1]);
    if (colour != m_pens[0].colour || width != m_pens[0].width)
        m_pens[0] = {colour, width, scaledCanvasPen(colour, width, m_scale)};
    m_painter.setPen(m_pens[0].pen);
}

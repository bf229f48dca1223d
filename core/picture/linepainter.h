// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "linedrawing.h"
#include "picturerecord.h"

#include <QPainter>
#include <QPen>
#include <QRect>

#include <array>
#include <vector>

// The pen a line of `width` pixels is drawn with at `scale`: as wide as the
// screen's pen enlarged, with the cap of the unscaled width.
QPen scaledCanvasPen(QRgb colour, int width, int scale);

// The one way canvas lines reach pixels, on the persistent image, its
// enlarged replay and the screen alike, so all three agree pixel for pixel:
// aliased, the canvas's pens at a scale, and always a clip, the whole
// device unless narrowed (Qt's raster engine draws long lines several times
// faster with one). Pens are kept, so a run's alternation of line and sea
// colour costs no new pen.
class LinePainter
{
public:
    // Lines are given in canvas pixels and drawn `scale` times larger.
    explicit LinePainter(int scale = 1)
        : m_scale(scale)
    {
    }

    // Starts on an image or a widget, clipped to all of it; false when
    // nothing can be painted there.
    bool begin(QPaintDevice *device);
    void end();
    bool isActive() const { return m_painter.isActive(); }

    // Narrows the clip to `area`, in device pixels.
    void setClip(const QRect &area) { m_painter.setClipRect(area); }
    // For what lies under the lines: the sea, the underlay, an image.
    QPainter &painter() { return m_painter; }

    void draw(const RecordedLine &line)
    {
        usePen(line.colour, line.width);
        const double s = m_scale;
        m_painter.drawLine(QLineF(line.x1 * s, line.y1 * s, line.x2 * s, line.y2 * s));
    }
    // Only the lines that can touch `area` (canvas pixels), as after setClip(area).
    void drawMeeting(const std::vector<RecordedLine> &lines, const QRect &area);

private:
    struct KeptPen
    {
        QRgb colour = 0;
        int width = -1; // none yet
        QPen pen;
    };

    void usePen(QRgb colour, int width)
    {
        if (colour != m_pens[0].colour || width != m_pens[0].width)
            switchPen(colour, width);
    }
    void switchPen(QRgb colour, int width);

    QPainter m_painter;
    int m_scale;
    std::array<KeptPen, 2> m_pens; // the one set first, then the one before it
};

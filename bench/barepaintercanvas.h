// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "canvasops.h"

#include <QPainter>

// The least a subdivision's lines can cost: straight onto an image, one
// painter, a new pen only when the colour changes. The baseline of the
// subdivision and renderer benchmarks.
class BarePainterCanvas : public CanvasOps
{
public:
    explicit BarePainterCanvas(QPainter &painter)
        : m_painter(painter)
    {
    }
    void clear() override {}
    void drawLine(double x1, double y1, double x2, double y2) override { drawLineInColour(x1, y1, x2, y2, m_line); }
    void drawLineInColour(double x1, double y1, double x2, double y2, QRgb colour) override
    {
        if (colour != m_penColour) {
            m_penColour = colour;
            m_painter.setPen(QColor::fromRgb(colour));
        }
        m_painter.drawLine(QLineF(x1, y1, x2, y2));
    }
    void setPersistentDrawing(bool) override {}
    bool persistentDrawing() const override { return true; }
    QRgb lineColour() const override { return m_line; }
    void setLineColour(QRgb colour) override { m_line = colour; }
    QRgb seaColour() const override { return qRgb(255, 255, 255); }

private:
    QPainter &m_painter;
    QRgb m_line = qRgb(0, 0, 0);
    QRgb m_penColour = 1; // no colour yet
};

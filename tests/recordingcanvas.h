// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "canvasops.h"

#include <QList>

// A CanvasOps that records every call, so tests can check exactly what was drawn.
class RecordingCanvas : public CanvasOps
{
public:
    struct Line
    {
        double x1, y1, x2, y2;
        QRgb colour;
        bool persistent;
        bool operator==(const Line &) const = default;
    };

    QList<Line> lines;
    int clears = 0;
    QList<bool> persistentSwitches; // every setPersistentDrawing() argument, in order

    bool persistent = true;
    QRgb line = qRgb(0, 0, 0);
    QRgb sea = qRgb(255, 255, 255);

    void clear() override
    {
        ++clears;
        lines.clear();
    }
    void drawLine(double x1, double y1, double x2, double y2) override
    {
        lines.append({x1, y1, x2, y2, line, persistent});
    }
    void drawLineInColour(double x1, double y1, double x2, double y2, QRgb colour) override
    {
        lines.append({x1, y1, x2, y2, colour, persistent});
    }
    void setPersistentDrawing(bool on) override
    {
        persistent = on;
        persistentSwitches.append(on);
    }
    bool persistentDrawing() const override { return persistent; }
    QRgb lineColour() const override { return line; }
    void setLineColour(QRgb colour) override { line = colour; }
    QRgb seaColour() const override { return sea; }
};

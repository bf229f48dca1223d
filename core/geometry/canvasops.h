// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "linerole.h"

#include <QRgb>

// The drawing operations the program's logic uses on the Canvas. ImageCanvas
// implements them (the Canvas widget only paints its image); tests
// implement them to record every call.
// Coordinates are canvas pixels (origin top-left, y down); colours are 24-bit RGB.
class CanvasOps
{
public:
    virtual ~CanvasOps() = default;

    // With persistent drawing on: resets the persistent image to the sea colour
    // and the underlay. With it off: drops only the lines drawn while it was off.
    virtual void clear() = 0;

    // A line in the line colour, at the current pen width.
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    // The same in the given colour.
    virtual void drawLineInColour(double x1, double y1, double x2, double y2, QRgb colour) = 0;

    virtual void setPersistentDrawing(bool on) = 0;
    virtual bool persistentDrawing() const = 0;

    virtual QRgb lineColour() const = 0;
    virtual void setLineColour(QRgb colour) = 0;
    virtual QRgb seaColour() const = 0;

    // What the lines drawn from now on are; a canvas that keeps no record
    // may ignore it. Back to Other when the drawer is done.
    virtual void setLineRole(LineRole) {}
};

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "outline.h"

#include "canvasops.h"

void RedrawOutline(const Outline &outline, CanvasOps &canvas)
{
    // Segment i joins point i - 1 to point i, so fewer than two points draw nothing.
    for (int i = 2; i <= outline.PointCount; ++i)
        canvas.drawLine(outline.PointX[i - 1], outline.PointY[i - 1], outline.PointX[i], outline.PointY[i]);
}

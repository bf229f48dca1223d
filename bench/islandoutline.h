// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "outline.h"

#include <cmath>
#include <cstdint>

// The benchmarks' map: a rough island of 200 points across a 1920 × 1080
// canvas, open (its last point short of its first).
inline Outline benchmarkIsland()
{
    Outline outline;
    outline.PointCount = 200;
    for (int i = 1; i <= 200; ++i) {
        const double angle = 2 * M_PI * (i - 1) / 199;
        const double radius = 1 + 0.15 * std::sin(7 * angle);
        outline.PointX[i] = std::int16_t(960 + 800 * radius * std::cos(angle));
        outline.PointY[i] = std::int16_t(540 + 450 * radius * std::sin(angle));
    }
    return outline;
}

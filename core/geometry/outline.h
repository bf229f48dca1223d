// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "maplimits.h"

#include <array>
#include <cstdint>

class CanvasOps;

// The user's open polyline: up to 200 points, positions 1 to 200
// (slot 0 is never used, so indices read as they do in the program's rules).
struct Outline
{
    static constexpr int Capacity = MapLimits::OutlinePoints;

    std::array<std::int16_t, Capacity + 1> PointX{};
    std::array<std::int16_t, Capacity + 1> PointY{};
    std::int16_t PointCount = 0;

    bool isFull() const { return PointCount >= Capacity; }
};

// Draws segments 2..PointCount in the line colour; never clears first.
void RedrawOutline(const Outline &outline, CanvasOps &canvas);

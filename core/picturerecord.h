// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "linerole.h"

#include <QImage>
#include <QRgb>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <vector>

// One line drawn into the persistent image, as the canvas drew it.
struct RecordedLine
{
    double x1, y1, x2, y2;
    QRgb colour;
    std::uint8_t width;              // pen width in pixels, 1 to 10
    LineRole role = LineRole::Other; // fits in the padding: a line stays 40 bytes

    bool operator==(const RecordedLine &) const = default;
};
// A 200-point run records about 100,000 of them, and the history keeps many runs.
static_assert(sizeof(RecordedLine) <= 40);

// Everything the persistent image was made of since it was last reset: the
// sea colour and underlay it started from, and every persistent line and
// canvas resize since, in order. Replaying it at 1x gives the persistent
// image pixel for pixel; replaying it scaled or as vectors gives the same
// picture at any size.
struct PictureRecord
{
    // A change of the canvas's size, made before line `beforeLine` was drawn.
    // Growing keeps what was drawn and gives the new area the sea colour and
    // the underlay; shrinking crops.
    struct Resize
    {
        std::size_t beforeLine;
        QSize size;
    };

    QSize startSize;
    QRgb sea = qRgb(255, 255, 255);
    QImage underlay; // null when there is none; drawn at the top-left corner
    std::vector<RecordedLine> lines;
    std::vector<Resize> resizes;

    QSize finalSize() const { return resizes.empty() ? startSize : resizes.back().size; }
};

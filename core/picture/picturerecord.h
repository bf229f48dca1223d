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

    // The lines from some line on, taken out of a record, with where the
    // resizes made among them fell: taking them out moves those resizes to
    // where the lines were cut (the canvas keeps its size); putting them back
    // gives the resizes their places again, so a coastline cropped by a
    // smaller window stays cropped. Resizes made after the cut go after the
    // lines put back.
    struct Tail
    {
        std::vector<RecordedLine> lines;
        std::size_t firstMovedResize = 0;
        std::vector<std::size_t> resizeOffsets; // beforeLine minus the cut, of each moved resize
    };
    Tail takeTail(std::size_t first)
    {
        Tail tail;
        first = std::min(first, lines.size());
        tail.lines.assign(lines.begin() + std::ptrdiff_t(first), lines.end());
        lines.resize(first);
        tail.firstMovedResize = std::size_t(
            std::find_if(resizes.begin(), resizes.end(), [&](const Resize &r) { return r.beforeLine > first; })
            - resizes.begin());
        for (std::size_t i = tail.firstMovedResize; i < resizes.size(); ++i) {
            tail.resizeOffsets.push_back(resizes[i].beforeLine - first);
            resizes[i].beforeLine = first;
        }
        return tail;
    }
    void putTail(const Tail &tail)
    {
        const std::size_t first = lines.size();
        lines.insert(lines.end(), tail.lines.begin(), tail.lines.end());
        for (std::size_t i = tail.firstMovedResize; i < resizes.size(); ++i) {
            const std::size_t moved = i - tail.firstMovedResize;
            resizes[i].beforeLine =
                moved < tail.resizeOffsets.size() ? first + tail.resizeOffsets[moved] : lines.size();
        }
    }

    // Where the earlier part of a joined record ends.
    struct Seam
    {
        std::size_t lines = 0, resizes = 0;
        // The later part started at another size than the earlier one ended:
        // a resize between them tells it.
        bool resizeAdded = false;
        QSize laterStart;
    };
    // Appends a record that started afresh after this one, as if it had not
    // started afresh: its lines and resizes follow these, on this start.
    Seam join(const PictureRecord &later)
    {
        const Seam seam{lines.size(), resizes.size(), finalSize() != later.startSize, later.startSize};
        if (seam.resizeAdded)
            resizes.push_back({seam.lines, later.startSize});
        lines.insert(lines.end(), later.lines.begin(), later.lines.end());
        for (const Resize &r : later.resizes)
            resizes.push_back({r.beforeLine + seam.lines, r.size});
        return seam;
    }
    // Undoes join(): keeps the earlier part and returns the later one, on
    // its own start (sea colour and underlay given, as they are not joined).
    PictureRecord split(const Seam &seam, QRgb laterSea, const QImage &laterUnderlay)
    {
        PictureRecord later{seam.laterStart, laterSea, laterUnderlay, {}, {}};
        const std::size_t k = std::min(seam.lines, lines.size());
        const std::size_t u = std::min(seam.resizes, resizes.size());
        later.lines.assign(lines.begin() + std::ptrdiff_t(k), lines.end());
        lines.resize(k);
        const std::size_t laterResizes = std::min(resizes.size(), u + (seam.resizeAdded ? 1 : 0));
        for (std::size_t i = laterResizes; i < resizes.size(); ++i)
            later.resizes.push_back({resizes[i].beforeLine - std::min(resizes[i].beforeLine, k), resizes[i].size});
        resizes.resize(u);
        return later;
    }
};

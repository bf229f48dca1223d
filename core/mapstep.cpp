// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mapstep.h"

#include <algorithm>

namespace {

// Adds up roughly how much memory a step holds: the step itself, its line lists and its pictures.
// The caller's list of cache keys is carried from call to call, so a picture shared by several
// steps counts only for the first one asked.
std::size_t pictureBytes(const QImage &picture, std::vector<qint64> &seen)
{
    if (picture.isNull() || std::find(seen.begin(), seen.end(), picture.cacheKey()) != seen.end())
        return 0;
    seen.push_back(picture.cacheKey());
    return std::size_t(picture.sizeInBytes());
}

std::size_t linesBytes(const std::vector<RecordedLine> &lines)
{
    // Capacity rather than size, since room reserved but not used takes memory too.
    return lines.capacity() * sizeof(RecordedLine);
}

} // namespace

std::size_t MapStep::bytes(std::vector<qint64> &pictures) const
{
    std::size_t total = sizeof(MapStep);
    if (outline)
        total += sizeof(OutlineChange);
    if (screen)
        total += linesBytes(screen->first) + linesBytes(screen->second);
    if (picture) {
        total += sizeof(PictureChange) + linesBytes(picture->drawn) + pictureBytes(picture->imageBefore, pictures)
            + pictureBytes(picture->imageAfter, pictures);
        // An underlay that is the same before and after adds its bytes once.
        total += pictureBytes(picture->before.underlay, pictures) + pictureBytes(picture->after.underlay, pictures);
        if (picture->wiped) {
            total += linesBytes(picture->wiped->lines);
            total += picture->wiped->resizes.capacity() * sizeof(PictureRecord::Resize);
            total += pictureBytes(picture->wiped->underlay, pictures);
        }
    }
    return total;
}

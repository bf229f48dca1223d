// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Any bytes read as an outline file give either a good Outline or a refusal
// that leaves the caller's Outline as it was; a good Outline written and read
// back gives itself again.

#include "outlinefile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool sameOutline(const Outline &a, const Outline &b)
{
    return a.PointCount == b.PointCount && a.PointX == b.PointX && a.PointY == b.PointY;
}

// An earlier outline with something in every slot, so that a partial
// replacement would show.
Outline earlierOutline()
{
    Outline outline;
    outline.PointCount = 7;
    for (int i = 0; i <= Outline::Capacity; ++i) {
        outline.PointX[i] = std::int16_t(1000 + i);
        outline.PointY[i] = std::int16_t(-1000 - i);
    }
    return outline;
}

void checkGoodOutline(const Outline &outline)
{
    check(outline.PointCount >= 0 && outline.PointCount <= Outline::Capacity);
    check(outline.PointX[0] == 0 && outline.PointY[0] == 0);
    for (int i = outline.PointCount + 1; i <= Outline::Capacity; ++i)
        check(outline.PointX[i] == 0 && outline.PointY[i] == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    // As the open command does it: the outline is replaced only by a good read.
    Outline outline = earlierOutline();
    const std::optional<Outline> read = readOutline(bytes);
    if (read)
        outline = *read;
    if (!read) {
        check(sameOutline(outline, earlierOutline()));
        return 0;
    }
    checkGoodOutline(outline);

    const QByteArray written = outlineFileBytes(outline);
    const std::optional<Outline> again = readOutline(written);
    check(again.has_value());
    check(sameOutline(*again, outline));
    check(outlineFileBytes(*again) == written);
    return 0;
}

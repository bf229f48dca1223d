// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rounding.h"

#include <cmath>
#include <limits>

namespace Rounding {

double halfEven(double value)
{
    // Explicit, so the result does not depend on the FPU rounding mode.
    const double down = std::floor(value);
    const double diff = value - down;
    if (diff < 0.5)
        return down;
    if (diff > 0.5)
        return down + 1.0;
    // An exact half, for negatives too: -2.5 has down -3, whose fmod is -1, so the result is -2.
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

std::optional<std::int16_t> toInt16(double value)
{
    // NaN compares false with both limits, so it would otherwise reach the cast.
    if (std::isnan(value))
        return std::nullopt;
    const double r = halfEven(value);
    // Tested after rounding: 32767.4 fits, while 32767.5 becomes 32768 and gives nothing.
    if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::int16_t toInt16Clamped(double value)
{
    if (std::isnan(value))
        return 0;
    // An infinity stays infinite through halfEven(), so the limits below catch it.
    const double r = halfEven(value);
    if (r < std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    if (r > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(r);
}

} // namespace Rounding

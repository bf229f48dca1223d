// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>

// Whole-number conversions used throughout the program: round to the nearest
// integer, exact halves to the even neighbour, into a signed 16-bit value.
namespace Rounding {

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double halfEven(double value);

// halfEven() into 16 bits; empty when the result lies outside -32768..32767
// or the value is not a number.
std::optional<std::int16_t> toInt16(double value);

// halfEven() into 16 bits, clamped to the nearest limit (NaN gives 0).
std::int16_t toInt16Clamped(double value);

} // namespace Rounding

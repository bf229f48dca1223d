// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>

// Watches the C allocator of a test program: the largest single request
// since the last reset. A sanitizer build has its own allocator; there the
// watch is off and the sanitizer refuses requests above the limit instead.
namespace LargestAllocation {

// Single requests above this are a fault: the largest picture allowed, 25
// million pixels of 4 bytes, takes 95.4 MiB, and no reader needs a block
// larger than its picture.
constexpr std::size_t LimitBytes = std::size_t(100) << 20;

bool isWatched();
void reset();
std::size_t sinceReset();

} // namespace LargestAllocation

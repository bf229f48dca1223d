// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

// What a line is to the picture. The subdivision knows by construction which
// of its pieces a later subdivision of the same call takes apart again and
// erases in the sea colour; the pixels keep the erase traces, while vector
// exports draw only what stays.
enum class LineRole : std::uint8_t {
    Other,         // any line drawn outside a subdivision: the outline, the rubber band
    StayingPiece,  // a piece of coastline that no later subdivision replaces
    ReplacedPiece, // a piece that a later subdivision of the same call erases and replaces
    Eraser,        // the sea-coloured line drawn over a piece about to be replaced
};

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "picturerecord.h"

#include <QImage>
#include <QRect>

#include <optional>

// A thumbnail of the record's picture, fitted into a `side` x `side` square,
// its longer side the square's (shrunk or enlarged, its shape kept): drawn
// from the vectors at the thumbnail's own scale, so every line is at least
// one pixel wide and exactly its colour, however far the map is shrunk, and
// no wider in pixels than on the canvas however far it is enlarged. It shows the ink's bounds, negative coordinates
// included, with the whole of `canvas` when given (a size asked for, or an
// underlay's); with neither ink nor canvas, the start canvas. The sea fills
// it; the underlay is scaled smoothly into it. Null for a side below 1.
QImage mapThumbnail(const PictureRecord &record, int side, std::optional<QRect> canvas = std::nullopt);

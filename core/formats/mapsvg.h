// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "coastline.h"
#include "picturerecord.h"

#include <QByteArray>

// The SVG document of the record's picture, titled: the sea as one
// rectangle (none with `transparentSea`), the underlay, then each island in
// a group of its own (`id="island-N"`, N as the GeoJSON numbers it, and a
// title; see pictureGroups): its land when given (one closed, filled path,
// with its fill rule) under one path for each colour and width of the ink
// that remains (see vectorPicture). The view box is the canvas in pixels,
// the size `scale` times that.
QByteArray mapSvg(const PictureRecord &record, int scale = 1, bool transparentSea = false, const Land *land = nullptr);

// Digits after the point for coordinates of a picture drawn `scale` times
// larger: steps of at most a hundredth of a pixel of the drawn picture, so
// rounding moves an edge by half of that at most, a shade of antialiasing.
int svgDecimals(int scale);

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "coastline.h"
#include "picturerecord.h"

#include <QImage>

// The land under the strokes of a raster picture of `record` drawn `scale`
// times larger: inside the islands (LandFillRule), every pixel that still
// shows what lies under the lines (the sea, the underlay) takes the land's
// colour, and every pixel a line has touched stays as it is. Outside them
// nothing changes, so the picture stays the window's pixel for pixel there.
QImage withLand(QImage picture, const PictureRecord &record, const Land &land, int scale);

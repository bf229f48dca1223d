// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"

#include <QSize>
#include <QString>

#include <vector>

struct GeoJsonOutlines;
struct RenderOptions;

// What orvane-render refuses before it draws, and how it tells memory
// running out.

// The refusal of an output that looks like an outline (named .map, or an
// outline file already): the output name forgotten after several
// outlines. Empty when the output may be written.
QString outputLooksLikeAnOutline(const RenderOptions &options);

// The line for an outline that cannot be read.
QString cannotReadOutline(const QString &outlineFile, FileError why);
// The same for a GeoJSON outline file, with the reader's reason.
QString cannotReadOutline(const QString &outlineFile, const GeoJsonOutlines &read);

// Reads every outline and counts the lines their runs will draw against
// MapLimits::LargestRenderLines: 0 within it; 1 when an outline cannot be
// read, 2 when the map draws more, with `error` saying so (with the cost).
// The GeoJSON outlines read are kept in `geoJson`, one entry an outline
// file (empty for a .map), so that a large file is parsed once.
int checkLineBudget(const RenderOptions &options, std::vector<GeoJsonOutlines> &geoJson, QString &error);

// The line for a picture of `picture` pixels that found no room.
QString outOfMemory(QSize picture);

// After a failed write: true when the picture was an enlarged raster one
// whose pixels find no room (Qt's null image tells that only).
bool enlargedPictureFoundNoRoom(const RenderOptions &options, QSize canvas);

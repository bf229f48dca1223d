// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "mapexport.h"
#include "picturerecord.h"

#include <QRectF>
#include <QSize>

class QPagedPaintDevice;
class QPainter;
struct Land;

// The map as the PDF export draws it, scaled into `target` (in the
// painter's units): the sea unless `withSea` is false, the underlay, the
// land when given, and the remaining ink as vectors, so a printer draws
// them at its own resolution.
void paintMapInto(QPainter &painter, const PictureRecord &record, const QRectF &target, bool withSea,
                  const Land *land = nullptr);

// Where a picture of `size` canvas pixels lies on a page whose paintable
// area is `area`, both in device pixels at `dpi`: at its exported size (96
// pixels an inch times `scale`) from the area's top-left corner, or, when
// that is larger than the area, shrunk to fit it with its proportions kept.
QRectF mapPlaceOnPage(QSize size, int scale, const QRectF &area, qreal dpi);

// The map on one page of `page` (a printer, a PDF writer), placed by
// mapPlaceOnPage, sea, underlay, land and lines as in the PDF export with
// `options`. False for an empty picture or a device that cannot be painted.
bool printMap(QPagedPaintDevice &page, const PictureRecord &record, const ExportOptions &options = {});

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"
#include "geojson.h"
#include "picturerecord.h"

#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

// The kinds of file the map's picture is exported as; GeoJSON holds the
// coastline's shape (see coastGeoJson) rather than a picture.
enum class PictureFormat { Bmp, Png, Svg, Pdf, GeoJson };

// Chosen by the name's extension, letter case ignored: .png, .svg, .pdf and
// .geojson; anything else stays the BMP it always was.
PictureFormat pictureFormatForName(const QString &fileName);

struct ExportOptions
{
    int scale = 1;               // 1..16: raster pictures N times larger, vector pages N times the physical size
    bool transparentSea = false; // PNG: the sea outside the underlay becomes transparent; SVG, PDF: no sea drawn
    // Closed coastlines filled in this colour under their strokes (see
    // withLand, Land); in GeoJSON the land's "fill".
    std::optional<QRgb> landColour = std::nullopt;
    // GeoJSON: the canvas laid over these bounds, coordinates in degrees.
    std::optional<GeoBounds> geoBounds = std::nullopt;
    // Remarks on a picture written otherwise than asked (a PDF left on Qt's
    // whole-point page), for the caller to show; without it they are Qt warnings.
    QStringList *notes = nullptr;
};

// Writes the picture into `out`. BMP and PNG hold the screen's pixels, erase
// traces included: at scale 1 `persistentImage` itself (the record replayed
// when it is null), at larger scales the record replayed; either is marked
// 96 dpi times the scale. SVG and PDF hold the ink that remains as vectors
// (see vectorPicture), the PDF on one page of exactly the picture's size at
// 96 pixels an inch times the scale. GeoJSON holds the coastlines (see
// coastlines) at any scale. The canvas's own overloads are in canvasexport.h.
// False for a scale outside 1..16, a transparent sea in a BMP or a failed write.
bool writeMapPicture(QIODevice &out, const PictureRecord &record, const QImage &persistentImage, PictureFormat format,
                     const ExportOptions &options);

// Writes the picture file of a picture known only by its record whole or
// not at all (see replaceFile): an existing file stays as it was on any
// failure, and the result says why. BMP and PNG at scale 1 are the record
// replayed, which is the canvas's image pixel for pixel.
FileResult writeMapPicture(const QString &fileName, const PictureRecord &record, PictureFormat format,
                           const ExportOptions &options);

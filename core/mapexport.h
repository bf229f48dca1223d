// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"
#include "picturerecord.h"

#include <QImage>
#include <QString>

class QIODevice;

// The kinds of file the map's picture is exported as.
enum class PictureFormat { Bmp, Png, Svg, Pdf };

// Chosen by the name's extension, letter case ignored: .png, .svg and .pdf;
// anything else stays the BMP it always was.
PictureFormat pictureFormatForName(const QString &fileName);

struct ExportOptions
{
    int scale = 1;               // 1..16: raster pictures N times larger, vector pages N times the physical size
    bool transparentSea = false; // PNG only: the sea outside the underlay becomes transparent
};

// Writes the picture into `out`. BMP and PNG at scale 1 are
// `persistentImage` itself, at larger scales the record replayed; SVG and
// PDF draw the record's lines as vectors, the PDF on one page of the
// picture's size at 96 pixels an inch times the scale (Qt rounds page sizes
// to whole points). False for a scale outside 1..16, a transparent sea in
// anything but PNG, or a failed write.
bool writeMapPicture(QIODevice &out, const PictureRecord &record, const QImage &persistentImage,
                     PictureFormat format, const ExportOptions &options);

// Writes the picture file whole or not at all (see replaceFile): an
// existing file stays as it was on any failure, and the result says why.
FileResult writeMapPicture(const QString &fileName, const PictureRecord &record, const QImage &persistentImage,
                           PictureFormat format, const ExportOptions &options);

// The SVG document of the record, as writeMapPicture writes it.
QByteArray mapSvg(const PictureRecord &record, int scale = 1);

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"
#include "mapexport.h"

class ImageCanvas;
class QIODevice;
class QString;

// The canvas's picture written as writeMapPicture in mapexport.h writes a
// record: BMP and PNG at scale 1 are the canvas's persistent image itself,
// erase traces included. Here rather than in the formats, which know no
// canvas.
bool writeMapPicture(QIODevice &out, const ImageCanvas &canvas, PictureFormat format, const ExportOptions &options);

// Writes the picture file whole or not at all (see replaceFile): an
// existing file stays as it was on any failure, and the result says why.
FileResult writeMapPicture(const QString &fileName, const ImageCanvas &canvas, PictureFormat format,
                           const ExportOptions &options);

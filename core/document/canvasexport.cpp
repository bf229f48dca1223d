// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "canvasexport.h"

#include "imagecanvas.h"
#include "replacefile.h"

// Feeds a canvas's record and persistent image to the record writer, straight into a device or,
// given a file name, through replaceFile.
bool writeMapPicture(QIODevice &out, const ImageCanvas &canvas, PictureFormat format, const ExportOptions &options)
{
    // Both readers carry out a held-back clear first, so record and image agree whichever argument
    // is evaluated first.
    return writeMapPicture(out, canvas.record(), canvas.persistentImage(), format, options);
}

FileResult writeMapPicture(const QString &fileName, const ImageCanvas &canvas, PictureFormat format,
                           const ExportOptions &options)
{
    return replaceFile(fileName, [&](QIODevice &out) { return writeMapPicture(out, canvas, format, options); });
}

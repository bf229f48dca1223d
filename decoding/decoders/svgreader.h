// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Reads SVG drawings: SVG underlays, plain or gzip-compressed, and the SVG
// the metafile libraries make. A drawing is taken only when it stands on its
// own and within bounds: Qt SVG would read image files and style sheets
// named in it from the disk, and expand entities without end, so a document
// that names anything outside itself or declares an entity is refused whole,
// and so is one beyond the SVG limits of picturekinds.h.

// The drawing rendered at its own size (its width and height, else its
// viewBox), transparent where it draws nothing; a null image when it is
// damaged, too large, names anything outside the file, or declares entities.
QImage decodeSvgPicture(const QByteArray &bytes);

// The same checks for SVG text a metafile was converted into, rendered at
// the metafile's own size.
QImage decodeConvertedSvg(const QByteArray &svg, QSize size);

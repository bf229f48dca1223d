// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

// SVG underlays, plain or gzip-compressed. A drawing is taken only when it
// stands on its own: Qt SVG would read image files and style sheets named in
// it from the disk, and expand entities without end, so a document that
// names anything outside itself or declares an entity is refused whole.

// True when the text, after an optional UTF-8 byte-order mark, blanks, an
// XML declaration, comments, processing instructions and a document type,
// opens an <svg> element.
bool startsLikeSvg(const QByteArray &text);

// True when the bytes are gzip data whose start inflates to an SVG start.
bool startsLikeCompressedSvg(const QByteArray &bytes);

// The drawing rendered at its own size (its width and height, else its
// viewBox), transparent where it draws nothing; a null image when it is
// damaged, too large, names anything outside the file, or declares entities.
QImage decodeSvgPicture(const QByteArray &bytes);

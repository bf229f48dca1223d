// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "picturekinds.h"

#include <QByteArray>

// True when the bytes hold a picture to its end: the whole pixel data of a
// bitmap, the end marker of a run-length encoded bitmap, of a GIF, of a
// JPEG or of a PNG picture, the whole RIFF container of a WebP picture, the
// strips or tiles of a TIFF picture. Qt's readers decode what they find and
// make up the rest, so a cut-off file would otherwise load as a part
// picture. Icons, metafiles and SVG drawings are checked by their own
// readers.
bool holdsWholePicture(PictureKind kind, const QByteArray &bytes);

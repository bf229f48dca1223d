// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "picturekinds.h"

#include <QByteArray>
#include <QImage>

// Underlay pictures: bitmaps (also run-length encoded), icons, GIF, JPEG,
// PNG, WebP and TIFF pictures, Windows metafiles, enhanced metafiles and SVG
// drawings (also gzip-compressed), decoded in the calling process. Pictures
// from outside are decoded apart from the program (decoderprocess.h); this
// is what the decoder process runs (tests and benchmarks load a file with
// loadpicture.h).

// Sets what decoding needs once for the whole process: the allocation
// limit of Qt's readers. Called at start by each program that decodes;
// decodePicture() calls it too, so a caller that forgets stays safe. Calling
// it again does nothing.
void initialisePictureDecoding();

// The decoded picture; a null image when the bytes are no picture of a known
// kind, are damaged, or the picture is too large.
QImage decodePicture(const QByteArray &bytes);

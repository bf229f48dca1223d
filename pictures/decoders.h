// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "picturekinds.h"

#include <QByteArray>
#include <QImage>

// The decoders decodePicture() chooses from, one for each family of kinds.
// Each gives a null image on any fault.

// Bitmap kinds, by Qt's readers.
QImage decodeBitmapPicture(const QByteArray &bytes, PictureKind kind);

// The metafile kinds, converted into SVG by libwmf and libemf2svg; that SVG
// is then read as an SVG file is (decodeConvertedSvg()).
QImage decodeWindowsMetafile(const QByteArray &bytes);
QImage decodeEnhancedMetafile(const QByteArray &bytes);

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"
#include "maplimits.h"

#include <QImage>
#include <QString>

#include <functional>

class QIODevice;

// Writes an image as a 24-bit BMP of 96 dpi (whatever screen the program
// runs on, or none, so the same picture always gives the same bytes; a
// picture drawn larger says so in `dotsPerMetre`), row by row as it is
// encoded: a large picture is never held twice. False when the image is
// null or a write fails.
bool writeBmp(QIODevice &out, const QImage &image, int dotsPerMetre = MapLimits::DotsPerMetre);

// The file's bytes of the pixels from `from` to `to` (RGB32 or ARGB32):
// blue, green and red of each, from `at` on. Returns where they end.
unsigned char *bmpPixelBytes(const QRgb *from, const QRgb *to, unsigned char *at);

// The same, each row's bytes made by `encodeRow` from its index and its
// pixels (RGB32 or ARGB32), as bmpPixelBytes() makes them or changed on the
// way: a change made on the way out needs no second picture, nor a copy of
// the row.
using BmpRowEncoder = std::function<void(int row, const QRgb *pixels, unsigned char *bytes)>;
bool writeBmp(QIODevice &out, const QImage &image, const BmpRowEncoder &encodeRow,
              int dotsPerMetre = MapLimits::DotsPerMetre);

// Saves an image as a BMP file, through a temporary file that replaces the
// named one only when complete; the result says why it could not.
FileResult writeBmpFile(const QString &fileName, const QImage &image);

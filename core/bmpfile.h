// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"

#include <QImage>
#include <QString>

#include <functional>

class QIODevice;

// Writes an image as a 24-bit BMP of 96 dpi (whatever screen the program
// runs on, or none, so the same picture always gives the same bytes), row
// by row as it is encoded: a large picture is never held twice. False when
// the image is null or a write fails.
bool writeBmp(QIODevice &out, const QImage &image);

// The same, each row (RGB32 or ARGB32 pixels) first handed to `changeRow`
// with its index, in a copy of that row only: a change made on the way out
// needs no second picture.
using BmpRowChange = std::function<void(int row, QRgb *pixels)>;
bool writeBmp(QIODevice &out, const QImage &image, const BmpRowChange &changeRow);

// Saves an image as a BMP file, through a temporary file that replaces the
// named one only when complete; the result says why it could not.
FileResult writeBmpFile(const QString &fileName, const QImage &image);

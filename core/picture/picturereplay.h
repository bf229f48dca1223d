// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "linepainter.h"
#include "maplimits.h"
#include "picturerecord.h"

#include <QImage>

// The largest enlargement a record is replayed at.
constexpr int MaxReplayScale = MapLimits::LargestScale;

// A fresh canvas image of `size` pixels: the sea colour with the underlay at
// its top-left corner, marked 96 dpi whatever the screen, so the same map
// always gives the same files. Null for an empty size.
QImage canvasBaseImage(QSize size, QRgb sea, const QImage &underlay);

// The canvas's rule for a new size: what was drawn stays at the top-left
// (cropped when smaller), new area takes the sea colour and the underlay.
QImage resizedCanvasImage(const QImage &image, QSize size, QRgb sea, const QImage &underlay);

// Draws the record into a new Format_RGB32 image, as the canvas drew it. At
// scale 1 the pixels are the canvas's own; at scale N (1..16) the image is N
// times the size, every line N times as wide and still aliased, with the cap
// its unscaled width gave it, and the underlay smoothly enlarged: an enlarged
// screen. A null image for a scale outside 1..16 or an empty size.
QImage replayRecord(const PictureRecord &record, int scale = 1);

// The record's picture `scale` times larger (2..16) as the vectors draw it:
// the sea, the underlay scaled smoothly straight into the picture, and the
// ink that remains (the coastline pieces that stay and the other lines not
// in the sea colour), aliased, every line `scale` times as wide with the cap
// its unscaled width gave it. The erasers are not replayed: at a larger
// scale they would no longer cover what they covered on the canvas. No
// second picture of the picture's size is made. A null image for a scale
// outside 1..16 or an empty size.
QImage enlargedVectorPicture(const PictureRecord &record, int scale);

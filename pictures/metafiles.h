// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class QSvgRenderer;

// Decoders behind decodePicture() for the two metafile kinds. Each renders
// through SVG; a null image on any fault.
QImage decodeWindowsMetafile(const QByteArray &bytes);
QImage decodeEnhancedMetafile(const QByteArray &bytes);

// Renders an SVG document into a transparent picture of exactly `size`.
QImage renderSvg(const QByteArray &svg, QSize size);
QImage renderSvg(QSvgRenderer &renderer, QSize size);

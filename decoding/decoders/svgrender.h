// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QSize>

class QSvgRenderer;

// Draws an SVG document that has been read and checked (svgreader.h) into a
// transparent picture of exactly `size`.
QImage renderSvg(QSvgRenderer &renderer, QSize size);

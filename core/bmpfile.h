// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QString>

// Saves an image as a 24-bit BMP file, through a temporary file that
// replaces the named one only when complete. False when the name cannot be
// written.
bool writeBmpFile(const QString &fileName, const QImage &image);

// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QString>

// Writes the image as "orvane.bmp" beside the program, or into the user's
// cache folder when the program's folder is not writable (an installed
// copy), and opens it with the "Pbrush" launcher found beside the program or
// on the search path, without waiting. Without a bitmap or a launcher
// nothing more happens; false then.
bool handOffToPaint(const QImage &image, const QString &programDir);

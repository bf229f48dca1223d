// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

// Qt keeps page sizes in whole points and writes the page box so; a
// drawing's size at 96 pixels an inch is a quarter point more or less.
// Returns `pdf` with its one page box cut to `points` (no larger than the
// box Qt wrote) from the box's top edge down, where Qt lays the content:
// the file's length and every offset in it stay as they are. A box not
// written as Qt writes it today leaves the PDF as it is, Qt's whole-point
// page, and `note` (when given) says so.
QByteArray withExactPageBox(QByteArray pdf, QSizeF points, QString *note = nullptr);

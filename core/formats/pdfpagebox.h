// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

// PDF readers take pages of at most 14400 units a side. A larger page is
// written in units of /UserUnit points (PDF 1.6), a power of two so that
// the drawing, made as many times smaller, keeps its coordinates exact:
// readers that know the key show the page at its size, the others the
// same picture smaller. The unit for a page of `points`; 1 for most.
int pdfUserUnit(QSizeF points);

// Qt keeps page sizes in whole points and writes the page box so; a
// drawing's size at 96 pixels an inch is a quarter point more or less.
// Returns `pdf` with its one page box cut to `units` (no larger than the
// box Qt wrote) from the box's top edge down, where Qt lays the content:
// the file's length and every offset in it stay as they are. With a user
// unit other than 1, the key follows the box, and what does not fit in the
// old text moves the rest, the cross-references with it. A box not
// written as Qt writes it today leaves the PDF as it is, Qt's whole-point
// page, and `note` (when given) says so.
QByteArray withExactPageBox(QByteArray pdf, QSizeF units, int userUnit = 1, QString *note = nullptr);

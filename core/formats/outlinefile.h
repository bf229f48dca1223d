// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"
#include "outline.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

class QIODevice;

// The ".map" outline file: one decimal integer per line, each line ended by
// CR LF: the point count n, then the n X values, then the n Y values.

// The number rule of a line: a decimal number with blanks around it ignored,
// an optional sign, a fraction rounded half to even; nothing else (no
// exponent, no digit grouping, no hexadecimal). Empty when the text is no
// number or the value lies outside 16 bits.
std::optional<std::int16_t> numberFromLine(QByteArrayView line);

// Reads a whole outline. Everything is read and converted before the result
// is made, so a caller replaces its outline only with a complete one; slots
// above the count are 0. Lines may end in CR LF or LF alone; lines after
// line 2n + 1 are never read. Empty on any fault; the file reader then
// says why in `error` when given one (NotValid for a file it read but could
// not understand), and what it could not understand in `fault`, a few
// English words such as "a count of 201 points is above the limit of 200".
std::optional<Outline> readOutline(QIODevice &in, QString *fault = nullptr);
std::optional<Outline> readOutline(const QByteArray &bytes, QString *fault = nullptr);
std::optional<Outline> readOutlineFile(const QString &fileName, FileError *error = nullptr, QString *fault = nullptr);

// The file's exact bytes for an outline.
QByteArray outlineFileBytes(const Outline &outline);

// Writes the outline through a temporary file that replaces the named file
// only when complete; the result says why the name could not be written.
FileResult writeOutlineFile(const QString &fileName, const Outline &outline);

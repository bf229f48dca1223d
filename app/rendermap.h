// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

struct RenderOptions;

// Grows the outline into coastline as the make-map command does, without
// animation, and writes the picture. Returns the exit status: 0 when the
// picture was written; 1 when a file could not be read or written, or the
// output is the outline or the underlay itself, or memory ran out; 2 when
// the underlay makes the picture too large to draw, the output looks like
// an outline (named .map, or an outline already) or the map would draw more
// lines than MapLimits::LargestRenderLines. `error` then says what failed (naming the
// file and the reason), and no output file was made or changed. Each
// outline is grown in turn on the one canvas; with a land colour, each one
// left open adds a line to `notes`, when given, and so does a PDF left on
// Qt's whole-point page (see withExactPageBox).
int renderMap(const RenderOptions &options, QString &error, QStringList *notes = nullptr);

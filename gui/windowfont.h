// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QFont>

// The small windows' fonts in the pixel sizes their layouts were made for:
// a point at 15 twips to a pixel is 4/3 of a pixel. The desktop's font and
// its dots an inch change neither, so no text outgrows its fixed box. Asked
// for by name; where it is missing the installed Japanese gothic font
// stands in, for Latin letters too.
QFont gothicFont(qreal points, bool bold = false);

// The windows' default font, which their plain labels and buttons use.
constexpr qreal DefaultWindowPoints = 9;

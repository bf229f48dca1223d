// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "windowfont.h"

#include <QStringList>
#include <QtMath>

// Builds the font from families tried in order and a rounded pixel size: 9 points give 12 pixels,
// 32.25 give 43.
QFont gothicFont(qreal points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    font.setPixelSize(qRound(points * 4 / 3));
    font.setBold(bold);
    return font;
}
